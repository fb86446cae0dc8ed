// The remote option screen and its four parameter screens, run against
// scripted keys and read back from the cell array.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive_test_support.h"
#include "config/config.h"
#include "editor/dc_delay_screen.h"
#include "editor/durations_screen.h"
#include "editor/functions_screen.h"
#include "editor/radio_config.h"
#include "editor/remote_labels.h"
#include "editor/remote_params.h"
#include "editor/remote_screen.h"
#include "file_test_support.h"
#include "screen_test_support.h"
#include "shell/product_files.h"
#include "ui/field_value.h"
#include "ui/fkeys.h"
#include "ui/frame.h"
#include "ui/popwarn.h"
#include "ui/screen.h"

namespace {

using namespace ui;
using editor::radio_config;
using test::ext;
using test::fkey;
using test::rstrip;
using test::text_at;

// Drives the remote option screen and its tone, DC, duration and delay screens with strings of
// scripted keys, then compares the text cells, colours, beeps and the shared radio_config with
// what is expected. A case sets up a station, changes the fields it cares about, runs one screen
// and reads the result back. A script that runs out while the screen still waits ends the run
// there, with the screen as drawn. Since radio_config, screen_title and the beep count outlive a
// run, cases reset them, clear them or compare differences.
const std::string kUp = ext(platform::scan::kUp);
const std::string kDown = ext(platform::scan::kDown);
const std::string kHome = ext(platform::scan::kHome);
const std::string kEnd = ext(platform::scan::kEnd);
const std::string kBackTab = ext(platform::scan::kBackTab);
const std::string kDel = ext(platform::scan::kDel);
const std::string kTab = "\t";
const std::string kEnter = test::kEnter;
const std::string kEsc = test::kEsc;

// A count of zero gives an empty string. The durations cases rely on this: parameter 1 needs 1 - 1
// = 0 Tabs to be reached.
std::string times(int n, const std::string& key) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key;
    return keys;
}

// The CHANGE/VIEW menu's key row, which the remote option screen puts back.
constexpr int kCallerRow = 8;

// Positions in the body window, which starts at screen column 2, row 7.
std::string body_at(int col, int row, size_t length) { return text_at(col + 1, row + 6, length); }
// Uses the same shift as body_at, so one pair of coordinates serves for text and colour: body
// column 22, row 5 is screen column 23, row 11.
uint8_t body_attr(int col, int row) { return test::attr_at(col + 1, row + 6); }
// Trailing blanks are stripped here, so a title that ends in a blank has to be checked through
// ui::screen_title instead.
std::string title() { return rstrip(text_at(2, 5, 39)); }
std::string message_line(int n) { return rstrip(text_at(42, 1 + n, 38)); }
std::string status_line(int n) { return rstrip(text_at(42, 3 + n, 38)); }
// Worked out at each call from the current configuration, so the expected colour follows whatever
// colours are set at that moment.
uint8_t highlight_attr() { return colour_attr(config::config.highlight_colour, config::config.background); }
uint8_t text_attr_of_config() { return colour_attr(config::config.text_colour, config::config.background); }

// A station with a remote option board, on the archive's drive C:, as the
// CHANGE/VIEW menu leaves it: title panel blank, body window selected.
class RemoteScreenTest : public test::ArchiveTest {
protected:
    // The base fixture is set up first and the body window is selected last, because the screens
    // under test draw into the window that the menu has left selected.
    void SetUp() override {
        ArchiveTest::SetUp();
        editor::build_duration_labels();
        radio_config.remote_installed = 1;
        radio_config.remote_version = "R01.20";
        editor::codeplug_from_radio = true;
        select_window(kBodyWindow);
    }
    // Keys a screen did not read are dropped, so that they cannot be taken by the first screen of
    // the next test.
    void TearDown() override {
        platform::key_clear();
        ArchiveTest::TearDown();
    }
    // The version goes with the board, R02.31 for "B" and R01.20 for anything else, so a case
    // names only the type and the board. The other radio_config fields are left alone, and a case
    // sets those it needs itself.
    void station(int type, const std::string& board) {
        radio_config.remote_type = static_cast<int16_t>(type);
        radio_config.remote_board = board;
        radio_config.remote_version = board == "B" ? "R02.31" : "R01.20";
    }
    // Runs a screen with the keys; true when it returned on its own, false
    // when it was still waiting for a key at the end of the script.
    bool run(void (*screen)(int), const std::string& keys) {
        // Every screen gets the same caller row, 8. A screen that returns must leave fkey_row at
        // that value, which is how the tests tell that the key row was put back.
        return test::run_screen(keys, [screen] { screen(kCallerRow); });
    }
};

// ---- The remote option screen ----

