// Forms: labelled values laid out in the current window, drawn as a whole
// and stepped through field by field. Fields are numbered from 1.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace ui {

enum FieldState : uint8_t {
    kFieldSelectable = 0,
    kFieldSkipped = 1,  // shown, but stepped over
    kFieldHidden = 2,   // neither drawn nor stepped to
};

enum FieldLayout : uint8_t {
    kValueAfterLabel = 0,  // on the label's row, right after it
    kValueBelowLabel = 1,  // next row, from under the label's middle
    kValueUnderlined = 2,  // label underlined with ─, value two rows down, centred
};

struct FormField {
    std::string label;  // up to 31 characters
    int label_col = 1;
    int label_row = 1;
    std::string value;  // up to 16 characters; its length is the field width
    uint8_t state = kFieldSelectable;
    bool upper_case = false;
    bool editable = false;
    uint8_t layout = kValueAfterLabel;
    int message = 0;  // message entry shown while the field is edited
};

using Form = std::span<const FormField>;

// Where a value of the given width stands for the field's layout.
struct FieldPlace {
    int col;
    int row;
};
FieldPlace value_place(const FormField& field, int width);

// Draws fields first..last that are not hidden: labels in the Text colour,
// values in the Highlight colour. values_only redraws just the values.
void draw_form(Form form, int first, int last, bool values_only);

// Edits value (a copy of the field's value, or another text of the same
// width) at the field's value place and returns the key that ended the edit.
// The field's message is shown unless it is the one this operation showed
// last (a screen change forgets that); a message of -1 is always redrawn.
uint8_t edit_form_field(Form form, int number, std::string& value);

// Step field to the next / previous selectable field, wrapping at the ends;
// field 0 steps to the first. With no selectable field, field stays as it
// is. A screen steps within the first n fields by passing form.first(n).
void next_field(Form form, int& field);
void prev_field(Form form, int& field);

// "Page = 01 of 03" at the left of the title panel's fourth row, or blanks
// there when there is a single page; the message lines then say how to
// return.
void show_page(int page, int pages);

}  // namespace ui
