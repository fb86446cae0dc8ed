/*
 * Lets the user edit a path and, on Enter, makes that directory and puts an empty archive index in
 * it. The edit works on a local copy that starts from the configured archive path. The screen
 * stays up after each attempt, so its outcome shows on the status lines and another path can be
 * tried.
 */
#include "archive/create_path_screen.h"

#include <string>

#include "archive/index_update.h"
#include "archive/path_edit.h"
#include "config/config.h"
#include "platform/files.h"
#include "ui/catalogue.h"
#include "ui/edit_field.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace archive {

namespace {

using namespace ui;

// A key other than Enter and the shared ones is "Not A Valid Entry.".
const ScreenSpec kCreateSpec{.title = ":CREATE PATH",
                             .key_row = KeyRow::HelpPrintExit,
                             .help_topic = kCreatePathHelpTopic,
                             .prints_screen = true,
                             .undefined_key = UndefinedKey::not_valid_entry};

void create(const std::string& path) {
    switch (platform::create_directory(path)) {
    case platform::NewDirectory::created:
        // Only a directory made just now gets an index; in the exists case nothing is written, so
        // an index already there is not replaced by an empty one.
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
    case platform::NewDirectory::failed: not_valid_entry(); break;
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
        // For an all-blank path find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased.
        path.erase(path.find_last_not_of(' ') + 1);
        if (current_key == KEY_ENTER)
            create(path);
        else
            answer_shared_key(kCreateSpec);
    }
}

}  // namespace archive
