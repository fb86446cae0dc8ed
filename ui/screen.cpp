#include "ui/screen.h"

#include "config/config.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "ui/glyphs.h"

namespace ui {

uint8_t current_key = KEY_NONE;
Window window{0, 0, platform::kScreenCols - 1, platform::kScreenRows - 1};
uint8_t text_attr = 0x07;

namespace {

using config::config;

struct SavedVideo {
    platform::CursorShape shape;
    int col = 0;
    int row = 0;
    platform::Cell under_cursor;
};
SavedVideo saved_video;
int beeps = 0;

// The numbered windows, 1-based inclusive corners.
struct WindowCorners {
    int left, top, right, bottom;
};
constexpr WindowCorners kWindows[] = {
    {42, 4, 79, 5},                                                     // 1 status lines
    {42, 2, 79, 3},                                                     // 2 message lines
    {2, 3, 40, 4},                                                      // 3 product and model line
    {2, 4, 40, 5},                                                      // 4 screen title
    {1, 23, 80, 25},                                                    // 5-8 function-key bar
    {1, 23, 80, 25}, {1, 23, 80, 25}, {1, 23, 80, 25}, {2, 7, 79, 21},  // 9 body
    {1, 1, 80, 25},                                                     // 10 whole screen
};

// Moves the cursor one cell on, wrapping at the window's right edge and
// scrolling the window at its bottom.
void advance_cursor() {
    int col = platform::cursor_col();
    int row = platform::cursor_row();
    if (col >= window.right) {
        col = window.left;
        // Only the exact bottom row scrolls. A cursor placed below the window, as run_box does for
        // its lower legend line, just moves down.
        if (row == window.bottom)
            platform::scroll_up(window.left, window.top, window.right, window.bottom, text_attr);
        else
            ++row;
    } else {
        ++col;
    }
    platform::set_cursor(col, row);
}

void put_char(char ch) {
    platform::put_cell(platform::cursor_col(), platform::cursor_row(), static_cast<uint8_t>(ch), text_attr);
    advance_cursor();
}

void new_line() {
    int row = platform::cursor_row();
    // Unlike the wrap in advance_cursor, a cursor already below the window scrolls it too and is
    // pulled back to the bottom row.
    if (row >= window.bottom) {
        platform::scroll_up(window.left, window.top, window.right, window.bottom, text_attr);
        row = window.bottom;
    } else {
        ++row;
    }
    platform::set_cursor(window.left, row);
}

}  // namespace

// Nothing is clamped, so a position outside the window is reachable: with window.left 20, column 2
// is screen column 21 and column 0 is the cell left of the window.
void goto_xy(int col, int row) { platform::set_cursor(window.left + col - 1, window.top + row - 1); }

void clear_window() {
    platform::fill_rect(window.left, window.top, window.right, window.bottom, text_attr);
    platform::set_cursor(window.left, window.top);
}

void write_str(std::string_view text) {
    for (char ch : text) put_char(ch);
}

// A text that exactly fills the row has already wrapped when new_line runs, so the cursor ends up
// one row further down.
void write_line(std::string_view text) {
    write_str(text);
    new_line();
}

void write_corner(char ch) { platform::put_cell(window.right, window.bottom, static_cast<uint8_t>(ch), text_attr); }

// Foreground bit 4 moves to bit 7 because bits 4-6 belong to the background: foreground 20 on
// background 1 gives 0x04 | 0x10 | 0x80 = 0x94.
uint8_t colour_attr(int foreground, int background) {
    // Colour bytes come from the configuration file unchecked: a foreground
    // of 16-31 blinks, and nothing may reach past the attribute's bits.
    const int fg = foreground & 0x1F;
    const int bg = background & 0x07;
    int attr = (fg & 0x07) | (bg << 4);
    if (fg & 0x08) attr |= 0x08;
    if (fg & 0x10) attr |= 0x80;
    return static_cast<uint8_t>(attr);
}

void set_colour(int foreground, int background) { text_attr = colour_attr(foreground, background); }
void plain_colour() { set_colour(7, 0); }
void text_colour() { set_colour(config.text_colour, config.background); }
void highlight_colour() { set_colour(config.highlight_colour, config.background); }
void set_border() { platform::set_border_colour(static_cast<uint8_t>((text_attr >> 4) & 0x07)); }

void set_window(int left, int top, int right, int bottom) { window = Window{left - 1, top - 1, right - 1, bottom - 1}; }

void select_window(int number) {
    if (number < 1) number = 1;
    if (number > 10) number = 10;
    const WindowCorners& w = kWindows[number - 1];
    set_window(w.left, w.top, w.right, w.bottom);
    platform::set_cursor(window.left, window.top);
}

void show_cursor(bool on) {
    platform::CursorShape shape;
    shape.visible = on;
    if (is_monochrome()) {
        shape.start = 11;
        shape.end = 12;
    }
    platform::set_cursor_shape(shape);
}

bool is_monochrome() { return platform::terminal_monochrome(); }

// Writes the frame straight to the cells, so neither wrapping nor scrolling can disturb it. The
// straight lines come first and the corners and tees then overwrite their ends and crossings.
// text_attr is put back, but the full window stays selected.
void draw_outline() {
    constexpr char kHorizontal = glyph::kDoubleHorizontal;
    constexpr char kVertical = glyph::kDoubleVertical;
    select_window(kFullWindow);
    const uint8_t saved = text_attr;
    set_colour(config.outline_colour, config.background);
    const uint8_t outline = text_attr;
    auto put = [outline](int col, int row, char ch) {
        platform::put_cell(col - 1, row - 1, static_cast<uint8_t>(ch), outline);
    };
    for (int col = 1; col <= 80; ++col) {
        put(col, 1, kHorizontal);
        put(col, 6, kHorizontal);
    }
    for (int row = 2; row <= 21; ++row) {
        put(1, row, kVertical);
        put(80, row, kVertical);
    }
    for (int row = 2; row <= 5; ++row) put(41, row, kVertical);
    for (int col = 2; col <= 79; ++col) put(col, 22, glyph::kHorizontal);
    put(1, 1, glyph::kDoubleTopLeft);
    put(80, 1, glyph::kDoubleTopRight);
    put(41, 1, glyph::kDoubleTeeDown);
    put(1, 6, glyph::kDoubleTeeRight);
    put(80, 6, glyph::kDoubleTeeLeft);
    put(41, 6, glyph::kDoubleTeeUp);
    put(1, 22, glyph::kDoubleVerticalBottomLeft);
    put(80, 22, glyph::kDoubleVerticalBottomRight);
    set_colour(config.title_colour, config.background);
    goto_xy(2, 2);
    write_str(kProgramTitle);
    text_attr = saved;
}

void save_video() {
    saved_video.shape = platform::cursor_shape();
    saved_video.col = platform::cursor_col();
    saved_video.row = platform::cursor_row();
    saved_video.under_cursor = platform::screen_cell(saved_video.col, saved_video.row);
}

// Needs an earlier save_video. The attribute found under the cursor then colours the whole screen
// and the border: 0x17 gives border colour 1.
void restore_video() {
    const platform::Cell cell = saved_video.under_cursor;
    platform::put_cell(saved_video.col, saved_video.row, cell.ch, cell.attr);
    platform::fill_rect(0, 0, platform::kScreenCols - 1, platform::kScreenRows - 1, cell.attr);
    platform::set_cursor(0, 0);
    platform::set_cursor_shape(saved_video.shape);
    platform::set_border_colour(static_cast<uint8_t>((cell.attr >> 4) & 0x07));
}

std::optional<uint8_t> translate_key(bool extended, uint8_t code, KeyVariant variant) {
    if (extended) {
        if (code >= platform::scan::kF1 && code <= platform::scan::kF1 + 9)
            return static_cast<uint8_t>(KEY_F1 + (code - platform::scan::kF1));
        switch (code) {
        case platform::scan::kBackTab: return KEY_BACKTAB;
        case 0x1B: return KEY_ESC;
        case platform::scan::kHome: return KEY_HOME;
        case platform::scan::kUp: return KEY_UP;
        case 0xA0: return KEY_UP;
        case platform::scan::kPgUp: return KEY_PGUP;
        case platform::scan::kLeft: return KEY_LEFT;
        case platform::scan::kRight: return KEY_RIGHT;
        case platform::scan::kDown: return KEY_DOWN;
        case 0xA4: return KEY_DOWN;
        case platform::scan::kPgDn: return KEY_PGDN;
        case platform::scan::kShiftF1: return KEY_SHIFT_F1;
        case platform::scan::kEnd:
            if (variant == KeyVariant::Editor) return KEY_END;
            return std::nullopt;
        default: return std::nullopt;
        }
    }
    switch (static_cast<char>(upcase(static_cast<char>(code)))) {
    case '\t': return KEY_TAB;
    case '\r': return KEY_ENTER;
    case '\x1B': return KEY_ESC;
    // Ctrl-C does not interrupt (a keystroke must not tear a bus transfer
    // in half, and none is read during one); it answers as Esc does.
    case '\x03': return KEY_ESC;
    case '2': return KEY_TWO;
    case '8': return KEY_EIGHT;
    default: return std::nullopt;
    }
}

// Keys typed ahead are dropped once on entry, so a keystroke made before a prompt appeared cannot
// answer it. Refused keys beep and the wait goes on.
uint8_t read_key(KeyVariant variant) {
    flush_keyboard();
    for (;;) {
        const uint8_t ch = platform::key_read_char();
        // A zero byte marks an extended key only if a second byte is waiting; a lone zero is
        // translated as a plain character and refused.
        const bool extended = ch == 0 && platform::key_available();
        const uint8_t code = extended ? platform::key_read_char() : ch;
        if (const auto key = translate_key(extended, code, variant)) return *key;
        beep();
    }
}

void flush_keyboard() { platform::key_flush(); }

char upcase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void beep() {
    ++beeps;
    platform::ring_bell();
}

int beep_count() { return beeps; }

// Rounds down, so 55 waits 50 ms and anything under 10 does not wait.
void delay(int ms) {
    // The DOS clock counts hundredths: the wait is a whole number of them.
    platform::sleep_ms((ms / 10) * 10);
}

bool exist(std::string_view file_name) { return platform::file_exists(file_name); }

}  // namespace ui
