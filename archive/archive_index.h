// The archive index: KORVALIS.ARC in an archive directory, and the table of
// its 40 entries in memory. The file holds the entry count (3 columns),
// then eight lines per entry in slot order.
//
// Archive files are named from the radio's serial number. A serial comes
// from a radio or a file, so the name is made safe, and two serials that
// come out as one name are told apart through the index (name_clash_slot)
// before a save may replace the file.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/radio_config.h"

namespace archive {

constexpr int kArchiveSlots = 40;
constexpr const char* kIndexFileName = "KORVALIS.ARC";

struct ArchiveEntry {
    std::string file_name;     // 25, as make_archive_name made it
    std::string model;         // 17, the station's model_number
    std::string serial;        // 17
    std::string customer;      // 15, optional name or ID typed on saving
    std::string date;          // 11, DD-Mon-YYYY
    std::string station_text;  // 17, "KORVALIS" or "REPEATER"
    std::string band_text;     // 17, the band description or one blank
    std::string remote_text;   // 17, "TONE", "DC", "DIGITAL" or one blank

    bool operator==(const ArchiveEntry&) const = default;
};

// Declared lengths of the entry's lines; the reader cuts to them and pads
// the shown columns to their full width.
namespace entry_width {
constexpr size_t file_name = 25;
constexpr size_t text = 17;  // model, serial and the three description texts
constexpr size_t customer = 15;
constexpr size_t date = 11;
}  // namespace entry_width

struct ArchiveIndex {
    int count = 0;                                        // 0..40
    std::array<ArchiveEntry, kArchiveSlots + 1> entry{};  // slots 1..40
    // The directory whose index the last read could not take whole (its
    // drive was full, its count line is not a count of 0..40, or it ends
    // before its last entry); none when the read went through or found no
    // file. Such an index is never written back from what was read.
    std::optional<std::string> unread_path;
    // Why, for the status lines: "Disk is full" or what is wrong with the
    // file. Empty when the index was read whole.
    std::string unread_why;
    bool operator==(const ArchiveIndex&) const = default;
};

// The table of the index last read, shared by the SAVE, GET and file
// maintenance screens.
extern ArchiveIndex archive_index;

// Back to the start-up state: an empty table, no file read. For tests.
void reset_archive_index();

// ---- The file form ----

// The lines of an index: the count, then eight lines per entry 1..count.
std::vector<std::string> encode_archive_index(const ArchiveIndex& index);

// Why an index file cannot be taken whole (unread_why).
inline constexpr const char* kIndexCountDamaged = "Index count line not valid";
inline constexpr const char* kIndexEndsEarly = "Index ends before its last entry";

// An index from the values of its file: the count line, a number of 0..40;
// model and the description texts padded with blanks to 17 characters,
// customer to 15. A count line that is no such number (damaged, negative,
// above 40) keeps the entries the file holds whole, up to 40, and so does a
// file that ends early; either sets unread_why, as the index was not taken
// whole.
ArchiveIndex decode_archive_index(std::span<const std::string> values);

// Reads KORVALIS.ARC in `path` into the table; returns the count. A
// missing file gives an empty index, without a message. One that cannot be
// taken whole, or that is there but cannot be read at all (unread_why the
// system's reason), sets unread_path to `path`.
int read_archive_index(std::string_view path);

// read_archive_index for a screen that lists the index: an index that
// could not be read whole is listed as far as it was read, and the status
// lines say so ("Archive Index Not Read Whole:" and why) with a beep.
int list_archive_index(std::string_view path);
inline constexpr const char* kIndexNotReadWhole = "Archive Index Not Read Whole:";

// Writes the table to KORVALIS.ARC in `path`, replacing the file only when
// completely written. False when it could not be written (`*error_text`,
// when given, gets the system's error text) and when the last read of
// `path` could not take the index whole (`*error_text` gets unread_why):
// the table then never held that index, and writing it would drop the
// entries it could not read. Nothing is shown.
bool write_archive_index(std::string_view path, std::string* error_text = nullptr);

// ---- Names ----

// The archive file name of a serial: the template "BXXXXXXX.XXX" with
// serial characters 1-7 at positions 2-8 and 8-10 at positions 10-12.
// Trailing blanks and NULs are no characters (their positions keep "X");
// a character that is not safe in a file name ("\", "/", ":", "*", "?",
// '"', "<", ">", "|", ".", the blank, control characters and bytes from
// 0x7F) becomes "_".
std::string make_archive_name(std::string_view serial);

// True for a name make_archive_name can give, as it will be used (without
// trailing blanks): "B", seven characters safe in a name, ".", three more.
// Only such a name is ever opened, replaced or deleted for an index entry:
// any other entry (the index itself, KORVALIS.CFG, a page or product file,
// a path) is shown but never touched.
bool is_archive_file_name(std::string_view name);

// Two serials are the same when they agree without their trailing blanks
// and NULs.
bool same_serial(std::string_view a, std::string_view b);

// Two file or directory names are the same when they agree but for the
// case of their letters, as DOS names do.
bool same_file_name(std::string_view a, std::string_view b);

// The slot of an entry that holds `name` (in any case: the files are found
// without regard to case) under another serial, else 0. Saving `serial`
// under `name` would overwrite that radio's file.
int name_clash_slot(const ArchiveIndex& index, std::string_view name, std::string_view serial);

// The status lines that refuse a save for a clash with `slot`.
void show_name_clash(const ArchiveIndex& index, int slot);

// ---- Entries ----

// The entry's descriptions of a codeplug: model, station_text, band_text
// and remote_text (file name, serial, customer and date are the saver's).
ArchiveEntry describe_codeplug(const editor::RadioConfig& record);

// Today's date as an index entry keeps it: DD-Mon-YYYY.
std::string save_date_text();

}  // namespace archive
