#include "bus/bus_trace.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "korvalis_version.h"
#include "platform/append_file.h"
#include "platform/clock.h"

namespace bus {
namespace {

constexpr size_t kStatusWidth = 38;

struct Trace {
    bool looked = false;
    // Opened without waiting: a FIFO without a reader, a terminal or
    // another device would hold the program in the open or in every write;
    // only a regular file is taken.
    std::unique_ptr<platform::AppendFile> file;
    int64_t start_us = 0;
    TraceProblem problem;
};
Trace trace;

// Keeps the front: of a 50-character path the first 38 remain.
std::string fit(std::string text) {
    if (text.size() > kStatusWidth) text.resize(kStatusWidth);
    return text;
}

void write_header(int port, std::string_view device) {
    const platform::DosDate d = platform::dos_date();
    const platform::DosTime t = platform::dos_time();
    char when[64];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute,
                  t.second);
    trace.file->append("# KORVALS2 " KORVALIS_VERSION ", run of " + std::string(when) + ", COM " +
                       std::to_string(port) + " on " + std::string(device) + "; times in seconds from then\n");
}

// Seconds with six decimals, signed: a line whose time was taken before the
// header's moment comes out as "-0.036943", never as "0.-36943".
std::string seconds_text(int64_t us) {
    const int64_t magnitude = us < 0 ? -us : us;
    char text[40];
    std::snprintf(text, sizeof text, "%s%lld.%06lld", us < 0 ? "-" : "", static_cast<long long>(magnitude / 1'000'000),
                  static_cast<long long>(magnitude % 1'000'000));
    return text;
}

}  // namespace

void open_trace(int64_t now_us, int port, std::string_view device) {
    if (trace.looked) return;
    trace.looked = true;
    const char* name = std::getenv("KORVALIS_TRACE");
    if (name == nullptr || name[0] == '\0') return;
    trace.file = std::make_unique<platform::AppendFile>(name, platform::Links::follow);
    if (!trace.file->opened()) {
        trace.file.reset();
        trace.problem = {"Bus Trace Not Written:", fit(name)};
        return;
    }
    trace.start_us = now_us;
    write_header(port, device);
}

bool trace_on() { return trace.file != nullptr; }

bool trace_looked_at() { return trace.looked; }

TraceProblem trace_problem() { return trace.problem; }

void trace_line(int64_t time_us, unsigned baud, uint8_t line_control, std::string_view what,
                std::span<const platform::LineChar> chars, std::string_view note) {
    if (!trace_on()) return;
    // Between connections the port runs as it was found.
    const std::string settings =
        baud == 0 ? std::string("as found ") : std::to_string(baud) + " " + platform::format_name(line_control);
    const int64_t since = time_us - trace.start_us;
    char head[80];
    std::snprintf(head, sizeof head, "%13s %10s %-5.*s", seconds_text(since).c_str(), settings.c_str(),
                  static_cast<int>(what.size()), what.data());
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
    // Written line by line: a trace is most wanted when the program died.
    trace.file->append(line);
}

void reset_trace() { trace = {}; }

}  // namespace bus
