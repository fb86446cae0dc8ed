/*
 * Checks the pop-up question box and the saved-background layer under it by reading the screen
 * cells back. Each test starts from a patterned screen, pushes its scripted keys before the call,
 * then compares text, colours, beeps and the popup count. When the script runs out, the box's key
 * read throws KeyboardScriptEnded and leaves the box open for inspection, so those tests close the
 * popups themselves. Positions given to text_at and attr_at count from 1, those given to put_cell
 * and screen_cell from 0.
 */
#include <gtest/gtest.h>

#include "screen_test_support.h"

namespace {

using namespace ui;
using test::attr_at;
using test::fkey;
using test::row_text;
using test::text_at;

class PopwarnTest : public ::testing::Test {
protected:
    // Neighbouring cells hold different letters, so a background given back one row or column off
    // shows up in a comparison.
    void SetUp() override {
        test::reset_program_state();
        // A recognisable screen under the box.
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 80; ++col)
                platform::put_cell(col, row, static_cast<uint8_t>('a' + (row + col) % 26), 0x1E);
        select_window(kBodyWindow);
    }
    // Cells are stored row by row, so the cell at (col, row) is element row * 80 + col.
    std::vector<platform::Cell> snapshot() const {
        std::vector<platform::Cell> cells;
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 80; ++col) cells.push_back(platform::screen_cell(col, row));
        return cells;
    }
};

TEST_F(PopwarnTest, BoxGeometryLegendsAndText) {
    struct Case {
        const char* line3;
        const char* line4;
        int h;
    } cases[] = {{"", "", 5}, {"three", "", 6}, {"three", "four", 7}, {"", "four", 7}};
    for (const Case& c : cases) {
        // Every case needs the untouched pattern again, because the row above the box is compared
        // with it.
        SetUp();
        // The keyboard script ends inside the box's read_key: the box is
        // then fully drawn and still open.
        try {
            popwarn("line one", "A", c.line3, c.line4, BoxKind::ContinueAbort, 3);
            FAIL() << "box closed without a key";
        } catch (const platform::KeyboardScriptEnded&) {}
        // For h = 5 the bottom frame is row 17: text starts on row 13 and the upper legend is on
        // row 16.
        const int top = 11, bottom = c.h + 12;
        EXPECT_EQ(text_at(20, top, 42), "\xDA" + std::string(40, '\xC4') + "\xBF") << c.h;
        // Row 10 lies just above the box and keeps the pattern: (9 + 19) % 26 = 2, a "c".
        EXPECT_EQ(text_at(20, top - 1, 1), std::string(1, static_cast<char>('a' + (9 + 19) % 26)));
        for (int row = top + 1; row < bottom; ++row) {
            EXPECT_EQ(text_at(20, row, 1), "\xB3") << row;
            EXPECT_EQ(text_at(61, row, 1), "\xB3") << row;
        }
        EXPECT_EQ(text_at(20, bottom, 1), "\xC0");
        EXPECT_EQ(text_at(61, bottom, 1), "\xD9");
        // Lines centred on the inside (columns 21-60), starting on inside row 2.
        EXPECT_EQ(text_at(21 + 20 - 4, 13, 8), "line one");
        // Half the length is rounded down: one character starts at column 41, five at column 39.
        EXPECT_EQ(text_at(21 + 20, 14, 1), "A");
        // The fourth line keeps row 16 even when the third is empty, which is why that case is 7
        // high too.
        EXPECT_EQ(text_at(21 + 20 - 2, 16, 4), *c.line4 ? "four" : "    ");
        EXPECT_EQ(text_at(21 + 20 - 2, 15, 5), *c.line3 ? "three" : "     ");
        // Legends: upper on the last inside row, lower over the bottom frame.
        EXPECT_EQ(text_at(22, bottom - 1, 38), "      F2                    F10       ");
        EXPECT_EQ(text_at(22, bottom, 38), "   CONTINUE                ABORT      ");
        EXPECT_EQ(text_at(21, bottom, 1), "\xC4");
        EXPECT_EQ(attr_at(22, bottom), 0x07);
        EXPECT_EQ(attr_at(30, 13), colour_attr(15, 4));   // highlight on red
        EXPECT_EQ(attr_at(20, top), colour_attr(15, 1));  // box frame colour
        // The box shows its message, and the key bar its own answers only.
        EXPECT_EQ(text_at(42, 2, 19), "Press F10 To Abort.");
        EXPECT_EQ(text_at(1, 24, 79), std::string(7, ' ') + "CONTINUE" + std::string(59, ' ') + "ABORT");
        EXPECT_EQ(text_at(1, 25, 79), std::string(79, ' '));
        EXPECT_EQ(fkey_row, 0);
        while (open_popup_count() > 0) close_popup();
    }
}

