/*
 * Runs the timeout timer screen on scripted keys and compares the stored value, the field, the
 * messages and the beeps. Each run selects the body window, feeds the keys and reports whether the
 * screen was still waiting when they ran out: true means it is still open, false means it ended
 * itself. The timer and the trunked flag are set in the shared radio record before a run, and
 * results are read from that record and from the screen afterwards.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "editor/radio_config.h"
#include "editor/timeout_screen.h"
#include "editor_screen_support.h"
#include "file_test_support.h"
#include "print/printer.h"
#include "temp_dir.h"

namespace {

using namespace ui;
using test::body_text;
using test::fkey;
using test::key_down;
using test::key_up;
using test::status_line;
using test::typed;

class TimeoutScreenTest : public ::testing::Test {
protected:
    void SetUp() override { test::reset_program_state(); }
    // Runs the screen from the main window as the CHANGE/VIEW menu calls it.
    bool run(const std::string& keys) {
        // The body_text positions in these tests are relative to this window, so it has to be
        // selected before the screen draws.
        select_window(kBodyWindow);
        return test::run_on_keys(keys, [] { editor::timeout_screen(8); });
    }
};

TEST_F(TimeoutScreenTest, ConventionalStationLayout) {
    editor::radio_config.timeout_timer = 7;
    // With no keys the screen draws itself and waits, which leaves the untouched layout to
    // compare.
    ASSERT_TRUE(run(""));
    EXPECT_EQ(body_text(33, 2, 13), "TIMEOUT TIMER");
    EXPECT_EQ(body_text(33, 3, 14), "============= ");
    // The value is right-aligned in a field of three at columns 50 to 52, so 7 stands in column
    // 52.
    EXPECT_EQ(body_text(15, 6, 42), "TIMEOUT TIMER [1 - 255 / OFF] :      7    ");
    EXPECT_EQ(test::rstrip(test::text_at(2, 5, 39)), "CHANGE/VIEW:Timeout");
    EXPECT_EQ(test::message_line(1), "Select Function Keys F1 - F10");
    EXPECT_EQ(test::message_line(2), "Enter Value");
    EXPECT_EQ(fkey_row, 2);
}

// Typed values and the arrows: what is stored, what the field shows, and
// the refusal with the range hint, a beep and BEL.
TEST_F(TimeoutScreenTest, TypedValuesAndArrows) {
    // A refusal leaves both the record and the field at the starting value. 0 and OFF are the same
    // setting: 0 is stored and OFF is shown. An arrow acts on the text just typed, so 12 followed
    // by Up gives 13, and at either end of the range it does nothing, without a beep.
    struct Case {
        const char* name;
        uint16_t start;
        std::string keys;
        uint16_t stored;
        const char* shown;
        const char* status;
    } cases[] = {
        {"256 refused", 30, typed("256", 3) + "\r", 30, " 30", " VALUE is   0 to 255"},
        {"letters refused", 30, typed("ABC", 3) + "\r", 30, " 30", " VALUE is   0 to 255"},
        {"minus refused", 30, typed("-1", 3) + "\r", 30, " 30", " VALUE is   0 to 255"},
        {"OFF stores 0", 30, typed("OFF", 3) + "\r", 0, "OFF", ""},
        {"0 stores 0", 30, typed("0", 3) + "\r", 0, "OFF", ""},
        {"255 accepted", 30, typed("255", 3) + "\r", 255, "255", ""},
        {"typed then Up", 30, typed("12", 3) + key_up(), 13, " 13", ""},
        {"Up at 255 stays", 255, key_up(), 255, "255", ""},
        {"Down at OFF stays", 0, key_down(), 0, "OFF", ""},
        {"Up at OFF gives 1", 0, key_up(), 1, "  1", ""},
        {"Down at 1 gives OFF", 1, key_down(), 0, "OFF", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture resets only once per test, so each case resets again; otherwise a status
        // line left by a refused case would show up in the next one.
        SetUp();
        editor::radio_config.timeout_timer = c.start;
        const int beeps = beep_count();
        ASSERT_TRUE(run(c.keys));
        EXPECT_EQ(editor::radio_config.timeout_timer, c.stored);
        EXPECT_EQ(body_text(50, 6, 3), c.shown);
        EXPECT_EQ(status_line(1), c.status);
        // A beep is expected exactly when the case expects a status text.
        EXPECT_EQ(beep_count() > beeps, *c.status != '\0');
    }
}

TEST_F(TimeoutScreenTest, RefusedTextKeepsTheFieldOpenEvenForF10) {
    editor::radio_config.timeout_timer = 30;
    // 300 is above 255, so F10 does not leave: the check comes first and the screen goes on
    // waiting.
    ASSERT_TRUE(run(typed("300", 3) + fkey(10)));
    EXPECT_EQ(status_line(1), " VALUE is   0 to 255");
    // Back in the field: the next accepted value and F10 leave.
    ASSERT_FALSE(run(typed("40", 3) + fkey(10)));
    EXPECT_EQ(editor::radio_config.timeout_timer, 40);
    // Leaving by F10 hands no key on to the caller, while Esc leaves KEY_EXIT behind.
    EXPECT_EQ(current_key, KEY_NONE);
    // A value from the station outside the range, not typed over, lets F10
    // leave and stands.
    editor::radio_config.timeout_timer = 300;
    // The range check applies to typed text, so an untouched 300 neither blocks F10 nor gets
    // changed.
    ASSERT_FALSE(run(fkey(10)));
    EXPECT_EQ(editor::radio_config.timeout_timer, 300);
}

TEST_F(TimeoutScreenTest, TrunkedStationChangesNothing) {
    editor::radio_config.trunked = 1;
    editor::radio_config.timeout_timer = 9;
    const int beeps = beep_count();
    // The arrows and Enter are ignored silently on a trunked station, and the screen stays open.
    ASSERT_TRUE(run(key_up() + key_down() + "\r"));
    EXPECT_EQ(editor::radio_config.timeout_timer, 9);
    EXPECT_EQ(beep_count(), beeps);
    EXPECT_EQ(body_text(12, 6, 50), "TIMEOUT TIMER (TOT) IS NOT AVAILABLE FOR TRUNKING.");
    EXPECT_EQ(body_text(17, 7, 40), "TO CHANGE THE TOT VALUE USE ORVELIN RSS.");
    EXPECT_EQ(test::text_at(42, 3, 2), "  ");
    // The second message line is empty because there is no field to enter a value in.
    EXPECT_EQ(test::message_line(2), "");
    // Only HELP, PRINT SCREEN and EXIT act.
    ASSERT_TRUE(run(fkey(3)));
    EXPECT_EQ(status_line(1), "Key Not Defined.  See Menu Below.");
    // The count is compared with the one from before the first run, so it shows one beep for F3
    // and none for the earlier keys.
    EXPECT_EQ(beep_count(), beeps + 1);
    EXPECT_EQ(editor::radio_config.timeout_timer, 9);
}

TEST_F(TimeoutScreenTest, F5PrintsTheScreen) {
    // The variable sends the printer port to a file in the temporary directory, where the printed
    // screen can be read back.
    const test::TempDir dir("timeout");
    ::setenv("KORVALIS_LPT1", (dir / "LPT1.PRN").c_str(), 1);
    editor::radio_config.timeout_timer = 42;
    ASSERT_TRUE(run(fkey(5)));
    ::unsetenv("KORVALIS_LPT1");
    // The printer state is reset before the file is read; keep this order.
    print::reset_printer_state();
    const std::string printed = test::slurp(dir / "LPT1.PRN");
    EXPECT_NE(printed.find("TIMEOUT TIMER [1 - 255 / OFF] :     42"), std::string::npos) << printed;
}

TEST_F(TimeoutScreenTest, EscLeavesWithKeyExitAndKeepsTheValue) {
    editor::radio_config.timeout_timer = 30;
    // Esc accepts the typed text on its way out: 45 is stored, and the earlier 30 does not come
    // back.
    ASSERT_FALSE(run(typed("45", 3) + test::kEsc));
    EXPECT_EQ(editor::radio_config.timeout_timer, 45);
    EXPECT_EQ(current_key, KEY_EXIT);
    EXPECT_TRUE(escape_pressed);
}

}  // namespace
