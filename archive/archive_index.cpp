/*
 * Converts the archive index between its file lines and the table in memory, and derives archive
 * file names from serials. Reading and writing walk one table of entry fields, so both use the
 * same line order. A read replaces the shared archive_index and, when the file cannot be taken
 * whole, marks it with the directory and a reason. Writing checks that mark and refuses the same
 * directory, so a directory's index has to be read before it is changed and written. The name
 * functions build a name, recognise one, and find an entry that holds it for another serial.
 */
#include "archive/archive_index.h"

#include <algorithm>

#include "archive/archive_file.h"
#include "archive/archive_io.h"
#include "archive/archive_texts.h"
#include "archive/line_file.h"
#include "archive/text_form.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace archive {

ArchiveIndex archive_index;

namespace {

// The entry's lines in file order, with their declared lengths and the
// width the reader pads them to (0: kept as read).
struct EntryLine {
    std::string ArchiveEntry::*field;
    size_t width;
    size_t padded;
};

// The row order is the file format: encode and decode both follow it, so moving or adding a row
// would make existing index files read wrongly.
constexpr EntryLine kEntryLines[] = {
    {&ArchiveEntry::file_name, entry_width::file_name, 0},
    {&ArchiveEntry::model, entry_width::text, entry_width::text},
    {&ArchiveEntry::serial, entry_width::text, 0},
    {&ArchiveEntry::customer, entry_width::customer, entry_width::customer},
    {&ArchiveEntry::date, entry_width::date, 0},
    {&ArchiveEntry::station_text, entry_width::text, entry_width::text},
    {&ArchiveEntry::band_text, entry_width::text, entry_width::text},
    {&ArchiveEntry::remote_text, entry_width::text, entry_width::text},
};

// Strips from the end only: a blank or NUL inside the serial still counts as a character. The
// result is a view into the caller's text and must not outlive it.
std::string_view without_absent_characters(std::string_view serial) {
    while (!serial.empty() && (serial.back() == ' ' || serial.back() == '\0')) serial.remove_suffix(1);
    return serial;
}

// The dot is refused because a made name has exactly one, at the template's place. The underscore
// passes, so a name with replaced characters still satisfies is_archive_file_name.
bool safe_in_name(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return false;
    return std::string_view("\\/:*?\"<>|.").find(c) == std::string_view::npos;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Keeps loops over the slots inside the table even when a caller's index carries a count outside
// 0..40.
int clamp_count(int count) { return std::clamp(count, 0, kArchiveSlots); }

}  // namespace

void reset_archive_index() { archive_index = ArchiveIndex{}; }

// ---- The file form ----

std::vector<std::string> encode_archive_index(const ArchiveIndex& index) {
    const int count = clamp_count(index.count);
    std::vector<std::string> lines{right_justified(count, 3)};
    for (int slot = 1; slot <= count; ++slot)
        for (const EntryLine& line : kEntryLines) lines.push_back(index.entry[slot].*line.field);
    return lines;
}

ArchiveIndex decode_archive_index(std::span<const std::string> values) {
    ArchiveIndex index;
    LineCursor cursor(values);
    const std::string count_line = cursor.take();
    const std::optional<long> stated = decode_integer(count_line, 0, kArchiveSlots);
    // An empty file has no count line: an empty index, read whole.
    if (!stated && !values.empty()) index.unread_why = kIndexCountDamaged;
    // Without a valid count, 40 is only the upper limit and the end of the file stops the loop. A
    // damaged count line followed by 16 lines gives two entries, and the third round breaks off
    // with kIndexCountDamaged still set.
    const int count = stated ? static_cast<int>(*stated) : kArchiveSlots;
    for (int slot = 1; slot <= count; ++slot) {
        ArchiveEntry entry;
        for (const EntryLine& line : kEntryLines) {
            std::string text = cursor.take(line.width);
            // Padding only lengthens: without the size test, resize would cut a longer text.
            if (text.size() < line.padded) text.resize(line.padded, ' ');
            entry.*line.field = std::move(text);
        }
        // Tested after all eight lines are taken, so an entry that the file holds only in part is
        // dropped, not stored half filled.
        if (cursor.past_end()) {
            // Past the last entry the file holds: as expected only when the
            // count line was no count and so did not say how many there are.
            if (stated) index.unread_why = kIndexEndsEarly;
            break;
        }
        index.entry[slot] = std::move(entry);
        index.count = slot;
    }
    return index;
}

int read_archive_index(std::string_view path) {
    // Cleared before the open, so every failure below leaves an empty table and not the entries of
    // the directory read before.
    reset_archive_index();
    const int opened = line_open_read(path, kIndexFileName);
    if (opened == kLineDiskFull) {
        archive_index.unread_path = std::string(path);
        archive_index.unread_why = "Disk is full";
    }
    if (opened == kLineCannotOpen) {
        // Only a missing index is an empty one. An index that is there but
        // cannot be read (no permission, an I/O error, no plain file) is
        // not taken as empty: written back, it would lose every entry.
        const std::string why = line_error_text();
        if (!platform::file_missing(line_full_name(path, kIndexFileName))) {
            archive_index.unread_path = std::string(path);
            archive_index.unread_why = why;
        }
    }
    if (opened != kLineOpened) return 0;
    const std::vector<std::string> values = read_line_values();
    line_close_read();
    archive_index = decode_archive_index(values);
    if (!archive_index.unread_why.empty()) archive_index.unread_path = std::string(path);
    return archive_index.count;
}

int list_archive_index(std::string_view path) {
    const int count = read_archive_index(path);
    if (archive_index.unread_path) show_archive_status(kIndexNotReadWhole, archive_index.unread_why, true);
    return count;
}

bool write_archive_index(std::string_view path, std::string* error_text) {
    // Only the directory that failed to read is refused. With no unread_path the comparison is
    // false, so a fresh index can be written where no file was found.
    if (archive_index.unread_path == path) {
        if (error_text) *error_text = archive_index.unread_why;
        return false;
    }
    if (line_open_write(path, kIndexFileName, error_text) != kLineOpened) return false;
    for (const std::string& line : encode_archive_index(archive_index)) line_write(line);
    // The outcome of the whole write is decided here, so the entries count as saved only when the
    // close succeeds.
    if (line_close_write()) return true;
    if (error_text) *error_text = line_error_text();
    return false;
}

// ---- Names ----

std::string make_archive_name(std::string_view serial) {
    // Serial "123ABC4567" gives "B123ABC4.567"; the short serial "12/4" gives "B12_4XXX.XXX", the
    // unused places keeping their "X".
    std::string name = "BXXXXXXX.XXX";
    // Characters after the tenth do not reach the name, so serials that differ only there share
    // one name, which name_clash_slot has to tell apart.
    const std::string_view present = without_absent_characters(serial).substr(0, 10);
    for (size_t i = 0; i < present.size(); ++i) {
        const size_t position = i < 7 ? 1 + i : 2 + i;  // past the "B", then past the "."
        name[position] = safe_in_name(present[i]) ? present[i] : '_';
    }
    return name;
}

bool is_archive_file_name(std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    constexpr std::string_view kTemplate = "BXXXXXXX.XXX";
    if (name.size() != kTemplate.size() || name[0] != 'B' || name[8] != '.') return false;
    for (size_t i = 1; i < name.size(); ++i)
        if (i != 8 && !safe_in_name(name[i])) return false;
    return true;
}

bool same_file_name(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal gets no end for b and would read past a
    // shorter one.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool same_serial(std::string_view a, std::string_view b) {
    return without_absent_characters(a) == without_absent_characters(b);
}

int name_clash_slot(const ArchiveIndex& index, std::string_view name, std::string_view serial) {
    for (int slot = 1; slot <= clamp_count(index.count); ++slot) {
        const ArchiveEntry& e = index.entry[slot];
        // An entry with the same name and the same serial is no clash: it is the same radio being
        // saved again.
        if (same_file_name(e.file_name, name) && !same_serial(e.serial, serial)) return slot;
    }
    return 0;
}

void show_name_clash(const ArchiveIndex& index, int slot) {
    // Slot 0, the answer of name_clash_slot for no clash, shows nothing; it would otherwise name
    // the unused entry 0.
    if (slot < 1 || slot > kArchiveSlots) return;
    const std::string other(without_absent_characters(index.entry[slot].serial));
    show_archive_status(own_text::kNameTaken, other, true);
}

// ---- Entries ----

ArchiveEntry describe_codeplug(const editor::RadioConfig& record) {
    ArchiveEntry entry;
    entry.model = record.model_number;
    entry.station_text = cut(encode_archive_text(record).station_kind, entry_width::text);
    entry.band_text = band_description(record.band, (record.trunked & 1) != 0);
    entry.remote_text = " ";
    // The remote type counts only when a remote is installed; otherwise, and for a type without a
    // case here, the text stays one blank.
    if (record.remote_installed == 1) {
        switch (record.remote_type) {
        case editor::REMOTE_TONE: entry.remote_text = "TONE"; break;
        case editor::REMOTE_DC: entry.remote_text = "DC"; break;
        case editor::REMOTE_DIGITAL: entry.remote_text = "DIGITAL"; break;
        default: break;
        }
    }
    return entry;
}

std::string save_date_text() { return date_text(platform::dos_date()); }

}  // namespace archive
