// The bus trace, for support: when KORVALIS_TRACE names a file, every
// character sent and received is appended to it, one readable line per
// request or reply, with the time on the monotonic clock, the direction and
// the line settings in force. Unset, nothing is written.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/serial.h"

namespace bus {

// True when a trace file is named (the environment is read once, at the
// first use after start or after reset_trace).
bool trace_on();

// One line: time, baud, format, what ("send", "reply", "quiet"), the
// characters in hex (a received one with a fault as "3A!p" / "3A!f"), and a
// note.
void trace_line(int64_t time_us, unsigned baud, uint8_t line_control, std::string_view what,
                std::span<const platform::LineChar> chars, std::string_view note);

// Closes the trace; the next use reads the environment again (tests).
void reset_trace();

}  // namespace bus
