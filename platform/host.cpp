// Signals. The orderly ones only note the signal and wake the waits through
// a self-pipe: curses and the serial code are not async-signal-safe, so the
// program unwinds and cleans up in its own time. Crash signals cannot wait
// for that: they put back the remembered tty settings here and now.
#include "platform/host.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

volatile sig_atomic_t shutdown_signal = 0;
int wake_pipe[2] = {-1, -1};
int deferrals = 0;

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

// Which way out a signal takes.
enum class Way {
    orderly,    // noted; the program unwinds to its shut-down
    emergency,  // a crash: the tty settings go back at once, then it dies
};

struct EndingSignal {
    int number;
    Way way;
};

// Every signal whose default action ends the process (the real-time
// signals too, see install_signal_handlers). SIGTSTP, SIGTTIN and SIGTTOU
// only stop it and SIGCHLD, SIGCONT, SIGURG and SIGWINCH are ignored by
// default: those keep their dispositions.
constexpr EndingSignal kEndingSignals[] = {
    {SIGHUP, Way::orderly},    {SIGINT, Way::orderly},    {SIGTERM, Way::orderly},  {SIGPIPE, Way::orderly},
    {SIGALRM, Way::orderly},   {SIGUSR1, Way::orderly},   {SIGUSR2, Way::orderly},  {SIGVTALRM, Way::orderly},
    {SIGPROF, Way::orderly},   {SIGXCPU, Way::orderly},   {SIGXFSZ, Way::orderly},  {SIGIO, Way::orderly},
#ifdef SIGPWR
    {SIGPWR, Way::orderly},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, Way::orderly},
#endif
    {SIGSEGV, Way::emergency}, {SIGABRT, Way::emergency}, {SIGBUS, Way::emergency}, {SIGFPE, Way::emergency},
    {SIGILL, Way::emergency},  {SIGQUIT, Way::emergency}, {SIGSYS, Way::emergency}, {SIGTRAP, Way::emergency},
};

void note_shutdown(int sig, siginfo_t* info, void*) {
    // A write into a pipe whose reader has gone (a printer command that
    // ended) raises SIGPIPE in this process itself: that write fails with
    // EPIPE, which is the print's failure, not the program's end. A SIGPIPE
    // sent by anyone else ends the program like any other.
    if (sig == SIGPIPE && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) return;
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

void install(int sig, Way way) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (way == Way::orderly) {
        action.sa_sigaction = note_shutdown;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
    } else {
        action.sa_handler = emergency_restore;
        // A fault inside the emergency path itself takes the default action.
        action.sa_flags = SA_RESETHAND;
    }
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
    for (const EndingSignal& s : kEndingSignals) install(s.number, s.way);
    // The real-time signals, all of which end a process by default; their
    // range is known only at run time.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, Way::orderly);
}

int shutdown_wake_fd() { return deferrals > 0 ? -1 : wake_pipe[0]; }

bool shutdown_pending() { return shutdown_signal != 0; }

void check_shutdown() {
    if (shutdown_signal != 0 && deferrals == 0) throw ShutdownRequested{shutdown_signal};
}

std::optional<std::string> read_line(int fd) {
    std::string line;
    for (;;) {
        struct pollfd fds[2] = {{fd, POLLIN, 0}, {shutdown_wake_fd(), POLLIN, 0}};
        check_shutdown();
        if (::poll(fds, fds[1].fd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        check_shutdown();
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (c == '\n') return line;
        line += c;
    }
}

ShutdownDeferral::ShutdownDeferral() { ++deferrals; }
ShutdownDeferral::~ShutdownDeferral() { --deferrals; }

int free_descriptors(int up_to) {
    std::vector<int> taken;
    const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (first >= 0) taken.push_back(first);
    while (first >= 0 && static_cast<int>(taken.size()) < up_to) {
        const int fd = fcntl(first, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) break;
        taken.push_back(fd);
    }
    for (int fd : taken) close(fd);
    return static_cast<int>(taken.size());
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

std::string user_name() {
    if (const struct passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
    const char* user = std::getenv("USER");
    return user != nullptr ? user : std::to_string(::geteuid());
}

}  // namespace platform
