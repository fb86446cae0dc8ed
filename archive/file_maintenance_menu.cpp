/*
 * Describes the menu as one constant table and hands it to ui::run_menu together with the caller's
 * row. The lines stand in key order from F1 to F10, and keys without an action of their own keep a
 * place with an empty one. The three archive operations share one screen function, so small
 * lambdas bind the operation and pass on the row.
 */
#include "archive/file_maintenance_menu.h"

#include "archive/archive_operation_screen.h"
#include "archive/create_path_screen.h"
#include "ui/help_topics.h"
#include "ui/screen_loop.h"

namespace archive {

namespace {

const ui::MenuSpec& file_maintenance_spec() {
    // Built on the first call and kept, so the returned reference stays valid afterwards.
    static const ui::MenuSpec spec{
        .screen = {.title = "FILE MAINT",
                   .key_row = ui::KeyRow::FileMaintenance,
                   .help_topic = ui::kFileMaintenanceHelpTopic,
                   .prints_screen = false},
        .heading = "FILE MAINTENANCE MENU",
        .lines = {{
            {"F1  - HELP", {}},
            {"F2  -", {}},
            {"F3  -", {}},
            {"F4  - CREATE Directory Path", create_path_screen},
            {"F5  -", {}},
            {"F6  - DELETE from Working Archive", [](int row) { archive_operation(ArchiveOperation::remove, row); }},
            {"F7  - RESTORE Working Archive From Backup",
             [](int row) { archive_operation(ArchiveOperation::restore, row); }},
            {"F8  - UPDATE Backup From Working Archive",
             [](int row) { archive_operation(ArchiveOperation::update, row); }},
            {"F9  -", {}},
            {"F10 - EXIT", {}},
        }},
        .blank_title = false,
        .on_exit_key = {},
    };
    return spec;
}

}  // namespace

void file_maintenance_menu(int row) { ui::run_menu(file_maintenance_spec(), row); }

}  // namespace archive
