// A codeplug filed in an archive directory: its archive file and its index
// entry, written as one change of the index under its lock (the clash
// check and the entry see the index as it is on disk). SAVE and the
// command line's read --save both file through here.
#pragma once
#include <string>
#include <string_view>

#include "archive/archive_index.h"
#include "archive/index_update.h"
#include "editor/radio_config.h"

namespace archive {

struct StoreResult {
    IndexUpdate update = IndexUpdate::unreadable;
    int clash = 0;            // the slot of another serial's entry under this name, if any
    bool written = false;     // the archive file was written
    bool index_full = false;  // written, but no slot was free for its entry
    std::string why;          // why the index could not be written
    // The file is written, and the index names it or had no room for it.
    bool filed() const { return written && clash == 0 && (update == IndexUpdate::written || index_full); }
};

// Writes the record's archive file `entry.file_name` into `directory`
// (write_archive_file: the status line says why on failure) and files
// `entry` in its index: in the highest slot naming that file, else in a
// new one. `held` names the units the record really holds; a record that
// lacks one gets its companion record beside the file (held_units.h).
StoreResult store_codeplug(std::string_view directory, const ArchiveEntry& entry,
                           const editor::RadioConfig& record = editor::radio_config,
                           const editor::HeldUnits& held = {});

}  // namespace archive
