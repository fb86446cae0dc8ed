#include "ui/screen_loop.h"

#include <exception>

#include "print/screen_print.h"
#include "ui/catalogue.h"
#include "ui/fkeys.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {

void key_not_defined() {
    show_status_steady(st::kKeyNotDefined);
    beep();
}

void not_valid_entry() {
    show_status_steady(st::kNotValidEntry);
    beep();
}

bool answer_shared_key(const ScreenSpec& spec) { return answer_shared_key(spec, spec.help_topic); }

bool answer_shared_key(const ScreenSpec& spec, int field_topic) {
    switch (current_key) {
    case KEY_F1:
    case KEY_SHIFT_F1:
        help(field_topic, row_number(spec.key_row));
        current_key = KEY_NONE;
        return true;
    case KEY_F5:
        if (!spec.prints_screen) break;
        print::print_screen(row_number(spec.key_row));
        current_key = KEY_NONE;
        return true;
    case KEY_F10:
    case KEY_ESC: check_escape(); return true;
    default: break;
    }
    switch (spec.undefined_key) {
    case UndefinedKey::not_defined: key_not_defined(); break;
    case UndefinedKey::not_valid_entry: not_valid_entry(); break;
    }
    return false;
}

ScreenFrame::ScreenFrame(const ScreenSpec& spec, int caller_row)
    : spec_(spec),
      caller_row_(caller_row),
      caller_label_set_(label_set),
      exceptions_at_entry_(std::uncaught_exceptions()) {
    select_label_set(label_set_of(spec.key_row));
    enter_screen(saved_title_, std::string(spec.title), row_number(spec.key_row));
}

ScreenFrame::~ScreenFrame() {
    if (std::uncaught_exceptions() > exceptions_at_entry_) return;
    select_label_set(caller_label_set_);
    leave_screen(saved_title_, caller_row_);
}

bool ScreenFrame::running() const { return current_key != KEY_EXIT; }

void menu_pass(const MenuSpec& menu) {
    // A menu that keeps its title out of the panel for its sub-screens
    // still shows it while it is itself on the screen, after every way back.
    if (menu.blank_title) {
        screen_title = std::string(menu.screen.title);
        draw_title();
        screen_title.clear();
    }
    menu_items[0] = menu.heading;
    for (size_t i = 0; i < menu.lines.size(); ++i) menu_items[i + 1] = menu.lines[i].text;
    menu_screen();
    const bool exit_key = current_key == KEY_F10 || current_key == KEY_ESC;
    if (exit_key && menu.on_exit_key) {
        menu.on_exit_key();
        return;
    }
    if (current_key >= KEY_F2 && current_key <= KEY_F9) {
        const MenuLine& line = menu.lines[static_cast<size_t>(current_key - KEY_F1)];
        if (line.action) {
            line.action(row_number(menu.screen.key_row));
            return;
        }
        key_not_defined();
        return;
    }
    answer_shared_key(menu.screen);
}

void run_menu(const MenuSpec& menu, int caller_row) {
    ScreenFrame frame(menu.screen, caller_row);
    // Cleared only after the frame has saved the caller's title.
    if (menu.blank_title) screen_title.clear();
    while (frame.running()) menu_pass(menu);
}

}  // namespace ui
