// Commands while the simulator runs, one line each, from standard input or
// the control channel. Every answer ends with a line "ok" or "error: ...",
// so a script can wait for it.
#pragma once

#include <string>
#include <string_view>

#include "sim/box.h"
#include "sim/output.h"
#include "sim/station.h"
#include "sim/trace.h"

namespace sim {

struct Controls {
    Station& station;
    Box& box;
    OutputQueue& output;
    Trace& trace;
    int master_fd = -1;  // for the line settings in the status
    bool quit = false;
};

std::string run_command(std::string_view line, Controls& controls, TimePoint now);

// The command list, as --help and the help command show it.
std::string command_help();

}  // namespace sim
