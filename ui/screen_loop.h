// The screen pattern every function screen and menu follows.
//
// Every screen is a plain function `void <name>_screen(int caller_row)` (a
// menu: `<name>_menu`), `caller_row` being the number of the caller's key
// row in the label set in use. It describes itself once in a `ScreenSpec`
// (title, own KeyRow, help topic, whether F5 prints the screen, what an
// undefined key says) and enters through a `ScreenFrame`, which makes it
// current and, however the function returns, leaves it again with the
// caller's title, label set and key row. Its loop runs
// `while (frame.running())`: draw, read a key, act on the keys it owns, and
// hand every other key to `answer_shared_key`: F1 / Shift-F1 the help (the
// screen's topic, or on a form with a topic per field the one of the field
// in focus), F5 the screen print where the screen offers it, F10 back one
// level, Esc back to the main menu, anything else "Key Not Defined.  See
// Menu Below." with a beep or, on the forms that say so, "Not A Valid
// Entry.". A menu is a `MenuSpec`: its lines for F1..F10 with an action each
// (an empty action makes the key undefined); `run_menu` is its loop.
//
// Three frames are kept by hand, each for its reason: the main menu's spans
// start-up to shut-down (shell/shell.cpp; its passes are `menu_pass`), the
// read and program sequences' screens are entered and left at fixed points
// of their steps (radio/), and the help viewer is what F1 opens (ui/help).
//
// Adding a screen, step by step:
//  1. The file: `<module code>_<what>_screen.cpp` (a menu: `_menu`) in the
//     folder of its subsystem, with a header of the same name; the suffix
//     places it on the screens' floor for the layering check.
//  2. Its key row: a `KeyRow` in ui/fkeys.h and the row's labels in the
//     label table of ui/fkeys.cpp (or an existing row with the same keys).
//  3. Its help: the topic in ui/help_topics.h, added to kHelpTopics, and the
//     text under `@topic <number>` in data/help/korvalis-help.txt (the help
//     test fails on a topic without a text).
//  4. The way in: the parent's `MenuLine` ("F4  - ..." with the function)
//     or the key the parent screen answers by calling it with its own row.
//  5. Its state: the form table and its own state are locals of the
//     function or file-local in its .cpp. State kept between visits is
//     program-wide: it lives in the header of the group that owns it, with
//     a reset called from shell::reset_program_state().
//  6. Its screen test (tests/support/screen_test_support.h): reset the
//     program state with test::reset_program_state(), run the screen on
//     scripted keys with test::run_screen(keys, screen), compare rows of
//     the cell array (test::row_text, test::rows, test::text_at).
//
// The F5 of the shared keys reaches print/ (the screen print), as the help
// viewer's does.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "ui/fkeys.h"

namespace ui {

// What a screen says to a key it does not answer.
enum class UndefinedKey {
    not_defined,      // "Key Not Defined.  See Menu Below." and a beep
    not_valid_entry,  // "Not A Valid Entry." and a beep (the form screens that say so)
};

struct ScreenSpec {
    std::string_view title;  // appended to the title panel on entry
    KeyRow key_row;          // the screen's own function-key row
    int help_topic;          // F1 and Shift-F1 (a screen with a topic per field: its first)
    bool prints_screen;      // F5 is PRINT SCREEN here
    UndefinedKey undefined_key = UndefinedKey::not_defined;
};

// Status entry 7 "Key Not Defined.  See Menu Below." and a beep.
void key_not_defined();
// Status entry 20 "Not A Valid Entry." and a beep.
void not_valid_entry();

// Answers current_key as every screen does: F1 / Shift-F1 the help for the
// screen's topic, F5 the screen print where the screen offers it (then
// current_key is KEY_NONE), F10 and Esc `check_escape`, anything else as
// the ScreenSpec's undefined_key says. False when the key was refused.
bool answer_shared_key(const ScreenSpec& spec);
// The same on a screen whose help follows the field in focus: F1 opens
// `field_topic` instead of the screen's topic.
bool answer_shared_key(const ScreenSpec& spec, int field_topic);

// Entering and leaving a screen: on entry the label set of the screen's key
// row (the setup rows' set 9) is selected, and on leaving the caller's set
// again before the caller's row is drawn. Leaving is skipped while an
// exception (a shut-down) unwinds the screens: shut-down puts the screen
// right.
class ScreenFrame {
public:
    ScreenFrame(const ScreenSpec& spec, int caller_row);
    ~ScreenFrame();
    ScreenFrame(const ScreenFrame&) = delete;
    ScreenFrame& operator=(const ScreenFrame&) = delete;

    // False once current_key is KEY_EXIT (F10, Esc, or a screen's own end).
    bool running() const;
    const ScreenSpec& spec() const { return spec_; }
    int caller_row() const { return caller_row_; }

private:
    const ScreenSpec& spec_;
    int caller_row_;
    int caller_label_set_;
    std::string saved_title_;
    int exceptions_at_entry_;
};

struct MenuLine {
    std::string_view text;                    // the line as the menu shows it
    std::function<void(int own_row)> action;  // empty: the key is not defined
};

struct MenuSpec {
    ScreenSpec screen;
    std::string_view heading;        // the menu's title line
    std::array<MenuLine, 10> lines;  // F1..F10; F1 and F10 act as shared keys
    // The menu keeps the title panel blank while it is shown, so that its
    // sub-screens' titles start afresh ("CHANGE/VIEW:Mode").
    bool blank_title = false;
    // F10 and Esc: instead of check_escape (the main menu's exit question).
    std::function<void()> on_exit_key;
};

// One pass: fill the menu table, show it, read one key and act on it.
void menu_pass(const MenuSpec& menu);
// The whole menu screen: enter, passes until KEY_EXIT, leave.
void run_menu(const MenuSpec& menu, int caller_row);

}  // namespace ui
