/*
 * Checks the conversion of field text to a number, where blanks around the digits are ignored and
 * any other stray character gives no number at all, and the report of a refused value.
 */
#include <gtest/gtest.h>

#include "screen_test_support.h"
#include "ui/field_value.h"

namespace {

TEST(FieldValue, NumberOfAFieldText) {
    struct Case {
        const char* text;
        std::optional<unsigned long> number;
    } cases[] = {
        {" 62", 62}, {"62 ", 62}, {"  0", 0}, {"095", 95}, {"255", 255}, {"1275", 1275},
        {"", std::nullopt}, {"   ", std::nullopt}, {"6 2", std::nullopt}, {"-5", std::nullopt},
        {"+5", std::nullopt}, {"6X", std::nullopt}, {"OFF", std::nullopt}, {"1.5", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    // The long row of nines does not fit a 64-bit unsigned long: overflow gives nullopt, not a
    // wrapped or clamped number.
    for (const Case& c : cases) EXPECT_EQ(ui::field_number(c.text), c.number) << '"' << c.text << '"';
}

TEST(FieldValue, RangeHintOnTheStatusLinesWithBeep) {
    test::reset_program_state();
    EXPECT_EQ(ui::value_range_text(60, 110), " VALUE is  60 to 110");
    EXPECT_EQ(ui::value_range_text(0, 255), " VALUE is   0 to 255");
    EXPECT_EQ(ui::value_range_text(1000, 5), " VALUE is 1000 to   5");
    const int beeps = ui::beep_count();
    // Both lines start with old text, so the empty second line below proves that refusing a value
    // clears it.
    ui::status_lines = {"old", "lines"};
    ui::refuse_value(" VALUE is   1 to 255");
    EXPECT_EQ(ui::status_lines.line1, " VALUE is   1 to 255");
    EXPECT_EQ(ui::status_lines.line2, "");
    EXPECT_EQ(test::text_at(42, 4, 20), " VALUE is   1 to 255");
    EXPECT_EQ(ui::beep_count() - beeps, 1);
}

}  // namespace
