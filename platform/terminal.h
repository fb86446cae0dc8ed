// The real terminal: renders the cell array with ncursesw and turns terminal
// input into the DOS keyboard character stream (0 + scan code for extended
// keys). Without an open terminal (tests), the cell array simply is not shown.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Takes over the terminal (ncursesw, alternate screen, raw input). Returns
// false when standard input/output is not a terminal.
bool terminal_open();
// Puts the terminal back exactly as it was found, cursor shown.
void terminal_close();
bool terminal_active();

// True when the terminal cannot show colours or NO_COLOR is set.
bool terminal_monochrome();

// Sends the cells, cursor position and cursor shape that changed since the
// last call. Cheap when nothing changed.
void terminal_present();

// Waits up to timeout_ms (-1: no limit) for terminal input, presenting the
// screen first; appends the DOS characters it produced to out and returns
// true when it appended any. Handles window resizes meanwhile. Throws
// ShutdownRequested when a shut-down signal arrives.
bool terminal_wait_input(int timeout_ms, std::string& out);

// What the program asks before F10 or Ctrl-C ends it from the request to
// enlarge a terminal that is too small (where its own exit box cannot be
// shown): the lines of its exit question, made when asked, so that a
// warning about unsaved changes is not skipped. Without one the plain
// question is asked. There F10 or Ctrl-C again ends the program in order
// (LeaveRequested), F2 or Esc goes back to the request.
void terminal_set_leave_question(std::function<std::vector<std::string>()> lines);

// The speaker: the terminal bell.
void terminal_bell();

}  // namespace platform
