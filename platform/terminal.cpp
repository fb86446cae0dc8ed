// FIXME placeholder until the ncursesw renderer lands.
#include "platform/terminal.h"
namespace platform {
bool terminal_open() { return false; }
void terminal_close() {}
bool terminal_active() { return false; }
bool terminal_monochrome() { return false; }
void terminal_present() {}
bool terminal_wait_input(int, std::string&) { return false; }
void terminal_bell() {}
}  // namespace platform
