/*
 * Drives the single-line field editor with queued keys and checks the edited text, the key code
 * that ended the edit, the beeps, the cursor and the screen. An edit runs until an ending key
 * arrives or the link time limit passes. When the queue runs dry with no limit running, the wait
 * throws instead, which lets a test look at a field in the middle of an edit. The link timer is
 * shared state that outlives an edit, so the fixture stops it before and after each test; the last
 * test checks the timer by itself.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "screen_test_support.h"
#include "ui/edit_field.h"
#include "ui/link_timer.h"

namespace {

using namespace ui;
using test::attr_at;
using test::ext;
using test::fkey;
using test::text_at;

const std::string kLeftKey = ext(platform::scan::kLeft);
const std::string kRightKey = ext(platform::scan::kRight);
const std::string kIns = ext(platform::scan::kIns);
const std::string kDel = ext(platform::scan::kDel);
const std::string kEndKey = ext(platform::scan::kEnd);
const std::string kUpKey = ext(platform::scan::kUp);
const std::string kBackspace = "\b";

std::string times(int n, const std::string& key) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key;
    return keys;
}

// The field sits at (10, 3) of the body window: screen column 11, row 9.
constexpr int kCol = 10, kRow = 3;
// Counted from 1, as text_at and attr_at expect. The body window adds 1 to the column and 6 to the
// row; put_cell and the platform's cursor count from 0 and need one less.
constexpr int kScreenCol = 11, kScreenRow = 9;

class EditFieldTest : public ::testing::Test {
protected:
    // Also called between the cases of a loop, so it must give a fresh start however the previous
    // edit ended. A timer left running could end the next edit with KEY_TIMEOUT.
    void SetUp() override {
        test::reset_program_state();
        stop_link_timer();
        select_window(kBodyWindow);
    }
    void TearDown() override { stop_link_timer(); }

    // The cursor's position within the field, 1 = its first position.
    static int field_cursor() { return platform::cursor_col() + 1 - kScreenCol + 1; }
};

// One complete edit. The keys must finish with one that ends the edit under the case's flags and
// variant, otherwise the wait for the next key throws and no result can be compared.
struct Case {
    const char* what;
    std::string text;
    int width;
    bool upper_case;
    bool editable;
    KeyVariant variant;
    std::string keys;
    std::string expected;
    uint8_t ending;
    int beeps;
    int cursor;  // where the cursor rests when the edit ends
};

// Typing overwrites, Ins and Backspace shift. With "ABCD", Right and Ins give "A BC" and x then
// fills the gap: "AxBC", cursor at 3. Right twice and Backspace remove the B: "ACD ", cursor at 2.
// A refused key beeps and changes nothing.
TEST_F(EditFieldTest, KeyByKey) {
    constexpr auto M = KeyVariant::Menu;
    constexpr auto E = KeyVariant::Editor;
    // Short text is padded to the width, longer text is not cut. With "ABCDEFG" at width 5, Ins at
    // position 1 drops only the E and leaves FG in place: " ABCDFG". The cursor can go one past
    // the longer of the two, here to 8, so the eighth Right beeps and so does the x typed there.
    const Case cases[] = {
        {"typing replaces", "HELLO", 5, false, true, M, "ab\r", "abLLO", KEY_ENTER, 0, 3},
        {"padded to the width", "AB", 5, false, true, M, "\r", "AB   ", KEY_ENTER, 0, 1},
        {"upper-case flag", "", 4, true, true, M, "ab1z\t", "AB1Z", KEY_TAB, 0, 5},
        {"lower case kept without the flag", "", 2, false, true, M, "ab\r", "ab", KEY_ENTER, 0, 3},
        {"typing past the last position beeps", "", 3, false, true, M, "abcd\r", "abc", KEY_ENTER, 1, 4},
        {"Backspace at position 1 beeps", "ABC", 3, false, true, M, kBackspace + "\r", "ABC", KEY_ENTER, 1, 1},
        {"Backspace pulls the rest left", "ABCD", 4, false, true, M, kRightKey + kRightKey + kBackspace + "\r", "ACD ",
         KEY_ENTER, 0, 2},
        {"Del at the last position", "ABCD", 4, false, true, M, times(3, kRightKey) + kDel + "\r", "ABC ", KEY_ENTER, 0,
         4},
        {"Del one past the end beeps", "ABCD", 4, false, true, M, times(4, kRightKey) + kDel + "\r", "ABCD", KEY_ENTER,
         1, 5},
        {"Right rests one past the end", "AB", 2, false, true, M, times(3, kRightKey) + "\r", "AB", KEY_ENTER, 1, 3},
        {"Left at position 1 beeps", "AB", 2, false, true, M, kLeftKey + kRightKey + kLeftKey + "\r", "AB", KEY_ENTER,
         1, 1},
        {"Ins opens a blank the next character fills", "ABCD", 4, false, true, M, kRightKey + kIns + "x\r", "AxBC",
         KEY_ENTER, 0, 3},
        {"Ins at the last position beeps", "ABCD", 4, false, true, M, times(3, kRightKey) + kIns + "\r", "ABCD",
         KEY_ENTER, 1, 4},
        {"long text: Ins drops the character at the width", "ABCDEFG", 5, false, true, M, kIns + "\r", " ABCDFG",
         KEY_ENTER, 0, 1},
        {"long text: not cut, Del beyond the width", "ABCDEFG", 5, false, true, M, times(5, kRightKey) + kDel + "\r",
         "ABCDEG ", KEY_ENTER, 0, 6},
        {"long text: typing beyond the width beeps", "ABCDEFG", 5, false, true, M,
         times(7, kRightKey) + kRightKey + "x\r", "ABCDEFG", KEY_ENTER, 2, 8},
        {"editable: 8 and 2 are digits", "", 2, false, true, M, "82\r", "82", KEY_ENTER, 0, 3},
        {"not editable: 8 ends", "Color", 5, false, false, M, "8", "Color", KEY_EIGHT, 0, 1},
        {"not editable: 2 ends", "Color", 5, false, false, M, "2", "Color", KEY_TWO, 0, 1},
        {"not editable: every editing key beeps", "Color", 5, false, false, M,
         kRightKey + kLeftKey + kIns + kDel + kBackspace + "x" + kUpKey, "Color", KEY_UP, 6, 1},
        {"menu variant: End beeps", "AB", 2, false, true, M, kEndKey + "\r", "AB", KEY_ENTER, 1, 1},
        {"editor variant: End ends", "AB", 2, false, true, E, "z" + kEndKey, "zB", KEY_END, 0, 2},
        {"editor variant: 8 and 2 still follow the editable flag", "  ", 2, false, false, E, "2", "  ", KEY_TWO, 0, 1},
        {"other extended keys beep", "AB", 2, false, true, M, ext(0x85) + ext(0x2D) + ext(0x73) + "\r", "AB", KEY_ENTER,
         3, 1},
        {"control characters are refused", "AB", 2, false, true, M, "\x01\n\r", "AB", KEY_ENTER, 2, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        // A copy, since edit_field changes its argument and the table is constant.
        std::string text = c.text;
        platform::key_push(c.keys);
        // The count runs on through the whole program, so only the difference belongs to this
        // edit.
        const int beeps_before = beep_count();
        const uint8_t key = edit_field(text, true, c.upper_case, c.editable, c.width, kCol, kRow, c.variant);
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_EQ(key, c.ending) << c.what;
        EXPECT_EQ(beep_count() - beeps_before, c.beeps) << c.what;
        // The cursor is hidden on return but keeps its place, so the position can still be read.
        EXPECT_EQ(field_cursor(), c.cursor) << c.what;
        EXPECT_FALSE(platform::cursor_shape().visible) << c.what;
        // Compares the whole result, not just the width: a text of 7 in a field of 5 is shown in
        // full.
        EXPECT_EQ(text_at(kScreenCol, kScreenRow, c.expected.size()), c.expected) << c.what;
    }
}

// Several keys share a code: three give KEY_ESC, two KEY_UP and two KEY_DOWN. End, 8 and 2 are
// absent because their effect depends on the variant or the editable flag; KeyByKey covers them.
TEST_F(EditFieldTest, EveryNavigationAndFunctionKeyEndsWithItsCode) {
    struct Ending {
        std::string key;
        uint8_t code;
    } endings[] = {
        {"\t", KEY_TAB},
        {"\r", KEY_ENTER},
        {"\x1B", KEY_ESC},
        {ext(0x1B), KEY_ESC},
        {"\x03", KEY_ESC},
        {ext(platform::scan::kShiftF1), KEY_SHIFT_F1},
        {ext(platform::scan::kBackTab), KEY_BACKTAB},
        {kUpKey, KEY_UP},
        {ext(0xA0), KEY_UP},
        {ext(platform::scan::kDown), KEY_DOWN},
        {ext(0xA4), KEY_DOWN},
        {ext(platform::scan::kHome), KEY_HOME},
        {ext(platform::scan::kPgUp), KEY_PGUP},
        {ext(platform::scan::kPgDn), KEY_PGDN},
    };
    for (const Ending& e : endings) {
        // These keys end the edit whether or not the field can be changed; the flag matters only
        // for keys that would alter the text or move within it.
        for (bool editable : {true, false}) {
            std::string text = "AB";
            platform::key_push(e.key);
            EXPECT_EQ(edit_field(text, true, false, editable, 2, kCol, kRow), e.code)
                << static_cast<int>(e.code) << " editable " << editable;
        }
    }
    // Relies on the function key codes being consecutive: F10 is KEY_F1 + 9.
    for (int n = 1; n <= 10; ++n) {
        std::string text = "AB";
        platform::key_push(fkey(n));
        EXPECT_EQ(edit_field(text, true, false, true, 2, kCol, kRow), KEY_F1 + n - 1) << "F" << n;
    }
}

TEST_F(EditFieldTest, FieldDrawnLightGreyWithTheCursorWhileEditing) {
    // A colour that is neither the field's nor the configured one, so the checks below can tell
    // that the editor set both itself.
    text_attr = 0x4F;
    config::config.text_colour = 13;
    config::config.background = 2;
    std::string text = "HELLO";
    platform::key_push("ab");
    // The script runs dry mid-edit: the field is on the screen as the user sees it.
    EXPECT_THROW(edit_field(text, true, false, true, 5, kCol, kRow), platform::KeyboardScriptEnded);
    EXPECT_EQ(text_at(kScreenCol, kScreenRow, 5), "abLLO");
    for (int col = kScreenCol; col < kScreenCol + 5; ++col) EXPECT_EQ(attr_at(col, kScreenRow), 0x07);
    // Two characters were typed from position 1, so the cursor waits on the third.
    EXPECT_EQ(field_cursor(), 3);
    EXPECT_EQ(platform::cursor_row() + 1, kScreenRow);
    EXPECT_TRUE(platform::cursor_shape().visible);
    EXPECT_EQ(text_attr, colour_attr(13, 2));  // left in the Text colour

    // A field that cannot be edited shows no cursor.
    std::string fixed = "Color";
    EXPECT_THROW(edit_field(fixed, true, false, false, 5, kCol, kRow), platform::KeyboardScriptEnded);
    EXPECT_FALSE(platform::cursor_shape().visible);
}

TEST_F(EditFieldTest, HiddenFieldStaysBlankWhileTheTextIsStored) {
    // Fills the whole screen row with x, so that the blanks drawn by the field and its exact edges
    // can be seen.
    for (int col = 0; col < 80; ++col) platform::put_cell(col, kScreenRow - 1, 'x', 0x1E);
    std::string text = "OLD";
    platform::key_push("SECRET");
    EXPECT_THROW(edit_field(text, false, false, true, 6, kCol, kRow), platform::KeyboardScriptEnded);
    // Reads one column more on each side: columns 11-16 are blanked, while 10 and 17 keep their x.
    // The cursor still moves with each character, here to position 7.
    EXPECT_EQ(text_at(kScreenCol - 1, kScreenRow, 8), "x      x");
    EXPECT_EQ(field_cursor(), 7);

    // The first edit was broken off by the exception; this one ends with Enter, which shows that
    // the hidden text reaches the caller and is not drawn on leaving either.
    text = "OLD";
    platform::key_push("SECRET\r");
    EXPECT_EQ(edit_field(text, false, false, true, 6, kCol, kRow), KEY_ENTER);
    EXPECT_EQ(text, "SECRET");
    EXPECT_EQ(text_at(kScreenCol, kScreenRow, 6), "      ");
}

// The same key is sent under both variants: Menu leaves a message standing while the user types,
// Editor clears it.
TEST_F(EditFieldTest, EditorVariantEmptiesTheStatusLinesAtTheFirstKey) {
    for (KeyVariant variant : {KeyVariant::Menu, KeyVariant::Editor}) {
        SetUp();
        status_lines = {" VALUE is   0 to 255", "second"};
        draw_status_lines();
        // Without this check the Editor case would also pass if the lines had never been drawn.
        ASSERT_EQ(text_at(42, 4, 20), " VALUE is   0 to 255");
        std::string text = "   ";
        platform::key_push("5");
        EXPECT_THROW(edit_field(text, true, true, true, 3, kCol, kRow, variant), platform::KeyboardScriptEnded);
        const bool editor = variant == KeyVariant::Editor;
        EXPECT_EQ(test::rstrip(text_at(42, 4, 38)), editor ? "" : " VALUE is   0 to 255");
        EXPECT_EQ(test::rstrip(text_at(42, 5, 38)), editor ? "" : "second");
        // The stored lines are emptied as well as the screen, so a later redraw does not bring the
        // message back.
        EXPECT_EQ(status_lines.line1.empty(), editor);
        // The field stays in its own window and goes on being edited there.
        EXPECT_EQ(text_at(kScreenCol, kScreenRow, 3), "5  ");
        EXPECT_EQ(field_cursor(), 2);
    }
}

// SetUp stopped the timer, so the empty queue shows up as the exception and not as KEY_TIMEOUT.
TEST_F(EditFieldTest, WithoutALimitTheEditWaitsForAKey) {
    std::string text = "AB";
    EXPECT_THROW(edit_field(text, true, false, true, 2, kCol, kRow), platform::KeyboardScriptEnded);
}

// A and B are taken first; then the queue is empty and the edit waits out the 60 ms. What was
// typed is kept and padded to the width: "AB  ".
TEST_F(EditFieldTest, LinkTimeLimitEndsTheEdit) {
    std::string text = "";
    platform::key_push("AB");
    // Read before the timer starts, so the measured time cannot come out shorter than the limit.
    const uint64_t started = platform::monotonic_ms();
    start_link_timer(60);
    EXPECT_EQ(edit_field(text, true, false, true, 4, kCol, kRow), KEY_TIMEOUT);
    EXPECT_GE(platform::monotonic_ms() - started, 60u);
    EXPECT_EQ(text, "AB  ");
    // Ending by timeout also stops the timer, so the next edit does not end at once on the same
    // limit.
    EXPECT_FALSE(link_timer_running());
    EXPECT_EQ(text_at(kScreenCol, kScreenRow, 4), "AB  ");
    EXPECT_FALSE(platform::cursor_shape().visible);
}

// A limit of 0 has passed before the edit begins, yet both queued keys are still handled and Enter
// decides the result.
TEST_F(EditFieldTest, KeysTypedAheadComeBeforeTheLimit) {
    start_link_timer(0);
    std::string text = "";
    platform::key_push("A\r");
    EXPECT_EQ(edit_field(text, true, false, true, 2, kCol, kRow), KEY_ENTER);
    EXPECT_EQ(text, "A ");
    // The edit ended by a key, so the timer was not stopped and the caller can still see that the
    // time is up.
    EXPECT_TRUE(link_timer_expired());
}

// Uses no fixture, so it has to stop the timer itself at the end.
TEST(LinkTimer, StartStopExpire) {
    start_link_timer();
    EXPECT_TRUE(link_timer_running());
    EXPECT_FALSE(link_timer_expired());
    // Allows up to a second between the start and this line; an exact value would fail on a slow
    // machine.
    EXPECT_GT(link_timer_remaining_ms(), kLinkTimeLimitMs - 1000);
    EXPECT_LE(link_timer_remaining_ms(), kLinkTimeLimitMs);
    stop_link_timer();
    EXPECT_FALSE(link_timer_running());
    EXPECT_FALSE(link_timer_expired());
    // A stopped timer has 0 left just like an expired one, so only link_timer_expired tells the
    // two apart.
    EXPECT_EQ(link_timer_remaining_ms(), 0);
    start_link_timer(20);
    platform::sleep_ms(30);
    EXPECT_TRUE(link_timer_expired());
    // About 10 ms past the limit the remainder is 0, not negative.
    EXPECT_EQ(link_timer_remaining_ms(), 0);
    stop_link_timer();
}

}  // namespace
