/*
 * Checks the function-key bar on screen rows 23 to 25, both as label text and as drawn cells. The
 * labels depend on the selected label set and on the row number passed in, so a set is selected
 * before the labels are asked for. The first test compares text with a table, and the second holds
 * every row of both sets to a width limit. The last two draw the bar and read the screen back,
 * using the table's first case again as the expected text.
 */
#include <gtest/gtest.h>

#include "screen_test_support.h"

namespace {

using namespace ui;
using test::row_text;
using test::rstrip;

class FkeyBarTest : public ::testing::Test {
protected:
    // The selected label set is global state. Without the reset, set 9 from one test could carry
    // over into the next.
    void SetUp() override { test::reset_program_state(); }
};

struct BarCase {
    int set, row;
    const char* upper;
    const char* lower;
};

// Labels stand centred under their key numbers; neighbours that would touch
// move the left one left; PRINT / SCREEN sits between F4 and F5 on rows 9
// and 11.
const BarCase kBars[] = {
    {0, 3, "HELP     ALIGN     GET   CHANGE   PRINT   FILE                    SETUP    EXIT",
     "        REMOTE    SAVE    VIEW           MAINT.                           TO DO"},
    {0, 4, "HELP            PREVIOUS  NEXT    PRINT                                    EXIT",
     "               PERSONAL PERSONAL SCREEN"},
    {0, 9, "HELP   DURATION          TONE PRINT      DEFAULT                           EXIT",
     "      PARAMETERS  PARAMETERS SCREEN"},
    {0, 2, "HELP                              PRINT                                    EXIT",
     "                                 SCREEN"},
    {9, 4, "HELP              COMM            PRINT                   SAVE    RESET    EXIT",
     "                  TEST           SCREEN                          DEFAULT"},
    {0, 22, "", ""},
    {9, 3, "", ""},
    {9, 6, "", ""},
};

TEST_F(FkeyBarTest, LabelLinesFollowTheLayoutRule) {
    for (const BarCase& c : kBars) {
        select_label_set(c.set);
        std::string upper, lower;
        get_fkey_labels(c.row, upper, lower);
        EXPECT_EQ(upper, c.upper) << "set " << c.set << " row " << c.row;
        EXPECT_EQ(lower, c.lower) << "set " << c.set << " row " << c.row;
    }
}

// The limit is 79 because a character written in column 80 of the bottom row can scroll the
// screen.
TEST_F(FkeyBarTest, NoLowerLineReachesColumnEighty) {
    for (int set : {0, 9}) {
        select_label_set(set);
        for (int row = 1; row <= 22; ++row) {
            std::string upper, lower;
            get_fkey_labels(row, upper, lower);
            EXPECT_LE(upper.size(), 79u) << set << "/" << row;
            EXPECT_LE(lower.size(), 79u) << set << "/" << row;
        }
    }
}

TEST_F(FkeyBarTest, MainMenuBarEndsInToDosWithTheSInTheCorner) {
    draw_fkey_bar(3);
    EXPECT_EQ(row_text(23), std::string(kKeyNumberLine) + std::string(80 - kKeyNumberLine.size(), ' '));
    EXPECT_EQ(rstrip(row_text(24)), kBars[0].upper);
    // The label line itself ends in "TO DO" at column 79. The S in column 80 is placed apart from
    // it.
    EXPECT_EQ(row_text(25).substr(74), "TO DOS");
    EXPECT_EQ(test::attr_at(80, 25), 0x07);  // light grey on black
    EXPECT_EQ(test::attr_at(1, 23), 0x07);
    EXPECT_EQ(fkey_row, 3);
    // The bar did not scroll: the key-number line is still on row 23.
    EXPECT_EQ(row_text(23).substr(0, 3), " F1");
}

TEST_F(FkeyBarTest, SetupSetHasNoMainMenuCorner) {
    // Set 9 has no labels for row 3, so a blank row 25 shows that the corner S is not drawn for it
    // either.
    select_label_set(9);
    draw_fkey_bar(3);
    EXPECT_EQ(row_text(25), std::string(80, ' '));
}

}  // namespace
