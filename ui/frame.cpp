/*
 * Builds the frame around each screen and handles moving between screens. Entering a screen
 * appends its name to the shared title and hands the old title to the caller, who must give it
 * back when leaving, together with the function-key row to restore. The global current_key and
 * escape_pressed carry the way a screen ended across that step. Both moves finish with an empty
 * body window in the Text colour, so the screen draws its contents afterwards.
 */
#include "ui/frame.h"

#include "config/config.h"
#include "ui/catalogue.h"
#include "ui/fkeys.h"
#include "ui/glyphs.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {

std::string screen_title;
// Set by check_escape, cleared by enter_screen, and read by leave_screen to decide whether
// current_key survives.
bool escape_pressed = false;
// Entry 0 is the menu's title, entries 1..10 its lines. menu_screen empties them all, so they must
// be filled again before each call.
std::array<std::string, 11> menu_items;

namespace {

using config::config;

constexpr const char* kHeadings[] = {
    "READ CODEPLUG DATA FROM ARCHIVE FILE",
    "SAVE CODEPLUG DATA TO ARCHIVE FILE",
    "TONE FUNCTIONS SELECT",
    "ALIGN REMOTE",
    "GENERAL PARAMETERS",
    "TONES DURATION AND LINE SENSITIVITY PARAMETRS",
    "DC FUNCTIONS SELECT",
    "TIMEOUT TIMER",
    "DC DURATION",
};

void empty_status_texts() { status_lines = LineBuffers{}; }

}  // namespace

const char* heading_text(int heading) {
    if (heading < 1 || heading > 9) return "";
    return kHeadings[heading - 1];
}

void draw_title() {
    const uint8_t saved = text_attr;
    select_window(kTitleWindow);
    set_colour(config.status_colour, config.background);
    clear_window();
    goto_xy(1, 2);
    // At most the last 39 characters. The 39th fills the window's last cell,
    // where the ordinary writer would scroll the window: it goes in with
    // write_corner instead.
    constexpr size_t kShown = 39;
    // The end of a long title is kept because the newest screen name stands there: of 50
    // characters the first 11 are dropped.
    const std::string shown =
        screen_title.size() > kShown ? screen_title.substr(screen_title.size() - kShown) : screen_title;
    if (shown.size() == kShown) {
        write_str(std::string_view(shown).substr(0, kShown - 1));
        write_corner(shown.back());
    } else {
        write_str(shown);
    }
    text_attr = saved;
    select_window(kBodyWindow);
}

void draw_model(std::string_view model_text, std::string_view model_number) {
    const uint8_t saved = text_attr;
    select_window(kModelWindow);
    set_colour(config.title_colour, config.background);
    clear_window();
    goto_xy(1, 1);
    write_str(model_text);
    goto_xy(16, 1);
    write_str("Model: ");
    write_str(model_number);
    text_attr = saved;
    // Follows the restore on purpose of order: the caller continues in the Text colour, not in the
    // attribute it had before.
    text_colour();
    select_window(kBodyWindow);
}

void menu_screen() {
    if (menu_items[0].empty()) menu_items[0] = "Menu With No Name";
    menu_items[1] = "F1  - HELP";
    const std::string& title = menu_items[0];
    // A title of 17 characters starts at 40 - 8 = 32, and its underline uses the same column.
    const int col = 40 - static_cast<int>(title.size() / 2);
    goto_xy(col, 2);
    write_str(title);
    goto_xy(col, 3);
    write_str(std::string(title.size(), glyph::kHorizontal));
    for (int i = 1; i <= 10; ++i) {
        goto_xy(8, 4 + i);
        write_str(menu_items[i]);
    }
    show_message(msg::kSelectFunctionKey);
    current_key = read_key();
    for (std::string& item : menu_items) item.clear();
}

void enter_screen(std::string& saved_title, const std::string& new_title, int row) {
    escape_pressed = false;
    empty_status_texts();
    // The old title has to be saved before the next line extends it. The extended title is cut at
    // kTitleMax, so it cannot be recovered by removing new_title from its end.
    saved_title = screen_title;
    screen_title = (screen_title + new_title).substr(0, kTitleMax);
    show_status(false, false, 0);
    draw_title();
    draw_fkey_bar(row);
    current_key = KEY_NONE;
    text_colour();
    clear_window();
    forget_shown_lines();
}

void leave_screen(const std::string& title, int row) {
    draw_fkey_bar(row);
    screen_title = title;
    draw_title();
    empty_status_texts();
    show_status(false, false, 0);
    message_lines = LineBuffers{};
    show_message(0);
    // After Esc the key set by check_escape stays in current_key for the calling screen to see;
    // otherwise it is cleared so that the caller does not act on a key already used.
    if (!escape_pressed) current_key = KEY_NONE;
    text_colour();
    clear_window();
    forget_shown_lines();
}

void reset_frame_state() {
    screen_title.clear();
    escape_pressed = false;
    for (std::string& item : menu_items) item.clear();
    current_key = KEY_NONE;
}

void check_escape() {
    clear_window();
    // Tested before current_key is overwritten, since afterwards Esc could not be told from any
    // other key: both end as KEY_EXIT.
    if (current_key == KEY_ESC) escape_pressed = true;
    current_key = KEY_EXIT;
}

void draw_heading(int heading) {
    const std::string text = heading_text(heading);
    const uint8_t saved = text_attr;
    text_colour();
    // "ALIGN REMOTE" has 12 characters and starts at (79 - 12) / 2 = 33. An unknown heading gives
    // an empty text, so nothing is written.
    const int col = (79 - static_cast<int>(text.size())) / 2;
    goto_xy(col, 2);
    write_str(text);
    goto_xy(col, 3);
    write_str(std::string(text.size(), '='));
    text_attr = saved;
}

}  // namespace ui
