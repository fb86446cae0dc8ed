/*
 * Writes the simulator's bus traffic as text, one flushed line for each request, reply or event. A
 * successful open has to come first, since nothing is written while file_ is null. Requests and
 * replies are rebuilt into bytes with body_of, put into words by describe, and handed to line,
 * which adds the time since start_ and the speed. The file then stays open until the destructor
 * closes it.
 */
#include "sim/trace.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace sim {

namespace {

std::string hex_bytes(const Bytes& bytes)
{
    std::string text;
    char b[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Only the later bytes bring a space, so 01 and FF give "01 FF" and an empty list gives an
        // empty text. A space, two digits and the closing null just fill b.
        std::snprintf(b, sizeof b, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += b;
    }
    return text;
}

}  // namespace

std::string describe(const Frame& f, bool reply)
{
    char text[64];
    std::string d = opcode_name(f.opcode);
    if (f.opcode == op::read_bytes) {
        if (reply) {
            // Leaves out the reply's leading byte: data 00 12 34 shows as "12 34". With empty data
            // the start stays at the end instead of passing it.
            Bytes shown(f.data.begin() + (f.data.empty() ? 0 : 1), f.data.end());
            std::snprintf(text, sizeof text, " %04X:", f.address);
            return d + text + (shown.empty() ? "" : " " + hex_bytes(shown));
        }
        // The length counts one more than the bytes asked for, so length 9 at B600 gives " B600
        // x8".
        std::snprintf(text, sizeof text, " %04X x%d", f.address, static_cast<int>(f.length) - 1);
        return d + text;
    }
    if (f.opcode == op::write_byte && f.data.size() >= 2) {
        std::snprintf(text, sizeof text, " %04X = %02X", f.address, f.data[1]);
        return d + text;
    }
    if (f.opcode == op::nak && f.data.size() >= 2) return d + " of " + opcode_name(f.data[1]);
    if (!reply && f.data.size() >= 2) {
        std::snprintf(text, sizeof text, " %02X", f.data[1]);
        return d + text;
    }
    return reply ? d + " ack" : d;
}

Trace::~Trace()
{
    if (file_) std::fclose(file_);
}

std::string Trace::open(const std::string& path, const std::string& station)
{
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) return std::strerror(errno);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(file_, "# korvalis-sim, run of %s, station %s; times in seconds from then\n", when, station.c_str());
    std::fputs("# seconds  baud  who    what\n", file_);
    std::fflush(file_);
    return {};
}

void Trace::line(TimePoint t, unsigned baud, const std::string& direction, const std::string& text)
{
    if (!file_) return;
    const double seconds = std::chrono::duration<double>(t - start_).count();
    char speed[8] = "    -";
    // Speed 0, which event passes, keeps the dash. The remainder limits the number to five digits,
    // so it fits the buffer and the columns stay aligned.
    if (baud) std::snprintf(speed, sizeof speed, "%5u", baud % 100000);
    std::fprintf(file_, "%11.6f %s %-9s %s\n", seconds, speed, direction.c_str(), text.c_str());
    std::fflush(file_);
}

void Trace::request(TimePoint t, unsigned baud, const Frame& frame, const std::string& who, const std::string& note)
{
    if (!file_) return;
    Bytes body = body_of(frame);
    // The sum is taken over body alone; the 04 in front is fixed text, as 1C is for a reply.
    const std::uint8_t sum = checksum_of(body);
    std::string text = describe(frame, false) + "  [04 " + hex_bytes(body) + " | " + hex_bytes({sum}) + "]";
    if (!note.empty()) text += "  " + note;
    line(t, baud, "PC>" + who, text);
}

void Trace::reply(TimePoint t, unsigned baud, const Frame& frame, const std::string& who, const std::string& note)
{
    if (!file_) return;
    Bytes body = body_of(frame);
    std::string text =
        describe(frame, true) + "  [1C " + hex_bytes(body) + " | " + hex_bytes({checksum_of(body)}) + "]";
    if (!note.empty()) text += "  " + note;
    line(t, baud, who + ">PC", text);
}

void Trace::chars(TimePoint t, unsigned baud, const Bytes& bytes, const std::string& what)
{
    line(t, baud, "line", what + ": " + hex_bytes(bytes));
}

void Trace::event(TimePoint t, const std::string& text) { line(t, 0, "event", text); }

}  // namespace sim
