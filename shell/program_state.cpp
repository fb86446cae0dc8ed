#include "shell/program_state.h"

#include "archive/archive_index.h"
#include "archive/line_file.h"
#include "archive/logged_operation.h"
#include "archive/page_directory.h"
#include "archive/save_screen.h"
#include "bus/stx_com.h"
#include "config/config.h"
#include "editor/model_table.h"
#include "editor/radio_config.h"
#include "print/printer.h"
#include "radio/getsave_menu.h"
#include "service/tune.h"
#include "shell/product_files.h"
#include "shell/shell.h"
#include "ui/fkeys.h"
#include "ui/frame.h"
#include "ui/link_timer.h"
#include "ui/messages.h"
#include "ui/popwarn.h"

namespace shell {

void reset_program_state() {
    ui::reset_frame_state();
    ui::reset_fkey_state();
    ui::reset_popups();
    ui::reset_message_state();
    ui::stop_link_timer();
    config::reset_config_state();
    reset_shell_state();
    editor::reset_model_table();
    editor::reset_editor_state();
    archive::reset_line_files();
    archive::reset_archive_index();
    archive::reset_page_directory();
    archive::reset_save_screen_state();
    archive::reset_logged_operation_state();
    bus::reset_bus_state();
    radio::reset_getsave_state();
    print::reset_printer_state();
    service::reset_service_state();
}

}  // namespace shell
