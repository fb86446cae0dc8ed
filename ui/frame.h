// The screen frame: title panel, standard menu screen, and the enter/leave
// convention by which one screen calls another. F10 leaves one screen; Esc
// unwinds every nested screen back to the main menu.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace ui {

constexpr size_t kTitleMax = 40;

extern std::string screen_title;
extern bool escape_pressed;
// Entry 0 the title, 1..10 the lines for F1..F10.
extern std::array<std::string, 11> menu_items;

void draw_title();
// The model line of the title panel: the model's text and its number, as
// the caller's record holds them.
void draw_model(std::string_view model_text, std::string_view model_number);
void menu_screen();
void enter_screen(std::string& saved_title, const std::string& new_title, int row);
void leave_screen(const std::string& title, int row);
void check_escape();
void draw_heading(int heading);

// Program-wide state here: screen_title, escape_pressed, menu_items and
// current_key. Back to their start-up values.
void reset_frame_state();
const char* heading_text(int heading);

}  // namespace ui
