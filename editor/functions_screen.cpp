/*
 * Runs two screens, one giving functions to tones and one to line currents. Each hands its own
 * FunctionScreen table to run_function_screen, which draws the fixed texts and all functions, then
 * loops over the lines. select_function edits the current line's function index and returns the
 * key that ended the edit, and the loop uses that key to move, set defaults or answer a shared
 * key. The index is a reference into radio_config, so each arrow step changes the record at once.
 */
#include "editor/functions_screen.h"

#include <array>
#include <string>

#include "editor/radio_config.h"
#include "editor/remote_labels.h"
#include "editor/remote_params.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace editor {

namespace {

using namespace ui;

// Headings of the heading table.
constexpr int kToneFunctionsHeading = 3;
constexpr int kDcFunctionsHeading = 7;

constexpr int kShownTones = 15;
constexpr int kTonesInFirstColumn = 8;
constexpr int kFirstLine = 5;  // body row of the first tone or line current
// A tone's text and "Hz       :  " start this many columns before its function.
constexpr int kToneTextBefore = 17;

// Tones count from 1, so entry 0 is only a filler. Three-digit values carry a leading blank to
// keep the texts after them in line.
constexpr std::array<const char*, kFunctionTones + 1> kToneTexts = {
    "",     "2050", "1950", "1850", "1750", "1650", "1550", "1450", "1350",
    "1250", "1150", "1050", " 950", " 850", " 750", " 650", " 550",
};

constexpr std::array<const char*, kLineCurrents + 1> kCurrentLabels = {
    "",
    "+12.5 mA       :  ",
    "+ 5.5 mA       :  ",
    "+ 2.5 mA       :  ",
    "- 2.5 mA       :  ",
    "- 5.5 mA       :  ",
    "-12.5 mA       :  ",
};

// The full name width is blanked first, so a shorter name leaves no letters of the longer one it
// replaces.
void draw_function(int index, int column, int row) {
    goto_xy(column, row);
    write_str(std::string(kFunctionNameWidth, ' '));
    goto_xy(column, row);
    write_str(function_name(index));
}

// Up and Down are not listed because select_function handles them before it asks. The function
// keys are tested as a range, which relies on their codes being consecutive from F1 to F10.
bool ends_selection(uint8_t key, bool home_end) {
    switch (key) {
    case KEY_ENTER:
    case KEY_TAB:
    case KEY_BACKTAB:
    case KEY_ESC:
    case KEY_SHIFT_F1: return true;
    case KEY_HOME:
    case KEY_END: return home_end;
    default: return key >= KEY_F1 && key <= KEY_F10;
    }
}

struct Place {
    int column, row;
};

// One function screen: its frame, its lines and where their functions are
// shown, how it is drawn and what DEFAULT sets.
struct FunctionScreen {
    ScreenSpec spec;
    int lines;
    // Whether Home and End finish the edit of a line; when false, select_function ignores them.
    bool home_end;
    Place (*place)(int line);
    // Must return a reference to the record's own entry, as the selection writes through it. Lines
    // count from 1.
    uint8_t& (*function)(int line);
    void (*draw)();
    void (*set_defaults)(RadioConfig&);
};

// With editable false, select_function skips its key loop and only draws the name in the text
// colour.
void draw_functions(const FunctionScreen& screen) {
    for (int line = 1; line <= screen.lines; ++line) {
        const Place at = screen.place(line);
        select_function(screen.function(line), at.column, at.row, false);
    }
}

void run_function_screen(const FunctionScreen& screen, int caller_row) {
    ScreenFrame frame(screen.spec, caller_row);
    screen.draw();
    draw_functions(screen);
    int line = 1;
    while (frame.running()) {
        const Place at = screen.place(line);
        current_key = select_function(screen.function(line), at.column, at.row, true, screen.home_end);
        switch (current_key) {
        case KEY_ENTER:
        // Wraps from the last line to the first: with 15 lines, 14 goes to 15 and 15 goes to 1.
        case KEY_TAB: line = line % screen.lines + 1; break;
        case KEY_BACKTAB: line = line == 1 ? screen.lines : line - 1; break;
        // Home and End get here only on a screen whose home_end is true.
        case KEY_HOME: line = 1; break;
        case KEY_END: line = screen.lines; break;
        case KEY_F6:
            screen.set_defaults(radio_config);
            // The defaults may change any line, so all of them are drawn again; the line in focus
            // stays the same.
            draw_functions(screen);
            break;
        default: answer_shared_key(screen.spec); break;
        }
    }
}

// ---- Tone functions ----

Place tone_place(int tone) {
    // Tones 1 to 8 stand in the left column on rows 5 to 12; tone 9 starts the right column at row
    // 5 again, and tone 15 ends it on row 11.
    if (tone <= kTonesInFirstColumn) return {22, kFirstLine + tone - 1};
    return {62, kFirstLine + tone - kTonesInFirstColumn - 1};
}

uint8_t& tone_function(int tone) { return radio_config.tone_function[tone]; }

void draw_tones() {
    const uint8_t saved = text_attr;
    draw_heading(kToneFunctionsHeading);
    text_colour();
    for (int tone = 1; tone <= kShownTones; ++tone) {
        const Place at = tone_place(tone);
        goto_xy(at.column - kToneTextBefore, at.row);
        write_str(std::string(kToneTexts[tone]) + "Hz       :  ");
    }
    text_attr = saved;
    show_message_text("Select Function Keys F1 - F10", "Use Up/Down Arrows to Scroll");
}

// ---- DC functions ----

Place current_place(int line) { return {40, kFirstLine + line - 1}; }

uint8_t& dc_function(int line) { return radio_config.dc_function[line]; }

void draw_currents() {
    const uint8_t saved = text_attr;
    draw_heading(kDcFunctionsHeading);
    text_colour();
    for (int line = 1; line <= kLineCurrents; ++line) {
        goto_xy(20, current_place(line).row);
        write_str(kCurrentLabels[line]);
    }
    goto_xy(10, 14);
    write_str("Use Up & Down arrows for function DC selection");
    goto_xy(10, 15);
    write_str("Use ENTER for next field");
    text_attr = saved;
}

}  // namespace

