/*
 * Feeds typed texts to the number parsers behind the screens and checks both what they accept and
 * what they refuse. One table runs through six parsers, so a text that one of them starts to treat
 * differently shows up beside the others. The last test writes to the shared status lines and the
 * screen, and therefore resets the program state first.
 */
#include <gtest/gtest.h>

#include "editor/tones.h"
#include "screen_test_support.h"
#include "ui/field_value.h"

namespace {

TEST(FieldValue, NumberOfAFieldText) {
    // Blanks at either end are ignored but not inside. Leading zeros stay decimal, so "095" is 95
    // and not a bad octal number. Signs are refused, though strtoul would take "-5" and wrap it,
    // and 23 nines overflow an unsigned long.
    struct Case {
        const char* text;
        std::optional<unsigned long> number;
    } cases[] = {
        {" 62", 62},           {"62 ", 62},           {"  0", 0},
        {"095", 95},           {"255", 255},          {"1275", 1275},
        {"", std::nullopt},    {"   ", std::nullopt}, {"6 2", std::nullopt},
        {"-5", std::nullopt},  {"+5", std::nullopt},  {"6X", std::nullopt},
        {"OFF", std::nullopt}, {"1.5", std::nullopt}, {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::field_number(c.text), c.number) << '"' << c.text << '"';
}

// Every kind of typed number on the screens reads its text by one rule:
// finite, plain digits, in range. A frequency (MHz, 0 allowed for transmit),
// a whole number (timeout 0..255, level 1..254, mode number 1..99), a
// duration in milliseconds, a tone and a DCQ code.
TEST(FieldValue, EveryNumberKindRefusesTheSameOddTexts) {
    using Outcome = editor::ToneCode::Outcome;
    // 400 nines lie beyond the largest double, about 1.8e308, so a plain conversion would give
    // infinity.
    const std::string huge(400, '9');
    // An empty optional means refused. "023" is 23 as a number, too low as a tone (below 67.0),
    // yet a valid DCQ code with the result 1. "471" fails both the 470 and the 255 limit, while
    // the duration has no such limit and takes it.
    struct Case {
        const char* typed;
        std::optional<double> frequency;  // 0..470 MHz
        std::optional<long> whole;        // 0..255
        std::optional<unsigned long> duration;
        Outcome tone;  // 67.0..250.3 Hz or a code name
        std::optional<int> dcq;
    } cases[] = {
        {"NAN", {}, {}, {}, Outcome::not_a_code, {}},    {"nan", {}, {}, {}, Outcome::not_a_code, {}},
        {"INF", {}, {}, {}, Outcome::not_a_code, {}},    {"-INF", {}, {}, {}, Outcome::not_a_code, {}},
        {"1E2", {}, {}, {}, Outcome::not_a_code, {}},    {"0x10", {}, {}, {}, Outcome::not_a_code, {}},
        {" 67.0", 67.0, {}, {}, Outcome::accepted, {}},  {"67,0", {}, {}, {}, Outcome::not_a_code, {}},
        {"", {}, {}, {}, Outcome::not_a_code, {}},       {"   ", {}, {}, {}, Outcome::not_a_code, {}},
        {".", {}, {}, {}, Outcome::not_a_code, {}},      {"6 7", {}, {}, {}, Outcome::not_a_code, {}},
        {"+67", {}, {}, {}, Outcome::not_a_code, {}},    {"-67", {}, {}, {}, Outcome::out_of_range, {}},
        {"-0", {}, {}, {}, Outcome::not_a_code, {}},     {"67", 67.0, 67, 67, Outcome::accepted, {}},
        {"023", 23.0, 23, 23, Outcome::out_of_range, 1}, {"471", {}, {}, 471, Outcome::out_of_range, {}},
        {"1e300", {}, {}, {}, Outcome::not_a_code, {}},  {huge.c_str(), {}, {}, {}, Outcome::not_a_code, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + std::string(c.typed) + '"');
        EXPECT_EQ(ui::typed_number(c.typed, 0.0, 470.0, ui::Decimals::allowed), c.frequency);
        EXPECT_EQ(ui::typed_whole(c.typed, 0, 255), c.whole);
        // Rewrapped as optional<long> so that it compares with the same expected column as
        // typed_whole.
        const auto off_or_number = ui::parse_off_or_number(c.typed, 0, 255);
        EXPECT_EQ(off_or_number ? std::optional<long>(*off_or_number) : std::nullopt, c.whole);
        EXPECT_EQ(ui::field_number(c.typed), c.duration);
        EXPECT_EQ(editor::parse_tone_code(c.typed, 67.0, 250.3).outcome, c.tone);
        EXPECT_EQ(editor::parse_dcq_code(c.typed), c.dcq);
    }
}

TEST(FieldValue, RangeHintOnTheStatusLinesWithBeep) {
    test::reset_program_state();
    // Numbers are padded to three places, so 60 gets one blank and 5 gets two; 1000 simply takes
    // four. The bounds are printed as given, even when the first is the larger.
    EXPECT_EQ(ui::value_range_text(60, 110), " VALUE is  60 to 110");
    EXPECT_EQ(ui::value_range_text(0, 255), " VALUE is   0 to 255");
    EXPECT_EQ(ui::value_range_text(1000, 5), " VALUE is 1000 to   5");
    // The beep count keeps running, so the test compares the difference.
    const int beeps = ui::beep_count();
    ui::status_lines = {"old", "lines"};
    ui::refuse_value(" VALUE is   1 to 255");
    EXPECT_EQ(ui::status_lines.line1, " VALUE is   1 to 255");
    EXPECT_EQ(ui::status_lines.line2, "");
    // The hint is exactly 20 characters long, the length read back from the screen.
    EXPECT_EQ(test::text_at(42, 4, 20), " VALUE is   1 to 255");
    EXPECT_EQ(ui::beep_count() - beeps, 1);
}

}  // namespace
