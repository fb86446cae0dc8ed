// Process-wide host services: orderly shut-down on signals and the crash path.
//
// Signal handlers only note the signal and write a byte to a self-pipe; every
// wait of the program (keyboard, serial line, delay) also watches that pipe,
// returns, and raises ShutdownRequested, which unwinds to the shell's
// shut-down. Crash signals take an emergency path that puts back the saved
// terminal and line settings and then re-raises the signal.
#pragma once
#include <optional>
#include <string>

namespace platform {

// Thrown by a wait when a shut-down signal has arrived.
struct ShutdownRequested {
    int signal_number = 0;
};

// Thrown by a keyboard wait when F10 or Ctrl-C is typed while the terminal
// is too small to show the program: it ends in order, as after F10 on the
// main menu.
struct LeaveRequested {};

// Installs the handlers for every signal whose default action ends the
// process: the crash signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
// SIGQUIT, SIGSYS, SIGTRAP) take the emergency path, all others (SIGINT,
// SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGXFSZ, the real-time signals, ...)
// the orderly one. A SIGPIPE the process raises itself by writing into a
// closed pipe is left to that write, which fails with EPIPE. Call after the
// terminal is set up.
void install_signal_handlers();

// The read end of the self-pipe; readable once a shut-down signal arrived.
// -1 while a ShutdownDeferral lives (a poll then skips it).
int shutdown_wake_fd();

// True once a shut-down signal has arrived.
bool shutdown_pending();

// Throws ShutdownRequested when a shut-down signal has arrived, unless a
// ShutdownDeferral is alive.
void check_shutdown();

// A line typed at `fd` (a terminal in its line mode), its newline left
// out; none at the input's end or on a read error. Throws
// ShutdownRequested when a shut-down signal arrives meanwhile: a prompt
// does not wait for Enter after Ctrl-C.
std::optional<std::string> read_line(int fd);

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

// How many more descriptors the process can open, counted up to `up_to`.
int free_descriptors(int up_to);

// Descriptors the program needs free at start: the self-pipe, both serial
// ports, a line file read while another is written (each with its
// temporary and the directory listings that find names), a kept page file,
// the help file, the printer's pipe and its command, and room to spare.
constexpr int kDescriptorsNeeded = 16;

// The login name of the user running this program ($USER when the
// password database has none, else the user's number).
std::string user_name();

// Remembers the settings of a terminal device now, so the crash path can put
// them back with tcsetattr. Up to a few devices (the terminal, both ports).
void remember_tty_settings(int fd);
void forget_tty_settings(int fd);

}  // namespace platform
