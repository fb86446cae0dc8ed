/*
 * Checks the frame that surrounds the screens: menu, title, message and status lines, headings and
 * the way out through F10 or Esc. The tests set the shared state of the ui layer, call the drawing
 * or screen function and read the result back from the character cells and the same globals. Keys
 * have to be pushed before a call that reads them. Cell positions count from 1, and the body
 * window's first cell is screen column 2, row 7.
 */
#include <gtest/gtest.h>

#include "screen_test_support.h"

namespace {

using namespace ui;
using test::fkey;
using test::row_text;
using test::rstrip;
using test::text_at;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Title, key and message state is global, so each test starts from a reset and then picks
        // the body window.
        test::reset_program_state();
        select_window(kBodyWindow);
    }
};

TEST_F(FrameTest, MenuScreenLayout) {
    menu_items[0] = "MAIN MENU";
    menu_items[1] = "anything";
    // Item n lands on screen row 10 + n: F2 on row 12, F10 on row 20. Item 1 is shown as "F1  -
    // HELP" whatever text it was given.
    menu_items[2] = "F2  - SECOND";
    menu_items[10] = "F10 - LAST";
    // F4 has no menu text here, yet the menu still accepts it and returns its code.
    platform::key_push(fkey(4));
    menu_screen();
    EXPECT_EQ(current_key, KEY_F4);
    // Title centred at body column 40 - len/2, underlined with ─.
    EXPECT_EQ(text_at(1 + 36, 8, 9), "MAIN MENU");
    EXPECT_EQ(text_at(1 + 36, 9, 10), std::string(9, '\xC4') + " ");
    EXPECT_EQ(text_at(9, 11, 10), "F1  - HELP");
    EXPECT_EQ(text_at(9, 12, 12), "F2  - SECOND");
    EXPECT_EQ(text_at(9, 20, 10), "F10 - LAST");
    EXPECT_EQ(text_at(42, 2, 29), "Select Function Key F1 - F10.");
    // The menu uses up its items, so a caller has to fill them again before each call.
    for (const auto& item : menu_items) EXPECT_TRUE(item.empty());
}

TEST_F(FrameTest, MenuWithoutTitleIsNamed) {
    platform::key_push(fkey(10));
    menu_screen();
    // The 17 characters of the default title start at body column 40 - 17/2 = 32, which is screen
    // column 33.
    EXPECT_EQ(text_at(1 + 32, 8, 17), "Menu With No Name");
}

TEST_F(FrameTest, NestedTitlesAccumulateAndComeBack) {
    std::string outer_saved, inner_saved;
    screen_title = "CHANGE/VIEW";
    enter_screen(outer_saved, ":Remote", 9);
    enter_screen(inner_saved, ":TONE", 10);
    EXPECT_EQ(screen_title, "CHANGE/VIEW:Remote:TONE");
    EXPECT_EQ(rstrip(text_at(2, 5, 39)), "CHANGE/VIEW:Remote:TONE");
    EXPECT_EQ(fkey_row, 10);
    // Screens have to be left in reverse order, since each saved string holds the title as it
    // stood before its own screen added a part.
    leave_screen(inner_saved, 9);
    EXPECT_EQ(screen_title, "CHANGE/VIEW:Remote");
    EXPECT_EQ(rstrip(text_at(2, 5, 39)), "CHANGE/VIEW:Remote");
    EXPECT_EQ(fkey_row, 9);
    EXPECT_EQ(current_key, KEY_NONE);
}

TEST_F(FrameTest, LongTitlesAreCutAndShowTheirEnd) {
    std::string saved;
    screen_title = std::string(30, 'a');
    // 30 + 15 = 45 characters are cut to 40, so only ten of the b's survive.
    enter_screen(saved, std::string(15, 'b'), 2);
    EXPECT_EQ(screen_title.size(), kTitleMax);
    EXPECT_EQ(screen_title, std::string(30, 'a') + std::string(10, 'b'));
    // The last 39 characters on row 5, none scrolled onto row 4.
    EXPECT_EQ(text_at(2, 5, 39), std::string(29, 'a') + std::string(10, 'b'));
    EXPECT_EQ(text_at(2, 4, 39), std::string(39, ' '));
}

