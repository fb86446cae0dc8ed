// Remote option alignment (ALIGN REMOTE): reads the board's kind and its two
// line levels at 9600 baud with the selector in position 3, shows the levels
// for typing or stepping, aligns one of them live (ALIGNMENT) and stores
// both in the board's memory. However it ends, the board gets its CLOSE and
// the port its settings back.
#pragma once
#include <cstdint>

namespace service {

// The whole alignment, from the main menu (caller's key row 3).
void align_remote_screen(int caller_row);

// Reads the board's kind (0xB600), then the receive level (0xB621) into
// rx_level, then the transmit level (0xB622) into tx_level; the first bus
// error stops it and stays in the bus error word.
void read_levels(uint8_t& board_kind);

// Stores rx_level at 0xB621 and, only when that succeeded, tx_level at
// 0xB622 (low bytes); then blanks the status lines. The bus error word
// tells the outcome.
void write_levels();

// Shows value right-aligned in 3 columns at (column, row) of the body
// window; with `edit` it is edited there until it holds a number within
// minimum..maximum (a wrong entry shows the range, rings twice and goes
// back to the last good value). Returns the key that ended the edit
// (KEY_NONE without `edit`).
uint8_t level_field(int16_t& value, int minimum, int maximum, bool edit, int row, int column);

}  // namespace service
