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

// The text without the blanks before and after it.
std::string_view trimmed(std::string_view text);

// "OFF" for 0, else the number right-aligned in `width` columns (0: as many
// columns as it has digits).
std::string off_or_number_text(int value, int width);

// A typed "OFF" (blanks around it allowed) is 0; else an unsigned whole
// number, blanks around it allowed, within low..high. None for anything
// else.
std::optional<int> parse_off_or_number(std::string_view typed, int low, int high);

// A typed real number, blanks around it allowed: digits, one decimal point
// and a leading sign only. None for any other text, an empty one included.
std::optional<double> parse_real(std::string_view typed);

// Refuses a typed value: `line1` and `line2` on the status lines, the beep
// and, with `bell`, the BEL character written to standard output.
void refuse_value(const std::string& line1, const std::string& line2 = "", bool bell = true);

}  // namespace ui
