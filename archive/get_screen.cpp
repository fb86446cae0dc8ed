#include "archive/get_screen.h"

#include <string_view>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/archive_texts.h"
#include "archive/logged_operation.h"
#include "archive/mode_page.h"
#include "archive/path_edit.h"
#include "archive/save_screen.h"
#include "config/config.h"
#include "editor/radio_config.h"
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

constexpr int kGetRow = row_number(KeyRow::GetFile);
constexpr int kGetHeading = 1;
constexpr int kDetailRow = 4;

const ScreenSpec kGetSpec{
    .title = "GET/SAVE:READ FILE", .key_row = KeyRow::GetFile, .help_topic = kGetFileHelpTopic, .prints_screen = true};

void draw_screen(const ArchiveList& list) {
    text_colour();
    clear_window();
    goto_xy(1, 1);
    write_str("Archive Path:");
    draw_path(config::config.archive_path, 1);
    draw_heading(kGetHeading);
    draw_archive_list(archive_index, list, kDetailRow);
}

void log_get(const ArchiveEntry& entry, OperationResult result, const std::string& detail) {
    ScreenOperation done(Operation::get, result);
    done.directory = archive_directory();
    done.file = entry.file_name;
    done.serial = entry.serial;
    done.detail = detail;
    log_operation(done);
}

}  // namespace

bool get_selected(const ArchiveList& list) {
    if (archive_index.count < 1 || list.selected < 1 || list.selected > archive_index.count) {
        show_status_text("No Archive To Get:", "The List Is Empty.");
        beep();
        return false;
    }
    const ArchiveEntry entry = archive_index.entry[list.selected];
    // The file replaces the codeplug in memory only when it was read whole;
    // a failed GET leaves the codeplug, its flags and its pages as they were.
    if (!get_archive_entry(archive_directory(), entry)) {
        const bool refused = status_lines.line1.rfind(own_text::kLineRefused, 0) == 0;
        const std::string detail = status_detail();
        if (status_lines.line1 == "Disk is full")
            popwarn("DISK IS FULL", "TO CONTINUE PRESS F2", "", "", BoxKind::Continue, kGetRow);
        else if (!status_lines.line1.empty())
            // The box clears the status lines: it says itself why the file
            // was not taken (missing, incomplete, the line a screen would
            // refuse and why, pages that could not be written).
            popwarn("GET ARCHIVE FILE FAILED", std::string(status_lines.line1), std::string(status_lines.line2),
                    "TO CONTINUE PRESS F2", BoxKind::Continue, kGetRow);
        else
            popwarn("GET ARCHIVE FILE FAILED", "TO CONTINUE PRESS F2", "", "", BoxKind::Continue, kGetRow);
        log_get(entry, refused ? OperationResult::refused : OperationResult::failed, detail);
        return false;
    }
    // The customer offered for the next SAVE is this station's.
    save_customer = std::string(trimmed(entry.customer));
    draw_model(editor::radio_config.model_text, editor::radio_config.model_number);
    popwarn("GET ARCHIVE FILE WAS", "SUCCESSFULL", "TO CONTINUE PRESS F2", "", BoxKind::Continue, kGetRow);
    log_get(entry, OperationResult::success, "");
    return true;
}

void get_screen(int row) {
    ArchiveList list;
    current_key = KEY_NONE;

    ScreenFrame frame(kGetSpec, row);
    list_archive_index(archive_directory());
    while (frame.running()) {
        draw_screen(list);
        current_key = read_key();
        if (move_selection(list, current_key, archive_index.count)) continue;
        switch (current_key) {
        case KEY_F4:
            // No index is written first here, and F1 is no key of this edit.
            edit_path(config::config.archive_path, 1);
            list_archive_index(archive_directory());
            fit_selection(list, archive_index.count);
            break;
        case KEY_F8:
            if (get_selected(list)) check_escape();
            break;
        default: answer_shared_key(kGetSpec); break;
        }
    }
}

}  // namespace archive
