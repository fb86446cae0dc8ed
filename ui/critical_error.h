// The disk and printer error box: when a file or printer operation meets a
// device error, the box names the problem and the user chooses to retry the
// operation, let it fail (the screen's ABORT), or return to DOS.
#pragma once
#include "platform/files.h"

namespace ui {

// Makes the box the handler of the host file and printer layer's critical
// errors. Called once at start-up, before the first file access.
void install_critical_handler();

// Shows the box for the error and waits for an answer. Retry and fail close
// the box and redraw the key row that was shown; return to DOS leaves it to
// the caller to end the program (the file layer unwinds to the shell's
// shut-down, which puts back the ports, the cursor and the screen).
platform::CriticalAnswer critical_error_box(const platform::CriticalError& error);

}  // namespace ui
