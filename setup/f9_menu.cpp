#include "platform/files.h"
#include "setup/f9.h"
#include "setup/f93.h"
#include "setup/f97.h"
#include "config/config.h"
#include "ui/fkeys.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace setup {
namespace {

constexpr int kSetupHelpTopic = 9000;

const ui::MenuSpec& setup_menu_spec() {
    static const ui::MenuSpec spec{
        .screen = {.title = "SETUP", .key_row = kSetupMenuRow, .help_topic = kSetupHelpTopic, .prints_screen = false},
        .heading = "SERVICE SOFTWARE CONFIGURATION MENU",
        .lines = {{
            {"F1  - HELP", {}},
            {"F2  -", {}},
            {"F3  - PC CONFIGURATION:  Drives, Paths, Ports, Etc.", pc_configuration_screen},
            {"F4  -", {}},
            {"F5  -", {}},
            {"F6  -", {}},
            {"F7  - SCREEN COLOR Configuration", colour_screen},
            {"F8  -", {}},
            {"F9  -", {}},
            {"F10 - EXIT/Return To MAIN Menu", {}},
        }},
        .blank_title = false,
        .on_exit_key = {},
    };
    return spec;
}

}  // namespace

void setup_menu(int caller_row) {
    ui::select_label_set(kSetupLabelSet);
    {
        // The frame is destroyed at the closing brace below, after label set 0 is selected.
        // Selecting it after the block would reverse that order.
        ui::ScreenFrame frame(setup_menu_spec().screen, caller_row);
        while (frame.running()) ui::menu_pass(setup_menu_spec());
        // The caller's key row comes from the ordinary set.
        ui::select_label_set(0);
    }
}

void save_configuration() {
    if (config::write_config() == 0) return;
    ui::show_status_text("Configuration NOT Saved.", platform::last_file_error(), true);
    ui::beep();
}

}  // namespace setup
