#include "radio/getsave_menu.h"

#include <string>
#include <vector>

#include "archive/get_screen.h"
#include "archive/save_screen.h"
#include "bus/stx_com.h"
#include "editor/radio_config.h"
#include "platform/host.h"
#include "radio/logged_sequences.h"
#include "radio/program_sequence.h"
#include "radio/read_sequence.h"
#include "ui/catalogue.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace radio {

namespace {

// Holds codes from three different sets: phase A, phase B and the program sequence. The number
// alone does not tell which sequence wrote it.
int result_word = 0;

using editor::radio_config;
using ui::BoxKind;

bool codeplug_present() { return editor::codeplug_from_radio || editor::codeplug_from_archive; }

// "A CodePlug Must Be READ" before `what`, when there is none yet.
bool codeplug_ready(const std::string& what) {
    if (codeplug_present()) return true;
    ui::popwarn("A CodePlug Must Be READ", "Via GET/SAVE Function", what, "", BoxKind::Continue, kGetSaveRow);
    return false;
}

// Both status lines cleared and a beep, then the box.
void box_with_beep(const std::string& line1, const std::string& line2, const std::string& line3,
                   const std::string& line4, BoxKind kind) {
    ui::clear_status_lines();
    ui::beep();
    ui::popwarn(line1, line2, line3, line4, kind, kGetSaveRow);
}

// The title panel shows the model of the record as it now is.
void reset_both() {
    editor::reset_codeplug(radio_config);
    editor::reset_remote_option(radio_config);
    ui::draw_model(editor::radio_config.model_text, editor::radio_config.model_number);
}

void reset_radio_part() {
    editor::reset_codeplug(radio_config);
    ui::draw_model(editor::radio_config.model_text, editor::radio_config.model_number);
}

// A unit answered and the bus failed in the middle of its read: nothing of
// the station is kept, and the box says it was the bus.
void bus_failure_box() {
    reset_both();
    const uint16_t code = read_bus_failure();
    ui::clear_status_lines();
    bus::show_bus_error(code);
    ui::beep();
    ui::popwarn("READ FAILED: SERIAL BUS ERROR", bus::bus_error_text(code), "CHECK EQUIPMENT", "TO CONTINUE PRESS F2",
                BoxKind::Continue, kGetSaveRow);
}

// Only bit 0 decides; other bits in the field are ignored.
bool trunked() { return (radio_config.trunked & 1) != 0; }

void after_phase_b(int r) {
    if ((r == phase_b::receiver_only || r == phase_b::repeater) && trunked()) {
        ui::popwarn("REPEATER NOT SUPPORTED ON TRUNKING", "PLEASE CHECK EQUIPMENT", "TO CONTINUE PRESS F2", "",
                    BoxKind::Continue, kGetSaveRow);
        reset_both();
        ui::current_key = ui::KEY_EXIT;
        return;
    }
    switch (r) {
    case phase_b::bus_failure: bus_failure_box(); break;
    case phase_b::declined_or_conflict:
        reset_both();
        ui::current_key = ui::KEY_EXIT;
        break;
    case phase_b::nothing:
        box_with_beep("NOTHING TO READ !!!!!!", "PLEASE CHECK EQUIPMENT", "TO CONTINUE PRESS F2", "",
                      BoxKind::Continue);
        ui::current_key = ui::KEY_EXIT;
        reset_both();
        break;
    case phase_b::receiver_only:
        box_with_beep("ONLY RECEIVER WAS READ.", "TO CONTINUE PRESS F2", "", "", BoxKind::Continue);
        reset_both();
        ui::current_key = ui::KEY_EXIT;
        break;
    case phase_b::one_radio:
    case phase_b::repeater:
        editor::codeplug_from_radio = true;
        ui::draw_model(editor::radio_config.model_text, editor::radio_config.model_number);
        break;
    default: break;
    }
}

void after_phase_a(int r) {
    switch (r) {
    case phase_a::bus_failure: bus_failure_box(); break;
    case phase_a::conflict: reset_both(); break;
    case phase_a::board_only:
        box_with_beep("ONLY REMOTE OPTION !!!", "NO RADIOS !!!!!!!!!!!!", "TO CONTINUE PRESS F2", "TO QUIT PRESS F10",
                      BoxKind::ContinueQuit);
        if (ui::current_key == ui::KEY_F10) ui::current_key = ui::KEY_EXIT;
        // The remote option part that was read is kept.
        reset_radio_part();
        editor::codeplug_from_radio = true;
        break;
    case phase_a::board_receiver:
        box_with_beep("ONLY REMOTE OPTION PLUS", "RECEIVER WAS READ.    ", "TO CONTINUE PRESS F2", "",
                      BoxKind::Continue);
        reset_radio_part();
        editor::codeplug_from_radio = true;
        ui::current_key = ui::KEY_EXIT;
        break;
    case phase_a::board_transceiver:
    case phase_a::board_repeater:
        editor::codeplug_from_radio = true;
        ui::draw_model(editor::radio_config.model_text, editor::radio_config.model_number);
        break;
    default: break;  // declined at the first prompt: nothing
    }
}

}  // namespace

