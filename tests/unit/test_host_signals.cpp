// Signals: an orderly shut-down is noted and wakes the waits; a crash puts
// the remembered tty settings back before the process dies. Each case runs
// in a child process, since a noted shut-down stays noted.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"

namespace {

// A pseudo-terminal: its slave side stands for a terminal or serial port.
class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    int fd() const { return slave_; }

private:
    int master_ = -1;
    int slave_ = -1;
};

termios settings_of(int fd) {
    termios t{};
    tcgetattr(fd, &t);
    return t;
}

void make_raw(int fd) {
    termios t = settings_of(fd);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
}

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Child bodies: each ends the child with 0 when all held, else 1.
[[noreturn]] void raise_and_check_noted(int sig) {
    platform::install_signal_handlers();
    raise(sig);
    pollfd wake{platform::shutdown_wake_fd(), POLLIN, 0};
    const bool woken = poll(&wake, 1, 0) == 1;
    int thrown = 0;
    try {
        platform::check_shutdown();
    } catch (const platform::ShutdownRequested& request) {
        thrown = request.signal_number;
    }
    std::_Exit(woken && platform::shutdown_pending() && thrown == sig ? 0 : 1);
}

[[noreturn]] void signal_during_sleep() {
    platform::install_signal_handlers();
    std::thread sender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(getpid(), SIGTERM);
    });
    sender.detach();
    const uint64_t start = platform::monotonic_ms();
    int thrown = 0;
    try {
        platform::sleep_ms(10'000);
    } catch (const platform::ShutdownRequested& request) {
        thrown = request.signal_number;
    }
    std::_Exit(thrown == SIGTERM && platform::monotonic_ms() - start < 2'000 ? 0 : 1);
}

// Under a deferral a noted signal neither ends a wait nor is raised; once
// the deferral ends, the next check raises it.
[[noreturn]] void signal_under_a_deferral() {
    platform::install_signal_handlers();
    raise(SIGTERM);
    bool thrown_inside = false;
    uint64_t waited = 0;
    {
        platform::ShutdownDeferral hold;
        const uint64_t start = platform::host_monotonic_ms();
        try {
            platform::check_shutdown();
            platform::host_sleep_ms(30);
        } catch (const platform::ShutdownRequested&) {
            thrown_inside = true;
        }
        waited = platform::host_monotonic_ms() - start;
        if (platform::shutdown_wake_fd() != -1) std::_Exit(2);
    }
    int thrown = 0;
    try {
        platform::check_shutdown();
    } catch (const platform::ShutdownRequested& request) {
        thrown = request.signal_number;
    }
    std::_Exit(!thrown_inside && waited >= 30 && thrown == SIGTERM ? 0 : 1);
}

void crash_with_ttys_changed(int sig, int kept, int forgotten) {
    platform::remember_tty_settings(kept);
    platform::remember_tty_settings(forgotten);
    platform::forget_tty_settings(forgotten);
    platform::install_signal_handlers();
    make_raw(kept);
    make_raw(forgotten);
    raise(sig);
}

// Every signal whose default action ends the process and that is not a
// crash: each takes the orderly way out.
std::vector<int> orderly_signals() {
    std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP, SIGUSR1, SIGUSR2,   SIGALRM,  SIGVTALRM,    SIGPROF, SIGXCPU,
                                SIGXFSZ, SIGPWR,  SIGIO,  SIGPIPE, SIGSTKFLT, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
    return signals;
}

TEST(HostSignalsDeathTest, ShutdownSignalIsNotedAndWakesTheWaits) {
    for (int sig : orderly_signals())
        EXPECT_EXIT(raise_and_check_noted(sig), testing::ExitedWithCode(0), "") << strsignal(sig);
}

// A write into a pipe whose reader has gone fails with EPIPE and is no
// shut-down; the same signal sent by another process is one.
[[noreturn]] void broken_pipe_then_sent_pipe() {
    platform::install_signal_handlers();
    int fds[2];
    if (pipe(fds) != 0) std::_Exit(2);
    close(fds[0]);
    const bool write_failed = write(fds[1], "x", 1) < 0 && errno == EPIPE;
    if (!write_failed || platform::shutdown_pending()) std::_Exit(1);
    const pid_t sender = fork();
    if (sender == 0) {
        kill(getppid(), SIGPIPE);
        std::_Exit(0);
    }
    waitpid(sender, nullptr, 0);
    int thrown = 0;
    try {
        platform::check_shutdown();
    } catch (const platform::ShutdownRequested& request) {
        thrown = request.signal_number;
    }
    std::_Exit(thrown == SIGPIPE ? 0 : 3);
}

TEST(HostSignalsDeathTest, BrokenPipeIsTheWritesFailureButASentSigpipeEndsTheProgram) {
    EXPECT_EXIT(broken_pipe_then_sent_pipe(), testing::ExitedWithCode(0), "");
}

// Stopping keeps working as the terminal's job control has it.
[[noreturn]] void stop_signals_untouched() {
    struct sigaction before[3]{}, after[3]{};
    const int stops[] = {SIGTSTP, SIGTTIN, SIGTTOU};
    for (int i = 0; i < 3; ++i) sigaction(stops[i], nullptr, &before[i]);
    platform::install_signal_handlers();
    for (int i = 0; i < 3; ++i) {
        sigaction(stops[i], nullptr, &after[i]);
        if (after[i].sa_handler != before[i].sa_handler) std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(HostSignalsDeathTest, StopSignalsKeepTheirDispositions) {
    EXPECT_EXIT(stop_signals_untouched(), testing::ExitedWithCode(0), "");
}

TEST(HostSignalsDeathTest, SignalDuringAWaitEndsItAtOnce) {
    EXPECT_EXIT(signal_during_sleep(), testing::ExitedWithCode(0), "");
}

TEST(HostSignalsDeathTest, DeferredSignalLetsClosingStepsFinishAndIsRaisedAfter) {
    EXPECT_EXIT(signal_under_a_deferral(), testing::ExitedWithCode(0), "");
}

TEST(HostSignalsDeathTest, CrashPutsBackRememberedTtysAndDiesOfTheSignal) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must share the ptys
    Pty kept, forgotten;
    ASSERT_GE(kept.fd(), 0);
    ASSERT_GE(forgotten.fd(), 0);
    const termios original = settings_of(kept.fd());
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGSYS, SIGTRAP}) {
        tcsetattr(kept.fd(), TCSANOW, &original);
        tcsetattr(forgotten.fd(), TCSANOW, &original);
        EXPECT_EXIT(crash_with_ttys_changed(sig, kept.fd(), forgotten.fd()), testing::KilledBySignal(sig), "")
            << strsignal(sig);
        EXPECT_TRUE(same_modes(settings_of(kept.fd()), original)) << strsignal(sig);
        EXPECT_FALSE(same_modes(settings_of(forgotten.fd()), original)) << strsignal(sig);
    }
}

}  // namespace
