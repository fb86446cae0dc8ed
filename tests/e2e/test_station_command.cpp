// korvalis-station against the station simulator, its selector turned by
// --selector-command as a test rig turns it: the read equals what the
// full-screen READ and SAVE write, a dry run writes nothing and names the
// changed field, program then verify, restore of the copy kept before,
// and each exit status from a real cause. --json is read by a JSON parser
// and held to cli/korvalis-station.schema.json.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "json_schema.h"
#include "station_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
    // The --json output, which follows the command's published schema.
    json document() const {
        static const json schema = test::tool_schema("korvalis-station.schema.json");
        try {
            json parsed = json::parse(out);
            EXPECT_EQ(test::schema_faults(schema, parsed), std::vector<std::string>{}) << out;
            return parsed;
        } catch (const json::parse_error& e) {
            ADD_FAILURE() << "not JSON: " << e.what() << "\n" << out << "\n" << err;
            return json();
        }
    }
};

class StationCommand : public e2e::StationFixture<const char*> {
protected:
    // The simulator only, no full-screen program: the command has the port.
    void start_sim(const std::string& station) {
        if (!test::SimProcess::available()) GTEST_SKIP() << "no simulator";
        e2e::write_bytes(dir_.file("KORVALIS.CFG"), e2e::default_config_bytes());
        station_ = station.front() == '/' ? station : test::SimProcess::stations_dir() + "/" + station;
        ASSERT_EQ(sim_.start(station_), "");
        board_ = sim_.has("board");
        receiver_ = sim_.has("receiver");
        write_rig();
    }

    // The rig: positions without a unit unplug the box, so that they fail
    // at once rather than after their time-outs, as a technician sees it.
    // With `unplug_at_call`, that call of the rig unplugs the box instead.
    void write_rig(int unplug_at_call = 0) {
        const std::string control = sim_.dir() + "/control";
        const std::string sim = test::SimProcess::binary();
        std::ofstream rig(dir_.file("rig.sh"));
        rig << "#!/bin/sh\n"
            << "send() { " << e2e::sh_quote(sim) << " --command " << e2e::sh_quote(control) << " \"$@\"; }\n"
            << "n=$(( $(cat calls 2>/dev/null || echo 0) + 1 )); echo $n > calls\n"
            << "[ $n -eq " << unplug_at_call << " ] && { send unplug; exit 0; }\n"
            << "case $1 in\n"
            << "  3) " << (board_ ? "send plug && send selector 3" : "send unplug") << " ;;\n"
            << "  2) " << (board_ || receiver_ ? "send plug && send selector 2" : "send unplug") << " ;;\n"
            << "  *) send plug && send selector \"$1\" ;;\n"
            << "esac\n";
        rig.close();
        fs::permissions(dir_.file("rig.sh"), fs::perms::owner_all);
    }

    // The command in the program directory, standard input not a terminal.
    Ran run(const std::string& args, bool with_rig = true) {
        const std::string out = dir_.file("out.txt");
        const std::string err = dir_.file("err.txt");
        std::string command = "cd " + e2e::sh_quote(dir_.path().string()) + " && ./korvalis-station --port " +
                              e2e::sh_quote(sim_.slave());
        if (with_rig) command += " --selector-command ./rig.sh";
        command += " " + args + " </dev/null >" + e2e::sh_quote(out) + " 2>" + e2e::sh_quote(err);
        const int status = std::system(command.c_str());
        Ran ran;
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ran.out = e2e::read_text(out);
        ran.err = e2e::read_text(err);
        return ran;
    }

    // Every byte the simulator's units hold.
    std::string memory() {
        return sim_.command("dump transmitter") + sim_.command("dump receiver") + sim_.command("dump board");
    }

    // The station's archive file in the program directory (the archive).
    std::string archive_file() {
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            if (entry.path().filename().string().rfind("B", 0) == 0 && entry.path().extension().string().size() == 4)
                return entry.path().string();
        return {};
    }

    Ran archive_tool(const std::string& args) {
        const std::string out = dir_.file("tool.txt");
        const std::string command = "cd " + e2e::sh_quote(dir_.path().string()) + " && ./korvalis-archive " + args +
                                    " >" + e2e::sh_quote(out) + " 2>&1";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, e2e::read_text(out), ""};
    }

    // Exports `file`, lets `edit` change the document, imports it into the
    // archive directory `into`: the new file's path.
    template <class Edit>
    std::string edited(const std::string& file, const std::string& into, Edit edit) {
        fs::create_directories(dir_.file(into));
        const Ran exported = archive_tool("export " + e2e::sh_quote(file));
        EXPECT_EQ(exported.status, 0) << exported.out;
        json document = json::parse(exported.out);
        edit(document);
        std::ofstream(dir_.file("edited.json")) << document.dump(2);
        const Ran imported = archive_tool("import --into " + into + " edited.json");
        EXPECT_EQ(imported.status, 0) << imported.out;
        for (const auto& entry : fs::directory_iterator(dir_.file(into)))
            if (entry.path().filename().string() != "KORVALIS.ARC" &&
                entry.path().filename().string() != "KORVALIS.LCK")
                return entry.path().string();
        return {};
    }
};

