// What the codeplug editor's screens share for typed values: the "OFF or a
// number" fields, strict number reading, the range hint and the answer to a
// refused entry.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace editor {

// The text without the blanks before and after it.
std::string_view trimmed(std::string_view text);

// "OFF" for 0, else the number right-aligned in `width` columns (0: as many
// columns as it has digits).
std::string off_or_number_text(int value, int width);

// A typed "OFF" (blanks around it allowed) is 0; else an unsigned whole
// number, blanks around it allowed, within low..high. None for anything
// else.
std::optional<int> parse_off_or_number(std::string_view typed, int low, int high);

// A typed real number, blanks around it allowed; none for any other text,
// an empty one included.
std::optional<double> parse_real(std::string_view typed);

// " VALUE is " + low + " to " + high, each bound right-aligned in 3 columns.
std::string value_range_text(int low, int high);

// Refuses what was typed: `line1` on the status lines above an empty line
// (or, with an empty line1, the status texts as they stand), a beep, and
// with `bell` the BEL character on standard output as well.
void refuse_entry(const std::string& line1, bool bell);

}  // namespace editor
