#include "ui/popwarn.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "config/config.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "ui/catalogue.h"
#include "ui/fkeys.h"
#include "ui/glyphs.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {
namespace {

using config::config;

// cells holds (right - left) * (bottom - top) entries row by row, 42 * 7 = 294 for the smallest
// warning box. text_attr is not kept, so closing a popup does not bring back the caller's colour.
struct SavedArea {
    int left, top, right, bottom;  // 0-based, right/bottom exclusive
    std::vector<platform::Cell> cells;
    int cursor_col, cursor_row;
    platform::CursorShape cursor_shape;
    Window window;
};

std::vector<SavedArea> saved_areas;

constexpr int kRed = 4;

struct Legend {
    const char* upper;
    const char* lower;
    int message;
    bool accepts_f10;
};

Legend legend_of(BoxKind kind) {
    switch (kind) {
    case BoxKind::Continue:
        return {"                  F2                  ", "               CONTINUE               ", 3, false};
    case BoxKind::ContinueAbort:
        return {"      F2                    F10       ", "   CONTINUE                ABORT      ", 4, true};
    case BoxKind::RetryAbort:
        return {"      F2                    F10       ", "     RETRY                 ABORT      ", 29, true};
    case BoxKind::ContinueQuit: break;
    }
    return {"      F2                    F10       ", "   CONTINUE                 QUIT      ", 3, true};
}

// The box's own answers on the key bar: the key numbers of its legend's
// upper line ("F2", "F10") with the words of its lower line, in order.
void draw_answer_bar(const char* upper, const char* lower) {
    std::istringstream keys{upper};
    std::istringstream words{lower};
    std::vector<KeyLabel> labels;
    std::string key;
    std::string word;
    while (keys >> key && words >> word) {
        int number = 0;
        if (key.size() >= 2 && key[0] == 'F') std::from_chars(key.data() + 1, key.data() + key.size(), number);
        labels.push_back({number, word, ""});
    }
    draw_key_labels(labels);
}

// The warning box is 40 columns wide inside: a 29-character line starts at 21 - 14 = column 7. A
// line over 40 characters wraps at the window's edge, and from 42 on it starts on or past the left
// border.
void write_centred(int row, const std::string& text) {
    goto_xy(21 - static_cast<int>(text.size() / 2), row);
    write_str(text);
}

}  // namespace

void open_popup(int left, int top, int right, int bottom) {
    SavedArea area{
        left, top, right, bottom, {}, platform::cursor_col(), platform::cursor_row(), platform::cursor_shape(), window};
    for (int row = top; row < bottom; ++row)
        for (int col = left; col < right; ++col) area.cells.push_back(platform::screen_cell(col, row));
    saved_areas.push_back(std::move(area));
    set_window(left + 1, top + 1, right, bottom);
    clear_window();
}

void close_popup() {
    if (saved_areas.empty()) return;
    const SavedArea area = std::move(saved_areas.back());
    saved_areas.pop_back();
    size_t i = 0;
    for (int row = area.top; row < area.bottom; ++row)
        for (int col = area.left; col < area.right; ++col, ++i)
            platform::put_cell(col, row, area.cells[i].ch, area.cells[i].attr);
    window = area.window;
    platform::set_cursor(area.cursor_col, area.cursor_row);
    platform::set_cursor_shape(area.cursor_shape);
}

int open_popup_count() { return static_cast<int>(saved_areas.size()); }

void reset_popups() { saved_areas.clear(); }

void draw_box(int left, int top, int right, int bottom) {
    open_popup(left, top, right, bottom);
    set_colour(config.box_colour, config.background);
    const int inner = right - left - 2;
    goto_xy(1, 1);
    write_str(glyph::kTopLeft + std::string(inner, glyph::kHorizontal) + glyph::kTopRight);
    for (int row = 2; row <= bottom - top - 1; ++row) {
        goto_xy(1, row);
        write_str(std::string(1, glyph::kVertical));
        goto_xy(right - left, row);
        write_str(std::string(1, glyph::kVertical));
    }
    goto_xy(1, bottom - top);
    // The last cell is left to write_corner: written by write_str it would scroll the window and
    // push the frame up a row.
    write_str(glyph::kBottomLeft + std::string(inner, glyph::kHorizontal));
    write_corner(glyph::kBottomRight);
    set_window(left + 2, top + 2, right - 1, bottom - 1);
    clear_window();
}

namespace {

// The warning box itself: up to four centred lines, a key legend, and a
// loop that takes F2 or `second_key` (0: none) and answers any other key
// with a beep and "Key Not Defined."; Esc (and Ctrl-C) answers as F10 where
// F10 is an answer and `escape_as_f10` allows it. The key bar shows the answers only. The message lines
// are put back when it closes (as `kept_messages` holds them), the status
// lines cleared and key row `row` drawn.
void run_box(const std::string& line1, const std::string& line2, const std::string& line3, const std::string& line4,
             const char* upper, const char* lower, uint8_t second_key, int row, const LineBuffers& kept_messages,
             bool escape_as_f10) {
    int h = 7;
    if (line4.empty()) {
        h = 6;
        if (line3.empty()) h = 5;
    }
    clear_status_lines();
    draw_answer_bar(upper, lower);

    draw_box(19, 10, 61, h + 12);
    set_colour(config.highlight_colour, kRed);
    clear_window();
    write_centred(2, line1);
    write_centred(3, line2);
    if (!line3.empty()) write_centred(4, line3);
    if (!line4.empty()) write_centred(5, line4);
    // The lower legend line is the box's bottom border row, below the window.
    plain_colour();
    goto_xy(2, h);
    write_str(upper);
    goto_xy(2, h + 1);
    write_str(lower);
    text_colour();

    for (;;) {
        current_key = read_key();
        if (current_key == KEY_ESC && second_key == KEY_F10 && escape_as_f10) current_key = KEY_F10;
        if (current_key == KEY_F2 || (second_key != 0 && current_key == second_key)) break;
        beep();
        show_status_steady(st::kKeyNotDefined);
    }

    close_popup();
    message_lines = kept_messages;
    draw_message_lines();
    clear_status_lines();
    draw_fkey_bar(row);
    // The box goes from the terminal at once: the work the answer starts
    // (a unit's writes) may draw nothing for seconds.
    platform::terminal_present();
}

}  // namespace

void popwarn(const std::string& line1, const std::string& line2, const std::string& line3, const std::string& line4,
             BoxKind kind, int row, EscapeAnswers escape) {
    const Legend legend = legend_of(kind);
    const LineBuffers kept_messages = message_lines;
    show_message(legend.message);
    run_box(line1, line2, line3, line4, legend.upper, legend.lower, legend.accepts_f10 ? KEY_F10 : 0, row,
            kept_messages, escape == EscapeAnswers::as_f10);
}

void popwarn_own_keys(const std::string& line1, const std::string& line2, const std::string& line3,
                      const std::string& line4, const OwnKeys& keys, int row) {
    const LineBuffers kept_messages = message_lines;
    message_lines = {std::string(keys.message), ""};
    show_message(-1);
    run_box(line1, line2, line3, line4, keys.upper, keys.lower, keys.second_key, row, kept_messages, true);
}

void no_memory(int row) {
    popwarn("You Do Not Have Enough Memory", "To Run This Application", "", "", BoxKind::Continue, row);
}

}  // namespace ui
