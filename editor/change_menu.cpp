#include "editor/change_menu.h"

#include "editor/mode_screen.h"
#include "editor/radio_config.h"
#include "editor/remote_screen.h"
#include "editor/timeout_screen.h"
#include "ui/help_topics.h"
#include "ui/popwarn.h"
#include "ui/screen_loop.h"

namespace editor {
namespace {

using namespace ui;

// Opening an editing screen marks the codeplug as changed, even when the
// screen is left without a change.
void timeout_key(int own_row) {
    codeplug_modified = true;
    timeout_screen(own_row);
}

void mode_key(int own_row) {
    codeplug_modified = true;
    mode_screen(own_row);
}

// Only with a remote option board fitted; without one the codeplug is not
// marked.
void remote_option_key(int own_row) {
    if (radio_config.remote_installed != 1) {
        popwarn("REMOTE Option not installed", "Check your equipment", "", "", BoxKind::Continue, own_row);
        return;
    }
    codeplug_modified = true;
    remote_screen(own_row);
}

const MenuSpec& change_menu_spec() {
    static const MenuSpec spec{
        .screen = {.title = "CHANGE/VIEW",
                   .key_row = KeyRow::ChangeView,
                   .help_topic = kChangeViewHelpTopic,
                   .prints_screen = false},
        .heading = "CHANGE/VIEW Codeplug Data MENU",
        .lines = {{
            {"F1  - HELP", {}},
            {"F2  - TIMEOUT", timeout_key},
            {"F3  -", {}},
            {"F4  -", {}},
            {"F5  - MODE Configuration", mode_key},
            {"F6  -", {}},
            {"F7  - REMOTE OPTION Configuartion", remote_option_key},
            {"F8  -", {}},
            {"F9  -", {}},
            {"F10 - EXIT", {}},
        }},
        // The sub-screens' titles start afresh: "CHANGE/VIEW:Mode".
        .blank_title = true,
        .on_exit_key = {},
    };
    return spec;
}

}  // namespace

void change_view_menu(int caller_row) {
    if (!codeplug_from_radio && !codeplug_from_archive) {
        // Nothing else is drawn: the caller's screen stays as it was.
        popwarn("A CodePlug Must Be READ", "Via GET/SAVE Function", "Before CHANGE/VIEW", "", BoxKind::Continue,
                caller_row);
        return;
    }
    run_menu(change_menu_spec(), caller_row);
}

}  // namespace editor
