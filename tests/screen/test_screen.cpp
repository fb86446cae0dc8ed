/*
 * Checks the text-mode screen layer by driving windows, colours and writes, then reading
 * characters and attributes back from the screen. Two coordinate systems meet here: text_at,
 * row_text, attr_at and set_window count columns and rows from 1, while the platform calls and the
 * fields of window count from 0. The drawing state is shared by the whole program, so it is reset
 * before each test, by the fixture or by the first line of the test body.
 */
#include <gtest/gtest.h>

#include "screen_test_support.h"

namespace {

using namespace ui;
using test::attr_at;
using test::row_text;
using test::text_at;

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { test::reset_program_state(); }
};

// The low four bits of the foreground become the character colour, bit 4 of it becomes the blink
// bit 0x80, and the background keeps three bits. For 23 on 2: 23 is 16 + 7, so 0x80 + 0x20 + 0x07
// gives 0xA7.
TEST_F(ScreenTest, SetColourBuildsTheAttribute) {
    struct Case {
        int fg, bg;
        uint8_t attr;
    } cases[] = {
        {7, 0, 0x07},       {15, 1, 0x1F}, {14, 1, 0x1E}, {4, 7, 0x74}, {16, 0, 0x80},  // 16-31 blink
        {31, 1, 0x9F},      {23, 2, 0xA7}, {12, 9, 0x1C},  // a background above 7 never reaches the blink bit
        {47, 0, 0x0F},                                     // an unchecked colour byte is masked to 0-31
        {0xF1, 0x13, 0xB1},
    };
    for (const Case& c : cases) {
        set_colour(c.fg, c.bg);
        EXPECT_EQ(text_attr, c.attr) << "fg " << c.fg << " bg " << c.bg;
    }
}

TEST_F(ScreenTest, WritingWrapsAtTheWindowEdgeAndScrollsTheWindowOnly) {
    set_window(11, 3, 20, 4);  // 10 columns, 2 rows
    set_colour(7, 0);
    clear_window();
    platform::put_cell(0, 2, 'X', 0x07);  // outside the window: must stay
    // Twenty characters fill 2 rows of 10. Writing the last cell scrolls at once, without waiting
    // for a 21st character, so the second half moves up and the lower row is blank.
    write_str("ABCDEFGHIJKLMNOPQRST");    // fills both rows, then scrolls
    EXPECT_EQ(text_at(11, 3, 10), "KLMNOPQRST");
    EXPECT_EQ(text_at(11, 4, 10), "          ");
    EXPECT_EQ(text_at(1, 3, 1), "X");
    // Column 10 and row 3 counted from 0 are column 11 and row 4 counted from 1: the start of the
    // window's lower row.
    EXPECT_EQ(platform::cursor_col(), 10);
    EXPECT_EQ(platform::cursor_row(), 3);
}

TEST_F(ScreenTest, WriteLineGoesToTheStartOfTheNextRow) {
    select_window(kBodyWindow);
    write_line("one");
    write_str("two");
    EXPECT_EQ(text_at(2, 7, 3), "one");
    EXPECT_EQ(text_at(2, 8, 3), "two");
}

TEST_F(ScreenTest, CornerCellIsWrittenWithoutScrolling) {
    select_window(kKeyBarWindow);
    // goto_xy is relative to the window, so its third row is screen row 25.
    goto_xy(1, 3);
    write_str("bottom");
    // An ordinary write into the last cell of the window would scroll it; "bottom" still standing
    // on row 25 proves that this one did not.
    write_corner('S');
    EXPECT_EQ(text_at(80, 25, 1), "S");
    EXPECT_EQ(text_at(1, 25, 6), "bottom");
}

TEST_F(ScreenTest, EightyCharactersOnTheBottomRowScroll) {
    select_window(kKeyBarWindow);
    goto_xy(1, 3);
    write_str(std::string(80, 'x'));
    EXPECT_EQ(text_at(1, 24, 80), std::string(80, 'x'));
    EXPECT_EQ(text_at(1, 25, 80), std::string(80, ' '));
}

