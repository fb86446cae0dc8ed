/*
 * Checks the catalogue of two-line texts and how they are drawn in the window at the top right,
 * messages on rows 2 and 3 and statuses on rows 4 and 5. A positive number takes its text from the
 * catalogue into the shared buffers message_lines or status_lines and draws it; a negative number
 * draws the buffers as they stand. The drawing code remembers what it showed last, so results
 * depend on the order of calls, and the fixture resets the program before each test.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "screen_test_support.h"
#include "ui/catalogue.h"

namespace {

using namespace ui;
using test::attr_at;
using test::text_at;

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_program_state();
        // The tests start in the body window because the drawing calls are expected to leave the
        // cursor there.
        select_window(kBodyWindow);
    }
};

// Uses no fixture, as it reads the tables and draws nothing.
TEST(Catalogue, SizesAndEntriesAtTheEdges) {
    EXPECT_EQ(message_count(), 65);
    EXPECT_EQ(status_count(), 70);
    // Status 71 is one past the end and message 0 one before the start; both must give two empty
    // lines.
    struct Case {
        bool status;
        int n;
        const char* line1;
        const char* line2;
    } cases[] = {
        {false, 1, "Select Function Key F1 - F10.", ""},
        {false, 29, "Press F2 To Retry Or", " Press F10 To Abort."},
        {false, 55, "Enter Phone Number (16 Digit Max).", " Use \"P\" For Pause.  Ex:  9P5551234"},
        {false, 65, " Use Up / Down Arrows To Select,", "  Or Use PgUp / PgDn To View More."},
        {true, 7, "Key Not Defined.  See Menu Below.", ""},
        {true, 38, "Status 38", ""},
        {true, 70, "This Feature Is Disabled In This", " Special Version."},
        {true, 71, "", ""},
        {false, 0, "", ""},
    };
    for (const Case& c : cases) {
        const CatalogueEntry e = c.status ? status_entry(c.n) : message_entry(c.n);
        EXPECT_EQ(e.line1, c.line1) << c.n;
        EXPECT_EQ(e.line2, c.line2) << c.n;
    }
    // Both lines of a status have to fit the 38 columns of the window. The bound 70 is the count
    // checked above.
    for (int n = 1; n <= 70; ++n) {
        EXPECT_LE(status_entry(n).line1.size(), 38u);
        EXPECT_LE(status_entry(n).line2.size(), 38u);
    }
}

TEST_F(MessagesTest, StatusIsDrawnOnceUntilTheScreenChanges) {
    show_status(false, false, 33);
    EXPECT_EQ(text_at(42, 4, 24), "Radio Communications OK.");
    // fill_rect counts cells from 0 and text_at from 1: 41,3 to 78,4 covers columns 42 to 79 of
    // rows 4 and 5.
    platform::fill_rect(41, 3, 78, 4, 0x07);  // something draws over it
    show_status(false, false, 33);
    EXPECT_EQ(text_at(42, 4, 24), std::string(24, ' '));  // not redrawn
    show_status(false, false, -1);                        // -1 always redraws the buffers
    EXPECT_EQ(text_at(42, 4, 24), "Radio Communications OK.");
    // Forgetting what was shown makes the same number draw again; without this call the row would
    // stay blank, as it did above.
    forget_shown_lines();
    platform::fill_rect(41, 3, 78, 4, 0x07);
    show_status(false, false, 33);
    EXPECT_EQ(text_at(42, 4, 24), "Radio Communications OK.");
}

TEST_F(MessagesTest, BlinkingStatusAndColours) {
    show_status(true, false, 34);
    // Adding 16 to the foreground colour asks for blinking. The message below keeps plain 15, so
    // the blinking does not spread to it.
    EXPECT_EQ(attr_at(42, 4), colour_attr(15 + 16, 1));
    show_message(10);
    EXPECT_EQ(text_at(42, 2, 12), "Please Wait.");
    EXPECT_EQ(attr_at(42, 2), colour_attr(15, 1));
    EXPECT_EQ(platform::cursor_col(), 1);  // body window's top-left afterwards
    EXPECT_EQ(platform::cursor_row(), 6);
}

TEST_F(MessagesTest, ZeroBlanksAndNegativeKeeps) {
    // This message has a second line, so the blanking and the redrawing can be checked against
    // both rows.
    show_message(33);
    EXPECT_EQ(text_at(42, 3, 29), " Press F10 To Return To Menu.");
    show_message(0);
    EXPECT_EQ(text_at(42, 2, 38), std::string(38, ' '));
    // The buffers are filled by hand, with text no catalogue entry supplied, to show that -1 draws
    // them untouched.
    message_lines = {"kept one", "kept two"};
    show_message(-1);
    EXPECT_EQ(text_at(42, 3, 8), "kept two");
}

TEST_F(MessagesTest, TimedStatusIsClearedButKept) {
    const uint64_t start = platform::monotonic_ms();
    show_status(false, true, 41);
    // The call itself waits for about two seconds before it clears the row. Only the lower bound
    // is checked, so a slow machine does not fail the test.
    EXPECT_GE(platform::monotonic_ms() - start, 2000u);
    EXPECT_EQ(text_at(42, 4, 38), std::string(38, ' '));
    // Only the cells are blanked; the buffer keeps its text, and a later call with -1 could draw
    // it again.
    EXPECT_EQ(status_lines.line1, "Print Complete.");
}

TEST_F(MessagesTest, OnceStatusIsNeverShownTwiceInARow) {
    show_status_once(false, false, 20);
    EXPECT_EQ(text_at(42, 4, 18), "Not A Valid Entry.");
    forget_shown_lines();  // a screen change does not reset the once-number
    // Blanks the row, so that a second drawing of status 20 would be seen.
    clear_status_lines();
    show_status_once(false, false, 20);
    EXPECT_EQ(text_at(42, 4, 18), std::string(18, ' '));
    // Another number is drawn at once, since just the last number is held back.
    show_status_once(false, false, 21);
    EXPECT_EQ(text_at(42, 4, 17), "Not A Valid Code.");
}

TEST_F(MessagesTest, ThirtyEightCharactersFillTheRowAndNothingScrolls) {
    // A serial device's name of a USB adapter, cut to 38 as the port
    // problem shows it, fills the second line up to the window's last cell.
    const std::string port_path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_";
    // The expected rows below rely on this length; a shorter path would need padding.
    ASSERT_EQ(port_path.size(), 38u);
    struct Case {
        const char* what;
        LineBuffers lines;
        std::string row1, row2;
    } cases[] = {
        {"full first line", {std::string(38, 'x'), ""}, std::string(38, 'x'), std::string(38, ' ')},
        {"full second line",
         {"Serial Port COM 1 Not Found:", port_path},
         "Serial Port COM 1 Not Found:" + std::string(10, ' '),
         port_path},
        {"both full", {std::string(38, 'a'), std::string(38, 'b')}, std::string(38, 'a'), std::string(38, 'b')},
        {"longer than the row", {"one", std::string(40, 'c')}, "one" + std::string(35, ' '), std::string(38, 'c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both windows take the same texts, the status from row 4 and the message from row 2.
        for (const bool status : {true, false}) {
            const int top = status ? 4 : 2;
            if (status) {
                status_lines = c.lines;
                show_status(false, false, -1);
            } else {
                message_lines = c.lines;
                show_message(-1);
            }
            // Writing the last cell of a window can scroll it. That would move the second line up
            // into the first row, so the first row is checked as well.
            EXPECT_EQ(text_at(42, top, 38), c.row1);
            EXPECT_EQ(text_at(42, top + 1, 38), c.row2);
        }
    }
}

}  // namespace
