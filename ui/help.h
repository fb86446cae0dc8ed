// The help viewer: F1 on any screen opens the help for that screen's topic
// from KORVALIS.HLP in the current directory, drawn in a pop-up area over
// the body, page by page, with the keyboard help (F2) and the status
// message help (F9) a key away, and the topic printed on request (F5).
// Shift-F1 opens the help screen without a topic: it answers F10 and Esc
// only.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/fkeys.h"
#include "ui/help_file.h"
#include "ui/help_topics.h"

namespace ui {

constexpr std::string_view kHelpFileName = "KORVALIS.HLP";
// The help screen's own key row (KEYBOARD HELP, PRINT HELP, STATUS HELP,
// EXIT HELP), the same in either label set.
constexpr int kHelpKeyRow = row_number(KeyRow::Help);

// The help screen for `topic`; `row` is the caller's key row, drawn again
// on the way out. The caller's body, title, key bar and message lines are
// as they were afterwards; the status lines are empty. Entered with
// Shift-F1 (in current_key) it shows no topic and waits for F10 or Esc.
void help(int topic, int row);

// The viewer proper: shows the topic until F10 or Esc and returns the key
// that ended it (KEY_F10; Esc is reported as F10, it leaves the help only).
// nullopt when the help file or the topic is missing (a status line says
// which).
std::optional<uint8_t> view_topic(int topic);

// Prints the pages of a topic of `file` under the help print header, two
// pages to a sheet, when the printer is ready; the key row of the help
// screen comes back at the end.
void print_topic(std::span<const uint8_t> file, const std::vector<HelpPage>& pages);

}  // namespace ui
