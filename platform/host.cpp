// Signals. The orderly ones only note the signal and wake the waits through
// a self-pipe: curses and the serial code are not async-signal-safe, so the
// program unwinds and cleans up in its own time. Crash signals cannot wait
// for that: they put back the remembered tty settings here and now.
#include "platform/host.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace platform {
namespace {

volatile sig_atomic_t shutdown_signal = 0;
int wake_pipe[2] = {-1, -1};

// Fixed slots, readable from a signal handler: the terminal (input and
// output) and both serial ports.
struct RememberedTty {
    volatile sig_atomic_t in_use = 0;
    int fd = -1;
    struct termios settings {};
};
constexpr int kMaxRememberedTtys = 8;
RememberedTty remembered[kMaxRememberedTtys];

// Attributes off, the screen wiped with the cursor at the top left (on a
// terminal without an alternate screen nothing of the last frame stays),
// cursor shown, alternate screen left, at the start of the line.
constexpr char kTerminalReset[] = "\033[0m\033[H\033[2J\033[?25h\033[?1049l\r";

constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};

void note_shutdown(int sig) {
    const int saved_errno = errno;
    if (shutdown_signal == 0) shutdown_signal = sig;
    const char byte = 1;
    if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

bool terminal_remembered() {
    for (const RememberedTty& r : remembered)
        if (r.in_use && (r.fd == STDIN_FILENO || r.fd == STDOUT_FILENO)) return true;
    return false;
}

void emergency_restore(int sig) {
    if (terminal_remembered()) (void)!write(STDOUT_FILENO, kTerminalReset, sizeof kTerminalReset - 1);
    for (const RememberedTty& r : remembered)
        if (r.in_use) tcsetattr(r.fd, TCSANOW, &r.settings);
    // Die of the signal itself, so the parent sees the real cause.
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(sig, &action, nullptr);
}

RememberedTty* slot_of(int fd) {
    for (RememberedTty& r : remembered)
        if (r.in_use && r.fd == fd) return &r;
    return nullptr;
}

}  // namespace

void install_signal_handlers() {
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    for (int sig : kShutdownSignals) install(sig, note_shutdown, SA_RESTART);
    // A fault inside the emergency path itself takes the default action.
    for (int sig : kCrashSignals) install(sig, emergency_restore, SA_RESETHAND);
    // A printer command that exits early is reported through EPIPE.
    signal(SIGPIPE, SIG_IGN);
}

int shutdown_wake_fd() { return wake_pipe[0]; }

bool shutdown_pending() { return shutdown_signal != 0; }

void check_shutdown() {
    if (shutdown_signal != 0) throw ShutdownRequested{shutdown_signal};
}

void remember_tty_settings(int fd) {
    RememberedTty* slot = slot_of(fd);
    if (slot == nullptr) {
        for (RememberedTty& r : remembered)
            if (!r.in_use) {
                slot = &r;
                break;
            }
    }
    if (slot == nullptr) return;
    // The handler must never see a slot half written.
    slot->in_use = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot->fd = fd;
    if (tcgetattr(fd, &slot->settings) != 0) return;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot->in_use = 1;
}

void forget_tty_settings(int fd) {
    if (RememberedTty* slot = slot_of(fd)) slot->in_use = 0;
}

}  // namespace platform
