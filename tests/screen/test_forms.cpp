/*
 * Checks how a form, a list of fields, is drawn, edited and stepped through, and how the page
 * number is shown. Most tests share one six-field form and read the resulting cells back from the
 * screen. Positions in the form are relative to the body window, which therefore has to be
 * selected before drawing or editing. Editing also depends on the number of the last message
 * shown, which is global and decides whether the message lines are drawn again.
 */
#include <gtest/gtest.h>
#include <vector>

#include "screen_test_support.h"
#include "ui/forms.h"

namespace {

using namespace ui;
using test::attr_at;
using test::row_text;
using test::text_at;

// Body window coordinates (col, row) are screen (col + 1, row + 6).
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_program_state();
        config::config.text_colour = 14;
        config::config.highlight_colour = 11;
        config::config.background = 1;
        select_window(kBodyWindow);
        // Tests refer to these fields by their place in the list, counting from 1, so a field
        // inserted here shifts the numbers they use. The last value of each field is its message
        // number.
        form_ = {
            {"Path", 3, 2, "C:\\KOR", kFieldSelectable, true, true, kValueAfterLabel, 13},
            {"Serial Number", 3, 4, "ABC", kFieldSelectable, false, true, kValueBelowLabel, 16},
            {"Customer", 40, 8, "XY", kFieldSelectable, false, true, kValueUnderlined, 58},
            {"Hidden", 3, 12, "ZZ", kFieldHidden, false, true, kValueAfterLabel, 11},
            {"Shown", 3, 13, "QQ", kFieldSkipped, false, false, kValueAfterLabel, 11},
            {"One", 60, 2, "W", kFieldSelectable, false, true, kValueUnderlined, -1},
        };
    }
    // Fills the body with a known character, so that a cell the form did not touch can be told
    // from one it blanked. put_cell counts from 0, while text_at and attr_at count from 1.
    static void fill_body(char ch) {
        for (int row = 6; row <= 20; ++row)
            for (int col = 1; col <= 78; ++col) platform::put_cell(col, row, static_cast<uint8_t>(ch), 0x70);
    }
    static std::string message_row(int row) { return test::rstrip(text_at(42, row, 38)); }
    std::vector<FormField> form_;
};

// The columns follow from the label. Path starts at 4 and is 4 long, so its value starts at 8.
// Serial Number starts at 4 and is 13 long, and half of that, 6, puts the value at 10. Customer
// centres XY under its 8 characters: 41 + (8 - 2) / 2 = 44.
TEST_F(FormsTest, DrawsEachLayoutInItsColours) {
    fill_body('.');
    const uint8_t before = text_attr;
    draw_form(form_, 1, 6, false);
    const uint8_t text = colour_attr(14, 1), highlight = colour_attr(11, 1);
    struct Expect {
        int col, row;
        std::string shown;
        uint8_t attr;
    } expects[] = {
        {4, 8, "Path", text},  // layout 0: value right after the label
        {8, 8, "C:\\KOR", highlight},
        {4, 10, "Serial Number", text},  // layout 1: next row, under the label's middle
        {10, 11, "ABC", highlight},
        {41, 14, "Customer", text},  // layout 2: underlined, value two rows down
        {41, 15, std::string(8, '\xC4'), text},
        {44, 16, "XY", highlight},
        {4, 19, "Shown", text},  // skipped fields are drawn
        {9, 19, "QQ", highlight},
        {61, 8, "One", text},
        {61, 10, "W", highlight},  // a value of width 1 moves left by one
    };
    for (const Expect& e : expects) {
        EXPECT_EQ(text_at(e.col, e.row, e.shown.size()), e.shown) << e.shown;
        for (size_t i = 0; i < e.shown.size(); ++i)
            EXPECT_EQ(attr_at(e.col + static_cast<int>(i), e.row), e.attr) << e.shown << " " << i;
    }
    EXPECT_EQ(text_at(14, 8, 1), ".");                            // nothing past the value
    // Body row 12 is screen row 18. The row is still full of dots, so a hidden field is not
    // blanked either.
    EXPECT_EQ(row_text(18).substr(1, 78), std::string(78, '.'));  // the hidden field
    EXPECT_EQ(text_attr, before);
}

// With the last argument true the labels and the underline are left out, and the dots in their
// places stay.
TEST_F(FormsTest, ValuesOnlyAndARangeOfFields) {
    fill_body('.');
    draw_form(form_, 2, 3, true);
    EXPECT_EQ(text_at(4, 10, 13), std::string(13, '.'));
    EXPECT_EQ(text_at(10, 11, 3), "ABC");
    EXPECT_EQ(text_at(41, 14, 8), std::string(8, '.'));
    EXPECT_EQ(text_at(41, 15, 8), std::string(8, '.'));
    EXPECT_EQ(text_at(44, 16, 2), "XY");
    EXPECT_EQ(text_at(8, 8, 6), "......");  // field 1 is outside the range
    EXPECT_EQ(text_at(9, 19, 2), "..");     // and so is field 5
}

