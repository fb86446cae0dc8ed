/*
 * Turns one line of text into an action on the running simulator and into the text to send back.
 * run_command cuts off a comment, splits the line and hands the words to execute, which picks the
 * command by its first word and works directly on the objects Controls refers to. The helpers that
 * check words, units and numbers throw Failure, which run_command turns into the error line; a
 * normal return gets the ok line instead. Arguments are checked before any setting changes, so a
 * command refused for its arguments leaves the simulator as it was. Faults are only counted here;
 * the box uses them up as traffic passes.
 */
#include "sim/commands.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <vector>

#include "sim/line_settings.h"

namespace sim {

namespace {

// Thrown by the helpers and by execute, caught in run_command. Keep `why` to a single line without
// a line end: a client looks for "error:" at the start of the answer's last line, so a second line
// would hide it.
struct Failure {
    std::string why;
};

// Splits at blanks and tabs; runs of them count as one gap and there is no quoting, so a word
// can't contain a blank. The words are views into `line` and are valid only as long as its text
// is.
std::vector<std::string_view> words_of(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        // Trailing blanks leave `end` equal to `i` at the end of the line; without this test they
        // would add an empty word and upset the word counts.
        if (end > i) words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// Accepts `text` only when it is a number from its first to its last character and lies within low
// to high, both included. from_chars takes no sign, blank or "0x" prefix here, so "12x", "-1" and
// "0x10" are refused, while "1F8" in base 16 gives 504. `what` opens the error message.
unsigned parse_number(std::string_view text, unsigned low, unsigned high, int base, const char* what)
{
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end pointer must be tested as well as the error code: for "12x" from_chars succeeds with
    // 12 and stops at the x.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        char why[96];
        std::snprintf(why, sizeof why, "%s must be %s %u to %u", what, base == 16 ? "hex" : "a number", low, high);
        throw Failure{why};
    }
    return value;
}

// Takes the unit from the second word. The presence check matters beyond the message: dump and
// ignore dereference station.memory(role) with no test of their own, so they must call this first.
Role parse_unit(Controls& c, const std::vector<std::string_view>& w)
{
    if (w.size() < 2) throw Failure{"which unit? transmitter (tx), receiver (rx) or board"};
    const std::optional<Role> role = parse_role(w[1]);
    if (!role) throw Failure{"unknown unit '" + std::string(w[1]) + "': transmitter (tx), receiver (rx) or board"};
    if (!c.station.present(*role)) throw Failure{std::string("the station has no ") + role_name(*role)};
    return *role;
}

// The limits count the command word itself: "ignore tx 1F8" is three words. `w` must not be empty,
// which run_command sees to before it calls execute.
void expect_words(const std::vector<std::string_view>& w, std::size_t low, std::size_t high)
{
    if (w.size() < low || w.size() > high)
        throw Failure{"wrong number of words for '" + std::string(w[0]) + "' (see help)"};
}

// Puts the connection state into words together with the speed the radio listens at, so that a
// speed mismatch shows up beside the line's own speed in the status.
std::string link_text(const Radio& r)
{
    switch (r.link()) {
    case Radio::Link::idle: return "no connection, listens at 952";
    case Radio::Link::opened_1: return "OPEN_1 seen, listens at 952";
    case Radio::Link::opened_2: return "OPEN_2 seen, listens at 952";
    case Radio::Link::fast: return "in a connection, listens at 7680";
    }
    return "?";
}

// Builds the whole report as one string and changes nothing. Units missing from the station still
// get a line, so the report keeps the same order for any station.
std::string status(Controls& c, TimePoint now)
{
    std::ostringstream out;
    out << "station: " << c.station.title() << " (" << c.station.source() << ")\n";
    out << "selector: position " << c.box.selector() << "; box " << (c.box.plugged() ? "plugged in" : "unplugged")
        << "; bus " << (c.box.busy(now) ? "kept busy" : "quiet") << '\n';
    // Read afresh for each status, since the speed belongs to the line and not to the simulator;
    // classify_speed then tells which kind of unit could hear it.
    const LineSettings line = read_line_settings(c.master_fd);
    out << "line: " << line.baud << " baud";
    switch (classify_speed(line.baud)) {
    case Speed::radio_slow: out << " (radio, slow)"; break;
    case Speed::radio_fast: out << " (radio, fast)"; break;
    case Speed::board: out << " (board)"; break;
    case Speed::other: out << " (no unit listens)"; break;
    }
    if (line.local_echo) out << "; not raw: it echoes, the box stays silent";
    out << "; pacing " << (c.output.pacing() ? "on" : "off") << '\n';
    for (Role role : {Role::transmitter, Role::receiver}) {
        out << role_name(role) << ": ";
        if (Radio* r = c.station.radio(role))
            out << (r->powered() ? "on, " + link_text(*r) : "off") << '\n';
        else
            out << "not in the station\n";
    }
    out << "board: ";
    if (Board* b = c.station.board()) {
        if (!b->powered()) {
            out << "off\n";
        } else {
            out << "on";
            if (auto t = b->passing_through()) out << ", passing through to the " << role_name(*t);
            out << "; line levels rx " << unsigned(b->live_rx_level()) << " tx " << unsigned(b->live_tx_level());
            if (b->keyed()) out << "; transmitter keyed";
            out << '\n';
        }
    } else {
        out << "not in the station\n";
    }
    // These are the faults not yet used. A garble leaves its count when a request's lead byte
    // arrives and goes back if that request is dropped before the garble struck, so its number can
    // rise again without a command.
    const Faults& f = c.box.faults();
    out << "faults waiting:";
    if (!f.any()) out << " none";
    if (f.nak) out << " nak " << f.nak;
    if (f.badsum) out << " badsum " << f.badsum;
    if (f.slow) out << " slow " << f.slow;
    if (f.noise) out << " noise " << f.noise;
    if (f.garble) out << " garble " << f.garble;
    out << '\n';
    return out.str();
}

// With the unit alone, gives its memory in the station format; with an address, gives a plain hex
// listing of COUNT bytes. The address is read as hex but the count as decimal, so "dump tx 1F8 20"
// shows twenty bytes.
std::string dump(Controls& c, const std::vector<std::string_view>& w)
{
    expect_words(w, 2, 4);
    const Role role = parse_unit(c, w);
    const Memory& m = *c.station.memory(role);
    if (w.size() == 2) {
        // An image filled with just this unit lets format_station do the writing.
        StationImage only;
        only.unit(role) = m;
        std::string text = format_station(only, {});
        // Drop the unit line: the caller named the unit.
        const std::size_t first = text.find('\n', text.find("unit "));
        // If no unit line is found, the search for its line end also fails and the result is
        // empty.
        return first == std::string::npos ? std::string{} : text.substr(first + 1);
    }
    const unsigned start = parse_number(w[2], 0, 0xFFFF, 16, "the address");
    const unsigned count = w.size() == 4 ? parse_number(w[3], 1, 0x10000, 10, "the count") : 16;
    std::string out;
    char b[16];
    for (unsigned i = 0; i < count; ++i) {
        // The cast wraps the address at 64K: from FFF8 with count 16, the listing runs to FFFF and
        // goes on with 0000 to 0007.
        const auto a = static_cast<std::uint16_t>(start + i);
        // Rows are counted from the start address, not aligned to multiples of 16: "dump tx 1F8
        // 20" gives a row 01F8 with sixteen bytes and a row 0208 with four.
        if (i % 16 == 0) {
            if (i) out += '\n';
            std::snprintf(b, sizeof b, "%04X:", a);
            out += b;
        }
        std::snprintf(b, sizeof b, " %02X", m.read(a));
        out += b;
    }
    return out + '\n';
}

unsigned fault_count(const std::vector<std::string_view>& w)
{
    expect_words(w, 1, 2);
    return w.size() == 2 ? parse_number(w[1], 1, 1000, 10, "the count") : 1;
}

// Runs the command named by w[0] and returns the text to show before the ok line. That text must
// be empty or end with a line end, or "ok" would not stand on a line of its own. Commands that
// change something also leave an event in the trace, except pace and quit.
std::string execute(const std::vector<std::string_view>& w, Controls& c, TimePoint now)
{
    const std::string_view cmd = w[0];
    Faults& faults = c.box.faults();

    if (cmd == "help") return command_help();
    if (cmd == "status") return status(c, now);
    if (cmd == "selector" || cmd == "sel") {
        expect_words(w, 2, 2);
        const int position = static_cast<int>(parse_number(w[1], 1, 3, 10, "the position"));
        c.box.set_selector(position);
        c.trace.event(now, "selector turned to position " + std::to_string(position));
        return {};
    }
    if (cmd == "on" || cmd == "off") {
        expect_words(w, 2, 2);
        const Role role = parse_unit(c, w);
        c.station.power(role, cmd == "on");
        c.trace.event(now, std::string(role_name(role)) + " switched " + std::string(cmd));
        return {};
    }
    if (cmd == "unplug" || cmd == "plug") {
        expect_words(w, 1, 1);
        c.box.set_plugged(cmd == "plug");
        c.trace.event(now, cmd == "plug" ? "box plugged in" : "box unplugged");
        return {};
    }
    if (cmd == "busy") {
        expect_words(w, 2, 2);
        if (w[1] == "on") {
            // The latest possible time point is never reached by the clock, so the box's tick
            // doesn't end the busy state by itself. Passing `now` makes the first noise character
            // due at once.
            c.box.set_busy(TimePoint::max(), now);
        } else if (w[1] == "off") {
            c.box.set_busy(std::nullopt, now);
        } else {
            const unsigned ms = parse_number(w[1], 1, 3'600'000, 10, "the busy time (ms)");
            c.box.set_busy(now + std::chrono::milliseconds(ms), now);
        }
        c.trace.event(now, "bus busy " + std::string(w[1]));
        return {};
    }
    if (cmd == "nak" || cmd == "badsum" || cmd == "slow" || cmd == "noise" || cmd == "garble") {
        const unsigned n = fault_count(w);
        // A reference, so that the addition below lands in the box's own counter. The last branch
        // needs no test, as the enclosing condition leaves only garble.
        unsigned& slot = cmd == "nak"      ? faults.nak
                         : cmd == "badsum" ? faults.badsum
                         : cmd == "slow"   ? faults.slow
                         : cmd == "noise"  ? faults.noise
                                           : faults.garble;
        // Counts add up: "nak 2" followed by "nak 3" before any request leaves five refusals
        // waiting.
        slot += n;
        c.trace.event(now, "fault " + std::string(cmd) + " for the next " + std::to_string(n) +
                               (n == 1 ? " request" : " requests"));
        return {};
    }
    if (cmd == "clear") {
        expect_words(w, 1, 1);
        faults = Faults{};
        c.trace.event(now, "faults cleared");
        return {};
    }
    if (cmd == "pace") {
        expect_words(w, 2, 2);
        if (w[1] != "on" && w[1] != "off") throw Failure{"pace on or pace off"};
        c.output.set_pacing(w[1] == "on");
        return {};
    }
    if (cmd == "ignore") {
        expect_words(w, 3, 3);
        const Role role = parse_unit(c, w);
        Memory& m = *c.station.memory(role);
        if (w[2] == "off") {
            m.ignored_write.reset();
        } else {
            // A unit has room for one ignored address, so a second ignore replaces the first.
            m.ignored_write = static_cast<std::uint16_t>(parse_number(w[2], 0, 0xFFFF, 16, "the address"));
        }
        c.trace.event(now, std::string(role_name(role)) + " ignores writes to " + std::string(w[2]));
        return {};
    }
    if (cmd == "dump") return dump(c, w);
    if (cmd == "save") {
        expect_words(w, 1, 2);
        const std::string path = w.size() == 2 ? std::string(w[1]) : c.station.source();
        // An empty result means the file was written; any other text is the reason it was not.
        const std::string why = save_station_file(
            path, c.station.image(),
            "Saved by the station simulator from " + c.station.source() + ",\nwith every byte the program wrote.");
        if (!why.empty()) throw Failure{"cannot save " + path + ": " + why};
        c.trace.event(now, "station saved to " + path);
        return "saved " + path + '\n';
    }
    if (cmd == "quit" || cmd == "exit") {
        expect_words(w, 1, 1);
        // Only sets the flag: the command still returns normally and gets its ok, and the owner of
        // Controls has to look at `quit` and stop.
        c.quit = true;
        return {};
    }
    throw Failure{"unknown command '" + std::string(cmd) + "' (try help)"};
}

}  // namespace

// Everything from '#' on is dropped first, also inside a file name. A line with nothing left gives
// an empty answer, without the ok line. Only Failure becomes an error answer; other exceptions
// pass through to the caller.
std::string run_command(std::string_view line, Controls& controls, TimePoint now)
{
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty()) return {};
    try {
        return execute(words, controls, now) + "ok\n";
    } catch (const Failure& f) {
        return "error: " + f.why + '\n';
    }
}

