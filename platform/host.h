// Process-wide host services: orderly shut-down on signals and the crash path.
//
// Signal handlers only note the signal and write a byte to a self-pipe; every
// wait of the program (keyboard, serial line, delay) also watches that pipe,
// returns, and raises ShutdownRequested, which unwinds to the shell's
// shut-down. Crash signals take an emergency path that puts back the saved
// terminal and line settings and then re-raises the signal.
#pragma once

namespace platform {

// Thrown by a wait when SIGINT, SIGTERM or SIGHUP has arrived.
struct ShutdownRequested {
    int signal_number = 0;
};

// Thrown by a keyboard wait when F10 or Ctrl-C is typed while the terminal
// is too small to show the program: it ends in order, as after F10 on the
// main menu.
struct LeaveRequested {};

// Installs the handlers for SIGINT, SIGTERM, SIGHUP (orderly) and SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE (emergency). Call after the terminal is set up.
void install_signal_handlers();

// The read end of the self-pipe; readable once a shut-down signal arrived.
int shutdown_wake_fd();

// True once a shut-down signal has arrived.
bool shutdown_pending();

// Throws ShutdownRequested when a shut-down signal has arrived.
void check_shutdown();

// Remembers the settings of a terminal device now, so the crash path can put
// them back with tcsetattr. Up to a few devices (the terminal, both ports).
void remember_tty_settings(int fd);
void forget_tty_settings(int fd);

}  // namespace platform
