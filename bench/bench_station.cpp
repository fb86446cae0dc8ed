// bench_station: korvalis-station as a technician runs it, against the
// station simulator (started here, --pace: every character takes its time
// at the line's baud rate). The built command runs from a copy of the
// program directory, on the simulator's line (--port), its selector turned
// by a rig script that sends the simulator "selector N" (--selector-command).
//
// First the probe of a station with all three units (transmitter, receiver
// and DC board), --json: its wall time from the command's start to its
// exit, and the "seconds" its JSON gives for the probe itself, against the
// aim of 2 s.
//
// Then the program of the 110-mode station behind its board with one
// mode's receive frequency 12.5 kHz up: the command reads the station into
// the archive (read --save), the archive tool exports the file, the mode
// changes in the document and the tool imports it, and the command
// programs that file (safety copy, writes, read-back verify). Against it
// the full-screen PROGRAM of the same change, in-process on the program's
// own sequence as bench_program runs it (its own waits take no time; the
// selector prompt and the boxes are answered at once). Each side has a
// simulator of its own, freshly started, so both start from the same
// station memory; each side's requests are those the simulator's trace
// shows while its program ran.
//
// The aim: the command takes no more bus time than the full-screen
// PROGRAM; the ratio of the command's wall time to the full-screen
// program's (aim at most 1.0) is printed last.
#include "bench_station.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/archive_index.h"
#include "archive/mode_page.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "platform/clock.h"
#include "program_files.h"
#include "radio/program_sequence.h"
#include "shell/program_state.h"
#include "sim_process.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kProbeStation = "uhf_repeater_dc_a.stn";
constexpr const char* kStation = "uhf1_110_digital_b.stn";
constexpr double kProbeAimSeconds = 2.0;
constexpr double kReceiveStepMhz = 0.0125;  // mode 1's receive frequency moves this far

int fail(const std::string& why) {
    std::fprintf(stderr, "bench_station: %s\n", why.c_str());
    return 1;
}

struct Ran {
    int status = -1;
    double seconds = 0;  // wall time, the tool's start to its exit
    std::string out;
    std::string err;
};

// A copy of the program directory with the configuration a first SAVE
// leaves, and the rig script that turns the simulator's selector.
class StationDir {
public:
    explicit StationDir(const test::SimProcess& sim) {
        e2e::write_bytes(dir_.file("KORVALIS.CFG"), e2e::default_config_bytes());
        std::ofstream rig(dir_.file("rig.sh"));
        rig << "#!/bin/sh\nexec " << e2e::sh_quote(test::SimProcess::binary()) << " --command "
            << e2e::sh_quote(sim.dir() + "/control") << " selector \"$1\"\n";
        rig.close();
        fs::permissions(dir_.file("rig.sh"), fs::perms::owner_all);
        port_ = sim.slave();
    }

    // A tool of the program directory run there, standard input not a
    // terminal; korvalis-station on the simulator's line with the rig.
    Ran run(const std::string& tool, const std::string& args) const {
        std::string command = "cd " + e2e::sh_quote(dir_.path().string()) + " && ./" + tool;
        if (tool == "korvalis-station") command += " --port " + e2e::sh_quote(port_) + " --selector-command ./rig.sh";
        command += " " + args + " </dev/null >" + e2e::sh_quote(dir_.file("out.txt")) + " 2>" +
                   e2e::sh_quote(dir_.file("err.txt"));
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        Ran ran;
        ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ran.out = e2e::read_text(dir_.file("out.txt"));
        ran.err = e2e::read_text(dir_.file("err.txt"));
        return ran;
    }

    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    e2e::ProgramDir dir_;
    std::string port_;
};

// A tool's --json output; null when it is none.
json document_of(const Ran& ran) { return json::parse(ran.out, nullptr, false); }

struct Probe {
    Ran ran;
    double seconds = 0;  // the JSON's own
};

Probe probe(std::string& why) {
    Probe probe;
    test::SimProcess sim;
    if (why = bench::start_paced_sim(sim, kProbeStation); !why.empty()) return probe;
    const StationDir dir(sim);
    probe.ran = dir.run("korvalis-station", "--json probe");
    const json result = document_of(probe.ran);
    if (probe.ran.status != 0 || !result.is_object() || !result["station"]["board"].is_object() ||
        !result["station"]["receiver"].is_object() || !result["station"]["transmitter"].is_object()) {
        why = "the probe did not find the three units: " + probe.ran.out + probe.ran.err;
        return probe;
    }
    probe.seconds = result.value("seconds", 0.0);
    return probe;
}

// The requests the simulator's trace shows so far.
uint64_t traced_requests(const std::string& trace) { return test::SimProcess::traced_requests(trace).size(); }

