// Typed values of the editing screens: the number a field's text holds, the
// 3-column form values are shown in, and the range hint with which a screen
// refuses a value and puts the field's text back.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The value right-aligned in `width` columns (more digits when needed):
// 60 in 3 columns is " 60".
std::string right_aligned(long value, int width);

// Whether a typed number may carry a decimal point.
enum class Decimals : bool { none = false, allowed = true };

// The one reading of every number typed on a screen: blanks around it
// allowed (a field keeps the blanks it was filled with), then digits with,
// where `decimals` allows, one decimal point; a leading minus sign is read
// so that the range can refuse the number. No plus sign, exponent, base
// prefix, decimal comma, "INF" or "NAN": those, an empty field, a blank
// between digits and a value outside low..high give none.
std::optional<double> typed_number(std::string_view typed, double low, double high, Decimals decimals);

// Any real number by the rule of typed_number, for readers that check the
// range themselves.
std::optional<double> parse_real(std::string_view typed);

// A typed whole number within low..high, by the rule of typed_number.
std::optional<long> typed_whole(std::string_view typed, long low, long high);

// The unsigned whole number a field's text holds (at most 4294967295), by
// the rule of typed_number; none for anything else.
std::optional<unsigned long> field_number(std::string_view text);

// Whether `key` acts on a field without the field's check: its text is
// still the value shown, which came from the station or a file and was not
// typed, and the key is DEFAULT (F6), F10 or Esc. DEFAULT is what mends such
// a value, and leaving keeps it as it came.
bool acts_unchecked(uint8_t key, std::string_view text, std::string_view shown);

// " VALUE is " with both bounds in 3 columns, joined by " to ":
// " VALUE is  60 to 110".
std::string value_range_text(long low, long high);

// The text without the blanks before and after it.
std::string_view trimmed(std::string_view text);

// "OFF" for 0, else the number right-aligned in `width` columns (0: as many
// columns as it has digits).
std::string off_or_number_text(int value, int width);

// A typed "OFF" (blanks around it allowed) is 0; else a whole number
// within low..high by the rule of typed_number. None for anything else.
std::optional<int> parse_off_or_number(std::string_view typed, int low, int high);

// How a refusal sounds: the beep, the BEL character written to standard
// output, or both (two rings).
enum class Ring { beep_and_bell, beep_only, bell_only };

// Refuses a typed value: `line1` and `line2` on the status lines and the
// refusal's rings.
void refuse_value(const std::string& line1, const std::string& line2 = "", Ring ring = Ring::beep_and_bell);

}  // namespace ui