int sequence_result() { return result_word; }
void reset_getsave_state() { result_word = 0; }

// The bus is quiet again: its progress notice does not outstay the
// sequence (a failure's own texts stay).
void quiet_bus_notice() {
    if (ui::last_status_number == ui::st::kAccessingSerialBus) ui::clear_status_lines();
}

void read_codeplug(int) {
    result_word = read_at_position_3();
    const bool through_board = result_word != phase_a::no_board;
    if (result_word == phase_a::no_board) {
        result_word = read_at_positions_2_1();
        after_phase_b(result_word);
    } else {
        after_phase_a(result_word);
    }
    // The customer offered for the next SAVE is this station's.
    archive::offer_customer_for(codeplug_present() ? radio_config.serial_number : std::string());
    quiet_bus_notice();
    log_read(result_word, through_board);
}

namespace {

// A unit the codeplug does not hold was left alone: the status lines say
// so once the box is closed.
void tell_units_not_held() {
    const auto [line1, line2] = not_held_lines(last_program_report());
    if (!line1.empty()) ui::show_status_text(line1, line2, false);
}

void tell_program_result() {
    const ProgramReport& report = last_program_report();
    if (result_word != 0 && report.anything_written()) {
        // Stopped part-way, whatever stopped it: said so unit by unit. The
        // codeplug stays marked as changed.
        const std::vector<std::string> lines = partial_program_lines(report);
        box_with_beep(lines[0], lines[1], lines[2], lines[3], BoxKind::Continue);
        if (result_word == kProgramDeclined) ui::current_key = ui::KEY_EXIT;
        return;
    }
    switch (result_word) {
    case kProgramDeclined: ui::current_key = ui::KEY_EXIT; break;
    case 0:
        editor::codeplug_modified = false;
        ui::popwarn("PROGRAMMING WAS", "SUCCESSFULL", "TO CONTINUE PRESS F2", "", BoxKind::Continue, kGetSaveRow);
        break;
    case 1:
    case 3:
        // Nothing was written: F2 goes on, as the box says.
        box_with_beep("FAILED TO PROGRAM", "RADIOS !!!!!!!!!!", "CHECK EQUIPMENT", "TO CONTINUE PRESS F2",
                      BoxKind::Continue);
        break;
    case 2:
        box_with_beep("FAILED TO PROGRAM", "RECEIVER !!!!!!!!", "CHECK EQUIPMENT", "TO CONTINUE PRESS F2",
                      BoxKind::Continue);
        break;
    case 4:
        // The board failed before anything was written to any unit.
        box_with_beep("FAILED TO PROGRAM", "REMOTE OPTION", "NOTHING WAS PROGRAMMED", "CHECK EQUIPMENT",
                      BoxKind::Continue);
        break;
    default: break;  // several units failed: no box
    }
}

}  // namespace

void program_codeplug(int) {
    if (!codeplug_ready("Before PROGRAM")) return;
    try {
        result_word = program_sequence();
    } catch (const platform::ShutdownRequested&) {
        log_program_stopped(last_program_report());
        throw;
    }
    quiet_bus_notice();
    tell_program_result();
    tell_units_not_held();
    log_program(result_word, last_program_report());
}

bool codeplug_ready_to_save() { return codeplug_ready("Before file is archived"); }

namespace {

// Passes the menu row on to the save screen only after the presence check; otherwise the check's
// own box is all that appears.
void save_codeplug(int row) {
    if (codeplug_ready_to_save()) archive::save_screen(row);
}

}  // namespace

void getsave_menu(int caller_row) {
    static const ui::MenuSpec spec{
        .screen = {.title = "GET/SAVE",
                   .key_row = ui::KeyRow::GetSave,
                   .help_topic = ui::kGetSaveHelpTopic,
                   .prints_screen = false},
        .heading = "GET/SAVE/PROGRAM Codeplug Data Menu",
        .lines = {{
            {"F1  - HELP", {}},
            {"F2  - READ Data from Codeplug", read_codeplug},
            {"F3  - GET Codeplug Data from Archive Disk File", archive::get_screen},
            {"F4  -", {}},
            {"F5  -", {}},
            {"F6  -", {}},
            {"F7  - SAVE Codeplug Data to Archive Disk File", save_codeplug},
            {"F8  - PROGRAM Data into Radio Codeplug", program_codeplug},
            {"F9  -", {}},
            {"F10 - EXIT and Return to MAIN MENU", {}},
        }},
        // The menu's own title stays out of the panel, so its sub-screens
        // read "GET/SAVE:Reading", "GET/SAVE:PROGRAM", ...
        .blank_title = true,
        .on_exit_key = {},
    };
    ui::run_menu(spec, caller_row);
}

}  // namespace radio
