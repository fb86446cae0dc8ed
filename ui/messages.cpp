/*
 * Keeps the message and status line pairs in global buffers and paints them into their own
 * windows. A request by number fills a buffer from the catalogue, while a caller's own texts are
 * cut, stored and then requested as -1, which leaves the buffer alone. Both routes end in
 * draw_pair, which repaints the whole window. Status requests are also checked against the number
 * last shown, so after the screen has been wiped that number must be forgotten before the same
 * entry is drawn again.
 */
#include "ui/messages.h"

#include <algorithm>
#include <string_view>

#include "config/config.h"
#include "ui/catalogue.h"
#include "ui/screen.h"

namespace ui {

LineBuffers message_lines;
LineBuffers status_lines;
int last_status_number = kNothingShown;
int last_once_status_number = kNothingShown;
int last_field_message = kNothingShown;

namespace {

using config::config;

// One line of the pair, at most the window's width. A second line that
// fills the row ends in the window's last cell, where the ordinary writer
// would scroll the window: that character goes in with write_corner.
void draw_line(int row, std::string_view text) {
    // Both window edges are inclusive, hence the + 1.
    const size_t width = static_cast<size_t>(window.right - window.left + 1);
    const std::string_view shown = text.substr(0, std::min(text.size(), width));
    goto_xy(1, row);
    if (row == window.bottom - window.top + 1 && shown.size() == width) {
        write_str(shown.substr(0, width - 1));
        write_corner(shown.back());
    } else {
        write_str(shown);
    }
}

void draw_pair(int window_number, int foreground, const LineBuffers& lines) {
    const uint8_t saved = text_attr;
    select_window(window_number);
    set_colour(foreground, config.background);
    clear_window();
    draw_line(1, lines.line1);
    draw_line(2, lines.line2);
    text_attr = saved;
    // The body window is selected whatever was selected before, so a caller drawing elsewhere must
    // select its window again.
    select_window(kBodyWindow);
}

// The texts as the lines hold them: 38 characters each.
LineBuffers cut_to_lines(const std::string& line1, const std::string& line2) {
    constexpr size_t kWidth = 38;
    return {line1.substr(0, kWidth), line2.substr(0, kWidth)};
}

void fill(LineBuffers& lines, CatalogueEntry entry) {
    lines.line1 = entry.line1;
    lines.line2 = entry.line2;
}

}  // namespace

void draw_message_lines() { draw_pair(kMessageWindow, config.message_colour, message_lines); }

void draw_status_lines(bool blink) {
    // Foregrounds 16-31 blink.
    draw_pair(kStatusWindow, config.status_colour | (blink ? 0x10 : 0), status_lines);
}

void show_message(int n) {
    if (n > 0)
        fill(message_lines, message_entry(n));
    else if (n == 0)
        message_lines = LineBuffers{};
    draw_message_lines();
}

void show_status(bool blink, bool timed, int n) {
    // Only the number is compared: a repeat with another blink or timed value is skipped too. -1
    // always draws, since its text may have changed.
    if (n == last_status_number && n != -1) return;
    if (n > 0)
        fill(status_lines, status_entry(n));
    else if (n == 0)
        status_lines = LineBuffers{};
    draw_status_lines(blink);
    if (timed) {
        delay(2000);
        // Drawing reads the global buffer, so it is emptied for the blank redraw and then
        // refilled; a later -1 request shows the text again.
        const LineBuffers kept = status_lines;
        status_lines = LineBuffers{};
        draw_status_lines();
        status_lines = kept;
    }
    last_status_number = n;
}

void show_status_once(bool blink, bool timed, int n) {
    // This number outlives other status entries: after 5 here and 7 through show_status, another 5
    // here is still skipped.
    if (n == last_once_status_number && n != -1) return;
    show_status(blink, timed, n);
    last_once_status_number = n;
}

void show_status_text(const std::string& line1, const std::string& line2, bool blink) {
    status_lines = cut_to_lines(line1, line2);
    show_status(blink, false, -1);
}

void show_message_text(const std::string& line1, const std::string& line2) {
    message_lines = cut_to_lines(line1, line2);
    show_message(-1);
}

void clear_status_lines() {
    status_lines = LineBuffers{};
    draw_status_lines();
    // The blank lines count as entry 0, so any other entry is drawn next, even the one just
    // cleared.
    last_status_number = 0;
}

void forget_shown_lines() {
    last_status_number = kNothingShown;
    last_field_message = kNothingShown;
}

void reset_message_state() {
    message_lines = LineBuffers{};
    status_lines = LineBuffers{};
    last_status_number = kNothingShown;
    last_once_status_number = kNothingShown;
    last_field_message = kNothingShown;
}

}  // namespace ui
