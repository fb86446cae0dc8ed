// The archive's files: any bytes as KORVALIS.ARC, as an archive file and
// as a mode page file, read as GET and the editor read them.
//
// A file that cannot be taken whole leaves the record (and the page files)
// as they were. What the program writes from a file it read, it reads back
// whole; written once more, the file's form is then a fixed point. (One
// round may still change a value out of its field's range: a mode number
// of 1020 is written "020", which reads back as 20.)
#include <algorithm>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/line_file.h"
#include "archive/mode_page.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "ui/messages.h"

namespace fuzz {

namespace {

using editor::RadioConfig;

// The archive directory of the configuration: drive C:, the workspace.
constexpr std::string_view kHere = "";
constexpr const char* kRead = "B1234567.890";
constexpr const char* kFirst = "BFIRSTXX.SAV";
constexpr const char* kSecond = "BSECONDX.SAV";

const std::string kOldPage1 = "old page 1;\r\n";
const std::string kOldPage2 = "old page 2;\r\n";

bool fits(const std::string& text, size_t width) { return text.size() <= width; }

// A record that is plainly not what any file reads as.
RadioConfig marked_record() {
    RadioConfig record;
    record.description = "MARKED";
    record.serial_number = "OLD SERIAL";
    record.mode_count = 7;
    record.receiver.frequency[3] = 123456.25;
    record.mode_name[2] = "OLD";
    return record;
}

bool same_as_put(const std::string& name, const std::string& text) { return file_text(name) == text; }

}  // namespace

// KORVALIS.ARC: at most 40 entries, each of its declared widths; the table
// written and read back, and written again, gives the same file.
void fuzz_archive_index(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;
    put_file(archive::kIndexFileName, {data, size});

    const int count = archive::read_archive_index(kHere);
    const archive::ArchiveIndex first = archive::archive_index;
    FUZZ_CHECK(count == first.count && count >= 0 && count <= archive::kArchiveSlots);
    // An index not taken whole is listed as far as read, never written back.
    if (first.unread_path) {
        FUZZ_CHECK(!first.unread_why.empty());
        FUZZ_CHECK(!archive::write_archive_index(kHere));
        FUZZ_CHECK(file_text(archive::kIndexFileName) == std::string(data, data + size));
        return;
    }
    for (int slot = 1; slot <= archive::kArchiveSlots; ++slot) {
        const archive::ArchiveEntry& e = first.entry[slot];
        if (slot > count) {
            FUZZ_CHECK(e == archive::ArchiveEntry{});
            continue;
        }
        FUZZ_CHECK(fits(e.file_name, archive::entry_width::file_name) && fits(e.serial, archive::entry_width::text) &&
                   fits(e.date, archive::entry_width::date));
        for (const std::string* padded : {&e.model, &e.station_text, &e.band_text, &e.remote_text})
            FUZZ_CHECK(padded->size() == archive::entry_width::text);
        FUZZ_CHECK(e.customer.size() == archive::entry_width::customer);
    }

    FUZZ_CHECK(archive::write_archive_index(kHere));
    const auto written = file_text(archive::kIndexFileName);
    FUZZ_CHECK(written.has_value());
    FUZZ_CHECK(archive::read_archive_index(kHere) == count);
    const archive::ArchiveIndex second = archive::archive_index;
    FUZZ_CHECK(archive::write_archive_index(kHere));
    FUZZ_CHECK(file_text(archive::kIndexFileName) == written);
    FUZZ_CHECK(archive::read_archive_index(kHere) == count && archive::archive_index == second);
    FUZZ_CHECK(workspace_entries() == std::vector<std::string>{archive::kIndexFileName});
}

// An archive file, through GET: taken whole or not at all, the page files
// written for two pages and deleted otherwise; then SAVE and GET.
void fuzz_archive_file(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;
    put_file(kRead, {data, size});
    put_file(archive::page_file_name(1), as_bytes(kOldPage1));
    put_file(archive::page_file_name(2), as_bytes(kOldPage2));

    RadioConfig record = marked_record();
    if (!archive::read_archive_file(kHere, kRead, record)) {
        FUZZ_CHECK(record == marked_record());
        FUZZ_CHECK(same_as_put(archive::page_file_name(1), kOldPage1) &&
                   same_as_put(archive::page_file_name(2), kOldPage2));
        FUZZ_CHECK(!ui::status_lines.line1.empty());
        return;
    }
    FUZZ_CHECK(ui::status_lines.line1 == "Get Archive File Completed");
    FUZZ_CHECK(fits(record.model_number, editor::width::model_number) &&
               fits(record.radio_model, editor::width::radio_model) &&
               fits(record.description, editor::width::description) &&
               fits(record.model_text, editor::width::model_text) &&
               fits(record.remote_version, editor::width::remote_version));
    const bool paged = record.mode_count > editor::kModeSlots && record.mode_count <= editor::kMaxModes;
    FUZZ_CHECK(file_text(archive::page_file_name(1)).has_value() == paged &&
               file_text(archive::page_file_name(2)).has_value() == paged);

    // Written, read and written again, twice over.
    FUZZ_CHECK(archive::write_archive_file(kHere, kFirst, record));
    RadioConfig second = marked_record();
    FUZZ_CHECK(archive::read_archive_file(kHere, kFirst, second));
    FUZZ_CHECK(archive::write_archive_file(kHere, kSecond, second));
    const auto second_file = file_text(kSecond);
    RadioConfig third = marked_record();
    FUZZ_CHECK(archive::read_archive_file(kHere, kSecond, third));
    FUZZ_CHECK(third == second);
    FUZZ_CHECK(archive::write_archive_file(kHere, kFirst, third));
    FUZZ_CHECK(second_file.has_value() && file_text(kFirst) == second_file);
}

// A mode page file, loaded as the editor turns the page: a short or
// unreadable file leaves the record; in one that loads nothing but the
// slots changes.
void fuzz_mode_page(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;
    Input in(data, size);
    const int page = in.flag() ? 2 : 1;
    RadioConfig record = marked_record();
    record.mode_count = static_cast<int16_t>(in.below(120));
    record.trunked = in.flag() ? 1 : 0;
    const auto file = in.rest();
    put_file(archive::page_file_name(page), file);

    const RadioConfig before = record;
    const archive::PageRead result = archive::read_mode_page(page, record);
    FUZZ_CHECK(result != archive::PageRead::disk_full);
    if (result != archive::PageRead::loaded) {
        FUZZ_CHECK(record == before);
        return;
    }
    RadioConfig slots_back = record;
    slots_back.transmitter = before.transmitter;
    slots_back.receiver = before.receiver;
    slots_back.mode_number = before.mode_number;
    slots_back.mode_name = before.mode_name;
    slots_back.mode_type = before.mode_type;
    slots_back.system_id = before.system_id;
    slots_back.subfleet = before.subfleet;
    slots_back.mode_enable = before.mode_enable;
    FUZZ_CHECK(slots_back == before);
    for (int i = 1; i <= editor::kModeSlots; ++i) {
        FUZZ_CHECK(fits(record.mode_name[i], archive::mode_width::name) &&
                   fits(record.system_id[i], archive::mode_width::system_id) &&
                   fits(record.subfleet[i], archive::mode_width::subfleet) &&
                   fits(record.receiver.squelch_code[i], archive::mode_width::code) &&
                   fits(record.transmitter.squelch_code[i], archive::mode_width::code));
    }

    // Stored and loaded, then stored, loaded and stored again unchanged.
    const std::string name = archive::page_file_name(page);
    FUZZ_CHECK(archive::store_mode_page(page, record));
    RadioConfig second = record;
    FUZZ_CHECK(archive::read_mode_page(page, second) == archive::PageRead::loaded);
    FUZZ_CHECK(archive::store_mode_page(page, second));
    const auto second_file = file_text(name);
    RadioConfig third = second;
    FUZZ_CHECK(archive::read_mode_page(page, third) == archive::PageRead::loaded);
    FUZZ_CHECK(third == second);
    FUZZ_CHECK(archive::store_mode_page(page, third));
    FUZZ_CHECK(second_file.has_value() && file_text(name) == second_file);
    FUZZ_CHECK(workspace_entries() == std::vector<std::string>{name});
}

}  // namespace fuzz
