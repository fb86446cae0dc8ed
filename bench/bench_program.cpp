// bench_program: what the safety copy and the read-back verify add to
// programming a station, and what writing only what differs saves.
// Against the station simulator (started here, --pace: every character
// takes its time at the line's baud rate), the 110-mode sample station is
// read once and then programmed twice: as the plain sequence goes (its
// writes alone, every read to the wire as it is asked), and with the
// safety copy before the first write and the verify after the last (the
// reads cached for the connection). The writes go one byte per request;
// the added reads take up to eight bytes each.
//
// Then one mode's transmit frequency changes and the station is programmed
// three more times: with the safety copy and the verify, which leave out
// every write whose byte already holds its value; as the plain sequence,
// which writes every byte; and as the plain sequence with the read cache,
// to show what the cache alone gives.
//
// Then every mode's transmit frequency changes and the station is
// programmed with the safety copy and the verify, against the plain
// sequence (which writes every byte whatever changed: its one-mode run);
// and one more mode changes and the station is programmed with the safety
// copy and the verify while the radio refuses one request of the safety
// read three times over (a bus recovery in mid-connection), against the
// one-mode run without it.
//
// Prints the requests and the wall time of each run; the changed mode's
// ratio (with safety copy and verify against the plain sequence), the
// all-modes and recovered ratios, then last the ratio of the second run to
// the first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "archive/mode_page.h"
#include "bench_station.h"
#include "bus/stx_com.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "platform/clock.h"
#include "radio/program_sequence.h"
#include "radio/progress.h"
#include "shell/program_state.h"

namespace {

constexpr const char* kStation = "uhf1_110_digital_b.stn";

int fail(const char* why) {
    std::fprintf(stderr, "bench_program: %s\n", why);
    return 1;
}

using Run = bench::ProgramRun;

// Every mode's transmit frequency 25 kHz up, through both mode pages; page
// 1 is in memory again after.
bool change_every_mode() {
    editor::RadioConfig& r = editor::radio_config;
    for (int page = 1; page <= 2; ++page) {
        if (page == 2 && !archive::load_mode_page(2)) return false;
        for (int slot = 1; slot <= editor::kModeSlots; ++slot) r.transmitter.frequency[slot] += 25.0;
        if (!archive::store_mode_page(page)) return false;
    }
    return archive::load_mode_page(1);
}

// A program run during which, `after` seconds in, the radio refuses the
// next request and its two retries.
Run program_with_refusal(test::SimProcess& sim, double after) {
    std::thread refusal([&sim, after] {
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        sim.command("nak 3");
    });
    const Run run = bench::timed_program({});
    refusal.join();
    return run;
}

}  // namespace

int main() {
    if (!test::SimProcess::available()) return fail("no simulator in the program directory");
    const test::TempDir drive("bench", test::TempDir::drive_c);
    std::filesystem::create_directories(drive / "ARC");
    shell::reset_program_state();
    config::apply_config_defaults(0);
    config::config.archive_path.set("C:\\ARC");
    bench::read_dist_model_table(drive);
    platform::VirtualClock clock;  // the sequence's own waits take no time
    platform::use_clock(&clock);

    test::SimProcess sim;
    if (const std::string why = bench::start_paced_station(sim, kStation); !why.empty()) return fail(why.c_str());
    if (!bench::read_station_behind_board(sim) || editor::radio_config.mode_count != 110)
        return fail("the station does not read");

    constexpr radio::ProgramOptions kPlain{.safety_copy = false, .verify = false, .read_cache = false};
    const Run bare = bench::timed_program(kPlain);
    const Run full = bench::timed_program({});
    // Mode 2 moves 25 kHz; the rest of the codeplug is what the station holds.
    // Page 1 is in memory: it goes to its page file, which an encode loads.
    editor::radio_config.transmitter.frequency[2] += 25.0;
    if (!archive::store_mode_page(1)) return fail("the mode page does not store");
    const Run changed = bench::timed_program({});
    const Run plain = bench::timed_program(kPlain);
    const Run cached = bench::timed_program({.safety_copy = false, .verify = false});
    if (!change_every_mode()) return fail("the mode pages do not change");
    const Run every = bench::timed_program({});
    editor::radio_config.transmitter.frequency[3] += 25.0;
    if (!archive::store_mode_page(1)) return fail("the mode page does not store");
    // Inside the transmitter's safety read: the board's takes some 5 s.
    const Run recovered = program_with_refusal(sim, 12.0);

    bus::restore_ports();
    sim.stop();
    platform::use_clock(nullptr);

    const auto show = [](const char* what, const Run& run) {
        std::printf("%s: %llu requests, %.1f s, result %d\n", what, static_cast<unsigned long long>(run.requests),
                    run.seconds, run.result);
    };
    std::printf("station: %s, 110 modes behind a version B board, paced at the line rates\n", kStation);
    show("as the plain sequence", bare);
    show("with safety copy and verify", full);
    std::printf("added requests: %lld\n",
                static_cast<long long>(full.requests) - static_cast<long long>(bare.requests));
    show("one mode changed, with safety copy and verify", changed);
    show("one mode changed, as the plain sequence", plain);
    show("one mode changed, as the plain sequence with the read cache", cached);
    std::printf("changed-one-mode: %.3f\n", changed.seconds / plain.seconds);
    std::printf("changed-one-mode against the plain sequence with the read cache: %.3f\n",
                changed.seconds / cached.seconds);
    show("every mode changed, with safety copy and verify", every);
    std::printf("all-modes-changed: %.3f\n", every.seconds / plain.seconds);
    show("one mode changed, a recovery in the safety read", recovered);
    std::printf("recovered-one-mode: %.3f\n", recovered.seconds / changed.seconds);
    std::printf("ratio: %.3f\n", full.seconds / bare.seconds);
    for (const Run& run : {bare, full, changed, plain, cached, every, recovered})
        if (run.result != 0) return 1;
    return 0;
}