// Plain text that doesn't follow the code by itself: the 400 ms repeat Box::slow_gap and the
// default of 16 repeats the one in dump, so change them together. It must end with a line end
// because run_command adds "ok" straight after it.
std::string command_help()
{
    return "Commands (one per line; each answer ends with \"ok\" or \"error: ...\"):\n"
           "  selector 1|2|3      turn the box's selector: 1 transmitter or single radio,\n"
           "                      2 receiver, 3 remote option board\n"
           "  off UNIT, on UNIT   switch a unit off or on (UNIT: transmitter or tx,\n"
           "                      receiver or rx, board); on again starts unconnected\n"
           "  unplug, plug        pull the box's cable out (no echo, no unit) or back in\n"
           "  busy on|off|MS      keep the bus talking, for good or for MS milliseconds\n"
           "  nak [N]             the unit refuses the next N requests (a negative\n"
           "                      acknowledge; it does not act on them)\n"
           "  badsum [N]          the next N replies carry a wrong checksum (the unit\n"
           "                      has acted, the reply is spoiled on its way)\n"
           "  slow [N]            the next N replies stop for 400 ms half-way\n"
           "  noise [N]           junk characters before the next N replies\n"
           "  garble [N]          one character of each of the next N requests is\n"
           "                      corrupted on the bus (the echo differs, no reply)\n"
           "  clear               drop the faults still waiting\n"
           "  ignore UNIT ADDR|off\n"
           "                      the unit acknowledges writes to the hex address ADDR\n"
           "                      but keeps the old byte (off: it stores them again)\n"
           "  dump UNIT [ADDR [COUNT]]\n"
           "                      a unit's memory: every byte it holds, or COUNT bytes\n"
           "                      (default 16) from the hex address ADDR\n"
           "  save [FILE]         write the station with its memories as they are now\n"
           "                      (default: the station file it was loaded from)\n"
           "  pace on|off         pace characters at the line speed, or send at once\n"
           "  status              selector, units, connections, line, faults\n"
           "  help                this list\n"
           "  quit                stop the simulator\n";
}

}  // namespace sim
