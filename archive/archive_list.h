// The list of an archive index by serial number, with the details of the
// selected entry, as the GET screen and the file maintenance screens show
// it: the list on body rows 7 to 14 from column 4, eight entries at a time.
#pragma once
#include <cstdint>

#include "archive/archive_index.h"

namespace archive {

constexpr int kListRows = 8;

// Which entry is selected and where the list shows it: top + highlight - 1
// is the selected entry at all times.
struct ArchiveList {
    int selected = 1;
    int top = 1;
    int highlight = 1;

    bool operator==(const ArchiveList&) const = default;
};

// Moves the selection for a list key (Down, Enter, Tab; Up, Shift-Tab;
// PgUp; PgDn) over `count` entries, wrapping at both ends. False for any
// other key. An empty list keeps entry 1 selected.
bool move_selection(ArchiveList& list, uint8_t key, int count);

// Selects `selected` and places the list as Up does: entry 8 and above on
// the last row.
void place_selection(ArchiveList& list, int selected);

// A list that has become shorter (another directory, a deleted entry)
// keeps its selection on an entry it holds: the last one.
void fit_selection(ArchiveList& list, int count);

// Draws the labels, the selected entry's details and the list of `index`.
// The model, customer and date stand on body row `detail_row` (4 on GET, 5
// in file maintenance); the description and the list are on fixed rows.
void draw_archive_list(const ArchiveIndex& index, const ArchiveList& list, int detail_row);

}  // namespace archive
