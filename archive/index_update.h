// Changes to an archive index that other programs may change at the same
// time (two technicians saving into one archive directory on a network
// drive). Each change is one read-modify-write of KORVALIS.ARC under an
// exclusive lock on KORVALIS.LCK beside it: the index is read afresh from
// the file, changed, and written back before the lock goes, so no entry
// another program added meanwhile is lost.
#pragma once
#include <functional>
#include <string_view>

#include "archive/archive_index.h"

namespace archive {

constexpr const char* kIndexLockName = "KORVALIS.LCK";
// How long a change waits for another program's to finish.
constexpr int kIndexLockWaitMs = 3000;

enum class IndexUpdate {
    written,      // the change is in the file
    unchanged,    // the change asked for nothing to be written
    not_written,  // the file could not be written
    busy,         // another program held the index for the whole wait: nothing done
    not_locked,   // the lock could not be taken at all: nothing done
    unreadable,   // the index could not be read whole: nothing done
};

// Under the lock: reads the index of `path` into archive_index, runs
// `change` on it, and writes it back when `change` returns true; a failed
// write puts the system's error text in `*why` when given, and so do a
// lock that cannot be taken (the lock's reason) and an index that cannot
// be read whole (what is wrong with it). Runs nothing,
// and says why on the status lines with a beep, when the lock is held by
// another program for the whole wait (busy: "Archive Index In Use" / "By
// Another Program."), when it cannot be taken at all (not_locked: the lock
// file is a link or a directory, the directory is read-only or missing),
// and when the index cannot be read whole (unreadable: a damaged count line,
// a file that ends early, a full drive), which is never rewritten from the
// part that could be read.
IndexUpdate update_archive_index(std::string_view path, const std::function<bool(ArchiveIndex&)>& change,
                                 std::string* why = nullptr);

// The status line texts of the refusals above.
inline constexpr const char* kIndexNotLocked = "Archive Index Not Locked:";
inline constexpr const char* kIndexNotChanged = "Archive Index Not Changed:";

// The index of `path` read afresh and written back unchanged, as the
// screens do on leaving: a missing index is made, and nothing another
// program wrote is lost.
IndexUpdate rewrite_archive_index(std::string_view path);

}  // namespace archive

namespace archive {

// Creates KORVALIS.ARC with no entries in `path`. True when it was written.
bool write_empty_index(std::string_view path);

}  // namespace archive
