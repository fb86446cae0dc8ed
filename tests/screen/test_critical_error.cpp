/*
 * Provokes disk and device errors and checks what the critical error box shows, which keys it
 * accepts and what becomes of the interrupted operation. Some tests inject an error into a real
 * save, so the answer travels from the box through the installed handler back to the file code.
 * Others call the box directly with an error's code, class, action and locus and look at its
 * return value or the screen. Answers are queued before the box opens; with an empty queue the
 * wait for a key throws, which leaves the box on the screen to be read.
 */
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "file_test_support.h"
#include "screen_test_support.h"
#include "temp_dir.h"
#include "ui/critical_error.h"

namespace fs = std::filesystem;
using platform::CriticalAnswer;
using platform::CriticalError;
using platform::FileOp;
using test::attr_at;
using test::fkey;
using test::text_at;

namespace {

using test::slurp;

// Screen column of a text centred on the box's inside (columns 16-65).
int centred_col(const std::string& text) { return 15 + 26 - static_cast<int>(text.size() / 2); }
// Screen row of an inside row (rows 11-19; row 10 of the inside is the
// bottom border, row 20).
int inside_row(int row) { return 10 + row; }

// Drive C: on a fresh directory, the box installed, a screen showing key
// row 5 under the box.
class CriticalErrorTest : public ::testing::Test {
protected:
    // The reset comes first, since the key bar and the pattern drawn afterwards are what the tests
    // expect to find again once a box closes.
    void SetUp() override {
        test::reset_program_state();
        ui::install_critical_handler();
        ui::draw_fkey_bar(5);
        // put_cell counts from 0, so this fills screen rows 7-21 and columns 2-79, more than the
        // box covers. Neighbouring cells get different letters, so a row put back in the wrong
        // place does not compare equal.
        for (int row = 6; row < 21; ++row)
            for (int col = 1; col < 79; ++col)
                platform::put_cell(col, row, static_cast<uint8_t>('a' + (row + col) % 26), 0x1E);
    }
    // show_box leaves its box open, and a test can stop before its injected error is used up.
    // Popups, handler and error are cleared here so that none of them reaches the next test.
    void TearDown() override {
        while (ui::open_popup_count() > 0) ui::close_popup();
        platform::set_critical_handler(nullptr);
        platform::inject_file_error(0, 0);
    }

    // The box as it stands while it waits for a key.
    static void show_box(const CriticalError& error) {
        // No key is queued, so the box draws itself and then throws when it asks for one. Callers
        // must close the popup themselves before they show another.
        try {
            ui::critical_error_box(error);
            FAIL() << "box closed without a key";
        } catch (const platform::KeyboardScriptEnded&) {}
    }

    // Takes a row of the box's inside, not of the screen. "Error Code -  21" on row 4 has 16
    // characters, so it is looked for at column 15 + 26 - 8 = 33 of screen row 14.
    static void expect_centred(int row, const std::string& text) {
        EXPECT_EQ(text_at(centred_col(text), inside_row(row), text.size()), text) << row;
    }

    // A failed write skips the commit, so false means the file under its final name was not
    // replaced. An answer of return to DOS leaves by exception and gives no result at all.
    bool save(const std::string& text) {
        platform::ReplacementFile file("C:\\CODEPLUG.ARC");
        return file.write(text) && file.commit();
    }

