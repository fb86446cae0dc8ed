#include "archive/archive_copy.h"

#include "archive/archive_file.h"
#include "archive/archive_io.h"
#include "archive/held_units.h"
#include "archive/index_update.h"
#include "archive/line_file.h"
#include "editor/radio_config.h"
#include "platform/files.h"
#include "ui/catalogue.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace archive {

namespace {

// Only a name the program itself makes for an archive file is touched:
// never the index, the configuration, the page or the product files.
bool refuse_name(const ArchiveEntry& entry) {
    if (is_archive_file_name(entry.file_name)) return false;
    show_archive_status("Archive Name Not Valid", entry.file_name, true);
    return true;
}

// An index that could not be written after its file was changed: the
// operation did not go through, and the status says so with the system's
// reason (a full drive, a read-only directory).
bool index_kept(IndexUpdate update, const std::string& why) {
    if (update != IndexUpdate::not_written) return true;
    ui::show_status_text(std::string(ui::status_entry(ui::st::kArchiveNotUpdated).line1), why);
    ui::beep();
    return false;
}

}  // namespace

bool delete_entry(ArchiveIndex& index, int k) {
    if (k < 1 || k > index.count || k > kArchiveSlots) return false;
    for (int i = k; i < index.count; ++i) index.entry[i] = index.entry[i + 1];
    index.entry[index.count] = ArchiveEntry{};
    --index.count;
    return true;
}

bool delete_archive(std::string_view path, const ArchiveEntry& entry) {
    if (refuse_name(entry)) return false;
    bool deleted = false;
    std::string why;
    const IndexUpdate update = update_archive_index(
        path,
        [&](ArchiveIndex& index) {
            // The index as it is on disk now: the entry is found again by its
            // file name and serial.
            int slot = 0;
            for (int i = 1; i <= index.count && slot == 0; ++i)
                if (index.entry[i].file_name == entry.file_name && same_serial(index.entry[i].serial, entry.serial))
                    slot = i;
            // A missing file is no error.
            remove_archive_file(path, entry.file_name);
            remove_held_units(path, entry.file_name);
            deleted = true;
            return delete_entry(index, slot);
        },
        &why);
    return index_kept(update, why) && deleted;
}

CopyResult copy_archive_entry(const ArchiveEntry& entry, std::string_view source, std::string_view target) {
    if (refuse_name(entry)) return CopyResult::invalid_name;
    bool full = false;
    bool read = false;
    bool written = false;
    std::string why;
    const IndexUpdate update = update_archive_index(
        target,
        [&](ArchiveIndex& index) {
            int t = index.count + 1;
            for (int i = 1; i <= index.count; ++i)
                if (index.entry[i].file_name == entry.file_name) {
                    t = i;
                    break;
                }
            if (t > kArchiveSlots) {
                full = true;
                return false;
            }
            read = read_archive_file(source, entry.file_name);
            if (!read) return false;
            // A copy that lacks a unit keeps saying so where it is copied to.
            written = write_archive_file(target, entry.file_name) &&
                      write_held_units(target, entry.file_name, read_held_units(source, entry.file_name));
            if (!written) return false;
            if (t > index.count) index.count = t;
            index.entry[t] = entry;
            return true;
        },
        &why);
    if (read) {
        editor::codeplug_from_radio = false;
        editor::codeplug_from_archive = true;
        editor::codeplug_held = read_held_units(source, entry.file_name);
        editor::radio_config.serial_number = entry.serial.substr(0, editor::width::serial_number);
        editor::radio_config.model_text = entry.station_text.substr(0, editor::width::model_text);
    }
    if (full) return CopyResult::target_full;
    return written && index_kept(update, why) ? CopyResult::copied : CopyResult::not_copied;
}

}  // namespace archive
