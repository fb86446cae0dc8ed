/*
 * Files a codeplug with a single callback that update_archive_index runs under the index lock: the
 * name check comes first, then the archive file and its companion, then the index entry. The
 * callback's return value decides whether the index is written back, and the captured result keeps
 * which step stopped it.
 */
#include "archive/archive_store.h"

#include "archive/archive_file.h"
#include "archive/held_units.h"

namespace archive {

StoreResult store_codeplug(std::string_view directory, const ArchiveEntry& entry, const editor::RadioConfig& record,
                           const editor::HeldUnits& held) {
    StoreResult result;
    result.update = update_archive_index(
        directory,
        [&](ArchiveIndex& index) {
            result.clash = name_clash_slot(index, entry.file_name, entry.serial);
            if (result.clash != 0) return false;
            result.written = write_archive_file(directory, entry.file_name, record) &&
                             write_held_units(directory, entry.file_name, held);
            if (!result.written) return false;
            int slot = 0;
            // No break here: with the name in slots 2 and 5, slot ends as 5.
            for (int i = 1; i <= index.count; ++i)
                if (index.entry[i].file_name == entry.file_name) slot = i;  // the highest slot holding it
            // Entries count from 1, so 0 can mean that no slot was found.
            if (slot == 0) {
                if (index.count >= kArchiveSlots) {
                    result.index_full = true;
                    return false;
                }
                slot = ++index.count;
            }
            index.entry[slot] = entry;
            return true;
        },
        &result.why);
    return result;
}

}  // namespace archive
