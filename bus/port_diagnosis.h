// The port's trouble in the technician's words: the two status lines that
// start-up and the return from setup show, and the three lines of device,
// cause and remedy that the PC configuration shows after a line test.
// Pure wording: the facts come from the host serial layer.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial.h"
#include "platform/serial_facts.h"

namespace bus {

struct PortLines {
    std::string line1;
    std::string line2;
};
// "Serial Port COM 1 Not Found:" and the device, and so on; empty lines
// when the port is well. Each line fits the status line's 38 characters.
PortLines port_status_lines(const platform::PortStatus& status);

// What the diagnosis needs besides the status.
struct PortFacts {
    std::vector<platform::SerialDevice> devices;  // the machine's serial devices
    platform::DeviceAccess access;                // of the port's device
};
// The facts as the host has them now, for the status's device.
PortFacts gather_port_facts(const platform::PortStatus& status);

// Width of a diagnosis line.
inline constexpr size_t kDiagnosisWidth = 74;

// Three lines: "COM 1 is /dev/ttyUSB0" with what is wrong, then what to do,
// each cut to `width` (the screen's; a command line prints them whole).
// bus_error is the line test's result; with a well port it says where the
// fault lies beyond the PC.
std::array<std::string, 3> port_diagnosis(const platform::PortStatus& status, const PortFacts& facts,
                                          uint16_t bus_error, size_t width = kDiagnosisWidth);

}  // namespace bus
