// The line settings the program has set on the pseudo-terminal, read from
// the master side (which reports the slave's settings). Kept apart because
// the kernel's termios2 header cannot share a file with <termios.h>.
#pragma once

namespace sim {

struct LineSettings {
    unsigned baud = 0;        // 0 when the settings could not be read
    bool local_echo = false;  // the slave echoes input itself (not in raw mode)
};

LineSettings read_line_settings(int master_fd);

}  // namespace sim
