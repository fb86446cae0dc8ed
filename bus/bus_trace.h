// The bus trace, for support: when KORVALIS_TRACE names a file, every
// character sent and received is appended to it, one readable line per
// request or reply, with the time, the direction and the line settings in
// force. Each run starts with a header line: the wall-clock date and time,
// the program and its version, the COM port and its device; every time
// stamp after it counts seconds from that moment (a line whose time was
// taken just before it shows a negative stamp, "-0.036943"). Unset,
// nothing is written.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial.h"

namespace bus {

// Opens the trace once per run (again after reset_trace) and writes the
// run's header. `now_us` is the line's clock at this moment, the zero of
// every later time stamp. Nothing happens when it was opened already.
void open_trace(int64_t now_us, int port, std::string_view device);

// True when the trace is open.
bool trace_on();
// True once open_trace has looked at the environment.
bool trace_looked_at();

// When a trace is named but could not be opened, or is not a regular file
// (a FIFO, a terminal or another device, which would hold the program):
// what the status lines say ("Bus Trace Not Written:" and the path, cut to
// 38 characters); empty lines otherwise. The open never waits.
struct TraceProblem {
    std::string line1;
    std::string line2;
    bool any() const { return !line1.empty(); }
};
TraceProblem trace_problem();

// One line: time, baud, format, what ("send", "reply", "quiet"), the
// characters in hex (a received one with a fault as "3A!p" / "3A!f"), and a
// note.
void trace_line(int64_t time_us, unsigned baud, uint8_t line_control, std::string_view what,
                std::span<const platform::LineChar> chars, std::string_view note);

// Closes the trace; the next open_trace reads the environment again (tests).
void reset_trace();

}  // namespace bus
