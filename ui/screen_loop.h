// The screen pattern every function screen and menu follows.
//
// How a new screen is written:
//  - It is a plain function `void <name>_screen(int caller_row)` (a menu:
//    `<name>_menu`) in the folder of its subsystem, in a file whose name
//    ends in `_screen` or `_menu`, so the layering check can place it.
//  - It describes itself once in a `ScreenSpec` (title, own key row, help
//    topic, whether F5 prints the screen) and enters through a
//    `ScreenFrame`, which makes it current and, however the function
//    returns, leaves it again with the caller's title and key row.
//  - Its loop runs `while (frame.running())`: draw, read a key, act on the
//    keys it owns, and hand every other key to `answer_shared_key` (help,
//    print screen, F10 back one level, Esc back to the main menu, anything
//    else "Key Not Defined.  See Menu Below." with a beep).
//  - A menu is a `MenuSpec`: its lines for F1..F10 with an action each
//    (an empty action makes the key undefined); `run_menu` is its loop.
//  - Its form table and its own state are locals of the function or
//    file-local in its .cpp. Program-wide state lives in the header of the
//    group that owns it, and shell::reset_program_state() resets all of it.
//  - Tested by a screen test (tests/support/screen_test_support.h): reset
//    the program state with test::reset_program_state(), run the screen on
//    scripted keys with test::run_screen(keys, screen), compare rows of the
//    cell array (test::row_text, test::rows, test::text_at).
//
// The F5 of the shared keys reaches print/ (the screen print), as the help
// viewer's does.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

struct ScreenSpec {
    std::string_view title;  // appended to the title panel on entry
    int key_row;             // the screen's own function-key row
    int help_topic;          // F1 and Shift-F1
    bool prints_screen;      // F5 is PRINT SCREEN here
};

// Status entry 7 "Key Not Defined.  See Menu Below." and a beep.
void key_not_defined();

// Answers current_key as every screen does: F1 / Shift-F1 the help for the
// screen's topic, F5 the screen print where the screen offers it (then
// current_key is KEY_NONE), F10 and Esc `check_escape`, anything else
// `key_not_defined`. False when the key was refused.
bool answer_shared_key(const ScreenSpec& spec);

// Entering and leaving a screen. Leaving is skipped while an exception
// (a shut-down) unwinds the screens: shut-down puts the screen right.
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
    std::string saved_title_;
    int exceptions_at_entry_;
};

struct MenuLine {
    std::string_view text;                 // the line as the menu shows it
    std::function<void(int own_row)> action;  // empty: the key is not defined
};

struct MenuSpec {
    ScreenSpec screen;
    std::string_view heading;       // the menu's title line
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
