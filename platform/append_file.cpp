#include "platform/append_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr const char* kTextNotPlain = "Not a plain file";

std::string system_reason(int error) { return std::strerror(error); }

// The file opened without waiting (O_NONBLOCK: a FIFO without a writer or
// reader, a device that is not ready) and kept only when it is a regular
// file; it then blocks again as a file does. Never becomes the controlling
// terminal. -1 with errno and `why` set otherwise.
int open_regular(const std::string& path, int flags, Links links, std::string& why) {
    const int nofollow = links == Links::refuse ? O_NOFOLLOW : 0;
    const int fd = ::open(path.c_str(), flags | nofollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = system_reason(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = kTextNotPlain;
        errno = EINVAL;
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        why = system_reason(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

AppendFile::AppendFile(std::string host_path, Links links) : path_(std::move(host_path)) {
    fd_ = open_regular(path_, O_WRONLY | O_APPEND | O_CREAT, links, error_text_);
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool AppendFile::fail(const std::string& text) {
    error_text_ = text;
    return false;
}

bool AppendFile::lock() {
    if (fd_ < 0) return false;
    return ::flock(fd_, LOCK_EX) == 0 || fail(system_reason(errno));
}

bool AppendFile::still_named() const {
    struct stat held {};
    struct stat named {};
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

std::optional<long long> AppendFile::size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<long long>(st.st_size);
}

bool AppendFile::append(std::string_view bytes) {
    if (fd_ < 0) return false;
    const std::optional<long long> before = size();
    const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
    if (wrote == static_cast<ssize_t>(bytes.size())) return true;
    // A full disk's short write: the part written is taken back, so the
    // file holds whole lines only (for those who append under the lock).
    std::string reason = system_reason(wrote < 0 ? errno : ENOSPC);
    if (wrote > 0 && (!before || ::ftruncate(fd_, *before) != 0)) reason += " (its last line left cut)";
    return fail(reason);
}

WholeFile read_whole_file(const std::string& host_path) {
    WholeFile file;
    const int fd = open_regular(host_path, O_RDONLY, Links::refuse, file.error_text);
    if (fd < 0) {
        file.missing = errno == ENOENT;
        return file;
    }
    file.opened = true;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            file.error_text = system_reason(errno);
            break;
        }
        if (got == 0) {
            file.whole = true;
            break;
        }
        file.bytes.append(buffer.data(), static_cast<size_t>(got));
    }
    ::close(fd);
    return file;
}

Renamed rename_file(const std::string& from_host_path, const std::string& to_host_path) {
    if (::rename(from_host_path.c_str(), to_host_path.c_str()) == 0) return Renamed::done;
    return errno == ENOENT ? Renamed::missing : Renamed::failed;
}

bool remove_name(const std::string& host_path) { return ::unlink(host_path.c_str()) == 0; }

}  // namespace platform