TEST_F(RemoteScreenTest, TitleKeyRowAndLinesByTypeAndBoard) {
    // The mode text is padded to seven characters, the length of DIGITAL, so the comparison also
    // covers the cells behind a shorter name.
    struct Case {
        int type;
        const char* board;
        const char* title;
        int row;
        const char* mode;
    } cases[] = {
        {0, "B", "CHANGE/VIEW:Remote:TONE", 9, "TONE   "},
        {0, "A", "CHANGE/VIEW:Remote:TONE", 11, "TONE   "},
        {1, "B", "CHANGE/VIEW:Remote:DC", 15, "DC     "},
        {1, "A", "CHANGE/VIEW:Remote:DC", 17, "DC     "},
        {2, "B", "CHANGE/VIEW:Remote:DIGITAL", 10, "DIGITAL"},
        {2, "A", "CHANGE/VIEW:Remote:DIGITAL", 2, "DIGITAL"},
        // A kind the board reports beyond the three: no name, offered as digital.
        {7, "A", "CHANGE/VIEW:Remote:DIGITAL", 2, "       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + c.board);
        station(c.type, c.board);
        // With an empty script the screen draws itself and then finds no key to read, so false is
        // the expected result and everything below looks at the first drawing.
        EXPECT_FALSE(run(editor::remote_screen, ""));
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(fkey_row, c.row);
        EXPECT_EQ(body_at(30, 2, 18), "GENERAL PARAMETERS");
        // Nineteen cells are read for an underline of eighteen, so one that runs too long is
        // noticed.
        EXPECT_EQ(body_at(30, 3, 19), std::string(18, '=') + " ");
        // The labels' trailing blanks run under the values at column 45.
        EXPECT_EQ(body_at(28, 5, 25), "MODE:" + std::string(12, ' ') + c.mode + " ");
        // The label takes 8 columns and the blanks 9, which puts the value at 28 + 17 = 45, in
        // line with the mode above it. The two closing blanks show that nothing follows the
        // version.
        EXPECT_EQ(body_at(28, 7, 25), "VERSION:" + std::string(9, ' ') + radio_config.remote_version + "  ");
        const bool b = std::string(c.board) == "B";
        // On a "B" board the value again starts at column 45: 17 + 19 for the label + 9 blanks. On
        // an "A" board the whole stretch must be blank, label included.
        EXPECT_EQ(body_at(17, 10, 42),
                  b ? "RECEIVE AUDIO PATH:" + std::string(9, ' ') + "FLAT AUDIO    " : std::string(42, ' '));
        EXPECT_EQ(message_line(1), "Select Function Keys F1 - F10");
        EXPECT_EQ(message_line(2), b ? "Use arrow to change value" : "");
        // A run that ends at the key prompt does not take its title back. Without this the next
        // case would start with the old text still in screen_title.
        screen_title.clear();
    }
}

TEST_F(RemoteScreenTest, ArrowsAndDefaultSetTheAudioPathOnABoardB) {
    // The path is held as text, "0" for flat and "1" for filtered. Either arrow swaps the two,
    // while DEFAULT sets "1" whatever was there, so pressing it on "1" changes nothing.
    struct Case {
        const char* board;
        const char* path;
        std::string keys;
        const char* after;
        const char* shown;  // nullptr: no audio line
        int beeps;
    } cases[] = {
        {"B", "0", kUp, "1", "FILTERED AUDIO", 0},
        {"B", "1", kDown, "0", "FLAT AUDIO    ", 0},
        {"B", "0", kUp + kDown + kUp, "1", "FILTERED AUDIO", 0},
        // A path from a file that is neither: shown as filtered, the first arrow makes it flat.
        {"B", "X", "", "X", "FILTERED AUDIO", 0},
        {"B", "X", kDown, "0", "FLAT AUDIO    ", 0},
        {"B", "0", fkey(6), "1", "FILTERED AUDIO", 0},
        {"B", "1", fkey(6), "1", "FILTERED AUDIO", 0},
        // An "A" board has no audio path: arrows do nothing, DEFAULT is not a key here.
        {"A", "0", kUp + kDown, "0", nullptr, 0},
        {"A", "0", fkey(6), "0", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.board) + c.path + " " + std::to_string(c.keys.size()));
        station(0, c.board);
        radio_config.rx_audio_path = c.path;
        // The beep count runs on through the whole program, so only the difference across the run
        // says what this case did.
        const int beeps = beep_count();
        EXPECT_FALSE(run(editor::remote_screen, c.keys));
        EXPECT_EQ(radio_config.rx_audio_path, c.after);
        EXPECT_EQ(beep_count() - beeps, c.beeps);
        // The audio path is the value the arrows change, hence it is expected in the highlight
        // colours, on the row that an "A" board leaves blank.
        if (c.shown) {
            EXPECT_EQ(body_at(45, 10, 14), c.shown);
            EXPECT_EQ(body_attr(45, 10), highlight_attr());
        } else {
            EXPECT_EQ(body_at(17, 10, 42), std::string(42, ' '));
        }
        if (c.beeps) {
            EXPECT_EQ(status_line(1), "Key Not Defined.  See Menu Below.");
        }
        screen_title.clear();
    }
}

TEST_F(RemoteScreenTest, FunctionKeysOpenTheParameterScreensByTypeAndBoard) {
    // F2 leads to the durations on a tone remote and to the delay on a DC remote with a "B" board.
    // F4 leads to the functions of either kind. A digital remote has none of these keys.
    struct Case {
        int type;
        const char* board;
        int key;
        const char* title;  // nullptr: the key is refused with a beep
    } cases[] = {
        {0, "A", 2, "CHANGE/VIEW:Remote:TONE:Durations"},
        {0, "B", 2, "CHANGE/VIEW:Remote:TONE:Durations"},
        {0, "A", 4, "CHANGE/VIEW:Remote:TONE:Functions"},
        {1, "B", 2, "CHANGE/VIEW:Remote:DC:DC"},  // ":DC " keeps its blank
        {1, "A", 2, nullptr},                     // no DC delay on an "A" board
        {1, "A", 4, "CHANGE/VIEW:Remote:DC:Functions"},
        {1, "B", 4, "CHANGE/VIEW:Remote:DC:Functions"},
        {2, "B", 2, nullptr},
        {2, "B", 4, nullptr},
        {2, "A", 2, nullptr},
        {2, "A", 4, nullptr},
        {2, "A", 6, nullptr},
        {0, "B", 3, nullptr},
        {0, "B", 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + c.board + " F" + std::to_string(c.key));
        station(c.type, c.board);
        const int beeps = beep_count();
        // The run ends at a key prompt in both outcomes, in the opened screen or still in the
        // option screen, so the title, the beep and the body text have to tell them apart.
        EXPECT_FALSE(run(editor::remote_screen, fkey(c.key)));
        if (c.title) {
            EXPECT_EQ(title(), c.title);
            EXPECT_EQ(beep_count(), beeps);
        } else {
            EXPECT_EQ(beep_count() - beeps, 1);
            EXPECT_EQ(status_line(1), "Key Not Defined.  See Menu Below.");
            // The refused key must leave the option screen standing, not just sound the beep.
            EXPECT_EQ(body_at(30, 2, 18), "GENERAL PARAMETERS");
        }
        screen_title.clear();
    }
    // title() strips the closing blank, so the DC delay case is run once more to compare
    // screen_title itself.
    station(1, "B");
    EXPECT_FALSE(run(editor::remote_screen, fkey(2)));
    EXPECT_EQ(ui::screen_title, "CHANGE/VIEW:Remote:DC:DC ");
}

