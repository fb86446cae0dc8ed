/*
 * Gives a terminal the same freely chosen baud rate in both directions, with BOTHER in place of
 * the fixed rate codes.
 */
#include "line_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace simtest {

bool set_line_speed(int fd, unsigned baud)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~static_cast<unsigned>(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = baud;
    t.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace simtest
