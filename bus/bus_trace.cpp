#include "bus/bus_trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bus {
namespace {

struct Trace {
    bool looked = false;
    std::FILE* file = nullptr;
};
Trace trace;

}  // namespace

bool trace_on() {
    if (!trace.looked) {
        trace.looked = true;
        const char* name = std::getenv("KORVALIS_TRACE");
        if (name != nullptr && name[0] != '\0') trace.file = std::fopen(name, "a");
    }
    return trace.file != nullptr;
}

void trace_line(int64_t time_us, unsigned baud, uint8_t line_control, std::string_view what,
                std::span<const platform::LineChar> chars, std::string_view note) {
    if (!trace_on()) return;
    // Between connections the port runs as it was found.
    const std::string settings =
        baud == 0 ? std::string("as found ") : std::to_string(baud) + " " + platform::format_name(line_control);
    char head[80];
    std::snprintf(head, sizeof head, "%6lld.%06lld %10s %-5.*s", static_cast<long long>(time_us / 1'000'000),
                  static_cast<long long>(time_us % 1'000'000), settings.c_str(), static_cast<int>(what.size()),
                  what.data());
    std::string line = head;
    for (const platform::LineChar& c : chars) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " %02X", c.value);
        line += hex;
        if (c.fault == platform::CharFault::parity) line += "!p";
        if (c.fault == platform::CharFault::framing) line += "!f";
    }
    if (!note.empty()) {
        line += "  | ";
        line += note;
    }
    line += '\n';
    // Flushed line by line: a trace is most wanted when the program died.
    std::fputs(line.c_str(), trace.file);
    std::fflush(trace.file);
}

void reset_trace() {
    if (trace.file != nullptr) std::fclose(trace.file);
    trace = {};
}

}  // namespace bus
