/*
 * Keeps the selection of a scrolling list of serials and draws it with the details of the selected
 * entry. The key handler and the two placing functions change only the ArchiveList, and drawing
 * reads it together with the index. They all keep top + highlight - 1 equal to the selected entry,
 * which the drawing relies on to show the details beside the right serial. After the index
 * changes, fit_selection has to run before the next draw, or the selection may point past the last
 * entry.
 */
#include "archive/archive_list.h"

#include <algorithm>
#include <string>

#include "ui/screen.h"

namespace archive {

namespace {

constexpr int kFirstListRow = 7;  // list row r is body row 6 + r
constexpr int kListColumn = 4;
constexpr int kListWidth = 21;
constexpr int kDescriptionColumn = 45;
constexpr int kDescriptionWidth = 18;

void write_at(int col, int row, std::string_view text) {
    ui::goto_xy(col, row);
    ui::write_str(text);
}

std::string padded(std::string_view text, size_t width) {
    std::string s(text);
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

}  // namespace

// Entry 10 gives top 3 and highlight 8, and 3 + 8 - 1 is 10 again. Entry 8 gives top 1, so both
// branches meet there without a jump.
void place_selection(ArchiveList& list, int selected) {
    list.selected = selected;
    if (selected >= kListRows) {
        list.top = selected - (kListRows - 1);
        list.highlight = kListRows;
    } else {
        list.top = 1;
        list.highlight = selected;
    }
}

bool move_selection(ArchiveList& list, uint8_t key, int count) {
    const ArchiveList first{};
    switch (key) {
    case ui::KEY_DOWN:
    case ui::KEY_ENTER:
    case ui::KEY_TAB:
        if (list.selected < count) {
            ++list.selected;
            if (list.selected > kListRows) {
                list.highlight = kListRows;
                // Right only because entry 8 always stands with top 1: the step to 9 makes top 2,
                // and each further step scrolls by one row.
                ++list.top;
            } else {
                list.highlight = list.selected;
                list.top = 1;
            }
        } else {
            list = first;
        }
        return true;
    case ui::KEY_UP:
    case ui::KEY_BACKTAB:
        // Up from entry 1 goes to the last entry; the max keeps the selection at 1 when the list
        // is empty.
        place_selection(list, list.selected - 1 < 1 ? std::max(count, 1) : list.selected - 1);
        return true;
    case ui::KEY_PGUP:
        // A page is four entries, half the visible rows. Near the start it does not stop at entry
        // 1 but wraps: from entry 3 it goes to the last one.
        if (list.selected - 4 >= 1) {
            list.selected -= 4;
            if (list.selected >= kListRows) {
                list.highlight = kListRows;
                list.top = std::max(1, list.top - 4);
            } else {
                list.top = 1;
                list.highlight = list.selected;
            }
        } else {
            place_selection(list, std::max(count, 1));
        }
        return true;
    case ui::KEY_PGDN:
        if (list.selected + 4 <= count)
            place_selection(list, list.selected + 4);
        else
            list = first;
        return true;
    default: return false;
    }
}

void fit_selection(ArchiveList& list, int count) {
    // A selection still within the list is left alone, scroll position included. An empty list
    // falls back to entry 1.
    if (list.selected > std::max(count, 1)) place_selection(list, std::max(count, 1));
}

void draw_archive_list(const ArchiveIndex& index, const ArchiveList& list, int detail_row) {
    const uint8_t saved = ui::text_attr;
    ui::text_colour();
    write_at(2, detail_row, padded("Model :", 19));
    write_at(31, detail_row, padded("Customer :", 28));
    write_at(60, detail_row, padded("Date :", 18));
    write_at(31, 6, "Description :");
    write_at(2, 6, "Serial #:");
    // Blanked on each draw, since the details are written only for an entry that exists; with an
    // empty list these rows stay blank.
    for (int row = 6; row <= 8; ++row) write_at(kDescriptionColumn, row, std::string(kDescriptionWidth, ' '));

    const int count = std::clamp(index.count, 0, kArchiveSlots);
    for (int r = 1; r <= kListRows; ++r) {
        const int e = list.top + r - 1;
        const int row = kFirstListRow - 1 + r;
        ui::text_colour();
        write_at(kListColumn, row, std::string(kListWidth, ' '));
        const bool selected_row = r == list.highlight;
        if (e >= 1 && e <= count) {
            // The colour is set back right after the serial, so only the serial is highlighted,
            // not the details or later rows.
            if (selected_row) ui::highlight_colour();
            write_at(kListColumn, row, index.entry[e].serial);
            ui::text_colour();
        }
        if (selected_row && e >= 1 && e <= count) {
            const ArchiveEntry& entry = index.entry[e];
            write_at(10, detail_row, entry.model);
            write_at(42, detail_row, entry.customer);
            write_at(67, detail_row, entry.date);
            write_at(kDescriptionColumn, 6, entry.station_text);
            write_at(kDescriptionColumn, 7, entry.band_text);
            write_at(kDescriptionColumn, 8, entry.remote_text);
        }
    }
    ui::text_attr = saved;
}

}  // namespace archive
