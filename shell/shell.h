// The main program's body: start-up, the main menu loop and shut-down.
#pragma once
#include <array>
#include <string>

#include "ui/fkeys.h"

namespace shell {

// The main menu's key row.
constexpr int kMainMenuRow = ui::row_number(ui::KeyRow::MainMenu);

// The main title as it was when the main menu was entered; put back at exit.
extern std::string saved_main_title;
// Program-wide state here: saved_main_title. Back to empty.
void reset_shell_state();

// Brings the program's state and the screen into their start condition and
// enters the main menu's frame. False when the memory reserve was refused
// (the box has been shown; go straight to shut-down).
bool start_up();
// Runs the main menu until the user confirms the exit.
void main_menu();
// The exit confirmation; true when the user chose to leave.
bool confirm_exit();
// Its four lines: the warning when the codeplug has changes not programmed
// or saved, else the plain question.
std::array<std::string, 4> exit_question();
// Leaves the main menu's frame and puts the PC back as it was found.
void shut_down();
// The part of shut-down that must run on every way out, also after a
// signal: ports, cursor and video.
void restore_machine();

}  // namespace shell
