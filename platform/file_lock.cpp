/*
 * Takes an exclusive flock in the constructor, retrying until it succeeds, fails outright or the
 * wait runs out, and releases it in the destructor. The descriptor stays open only in state held.
 */
#include "platform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/files.h"

namespace platform {

namespace {
constexpr int kRetryStepMs = 20;
}

FileLock::FileLock(std::string_view dos_path, int wait_ms) {
    const auto host = host_path(dos_path);
    if (!host) {
        error_text_ = std::generic_category().message(ENOENT);
        return;
    }
    // Never through a link, and never on anything but a plain file: a lock
    // taken elsewhere would guard nothing here.
    fd_ = ::open(host->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd_ < 0) {
        // Saved at once, since building the text could change errno.
        const int error = errno;
        error_text_ = error == ELOOP    ? "Lock file is a link"
                      : error == EISDIR ? "Lock file is a directory"
                                        : std::generic_category().message(error);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_text_ = "Lock file is not a plain file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    const uint64_t deadline = monotonic_ms() + static_cast<uint64_t>(wait_ms > 0 ? wait_ms : 0);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            state_ = State::held;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error_text_ = std::generic_category().message(errno);
            break;
        }
        // Tested after a failed try, so a wait of 0 still tries once; 50 tries at about 0, 20, 40
        // and 60 ms before giving up as busy.
        if (monotonic_ms() >= deadline) {
            state_ = State::busy;
            break;
        }
        // The wait throws on shut-down, and a constructor that throws never gets its destructor
        // run, so the descriptor must be closed here.
        try {
            sleep_ms(kRetryStepMs);
        } catch (...) {
            ::close(fd_);
            fd_ = -1;
            throw;
        }
    }
    ::close(fd_);
    fd_ = -1;
}

FileLock::~FileLock() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

}  // namespace platform
