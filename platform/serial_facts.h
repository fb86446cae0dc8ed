// What the host can tell about a serial device beyond opening it: who holds
// it, which serial devices the machine has, and whether the user may use
// one. The port diagnosis on the setup screen words these facts.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A process that has the device open, as /proc shows it.
struct DeviceHolder {
    int pid = 0;
    std::string name;  // its command name
};
// The other process that holds the lock on the device, else the first
// other process that has it open (through any name of it); nullopt when
// none is seen (another user's open files stay hidden from a user who is
// not root).
std::optional<DeviceHolder> device_holder(const std::string& device);

// A serial device of this machine: USB adapters (ttyUSB, ttyACM) and the
// built-in ports that have a UART behind them.
struct SerialDevice {
    std::string path;   // /dev/ttyUSB0
    std::string by_id;  // its name under /dev/serial/by-id, if any
};
std::vector<SerialDevice> serial_devices();

// Who may use a device: the group that owns it and the user's place in it.
struct DeviceAccess {
    std::string group;    // the owning group's name (its number if it has none)
    std::string user;     // the user running the program
    bool listed = false;  // the group database names the user in the group
    bool active = false;  // the running program has the group
};
DeviceAccess device_access(const std::string& device);

}  // namespace platform
