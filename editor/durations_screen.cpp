#include "editor/durations_screen.h"

#include <string>

#include "editor/radio_config.h"
#include "editor/remote_params.h"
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

constexpr int kHeading = 6;
constexpr int kLabelColumn = 15;
constexpr int kValueColumn = 62;
constexpr int kValueWidth = 3;
constexpr int kClearedWidth = 5;

int row_of(int parameter) { return parameter + 4; }

int milliseconds(const ToneDuration& d) { return d.value * d.resolution; }

// A value from a board or a file may take more than its 3 columns: the
// columns after them are blanked, so no digit of a longer value stays.
void write_milliseconds(long ms, int row) {
    goto_xy(kValueColumn, row);
    write_str(std::string(kClearedWidth, ' '));
    goto_xy(kValueColumn, row);
    write_str(right_aligned(ms, kValueWidth));
}

void draw_value(int parameter) {
    const uint8_t saved = text_attr;
    text_colour();
    write_milliseconds(milliseconds(radio_config.tone_durations[parameter]), row_of(parameter));
    text_attr = saved;
}

void draw_durations(int parameters) {
    const uint8_t saved = text_attr;
    draw_heading(kHeading);
    text_colour();
    for (int k = 1; k <= parameters; ++k) {
        goto_xy(kLabelColumn, row_of(k));
        write_str(radio_config.tone_durations[k].label);
        draw_value(k);
    }
    goto_xy(3, 15);
    write_str("All values except sensitivity are in milliseconds and resolution is 5 Msec");
    text_attr = saved;
    show_message_text("Select Function Keys F1 - F10", "Enter Value");
}

// Edits the parameter's value in milliseconds until a value in its range
// and on its resolution is typed; a refused value puts the text back as it
// was. A text that is not a number is edited again as typed. Returns the
// key that ended the accepted edit.
uint8_t edit_milliseconds(ToneDuration& d, int row) {
    std::string text = right_aligned(milliseconds(d), kValueWidth);
    const std::string shown = text;
    for (;;) {
        const uint8_t key = edit_field(text, true, true, true, kValueWidth, kValueColumn, row, KeyVariant::Editor);
        if (acts_unchecked(key, text, shown)) return key;
        if (!field_number(text)) continue;
        const Checked<unsigned long> typed = check_duration(d, text);
        if (typed) {
            d.value = static_cast<int16_t>((*typed.value / static_cast<unsigned long>(d.resolution)) & 0xFF);
            write_milliseconds(static_cast<long>(*typed.value), row);
            return key;
        }
        refuse_value(typed.refusal.line1, typed.refusal.line2, typed.refusal.ring);
        text = shown;
    }
}

}  // namespace

void durations_screen(int caller_row) {
    const ScreenSpec spec{":Durations", KeyRow::PrintDefault, kDurationsFirstHelpTopic, true};
    ScreenFrame frame(spec, caller_row);
    const int parameters = duration_count(radio_config);
    draw_durations(parameters);
    int c = 1;
    while (frame.running()) {
        ToneDuration& d = radio_config.tone_durations[c];
        current_key = edit_milliseconds(d, row_of(c));
        switch (current_key) {
        case KEY_ENTER:
        case KEY_TAB: c = c % parameters + 1; break;
        case KEY_BACKTAB: c = c == 1 ? parameters : c - 1; break;
        case KEY_HOME: c = 1; break;
        case KEY_END: c = parameters; break;
        case KEY_UP:
            if (milliseconds(d) < d.max_ms) ++d.value;
            draw_value(c);
            break;
        case KEY_DOWN:
            if (milliseconds(d) > d.min_ms) --d.value;
            draw_value(c);
            break;
        case KEY_F6:
            for (int k = 1; k <= kToneDurations; ++k) {
                ToneDuration& each = radio_config.tone_durations[k];
                each.value = default_duration_value(each);
                if (k <= parameters) draw_value(k);
            }
            break;
        default:
            // The help of the parameter in focus: 4720 + its number.
            answer_shared_key(spec, kDurationsFirstHelpTopic - 1 + c);
            break;
        }
    }
}

}  // namespace editor
