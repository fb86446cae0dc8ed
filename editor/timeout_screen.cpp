/*
 * Lets the user type or step the timeout timer, writing straight to radio_config. Each round of
 * timeout_screen redraws, opens the field through edit_timeout and then handles the key that ended
 * the edit, so an accepted value is stored before that key acts. On a trunked station the field is
 * not opened and the arrows change nothing.
 */
#include "editor/timeout_screen.h"

#include <string>

#include "editor/radio_config.h"
#include "editor/value_checks.h"
#include "ui/edit_field.h"
#include "ui/field_value.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace editor {
namespace {

using namespace ui;

constexpr int kTimeoutHeading = 8;  // "TIMEOUT TIMER"
constexpr int kValueCol = 50;
constexpr int kValueRow = 6;
constexpr int kHighest = kHighestTimeout;

const ScreenSpec kTimeoutSpec{.title = "CHANGE/VIEW:Timeout",
                              .key_row = KeyRow::HelpPrintExit,
                              .help_topic = kTimeoutHelpTopic,
                              .prints_screen = true};

void put(int col, int row, const std::string& text) {
    goto_xy(col, row);
    write_str(text);
}

void set_message_lines(const std::string& line2) {
    message_lines = {"Select Function Keys F1 - F10", line2};
    draw_message_lines();
}

// The value field; returns the key that ended the edit (KEY_NONE when it
// only draws). A text that is neither OFF nor 0..255 is refused and the
// field stays open with the value it had.
uint8_t edit_timeout(bool editable) {
    uint16_t& timer = radio_config.timeout_timer;
    const std::string shown = ui::off_or_number_text(timer, 3);
    uint8_t key = KEY_NONE;
    if (!editable) {
        put(kValueCol, kValueRow, shown);
    } else {
        std::string text = shown;
        for (;;) {
            key = edit_field(text, true, true, true, 3, kValueCol, kValueRow, KeyVariant::Editor);
            // An edit may end here without the check; the timer then keeps its value, and the
            // redraw after the loop puts that value back over the typed text.
            if (ui::acts_unchecked(key, text, shown)) break;
            const Checked<int> typed = check_timeout(text);
            if (typed) {
                timer = static_cast<uint16_t>(*typed.value);
                break;
            }
            ui::refuse_value(typed.refusal.line1, typed.refusal.line2, typed.refusal.ring);
            text = shown;
        }
        put(kValueCol, kValueRow, ui::off_or_number_text(timer, 3));
    }
    // The field takes three columns from 50, so this blanks 53..56; draw_timeout_screen clears
    // 57..64.
    put(kValueCol + 3, kValueRow, "    ");
    return key;
}

void draw_timeout_screen(bool trunked) {
    text_colour();
    draw_heading(kTimeoutHeading);
    if (trunked) {
        put(12, kValueRow, "TIMEOUT TIMER (TOT) IS NOT AVAILABLE FOR TRUNKING.");
        put(17, kValueRow + 1, "TO CHANGE THE TOT VALUE USE ORVELIN RSS.");
        set_message_lines(" ");
        return;
    }
    put(15, kValueRow, "TIMEOUT TIMER [1 - 255 / OFF] :");
    edit_timeout(false);
    put(57, kValueRow, std::string(8, ' '));
    set_message_lines("Enter Value");
}

}  // namespace

void timeout_screen(int caller_row) {
    ScreenFrame frame(kTimeoutSpec, caller_row);
    const bool trunked = (radio_config.trunked & 1) != 0;
    uint16_t& timer = radio_config.timeout_timer;
    while (frame.running()) {
        draw_timeout_screen(trunked);
        // KEY_NONE means that no key has been taken yet, as on a trunked station, so read_key
        // waits for one. Otherwise the key that closed the field is used, and the user need not
        // press it again.
        const uint8_t pending = trunked ? uint8_t{KEY_NONE} : edit_timeout(true);
        current_key = pending != KEY_NONE ? pending : read_key(KeyVariant::Editor);
        switch (current_key) {
        // The step starts from a value accepted on this same keystroke: 100 stored by the check on
        // Up becomes 101.
        case KEY_UP:
            // No wrap: the value stops at 255.
            if (!trunked && timer < kHighest) ++timer;
            break;
        case KEY_DOWN:
            // No wrap: the value stops at OFF.
            if (!trunked && timer > 0) --timer;
            break;
        // Nothing is left to do, as edit_timeout has already dealt with the text; the empty case
        // keeps Enter away from answer_shared_key.
        case KEY_ENTER: break;
        default: answer_shared_key(kTimeoutSpec); break;
        }
    }
}

}  // namespace editor
