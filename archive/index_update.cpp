/*
 * Runs each index change as lock, fresh read, change and write back, and stops at the first step
 * that fails. The working copy is the shared archive_index, so a call replaces whatever index was
 * loaded there before.
 */
#include "archive/index_update.h"

#include "archive/archive_io.h"
#include "archive/line_file.h"
#include "platform/file_lock.h"

namespace archive {

IndexUpdate update_archive_index(std::string_view path, const std::function<bool(ArchiveIndex&)>& change,
                                 std::string* why) {
    // Held by this local until the function returns, so the write in the last return statement is
    // still under the lock.
    platform::FileLock lock(line_full_name(path, kIndexLockName), kIndexLockWaitMs);
    switch (lock.state()) {
    case platform::FileLock::State::held: break;
    case platform::FileLock::State::busy:
        show_archive_status("Archive Index In Use", "By Another Program.", true);
        return IndexUpdate::busy;
    case platform::FileLock::State::unavailable:
        // Without the lock another program's change could be lost.
        show_archive_status(kIndexNotLocked, lock.error_text(), true);
        if (why != nullptr) *why = lock.error_text();
        return IndexUpdate::not_locked;
    }
    read_archive_index(path);
    // Checked before the change runs, so a partly read index never reaches the write.
    if (archive_index.unread_path == path) {
        show_archive_status(kIndexNotChanged, archive_index.unread_why, true);
        if (why != nullptr) *why = archive_index.unread_why;
        return IndexUpdate::unreadable;
    }
    // False leaves the file alone, but edits the callback already made stay in archive_index.
    if (!change(archive_index)) return IndexUpdate::unchanged;
    return write_archive_index(path, why) ? IndexUpdate::written : IndexUpdate::not_written;
}

IndexUpdate rewrite_archive_index(std::string_view path) {
    return update_archive_index(path, [](ArchiveIndex&) { return true; });
}

}  // namespace archive

namespace archive {

// Takes no lock and replaces an index already in the path, so it suits a directory that was just
// made.
bool write_empty_index(std::string_view path) {
    if (line_open_write(path, kIndexFileName) != kLineOpened) return false;
    for (const std::string& line : encode_archive_index(ArchiveIndex{})) line_write(line);
    return line_close_write();
}

}  // namespace archive
