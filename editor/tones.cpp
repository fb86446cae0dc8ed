/*
 * Converts squelch codes between typed text, shown text and a position in the built-in tables.
 * Tones are compared as whole tenths of a hertz, so a typed number is rounded before it is looked
 * up. A tone's position runs on a doubled scale, 2k for table tone k and odd numbers for values
 * between; parse_tone_code returns it and step_tone takes it. DCQ codes use the plain table index
 * in both parse_dcq_code and step_dcq.
 */
#include "editor/tones.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/field_value.h"

namespace editor {

// Tenths of a hertz: 670 is 67.0 Hz. The values must rise, because parse_tone_code looks for the
// place of an unlisted tone by stopping at the first entry that is not lower.
const std::array<uint16_t, kToneCount + 1> tone_table{
    0,    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000,
    1035, 1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1622,
    1679, 1738, 1799, 1862, 1928, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503,
};

// Runs parallel to tone_table: entry 13 pairs 1Z with 100.0 Hz, so a change of order in one table
// must be made in the other.
const std::array<std::string_view, kToneCount + 1> tone_codes{
    "",   "XZ", "WZ", "XA", "WA", "XB", "WB", "YZ", "YA", "YB", "ZZ", "ZA", "ZB", "1Z",
    "1A", "1B", "2Z", "2A", "2B", "3Z", "3A", "3B", "4Z", "4A", "4B", "5Z", "5A", "5B",
    "6Z", "6A", "6B", "7Z", "7A", "M1", "8Z", "M2", "M3", "M4", "9Z", "M5", "M6", "M7",
};

// The digits of each code as a decimal number, without leading zeros, since C++ would read 023 as
// octal 19.
const std::array<uint16_t, kDcqCount + 1> dcq_codes{
    0,   23,  25,  26,  31,  32,  43,  47,  51,  54,  65,  71,  72,  73,  74,  114, 115, 116, 125, 131, 132,
    134, 143, 152, 155, 156, 162, 165, 172, 174, 205, 223, 226, 243, 244, 245, 251, 261, 263, 265, 271, 306,
    311, 315, 331, 343, 346, 351, 364, 365, 371, 411, 412, 413, 423, 431, 432, 445, 464, 465, 466, 503, 506,
    516, 532, 546, 565, 606, 612, 624, 627, 631, 632, 654, 662, 664, 703, 712, 723, 731, 732, 734, 743, 754,
};

namespace {

struct SquelchType {
    std::string_view name;
    std::string_view text;
    std::string_view default_code;
};

constexpr SquelchType kSquelchTypes[] = {
    {"INV. DCQ     ", "INV. DCQ", "023"},
    {"DCQ          ", "DCQ", "023"},
    {"TCQ          ", "TCQ", " 67.0"},
    {"Carrier      ", "CSQ", "000"},
};

// Types 1..4 sit at elements 0..3; null for another value leaves each caller to give its own
// fallback.
const SquelchType* squelch_type(int type) { return type >= 1 && type <= 4 ? &kSquelchTypes[type - 1] : nullptr; }

// A tone in Hz as typed or stored, by the screens' one number rule; none
// for a code name or anything else that is not a number.
std::optional<double> tone_of(std::string_view text) {
    return ui::typed_number(text, -9999.9, 9999.9, ui::Decimals::allowed);
}

// Rounded, not cut: a product that lands a hair under the whole number would otherwise drop to the
// tenth below and miss its table entry.
int tenths_of(double hz) { return static_cast<int>(round_nearest(hz * 10.0)); }

// The table tone k equal to these tenths, or 0.
int table_tone(int tenths) {
    for (int k = 1; k <= kToneCount; ++k)
        if (tone_table[k] == tenths) return k;
    return 0;
}

}  // namespace

std::string_view squelch_name(int type) {
    const SquelchType* t = squelch_type(type);
    return t != nullptr ? t->name : std::string_view{};
}

std::string_view squelch_text(int type) {
    const SquelchType* t = squelch_type(type);
    return t != nullptr ? t->text : std::string_view{"SIGNAL ?"};
}

std::string_view squelch_default_code(int type) {
    const SquelchType* t = squelch_type(type);
    return t != nullptr ? t->default_code : std::string_view{};
}

// 670 becomes " 67.0" and 1000 "100.0", both five characters wide. The abs keeps a second minus
// sign from appearing after the point.
std::string tone_text(int tenths) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d.%d", tenths / 10, std::abs(tenths % 10));
    return text;
}

