// Squelch types, the tone table and its code names, the DCQ list, and the
// typing and stepping rules of the squelch code fields.
#include <gtest/gtest.h>
#include <set>

#include "editor/tones.h"

namespace {

using editor::StepDirection;
using Outcome = editor::ToneCode::Outcome;

// Types 1 to 4 are the real ones. 0 and 5 lie just outside and must give an empty name, an empty
// code and "SIGNAL ?" rather than fail.
TEST(Tones, SquelchTypes) {
    struct Case {
        int type;
        // Names are padded with blanks to 13 characters, and the comparison includes the padding.
        const char* name;
        const char* text;
        const char* default_code;
    };
    const Case cases[] = {
        {1, "INV. DCQ     ", "INV. DCQ", "023"},
        {2, "DCQ          ", "DCQ", "023"},
        {3, "TCQ          ", "TCQ", " 67.0"},
        {4, "Carrier      ", "CSQ", "000"},
        {0, "", "SIGNAL ?", ""},
        {5, "", "SIGNAL ?", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(editor::squelch_name(c.type), c.name);
        EXPECT_EQ(editor::squelch_text(c.type), c.text);
        EXPECT_EQ(editor::squelch_default_code(c.type), c.default_code);
    }
    EXPECT_EQ(editor::kSquelchTypeOrder, (std::array<uint8_t, 4>{4, 3, 2, 1}));
}

TEST(Tones, TablesAreOrderedAndComplete) {
    std::set<std::string_view> names;
    // Entry 0 takes part as the lower neighbour of entry 1, so it must exist and be below 670.
    for (int k = 1; k <= editor::kToneCount; ++k) {
        EXPECT_GT(editor::tone_table[k], editor::tone_table[k - 1]) << k;
        EXPECT_EQ(editor::tone_codes[k].size(), 2u) << k;
        names.insert(editor::tone_codes[k]);
    }
    // The set drops duplicates, so two tones sharing a code would leave fewer than 41 names.
    EXPECT_EQ(names.size(), 41u);
    // Tones are held in tenths of a hertz: 670 is 67.0 Hz.
    const std::tuple<int, uint16_t, const char*> rows[] = {
        {1, 670, "XZ"},   {10, 915, "ZZ"},  {13, 1000, "1Z"}, {14, 1035, "1A"},
        {33, 2035, "M1"}, {34, 2065, "8Z"}, {41, 2503, "M7"},
    };
    for (const auto& [k, tone, code] : rows) {
        EXPECT_EQ(editor::tone_table[k], tone) << k;
        EXPECT_EQ(editor::tone_codes[k], code) << k;
    }

    for (int i = 1; i <= editor::kDcqCount; ++i) {
        EXPECT_GT(editor::dcq_codes[i], editor::dcq_codes[i - 1]) << i;
        // Checks the decimal digits from the right: 754 gives 4, 5, 7. An 8 or 9 would fail, since
        // the codes use octal digits.
        for (int digits = editor::dcq_codes[i]; digits > 0; digits /= 10) EXPECT_LE(digits % 10, 7) << i;
    }
    // Code 023 is stored as decimal 23. Written as 023 in C++ it would be octal, which is 19.
    EXPECT_EQ(editor::dcq_codes[1], 23);
    EXPECT_EQ(editor::dcq_codes[83], 754);
}

TEST(Tones, ToneText) {
    // A whole number is taken as tenths of a hertz and padded on the left to five characters.
    EXPECT_EQ(editor::tone_text(670), " 67.0");
    EXPECT_EQ(editor::tone_text(1000), "100.0");
    EXPECT_EQ(editor::tone_text(2503), "250.3");
    // A floating-point argument is in hertz, not tenths, yet gives the same five-character form.
    EXPECT_EQ(editor::tone_text(91.5), " 91.5");
    EXPECT_EQ(editor::tone_text(101.0), "101.0");
}

TEST(Tones, TypedToneCodes) {
    struct Case {
        const char* typed;
        Outcome outcome;
        const char* text;
        // Twice the table position for a table tone: ZZ is entry 10, so 20. Odd values lie between
        // two table tones: 101.0 falls between entries 13 and 14, so 27.
        int index;
    };
    // Blanks are ignored but case counts, so "Z Z" passes and "zz" does not. A number outside the
    // limits is out_of_range, while text that is neither number nor code is not_a_code.
    const Case cases[] = {
        {"ZZ", Outcome::accepted, " 91.5", 20},    {"Z Z", Outcome::accepted, " 91.5", 20},
        {" ZZ", Outcome::accepted, " 91.5", 20},   {"zz", Outcome::not_a_code, "", 0},
        {"ZZZ", Outcome::not_a_code, "", 0},       {"Z", Outcome::not_a_code, "", 0},
        {"", Outcome::not_a_code, "", 0},          {"QQ", Outcome::not_a_code, "", 0},
        {"1Z", Outcome::accepted, "100.0", 26},    {"M7", Outcome::accepted, "250.3", 82},
        {"100", Outcome::accepted, "100.0", 26},   {"101", Outcome::accepted, "101.0", 27},
        {"67", Outcome::accepted, " 67.0", 2},     {" 67.0", Outcome::accepted, " 67.0", 2},
        {"250.3", Outcome::accepted, "250.3", 82}, {"250.2", Outcome::accepted, "250.2", 81},
        {"250.4", Outcome::out_of_range, "", 0},   {"66.9", Outcome::out_of_range, "", 0},
        {"-5", Outcome::out_of_range, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both limits are inclusive: 67.0 and 250.3 pass, 66.9 and 250.4 do not.
        const editor::ToneCode code = editor::parse_tone_code(c.typed, 67.0, 250.3);
        EXPECT_EQ(code.outcome, c.outcome);
        // Refused rows carry only filler in text and index, so those are not compared.
        if (c.outcome == Outcome::accepted) {
            EXPECT_EQ(code.text, c.text);
            EXPECT_EQ(code.index, c.index);
        }
    }
}

TEST(Tones, ToneSteps) {
    struct Case {
        int from;
        StepDirection direction;
        int to;
        const char* text;
    };
    // From a table tone a step moves the index by two, 26 down to 24. From an odd index it moves
    // by one to the neighbouring table tone, and at 2 and 82 it stays put.
    const Case cases[] = {
        {27, StepDirection::up, 28, "103.5"},  // from 101.0, between two table tones
        {27, StepDirection::down, 26, "100.0"}, {26, StepDirection::down, 24, " 97.4"},
        {26, StepDirection::up, 28, "103.5"},   {2, StepDirection::down, 2, " 67.0"},  // no wrap-around
        {82, StepDirection::up, 82, "250.3"},   {81, StepDirection::up, 82, "250.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const editor::SteppedCode stepped = editor::step_tone(c.from, c.direction);
        EXPECT_EQ(stepped.index, c.to);
        EXPECT_EQ(stepped.text, c.text);
    }
}

TEST(Tones, ToneCodeNames) {
    // The lookup takes the tone's text, with or without the leading blank. A code name such as
    // "XZ" is not a tone and gives "--".
    const std::pair<const char*, const char*> cases[] = {
        {"150.0", "--"}, {" 91.5", "ZZ"}, {"91.5", "ZZ"}, {" 67.0", "XZ"}, {"250.3", "M7"}, {"XZ", "--"}, {"", "--"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(editor::tone_code_name(code), name) << code;
}

TEST(Tones, TypedDcqCodes) {
    // All three digits must be typed, so "23" fails where "023" gives 1. "777" has valid octal
    // digits but is not in the list.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"023", 1},
        {"754", 83},
        {"071", 11},
        {"23", std::nullopt},
        {" 23", std::nullopt},
        {"024", std::nullopt},
        {"ABC", std::nullopt},
        {"777", std::nullopt},
        {"-23", std::nullopt},
        {"", std::nullopt},
        {"0 23", std::nullopt},
    };
    for (const auto& [typed, index] : cases) EXPECT_EQ(editor::parse_dcq_code(typed), index) << typed;
}

TEST(Tones, DcqSteps) {
    struct Case {
        int from;
        StepDirection direction;
        int to;
        const char* text;
    };
    // Steps follow list positions, not code values: 1 up goes from 023 to 025. Both ends hold.
    const Case cases[] = {
        {1, StepDirection::down, 1, "023"}, {1, StepDirection::up, 2, "025"},     {10, StepDirection::up, 11, "071"},
        {83, StepDirection::up, 83, "754"}, {83, StepDirection::down, 82, "743"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const editor::SteppedCode stepped = editor::step_dcq(c.from, c.direction);
        EXPECT_EQ(stepped.index, c.to);
        EXPECT_EQ(stepped.text, c.text);
    }
}

}  // namespace
