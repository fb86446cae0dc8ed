// An exclusive lock between programs on a lock file, for a read-modify-write
// of a file that several programs may change at once (two technicians
// saving into one archive directory on a shared network drive).
//
// The lock is taken on a file of its own beside the one it guards, not on
// the guarded file: that one is replaced by a rename, which would leave a
// lock on the old file behind.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class FileLock {
public:
    enum class State {
        held,         // the lock is ours until the object goes
        busy,         // another program held it for the whole wait
        unavailable,  // the lock could not be taken: no lock file could be made or
                      // opened there (read-only or missing directory), or the name is
                      // a link, a directory or anything but a plain file
    };

    // Waits up to wait_ms for the lock on the file `dos_path` (created when
    // missing, and left in place afterwards).
    FileLock(std::string_view dos_path, int wait_ms);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }
    // Why the lock is unavailable, for the status lines ("" otherwise).
    const std::string& error_text() const { return error_text_; }

private:
    int fd_ = -1;
    State state_ = State::unavailable;
    std::string error_text_;
};

}  // namespace platform