TEST_F(PopwarnTest, ClosingGivesTheScreenBackExceptTheLinesItRedraws) {
    message_lines = {"before one", "before two"};
    status_lines = {"old status", ""};
    const auto before = snapshot();
    platform::key_push(fkey(10));
    popwarn("Question", "", "", "", BoxKind::ContinueQuit, 3);
    EXPECT_EQ(current_key, KEY_F10);
    const auto after = snapshot();
    // Rows 6 to 21, counted from 0, take in the whole box but leave out the message lines and the
    // key bar, which closing redraws.
    for (int row = 6; row < 22; ++row)
        for (int col = 0; col < 80; ++col)
            ASSERT_EQ(after[row * 80 + col], before[row * 80 + col]) << col << "," << row;
    EXPECT_EQ(text_at(42, 2, 10), "before one");
    EXPECT_EQ(text_at(42, 3, 10), "before two");
    EXPECT_EQ(text_at(42, 4, 38), std::string(38, ' '));
    EXPECT_EQ(text_at(1, 24, 4), "HELP");  // key row 3 again
}

TEST_F(PopwarnTest, KindZeroTakesOnlyF2) {
    const int beeps = beep_count();
    // Three keys that are refused, one beep each, then the F2 that closes the box.
    platform::key_push(fkey(10) + fkey(3) + "\x1B" + fkey(2));
    popwarn("Only F2", "", "", "", BoxKind::Continue, 3);
    EXPECT_EQ(current_key, KEY_F2);
    EXPECT_EQ(beep_count() - beeps, 3) << "Esc is no answer where F10 is none";
}

TEST_F(PopwarnTest, EscAndCtrlCAnswerAsF10WhereF10IsAnAnswer) {
    for (const BoxKind kind : {BoxKind::ContinueQuit, BoxKind::ContinueAbort, BoxKind::RetryAbort}) {
        for (const char* key : {"\x1B", "\x03"}) {
            const int beeps = beep_count();
            platform::key_push(key);
            // A refused key would leave the box waiting and the exhausted script would throw out
            // of the test.
            popwarn("Question", "", "", "", kind, 3);
            EXPECT_EQ(current_key, KEY_F10);
            EXPECT_EQ(beep_count(), beeps);
            EXPECT_EQ(open_popup_count(), 0);
        }
    }
}

TEST_F(PopwarnTest, KeysOtherThanTheAnswersBeepAndSayKeyNotDefined) {
    platform::key_push(fkey(1) + "\r");
    try {
        popwarn("Retry?", "", "", "", BoxKind::RetryAbort, 3);
    } catch (const platform::KeyboardScriptEnded&) {}
    EXPECT_EQ(text_at(42, 4, 33), "Key Not Defined.  See Menu Below.");
    EXPECT_EQ(text_at(42, 2, 20), "Press F2 To Retry Or");
    EXPECT_EQ(text_at(42, 3, 20), " Press F10 To Abort.");
    while (open_popup_count() > 0) close_popup();
}

TEST_F(PopwarnTest, NestedAreasEachGiveBackTheirOwnBackground) {
    const auto before = snapshot();
    draw_box(10, 5, 50, 15);
    write_str("outer box text");
    const auto with_outer = snapshot();
    // The second box overlaps the first and reaches beyond it, so its saved area holds parts of
    // both the outer box and the pattern.
    draw_box(20, 8, 70, 20);
    close_popup();
    EXPECT_EQ(snapshot(), with_outer);
    close_popup();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PopwarnTest, FortyCharacterLineFillsTheInside) {
    // Forty characters are exactly columns 21 to 60; one more would run into the frame.
    const std::string line(40, '#');
    try {
        popwarn(line, "", "", "", BoxKind::ContinueQuit, 3);
    } catch (const platform::KeyboardScriptEnded&) {}
    EXPECT_EQ(text_at(21, 13, 40), line);
    EXPECT_EQ(text_at(20, 13, 1), "\xB3");
    EXPECT_EQ(text_at(61, 13, 1), "\xB3");
    while (open_popup_count() > 0) close_popup();
}

}  // namespace
