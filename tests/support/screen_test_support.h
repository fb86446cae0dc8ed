// Screen tests: the toolkit draws into the in-memory cell array and reads a
// scripted keyboard; these helpers put the program-wide state back, run a
// screen on scripted keys and read rows of the screen.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_index.h"
#include "archive/line_file.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "shell/product_files.h"
#include "shell/program_state.h"
#include "ui/fkeys.h"
#include "ui/frame.h"
#include "ui/link_timer.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"

namespace test {

// Every piece of program-wide state back to start-up (the program's own
// reset), then the test's fixed start: a blank screen, nothing typed, the
// colour display's defaults whatever the terminal, plain colour, the full
// window.
inline void reset_program_state() {
    platform::video_reset();
    platform::key_clear();
    shell::reset_program_state();
    config::apply_config_defaults(4);
    config::apply_config_defaults(2);
    ui::plain_colour();
    ui::select_window(ui::kFullWindow);
}

// Screen row (1-based) as its 80 character bytes.
inline std::string row_text(int row) {
    std::string text;
    for (int col = 0; col < platform::kScreenCols; ++col)
        text += static_cast<char>(platform::screen_cell(col, row - 1).ch);
    return text;
}

// Part of a row: `length` characters from 1-based column `col`.
inline std::string text_at(int col, int row, size_t length) { return row_text(row).substr(col - 1, length); }

inline uint8_t attr_at(int col, int row) { return platform::screen_cell(col - 1, row - 1).attr; }

// Rows `first` to `last` (1-based, both included), for comparing a part of
// the screen with an earlier or an expected one.
inline std::vector<std::string> rows(int first, int last) {
    std::vector<std::string> texts;
    for (int row = first; row <= last; ++row) texts.push_back(row_text(row));
    return texts;
}

// The whole screen, a row a line: what a failed comparison prints.
inline std::string screen_text() {
    std::string text;
    for (int row = 1; row <= platform::kScreenRows; ++row) text += row_text(row) + "\n";
    return text;
}

// Whether one of rows `first` to `last` holds `text`.
inline bool rows_show(std::string_view text, int first = 1, int last = platform::kScreenRows) {
    for (int row = first; row <= last; ++row)
        if (row_text(row).find(text) != std::string::npos) return true;
    return false;
}

// Runs `screen` (any function) with exactly `keys` typed. A script that
// runs dry ends the run cleanly where the screen waited for more keys (the
// screen then stands as the last key left it); true when the screen
// returned on its own. No key is left over for what runs next.
template <class Screen>
bool run_screen(std::string_view keys, Screen&& screen) {
    platform::key_clear();
    platform::key_push(keys);
    bool returned = true;
    try {
        screen();
    } catch (const platform::KeyboardScriptEnded&) {
        returned = false;
    }
    platform::key_clear();
    return returned;
}

// Keys as the DOS keyboard delivers them.
inline std::string fkey(int n) { return std::string{'\0', static_cast<char>(0x3A + n)}; }
inline std::string ext(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
inline const std::string kEsc = "\x1B";
inline const std::string kEnter = "\r";

inline std::string rstrip(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace test
