// The PC's text screen: an 80 x 25 array of cells (a code-page-437 character
// byte and an attribute byte), the cursor and the border colour. Everything
// the toolkit draws goes into this array; the terminal renders it.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// Cursor shapes: scan lines on, or hidden.
struct CursorShape {
    uint8_t start = 6;
    uint8_t end = 7;
    bool visible = true;
    bool operator==(const CursorShape&) const = default;
};

// Cell access, 0-based screen coordinates. Writes outside the screen are ignored.
Cell screen_cell(int col, int row);
void put_cell(int col, int row, uint8_t ch, uint8_t attr);

// Scrolls the rectangle (0-based, inclusive) up by one line; the new bottom
// line is blank in attr.
void scroll_up(int left, int top, int right, int bottom, uint8_t attr);
// Fills the rectangle (0-based, inclusive) with blanks in attr.
void fill_rect(int left, int top, int right, int bottom, uint8_t attr);

void set_cursor(int col, int row);
int cursor_col();
int cursor_row();
void set_cursor_shape(CursorShape shape);
CursorShape cursor_shape();

void set_border_colour(uint8_t colour);
uint8_t border_colour();

// Teletype output at the cursor, as DOS standard output wrote it: CR, LF,
// BS and BEL act, other characters are written with the attribute already
// in the cell, the whole screen scrolls at the bottom.
void tty_write(std::string_view text);

// The speaker. The terminal renderer installs its bell while it runs;
// without one a bell rings nowhere.
void set_bell(void (*ring)());
void ring_bell();
// Rings so far (beeps and BEL characters alike), for tests.
int ring_count();

// A row of the screen as text (characters only), for tests and diagnostics.
std::string_view screen_row_text(int row, char (&buf)[kScreenCols + 1]);

// Back to the power-on state: blank screen in light grey on black, cursor
// at the top-left, colour cursor shape. For tests.
void video_reset();

// Increments on every change of a cell, the cursor or its shape, so a
// renderer knows whether anything is to be sent.
uint64_t video_generation();

}  // namespace platform
