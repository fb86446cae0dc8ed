// The screen print behind the PRINT SCREEN key (F5) of the function
// screens: the page header and the body window as text.
#pragma once
#include <cstdint>

namespace print {

// The character the printer gets for a screen character: box lines and
// the shaded block as "-", "I", "+" and "X", other graphics as ".",
// character 0 as a blank.
char print_translate(uint8_t screen_ch);

// The character at a 1-based position of the current window; the cursor
// does not move.
uint8_t screen_char(int column, int row);

// Prints rows 1-15, columns 1-78 of the current window under the page
// header and ejects the page; `row` is the caller's key row, drawn again
// at the end.
void print_screen(int row);

}  // namespace print
