// What the station benchmarks share: the program's model table on the
// run's drive C:, and a sample station on the simulator pacing every
// character at its line rate, wired to the program's COM 1.
#pragma once
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "bus/stx_com.h"
#include "config/config.h"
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
// arguments: a trace file), COM 1 opened on its line at the radio's first
// rate; "" or why it did not start.
inline std::string start_paced_station(test::SimProcess& sim, const std::string& station,
                                       std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), "--pace");
    if (std::string why = sim.start(test::SimProcess::stations_dir() + "/" + station, arguments); !why.empty())
        return why;
    setenv("KORVALIS_COM1", sim.slave().c_str(), 1);
    config::config.com_port = 1;
    bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    return "";
}

}  // namespace bench
