// The squelch side of the codeplug's tables: the squelch types and their
// names, the tone table with its two-character code names, the DCQ code
// list, and the typing and arrow-key rules of the squelch code fields.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/freqtab.h"

namespace editor {

// ---- Squelch types ----

inline constexpr uint8_t kSquelchInvDcq = 1;
inline constexpr uint8_t kSquelchDcq = 2;
inline constexpr uint8_t kSquelchTcq = 3;
inline constexpr uint8_t kSquelchCarrier = 4;
// The order the mode editor offers them in.
inline constexpr std::array<uint8_t, 4> kSquelchTypeOrder{kSquelchCarrier, kSquelchTcq, kSquelchDcq, kSquelchInvDcq};

// The 13-character name on the mode screen; empty for an unknown type.
std::string_view squelch_name(int type);
// The archive and report text: "INV. DCQ", "DCQ", "TCQ", "CSQ", else "SIGNAL ?".
std::string_view squelch_text(int type);
// The code set when the type is chosen; empty for an unknown type.
std::string_view squelch_default_code(int type);

// ---- Tones ----

inline constexpr int kToneCount = 41;
// Tenths of Hz at 1..41; index 0 is no tone.
extern const std::array<uint16_t, kToneCount + 1> tone_table;
extern const std::array<std::string_view, kToneCount + 1> tone_codes;

// Tone step index: 2k is table tone k, 2k - 1 lies between tones k - 1 and k.
inline constexpr int kLowestToneStep = 2;
inline constexpr int kHighestToneStep = 2 * kToneCount;

// One decimal, right-aligned in 5 characters: " 67.0", "100.0".
std::string tone_text(int tenths);
std::string tone_text(double hz);

struct ToneCode {
    enum class Outcome { accepted, out_of_range, not_a_code };
    Outcome outcome = Outcome::not_a_code;
    std::string text;  // accepted: the code text
    int index = 0;     // accepted: the tone step index
};
// A typed TCQ code: a tone in Hz within the limits, or a code name of the
// table (blanks between its two characters ignored).
ToneCode parse_tone_code(std::string_view typed, double low_hz = 67.0, double high_hz = 250.3);

struct SteppedCode {
    int index = 0;
    std::string text;
};
// No wrap-around at either end.
SteppedCode step_tone(int index, StepDirection direction);

// The code name of the table tone a code text names, else "--".
std::string tone_code_name(std::string_view code);

// ---- DCQ codes ----

inline constexpr int kDcqCount = 83;
// Each code's three octal digits read as a decimal number (023 is 23), at
// 1..83; index 0 is no code.
extern const std::array<uint16_t, kDcqCount + 1> dcq_codes;

// A typed DCQ code: three characters, no blank among them, a listed code.
// Its index 1..83; the code text is the text as typed.
std::optional<int> parse_dcq_code(std::string_view typed);
// No wrap-around at either end; the text has three digits ("023").
SteppedCode step_dcq(int index, StepDirection direction);

}  // namespace editor
