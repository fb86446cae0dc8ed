// The operations of file maintenance on archive entries: deleting one from
// the working archive, and copying one between the working archive and the
// backup (restore and update). A copy goes through the codeplug in memory:
// the file is read into it and written out again.
#pragma once
#include <string_view>

#include "archive/archive_index.h"

namespace archive {

// Removes entry k: the entries after it move down one slot. False when k
// is not an entry of the table.
bool delete_entry(ArchiveIndex& index, int k);

// Deletes the file of `entry` from the archive directory `path` and its
// entry from that directory's index, both under the index's lock. An entry
// whose file name is not a plain name (it could name a file outside the
// directory) is left alone: "Archive Name Not Valid" on the status line.
// False when nothing was deleted.
bool delete_archive(std::string_view path, const ArchiveEntry& entry);

enum class CopyResult {
    copied,        // the file is in the target and its entry in the target index
    not_copied,    // the read or the write failed, or the index was busy: the status line says why
    target_full,   // a new name for a target index of 40 entries: nothing done
    invalid_name,  // the entry's file name is not a plain name: nothing done
};

// Copies the archive file of `entry` from directory `source` to directory
// `target` and puts the entry in the target index (in the slot that holds
// its file name, else a new last slot). The codeplug in memory holds the
// copied radio's codeplug once the read went through, as a GET of the
// entry would leave it; codeplug_modified is not changed. The page files
// of a codeplug of more than 55 modes stay in the working archive.
CopyResult copy_archive_entry(const ArchiveEntry& entry, std::string_view source, std::string_view target);

}  // namespace archive
