// The modes of a radio, position by position, with the record's mode page
// that holds each one in memory.
#pragma once
#include <array>
#include <functional>
#include <optional>

#include "editor/radio_config.h"

namespace radio {

// Where a walk over more than 55 modes keeps the page that is not in
// memory: the mode page files of the archive directory, unless scratch
// pages are in use.
bool load_page(int page, editor::RadioConfig& record);
bool store_page(int page, const editor::RadioConfig& record);

// Two mode pages kept in memory, for a scratch record: a scratch read (the
// safety copy) leaves the page files of the codeplug in the record alone.
class ScratchPages {
public:
    // Page 1 or 2 as last stored; false when it never was.
    bool load(int page, editor::RadioConfig& record) const;
    void store(int page, const editor::RadioConfig& record);
    bool has(int page) const { return pages_[page == 2 ? 1 : 0].has_value(); }

    // While one is alive the walks keep their pages in `pages`.
    class Use {
    public:
        explicit Use(ScratchPages& pages);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        ScratchPages* previous_;
    };

private:
    std::array<std::optional<editor::RadioConfig>, 2> pages_;
};

// Copies every per-mode field of the 55 slots.
void copy_mode_slots(const editor::RadioConfig& from, editor::RadioConfig& to);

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
// Page 1 is in memory afterwards, also when visit fails. After each
// position it reports progress ("mode", position, count).
//
// False when visit returns false (the walk stops there) or a page cannot be
// kept: a decode whose page would not store, an encode whose page would
// not load (it would write one page's modes into the other's records).
bool walk_modes(editor::RadioConfig& record, int count, PageUse use,
                const std::function<bool(int position, int slot)>& visit);

}  // namespace radio
