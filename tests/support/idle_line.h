// A serial line for the program that nobody answers on: a pseudo-terminal
// the test process holds open. Pointing COM 1 at it keeps what the program
// shows independent of the machine's own serial ports (a missing or busy
// /dev/ttyS0 is reported on the status lines).
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <string>

namespace test {

inline const std::string& idle_serial_line() {
    static const std::string slave = [] {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return std::string("/nonexistent");
        const char* name = ptsname(master);
        return std::string(name ? name : "/nonexistent");  // the master stays open for the whole run
    }();
    return slave;
}

}  // namespace test