    // As a member it exists before SetUp runs and goes after TearDown, so the directory outlasts
    // the handler and any injected error.
    test::TempDir base_{"critical", test::TempDir::drive_c};
};

// The error strikes once: F2 repeats the write, which now succeeds, and the caller sees an
// ordinary save without learning of the failure.
TEST_F(CriticalErrorTest, WriteProtectedRetryCompletesTheWrite) {
    // Taken before the save, while the pattern is still uncovered; entry 0 is screen row 10, hence
    // the row - 10 below.
    const std::vector<std::string> under_box = test::rows(10, 20);
    platform::inject_file_error(EROFS, 1, FileOp::write);
    platform::key_push(fkey(2));
    EXPECT_TRUE(save("codeplug"));
    EXPECT_EQ(slurp(base_ / "CODEPLUG.ARC"), "codeplug");
    EXPECT_EQ(ui::open_popup_count(), 0);
    EXPECT_EQ(ui::fkey_row, 5);
    for (int row = 10; row <= 20; ++row) EXPECT_EQ(test::row_text(row), under_box[row - 10]) << row;
    // The row comparison covers characters only, so one cell inside the box stands for the
    // colours.
    EXPECT_EQ(attr_at(30, 15), 0x1E);
}

TEST_F(CriticalErrorTest, WriteProtectedAbortLetsTheWriteFailAndTheProgramGoOn) {
    std::ofstream(base_ / "CODEPLUG.ARC") << "old";
    platform::inject_file_error(EROFS, 1, FileOp::write);
    platform::key_push(fkey(10));
    EXPECT_FALSE(save("new"));
    EXPECT_EQ(slurp(base_ / "CODEPLUG.ARC"), "old");
    // Counts the directory's entries: one means the old archive alone, with no temporary file next
    // to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(base_), fs::directory_iterator{}), 1);
    EXPECT_EQ(ui::open_popup_count(), 0);
    EXPECT_EQ(ui::fkey_row, 5);
}

// With this error F2 means ABORT, not RETRY as for a write-protected disk, and F10 leaves the
// program by exception. The directory starts empty, so the last check covers the leftovers of both
// saves.
TEST_F(CriticalErrorTest, GeneralFailureCanFailOrReturnToDos) {
    // F2 (ABORT): the save fails, the program stays.
    platform::inject_file_error(EIO, 1, FileOp::write);
    platform::key_push(fkey(2));
    EXPECT_FALSE(save("codeplug"));
    EXPECT_EQ(ui::fkey_row, 5);

    // F10: return to DOS unwinds out of the operation, leaving no
    // temporary file behind.
    platform::inject_file_error(EIO, 1, FileOp::write);
    platform::key_push(fkey(10));
    EXPECT_THROW(save("codeplug"), platform::ReturnToDos);
    EXPECT_TRUE(fs::is_empty(base_));
}

TEST_F(CriticalErrorTest, CallerKeepsItsWindowColourAndCursor) {
    // As when the error meets the help viewer in the middle of its drawing.
    ui::draw_box(4, 4, 70, 22);
    ui::set_colour(14, 1);
    ui::goto_xy(7, 3);
    // A copy, because the box works with the same global window, colour and cursor and has to put
    // them back.
    const ui::Window window = ui::window;
    const uint8_t attr = ui::text_attr;
    const int col = platform::cursor_col(), row = platform::cursor_row();
    platform::key_push(fkey(10));
    EXPECT_EQ(ui::critical_error_box({21, 11, 7, 2}), CriticalAnswer::fail);
    EXPECT_EQ(ui::window.left, window.left);
    EXPECT_EQ(ui::window.top, window.top);
    EXPECT_EQ(ui::window.right, window.right);
    EXPECT_EQ(ui::window.bottom, window.bottom);
    EXPECT_EQ(ui::text_attr, attr);
    EXPECT_EQ(platform::cursor_col(), col);
    EXPECT_EQ(platform::cursor_row(), row);
    // The one popup left is the caller's own box from draw_box; only the error box was closed.
    EXPECT_EQ(ui::open_popup_count(), 1);
}

// F2 has no meaning for this code: it beeps once and the box waits on until F10.
TEST_F(CriticalErrorTest, UnexplainedCodeOffersOnlyReturnToDos) {
    const int beeps = ui::beep_count();
    platform::key_push(fkey(2) + fkey(10));
    EXPECT_EQ(ui::critical_error_box({83, 13, 5, 1}), CriticalAnswer::return_to_dos);
    EXPECT_EQ(ui::beep_count() - beeps, 1);
}

// F1, F4, Esc and Enter give the four beeps. Esc is no way out here; the box insists on one of its
// own answers.
TEST_F(CriticalErrorTest, WhileTheBoxIsOpenOtherKeysOnlyBeep) {
    const int beeps = ui::beep_count();
    platform::key_push(fkey(1) + fkey(4) + test::kEsc + "\r" + fkey(10));
    EXPECT_EQ(ui::critical_error_box({19, 11, 7, 2}), CriticalAnswer::fail);
    EXPECT_EQ(ui::beep_count() - beeps, 4);
    EXPECT_EQ(ui::open_popup_count(), 0);
    EXPECT_EQ(ui::fkey_row, 5);
}

// The frame's corners stand at columns 15 and 66 with 50 characters between them. Both legend
// lines are 32 characters wide and so begin at 41 - 16 = 25; the second one lies on the bottom
// border, row 20.
TEST_F(CriticalErrorTest, BoxFrameHeadingAndColours) {
    show_box({21, 11, 7, 2});
    EXPECT_EQ(text_at(15, 10, 52), "\xDA" + std::string(50, '\xC4') + "\xBF");
    EXPECT_EQ(text_at(15, 15, 1), "\xB3");
    EXPECT_EQ(text_at(66, 15, 1), "\xB3");
    EXPECT_EQ(text_at(15, 20, 1), "\xC0");
    EXPECT_EQ(text_at(66, 20, 1), "\xD9");
    EXPECT_EQ(text_at(27, 11, 29), "A SYSTEM ERROR HAS OCCURRED !");
    EXPECT_EQ(text_at(26, 12, 30), std::string(30, '\xC4'));
    EXPECT_EQ(text_at(33, 14, 16), "Error Code -  21");
    EXPECT_EQ(attr_at(27, 11), ui::colour_attr(15, 4));  // highlight on red
    EXPECT_EQ(attr_at(16, 17), ui::colour_attr(15, 4));
    EXPECT_EQ(attr_at(25, 19), 0x07);  // the legend
    EXPECT_EQ(attr_at(25, 20), 0x07);
    // The key bar shows the box's answers only.
    EXPECT_EQ(text_at(1, 24, 79), std::string(9, ' ') + "RETRY" + std::string(60, ' ') + "ABORT");
    // SetUp drew key row 5; the box's own bar counts as row 0 until the box closes.
    EXPECT_EQ(ui::fkey_row, 0);
}

// The code chooses the layout: 19 to 28 here explain the fault and offer retry or abort, 31 has
// its own heading and offers abort or return to DOS, and 83 offers return to DOS alone. The last
// two also print class, action and locus.
TEST_F(CriticalErrorTest, TextsAndLegendsByErrorCode) {
    const std::string retry_upper = "        F2           F10        ";
    const std::string retry_lower = "      RETRY         ABORT       ";
    struct Case {
        CriticalError error;
        std::vector<std::pair<int, std::string>> lines;  // inside row, text
    } cases[] = {
        {{19, 11, 7, 2},
         {{1, "A SYSTEM ERROR HAS OCCURRED !"},
          {4, "Error Code -  19"},
          {6, "Attempt to Write to WRITE PROTECTED Disk !"},
          {7, "Remove Write Protect Tab, Re-Insert"},
          {8, "Disk Into Disk DriveAnd Retry Operation."},
          {9, retry_upper},
          {10, retry_lower}}},
        {{21, 11, 7, 2},
         {{6, "Disk Drive Not Ready !"},
          {7, "Insert Disk Into Appropriate Disk Drive"},
          {8, "And Retry Operation."},
          {10, retry_lower}}},
        {{25, 11, 7, 2}, {{6, "Head Seek Error !!"}, {7, "Retry or Abort Operation."}, {10, retry_lower}}},
        {{26, 11, 7, 2},
         {{6, "Unknown Disk Type !"}, {7, "Insert a FORMATTED Disk Into Disk Drive"}, {8, "And Retry Operation."}}},
        {{27, 11, 7, 2}, {{6, "Sector Not Found !"}, {7, "Insert a FORMATTED Disk Into Disk Drive"}}},
        {{28, 2, 7, 4},
         {{6, "Printer Out Of Paper !"},
          {7, "Load Paper into Printer."},
          {8, "And Retry Operation."},
          {10, retry_lower}}},
        {{31, 5, 4, 2},
         {{1, " GENERAL SYSTEM FAILURE ! "},
          {2, "Record The Error Code, Class, & Locus And"},
          {3, "Contact HALVERON"},
          {4, "Error Code -  31"},
          {5, "Error Class - 5"},
          {6, "Recommended Action - 4"},
          {7, "Locus - 2"},
          {9, "        F2           F10        "},
          {10, "      ABORT     RETURN TO DOS   "}}},
        {{83, 13, 5, 1},
         {{1, "A SYSTEM ERROR HAS OCCURRED !"},
          {2, "Record The Error Code, Class, & Locus And"},
          {3, "Contact HALVERON"},
          {4, "Error Code -  83"},
          {5, "Error Class - 13"},
          {6, "Recommended Action - 5"},
          {7, "Locus - 1"},
          {9, " F10 "},
          {10, " RETURN TO DOS "}}},
    };
    // Each box stays open while its lines are read and is closed before the next, so no text of
    // one case can satisfy another.
    for (const Case& c : cases) {
        show_box(c.error);
        SCOPED_TRACE(c.error.code);
        for (const auto& [row, text] : c.lines) expect_centred(row, text);
        while (ui::open_popup_count() > 0) ui::close_popup();
    }
}

// The usual heading would fill columns 27-55, this one only 28-53. Reading all 50 inside columns
// catches a leftover at either end.
TEST_F(CriticalErrorTest, GeneralFailureHeadingReplacesTheUsualOne) {
    show_box({31, 5, 4, 2});
    // Nothing of the longer usual heading is left beside the short one.
    EXPECT_EQ(text_at(16, 11, 50), std::string(12, ' ') + " GENERAL SYSTEM FAILURE ! " + std::string(12, ' '));
}

}  // namespace