TEST_F(FrameTest, EscUnwindsEveryScreenWhileF10LeavesOne) {
    // Two nested screens in the usual frame; the inner one reads a key.
    auto run_nested = [](const std::string& keys) {
        platform::key_push(keys);
        std::vector<std::string> left;
        std::string outer_saved;
        enter_screen(outer_saved, "OUTER", 2);
        while (current_key != KEY_EXIT) {
            std::string inner_saved;
            enter_screen(inner_saved, ":INNER", 4);
            while (current_key != KEY_EXIT) {
                current_key = read_key();
                // check_escape turns either key into KEY_EXIT, which ends this loop;
                // escape_pressed then tells leave_screen whether to keep that code or reset it to
                // KEY_NONE.
                if (current_key == KEY_F10 || current_key == KEY_ESC) check_escape();
            }
            leave_screen(inner_saved, 2);
            left.push_back("inner");
            // After Esc the script holds no further key, so the outer screen must stop here and
            // not read again.
            if (current_key == KEY_EXIT) break;
            current_key = read_key();
            if (current_key == KEY_F10 || current_key == KEY_ESC) check_escape();
        }
        leave_screen(outer_saved, 3);
        left.push_back("outer");
        return left;
    };
    // Esc in the inner screen: both loops end at once, and the outer caller
    // still sees KEY_EXIT.
    EXPECT_EQ(run_nested(test::kEsc), (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(current_key, KEY_EXIT);
    EXPECT_TRUE(escape_pressed);
    // F10 in the inner screen returns to the outer one, which reads again.
    test::reset_program_state();
    select_window(kBodyWindow);
    // The first F10 ends the inner loop and the second, read by the outer screen, ends the outer
    // one.
    EXPECT_EQ(run_nested(fkey(10) + fkey(10)), (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(current_key, KEY_NONE);
}

TEST_F(FrameTest, LeavingClearsMessageAndStatusLines) {
    std::string saved;
    enter_screen(saved, "X", 2);
    show_message(19);
    show_status(false, false, 33);
    leave_screen(saved, 3);
    EXPECT_EQ(text_at(42, 2, 38), std::string(38, ' '));
    EXPECT_EQ(text_at(42, 4, 38), std::string(38, ' '));
    EXPECT_TRUE(status_lines.line1.empty());
    EXPECT_TRUE(message_lines.line1.empty());
}

TEST_F(FrameTest, CheckEscapeClearsTheWindow) {
    write_str("body text");
    current_key = KEY_F10;
    check_escape();
    EXPECT_EQ(text_at(2, 7, 9), std::string(9, ' '));
    EXPECT_EQ(current_key, KEY_EXIT);
    // Only Esc sets this flag; F10 asks for KEY_EXIT without it.
    EXPECT_FALSE(escape_pressed);
}

TEST_F(FrameTest, HeadingIsCentredAndUnderlined) {
    draw_heading(6);
    const std::string text = "TONES DURATION AND LINE SENSITIVITY PARAMETRS";
    // The 45 characters give (79 - 45) / 2 = 17. The menu's rule, 40 - len/2, would give 18, so
    // the two centrings are not interchangeable.
    const int col = (79 - static_cast<int>(text.size())) / 2;
    EXPECT_EQ(text_at(1 + col, 8, text.size()), text);
    EXPECT_EQ(text_at(1 + col, 9, text.size()), std::string(text.size(), '='));
}

TEST_F(FrameTest, ModelLine) {
    draw_model("KORVALIS", "Q33XKR7PB5_T");
    EXPECT_EQ(text_at(2, 3, 39), "KORVALIS       Model: Q33XKR7PB5_T     ");
    EXPECT_EQ(test::attr_at(2, 3), colour_attr(11, 1));
}

}  // namespace
