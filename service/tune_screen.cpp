// ALIGNMENT: one line level adjusted live, with the bar.
#include "service/tune_screen.h"

#include <cstdio>
#include <string>

#include "bus/stx_com.h"
#include "config/config.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace service {
namespace {

// The bar in the body window: the scale on row 6 from column 25.
constexpr int kBarRow = 6;
constexpr int kBarColumn = 25;

// Writes one raw byte as a character, so the line-drawing codes of the scale reach the screen
// unchanged.
void put_cell(int column, int row, uint8_t ch) {
    ui::goto_xy(column, row);
    ui::write_str(std::string(1, static_cast<char>(ch)));
}

void outline_colour() { ui::set_colour(config::config.outline_colour, config::config.background); }

void show_level(int16_t level) {
    ui::goto_xy(50, 2);
    ui::write_str(level_text(level));
}

// The level goes to the board as it is now; the outcome is not looked at
// (the bus layer's own recovery and message still run).
void send_level(int16_t level, int field) {
    const auto value = static_cast<uint8_t>(level & 0xFF);
    if (field == kReceiveField) {
        bus::set_rx_level(value);
        return;
    }
    bus::set_tx_level(value);
    // Whatever the reply: the board may have heard it and keyed.
    transmitter_keyed = true;
    // Both texts are 23 characters long, the second padded to match, because F8 in
    // alignment_screen blanks exactly 23 columns on each row.
    ui::goto_xy(30, 13);
    ui::write_str("Transmitter is ACTIVE !");
    ui::goto_xy(30, 14);
    ui::write_str("To complete press F8   ");
}

}  // namespace

void level_bar(bool first, int minimum, int maximum, int value) {
    const uint8_t saved = ui::text_attr;
    if (first) {
        // Position 1 doubles as the mark of a fresh bar: the test below then draws the marker even
        // if the level's own place is 1, as for level 10 (300 / 253).
        bar_position = 1;
        ui::text_colour();
        ui::goto_xy(24, 5);
        char text[16];
        std::snprintf(text, sizeof text, "%2d", minimum);
        ui::write_str(text);
        // The last scale cell is column 55. level_text fills three columns, so 254 from column 54
        // is centred on it, and a single digit from column 53 lands on it.
        ui::goto_xy(maximum < 10 ? 53 : 54, 5);
        ui::write_str(level_text(maximum));
        ui::goto_xy(24, 7);
        ui::write_str("MIN");
        ui::goto_xy(54, 7);
        ui::write_str("MAX");
        ui::highlight_colour();
        ui::goto_xy(kBarColumn, kBarRow);
        ui::write_str(std::string(kLevelScale.begin(), kLevelScale.end()));
    }
    const int p = level_bar_position(minimum, maximum, value);
    // Neighbouring levels often share a cell and need no redraw: 200 and 201 both give 23.
    if (p != bar_position || bar_position == 1) {
        ui::highlight_colour();
        // The old cell gets its scale character back before the marker is drawn. In the other
        // order a marker staying at position 1 would be wiped out.
        put_cell(kBarColumn + bar_position, kBarRow, kLevelScale[bar_position]);
        outline_colour();
        put_cell(kBarColumn + p, kBarRow, 0xB1);  // ▒
    }
    ui::text_colour();
    // Updated only after the drawing, which needs the previous position to know which cell to
    // restore.
    bar_position = static_cast<uint16_t>(p);
    ui::text_attr = saved;
    ui::select_window(ui::kBodyWindow);
}

void store_level(int16_t level, int field) {
    bus::write_byte(field == kReceiveField ? kRxLevelAddress : kTxLevelAddress, static_cast<uint8_t>(level & 0xFF));
    ui::show_status_steady(0);
}

// Steps change the caller's level directly, so a stepped value stays in the record on leaving,
// even without F8.
void alignment_screen(int16_t& level, int field, int caller_row) {
    static const ui::ScreenSpec spec{.title = ":ALIGNMENT",
                                     .key_row = ui::KeyRow::Alignment,
                                     .help_topic = ui::kAlignmentHelpTopic,
                                     .prints_screen = true};
    ui::ScreenFrame frame(spec, caller_row);

    ui::goto_xy(30, 2);
    ui::write_str(field == kReceiveField ? "RX Level :" : "Tx Level :");
    show_level(level);
    ui::message_lines = {"Use UP/DOWN, Shift-UP/DOWN", "To align Remote"};
    ui::show_message(-1);
    // The first draw must come before the loop: it lays down the scale and resets bar_position, on
    // which the later calls rely.
    level_bar(true, kMinLevel, kMaxLevel, level);

    while (frame.running()) {
        // The last key stays in current_key on return; align_levels reads it there to tell Esc
        // from other ways out.
        ui::current_key = ui::read_key();
        switch (ui::current_key) {
        case ui::KEY_UP:
        case ui::KEY_DOWN:
        case ui::KEY_EIGHT:
        case ui::KEY_TWO: {
            int value = level;
            adjust_level(ui::current_key, kMinLevel, kMaxLevel, value);
            level = static_cast<int16_t>(value);
            show_level(level);
            // Sent even when adjust_level refused the step, so a beep at the limit still repeats
            // the current level to the board.
            send_level(level, field);
            level_bar(false, kMinLevel, kMaxLevel, level);
            ui::show_status_steady(0);
            break;
        }
        case ui::KEY_F3:
            send_level(level, field);
            ui::show_status_steady(0);
            break;
        case ui::KEY_F8:
            store_level(level, field);
            // Removes the notice of send_level. transmitter_keyed is left as it is, since storing
            // a level is not the CLOSE that clears it.
            ui::goto_xy(30, 13);
            ui::write_str(std::string(23, ' '));
            ui::goto_xy(30, 14);
            ui::write_str(std::string(23, ' '));
            break;
        default: ui::answer_shared_key(spec); break;
        }
    }
}

}  // namespace service
