/*
 * Turns a port status, and where needed a bus error, into text for the technician, in a short and
 * a long form. The short form gives two status lines from the status alone. The long form gives
 * three lines and also needs facts about the host, which are gathered beforehand in a separate
 * step, so choosing the words queries no device. Both forms switch on the same fault, so a new
 * fault needs a case in each. The helpers keep no state and build the pieces of text that the
 * cases share.
 */
#include "bus/port_diagnosis.h"

#include <cstring>

#include "bus/bus_frame.h"

namespace bus {
namespace {

using platform::PortFault;
using platform::PortStatus;

// Only device names are cut to this width. The fixed wordings are not, so a new one must fit by
// itself with the port and any numbers filled in.
constexpr size_t kStatusWidth = 38;

// A device name too long for its line keeps its end, which tells it apart.
std::string fit_tail(const std::string& text, size_t width) {
    // The three dots count towards the width: at width 38, a name of 45 characters becomes the
    // dots and its last 35. The width must be at least 3, or the unsigned subtraction wraps.
    if (text.size() <= width) return text;
    return "..." + text.substr(text.size() - (width - 3));
}

// Any port number other than 2 reads as COM 1, the same rule that setting_name follows, so the
// name and the setting in one message agree.
std::string port_name(const PortStatus& s) { return "COM " + std::to_string(s.port == 2 ? 2 : 1); }

std::string setting_name(const PortStatus& s) { return s.port == 2 ? "KORVALIS_COM2" : "KORVALIS_COM1"; }

// The list grows with the number of devices and is not shortened here; port_diagnosis cuts the
// finished line.
std::string device_list(const PortFacts& facts) {
    if (facts.devices.empty()) return "Serial devices here: none (no USB serial adapter is plugged in).";
    std::string list = "Serial devices here:";
    for (size_t i = 0; i < facts.devices.size(); ++i) {
        const platform::SerialDevice& d = facts.devices[i];
        list += (i == 0 ? " " : ", ") + d.path;
        if (!d.by_id.empty()) list += " (" + d.by_id + ")";
    }
    return list;
}

// Programs known to take USB serial adapters for themselves, and how to
// keep them off.
std::string stop_hint(const std::string& holder) {
    if (holder == "ModemManager") return "ModemManager probes serial adapters: sudo systemctl stop ModemManager";
    if (holder == "brltty") return "brltty takes USB serial adapters: sudo systemctl stop brltty";
    return {};
}

std::string format_text(uint8_t line_control) {
    const platform::CharFormat f = platform::char_format(line_control);
    const char* parity = f.parity == 'E' ? "even parity" : f.parity == 'O' ? "odd parity" : "no parity";
    return platform::format_name(line_control) + " (" + std::to_string(f.data_bits) + " data bits, " + parity + ")";
}

// Reached only when the port itself has no fault, so the bus error shows how far the signal got:
// no echo points to the box, an echo without a reply points to the unit.
std::array<std::string, 3> well_port(const std::string& device_line, uint16_t bus_error) {
    switch (bus_error) {
    case kBusOk: return {device_line + ".", "", ""};
    case kNoEcho:
        return {device_line + ": nothing comes back on the line.",
                "The LNK box echoes every character: check its power and its cable,",
                "and that it is on this port (Up / Down changes the port)."};
    case kNoAcknowledge:
        return {device_line + ": the LNK box echoes, but no unit answered.",
                "Turn the selector to a unit that is switched on, check the cable",
                "from the box to the station, then COMM TEST again."};
    // Parity, late characters, checksum, collision, a bus never quiet and a refusal all land here,
    // since in each case something was heard on the line.
    default:
        return {device_line + ": the line works, but the replies are disturbed.",
                "Check the cables and the selector, then COMM TEST again.", ""};
    }
}

}  // namespace

PortLines port_status_lines(const PortStatus& s) {
    const std::string port = port_name(s);
    const std::string device = fit_tail(s.device, kStatusWidth);
    switch (s.fault) {
    // Empty lines mean there is nothing to show; show_port_problem tests line1 for that.
    case PortFault::none: return {};
    case PortFault::missing: return {"Serial Port " + port + " Not Found:", device};
    case PortFault::held: return {port + " In Use By Another Program:", device};
    case PortFault::no_permission: return {"No Permission To Use " + port + ":", device};
    case PortFault::not_serial: return {port + " Is Not A Serial Port:", device};
    case PortFault::cannot_open: return {port + " Cannot Be Opened:", device};
    case PortFault::lost: return {"Serial Port " + port + " Went Away:", device};
    // Both lines go to the rates, so the device is left out. Asked 7680 and got 7692 reads "COM 1
    // Cannot Run 7680 Baud:" and "The Adapter Runs 7692 Baud."
    case PortFault::rate_not_taken:
        return {port + " Cannot Run " + std::to_string(s.asked_rate) + " Baud:",
                "The Adapter Runs " + std::to_string(s.got_rate) + " Baud."};
    case PortFault::format_not_taken:
        return {port + " Cannot Use " + platform::format_name(s.line_control) + ":", device};
    }
    return {};
}

PortFacts gather_port_facts(const PortStatus& status) {
    PortFacts facts;
    facts.devices = platform::serial_devices();
    facts.access = platform::device_access(status.device);
    return facts;
}

std::array<std::string, 3> port_diagnosis(const PortStatus& s, const PortFacts& facts, uint16_t bus_error,
                                          size_t width) {
    // Carries no closing punctuation, because each case continues the sentence. The device path
    // goes in whole here, unlike on the status lines.
    const std::string device_line = port_name(s) + " is " + s.device;
    std::array<std::string, 3> lines;
    switch (s.fault) {
    // The only case that reads bus_error; a fault of the port takes precedence over whatever the
    // line test returned.
    case PortFault::none: lines = well_port(device_line, bus_error); break;
    case PortFault::missing:
        lines = {device_line + ": there is no such device.", device_list(facts),
                 "Plug it in and COMM TEST again, or start with " + setting_name(s) + "=device."};
        break;
    case PortFault::no_permission: {
        const platform::DeviceAccess& a = facts.access;
        const std::string group = a.group.empty() ? "its group" : a.group;
        lines[0] = device_line + ": no permission; it belongs to group " + group + ".";
        // Order matters: membership already in force is tested first, because such a user may be
        // listed as well, and logging in again would not help then.
        if (a.active) {
            lines[1] = "You are in " + group + ", yet the device lets the group in no further:";
            lines[2] = "ask the administrator to allow read and write (ls -l " + s.device + ").";
        } else if (a.listed) {
            // A process gets its groups at login, so a membership added later is listed but not
            // yet in force.
            lines[1] = a.user + " joined group " + group + " after logging in:";
            lines[2] = "log out and log in again, then start the program.";
        } else {
            // The -a matters: without it, usermod -G replaces the user's other supplementary
            // groups instead of adding one.
            lines[1] = "Add the user to that group: sudo usermod -aG " + group + " " + a.user;
            lines[2] = "then log out and log in again, and start the program.";
        }
        break;
    }
    case PortFault::held:
        lines[0] = device_line + ": in use by " +
                   (s.holder_name.empty() ? std::string("another program")
                                          : s.holder_name + " (process " + std::to_string(s.holder_pid) + ")") +
                   ".";
        lines[1] = "End that program or keep it off the adapter, then COMM TEST again.";
        lines[2] = stop_hint(s.holder_name);
        break;
    case PortFault::not_serial:
        lines = {device_line + ": this is not a serial device.", device_list(facts),
                 "Start the program with " + setting_name(s) + " naming a serial device."};
        break;
    case PortFault::cannot_open:
        // The error number comes from the status, not from errno, which later calls may have
        // overwritten.
        lines = {device_line + ": it cannot be opened (" + std::strerror(s.system_error) + ").",
                 "Check the adapter and its driver (dmesg), then COMM TEST again.", device_list(facts)};
        break;
    case PortFault::lost:
        lines = {device_line + ": the device went away while in use (unplugged?).",
                 "Plug the adapter in again and COMM TEST again.", device_list(facts)};
        break;
    case PortFault::rate_not_taken:
        lines = {device_line + ": the adapter ran " + std::to_string(s.asked_rate) + " baud as " +
                     std::to_string(s.got_rate) + " baud.",
                 "The radios need exactly 952 and 7680 baud, and this adapter rounds them.",
                 "Use another serial adapter, one that runs any rate (see F1)."};
        break;
    case PortFault::format_not_taken:
        lines = {device_line + ": the adapter refuses " + format_text(s.line_control) + ".",
                 "The radios speak 7E1 and the remote option board 8N1: use another", "serial adapter (see F1)."};
        break;
    }
    // Cuts at the end, so a long device path costs the tail of the cause, and a long device list
    // its last entries. A caller that wants whole lines passes a large width.
    for (std::string& line : lines)
        if (line.size() > width) line.resize(width);
    return lines;
}

}  // namespace bus
