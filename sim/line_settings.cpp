// Only the kernel's termios2 here: it gives the exact speed (952 and 7680
// are no Bxxx rates), and the glibc termios header must stay out.
#include "sim/line_settings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace sim {

LineSettings read_line_settings(int master_fd)
{
    struct termios2 t {};
    if (ioctl(master_fd, TCGETS2, &t) != 0) return {};
    LineSettings s;
    s.baud = t.c_ospeed;
    s.local_echo = (t.c_lflag & ECHO) != 0;
    return s;
}

}  // namespace sim
