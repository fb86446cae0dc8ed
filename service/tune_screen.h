// The live adjustment of one line level of the remote option board
// (ALIGNMENT): the level steps with the arrows and goes to the board at
// once, so it can be measured on the line, while a bar shows where it stands
// between the minimum and the maximum.
#pragma once
#include <cstdint>

#include "service/tune.h"

namespace service {

// Draws the bar in the body window: the whole scale with its numbers and
// MIN / MAX on the first draw, then the marker where the value stands; the
// scale character under the last marker is put back.
void level_bar(bool first, int minimum, int maximum, int value);

// The ALIGNMENT screen for `level` (the record's receive or transmit level),
// field 1 (receive) or 2 (transmit), called with the caller's key row.
// Nothing is sent on entry; each step sends the level, F3 sends it again,
// F8 stores it in the board's memory.
void alignment_screen(int16_t& level, int field, int caller_row);

// Stores the level being aligned in the board's memory (0xB621 for the
// receive level, 0xB622 for the transmit level), then blanks the status
// lines. The outcome is not reported.
void store_level(int16_t level, int field);

}  // namespace service
