// What the station benchmarks share: the program's model table on the
// run's drive C:, a sample station on the simulator pacing every
// character at its line rate, wired to the program's COM 1, the READ of a
// station behind its board, and the full-screen PROGRAM timed.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <utility>
#include <vector>

#include "bus/stx_com.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "platform/keyboard.h"
#include "radio/codeplug_decode.h"
#include "radio/program_sequence.h"
#include "radio/remote_board.h"
#include "shell/product_files.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace bench {

// The program directory's korvalis.mdl copied to drive C: and read.
inline void read_dist_model_table(const test::TempDir& drive) {
    std::filesystem::copy_file(std::string(KORVALIS_DIST_DIR) + "/korvalis.mdl", drive / "korvalis.mdl");
    shell::read_model_file();
}

// The sample station started paced (with the simulator's own further
// arguments: a trace file); "" or why it did not start.
inline std::string start_paced_sim(test::SimProcess& sim, const std::string& station,
                                   std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), "--pace");
    return sim.start(test::SimProcess::stations_dir() + "/" + station, arguments);
}

// The paced sample station with COM 1 opened on its line at the radio's
// first rate; "" or why it did not start.
inline std::string start_paced_station(test::SimProcess& sim, const std::string& station,
                                       std::vector<std::string> arguments = {}) {
    if (std::string why = start_paced_sim(sim, station, std::move(arguments)); !why.empty()) return why;
    setenv("KORVALIS_COM1", sim.slave().c_str(), 1);
    config::config.com_port = 1;
    bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    return "";
}

// The station as a READ leaves it: the board, then the single radio
// behind it, both mode pages in the page files; false when a read failed.
inline bool read_station_behind_board(test::SimProcess& sim) {
    editor::RadioConfig& r = editor::radio_config;
    sim.command("selector 3");
    bus::use_board_rate();
    bus::open_step1();
    if (!radio::read_remote_board()) return false;
    r.remote_installed = 1;
    bus::select_transmitter();
    const bool read = bus::open_connection() && radio::read_band() && radio::lookup_model() &&
                      radio::read_transceiver() && radio::read_board_b_option();
    bus::close_connection();
    bus::use_board_rate();
    bus::close_step();
    editor::codeplug_from_radio = true;
    return read;
}

struct ProgramRun {
    uint64_t requests = 0;
    double seconds = 0.0;
    int result = -99;
};

// The full-screen PROGRAM of the codeplug in memory, from the key to the
// result: the selector prompt and the box about a DIGITAL board's flat
// audio answered at once.
inline ProgramRun timed_program(const radio::ProgramOptions& options) {
    platform::key_clear();
    for (int i = 0; i < 2; ++i) platform::key_push(std::string{'\0', static_cast<char>(0x3C)});
    ProgramRun run;
    const uint64_t attempts = bus::bus_attempts;
    const auto start = std::chrono::steady_clock::now();
    try {
        run.result = radio::program_sequence(options);
    } catch (const platform::KeyboardScriptEnded&) {
        run.result = -98;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.requests = bus::bus_attempts - attempts;
    return run;
}

}  // namespace bench
