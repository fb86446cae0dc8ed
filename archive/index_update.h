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
};

// Under the lock: reads the index of `path` into archive_index, runs
// `change` on it, and writes it back when `change` returns true. A
// directory where no lock file can be made (read-only medium) is changed
// without the lock: its write reports for itself. Busy shows "Archive
// Index In Use" / "By Another Program." with a beep, and runs nothing.
IndexUpdate update_archive_index(std::string_view path, const std::function<bool(ArchiveIndex&)>& change);

// The index of `path` read afresh and written back unchanged, as the
// screens do on leaving: a missing index is made, and nothing another
// program wrote is lost.
IndexUpdate rewrite_archive_index(std::string_view path);

}  // namespace archive

namespace archive {

// Creates KORVALIS.ARC with no entries in `path`. True when it was written.
bool write_empty_index(std::string_view path);

}  // namespace archive
