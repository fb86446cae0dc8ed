// Only the kernel's termios2 here, never <termios.h>: see serial_rate.h.
#include "platform/serial_rate.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace platform::serial_rate {

// On failure it returns before touching speeds, so the caller's values stay as they were.
bool get_speeds(int fd, Speeds& speeds) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    speeds.input = t.c_ispeed;
    speeds.output = t.c_ospeed;
    return true;
}

// Reads the current settings first, so that only the rates differ in what is written back.
bool set_speeds(int fd, Speeds speeds) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    // BOTHER in both the output and the input field makes the kernel take the numbers below, such
    // as 952, instead of a B-constant. True means the call was accepted; get_speeds tells which
    // rate the driver reports.
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = speeds.input;
    t.c_ospeed = speeds.output;
    return ioctl(fd, TCSETS2, &t) == 0;
}

int enable_low_latency(int fd) {
    struct serial_struct s {};
    if (ioctl(fd, TIOCGSERIAL, &s) != 0) return -1;
    const int was = (s.flags & ASYNC_LOW_LATENCY) != 0 ? 1 : 0;
    // A flag already on is not written again; the 1 returned tells the caller it was on before.
    if (was == 0) {
        s.flags |= ASYNC_LOW_LATENCY;
        if (ioctl(fd, TIOCSSERIAL, &s) != 0) return -1;
    }
    return was;
}

void set_low_latency(int fd, bool on) {
    struct serial_struct s {};
    if (ioctl(fd, TIOCGSERIAL, &s) != 0) return;
    if (on)
        s.flags |= ASYNC_LOW_LATENCY;
    else
        s.flags &= ~ASYNC_LOW_LATENCY;
    (void)ioctl(fd, TIOCSSERIAL, &s);
}

bool get_error_counts(int fd, ErrorCounts& counts) {
    struct serial_icounter_struct c {};
    if (ioctl(fd, TIOCGICOUNT, &c) != 0) return false;
    counts.parity = static_cast<uint64_t>(c.parity);
    // Each counter is widened before adding, so the sum cannot overflow an int.
    counts.framing = static_cast<uint64_t>(c.frame) + static_cast<uint64_t>(c.overrun) + static_cast<uint64_t>(c.brk) +
                     static_cast<uint64_t>(c.buf_overrun);
    return true;
}

}  // namespace platform::serial_rate
