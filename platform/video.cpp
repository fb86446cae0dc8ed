/*
 * Keeps the text screen as one shared state: cells, cursor, cursor shape, border and a generation
 * counter. Drawing calls cut or check their coordinates, write the cells and then advance the
 * generation, which tells a reader to look again. tty_write also moves the cursor as it writes,
 * and indexes the cells without a check because set_cursor and its own wrapping keep the cursor on
 * the screen.
 */
#include "platform/video.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

struct VideoState {
    std::array<std::array<Cell, kScreenCols>, kScreenRows> cells{};
    int col = 0;
    int row = 0;
    CursorShape shape{};
    uint8_t border = 0;
    uint64_t generation = 1;
};

VideoState video;

bool on_screen(int col, int row) { return col >= 0 && col < kScreenCols && row >= 0 && row < kScreenRows; }

void changed() { ++video.generation; }

// Cuts a rectangle (0-based, inclusive) to the screen; false when nothing is left.
bool clip(int& left, int& top, int& right, int& bottom) {
    // The caller's own variables are narrowed, so its loops need no further check: columns -3 to
    // 90 become 0 to 79, while 85 to 90 become 85 to 79 and nothing is left.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kScreenCols - 1);
    bottom = std::min(bottom, kScreenRows - 1);
    return left <= right && top <= bottom;
}

}  // namespace

Cell screen_cell(int col, int row) {
    if (!on_screen(col, row)) return Cell{};
    return video.cells[row][col];
}

void put_cell(int col, int row, uint8_t ch, uint8_t attr) {
    if (!on_screen(col, row)) return;
    video.cells[row][col] = Cell{ch, attr};
    changed();
}

void fill_rect(int left, int top, int right, int bottom, uint8_t attr) {
    if (!clip(left, top, right, bottom)) return;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) video.cells[r][c] = Cell{' ', attr};
    changed();
}

void scroll_up(int left, int top, int right, int bottom, uint8_t attr) {
    if (!clip(left, top, right, bottom)) return;
    // Goes from the top down because each row takes the one below it, which must still hold its
    // old text; a one-line rectangle is only blanked.
    for (int r = top; r < bottom; ++r)
        for (int c = left; c <= right; ++c) video.cells[r][c] = video.cells[r + 1][c];
    for (int c = left; c <= right; ++c) video.cells[bottom][c] = Cell{' ', attr};
    changed();
}

void set_cursor(int col, int row) {
    video.col = std::clamp(col, 0, kScreenCols - 1);
    video.row = std::clamp(row, 0, kScreenRows - 1);
    changed();
}

int cursor_col() { return video.col; }
int cursor_row() { return video.row; }

void set_cursor_shape(CursorShape shape) {
    video.shape = shape;
    changed();
}

CursorShape cursor_shape() { return video.shape; }

void set_border_colour(uint8_t colour) { video.border = colour; }
uint8_t border_colour() { return video.border; }

namespace {
void (*bell)() = nullptr;
int rings = 0;
}  // namespace

void set_bell(void (*ring)()) { bell = ring; }

void ring_bell() {
    ++rings;
    if (bell) bell();
}

int ring_count() { return rings; }

void tty_write(std::string_view text) {
    for (char c : text) {
        const auto ch = static_cast<uint8_t>(c);
        switch (ch) {
        // A bell touches neither cells nor cursor, so it skips the scroll check and the
        // generation.
        case '\a': ring_bell(); continue;
        case '\r': video.col = 0; break;
        case '\b':
            if (video.col > 0) --video.col;
            break;
        case '\n': ++video.row; break;
        default:
            video.cells[video.row][video.col].ch = ch;
            if (++video.col == kScreenCols) {
                video.col = 0;
                ++video.row;
            }
        }
        if (video.row == kScreenRows) {
            video.row = kScreenRows - 1;
            // The attribute is read before the scroll, from the bottom row in the cursor's column.
            // A character written at column 79 has already wrapped, so column 0 supplies it.
            scroll_up(0, 0, kScreenCols - 1, kScreenRows - 1, video.cells[kScreenRows - 1][video.col].attr);
        }
        changed();
    }
}

// The view points into the caller's buffer and is valid only as long as that is.
std::string_view screen_row_text(int row, char (&buf)[kScreenCols + 1]) {
    for (int c = 0; c < kScreenCols; ++c) buf[c] = static_cast<char>(screen_cell(c, row).ch);
    buf[kScreenCols] = '\0';
    return std::string_view(buf, kScreenCols);
}

void video_reset() {
    video = VideoState{};
    for (auto& line : video.cells) line.fill(Cell{});
}

uint64_t video_generation() { return video.generation; }

}  // namespace platform
