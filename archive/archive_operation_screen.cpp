/*
 * Runs the delete, restore and update screens as one key loop, with a spec per operation that
 * names its title, help, and source and target paths. The loop draws the source directory's index
 * from the shared archive_index, offers each key to the list first, and then handles path editing
 * and the operation itself. Whatever changes the source path or the table has to be followed by a
 * fit of the selection before the next draw. Deleting and copying both refuse an empty list and
 * ask before anything is lost.
 */
#include "archive/archive_operation_screen.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "archive/archive_copy.h"
#include "archive/archive_index.h"
#include "archive/archive_list.h"
#include "archive/path_edit.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "platform/files.h"
#include "ui/field_value.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace archive {

namespace {

using namespace ui;

constexpr int kDetailRow = 5;
constexpr char kHorizontalLine = '\xC4';

struct OperationSpec {
    ScreenSpec screen;
    // Points at the live configuration, so a path edited on this screen is the one the next
    // listing, copy or delete uses.
    config::ConfigPath* source;  // listed on row 1
    config::ConfigPath* target;  // row 2; none for delete
};

// The specs are static because archive_operation keeps a reference for as long as the screen runs.
// A null target is what marks delete, and the drawing and the F4 key go by it.
const OperationSpec& spec_of(ArchiveOperation operation) {
    static const OperationSpec remove{{.title = ":DELETE ARCHIVE",
                                       .key_row = KeyRow::DeleteArchive,
                                       .help_topic = kDeleteArchiveHelpTopic,
                                       .prints_screen = true},
                                      &config::config.archive_path,
                                      nullptr};
    static const OperationSpec restore{{.title = " :RESTORE ARCHIVE",
                                        .key_row = KeyRow::RestoreArchive,
                                        .help_topic = kRestoreArchiveHelpTopic,
                                        .prints_screen = true},
                                       &config::config.backup_path,
                                       &config::config.archive_path};
    static const OperationSpec update{{.title = ":UPDATE BACKUP",
                                       .key_row = KeyRow::UpdateBackup,
                                       .help_topic = kUpdateBackupHelpTopic,
                                       .prints_screen = true},
                                      &config::config.archive_path,
                                      &config::config.backup_path};
    switch (operation) {
    case ArchiveOperation::restore: return restore;
    case ArchiveOperation::update: return update;
    default: return remove;
    }
}

void draw_screen(const OperationSpec& op, const ArchiveList& list) {
    text_colour();
    clear_window();
    goto_xy(1, 1);
    write_str(op.target ? "Source Path:" : "Archive Path:");
    if (op.target) {
        goto_xy(1, 2);
        write_str("Target Path:");
    }
    highlight_colour();
    draw_path(*op.source, 1);
    if (op.target) draw_path(*op.target, 2);
    text_colour();
    goto_xy(30, 3);
    write_str("RADIO SERIAL NUMBERS");
    goto_xy(30, 4);
    write_str(std::string(20, kHorizontalLine));
    draw_archive_list(archive_index, list, kDetailRow);
}

// The operations refuse an empty list rather than act on a slot as it stands.
bool refuse_empty_list() {
    // Needed because an empty list still has entry 1 selected, and that slot holds no archive.
    if (archive_index.count >= 1) return false;
    show_status_text("No Archive Selected:", "The List Is Empty.");
    beep();
    return true;
}

// Replacing a changed codeplug in memory is asked first, with the lines of
// the exit warning. True to go on.
bool may_replace_codeplug(int row) {
    // Nothing is asked when the codeplug in memory has no changes. Otherwise popwarn leaves the
    // answer in current_key, and only F10 stops the operation.
    if (!editor::codeplug_modified) return true;
    popwarn("       !!! WARNING !!!       ", " CodePlug Modifications Have ", "NOT Been PROGRAMMED or SAVED ",
            "      And Will Be Lost.      ", BoxKind::ContinueQuit, row);
    return current_key != KEY_F10;
}

// A file is deleted only when the technician says so, and what was done is
// told.
void delete_selected(const OperationSpec& op, ArchiveList& list) {
    if (refuse_empty_list()) return;
    // A copy, not a reference, because deleting changes the table that the entry comes from.
    const ArchiveEntry entry = archive_index.entry[list.selected];
    const std::string name(trimmed(entry.file_name));
    popwarn("DELETE THE ARCHIVE FILE", name, "Customer : " + std::string(trimmed(entry.customer)), "",
            BoxKind::ContinueQuit, row_number(op.screen.key_row));
    // Only F2 deletes; any other answer leaves the file and the index as they are.
    if (current_key != KEY_F2) return;
    if (delete_archive(op.source->text(), entry)) show_status_text("Archive File Deleted:", name);
    // The list position follows the selection, on the new last entry when
    // the last one went.
    fit_selection(list, archive_index.count);
    // Sets top and highlight anew from the selection. Deleting the last of ten entries selects
    // entry 9, with top 2 and highlight 8.
    place_selection(list, list.selected);
}

// Whether the two paths name one directory: a copy onto itself would only
// claim to have saved something.
bool same_directory(const config::ConfigPath& a, const config::ConfigPath& b) {
    const auto first = platform::host_path(a.text());
    const auto second = platform::host_path(b.text());
    if (!first || !second) return false;
    std::error_code ignored;
    // Compares the directories themselves, not their spelling, so two ways of writing one path are
    // caught. When the comparison fails with an error it answers false, and the paths count as
    // different.
    return std::filesystem::equivalent(*first, *second, ignored);
}

void copy_selected(const OperationSpec& op, ArchiveList& list) {
    if (refuse_empty_list()) return;
    // Checked before the question about the codeplug, so the user is not asked to give up changes
    // for a copy that will not take place.
    if (same_directory(*op.source, *op.target)) {
        show_status_text("Source And Target Are One Path:", "Nothing Copied.");
        beep();
        return;
    }
    if (!may_replace_codeplug(row_number(op.screen.key_row))) return;
    // Copied out of the shared table, which is read again below and must not change the entry
    // while the copy uses it.
    const ArchiveEntry entry = archive_index.entry[list.selected];
    const CopyResult result = copy_archive_entry(entry, op.source->text(), op.target->text());
    if (result == CopyResult::target_full)
        popwarn("No more room for additional archives", "", "", "", BoxKind::Continue, row_number(op.screen.key_row));
    else if (editor::codeplug_from_archive)
        draw_model(editor::radio_config.model_text, editor::radio_config.model_number);
    // Loads the source's index again, since the list is drawn from the shared table. The plain
    // read is used because list_archive_index could put its own message over the result of the
    // copy.
    read_archive_index(op.source->text());
    fit_selection(list, archive_index.count);
}

}  // namespace

void archive_operation(ArchiveOperation operation, int row) {
    const OperationSpec& op = spec_of(operation);
    ArchiveList list;
    ScreenFrame frame(op.screen, row);
    list_archive_index(op.source->text());
    while (frame.running()) {
        draw_screen(op, list);
        current_key = read_key();
        // A key that moved the list is finished here, and the next round redraws. Enter and Tab
        // are list keys too, so they never reach the switch.
        if (move_selection(list, current_key, archive_index.count)) continue;
        switch (current_key) {
        case KEY_F3:
            edit_path(*op.source, 1);
            // The new path may name another directory, so its index is read at once and the
            // selection is fitted to its length.
            list_archive_index(op.source->text());
            fit_selection(list, archive_index.count);
            break;
        case KEY_F4:
            // Delete has no target, so F4 does nothing there. The target's index is not listed, so
            // nothing has to be read again after the edit.
            if (op.target) edit_path(*op.target, 2);
            break;
        case KEY_F7:
            if (operation == ArchiveOperation::remove)
                delete_selected(op, list);
            else
                copy_selected(op, list);
            break;
        default: answer_shared_key(op.screen); break;
        }
    }
}

}  // namespace archive
