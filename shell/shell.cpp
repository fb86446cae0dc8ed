#include "shell/shell.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "bus/stx_com.h"
#include "editor/radio_config.h"
#include "editor/remote_labels.h"
#include "platform/video.h"
#include "shell/config.h"
#include "shell/product_files.h"
#include "ui/critical_error.h"
#include "ui/fkeys.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"

namespace shell {

std::string saved_main_title;

namespace {

using namespace ui;

constexpr size_t kMemoryReserveBytes = 19'532;
constexpr int kMainMenuHelpTopic = 1000;

// Held for the whole run and never touched: the headroom the program keeps.
std::unique_ptr<char[]> memory_reserve;

void fill_main_menu() {
    menu_items = {
        "MAIN MENU",
        "F1  - HELP",
        "F2  - SERVICE Align Remote Option",
        "F3  - GET/SAVE/PROGRAM Codeplug Data",
        "F4  - CHANGE/CREATE/VIEW Codeplug Data",
        "F5  - PRINT Codeplug Data",
        "F6  - FILE MAINTENANCE",
        "F7  - ",
        "F8  - ",
        "F9  - SETUP Computer Configuration",
        "F10 - EXIT Radio Service Software, Return to DOS",
    };
}

void key_not_defined() {
    show_status(false, false, 7);
    beep();
}

// The line for a radio's first contact (952 baud, 7E1) on the configured port.
void program_serial_line() { bus::set_line(bus::kRadioSlow.baud, bus::kRadioSlow.line_control); }

void clear_screen_outlined() {
    select_window(kFullWindow);
    text_colour();
    clear_window();
    draw_outline();
}

}  // namespace

bool start_up() {
    // Scrolls whatever the terminal showed away before anything is drawn.
    platform::tty_write(std::string(34, '\n'));

    editor::build_duration_labels();

    editor::codeplug_from_radio = false;
    editor::codeplug_from_archive = false;
    editor::codeplug_modified = false;

    editor::reset_codeplug();
    editor::reset_remote_option();
    editor::reset_identity();
    bus::bus_error = 0;
    config.com_port = 1;

    save_video();

    // The bus delay step is a fixed 0.75 ms on the monotonic clock: nothing
    // to calibrate.
    bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);

    select_label_set(0);
    show_cursor(false);

    install_critical_handler();

    // The defaults stand before anything can draw: an error box raised by
    // the product-file reads (a missing drive) needs its colours, and a
    // configuration file that is short or unreadable leaves them rather
    // than a record of zeros (black on black).
    apply_config_defaults(0);

    select_window(kFullWindow);
    clear_window();

    read_defaults_file();
    read_model_file();

    if (exist(kConfigFileName)) {
        read_config();
    } else {
        text_colour();
        clear_window();
        set_border();
        draw_outline();
        draw_model();
        // Next: the setup menu, so a first-time user configures the PC first.
    }

    program_serial_line();

    select_window(kFullWindow);
    text_colour();
    clear_window();
    set_border();

    show_title_page();

    reset_message_state();

    memory_reserve.reset(new (std::nothrow) char[kMemoryReserveBytes]());
    if (!memory_reserve) {
        clear_screen_outlined();
        no_memory(2);
        return false;
    }

    clear_screen_outlined();
    enter_screen(saved_main_title, "", kMainMenuRow);
    config.backup_path = config.archive_path;
    // A port that could not be taken is told now, where nothing wipes it;
    // with a good port, a bus trace that cannot be written.
    bus::start_trace();
    if (!bus::show_port_problem()) bus::show_trace_problem();
    return true;
}

bool confirm_exit() {
    if (editor::codeplug_modified)
        popwarn("       !!! WARNING !!!       ", " CodePlug Modifications Have ",
                "NOT Been PROGRAMMED or SAVED ", "      And Will Be Lost.      ", -1, kMainMenuRow);
    else
        popwarn("Press F10 to Exit to DOS or", "Press F2 to Continue Program", "", "", -1, kMainMenuRow);
    return current_key == KEY_F10;
}

void main_menu() {
    while (current_key != KEY_EXIT) {
        screen_title.clear();
        fill_main_menu();
        menu_screen();
        switch (current_key) {
            case KEY_F1:
            case KEY_SHIFT_F1:
                help(kMainMenuHelpTopic, kMainMenuRow);
                current_key = KEY_NONE;
                break;
            // Each function screen joins here as it is built: F2 align, F3
            // get/save/program, F4 change/view, F5 print, F6 file
            // maintenance, F9 setup (and then program_serial_line and
            // show_port_problem, even when nothing was changed). Until then
            // their keys answer as undefined keys.
            case KEY_F10:
            case KEY_ESC:
                if (confirm_exit()) current_key = KEY_EXIT;
                break;
            default:
                key_not_defined();
                break;
        }
    }
}

void restore_machine() {
    bus::restore_ports();
    show_cursor(true);
    restore_video();
}

void shut_down() {
    leave_screen(saved_main_title, kMainMenuRow);
    select_window(kFullWindow);
    text_colour();
    clear_window();
    restore_machine();
}

}  // namespace shell