std::string tone_text(double hz) { return tone_text(tenths_of(hz)); }

ToneCode parse_tone_code(std::string_view typed, double low_hz, double high_hz) {
    ToneCode result;
    // A typed zero is not taken as a tone: it falls through to the code names, matches none and
    // ends as not_a_code.
    if (const std::optional<double> number = tone_of(typed); number && *number != 0.0) {
        const double value = *number;
        if (value < low_hz || value > high_hz) {
            result.outcome = ToneCode::Outcome::out_of_range;
            return result;
        }
        const int tenths = tenths_of(value);
        result.outcome = ToneCode::Outcome::accepted;
        result.text = tone_text(tenths);
        if (const int k = table_tone(tenths); k != 0) {
            result.index = 2 * k;
        } else {
            // Between two table tones: just below the first one above it.
            int above = 1;
            while (above < kToneCount && tone_table[above] < tenths) ++above;
            // For 68.0 Hz, 680 lies between 670 and 693, so above is 2 and the index 3, between
            // the 2 of 67.0 and the 4 of 69.3.
            result.index = 2 * above - 1;
        }
        return result;
    }
    // A code name: the non-blank characters among the first five.
    std::string name;
    for (char c : typed.substr(0, 5))
        if (c != ' ') name += c;
    // Names are compared exactly, so lower case is not found, while blanks inside the text do no
    // harm: "1 Z" is read as 1Z.
    if (name.size() == 2) {
        for (int k = 1; k <= kToneCount; ++k) {
            if (tone_codes[k] == name) {
                result.outcome = ToneCode::Outcome::accepted;
                result.index = 2 * k;
                result.text = tone_text(static_cast<int>(tone_table[k]));
                return result;
            }
        }
    }
    result.outcome = ToneCode::Outcome::not_a_code;
    return result;
}

// From an odd index one step reaches the neighbouring table tone, from an even one it takes two: 3
// goes up to 4 or down to 2, and 26 goes up to 28, tone 14, 103.5 Hz.
SteppedCode step_tone(int index, StepDirection direction) {
    int h = index;
    const bool odd = h % 2 != 0;
    if (direction == StepDirection::down && h > kLowestToneStep) h -= odd ? 1 : 2;
    if (direction == StepDirection::up && h < kHighestToneStep) h += odd ? 1 : 2;
    // The clamp keeps the table access in range for an odd index; the index returned is h itself,
    // not clamped.
    const int k = std::clamp(static_cast<int>(round_nearest(h / 2.0)), 1, kToneCount);
    return {h, tone_text(static_cast<int>(tone_table[k]))};
}

std::string tone_code_name(std::string_view code) {
    const std::optional<double> hz = tone_of(code);
    const int k = hz ? table_tone(tenths_of(*hz)) : 0;
    return k != 0 ? std::string(tone_codes[k]) : std::string("--");
}

// Gives the table index, not the code: "023" gives 1. "23" is too short, " 23" holds a blank, and
// 024 is in range but not in the table, so all three give nothing.
std::optional<int> parse_dcq_code(std::string_view typed) {
    const std::optional<long> value = ui::typed_whole(typed, 0, 777);
    if (!value) return std::nullopt;
    // Typed with all three digits, leading zeros included.
    if (typed.size() < 3 || typed.substr(0, 3).find(' ') != std::string_view::npos) return std::nullopt;
    for (int i = 1; i <= kDcqCount; ++i)
        if (dcq_codes[i] == *value) return i;
    return std::nullopt;
}

// The index is brought into the table before it is stepped, so 0 counts as 1 and goes up to 2,
// "025". The ends do not go round.
SteppedCode step_dcq(int index, StepDirection direction) {
    int i = std::clamp(index, 1, kDcqCount);
    if (direction == StepDirection::down && i >= 2) --i;
    if (direction == StepDirection::up && i < kDcqCount) ++i;
    char text[8];
    std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(dcq_codes[i]));
    return {i, text};
}

}  // namespace editor
