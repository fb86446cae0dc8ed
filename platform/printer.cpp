#include "platform/printer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/host.h"

extern char** environ;

namespace platform {
namespace {

// A command that reads nothing and ends at once (not found, a typing error)
// has closed its end of the pipe within this time; it is not ready rather
// than a job that goes nowhere.
constexpr int kCommandStartGraceMs = 100;

struct Job {
    int fd = -1;
    pid_t child = -1;  // the command of a "|command" job
    bool character_device = false;
    bool reports_status = false;  // the printer status ioctl answers
    bool failed = false;
};
Job job;

struct Injection {
    int errno_value = 0;
    int count = 0;
};
Injection injection;

bool take_injection(int& errno_value) {
    if (injection.count <= 0) return false;
    --injection.count;
    errno_value = injection.errno_value;
    return true;
}

bool executable_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const size_t end = std::min(dirs.find(':'), dirs.size());
        std::string candidate(end == 0 ? std::string_view(".") : dirs.substr(0, end));
        candidate += '/';
        candidate += name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return true;
        if (end == dirs.size()) return false;
        dirs.remove_prefix(end + 1);
    }
}

// A command that has gone away must not kill the program: its writes fail
// with EPIPE instead. The same for a FIFO whose reader leaves. The
// program's signal handling sees to that once installed (and an external
// SIGPIPE still ends the program in order); without it, SIGPIPE is ignored.
void ignore_broken_pipes() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 &&
        ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL))
        return;
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

// Waits for the command to end without blocking shut-down signals; true
// when it ended with status 0.
bool reap(pid_t child) {
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) return false;
        host_sleep_ms(10);
    }
}

bool open_path(const std::string& path) {
    // Non-blocking open: a parallel-port printer that is off line or out of
    // paper still opens, so its status can be read.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    job.fd = fd;
    job.character_device = S_ISCHR(st.st_mode);
    if (job.character_device) {
        int port = 0;
        job.reports_status = ::ioctl(fd, LPGETSTATUS, &port) == 0;
        // Without it the printer driver waits for ever for a printer in
        // error; with it the write fails and the error box asks the user.
        if (job.reports_status) ::ioctl(fd, LPABORT, 1);
    }
    // A FIFO is written like a pipe (poll, then write); everything else
    // blocks in write as a printer port does.
    if (!S_ISFIFO(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool start_command(const std::string& command) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;

    // The command reads the job on its standard input; what it says goes
    // nowhere, or it would write over the screen.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Ignored signals stay ignored across exec: the command gets SIGPIPE
    // back, and no blocked signals.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::string shell = "/bin/sh";
    const std::string dash_c = "-c";
    char* argv[] = {const_cast<char*>(shell.c_str()), const_cast<char*>(dash_c.c_str()),
                    const_cast<char*>(command.c_str()), nullptr};
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, shell.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_fds[0]);
    if (spawned != 0) {
        ::close(pipe_fds[1]);
        return false;
    }
    ::fcntl(pipe_fds[1], F_SETFL, ::fcntl(pipe_fds[1], F_GETFL) | O_NONBLOCK);

    struct pollfd gone {
        pipe_fds[1], 0, 0
    };
    if (::poll(&gone, 1, kCommandStartGraceMs) > 0 && (gone.revents & (POLLERR | POLLHUP))) {
        ::close(pipe_fds[1]);
        reap(child);
        return false;
    }
    job.fd = pipe_fds[1];
    job.child = child;
    return true;
}

bool open_job() {
    if (job.fd >= 0) return true;
    job = Job{};
    ignore_broken_pipes();
    const PrinterDestination destination = printer_destination();
    return destination.kind == PrinterDestination::Kind::command ? start_command(destination.target)
                                                                 : open_path(destination.target);
}

uint8_t job_status() {
    if (job.failed) return kPrinterIoError;
    if (!job.reports_status) return 0;
    int port = 0;
    if (::ioctl(job.fd, LPGETSTATUS, &port) != 0) return kPrinterIoError;
    return printer_status_bits(static_cast<uint8_t>(port));
}

// Until the destination takes a byte, or a shut-down signal arrives.
void wait_writable(int fd) {
    struct pollfd fds[2] = {{fd, POLLOUT, 0}, {shutdown_wake_fd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    while (::poll(fds, count, -1) < 0 && errno == EINTR) check_shutdown();
    check_shutdown();
}

}  // namespace

uint8_t printer_status_bits(uint8_t port_register) {
    uint8_t bits = 0;
    if (port_register & LP_POUTPA) bits |= kPrinterOutOfPaper;
    if (!(port_register & LP_PERRORP) || !(port_register & LP_PSELECD)) bits |= kPrinterIoError;
    return bits;
}

CriticalError printer_write_error(int errno_value, bool character_device) {
    if (character_device && errno_value == ENOSPC)
        return CriticalError{kDosPrinterOutOfPaper, kClassTemporary, kActionUserRetry, kLocusCharacterDevice};
    return CriticalError{kDosGeneralFailure, kClassHardware, kActionAbort,
                         character_device ? kLocusCharacterDevice : kLocusBlockDevice};
}

PrinterDestination printer_destination() {
    const char* setting = std::getenv("KORVALIS_LPT1");
    if (setting != nullptr && *setting != '\0') {
        if (setting[0] == '|') return {PrinterDestination::Kind::command, setting + 1};
        return {PrinterDestination::Kind::path, setting};
    }
    if (executable_on_path("lp")) return {PrinterDestination::Kind::command, "lp"};
    return {PrinterDestination::Kind::path, "LPT1.PRN"};
}

uint8_t lpt_status() {
    if (!open_job()) return kPrinterIoError;
    return job_status();
}

uint8_t lpt_write(uint8_t ch) {
    if (!open_job() || job.failed) return kPrinterIoError;
    for (;;) {
        int failure = 0;
        if (!take_injection(failure)) {
            wait_writable(job.fd);
            const ssize_t wrote = ::write(job.fd, &ch, 1);
            if (wrote == 1) break;
            failure = wrote == 0 ? EIO : errno;
        }
        if (failure == EINTR || failure == EAGAIN) continue;
        // The command has gone away: nobody is there to ask.
        if (failure == EPIPE ||
            raise_critical_error(printer_write_error(failure, job.character_device)) != CriticalAnswer::retry) {
            job.failed = true;
            return kPrinterIoError;
        }
    }
    return job_status();
}

uint8_t lpt_end_job() {
    if (job.fd < 0) return 0;
    const Job ended = job;
    job = Job{};
    bool good = !ended.failed;
    if (::close(ended.fd) != 0) good = false;
    // The command's exit status says whether the job got anywhere.
    if (ended.child > 0 && !reap(ended.child)) good = false;
    return good ? 0 : kPrinterIoError;
}

bool lpt_job_open() { return job.fd >= 0; }

void inject_printer_error(int errno_value, int count) { injection = Injection{errno_value, count}; }

}  // namespace platform
