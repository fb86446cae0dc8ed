/*
 * Draws forms of labelled values and runs the editing of one field at a time. Drawing and editing
 * both take the value's position from value_place, so the edit opens exactly over the value shown.
 * The form itself is read-only here: an edited text goes back through the caller's string, and the
 * caller must store it in its fields and redraw. Stepping changes only the caller's field number,
 * which counts from 1.
 */
#include "ui/forms.h"

#include <algorithm>
#include <cstdio>

#include "config/config.h"
#include "ui/edit_field.h"
#include "ui/glyphs.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {
namespace {

constexpr std::string_view kReturnHint = "Press F10 To Return To Menu";
constexpr size_t kPageTextWidth = 16;

int length_of(const std::string& text) { return static_cast<int>(text.size()); }

bool valid_field(Form form, int field) { return field >= 1 && field <= static_cast<int>(form.size()); }

std::string page_text(int page, int pages) {
    char text[40];
    std::snprintf(text, sizeof text, "Page = %02d of %02d", page, pages);
    return text;
}

}  // namespace

// width matters only for the underlined layout. There a label of 8 characters at column 10 with a
// value of width 3 puts the value at 10 + 4 - 1 = 13. Halves are rounded down, and the shift left
// is at least 1 even for an empty value.
FieldPlace value_place(const FormField& field, int width) {
    const int half_label = length_of(field.label) / 2;
    switch (field.layout) {
    case kValueBelowLabel: return {field.label_col + half_label, field.label_row + 1};
    case kValueUnderlined: return {field.label_col + half_label - std::max(width / 2, 1), field.label_row + 2};
    default: return {field.label_col + length_of(field.label), field.label_row};
    }
}

void draw_form(Form form, int first, int last, bool values_only) {
    const uint8_t saved = text_attr;
    // Clamping lets callers pass bounds beyond the form; an empty form or a reversed range draws
    // nothing.
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(form.size()));
    for (int number = first; number <= last; ++number) {
        const FormField& field = form[static_cast<size_t>(number - 1)];
        if (field.state == kFieldHidden) continue;
        if (!values_only) {
            text_colour();
            goto_xy(field.label_col, field.label_row);
            write_str(field.label);
            if (field.layout == kValueUnderlined) {
                goto_xy(field.label_col, field.label_row + 1);
                write_str(std::string(field.label.size(), glyph::kHorizontal));
            }
        }
        highlight_colour();
        const FieldPlace place = value_place(field, length_of(field.value));
        goto_xy(place.col, place.row);
        write_str(field.value);
    }
    text_attr = saved;
}

uint8_t edit_form_field(Form form, int number, std::string& value) {
    // A number outside the form returns KEY_NONE and leaves value and the message lines untouched.
    if (!valid_field(form, number)) return KEY_NONE;
    const FormField& field = form[static_cast<size_t>(number - 1)];
    if (field.message != last_field_message || field.message == -1) {
        // The message lines have their own window; the form's stays.
        const Window kept = window;
        show_message(field.message);
        window = kept;
    }
    last_field_message = field.message;
    std::string text = value;
    // The incoming text sets the field width, so value must arrive padded to the full width; an
    // empty one gives a field of width 0.
    const int width = length_of(text);
    const FieldPlace place = value_place(field, width);
    const uint8_t key = edit_field(text, true, field.upper_case, field.editable, width, place.col, place.row);
    // Copied back whichever key ended the edit, Esc included. A caller that wants to cancel must
    // keep the old text itself.
    value = text;
    return key;
}

// Both step at most once round the form, so a form without a selectable
// field leaves the field number as it was instead of stepping for ever.
void next_field(Form form, int& field) {
    const int count = static_cast<int>(form.size());
    int candidate = field;
    for (int step = 0; step < count; ++step) {
        // In a form of 4 fields, 4 steps to 1 and 0 steps to 1; a number outside the form also
        // restarts at 1. The candidate is therefore in 1..count before it is used as an index.
        candidate = (candidate >= count || candidate < 0) ? 1 : candidate + 1;
        if (form[static_cast<size_t>(candidate - 1)].state == kFieldSelectable) {
            field = candidate;
            return;
        }
    }
}

void prev_field(Form form, int& field) {
    const int count = static_cast<int>(form.size());
    int candidate = field;
    for (int step = 0; step < count; ++step) {
        // Mirrors next_field: 1, 0 and numbers outside the form all step to the last field.
        candidate = (candidate <= 1 || candidate > count) ? count : candidate - 1;
        if (form[static_cast<size_t>(candidate - 1)].state == kFieldSelectable) {
            field = candidate;
            return;
        }
    }
}

void show_page(int page, int pages) {
    const uint8_t saved = text_attr;
    select_window(kFullWindow);
    // The title panel's colour, as the screen title below it.
    set_colour(config::config.status_colour, config::config.background);
    goto_xy(2, 4);
    // The page text takes 15 columns with two-digit numbers, so the 16 blanks wipe out one left by
    // an earlier form.
    write_str(pages > 1 ? page_text(page, pages) : std::string(kPageTextWidth, ' '));
    text_attr = saved;
    message_lines = LineBuffers{std::string(kReturnHint), ""};
    draw_message_lines();
}

}  // namespace ui