TEST_F(RemoteScreenTest, F10GoesBackOneScreenAndEscUnwindsAll) {
    station(0, "B");
    // F10 in the tone functions screen comes back to the remote option
    // screen, its title and key row; F10 there leaves it.
    EXPECT_FALSE(run(editor::remote_screen, fkey(4) + fkey(10)));
    EXPECT_EQ(title(), "CHANGE/VIEW:Remote:TONE");
    EXPECT_EQ(fkey_row, 9);
    EXPECT_EQ(body_at(30, 2, 18), "GENERAL PARAMETERS");
    screen_title.clear();
    // F2 opens the durations, the first F10 leaves them and the second leaves the option screen.
    // The key must be used up by then: with current_key at KEY_NONE the caller has no F10 left to
    // act on.
    EXPECT_TRUE(run(editor::remote_screen, fkey(2) + fkey(10) + fkey(10)));
    EXPECT_EQ(fkey_row, kCallerRow);
    EXPECT_EQ(current_key, KEY_NONE);

    // Esc two screens down leaves both, and says so to the caller.
    EXPECT_TRUE(run(editor::remote_screen, fkey(4) + kEsc));
    // Unlike F10, Esc stays in current_key after both screens have gone, and that is what lets
    // each caller in turn leave as well.
    EXPECT_EQ(current_key, KEY_EXIT);
    EXPECT_TRUE(escape_pressed);
    EXPECT_EQ(fkey_row, kCallerRow);
    EXPECT_EQ(title(), "");
}

// F1 opens each screen's own help topic (on the durations screen that of
// the parameter being edited), F5 prints the screen.
TEST_F(RemoteScreenTest, HelpTopicAndPrintScreenOnEveryScreen) {
    std::filesystem::copy_file(std::filesystem::path(KORVALIS_DIST_DIR) / "KORVALIS.HLP", drive_ / "KORVALIS.HLP");
    ::setenv("KORVALIS_LPT1", (drive_ / "LPT1.PRN").c_str(), 1);
    // The durations screen appears three times because its help depends on the parameter: no key
    // gives the first, two Tabs the third and End the last.
    struct Case {
        const char* what;
        void (*screen)(int);
        std::string keys;  // before F1
        const char* help;  // a line of the topic
        const char* body;  // a line of the screen, printed by F5
    } cases[] = {
        {"remote", editor::remote_screen, "", "REMOTE OPTION", "GENERAL PARAMETERS"},
        {"tone functions", editor::tone_functions_screen, "",
         "Each function tone that the console sends, 2050 Hz down to 650 Hz, makes", "1950Hz       :"},
        {"DC functions", editor::dc_functions_screen, "",
         "A DC remote console controls the station with line currents: +12.5,", "Use ENTER for next field"},
        {"durations, first", editor::durations_screen, "", "TONE DURATIONS: MIN GUARD TONE DURATION",
         "All values except sensitivity"},
        {"durations, third", editor::durations_screen, kTab + kTab, "TONE DURATIONS: MIN FUNCTION TONE DURATION",
         "Max Function Tone Duration"},
        {"durations, last", editor::durations_screen, kEnd, "TONE DURATIONS: LINE SENSITIVITY",
         "Line Sensitivity [1 - 255]"},
        {"DC delay", editor::dc_delay_screen, "",
         "DC DELAY is the delay, in milliseconds, with which the board acts on the", "DC DELAY :"},
    };
    // Searches all 25 rows, so the check does not depend on where the help box is placed.
    auto on_screen = [](const std::string& text) {
        for (int row = 1; row <= 25; ++row)
            if (test::row_text(row).find(text) != std::string::npos) return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One tone station serves for all the screens. The DC screens are called directly here, so
        // the option screen's choice by type does not come into it.
        station(0, "B");
        // The print file of the case before is removed, so the text found below can only come from
        // this screen's own F5.
        std::filesystem::remove(drive_ / "LPT1.PRN");
        EXPECT_FALSE(run(c.screen, fkey(5)));
        EXPECT_NE(test::slurp(drive_ / "LPT1.PRN").find(c.body), std::string::npos);
        screen_title.clear();
        // The script ends with the help still open. Its popups are therefore closed after the
        // check, or they would lie over the next case's screen.
        EXPECT_FALSE(run(c.screen, c.keys + fkey(1)));
        EXPECT_TRUE(on_screen(c.help));
        while (open_popup_count() > 0) close_popup();
        screen_title.clear();
    }
    ::unsetenv("KORVALIS_LPT1");
}

// ---- The function selector ----

