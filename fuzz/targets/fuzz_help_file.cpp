// KORVALIS.HLP: any bytes as the help file, through the index, the page
// scan and the viewer.
//
// Every page the scan finds lies inside the file and ends at its end mark,
// the pages of a topic follow one another, a topic has as many pages as its
// index entry says or is not found at all, and a decoded line never grows
// past its limit. The viewer pages through a topic it finds, and through
// the keyboard and status help, never writing over the screen's frame,
// and leaves on F10.
#include <algorithm>
#include <set>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "platform/video.h"
#include "screen_test_support.h"
#include "ui/help.h"
#include "ui/help_file.h"
#include "ui/screen.h"

namespace fuzz {

namespace {

std::string ext(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

void check_pages(std::span<const uint8_t> file, const ui::HelpIndexEntry& entry,
                 const std::vector<ui::HelpPage>& pages) {
    FUZZ_CHECK(pages.size() == entry.pages);
    for (size_t i = 0; i < pages.size(); ++i) {
        const ui::HelpPage& page = pages[i];
        FUZZ_CHECK(page.begin <= page.end && page.end < file.size());
        FUZZ_CHECK(file[page.end] == ui::kHelpPageEnd);
        const auto text = file.subspan(page.begin, page.end - page.begin);
        FUZZ_CHECK(std::find(text.begin(), text.end(), ui::kHelpPageEnd) == text.end());
        if (i > 0) FUZZ_CHECK(page.begin == pages[i - 1].end + 1);
        for (const std::string& line : ui::decode_help_page(text)) {
            FUZZ_CHECK(line.size() <= ui::kHelpMaxDecodedLine);
            FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        }
    }
}

}  // namespace

void fuzz_help_file(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;
    const std::span<const uint8_t> file(data, size);

    const std::vector<ui::HelpIndexEntry> index = ui::read_help_index(file);
    if (!index.empty()) FUZZ_CHECK(2 + ui::kHelpIndexEntrySize * index.size() <= size);

    std::set<uint16_t> seen;
    std::optional<uint16_t> viewable;
    // Each look-up reads the whole index again: a few dozen topics (more
    // than the program's file has) are enough.
    constexpr size_t kTopicsLookedUp = 64;
    for (const ui::HelpIndexEntry& entry : index) {
        if (seen.size() == kTopicsLookedUp) break;
        if (!seen.insert(entry.topic).second) continue;  // the first entry of a topic counts
        const auto pages = ui::find_help_topic(file, entry.topic);
        if (!pages) continue;
        check_pages(file, entry, *pages);
        if (!viewable) viewable = entry.topic;
    }
    // A topic outside the index is never found.
    for (uint16_t topic : {uint16_t{0}, uint16_t{1000}, uint16_t{0xFFFF}}) {
        const bool listed =
            std::any_of(index.begin(), index.end(), [&](const ui::HelpIndexEntry& e) { return e.topic == topic; });
        if (!listed) FUZZ_CHECK(!ui::find_help_topic(file, topic));
    }

    if (!viewable) return;
    put_file(ui::kHelpFileName, file);
    // The screen frame around the body, which no page may write over.
    ui::draw_outline();
    std::vector<platform::Cell> frame;
    auto frame_cells = [] {
        std::vector<platform::Cell> cells;
        for (int row = 0; row < 22; ++row)
            for (int col : {0, platform::kScreenCols - 1}) cells.push_back(platform::screen_cell(col, row));
        for (int row : {5, 21})
            for (int col = 0; col < platform::kScreenCols; ++col) cells.push_back(platform::screen_cell(col, row));
        return cells;
    };
    frame = frame_cells();
    ui::select_window(ui::kBodyWindow);
    std::string keys;
    for (int i = 0; i < 3; ++i) keys += ext(0x51);  // PgDn
    keys += ext(0x49);                              // PgUp
    keys += ext(0x3C) + ext(0x51) + ext(0x44);      // F2, PgDn, F10 back to the topic
    keys += ext(0x43) + ext(0x49) + ext(0x44);      // F9, PgUp, F10 back to the topic
    keys += ext(0x44);                              // F10 leaves
    std::optional<uint8_t> ended;
    FUZZ_CHECK(test::run_screen(keys, [&] { ended = ui::view_topic(*viewable); }));
    FUZZ_CHECK(ended == ui::KEY_F10);
    FUZZ_CHECK(frame_cells() == frame);
}

}  // namespace fuzz