TEST_F(ScreenTest, OutlineDrawsTheFrameAndTheProgramTitle) {
    draw_outline();
    // Corner, 39 lines, junction, 38 lines and corner make 80 cells, which puts the divider at
    // column 41.
    EXPECT_EQ(row_text(1), "\xC9" + std::string(39, '\xCD') + "\xCB" + std::string(38, '\xCD') + "\xBB");
    EXPECT_EQ(row_text(6), "\xCC" + std::string(39, '\xCD') + "\xCA" + std::string(38, '\xCD') + "\xB9");
    EXPECT_EQ(row_text(22), "\xD3" + std::string(78, '\xC4') + "\xBD");
    for (int row = 2; row <= 21; ++row) {
        // Row 6 is the crossbar, already compared as a whole; the divider ends there, so column 41
        // is blank below it.
        if (row == 6) continue;
        EXPECT_EQ(text_at(1, row, 1), "\xBA") << row;
        EXPECT_EQ(text_at(80, row, 1), "\xBA") << row;
        EXPECT_EQ(text_at(41, row, 1), row <= 5 ? "\xBA" : " ") << row;
    }
    EXPECT_EQ(text_at(2, 2, 39), "HALVERON Radio Service Software        ");
    EXPECT_EQ(attr_at(1, 1), colour_attr(12, 1));  // outline colour
    EXPECT_EQ(attr_at(2, 2), colour_attr(11, 1));  // title colour
    EXPECT_EQ(row_text(23), std::string(80, ' '));
}

TEST_F(ScreenTest, SelectWindowTakesTheNumberedCorners) {
    struct Case {
        int number, left, top, right, bottom;
    } cases[] = {
        {0, 41, 3, 78, 4}, {1, 41, 3, 78, 4},  {2, 41, 1, 78, 2}, {3, 1, 2, 39, 3},
        {4, 1, 3, 39, 4},  {7, 0, 22, 79, 24}, {9, 1, 6, 78, 20}, {10, 0, 0, 79, 24},
    };
    // Selecting a window also homes the cursor to its top left corner. Numbers 0 and 1 give the
    // same window.
    for (const Case& c : cases) {
        select_window(c.number);
        EXPECT_EQ(window.left, c.left) << c.number;
        EXPECT_EQ(window.top, c.top) << c.number;
        EXPECT_EQ(window.right, c.right) << c.number;
        EXPECT_EQ(window.bottom, c.bottom) << c.number;
        EXPECT_EQ(platform::cursor_col(), c.left);
        EXPECT_EQ(platform::cursor_row(), c.top);
    }
}

TEST_F(ScreenTest, RestoreVideoClearsInTheAttributeFoundAtStart) {
    platform::put_cell(5, 3, 'q', 0x1E);
    // The cursor stands on the 0x1E cell when save_video runs, and that attribute must later fill
    // the cleared screen.
    platform::set_cursor(5, 3);
    save_video();
    draw_outline();
    show_cursor(false);
    restore_video();
    EXPECT_EQ(row_text(1), std::string(80, ' '));
    EXPECT_EQ(attr_at(40, 20), 0x1E);
    EXPECT_EQ(platform::cursor_col(), 0);
    EXPECT_EQ(platform::cursor_row(), 0);
    EXPECT_TRUE(platform::cursor_shape().visible);
    EXPECT_EQ(platform::border_colour(), 1);
}

}  // namespace

namespace {

TEST(TeletypeOutput, WritesAtTheCursorAndScrollsTheWholeScreen) {
    test::reset_program_state();
    platform::put_cell(0, 0, 'T', 0x1E);  // top row: scrolled away below
    platform::set_cursor(0, 23);
    // The backspace only moves the cursor, so c overwrites b and leaves "ac". The first line feed
    // goes from row 24 to row 25, and the second one scrolls.
    platform::tty_write("ab\bc\r\nnext\nz");
    // The line feed on the bottom row scrolled the whole screen up one row.
    EXPECT_EQ(test::text_at(1, 23, 2), "ac");
    EXPECT_EQ(test::text_at(1, 24, 4), "next");
    EXPECT_EQ(test::text_at(5, 25, 1), "z");  // a bare line feed keeps the column
    // Forty line feeds exceed the 25 rows, so all text is pushed off while the cursor stays on the
    // bottom row.
    platform::tty_write(std::string(40, '\n'));
    EXPECT_EQ(test::row_text(1), std::string(80, ' '));
    EXPECT_EQ(platform::cursor_row(), 24);
}

TEST(TeletypeOutput, ConfigFileMessageLandsOnTheScreen) {
    test::reset_program_state();
    platform::set_cursor(10, 5);
    // The leading line break moves from row 5 to row 6 counted from 0, which text_at reads as row
    // 7; the closing one leaves the cursor at the start of the row below.
    platform::tty_write("\r\nfopen(CONFIG_FILENAME) returned NULL\r\n");
    EXPECT_EQ(test::text_at(1, 7, 36), "fopen(CONFIG_FILENAME) returned NULL");
    EXPECT_EQ(platform::cursor_row(), 7);
    EXPECT_EQ(platform::cursor_col(), 0);
}

}  // namespace
