// The modes of a radio, position by position, with the record's mode page
// that holds each one in memory.
#pragma once
#include <functional>

#include "editor/radio_config.h"

namespace radio {

// What the walk does with the page files: a decode fills the pages and
// stores them; an encode only reads them.
enum class PageUse { decode, encode };

// Calls visit(position, slot) for positions 1 .. count: up to 55 in the
// page in memory; 56 to 110 page-wise through the page files, page 2's
// positions in slots 1 .. count - 55; none for a count below 1 or above 110
// (no page holds them).
//
// A decode stores page 1 before it moves to page 2 (which starts from its
// file, or empty when there is none), stores page 2 and brings page 1 back
// into memory. An encode loads page 1, then page 2, then page 1 again.
// Page 1 is in memory afterwards, also when visit fails.
//
// False when visit returns false (the walk stops there) or a page cannot be
// kept: a decode whose page would not store, an encode whose page would
// not load (it would write one page's modes into the other's records).
bool walk_modes(editor::RadioConfig& record, int count, PageUse use,
                const std::function<bool(int position, int slot)>& visit);

}  // namespace radio
