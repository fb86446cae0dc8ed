// The kernel's own serial calls that glibc's termios cannot make: any baud
// rate (952 and 7680 have no B-constant), the low-latency flag and the
// error counters. Kept apart because the kernel's termios2 header and
// <termios.h> cannot share a source file.
#pragma once
#include <cstdint>

namespace platform::serial_rate {

struct Speeds {
    unsigned input = 0;
    unsigned output = 0;
};

// The rates in force as the driver reports them.
bool get_speeds(int fd, Speeds& speeds);
// Sets both directions to exactly these rates (BOTHER), other settings kept.
bool set_speeds(int fd, Speeds speeds);

// Asks the driver to hand over received characters at once. The flag as it
// was: 1 on, 0 off, -1 when the device does not have it.
int enable_low_latency(int fd);
void set_low_latency(int fd, bool on);

// The device's receive error counters since it was opened.
struct ErrorCounts {
    uint64_t parity = 0;
    uint64_t framing = 0;  // framing errors, overruns and breaks
};
// False when the device keeps no counters (a pseudo-terminal, for one).
bool get_error_counts(int fd, ErrorCounts& counts);

}  // namespace platform::serial_rate
