/*
 * Walks a radio's modes by position although the record holds only one page of slots at a time. Up
 * to 55 modes are visited directly in memory; for more, the decode and encode walks swap pages
 * through load_page and store_page. Those two go to the archive's page files, or to a ScratchPages
 * object while a Use is alive.
 */
#include "radio/mode_pages.h"

#include <utility>

#include "archive/mode_page.h"
#include "radio/progress.h"

namespace radio {

namespace {

using editor::kMaxModes;
using editor::kModeSlots;

// Not owned: the ScratchPages behind it must outlive its Use. Null means the page files.
ScratchPages* scratch = nullptr;

// The slot is position minus offset: with offset 55, position 56 is slot 1. A failed visit stops
// before its progress report.
bool visit_range(int first, int last, int offset, int total, const std::function<bool(int, int)>& visit) {
    for (int position = first; position <= last; ++position) {
        if (!visit(position, position - offset)) return false;
        report_progress("mode", position, total);
    }
    return true;
}

bool walk_decode(editor::RadioConfig& record, int count, const std::function<bool(int, int)>& visit) {
    // Page 1 from its file when there is one; after a reset there is none
    // and the page in memory is page 1.
    load_page(1, record);
    if (!visit_range(1, kModeSlots, 0, count, visit)) return false;
    // Must precede the load of page 2, which overwrites the same slots in memory.
    if (!store_page(1, record)) return false;
    // Page 2 keeps what another side's decode put there; without a file
    // it starts empty, not as a copy of page 1.
    if (!load_page(2, record)) archive::clear_mode_slots(record);
    // Three separate results, so that a failed visit still stores page 2 and brings page 1 back;
    // one && chain would skip those steps.
    const bool visited = visit_range(kModeSlots + 1, count, kModeSlots, count, visit);
    const bool stored = store_page(2, record);
    const bool back = load_page(1, record);
    return visited && stored && back;
}

bool walk_encode(editor::RadioConfig& record, int count, const std::function<bool(int, int)>& visit) {
    if (!load_page(1, record)) return false;
    if (!visit_range(1, kModeSlots, 0, count, visit)) return false;
    // A failed load leaves page 1 in memory.
    if (!load_page(2, record)) return false;
    const bool visited = visit_range(kModeSlots + 1, count, kModeSlots, count, visit);
    const bool back = load_page(1, record);
    return visited && back;
}

}  // namespace

// The previous pages are remembered, so nested uses restore them in reverse order.
ScratchPages::Use::Use(ScratchPages& pages) : previous_(std::exchange(scratch, &pages)) {}
ScratchPages::Use::~Use() { scratch = previous_; }

bool ScratchPages::load(int page, editor::RadioConfig& record) const {
    const std::optional<editor::RadioConfig>& kept = pages_[page == 2 ? 1 : 0];
    // The record is untouched when the page was never stored.
    if (!kept) return false;
    copy_mode_slots(*kept, record);
    return true;
}

void ScratchPages::store(int page, const editor::RadioConfig& record) {
    std::optional<editor::RadioConfig>& kept = pages_[page == 2 ? 1 : 0];
    if (!kept) kept.emplace();
    copy_mode_slots(record, *kept);
}

// A new per-mode field must be added here too, or it would keep the other page's values after a
// swap. Fields outside the mode slots stay as they are in the target.
void copy_mode_slots(const editor::RadioConfig& from, editor::RadioConfig& to) {
    to.mode_number = from.mode_number;
    to.mode_name = from.mode_name;
    to.mode_type = from.mode_type;
    to.system_id = from.system_id;
    to.subfleet = from.subfleet;
    to.mode_enable = from.mode_enable;
    for (auto [f, t] : {std::pair{&from.receiver, &to.receiver}, std::pair{&from.transmitter, &to.transmitter}}) {
        t->frequency = f->frequency;
        t->squelch_type = f->squelch_type;
        t->squelch_code = f->squelch_code;
    }
}

bool load_page(int page, editor::RadioConfig& record) {
    return scratch != nullptr ? scratch->load(page, record) : archive::load_mode_page(page, record);
}

bool store_page(int page, const editor::RadioConfig& record) {
    if (scratch == nullptr) return archive::store_mode_page(page, record);
    scratch->store(page, record);
    return true;
}

bool walk_modes(editor::RadioConfig& record, int count, PageUse use,
                const std::function<bool(int position, int slot)>& visit) {
    // Nothing is visited, yet this counts as success.
    if (count < 1 || count > kMaxModes) return true;
    if (count <= kModeSlots) return visit_range(1, count, 0, count, visit);
    return use == PageUse::decode ? walk_decode(record, count, visit) : walk_encode(record, count, visit);
}

}  // namespace radio
