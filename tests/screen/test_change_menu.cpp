#include <gtest/gtest.h>

#include "editor/change_menu.h"
#include "editor/radio_config.h"
#include "editor_screen_support.h"

namespace {

using namespace ui;
using editor::codeplug_modified;
using editor::radio_config;
using test::body_text;
using test::fkey;
using test::status_line;

class ChangeMenuTest : public ::testing::Test {
protected:
    void SetUp() override { test::reset_program_state(); }
    // Runs the menu as the main menu calls it (its key row 3).
    bool run(const std::string& keys) {
        select_window(kBodyWindow);
        return test::run_on_keys(keys, [] { editor::change_view_menu(3); });
    }
    static bool box_shows(const std::string& text) { return test::rows_show(text, 11, 19); }
};

TEST_F(ChangeMenuTest, RefusedBeforeAReadOrGet) {
    ASSERT_TRUE(run(""));
    EXPECT_TRUE(box_shows("A CodePlug Must Be READ"));
    EXPECT_TRUE(box_shows("Via GET/SAVE Function"));
    EXPECT_TRUE(box_shows("Before CHANGE/VIEW"));
    // Only F2 closes the box; then the caller's screen is as it was.
    SetUp();
    select_window(kBodyWindow);
    goto_xy(8, 2);
    write_str("MAIN MENU");
    ASSERT_FALSE(run(fkey(10) + fkey(2)));
    EXPECT_EQ(body_text(8, 2, 9), "MAIN MENU");
    EXPECT_EQ(test::rstrip(body_text(1, 5, 78)), "");
    EXPECT_EQ(fkey_row, 3);
    EXPECT_FALSE(codeplug_modified);
}

TEST_F(ChangeMenuTest, MenuTableAfterAGet) {
    editor::codeplug_from_archive = true;
    screen_title = "";
    ASSERT_TRUE(run(""));
    EXPECT_EQ(body_text(25, 2, 30), "CHANGE/VIEW Codeplug Data MENU");
    const char* const lines[] = {"F1  - HELP",
                                 "F2  - TIMEOUT",
                                 "F3  -",
                                 "F4  -",
                                 "F5  - MODE Configuration",
                                 "F6  -",
                                 "F7  - REMOTE OPTION Configuartion",
                                 "F8  -",
                                 "F9  -",
                                 "F10 - EXIT"};
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(test::rstrip(body_text(8, 4 + i, 70)), lines[i - 1]);
    EXPECT_EQ(test::rstrip(test::text_at(2, 5, 39)), "CHANGE/VIEW");
    EXPECT_EQ(fkey_row, 8);
    // The panel reads the menu's own title back from every sub-screen,
    // while the sub-screens' titles start afresh.
    for (const std::string& sub : {fkey(2) + fkey(10), fkey(5) + fkey(10), fkey(1) + fkey(10)}) {
        SetUp();
        editor::codeplug_from_archive = true;
        ASSERT_TRUE(run(sub));
        EXPECT_EQ(test::rstrip(test::text_at(2, 5, 39)), "CHANGE/VIEW");
        EXPECT_EQ(screen_title, "");
    }
    EXPECT_EQ(body_text(25, 2, 30), "CHANGE/VIEW Codeplug Data MENU");
}

// Opening an editing screen marks the codeplug as changed, even when it is
// left at once; F7 without a board does not.
TEST_F(ChangeMenuTest, OpeningAnEditingScreenMarksTheCodeplug) {
    struct Case {
        const char* name;
        std::string keys;
        int16_t remote_installed;
        bool modified;
        const char* box;
    } cases[] = {
        {"timeout", fkey(2) + fkey(10), 0, true, nullptr},
        {"mode", fkey(5) + fkey(10), 0, true, nullptr},
        {"remote option with a board", fkey(7), 1, true, nullptr},
        {"remote option without a board", fkey(7), 0, false, "REMOTE Option not installed"},
        {"help only", fkey(1) + fkey(10), 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        editor::codeplug_from_radio = true;
        radio_config.remote_installed = c.remote_installed;
        ASSERT_TRUE(run(c.keys));
        EXPECT_EQ(codeplug_modified, c.modified);
        if (c.box != nullptr) {
            EXPECT_TRUE(box_shows(c.box));
            EXPECT_TRUE(box_shows("Check your equipment"));
            // F2 closes it and the menu is shown again.
            SetUp();
            editor::codeplug_from_radio = true;
            ASSERT_TRUE(run(c.keys + fkey(2)));
            EXPECT_EQ(body_text(25, 2, 30), "CHANGE/VIEW Codeplug Data MENU");
            EXPECT_FALSE(codeplug_modified);
        }
    }
}

TEST_F(ChangeMenuTest, EditingScreensOpenUnderTheMenuTitle) {
    editor::codeplug_from_radio = true;
    ASSERT_TRUE(run(fkey(2)));
    EXPECT_EQ(test::rstrip(test::text_at(2, 5, 39)), "CHANGE/VIEW:Timeout");
    EXPECT_EQ(fkey_row, 2);
    SetUp();
    editor::codeplug_from_radio = true;
    ASSERT_TRUE(run(fkey(5)));
    EXPECT_EQ(test::rstrip(test::text_at(2, 5, 39)), "CHANGE/VIEW:Mode");
}

TEST_F(ChangeMenuTest, KeysWithoutAMeaningBeep) {
    editor::codeplug_from_radio = true;
    for (const std::string& key : {fkey(3), fkey(4), fkey(6), fkey(8), fkey(9), test::kEnter, test::key_up()}) {
        const int beeps = beep_count();
        ASSERT_TRUE(run(key));
        EXPECT_EQ(status_line(1), "Key Not Defined.  See Menu Below.");
        EXPECT_EQ(beep_count(), beeps + 1);
        SetUp();
        editor::codeplug_from_radio = true;
    }
    EXPECT_FALSE(codeplug_modified);
}

// F10 in an editing screen comes back to the menu; Esc there unwinds
// through the menu to its caller; F10 in the menu goes back one level.
TEST_F(ChangeMenuTest, F10AndEscUnwinding) {
    editor::codeplug_from_radio = true;
    ASSERT_TRUE(run(fkey(2) + fkey(10)));
    EXPECT_EQ(body_text(25, 2, 30), "CHANGE/VIEW Codeplug Data MENU");
    SetUp();
    editor::codeplug_from_radio = true;
    ASSERT_FALSE(run(fkey(2) + test::kEsc));
    EXPECT_EQ(current_key, KEY_EXIT);
    EXPECT_TRUE(escape_pressed);
    SetUp();
    editor::codeplug_from_radio = true;
    ASSERT_FALSE(run(fkey(10)));
    EXPECT_EQ(current_key, KEY_NONE);
    EXPECT_EQ(fkey_row, 3);
}

}  // namespace