TEST_F(FormsTest, EditsTheValueAtItsLayoutsPlace) {
    struct Place {
        int field, col, row;
    } places[] = {{1, 8, 8}, {2, 10, 11}, {3, 44, 16}, {6, 61, 10}};
    for (const Place& p : places) {
        std::string value = form_[static_cast<size_t>(p.field - 1)].value;
        // No key is scripted, so the editor throws at its first read. That leaves the cursor and
        // the colours as they were while it waited.
        EXPECT_THROW(edit_form_field(form_, p.field, value), platform::KeyboardScriptEnded);
        EXPECT_EQ(platform::cursor_col() + 1, p.col) << p.field;
        EXPECT_EQ(platform::cursor_row() + 1, p.row) << p.field;
        EXPECT_EQ(text_at(p.col, p.row, value.size()), value) << p.field;
        EXPECT_EQ(attr_at(p.col, p.row), 0x07) << p.field;
    }
    // The value is edited as a copy of its own width, with the field's flags.
    std::string value = form_[0].value;
    // The d types over the C and comes out in upper case. Esc ends the edit but does not undo it,
    // and the form keeps its own value, so storing the result is up to the caller.
    platform::key_push("d\x1B");
    EXPECT_EQ(edit_form_field(form_, 1, value), KEY_ESC);
    EXPECT_EQ(value, "D:\\KOR");
    EXPECT_EQ(form_[0].value, "C:\\KOR");
    value = "Color";
    // The two x keys change nothing here, and 8 ends the edit and is returned as the key.
    platform::key_push("xx8");
    form_[4].message = 0;
    EXPECT_EQ(edit_form_field(form_, 5, value), KEY_EIGHT);
    EXPECT_EQ(value, "Color");
}

TEST_F(FormsTest, MessageShownUnlessItIsTheLastOneShown) {
    auto edit = [this](int field) {
        std::string value = form_[static_cast<size_t>(field - 1)].value;
        // Enter ends the edit at once, after the message has been dealt with.
        platform::key_push("\r");
        edit_form_field(form_, field, value);
    };
    // Something else on the message lines, as a screen would leave them.
    auto overwrite = [] {
        message_lines = {"other", ""};
        draw_message_lines();
    };
    edit(1);
    EXPECT_EQ(message_row(2), "Enter Path Name.");
    // Overwriting the lines makes the difference visible: if the same message number were drawn
    // again, "other" would be gone.
    overwrite();
    edit(1);
    EXPECT_EQ(message_row(2), "other");
    edit(2);
    EXPECT_EQ(message_row(2), "Enter Radio Serial Number Directly.");
    edit(1);
    EXPECT_EQ(message_row(2), "Enter Path Name.");

    // A screen change forgets the number.
    overwrite();
    std::string saved_title;
    // Entering a screen clears the remembered number, so message 13 is drawn again although it was
    // also the last one shown.
    enter_screen(saved_title, ":FORM", 1);
    message_lines = {"other", ""};
    draw_message_lines();
    edit(1);
    EXPECT_EQ(message_row(2), "Enter Path Name.");

    // -1 redraws the lines as they stand, every time.
    message_lines = {"kept one", "kept two"};
    for (int round = 0; round < 2; ++round) {
        // The window is emptied in each round, so the lines can only come back by being redrawn.
        select_window(kMessageWindow);
        clear_window();
        select_window(kBodyWindow);
        edit(6);
        EXPECT_EQ(message_row(2), "kept one") << round;
        EXPECT_EQ(message_row(3), "kept two") << round;
    }
    EXPECT_EQ(last_field_message, -1);
}

// State 0 is the selectable one. With states 0 1 0 2 0, next from 1 passes over 2 and gives 3, and
// next from 5 wraps to 1. When no field can be selected, or the form is empty, the number is left
// unchanged.
TEST_F(FormsTest, StepsToSelectableFieldsWrapping) {
    struct Case {
        std::vector<uint8_t> states;
        int from, next, prev;
    } cases[] = {
        {{0, 1, 0, 2, 0}, 1, 3, 5}, {{0, 1, 0, 2, 0}, 3, 5, 1},
        {{0, 1, 0, 2, 0}, 5, 1, 3}, {{0, 1, 0, 2, 0}, 0, 1, 5},  // 0: before the first field
        {{2, 0, 1}, 0, 2, 2},       {{0, 2, 2}, 1, 1, 1},        // the only selectable field steps to itself
        {{1, 2, 1}, 2, 2, 2},                                    // none selectable: the number stays
        {{1, 2, 1}, 0, 0, 0},       {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<FormField> form(c.states.size());
        for (size_t i = 0; i < form.size(); ++i) form[i].state = c.states[i];
        int field = c.from;
        next_field(form, field);
        EXPECT_EQ(field, c.next) << "next from " << c.from << " of " << form.size();
        field = c.from;
        prev_field(form, field);
        EXPECT_EQ(field, c.prev) << "prev from " << c.from << " of " << form.size();
    }
}

// The page text is 15 characters long and leaves the cell after it alone, hence the x inside the
// expected text. With one page or none, 16 cells are blanked instead.
TEST_F(FormsTest, ShowPage) {
    struct Case {
        int page, pages;
        std::string shown;
    } cases[] = {
        {1, 3, "Page = 01 of 03x"},
        {12, 15, "Page = 12 of 15x"},
        {1, 1, std::string(16, ' ')},
        {1, 0, std::string(16, ' ')},
    };
    for (const Case& c : cases) {
        // Run again for each case, because show_page changes the message lines.
        SetUp();
        for (int col = 0; col < 40; ++col) platform::put_cell(col, 3, 'x', 0x70);
        message_lines = {"Use PgUp / PgDn To View Help.", " Press F10 To Return To Menu."};
        draw_message_lines();
        text_colour();
        const uint8_t before = text_attr;
        show_page(c.page, c.pages);
        EXPECT_EQ(text_at(1, 4, 18), "x" + c.shown + "x") << c.page << "/" << c.pages;
        // The second message line moves up without its leading blank and its full stop, whatever
        // the number of pages.
        EXPECT_EQ(message_lines.line1, "Press F10 To Return To Menu");
        EXPECT_EQ(message_lines.line2, "");
        EXPECT_EQ(message_row(2), "Press F10 To Return To Menu");
        EXPECT_EQ(message_row(3), "");
        EXPECT_EQ(text_attr, before);
        EXPECT_EQ(window.left, 1);  // the body window again
        EXPECT_EQ(window.top, 6);
    }
}

}  // namespace
