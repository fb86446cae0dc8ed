#include "archive/create_path_screen.h"

#include <string>

#include "archive/index_update.h"
#include "archive/path_edit.h"
#include "platform/files.h"
#include "print/screen_print.h"
#include "config/config.h"
#include "ui/catalogue.h"
#include "ui/edit_field.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace archive {

namespace {

using namespace ui;

constexpr int kCreateRow = 2;
constexpr int kCreateHelp = 6400;

const ScreenSpec kCreateSpec{.title = ":CREATE PATH", .key_row = kCreateRow, .help_topic = kCreateHelp,
                             .prints_screen = true};

void refuse(int status) {
    show_status_steady(status);
    beep();
}

void create(const std::string& path) {
    switch (platform::create_directory(path)) {
        case platform::NewDirectory::created:
            if (write_empty_index(path)) {
                show_status_text("Directory Created", "");
            } else {
                show_status_text("Directory Created", "Archive NOT Created");
                beep();
            }
            break;
        case platform::NewDirectory::exists:
            show_status_text("Directory Already Exists", "");
            beep();
            break;
        case platform::NewDirectory::failed:
            refuse(st::kNotValidEntry);
            break;
    }
}

}  // namespace

void create_path_screen(int row) {
    ScreenFrame frame(kCreateSpec, row);
    goto_xy(1, 1);
    write_str("Path Name:");
    std::string path = shown_path(config::config.archive_path);
    while (frame.running()) {
        show_message(msg::kEnterPathName);
        current_key = edit_field(path, true, true, true, 64, 15, 1);
        path.erase(path.find_last_not_of(' ') + 1);
        switch (current_key) {
            case KEY_ENTER:
                create(path);
                break;
            case KEY_F1:
            case KEY_SHIFT_F1:
            case KEY_F10:
            case KEY_ESC:
                answer_shared_key(kCreateSpec);
                break;
            case KEY_F5:
                // The key bar offers PRINT SCREEN here.
                print::print_screen(kCreateRow);
                current_key = KEY_NONE;
                break;
            default:
                refuse(st::kNotValidEntry);
                break;
        }
    }
}

}  // namespace archive
