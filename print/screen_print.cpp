/*
 * Prints the upper part of the current window as plain text under the standard header. Each cell
 * is read relative to the window, translated to a character the printer can take, and gathered
 * into a line before it is sent.
 */
#include "print/screen_print.h"

#include <string>

#include "platform/video.h"
#include "print/printer.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace print {

namespace {
constexpr int kPrintedRows = 15;
// With the two-blank margin this makes a line of 80 characters.
constexpr int kPrintedColumns = 78;
}  // namespace

char print_translate(uint8_t screen_ch) {
    switch (screen_ch) {
    case 0x00: return ' ';
    case 0xB1: return 'X';  // shaded block
    case 0xB4:
    case 0xC3: return 'I';  // T-pieces
    case 0xC4: return '-';
    case 0xC5: return '+';
    default: break;
    }
    // Control characters show as symbols on the screen but would drive the
    // printer (ESC sequences, CAN clearing its buffer): they print as
    // graphics do.
    if (screen_ch > 0x7F || screen_ch < 0x20 || screen_ch == 0x7F) return '.';
    return static_cast<char>(screen_ch);
}

uint8_t screen_char(int column, int row) {
    // Column and row count from 1 within the window, so column 1 is its left edge; a window near
    // the border yields blanks beyond the screen.
    const int col = ui::window.left + column - 1;
    const int line = ui::window.top + row - 1;
    if (col < 0 || col >= platform::kScreenCols || line < 0 || line >= platform::kScreenRows) return ' ';
    return platform::screen_cell(col, line).ch;
}

void print_screen(int row) {
    if (printer_ready()) {
        print_header(ui::screen_title, "SCREEN PRINT UTILITY");
        if (print_status == 0) {
            for (int line = 1; line <= kPrintedRows; ++line) {
                std::string text;
                for (int column = 1; column <= kPrintedColumns; ++column)
                    text += print_translate(screen_char(column, line));
                print_text(text);
                print_newlines(1);
            }
        }
        if (print_status == 0) print_form_feed();
    }
    // Needed on the not-ready path too, since printer_ready has already ended or refused the job.
    print_done(row);
}

}  // namespace print