// While editable, each pass redraws the name and waits for a key; keys that neither step nor end
// the selection are ignored. The last drawing, in the text colour, takes away the selection
// colours. The caller's attribute is restored, and the result is KEY_NONE when not editable.
uint8_t select_function(uint8_t& index, int column, int row, bool editable, bool home_end) {
    const uint8_t saved = text_attr;
    uint8_t key = KEY_NONE;
    while (editable) {
        plain_colour();  // light grey on black while it is selected
        draw_function(index, column, row);
        key = read_key(KeyVariant::Editor);
        if (key == KEY_UP || key == KEY_DOWN)
            index = static_cast<uint8_t>(step_function(index, key == KEY_UP, radio_config));
        else if (ends_selection(key, home_end))
            break;
    }
    text_colour();
    draw_function(index, column, row);
    text_attr = saved;
    return key;
}

void tone_functions_screen(int caller_row) {
    static const FunctionScreen kScreen{
        {":Functions", KeyRow::PrintDefault, kToneFunctionsHelpTopic, true},
        kShownTones,
        false,
        tone_place,
        tone_function,
        draw_tones,
        default_tone_functions,
    };
    run_function_screen(kScreen, caller_row);
}

// Unlike the tone screen, this one passes true for home_end, so Home and End jump to the first and
// last current.
void dc_functions_screen(int caller_row) {
    static const FunctionScreen kScreen{
        {":Functions", KeyRow::DcFunctions, kDcFunctionsHelpTopic, true},
        kLineCurrents,
        true,
        current_place,
        dc_function,
        draw_currents,
        default_dc_functions,
    };
    run_function_screen(kScreen, caller_row);
}

}  // namespace editor
