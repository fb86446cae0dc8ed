#include "setup/f9_setup_menu.h"

#include "config/config.h"
#include "platform/files.h"
#include "setup/f93_pc_config_screen.h"
#include "setup/f97_colour_screen.h"
#include "ui/fkeys.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace setup {
namespace {

const ui::MenuSpec& setup_menu_spec() {
    static const ui::MenuSpec spec{
        .screen = {.title = "SETUP",
                   .key_row = ui::KeyRow::Setup,
                   .help_topic = ui::kSetupHelpTopic,
                   .prints_screen = false},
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

// Its key row is of the setup set: the menu's frame selects that set and
// gives the caller's back.
void setup_menu(int caller_row) { ui::run_menu(setup_menu_spec(), caller_row); }

void save_configuration() {
    if (config::write_config() == 0) return;
    ui::show_status_text("Configuration NOT Saved.", platform::last_file_error(), true);
    ui::beep();
}

}  // namespace setup
