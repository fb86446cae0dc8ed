// Typed values of the editing screens: the number a field's text holds, the
// 3-column form values are shown in, and the range hint with which a screen
// refuses a value and puts the field's text back.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The value right-aligned in `width` columns (more digits when needed):
// 60 in 3 columns is " 60".
std::string right_aligned(long value, int width);

// The unsigned whole number a field's text holds, blanks around it allowed
// (a field keeps the blanks it was filled with); none for anything else:
// an empty field, a sign, a letter, a blank between digits, or a number
// too large to hold.
std::optional<unsigned long> field_number(std::string_view text);

// " VALUE is " with both bounds in 3 columns, joined by " to ":
// " VALUE is  60 to 110".
std::string value_range_text(long low, long high);

// Refuses a typed value: `hint` on status line 1, an empty line 2, the
// beep and the BEL character written to standard output.
void refuse_value(const std::string& hint);

}  // namespace ui