TEST_F(RemoteScreenTest, SelectorOffersThreeSetsAndWrapsAtTheirEnds) {
    // A step is (index + 1) or (index + size - 1) modulo the size of the set: 22 entries for an
    // "A" board, 26 for a "B" board and 111 for an extended model, whatever its board. From 26 on
    // an "A" board Up gives 27 mod 22 = 5; from 120 on an extended model it gives 121 mod 111 =
    // 10. The extended set repeats the step while it lands on 26 or 27.
    struct Case {
        const char* what;
        int extended;
        const char* board;
        int start;
        std::string keys;
        int end;
        const char* shown;
    } cases[] = {
        {"A: Up from MONITOR SQ OFF", 0, "A", 21, kUp, 0, "EMPTY"},
        {"A: Down from EMPTY", 0, "A", 0, kDown, 21, "MONITOR SQ OFF"},
        {"A: Up through the named functions", 0, "A", 16, times(3, kUp), 19, "REPEATER OFF"},
        {"B: Up from MONITOR SQ OFF", 0, "B", 21, kUp, 22, "SCAN"},
        {"B: Up from RESET", 0, "B", 25, kUp, 0, "EMPTY"},
        {"B: Down from EMPTY", 0, "B", 0, kDown, 25, "RESET"},
        {"extended: Up from RESET", 1, "A", 25, kUp, 28, "CHANNEL 17"},
        {"extended: Down from CHANNEL 17", 1, "B", 28, kDown, 25, "RESET"},
        {"extended: Up from CHANNEL 99", 1, "A", 110, kUp, 0, "EMPTY"},
        {"extended: Down from EMPTY", 1, "A", 0, kDown, 110, "CHANNEL 99"},
        {"extended: CHANNEL 16 up to MONITOR", 1, "A", 15, times(2, kUp), 17, "MONITOR"},
        // EXTENDED ON / OFF from a file: the first arrow passes over both.
        {"extended: Up from EXTENDED ON", 1, "A", 26, kUp, 28, "CHANNEL 17"},
        {"extended: Down from EXTENDED OFF", 1, "A", 27, kDown, 25, "RESET"},
        {"extended: Down from EXTENDED ON", 1, "A", 26, kDown, 25, "RESET"},
        {"extended: Up from EXTENDED OFF", 1, "A", 27, kUp, 28, "CHANNEL 17"},
        // Outside the offered set: the first arrow steps into it.
        {"A: Up from EXTENDED ON", 0, "A", 26, kUp, 5, "CHANNEL  5"},
        {"B: Down from CHANNEL 17", 0, "B", 28, kDown, 1, "CHANNEL  1"},
        {"A: Up from a byte of 120", 0, "A", 120, kUp, 11, "CHANNEL 11"},
        {"extended: Up from a byte of 120", 1, "A", 120, kUp, 10, "CHANNEL 10"},
        // Keys without a meaning in the selector change nothing.
        {"A: letters and Home", 0, "A", 3, "x5" + kHome + kEnd, 3, "CHANNEL  3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        station(0, c.board);
        radio_config.extended_model = static_cast<int16_t>(c.extended);
        // Tone 1 is the one selected when the screen opens, so the arrows work on it without a Tab
        // first. Entry 0 of the array belongs to no tone.
        radio_config.tone_function[1] = static_cast<uint8_t>(c.start);
        EXPECT_FALSE(run(editor::tone_functions_screen, c.keys));
        EXPECT_EQ(radio_config.tone_function[1], c.end);
        // The name is filled up to the 14 columns of the field, so leftovers of a longer name
        // shown before the key would be caught.
        EXPECT_EQ(body_at(22, 5, 14), (std::string(c.shown) + std::string(14, ' ')).substr(0, 14));
        EXPECT_EQ(body_attr(22, 5), colour_attr(7, 0));  // the selected line
        screen_title.clear();
    }
}

TEST_F(RemoteScreenTest, ToneFunctionsScreenShowsFifteenTonesAndMovesBetweenThem) {
    station(0, "B");
    // The array has a sixteenth tone that this screen does not draw. It gets a value of its own so
    // that a line for it would stand out.
    radio_config.tone_function[16] = 9;  // kept, not shown
    radio_config.tone_function[15] = 4;
    EXPECT_FALSE(run(editor::tone_functions_screen, ""));
    EXPECT_EQ(title(), ":Functions");  // appended to the caller's (here empty) title
    EXPECT_EQ(fkey_row, 10);
    EXPECT_EQ(body_at(29, 2, 21), "TONE FUNCTIONS SELECT");
    EXPECT_EQ(body_at(29, 3, 21), std::string(21, '='));
    // Tone k is 2150 - 100 * k Hz. Tones 1 to 8 fill rows 5 to 12 on the left, and tones 9 to 15
    // rows 5 to 11 on the right, so 1050 Hz is tone 11 on row 7.
    EXPECT_EQ(body_at(5, 5, 31), "2050Hz       :   MONITOR       ");
    EXPECT_EQ(body_at(5, 6, 31), "1950Hz       :   CHANNEL  1    ");
    EXPECT_EQ(body_at(5, 12, 31), "1350Hz       :   EMPTY         ");
    EXPECT_EQ(body_at(45, 7, 31), "1050Hz       :   EMPTY         ");
    EXPECT_EQ(body_at(45, 8, 31), " 950Hz       :   EMPTY         ");
    EXPECT_EQ(body_at(45, 11, 31), " 650Hz       :   CHANNEL  4    ");
    EXPECT_EQ(body_at(45, 12, 31), std::string(31, ' '));  // no 550 Hz line
    EXPECT_EQ(message_line(1), "Select Function Keys F1 - F10");
    EXPECT_EQ(message_line(2), "Use Up/Down Arrows to Scroll");
    // Only the selected line has this colour; the line below it keeps the normal text colour.
    EXPECT_EQ(body_attr(22, 5), colour_attr(7, 0));
    EXPECT_EQ(body_attr(22, 6), text_attr_of_config());
    screen_title.clear();

    // Enter, Tab and Shift-Tab move between the tones, 15 going round to 1.
    struct Case {
        // Each script ends in Up, and the tone that changes shows where the keys before it have
        // moved the selection.
        std::string keys;
        int tone;  // the one Up changed
    } cases[] = {
        {kEnter + kUp, 2},
        {kTab + kTab + kUp, 3},
        {kBackTab + kUp, 15},
        {times(15, kTab) + kUp, 1},
        {times(8, kTab) + kUp, 9},
        {kBackTab + kTab + kUp, 1},
        // Home and End are not keys of this screen's selector.
        {kTab + kHome + kEnd + kUp, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone);
        // Puts the functions back to their starting values, so a change made by the case before is
        // not carried along.
        editor::reset_remote_option();
        station(0, "B");
        // Takes a copy of all tones and steps just one of them. Comparing the whole array
        // afterwards proves that no other tone was touched.
        auto expected = radio_config.tone_function;
        // The size of the step comes from step_function itself, since its results are pinned down
        // by the selector cases above. Here only the choice of tone matters.
        expected[c.tone] = static_cast<uint8_t>(editor::step_function(expected[c.tone], true, radio_config));
        EXPECT_FALSE(run(editor::tone_functions_screen, c.keys));
        EXPECT_EQ(radio_config.tone_function, expected);
        screen_title.clear();
    }
}

TEST_F(RemoteScreenTest, ToneFunctionDefaultsByKindOfStation) {
    using Tones = std::array<uint8_t, editor::kFunctionTones + 1>;
    // The kinds are tried in this order: repeater, trunked, one mode, the rest. The first row is
    // trunked and has one mode as well, yet gets the repeater's set. The board matters only for
    // tones 6 and 7, which are 23 and 22 on a "B" board and empty on an "A" board in the last two
    // kinds.
    struct Case {
        const char* what;
        int repeater, trunked, modes;
        const char* board;
        Tones want;  // [16] is kept
    } cases[] = {
        {"repeater", 1, 1, 1, "B", {0, 17, 1, 0, 0, 0, 19, 18, 0, 0, 0, 0, 0, 0, 0, 0, 33}},
        {"trunked", 0, 1, 55, "B", {0, 0, 24, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 33}},
        {"one mode, B", 0, 0, 1, "B", {0, 17, 1, 0, 0, 0, 23, 22, 0, 0, 0, 0, 0, 0, 0, 0, 33}},
        {"one mode, A", 0, 0, 1, "A", {0, 17, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 33}},
        {"the rest, B", 0, 0, 55, "B", {0, 17, 1, 2, 5, 10, 23, 22, 3, 4, 6, 0, 7, 8, 20, 9, 33}},
        {"the rest, A", 0, 0, 110, "A", {0, 17, 1, 2, 5, 10, 0, 0, 3, 4, 6, 0, 7, 8, 20, 9, 33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        station(0, c.board);
        radio_config.repeater = static_cast<int16_t>(c.repeater);
        radio_config.trunked = static_cast<uint8_t>(c.trunked);
        radio_config.mode_count = static_cast<int16_t>(c.modes);
        // 40 is in none of the expected sets, so a tone that should become empty fails if DEFAULT
        // skips it. The fill starts at entry 1 because entry 0 is expected to stay 0.
        std::fill(radio_config.tone_function.begin() + 1, radio_config.tone_function.end(), 40);
        radio_config.tone_function[16] = 33;
        EXPECT_FALSE(run(editor::tone_functions_screen, fkey(6)));
        EXPECT_EQ(radio_config.tone_function, c.want);
        // The screen shows what DEFAULT set.
        EXPECT_EQ(rstrip(body_at(22, 6, 14)), editor::function_name(c.want[2]));
        // Tone 10 is the second line of the right column, so both columns are seen to be redrawn.
        EXPECT_EQ(rstrip(body_at(62, 6, 14)), editor::function_name(c.want[10]));
        screen_title.clear();
    }
}

TEST_F(RemoteScreenTest, DcFunctionsScreenLinesKeysAndDefaults) {
    station(1, "A");
    EXPECT_FALSE(run(editor::dc_functions_screen, ""));
    EXPECT_EQ(title(), ":Functions");
    EXPECT_EQ(fkey_row, 14);
    EXPECT_EQ(body_at(30, 2, 19), "DC FUNCTIONS SELECT");
    const char* lines[] = {"+12.5 mA       :    EMPTY", "+ 5.5 mA       :    CHANNEL  1",
                           "+ 2.5 mA       :    EMPTY", "- 2.5 mA       :    MONITOR",
                           "- 5.5 mA       :    EMPTY", "-12.5 mA       :    EMPTY"};
    // Current n is drawn on row n + 4. Its label takes 20 columns, which puts the function name at
    // column 40.
    for (int line = 1; line <= 6; ++line) EXPECT_EQ(rstrip(body_at(20, line + 4, 40)), lines[line - 1]);
    EXPECT_EQ(body_at(10, 14, 46), "Use Up & Down arrows for function DC selection");
    EXPECT_EQ(body_at(10, 15, 24), "Use ENTER for next field");
    screen_title.clear();

    struct Case {
        std::string keys;
        int line;  // the one Up changed
    } cases[] = {
        {kUp, 1},
        {kEnter + kUp, 2},
        {kBackTab + kUp, 6},
        {times(6, kTab) + kUp, 1},
        {kEnd + kUp, 6},
        {kEnd + kHome + kUp, 1},
        {kTab + kTab + kEnd + kBackTab + kUp, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        editor::reset_remote_option();
        station(1, "A");
        auto expected = radio_config.dc_function;
        // As with the tones, one entry of a full copy is stepped and the whole array compared, so
        // a change to a second line would show.
        expected[c.line] = static_cast<uint8_t>(editor::step_function(expected[c.line], true, radio_config));
        EXPECT_FALSE(run(editor::dc_functions_screen, c.keys));
        EXPECT_EQ(radio_config.dc_function, expected);
        screen_title.clear();
    }

    using Currents = std::array<uint8_t, editor::kLineCurrents + 1>;
    // The same order of kinds as for the tones: the first row is also trunked and still gets the
    // repeater's set. Two modes are already enough for "the rest", which puts channel 2 on +12.5
    // mA and channel 1 on + 5.5 mA.
    struct Defaults {
        const char* what;
        int repeater, trunked, modes;
        Currents want;
    } defaults[] = {
        {"repeater", 1, 1, 55, {0, 1, 0, 0, 17, 0, 0}},
        {"trunked", 0, 1, 55, {0, 24, 24, 0, 0, 0, 0}},
        {"one mode", 0, 0, 1, {0, 1, 0, 0, 17, 0, 0}},
        {"the rest", 0, 0, 2, {0, 2, 1, 0, 17, 3, 4}},
    };
    for (const Defaults& d : defaults) {
        SCOPED_TRACE(d.what);
        station(1, "B");
        radio_config.repeater = static_cast<int16_t>(d.repeater);
        radio_config.trunked = static_cast<uint8_t>(d.trunked);
        radio_config.mode_count = static_cast<int16_t>(d.modes);
        // 9 appears in none of the expected sets, so lines that must end up empty have to be
        // written by DEFAULT.
        std::fill(radio_config.dc_function.begin() + 1, radio_config.dc_function.end(), 9);
        EXPECT_FALSE(run(editor::dc_functions_screen, fkey(6)));
        EXPECT_EQ(radio_config.dc_function, d.want);
        EXPECT_EQ(rstrip(body_at(40, 5, 14)), editor::function_name(d.want[1]));
        screen_title.clear();
    }
}

// An archive file whose tone function 3 names EXTENDED ON (index 26) and
// whose DC delay is 403, off the 5 ms steps; a byte of 120 as a board
// could give it is drawn through the function list, never past its end.
TEST_F(RemoteScreenTest, FunctionsAndDelayFromAnArchiveFile) {
    const std::string bytes = test::slurp(test::archive_fixture("B123ABC4.567"));
    std::vector<std::string> lines;
    // Splits the file at CR LF, and end + 2 steps over both characters. The loop counts on the
    // last line being ended in the same way.
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    // The entries are found by position, so the old text is checked before it is replaced. If the
    // fixture's layout changes, the test stops here and not at some unrelated value later.
    ASSERT_EQ(lines[13], "CHANNEL  2;");  // tone 3
    lines[13] = "EXTENDED ON;";
    ASSERT_EQ(lines[lines.size() - 2], "150;");  // the DC delay
    lines[lines.size() - 2] = "403;";
    std::string changed;
    for (const std::string& line : lines) changed += line + "\r\n";
    test::spit(arc_ / "B123ABC4.567", changed);
    ASSERT_TRUE(archive::read_archive_file("C:\\ARC", "B123ABC4.567"));
    ASSERT_EQ(radio_config.tone_function[3], 26);
    ASSERT_EQ(radio_config.dc_delay, 403);
    ASSERT_EQ(radio_config.remote_board, "B");

    // The function list ends at 110, so 120 has no name. Drawing must show EMPTY for it and leave
    // the stored value as it is.
    radio_config.tone_function[4] = 120;
    EXPECT_FALSE(run(editor::tone_functions_screen, ""));
    EXPECT_EQ(body_at(22, 7, 14), "EXTENDED ON   ");  // shown as it is
    EXPECT_EQ(body_at(22, 8, 14), "EMPTY         ");  // past the list
    screen_title.clear();
    // Two Tabs reach tone 3 for the Up, and one more reaches tone 4 for the Down. Each value is
    // brought into the 26 entries of a "B" board by its first arrow.
    EXPECT_FALSE(run(editor::tone_functions_screen, kTab + kTab + kUp + kTab + kDown));
    EXPECT_EQ(radio_config.tone_function[3], 1);   // (26 + 1) mod 26 on a "B" board
    EXPECT_EQ(radio_config.tone_function[4], 15);  // (120 + 25) mod 26
    screen_title.clear();

    // The delay steps from where it is and stays within 10..400.
    struct Case {
        // From 403, Up would give 408 and is held at 400; only a further Up from 400 itself goes
        // round to 10. Down keeps the odd offset: 78 steps give 403 - 390 = 13, the next would
        // give 8 and is held at 10, and the one after goes round to 400.
        std::string keys;
        int delay;
    } cases[] = {
        {kUp, 400},
        {kUp + kUp, 10},
        {kDown, 398},
        {times(78, kDown), 13},
        {times(79, kDown), 10},  // 8 is below the range
        {times(80, kDown), 400},
    };
    for (const Case& c : cases) {
        // An arrow key is two characters in the script, so half the length is the number of
        // presses.
        SCOPED_TRACE(c.keys.size() / 2);
        radio_config.dc_delay = 403;
        EXPECT_FALSE(run(editor::dc_delay_screen, c.keys));
        EXPECT_EQ(radio_config.dc_delay, c.delay);
        // Five cells are read although the number takes three, so a digit left over from a wider
        // value would be found.
        EXPECT_EQ(body_at(50, 5, 5), ui::right_aligned(c.delay, 3) + "  ");
        screen_title.clear();
    }
}

// ---- The DC delay screen ----

TEST_F(RemoteScreenTest, DcDelaySteppedByFiveWithItsWrap) {
    station(1, "B");
    radio_config.dc_delay = 100;
    EXPECT_FALSE(run(editor::dc_delay_screen, ""));
    EXPECT_EQ(title(), ":DC");
    // The screen's own title text ends in a blank, which the check above cannot see because
    // title() strips it.
    EXPECT_EQ(ui::screen_title, ":DC ");
    EXPECT_EQ(fkey_row, 10);
    EXPECT_EQ(body_at(34, 2, 11), "DC DURATION");
    EXPECT_EQ(body_at(34, 3, 11), std::string(11, '='));
    EXPECT_EQ(body_at(28, 5, 34), "DC DELAY :            100     msec");
    EXPECT_EQ(body_attr(50, 5), highlight_attr());
    EXPECT_EQ(body_attr(58, 5), text_attr_of_config());
    EXPECT_EQ(message_line(2), "Use arrow to change value");
    screen_title.clear();

    struct Case {
        // The start value is set for each case, so no case depends on where the one before ended.
        // 1275 is 255 * 5 and is brought to 400 by either arrow, since 1280 and 1270 are both
        // above the range.
        int from;
        std::string keys;
        int to;
        int beeps;
    } cases[] = {
        {400, kUp, 10, 0},
        {10, kDown, 400, 0},
        {395, kUp + kUp, 10, 0},
        {100, kUp + kUp + kDown, 105, 0},
        {100, kEnter, 100, 0},
        // A delay from a board (a byte of fives) may take four columns.
        {1275, kUp, 400, 0},
        {1275, kDown, 400, 0},
        // The delay is never typed; Tab and letters are no keys here.
        {100, "5" + kTab, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        radio_config.dc_delay = static_cast<int16_t>(c.from);
        const int beeps = beep_count();
        EXPECT_FALSE(run(editor::dc_delay_screen, c.keys));
        EXPECT_EQ(radio_config.dc_delay, c.to);
        EXPECT_EQ(body_at(50, 5, 5), ui::right_aligned(c.to, 3) + "  ");
        EXPECT_EQ(beep_count() - beeps, c.beeps);
        screen_title.clear();
    }
}

TEST_F(RemoteScreenTest, DcDelayDefaultFromTheDefaultsFileAndWithoutIt) {
    station(1, "B");
    // Without korvalis.dft the built-in 100 ms.
    radio_config.dc_delay = 250;
    EXPECT_FALSE(run(editor::dc_delay_screen, fkey(6)));
    EXPECT_EQ(radio_config.dc_delay, 100);
    EXPECT_EQ(body_at(50, 5, 3), "100");
    screen_title.clear();

    // The delay is the eleventh and last number of the file. 35 differs from the built-in 100 that
    // the run before left in dc_delay, so a DEFAULT that ignored the file would be noticed.
    test::spit(drive_ / "korvalis.dft",
               "144;\r\n160;\r\n90;\r\n140;\r\n40;\r\n60;\r\n150;\r\n10;\r\n20;\r\n32;\r\n"
               "35;\r\n");
    ASSERT_TRUE(shell::read_defaults_file());
    EXPECT_FALSE(run(editor::dc_delay_screen, fkey(6)));
    EXPECT_EQ(radio_config.dc_delay, 35);
    // A two-digit delay is set to the right of its three columns, with the leading 1 of the former
    // 100 wiped out.
    EXPECT_EQ(body_at(50, 5, 3), " 35");
    screen_title.clear();
}

// ---- The durations screen ----

TEST_F(RemoteScreenTest, DurationsScreenShowsLabelsAndMilliseconds) {
    station(0, "A");
    EXPECT_FALSE(run(editor::durations_screen, ""));
    EXPECT_EQ(title(), ":Durations");
    EXPECT_EQ(fkey_row, 10);
    EXPECT_EQ(body_at(17, 2, 45), "TONES DURATION AND LINE SENSITIVITY PARAMETRS");
    EXPECT_EQ(body_at(17, 3, 45), std::string(45, '='));
    const char* rows[] = {
        "Min Guard Tone Duration [60 - 110]          :   90", "Max Guard Tone Duration [120 - 500]         :  140",
        "Min Function Tone Duration [35 - 45]        :   40", "Max Function Tone Duration [55 - 65]        :   60",
        "Low Level Guard Tone Not Detected [10 - 200]:  150", "High Level Guard Tone Not Detected [5 - 15] :   10",
        "Function Tone Not Detected [15 - 25]        :   20", "Line Sensitivity [1 - 255]                  :   32",
    };
    // Parameter k stands on row k + 4. The values are in milliseconds, that is the stored units
    // times the resolution: 18 units of 5 ms show as 90.
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(body_at(15, k + 4, 50), rows[k - 1]) << k;
    EXPECT_EQ(body_at(3, 15, 74), "All values except sensitivity are in milliseconds and resolution is 5 Msec");
    EXPECT_EQ(message_line(1), "Select Function Keys F1 - F10");
    EXPECT_EQ(message_line(2), "Enter Value");
    screen_title.clear();

    // Only a tone remote has the line sensitivity.
    station(1, "A");
    // A DC station has seven parameters here, so End stops at number 7 and Up takes it from 4
    // units to 5, from 20 to 25 ms. Row 12, where the eighth would be, stays blank.
    EXPECT_FALSE(run(editor::durations_screen, kEnd + kUp));
    EXPECT_EQ(body_at(15, 12, 50), std::string(50, ' '));
    EXPECT_EQ(radio_config.tone_durations[7].value, 5);  // End is parameter 7
    screen_title.clear();
}

TEST_F(RemoteScreenTest, DurationsEditRefusesValuesOffRangeOrOffTheResolution) {
    station(0, "A");
    struct Case {
        const char* what;
        int parameter;
        std::string typed;   // over the 3-column text, then Enter
        // The typed text is in milliseconds but the stored value in units: 65 becomes 13, and a
        // refused entry leaves the 18 units of 90 ms. The sensitivity has steps of 1, so 117 is
        // stored as it is and its hint names no resolution.
        int value;           // in units, afterwards
        const char* status;  // nullptr: accepted
    } cases[] = {
        {"62 is off the 5 ms steps", 1, " 62", 18, " VALUE is  60 to 110 (res. 5 mSEC)"},
        {"115 is above 110", 1, "115", 18, " VALUE is  60 to 110 (res. 5 mSEC)"},
        {"55 is below 60", 1, " 55", 18, " VALUE is  60 to 110 (res. 5 mSEC)"},
        {"65 is taken", 1, " 65", 13, nullptr},
        {"typed with a trailing blank", 1, "65 ", 13, nullptr},
        {"with a leading zero", 1, "095", 19, nullptr},
        {"500 ends the range", 2, "500", 100, nullptr},
        {"505 is above it", 2, "505", 28, " VALUE is 120 to 500 (res. 5 mSEC)"},
        {"5 starts High Level", 6, "  5", 1, nullptr},
        {"sensitivity 1", 8, "  1", 1, nullptr},
        {"sensitivity 255", 8, "255", 255, nullptr},
        {"sensitivity 117, off any 5 ms step", 8, "117", 117, nullptr},
        {"sensitivity 0", 8, "  0", 32, " VALUE is   1 to 255"},
        {"sensitivity 256", 8, "256", 32, " VALUE is   1 to 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor::reset_remote_option();
        station(0, "A");
        const int beeps = beep_count();
        // The Tabs walk from parameter 1 to the wanted one, the three characters overwrite the
        // text there, and Enter has them checked.
        EXPECT_FALSE(run(editor::durations_screen, times(c.parameter - 1, kTab) + c.typed + kEnter));
        EXPECT_EQ(radio_config.tone_durations[c.parameter].value, c.value);
        const editor::ToneDuration& d = radio_config.tone_durations[c.parameter];
        if (c.status) {
            EXPECT_EQ(status_line(1), c.status);
            EXPECT_EQ(status_line(2), "");
            EXPECT_EQ(beep_count() - beeps, 1);
            // The text went back; the same parameter is still being edited.
            EXPECT_EQ(body_at(62, c.parameter + 4, 3), ui::right_aligned(d.value * d.resolution, 3));
            // Parameter 1 is on body row 5, screen row 11. The cursor row counts from 0, so 10 is
            // expected. A refused value must leave the cursor on that row.
            EXPECT_EQ(platform::cursor_row(), c.parameter + 4 + 6 - 1);
        } else {
            EXPECT_EQ(beep_count(), beeps);
            // The text is written again from the stored value, so "65 " and "095" end up as " 65"
            // and " 95".
            EXPECT_EQ(body_at(62, c.parameter + 4, 3), ui::right_aligned(d.value * d.resolution, 3));
            // Accepted: the next parameter is edited.
            EXPECT_EQ(platform::cursor_row(), c.parameter % 8 + 1 + 4 + 6 - 1);
        }
    }
}

TEST_F(RemoteScreenTest, RefusedDurationCannotBeLeftUntilAValueIsTaken) {
    station(0, "A");
    // 62 refused even on F10 and Up; a text that is not a number is edited
    // again as typed, without a hint; then 70 is taken and F10 leaves.
    const int beeps = beep_count();
    EXPECT_TRUE(run(editor::durations_screen,
                    " 62" + fkey(10) + " 62" + kUp + "6x " + kEnter + kDel + kDel + kDel + " 70" + fkey(10)));
    // The 70 ms typed last make 14 units. Of the entries before it only the two 62s beep; the text
    // that is no number goes back to editing in silence.
    EXPECT_EQ(radio_config.tone_durations[1].value, 14);
    EXPECT_EQ(beep_count() - beeps, 2);
    EXPECT_EQ(fkey_row, kCallerRow);

    // A board's value outside the range, left as shown, lets F10 leave and
    // stands; typed over, it is checked.
    for (const std::string& leave : {fkey(10), kEsc}) {
        // 255 units are 1275 ms, far above the limit of 110. The value was not typed over, so
        // neither F10 nor Esc checks it or brings it into the range.
        station(0, "A");
        radio_config.tone_durations[1].value = 255;
        EXPECT_TRUE(run(editor::durations_screen, leave));
        EXPECT_EQ(radio_config.tone_durations[1].value, 255);
    }
    station(0, "A");
    radio_config.tone_durations[1].value = 255;
    // The run must not return: once the text has been changed, F10 has it checked and 999 keeps
    // the screen open.
    EXPECT_FALSE(run(editor::durations_screen, "999" + fkey(10)));
    EXPECT_EQ(status_line(1), " VALUE is  60 to 110 (res. 5 mSEC)");
}

TEST_F(RemoteScreenTest, DurationsArrowsStayInsideTheRangeAndMoveBetweenParameters) {
    // These arrows stop at the limits and do not go round as the DC delay does. From 18 units,
    // four Ups reach 22 (110 ms) and the fifth changes nothing; six Downs reach 12 (60 ms) and the
    // seventh changes nothing.
    struct Case {
        const char* what;
        std::string keys;
        int parameter;
        int value;
    } cases[] = {
        {"Up from 90", kUp, 1, 19},
        {"Up at the maximum", times(5, kUp), 1, 22},
        {"Down at the minimum", times(7, kDown), 1, 12},
        {"Tab then Up", kTab + kUp, 2, 29},
        {"Shift-Tab from the first goes to the last", kBackTab + kUp, 8, 33},
        {"Enter past the last goes to the first", times(8, kEnter) + kDown, 1, 17},
        {"End", kEnd + kDown, 8, 31},
        {"End then Home", kEnd + kHome + kDown, 1, 17},
        {"Sensitivity Up at 255", kEnd + "255" + kUp, 8, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor::reset_remote_option();
        station(0, "A");
        // Moving on is circular even though the values are not: Shift-Tab from parameter 1 goes to
        // 8, and eight Enters come back to 1. An Up after typed text takes the text first, so the
        // 255 is stored and then held at its maximum.
        EXPECT_FALSE(run(editor::durations_screen, c.keys));
        EXPECT_EQ(radio_config.tone_durations[c.parameter].value, c.value);
        const editor::ToneDuration& d = radio_config.tone_durations[c.parameter];
        EXPECT_EQ(body_at(62, c.parameter + 4, 3), ui::right_aligned(d.value * d.resolution, 3));
    }
}

TEST_F(RemoteScreenTest, DurationsDefaultFromTheDefaultsFileAndWithoutIt) {
    struct Case {
        const char* what;
        const char* file;           // nullptr: no korvalis.dft
        std::array<int, 9> values;  // units, [1..8]
        int first = 20;             // parameter 1's value before, in units
    } cases[] = {
        {"built in", nullptr, {0, 18, 28, 8, 12, 30, 2, 4, 32}},
        // A board's value outside the range (1275 ms) does not hold DEFAULT up.
        {"over a board's value outside the range", nullptr, {0, 18, 28, 8, 12, 30, 2, 4, 32}, 255},
        {"from the file, in milliseconds",
         "144;\r\n160;\r\n100;\r\n125;\r\n45;\r\n55;\r\n200;\r\n5;\r\n25;\r\n200;\r\n100;\r\n",
         {0, 20, 25, 9, 11, 40, 1, 5, 200}},
        // 62 and 63 ms lie in the range but off the steps: to the nearest 5 ms.
        {"rounded to the nearest unit",
         "144;\r\n160;\r\n62;\r\n498;\r\n37;\r\n63;\r\n12;\r\n13;\r\n17;\r\n1;\r\n100;\r\n",
         {0, 12, 100, 7, 13, 2, 3, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the built-in durations and labels, and with no defaults file on
        // the drive, so that values read by the case before do not reach this one.
        radio_config.tone_durations = editor::built_in_tone_durations();
        editor::build_duration_labels();
        std::filesystem::remove(drive_ / "korvalis.dft");
        if (c.file) {
            test::spit(drive_ / "korvalis.dft", c.file);
            ASSERT_TRUE(shell::read_defaults_file());
        }
        station(0, "A");
        // One unit differs from all eight built-in defaults, so without a file each parameter has
        // to be set by DEFAULT to pass.
        for (int k = 1; k <= 8; ++k) radio_config.tone_durations[k].value = 1;
        // Parameter 1 is the one being edited when F6 arrives. With 255 units it is out of range,
        // and DEFAULT must still go through where a typed value would be refused.
        radio_config.tone_durations[1].value = static_cast<int16_t>(c.first);
        EXPECT_FALSE(run(editor::durations_screen, fkey(6)));
        for (int k = 1; k <= 8; ++k) {
            const editor::ToneDuration& d = radio_config.tone_durations[k];
            EXPECT_EQ(d.value, c.values[k]) << k;
            // The screen has to follow the stored values for all eight parameters, not just for
            // the one being edited.
            EXPECT_EQ(body_at(62, k + 4, 3), ui::right_aligned(d.value * d.resolution, 3)) << k;
        }
        screen_title.clear();
    }
}

}  // namespace
