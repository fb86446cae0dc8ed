#include "radio/mode_pages.h"

#include "archive/mode_page.h"

namespace radio {

namespace {

using editor::kMaxModes;
using editor::kModeSlots;

bool visit_range(int first, int last, int offset, const std::function<bool(int, int)>& visit) {
    for (int position = first; position <= last; ++position)
        if (!visit(position, position - offset)) return false;
    return true;
}

bool walk_decode(editor::RadioConfig& record, int count, const std::function<bool(int, int)>& visit) {
    // Page 1 from its file when there is one; after a reset there is none
    // and the page in memory is page 1.
    archive::load_mode_page(1, record);
    if (!visit_range(1, kModeSlots, 0, visit)) return false;
    if (!archive::store_mode_page(1, record)) return false;
    // Page 2 keeps what another side's decode put there; without a file
    // it starts empty, not as a copy of page 1.
    if (!archive::load_mode_page(2, record)) archive::clear_mode_slots(record);
    const bool visited = visit_range(kModeSlots + 1, count, kModeSlots, visit);
    const bool stored = archive::store_mode_page(2, record);
    const bool back = archive::load_mode_page(1, record);
    return visited && stored && back;
}

bool walk_encode(editor::RadioConfig& record, int count, const std::function<bool(int, int)>& visit) {
    if (!archive::load_mode_page(1, record)) return false;
    if (!visit_range(1, kModeSlots, 0, visit)) return false;
    // A failed load leaves page 1 in memory.
    if (!archive::load_mode_page(2, record)) return false;
    const bool visited = visit_range(kModeSlots + 1, count, kModeSlots, visit);
    const bool back = archive::load_mode_page(1, record);
    return visited && back;
}

}  // namespace

bool walk_modes(editor::RadioConfig& record, int count, PageUse use,
                const std::function<bool(int position, int slot)>& visit) {
    if (count < 1 || count > kMaxModes) return true;
    if (count <= kModeSlots) return visit_range(1, count, 0, visit);
    return use == PageUse::decode ? walk_decode(record, count, visit) : walk_encode(record, count, visit);
}

}  // namespace radio
