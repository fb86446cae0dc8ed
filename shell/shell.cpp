#include "shell/shell.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "archive/archive_io.h"
#include "archive/file_maintenance_menu.h"
#include "archive/mode_page.h"
#include "bus/stx_com.h"
#include "config/config.h"
#include "editor/change_menu.h"
#include "editor/radio_config.h"
#include "editor/remote_labels.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "print/codeplug_report.h"
#include "radio/getsave_menu.h"
#include "service/rxtxleve_align_screen.h"
#include "setup/f9_setup_menu.h"
#include "shell/product_files.h"
#include "shell/program_state.h"
#include "ui/critical_error.h"
#include "ui/fkeys.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace shell {

std::string saved_main_title;

void reset_shell_state() { saved_main_title.clear(); }

namespace {

using namespace ui;

constexpr size_t kMemoryReserveBytes = 19'532;

// Held for the whole run and never touched: the headroom the program keeps.
std::unique_ptr<char[]> memory_reserve;

// The line for a radio's first contact (952 baud, 7E1) on the configured port.
void program_serial_line() { bus::set_line(bus::kRadioSlow.baud, bus::kRadioSlow.line_control); }

// A function screen called from the main menu. Its return leaves F10 in
// current_key, which stops an Esc's unwinding here; the menu is shown again.
std::function<void(int)> function_screen(void (*screen)(int row)) {
    return [screen](int row) {
        screen(row);
        current_key = KEY_F10;
    };
}

const MenuSpec& main_menu_spec() {
    static const MenuSpec spec{
        .screen = {.title = "", .key_row = KeyRow::MainMenu, .help_topic = kMainMenuHelpTopic, .prints_screen = false},
        .heading = "MAIN MENU",
        .lines = {{
            {"F1  - HELP", {}},
            {"F2  - SERVICE Align Remote Option", function_screen(service::align_remote_screen)},
            {"F3  - GET/SAVE/PROGRAM Codeplug Data", function_screen(radio::getsave_menu)},
            {"F4  - CHANGE/CREATE/VIEW Codeplug Data", function_screen(editor::change_view_menu)},
            {"F5  - PRINT Codeplug Data", function_screen(print::print_codeplug)},
            {"F6  - FILE MAINTENANCE", function_screen(archive::file_maintenance_menu)},
            {"F7  - ", {}},
            {"F8  - ", {}},
            // After setup the serial line is programmed again and the port
            // problem told, even when nothing was changed.
            {"F9  - SETUP Computer Configuration",
             [](int row) {
                 function_screen(setup::setup_menu)(row);
                 program_serial_line();
                 bus::show_port_problem();
             }},
            {"F10 - EXIT Radio Service Software, Return to DOS", {}},
        }},
        .on_exit_key =
            [] {
                if (confirm_exit()) current_key = KEY_EXIT;
            },
    };
    return spec;
}

// A first start offers an archive directory that exists: ARCHIVE on the
// current drive, which is the program directory unless C: is mapped
// elsewhere. A directory that cannot be made leaves the path as it was.
void propose_first_archive() {
    constexpr std::string_view kFirstArchive = "\\ARCHIVE";
    if (!platform::directory_exists(kFirstArchive)) platform::make_directory(kFirstArchive);
    if (platform::directory_exists(kFirstArchive)) config::config.archive_path.set(kFirstArchive);
}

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

    // No codeplug read, the record at its defaults with the start-up
    // identity, the bus error word 0, the LNK port 1.
    reset_program_state();
    editor::build_duration_labels();
    // A terminal too small to show the exit box asks its question all the
    // same before F10 or Ctrl-C ends the program there.
    platform::terminal_set_leave_question([] {
        const std::array<std::string, 4> lines = exit_question();
        return std::vector<std::string>(lines.begin(), lines.end());
    });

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
    config::apply_config_defaults(0);

    select_window(kFullWindow);
    clear_window();

    read_defaults_file();
    read_model_file();

    // A configuration that is there but cannot be opened just now is not
    // missing: it is read, which may fail and leave the defaults, and never
    // set up and written afresh.
    if (!config::config_file_missing()) {
        config::read_config();
    } else {
        text_colour();
        clear_window();
        set_border();
        draw_outline();
        draw_model(editor::radio_config.model_text, editor::radio_config.model_number);
        // A first-time user configures the PC before anything else.
        propose_first_archive();
        setup::setup_menu(kMainMenuRow);
    }

    // What saves that were killed left behind goes before anything is saved.
    archive::sweep_save_directories();

    // A program killed in the middle of a transfer may have left a unit in
    // its connection: the first read or program closes it first.
    bus::keep_held_connection_in(bus::kHeldConnectionFileName);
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
    config::config.backup_path = config::config.archive_path;
    // A port that could not be taken is told now, where nothing wipes it;
    // with a good port, a bus trace that cannot be written.
    bus::start_trace();
    if (!bus::show_port_problem()) bus::show_trace_problem();
    return true;
}

std::array<std::string, 4> exit_question() {
    if (editor::codeplug_modified)
        return {"       !!! WARNING !!!       ", " CodePlug Modifications Have ", "NOT Been PROGRAMMED or SAVED ",
                "      And Will Be Lost.      "};
    return {"Press F10 to Exit to DOS or", "Press F2 to Continue Program", "", ""};
}

bool confirm_exit() {
    // Its F10 ends the program: a second Esc or Ctrl-C is no answer here.
    const std::array<std::string, 4> lines = exit_question();
    popwarn(lines[0], lines[1], lines[2], lines[3], BoxKind::ContinueQuit, kMainMenuRow, EscapeAnswers::nothing);
    return current_key == KEY_F10;
}

void main_menu() {
    while (current_key != KEY_EXIT) {
        screen_title.clear();
        menu_pass(main_menu_spec());
    }
}

void restore_machine() {
    bus::restore_ports();
    show_cursor(true);
    restore_video();
}

void shut_down() {
    // The page files are this run's own: nothing finds them after it.
    archive::remove_own_pages();
    leave_screen(saved_main_title, kMainMenuRow);
    select_window(kFullWindow);
    text_colour();
    clear_window();
    restore_machine();
}

}  // namespace shell
