// The three operation screens of file maintenance: DELETE from the working
// archive, RESTORE the working archive from the backup, UPDATE the backup
// from the working archive. Each lists the index of its source directory.
#pragma once

namespace archive {

enum class ArchiveOperation { remove = 1, restore = 2, update = 3 };

// The screen of `operation`; `row` is the caller's key row.
void archive_operation(ArchiveOperation operation, int row);

}  // namespace archive
