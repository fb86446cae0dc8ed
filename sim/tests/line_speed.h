// Sets the line speed on a serial device as the program does (termios2,
// any rate); apart because the kernel header clashes with <termios.h>.
#pragma once

namespace simtest {

bool set_line_speed(int fd, unsigned baud);

}  // namespace simtest