// ---- The read equals the full-screen READ and SAVE, byte for byte ----

class StationCommandRead : public StationCommand {};

TEST_P(StationCommandRead, EqualsWhatReadAndSaveWrite) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    write_rig();
    ASSERT_NO_FATAL_FAILURE(read());
    ASSERT_NO_FATAL_FAILURE(save());
    // The program leaves, letting go of the port.
    session_->send_keys("F10");
    ASSERT_TRUE(session_->wait_for("MAIN MENU")) << session_->screen_text();
    session_->send_keys("F10");
    answer("Press F10 to Exit to DOS", "F10");
    const int exited = session_->wait_exit(30'000);
    ASSERT_TRUE(exited == 0 || exited == e2e::TmuxSession::kExitUnknown) << exited << "\n" << session_->screen_text();

    const std::string saved = archive_file();
    ASSERT_FALSE(saved.empty());
    const std::string by_screen = e2e::read_text(saved);

    const Ran to_file = run("--quiet read -o by-command.arc");
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(e2e::read_text(dir_.file("by-command.arc")), by_screen);

    // --save into an archive of its own: the same file, and an index entry
    // that names it.
    fs::create_directories(dir_.file("ARC"));
    const Ran filed = run("--quiet --archive ARC --json read --save");
    ASSERT_EQ(filed.status, 0) << filed.err;
    const json result = filed.document();
    const std::string name = fs::path(saved).filename().string();
    EXPECT_EQ(e2e::read_text(dir_.file("ARC/" + name)), by_screen);
    EXPECT_EQ(fs::path(result.value("archive_file", "")).filename().string(), name);
    EXPECT_NE(e2e::read_text(dir_.file("ARC/KORVALIS.ARC")).find(name), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stations, StationCommandRead,
                         ::testing::Values("vhf2_tone_b.stn", "uhf_repeater_dc_a.stn", "t800_trunked.stn",
                                           "uhf1_110_digital_b.stn", "low2_plain.stn", "t801_trunked_tone_b.stn"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             const std::string name = p.param;
                             return name.substr(0, name.find('.'));
                         });

// ---- Probe, dry run, program, verify, restore ----

class StationCommandRound : public StationCommand {
protected:
    void SetUp() override { start_sim("uhf_repeater_dc_a.stn"); }

    // The station read into the archive, its serial, and the file with the
    // first mode's receive frequency 12.5 kHz up in the archive CHANGED.
    void read_and_change() {
        const Ran filed = run("--quiet --json read --save");
        ASSERT_EQ(filed.status, 0) << filed.err;
        original_ = archive_file();
        serial_ = filed.document()["station"]["radio"]["serial"];
        changed_ = edited(original_, "CHANGED",
                          [](json& d) { d["modes"][0]["rx_mhz"] = d["modes"][0]["rx_mhz"].get<double>() + 0.0125; });
        ASSERT_FALSE(changed_.empty());
    }

    std::string original_;
    std::string changed_;
    std::string serial_;
};

TEST_F(StationCommandRound, ProbeNamesEveryUnit) {
    const Ran probed = run("--json probe");
    ASSERT_EQ(probed.status, 0) << probed.err;
    const json result = probed.document();
    EXPECT_EQ(result["format"], "korvalis-station");
    EXPECT_EQ(result["version"], 1);
    EXPECT_EQ(result["station"]["board"]["type"], "DC");
    EXPECT_EQ(result["station"]["receiver"]["serial"], "04U0611204");
    EXPECT_EQ(result["station"]["transmitter"]["serial"], "35U0611203");
    EXPECT_EQ(result["station"]["transmitter"]["band"], "UHF_2");
}

TEST_F(StationCommandRound, DryRunProgramVerifyAndRestore) {
    ASSERT_NO_FATAL_FAILURE(read_and_change());
    const std::string before = memory();

    // The dry run names exactly the changed field and writes nothing.
    const Ran dry = run("--json program --dry-run CHANGED/" + fs::path(changed_).filename().string());
    ASSERT_EQ(dry.status, 0) << dry.err;
    const json plan = dry.document();
    ASSERT_EQ(plan["differences"].size(), 1u) << plan.dump(2);
    EXPECT_EQ(plan["differences"][0]["field"], "/modes/0/rx_mhz");
    EXPECT_NEAR(plan["differences"][0]["wanted"].get<double>() - plan["differences"][0]["read"].get<double>(), 0.0125,
                1e-6);
    EXPECT_EQ(plan["dry_run"], true);
    EXPECT_GT(plan["writes"].get<int>(), 0);
    EXPECT_GT(plan["expected_seconds"].get<double>(), 0.0);
    EXPECT_EQ(memory(), before) << "a dry run writes nothing";
    EXPECT_FALSE(fs::exists(dir_.file("SAFETY"))) << "and keeps no safety copy";

    // Verify against the changed file: 1, naming the field.
    const Ran differs = run("--quiet verify CHANGED/" + fs::path(changed_).filename().string());
    EXPECT_EQ(differs.status, 1) << differs.err;
    EXPECT_NE(differs.out.find("/modes/0/rx_mhz"), std::string::npos) << differs.out;

    // Program it: written, verified, the station kept first.
    const Ran programmed = run("--json program CHANGED/" + fs::path(changed_).filename().string());
    ASSERT_EQ(programmed.status, 0) << programmed.err;
    const json report = programmed.document();
    EXPECT_EQ(report["dry_run"], false);
    ASSERT_EQ(report["units"].size(), 3u);
    size_t written = 0;
    for (const json& unit : report["units"]) {
        EXPECT_EQ(unit["outcome"], "programmed") << unit.dump();
        EXPECT_EQ(unit["bytes_verified"].get<size_t>(),
                  unit["bytes_written"].get<size_t>() + unit["bytes_skipped"].get<size_t>());
        written += unit["bytes_written"].get<size_t>();
    }
    EXPECT_EQ(written, plan["writes"].get<size_t>()) << "the dry run counted the writes the program sent";
    EXPECT_TRUE(report["safety_copy"].is_string());
    EXPECT_NE(memory(), before);
    EXPECT_EQ(run("--quiet verify CHANGED/" + fs::path(changed_).filename().string()).status, 0);

    // The copy kept before the program brings the station back.
    const Ran listed = run("--json restore --list " + serial_);
    ASSERT_EQ(listed.status, 0) << listed.err;
    const json generations = listed.document()["generations"];
    ASSERT_EQ(generations.size(), 1u) << listed.out;
    // Each copy listed as the file on this host, the one the program kept.
    const std::string copy = generations[0].value("path", "");
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir_.path()) / copy)) << copy;
    EXPECT_EQ(fs::path(copy).filename().string(), report["safety_copy"]) << copy;
    EXPECT_EQ(generations[0]["file"], report["safety_copy"]);
    const Ran listed_text = run("restore --list " + serial_);
    EXPECT_NE(listed_text.out.find("1  " + copy + "  "), std::string::npos) << listed_text.out;
    const Ran restored = run("--json restore --generation 1 " + serial_);
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(memory(), before) << "the station's image before the program";
    EXPECT_EQ(run("--quiet verify " + fs::path(original_).filename().string()).status, 0);

    // The read, the program and the restore left their lines in the
    // operation log; the dry run and the verifies, which change nothing,
    // did not.
    const Ran logged = run("log", false);
    ASSERT_EQ(logged.status, 0) << logged.err;
    std::vector<json> lines;
    std::istringstream log(logged.out);
    for (std::string line; std::getline(log, line);) {
        const json entry = json::parse(line);
        if (entry["program"] == "korvalis-station") lines.push_back(entry);
    }
    ASSERT_EQ(lines.size(), 3u) << logged.out;
    const std::string operations[] = {"read", "program", "restore"};
    const std::string files[] = {fs::path(original_).filename().string(), fs::path(changed_).filename().string(),
                                 restored.document()["restored"].get<std::string>()};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["operation"], operations[i]) << lines[i].dump();
        EXPECT_EQ(lines[i]["result"], "success") << lines[i].dump();
        EXPECT_EQ(lines[i]["serials"]["station"], serial_) << lines[i].dump();
        EXPECT_EQ(fs::path(lines[i]["file"].get<std::string>()).filename().string(), files[i]) << lines[i].dump();
        EXPECT_EQ(lines[i]["sha256"].get<std::string>().size(), 64u) << lines[i].dump();
    }
    EXPECT_EQ(lines[1]["safety_copy"], report["safety_copy"]);
    EXPECT_TRUE(lines[2]["safety_copy"].is_string()) << "a copy programmed back is itself kept first";
}

