#include "archive/save_screen.h"

#include <string_view>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/archive_io.h"
#include "archive/archive_store.h"
#include "archive/index_update.h"
#include "archive/line_file.h"
#include "archive/logged_operation.h"
#include "archive/mode_page.h"
#include "archive/path_edit.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "ui/catalogue.h"
#include "ui/edit_field.h"
#include "ui/field_value.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace archive {

// Kept without trailing blanks. It outlives the screen, so the next visit starts with the customer
// typed last, until reset_save_screen_state clears it.
std::string save_customer;

void reset_save_screen_state() { save_customer.clear(); }

void offer_customer_for(std::string_view serial) {
    save_customer.clear();
    // Read aside: the index table in memory is the list of the screen that
    // shows it.
    if (line_open_read(archive_directory(), kIndexFileName) != kLineOpened) return;
    const ArchiveIndex index = decode_archive_index(read_line_values());
    line_close_read();
    for (int i = 1; i <= index.count && i <= kArchiveSlots; ++i)
        if (same_serial(index.entry[i].serial, serial)) {
            save_customer = std::string(ui::trimmed(index.entry[i].customer));
            return;
        }
}

namespace {

using namespace ui;

constexpr int kSaveRow = row_number(KeyRow::SaveFile);
constexpr int kSaveHeading = 2;
constexpr int kCustomerWidth = 15;

const ScreenSpec kSaveSpec{.title = "GET/SAVE:SAVE FILE",
                           .key_row = KeyRow::SaveFile,
                           .help_topic = kSaveFileHelpTopic,
                           .prints_screen = true};

// The index entry to be made, apart from its file name, serial and
// customer: made once on entering the screen.
ArchiveEntry entry_made;

void write_at(int col, int row, std::string_view text) {
    goto_xy(col, row);
    write_str(text);
}

void draw_layout() {
    text_colour();
    write_at(1, 1, "Archive Path:");
    draw_path(config::config.archive_path, 1);
    draw_heading(kSaveHeading);
    write_at(25, 6, "Model # :");
    write_at(41, 6, editor::radio_config.model_number);
    write_at(25, 7, "Serial # :");
    write_at(41, 7, editor::radio_config.serial_number);
    write_at(25, 8, "Customer ID:");
}

void notice(const std::string& line1, const std::string& line2 = "", const std::string& line3 = "") {
    popwarn(line1, line2, line3, "", BoxKind::Continue, kSaveRow);
}

// Writes the file and its entry: one change of the index under its lock,
// so that the clash check and the entry see the index as it is on disk.
SaveOutcome store_in_archive(const std::string& name, OperationResult& logged) {
    const std::string path = archive_directory();
    ArchiveEntry entry = entry_made;
    entry.file_name = name;
    entry.serial = editor::radio_config.serial_number.substr(0, entry_width::text);
    entry.customer = save_customer.substr(0, entry_width::customer);
    // A codeplug got from a safety copy that lacks a unit is saved saying
    // so: its reset part is never taken for the station's.
    const StoreResult stored = store_codeplug(path, entry, editor::radio_config, editor::codeplug_held);
    const IndexUpdate update = stored.update;
    const int clash = stored.clash;
    const bool written = stored.written;
    const bool index_full = stored.index_full;
    const std::string& why = stored.why;
    // Busy, not locked, not read whole: nothing was written, the status
    // lines say why.
    logged = OperationResult::refused;
    if (update == IndexUpdate::busy || update == IndexUpdate::not_locked || update == IndexUpdate::unreadable)
        return SaveOutcome::refused;
    if (clash != 0) {
        show_name_clash(archive_index, clash);
        return SaveOutcome::refused;
    }
    logged = OperationResult::failed;
    if (!written) return SaveOutcome::refused;  // the status line says why
    if (update == IndexUpdate::not_written) {
        // The file is written but the index does not name it: GET cannot
        // list it, so the codeplug is not saved as far as the technician
        // can tell, and the failure stays on the status lines.
        show_status_text(std::string(status_entry(st::kArchiveNotUpdated).line1), why);
        beep();
        return SaveOutcome::refused;
    }
    // A full index keeps the file written without an entry.
    if (index_full) notice("No more room for additional archives");
    editor::codeplug_modified = false;
    logged = OperationResult::success;
    notice("SAVE ARCHIVE FILE WAS", "SUCCESSFULL", "TO CONTINUE PRESS F2");
    return SaveOutcome::saved;
}

// The F8 action with what the log is to say of it.
SaveOutcome save_as(const std::string& name, OperationResult& logged) {
    // Another radio's file under this name: asking "the same serial number"
    // would be untrue, and saving over it would lose that radio's codeplug.
    if (const int clash = name_clash_slot(archive_index, name, editor::radio_config.serial_number)) {
        show_name_clash(archive_index, clash);
        logged = OperationResult::refused;
        return SaveOutcome::refused;
    }
    const int opened = line_open_read(archive_directory(), name);
    if (opened == kLineOpened) {
        line_close_read();
        popwarn("A file with the same serial number", "already exists", "CONTINUE WITH SAVE ?", "",
                BoxKind::ContinueQuit, kSaveRow);
        if (current_key == KEY_F10) {
            current_key = KEY_EXIT;
            logged = OperationResult::cancelled;
            return SaveOutcome::not_saved;
        }
    } else if (opened == kLineDiskFull) {
        notice("No more room on disk");
        logged = OperationResult::failed;
        return SaveOutcome::not_saved;
    }
    return store_in_archive(name, logged);
}

}  // namespace

SaveOutcome save_archive() {
    const std::string name = make_archive_name(editor::radio_config.serial_number);
    OperationResult logged = OperationResult::failed;
    const SaveOutcome outcome = save_as(name, logged);
    ScreenOperation done(Operation::save, logged);
    done.directory = archive_directory();
    done.file = name;
    if (logged != OperationResult::success) {
        done.hash_file = false;  // the file on disk, if any, is not this codeplug
        done.detail = status_detail();
    }
    log_operation(done);
    return outcome;
}

void save_screen(int row) {
    const editor::RadioConfig& record = editor::radio_config;
    entry_made = describe_codeplug(record);
    entry_made.date = save_date_text();
    current_key = KEY_NONE;

    ScreenFrame frame(kSaveSpec, row);
    list_archive_index(archive_directory());
    draw_layout();
    while (frame.running()) {
        show_message(msg::kEnterCustomerF8Save);
        std::string customer = save_customer;
        current_key = edit_field(customer, true, true, true, kCustomerWidth, 41, 8);
        save_customer = customer.substr(0, customer.find_last_not_of(' ') + 1);
        switch (current_key) {
        case KEY_ENTER: break;
        case KEY_F4:
            rewrite_archive_index(archive_directory());
            edit_path(config::config.archive_path, 1, {.help_topic = kSaveFileHelpTopic, .key_row = kSaveRow});
            list_archive_index(archive_directory());
            break;
        case KEY_F8: {
            const SaveOutcome outcome = save_archive();
            if (outcome == SaveOutcome::refused) {
                current_key = KEY_NONE;
                break;
            }
            if (outcome == SaveOutcome::not_saved) rewrite_archive_index(archive_directory());
            check_escape();
        } break;
        case KEY_F10:
        case KEY_ESC:
            rewrite_archive_index(archive_directory());
            check_escape();
            break;
        default: answer_shared_key(kSaveSpec); break;
        }
    }
}

}  // namespace archive
