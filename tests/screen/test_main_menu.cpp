/*
 * Runs the program's start-up and main menu on a scripted keyboard and compares the resulting text
 * screen, colours, beeps and configuration with fixed expectations. A test queues its keys first,
 * then calls start_up and main_menu. The menu either returns when the user quits or is broken off
 * by KeyboardScriptEnded once the keys run out, which leaves the screen standing for inspection.
 * Screen, pop-ups, key queue and configuration are program-wide state, so a test that starts the
 * program more than once calls restart() in between.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "bus/bus_trace.h"
#include "bus/stx_com.h"
#include "file_test_support.h"
#include "idle_line.h"
#include "screen_test_support.h"
#include "shell/shell.h"
#include "temp_dir.h"

namespace {

using namespace ui;
using test::attr_at;
using test::fkey;
using test::row_text;
using test::text_at;

// The key that takes the title page away.
const std::string kTitleKey = " ";

// Runs the shell in a temporary current directory holding a configuration
// file, so start-up takes the ordinary path.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("KORVALIS_COM1", test::idle_serial_line().c_str(), 1);
        restart();
    }
    // A fresh program with the default configuration on disk.
    void restart() {
        // The order matters: the reset comes first, the defaults are then put into the clean
        // state, and the file is written from them last.
        test::reset_program_state();
        config::apply_config_defaults(0);
        ASSERT_EQ(config::write_config(), 0);
        // Cleared here so that an earlier run in the same test cannot satisfy a later check of the
        // flag.
        ended_by_script_ = false;
    }
    void TearDown() override {
        bus::restore_ports();
        ::unsetenv("KORVALIS_COM1");
    }
    // Starts the program and runs the menu until the typed keys run out.
    void run_menu(const std::string& keys, bool modified = false) {
        // The keys must be queued before start-up, because the title page already waits for one.
        // kTitleKey goes in front, so the menu sees just the caller's keys.
        platform::key_push(kTitleKey + keys);
        // A failed ASSERT returns from this helper but not from the test; ended_by_script_ then
        // stays false.
        ASSERT_TRUE(shell::start_up());
        // Set after start-up, so the menu sees the caller's value whatever start-up did to the
        // flag.
        editor::codeplug_modified = modified;
        try {
            shell::main_menu();
        } catch (const platform::KeyboardScriptEnded&) {
            ended_by_script_ = true;
        }
    }
    // True when the menu was still asking for keys at the end of the script, false when main_menu
    // returned by itself.
    bool ended_by_script_ = false;

private:
    // As a member it is made before SetUp runs and removed after TearDown, so the configuration
    // file that restart() writes lands inside it.
    test::TempDir dir_{"menu", test::TempDir::current_dir};
};

// Builds one row of the two boxes at the top: 1 + 39 + 1 + 38 + 1 = 80 cells. Text longer than its
// box would be cut by resize.
std::string framed(const std::string& left, const std::string& right) {
    auto pad = [](std::string s, size_t n) {
        s.resize(n, ' ');
        return s;
    };
    return "\xBA" + pad(left, 39) + "\xBA" + pad(right, 38) + "\xBA";
}

// Builds one row of the large box. The column counts from 1 inside the frame, so the screen column
// is one higher: "MAIN MENU" at 36 here is read with text_at(37, 8, 9) elsewhere. The text must
// fit into the 78 cells, or the row grows.
std::string body(int col, const std::string& text) {
    std::string row(78, ' ');
    row.replace(col - 1, text.size(), text);
    return "\xBA" + row + "\xBA";
}

TEST_F(MainMenuTest, MainMenuMatchesCellForCell) {
    run_menu("");
    ASSERT_TRUE(ended_by_script_);
    const std::string empty_body = body(1, "");
    // Rows 1 to 6 are the two top boxes with their shared lower edge, rows 7 to 22 the menu box,
    // and rows 23 to 25 the key bar, which has no frame.
    const std::string expected[25] = {
        "\xC9" + std::string(39, '\xCD') + "\xCB" + std::string(38, '\xCD') + "\xBB",
        framed("HALVERON Radio Service Software", "Select Function Key F1 - F10."),
        framed("", ""),
        framed("", ""),
        framed("", ""),
        "\xCC" + std::string(39, '\xCD') + "\xCA" + std::string(38, '\xCD') + "\xB9",
        empty_body,
        body(36, "MAIN MENU"),
        body(36, std::string(9, '\xC4')),
        empty_body,
        body(8, "F1  - HELP"),
        body(8, "F2  - SERVICE Align Remote Option"),
        body(8, "F3  - GET/SAVE/PROGRAM Codeplug Data"),
        body(8, "F4  - CHANGE/CREATE/VIEW Codeplug Data"),
        body(8, "F5  - PRINT Codeplug Data"),
        body(8, "F6  - FILE MAINTENANCE"),
        body(8, "F7  - "),
        body(8, "F8  - "),
        body(8, "F9  - SETUP Computer Configuration"),
        body(8, "F10 - EXIT Radio Service Software, Return to DOS"),
        empty_body,
        "\xD3" + std::string(78, '\xC4') + "\xBD",
        " F1       F2       F3      F4      F5      F6      F7      F8      F9      F10  ",
        "HELP     ALIGN     GET   CHANGE   PRINT   FILE                    SETUP    EXIT ",
        "        REMOTE    SAVE    VIEW           MAINT.                           TO DOS",
    };
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(row), expected[row - 1]) << "row " << row;

    // An attribute holds the background in its high four bits and the foreground in the low four:
    // 12 on 1 is 1 * 16 + 12 = 0x1C. One to four sample cells stand for each area.
    struct AttrCase {
        int col, row;
        uint8_t attr;
    } attrs[] = {
        {1, 1, 0x1C},  {41, 3, 0x1C},  {80, 21, 0x1C}, {40, 22, 0x1C},  // outline 12 on 1
        {2, 2, 0x1B},                                                   // title 11 on 1
        {42, 2, 0x1F},                                                  // message 15 on 1
        {42, 4, 0x1F},                                                  // status 15 on 1
        {37, 8, 0x1E}, {9, 11, 0x1E},  {60, 15, 0x1E},                  // text 14 on 1
        {1, 23, 0x07}, {40, 24, 0x07}, {80, 25, 0x07},                  // key bar
    };
    for (const AttrCase& a : attrs) EXPECT_EQ(attr_at(a.col, a.row), a.attr) << a.col << "," << a.row;
    EXPECT_FALSE(platform::cursor_shape().visible);
}

TEST_F(MainMenuTest, UndefinedKeysSayKeyNotDefinedAndBeep) {
    const std::string keys[] = {fkey(7), fkey(8), "\r", "\t", test::ext(0x48), test::ext(0x49)};
    for (const std::string& key : keys) {
        // Each key gets a fresh program, so the text left by the key before cannot pass for this
        // one's.
        restart();
        // Counted after the restart, so that the difference covers this run alone.
        const int beeps = beep_count();
        run_menu(key);
        EXPECT_EQ(text_at(42, 4, 33), "Key Not Defined.  See Menu Below.");
        EXPECT_EQ(attr_at(42, 4), 0x1F);  // not blinking
        EXPECT_EQ(beep_count() - beeps, 1);
        EXPECT_EQ(text_at(37, 8, 9), "MAIN MENU");  // the menu is shown again
    }
}

TEST_F(MainMenuTest, ExitBoxContinueAndQuit) {
    // The script ends while the box waits for its answer, so the box is still on the screen for
    // the checks below.
    run_menu(fkey(10));
    // The texts are centred on column 21 + 20 = 41: the start is 41 less half the length, rounded
    // down. 27 characters start at 28, and 28 characters at 27.
    EXPECT_EQ(text_at(21 + 20 - 13, 13, 27), "Press F10 to Exit to DOS or");
    EXPECT_EQ(text_at(21 + 20 - 14, 14, 28), "Press F2 to Continue Program");
    EXPECT_EQ(text_at(22, 16, 38), "      F2                    F10       ");
    EXPECT_EQ(text_at(22, 17, 38), "   CONTINUE                 QUIT      ");
    EXPECT_EQ(text_at(42, 2, 21), "Press F2 To Continue.");
    while (open_popup_count() > 0) close_popup();

    // F2 goes back to the menu; F10 then F10 leaves.
    restart();
    // F10 opens the box, F2 closes it, Esc opens it again and F10 quits. main_menu has to return
    // with exactly these keys; asking for one more would throw and fail the test.
    platform::key_push(kTitleKey + fkey(10) + fkey(2) + test::kEsc + fkey(10));
    ASSERT_TRUE(shell::start_up());
    shell::main_menu();
    EXPECT_EQ(current_key, KEY_EXIT);
    EXPECT_EQ(open_popup_count(), 0);

    // Its F10 ends the program: a second Esc or Ctrl-C is no answer there,
    // and F2 then goes back to the menu, which reads on.
    restart();
    platform::key_push(kTitleKey + test::kEsc + test::kEsc + "\x03" + fkey(2));
    ASSERT_TRUE(shell::start_up());
    // The two beeps expected below come from the second Esc and the Ctrl-C; the first Esc just
    // opens the box.
    const int beeps = beep_count();
    // The exception shows that the menu was reading again after F2 and had not returned.
    EXPECT_THROW(shell::main_menu(), platform::KeyboardScriptEnded);
    EXPECT_EQ(beep_count(), beeps + 2);
    EXPECT_EQ(open_popup_count(), 0);
}

TEST_F(MainMenuTest, UnsavedChangesWarnOnExit) {
    run_menu(test::kEsc, true);
    // All 29 cells are compared, the padding blanks included, so the warning must cover its full
    // width on each line.
    EXPECT_EQ(text_at(21 + 20 - 14, 13, 29), "       !!! WARNING !!!       ");
    EXPECT_EQ(text_at(21 + 20 - 14, 14, 29), " CodePlug Modifications Have ");
    EXPECT_EQ(text_at(21 + 20 - 14, 15, 29), "NOT Been PROGRAMMED or SAVED ");
    EXPECT_EQ(text_at(21 + 20 - 14, 16, 29), "      And Will Be Lost.      ");
    EXPECT_EQ(text_at(20, 19, 1), "\xC0");  // a four-line box: rows 11-19
    while (open_popup_count() > 0) close_popup();
}

TEST_F(MainMenuTest, StartUpTakesTheArchivePathAsBackupPath) {
    config::config.archive_path.set("\\ARCH");
    config::config.backup_path.set("\\ELSEWHERE");
    // The two paths differ on disk before the start. run_menu follows without restart(), which
    // would write the defaults over this file.
    ASSERT_EQ(config::write_config(), 0);
    run_menu("");
    EXPECT_EQ(config::config.backup_path.text(), "\\ARCH");
}

// A trace that cannot be written, and one that is no regular file (a FIFO
// without a reader would hold the program in its open), is named at
// start-up; the program goes on.
TEST_F(MainMenuTest, ABusTraceThatCannotBeWrittenIsNamedAtStartUp) {
    const test::TempDir dir("trace");
    const std::string fifo = (dir.path() / "f").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A missing directory, a FIFO, a directory and a device: four different reasons for refusing
    // the name.
    for (const std::string& name :
         {std::string("/nonexistent-directory/bus.trace"), fifo, dir.path().string(), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        ::setenv("KORVALIS_TRACE", name.c_str(), 1);
        // Reset on both sides of the run, so that no trace state carries over from one name to the
        // next.
        bus::reset_trace();
        run_menu("");
        ::unsetenv("KORVALIS_TRACE");
        bus::reset_trace();
        EXPECT_EQ(text_at(42, 4, 22), "Bus Trace Not Written:");
        // The window is 38 columns wide, so a longer path is cut there; rstrip takes off the
        // blanks that follow a shorter one.
        EXPECT_EQ(test::rstrip(text_at(42, 5, 38)), name.substr(0, 38));
    }
}

TEST_F(MainMenuTest, BusTraceTimeStampsBeforeTheHeaderAreSigned) {
    const test::TempDir dir("trace");
    const std::string name = (dir.path() / "bus.trace").string();
    ::setenv("KORVALIS_TRACE", name.c_str(), 1);
    bus::reset_trace();
    // The first argument is the time that counts as zero, in microseconds; the stamps below are
    // measured from it.
    bus::open_trace(1'000'000, 1, "a test line");
    const platform::LineChar c{0x04, platform::CharFault::none};
    // Less the start of 1'000'000 these give -36'943, 0 and 2'500'001 microseconds, printed as
    // seconds with six decimals.
    for (const int64_t at : {963'057, 1'000'000, 3'500'001}) bus::trace_line(at, 9600, 0x03, "send", {&c, 1}, "");
    bus::reset_trace();
    ::unsetenv("KORVALIS_TRACE");
    std::istringstream lines(test::slurp(name));
    std::string line;
    std::getline(lines, line);  // the header
    // The stamp is the first 13 characters of a line, right-aligned, with room for a minus sign.
    std::vector<std::string> stamps;
    while (std::getline(lines, line)) stamps.push_back(line.substr(0, 13));
    EXPECT_EQ(stamps, (std::vector<std::string>{"    -0.036943", "     0.000000", "     2.500001"}));
}

TEST_F(MainMenuTest, ShutDownRestoresTheScreenFoundAtStart) {
    // The first F10 opens the exit box and the second one quits, so shut_down runs after an
    // ordinary return from the menu.
    platform::key_push(kTitleKey + fkey(10) + fkey(10));
    ASSERT_TRUE(shell::start_up());
    shell::main_menu();
    shell::shut_down();
    EXPECT_TRUE(platform::cursor_shape().visible);
    // The screen at the start was blank in attribute 0x07, so nothing of the menu may remain.
    EXPECT_EQ(row_text(1), std::string(80, ' '));
    EXPECT_EQ(attr_at(1, 1), 0x07);
}

}  // namespace