// ---- Exit statuses from real causes ----

TEST_F(StationCommandRound, ExitStatusesFromRealCauses) {
    ASSERT_NO_FATAL_FAILURE(read_and_change());
    const std::string changed = "CHANGED/" + fs::path(changed_).filename().string();
    const std::string before = memory();

    // Usage and input files: 2.
    EXPECT_EQ(run("program").status, 2);
    EXPECT_EQ(run("program NO-SUCH/B1234567.890").status, 2);
    // No terminal and no selector command: stopped before any write.
    const Ran unanswered = run("--json program " + changed, false);
    EXPECT_EQ(unanswered.status, 6) << unanswered.err;
    EXPECT_EQ(unanswered.document()["result"], "stopped");
    // At a terminal, Ctrl-C at the selector's prompt ends the wait there
    // and then (the shell ignores it, so that it keeps the status).
    {
        e2e::TmuxSession terminal("trap '' INT; ./korvalis-station --port " + e2e::sh_quote(sim_.slave()) +
                                      " program " + changed + " >signalled.txt; echo $? >status.txt",
                                  dir_.path().string());
        ASSERT_TRUE(terminal.wait_for("Turn the selector to position 3, then Enter; q aborts", 10'000))
            << terminal.screen_text();
        terminal.send_keys("C-c");
        EXPECT_TRUE(
            e2e::TmuxSession::poll_until([&] { return !e2e::read_text(dir_.file("status.txt")).empty(); }, 10'000))
            << terminal.screen_text();
        EXPECT_EQ(e2e::read_text(dir_.file("status.txt")), "6\n");
        EXPECT_NE(e2e::read_text(dir_.file("signalled.txt")).find("stopped by a signal"), std::string::npos);
    }
    // A port that is not there: 5.
    {
        const std::string command = "cd " + e2e::sh_quote(dir_.path().string()) +
                                    " && ./korvalis-station --port /dev/no-such-tty probe >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 5);
    }
    // Another station's file: the serial does not match, nothing written.
    const std::string other = edited(original_, "OTHER", [](json& d) { d["station"]["serial"] = "99X9999999"; });
    const Ran mismatch = run("--json program OTHER/" + fs::path(other).filename().string());
    EXPECT_EQ(mismatch.status, 7) << mismatch.err;
    EXPECT_EQ(mismatch.document()["result"], "serial_mismatch");
    EXPECT_EQ(memory(), before);
    // Nothing answers: the station switched off.
    for (const char* unit : {"board", "receiver", "transmitter"}) sim_.command(std::string("off ") + unit);
    const Ran off = run("--json probe");
    EXPECT_EQ(off.status, 3) << off.err;
    EXPECT_EQ(off.document()["result"], "no_unit");
    EXPECT_EQ(run("--quiet program " + changed).status, 3);
    for (const char* unit : {"board", "receiver", "transmitter"}) sim_.command(std::string("on ") + unit);
    EXPECT_EQ(memory(), before) << "nothing written by any of them";

    // The transmitter takes every write but one of the changed mode's
    // record: written part-way, the safety copy named.
    // receive word: its record's checksum, which changes with it.
    const std::vector<uint8_t> table = sim_.dump("transmitter", 0xB624, 2);
    ASSERT_EQ(table.size(), 2u);
    const unsigned first = table[0] == 0 ? 0xB68D : (table[0] << 8 | table[1]);
    char address[8];
    std::snprintf(address, sizeof address, "%04X", first + 20);
    EXPECT_EQ(sim_.command(std::string("ignore transmitter ") + address).find("error"), std::string::npos);
    const Ran partial = run("--json program " + changed);
    EXPECT_EQ(partial.status, 4) << partial.err;
    const json report = partial.document();
    EXPECT_EQ(report["result"], "partly_written");
    EXPECT_TRUE(report["safety_copy"].is_string());
    ASSERT_FALSE(report["units"].empty());
    EXPECT_EQ(report["units"][0]["unit"], "TRANSMITTER");
    EXPECT_EQ(report["units"][0]["outcome"], "partly_programmed");
}

// A signal in the middle of the transmitter's writes: written part-way,
// told as such with the safety copy, logged as partial, and the next
// command reaches the station at once.
TEST_F(StationCommandRound, ASignalAmongTheWritesIsWrittenPartWay) {
    ASSERT_NO_FATAL_FAILURE(read_and_change());
    const std::string changed = "CHANGED/" + fs::path(changed_).filename().string();
    // Each reply stops half-way for 400 ms from the first write on: time
    // enough to be signalled among the writes.
    const std::string trace = dir_.file("program.trace");
    const std::string command = "cd " + e2e::sh_quote(dir_.path().string()) +
                                " && (sh -c 'echo $$ >pid; exec ./korvalis-station --port " + sim_.slave() +
                                " --selector-command ./rig.sh --json --trace program.trace program " + changed +
                                " </dev/null >out.txt 2>err.txt'; echo $? >status.txt) &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(e2e::TmuxSession::poll_until(
        [&] { return e2e::read_text(trace).find("WRITE_BYTE") != std::string::npos; }, 20'000))
        << e2e::read_text(dir_.file("err.txt"));
    sim_.command("slow 20");
    const int pid = std::stoi(e2e::read_text(dir_.file("pid")));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(e2e::TmuxSession::poll_until([&] { return !e2e::read_text(dir_.file("status.txt")).empty(); }, 20'000));
    EXPECT_EQ(e2e::read_text(dir_.file("status.txt")), "4\n") << e2e::read_text(dir_.file("err.txt"));
    Ran ran;
    ran.out = e2e::read_text(dir_.file("out.txt"));
    const json report = ran.document();
    EXPECT_EQ(report["result"], "partly_written");
    EXPECT_TRUE(report["safety_copy"].is_string());
    ASSERT_FALSE(report["units"].empty());
    EXPECT_EQ(report["units"][0]["outcome"], "partly_programmed") << report.dump(2);

    sim_.command("clear");
    const Ran logged = run("log", false);
    EXPECT_NE(logged.out.find("\"result\":\"partial\""), std::string::npos) << logged.out;
    // The next command closes what the signal left open and reads.
    const Ran verify = run("--quiet verify " + changed);
    EXPECT_TRUE(verify.status == 0 || verify.status == 1) << verify.status << verify.err;
}

// A repeater without a board, programmed at the selector, whose receiver
// will ask about its accessory connector data when its turn comes, after
// the transmitter's writes: with nothing to answer it then, the program
// stops before any write; answered by --yes, the box is unplugged at the
// receiver's turn: written part-way.
TEST_F(StationCommand, TheReceiversTurnAfterTheFirstWrite) {
    std::string station = e2e::read_text(test::SimProcess::stations_dir() + "/uhf_repeater_dc_a.stn");
    station = station.substr(0, station.find("\nunit board"));
    // The receiver's third and fourth pin words change places: no default,
    // the same checksum.
    const std::string pins = "B510: 20 06 20 00 A0 03 20 00 A0 02 A0 00";
    const size_t at = station.find(pins, station.find("\nunit receiver"));
    ASSERT_NE(at, std::string::npos);
    station.replace(at, pins.size(), "B510: 20 06 20 00 20 00 A0 03 A0 02 A0 00");
    std::ofstream(dir_.file("repeater.stn")) << station << "\n";
    ASSERT_NO_FATAL_FAILURE(start_sim(dir_.file("repeater.stn")));
    ASSERT_FALSE(board_);
    const Ran filed = run("--quiet read --save");
    ASSERT_EQ(filed.status, 0) << filed.err;
    const std::string changed = edited(archive_file(), "CHANGED", [](json& d) {
        d["modes"][0]["rx_mhz"] = d["modes"][0]["rx_mhz"].get<double>() + 0.0125;
    });
    const std::string file = "CHANGED/" + fs::path(changed).filename().string();
    const std::string before = memory();
    const Ran refused = run("--json program " + file);
    EXPECT_EQ(refused.status, 6) << refused.err;
    EXPECT_EQ(refused.document()["result"], "stopped");
    EXPECT_NE(refused.err.find("the receiver will ask"), std::string::npos) << refused.err;
    EXPECT_EQ(memory(), before) << "nothing written";

    // Calls: position 2 (the receiver read for the safety copy), 1 (the
    // transmitter's writes), 2 again (the receiver's writes): unplugged.
    fs::remove(dir_.file("calls"));
    write_rig(3);
    const Ran partial = run("--json --yes program " + file);
    EXPECT_EQ(partial.status, 4) << partial.err;
    const json report = partial.document();
    EXPECT_EQ(report["result"], "partly_written");
    EXPECT_TRUE(report["safety_copy"].is_string());
    ASSERT_EQ(report["units"].size(), 2u) << report.dump(2);
    EXPECT_EQ(report["units"][0]["unit"], "TRANSMITTER");
    EXPECT_EQ(report["units"][0]["outcome"], "programmed");
    EXPECT_EQ(report["units"][1]["unit"], "RECEIVER");
    EXPECT_EQ(report["units"][1]["outcome"], "not_programmed");
}

}  // namespace
