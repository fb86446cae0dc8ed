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

// Installs the handlers for SIGINT, SIGTERM, SIGHUP (orderly) and SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE (emergency). Call after the terminal is set up.
void install_signal_handlers();

// The read end of the self-pipe; readable once a shut-down signal arrived.
// -1 while a ShutdownDeferral lives (a poll then skips it).
int shutdown_wake_fd();

// True once a shut-down signal has arrived.
bool shutdown_pending();

// Throws ShutdownRequested when a shut-down signal has arrived, unless a
// ShutdownDeferral is alive.
void check_shutdown();

// While one lives, the waits neither raise ShutdownRequested nor wake on the
// self-pipe: closing steps that must reach a device before the program ends
// (the CLOSE that lets a keyed transmitter go) run to their end. The signal
// stays noted; the next check after the last deferral ends raises it.
class ShutdownDeferral {
public:
    ShutdownDeferral();
    ~ShutdownDeferral();
    ShutdownDeferral(const ShutdownDeferral&) = delete;
    ShutdownDeferral& operator=(const ShutdownDeferral&) = delete;
};

// Remembers the settings of a terminal device now, so the crash path can put
// them back with tcsetattr. Up to a few devices (the terminal, both ports).
void remember_tty_settings(int fd);
void forget_tty_settings(int fd);

}  // namespace platform