// The command's side: the station read into the archive, mode 1's receive
// frequency changed through the archive tool, the changed file programmed.
bench::ProgramRun command_program(const test::TempDir& scratch, std::string& why) {
    bench::ProgramRun run;
    const std::string trace = scratch.file("command.trace");
    test::SimProcess sim;
    if (why = bench::start_paced_sim(sim, kStation, {"--trace", trace}); !why.empty()) return run;
    const StationDir dir(sim);

    const Ran read = dir.run("korvalis-station", "--quiet --json read --save");
    const json filed = document_of(read);
    if (read.status != 0 || !filed.is_object() || !filed["archive_file"].is_string()) {
        why = "read --save failed: " + read.out + read.err;
        return run;
    }
    const fs::path saved = filed["archive_file"].get<std::string>();
    const Ran exported = dir.run("korvalis-archive", "export " + e2e::sh_quote(saved.string()));
    json edited = document_of(exported);
    if (exported.status != 0 || !edited.is_object()) {
        why = "the export failed: " + exported.out + exported.err;
        return run;
    }
    json& rx = edited["modes"][0]["rx_mhz"];
    rx = rx.get<double>() + kReceiveStepMhz;
    std::ofstream(dir.file("edited.json")) << edited.dump(2);
    fs::create_directories(dir.file("CHANGED"));
    const Ran imported = dir.run("korvalis-archive", "import --into CHANGED edited.json");
    std::string changed;
    for (const auto& entry : fs::directory_iterator(dir.file("CHANGED")))
        if (archive::is_archive_file_name(entry.path().filename().string()))
            changed = "CHANGED/" + entry.path().filename().string();
    if (imported.status != 0 || changed.empty()) {
        why = "the import failed: " + imported.out + imported.err;
        return run;
    }

    const uint64_t before = traced_requests(trace);
    const Ran programmed = dir.run("korvalis-station", "--json program " + changed);
    run.requests = traced_requests(trace) - before;
    run.seconds = programmed.seconds;
    run.result = programmed.status;
    const json report = document_of(programmed);
    if (programmed.status != 0 || !report.is_object() || report.value("result", "") != "done")
        why = "the program failed: " + programmed.out + programmed.err;
    return run;
}

// The full-screen side: the station read in-process, the same mode's
// receive frequency changed in the record, programmed as PROGRAM does.
bench::ProgramRun screen_program(const test::TempDir& scratch, double& waited, std::string& why) {
    bench::ProgramRun run;
    const test::TempDir drive("bench", test::TempDir::drive_c);
    fs::create_directories(drive / "ARC");
    shell::reset_program_state();
    config::apply_config_defaults(0);
    config::config.archive_path.set("C:\\ARC");
    bench::read_dist_model_table(drive);
    platform::VirtualClock clock;
    platform::use_clock(&clock);

    const std::string trace = scratch.file("screen.trace");
    test::SimProcess sim;
    if (why = bench::start_paced_station(sim, kStation, {"--trace", trace}); why.empty()) {
        if (!bench::read_station_behind_board(sim) || editor::radio_config.mode_count != 110) {
            why = "the station does not read";
        } else {
            editor::radio_config.receiver.frequency[1] += kReceiveStepMhz * 1000.0;
            if (!archive::store_mode_page(1)) {
                why = "the mode page does not store";
            } else {
                const uint64_t before = traced_requests(trace);
                run = bench::timed_program({});
                run.requests = traced_requests(trace) - before;
                if (run.result != 0) why = "PROGRAM failed, result " + std::to_string(run.result);
            }
        }
        bus::restore_ports();
        sim.stop();
    }
    waited = static_cast<double>(clock.waited_ms()) / 1000.0;
    platform::use_clock(nullptr);
    return run;
}

}  // namespace

int main() {
    if (!test::SimProcess::available()) return fail("no simulator in the program directory");
    if (::access((e2e::dist_dir() + "/korvalis-station").c_str(), X_OK) != 0)
        return fail("no korvalis-station in the program directory");
    const test::TempDir scratch("bench-station");

    std::string why;
    const Probe probed = probe(why);
    if (!why.empty()) return fail(why);
    const bench::ProgramRun command = command_program(scratch, why);
    if (!why.empty()) return fail(why);
    double waited = 0;
    const bench::ProgramRun screen = screen_program(scratch, waited, why);
    if (!why.empty()) return fail(why);

    std::printf("probe station: %s (transmitter, receiver, DC board), paced at the line rates\n", kProbeStation);
    std::printf("probe: %.2f s (aim %.0f s) = %.3f; the probe itself (its JSON's seconds) %.2f s\n", probed.ran.seconds,
                kProbeAimSeconds, probed.ran.seconds / kProbeAimSeconds, probed.seconds);
    std::printf("program station: %s, 110 modes behind a version B board, mode 1's receive frequency %.1f kHz up\n",
                kStation, kReceiveStepMhz * 1000.0);
    std::printf("korvalis-station program: %llu requests, %.1f s\n", static_cast<unsigned long long>(command.requests),
                command.seconds);
    std::printf("full-screen PROGRAM: %llu requests, %.1f s (its own waits, %.1f s, left out)\n",
                static_cast<unsigned long long>(screen.requests), screen.seconds, waited);
    std::printf("ratio: %.3f\n", command.seconds / screen.seconds);
    return 0;
}
