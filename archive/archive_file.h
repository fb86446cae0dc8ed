// Archive files: one line file per radio in the archive directory, holding
// the whole radio configuration record as text. In order: header lines
// 1-47, the mode block (both pages for 56..110 modes, none above 110), and
// the trailer lines T1-T6.
//
// Not carried by the file: the serial number (it comes from the index),
// the channel steps, model_variant, tx_option_flag, unit_band and the
// defaults-file values.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_index.h"
#include "archive/mode_page.h"
#include "editor/radio_config.h"

namespace archive {

// ---- Bands ----

// The band name of header line 10 ("VHF_1" .. "LOW_4"), "BAND ?" for a
// code without one.
std::string_view band_name(int band);
// The code of a band name; UHF_2 (5) for "BAND ?" or an unknown name.
int band_code(std::string_view name);
// The description the index and the report show ("VHF 136-162 MHz", the
// COVERTEL texts of a trunked station), one blank for a band without one.
std::string_view band_description(int band, bool trunked);

// ---- Header and trailer texts ----

// The text of every header and trailer line, as encode_archive_text makes
// them from the record and the reader takes them from the file.
struct ArchiveText {
    std::string model_number;   // 1
    std::string radio_model;    // 2
    std::string description;    // 3
    std::string trunked;        // 4   "1" / "0"
    std::string remote;         // 5   "remote = 1" / "remote = 0"
    std::string repeater;       // 6   "repeater = 1" / "repeater = 0"
    std::string station_kind;   // 7   "REPEATER" / "KORVALIS"
    std::string model_text;     // 8
    std::string remote_option;  // 9   " WITH REMOTE OPTION" / " NO REMOTE OPTION"
    std::string band_name;      // 10
    std::string timeout_timer;  // 11
    std::array<std::string, editor::kFunctionTones + 1> tone_function;  // 12-27, [1..16]
    std::string remote_type;                                            // 28
    std::array<std::string, editor::kLineCurrents + 1> dc_function;     // 29-34, [1..6]
    std::array<std::string, editor::kToneDurations + 1> duration;       // 35-42, [1..8], ms
    std::string rx_level;                                               // 43
    std::string tx_level;                                               // 44
    std::string transmitter_id;                                         // 45
    std::string receiver_id;                                            // 46
    std::string mode_count;                                             // 47
    std::string remote_version;                                         // T1
    std::string remote_board;                                           // T2
    std::string mode_layout;                                            // T3  "Y" / "N"
    std::string rx_audio_path;                                          // T4
    std::string dc_delay;                                               // T5
    std::string extended_model;                                         // T6  "99", else the text of T5 again

    bool operator==(const ArchiveText&) const = default;
};

constexpr int kHeaderLines = 47;
constexpr int kTrailerLines = 6;

// The record's header values as text. The mode-count line is "1" for a
// repeater: a repeater is archived with its one mode.
ArchiveText encode_archive_text(const editor::RadioConfig& record);

// The record's header values from their texts, where a text has an
// inverse: lines 7 and 9 follow from 5 and 6 and are not read back.
void decode_archive_text(const ArchiveText& text, editor::RadioConfig& record);

// The header lines 1-47 and the trailer lines T1-T6, in file order.
std::vector<std::string> header_lines(const ArchiveText& text);
std::vector<std::string> trailer_lines(const ArchiveText& text);

// ---- Whole archive files ----

// The lines of an archive file. The header comes from `first_page`; the
// modes from its slots, and for 56..110 modes the second page's from the
// slots of `second_page` (pass the same record for a single page).
std::vector<std::string> encode_archive_file(const editor::RadioConfig& first_page,
                                             const editor::RadioConfig& second_page);

// Reads the values of an archive file into two records that start alike
// (from the reset values): both get the header; `first_page` the modes of
// page 1 and, for 56..110 modes, `second_page` those of page 2. False when
// the file ends before its last line.
bool decode_archive_file(std::span<const std::string> values, editor::RadioConfig& first_page,
                         editor::RadioConfig& second_page);

// The lines write_archive_file writes for the record: for 56..110 modes
// both pages come from the page files, and when one does not read, no
// lines and what failed.
struct ArchiveLines {
    std::vector<std::string> lines;
    PageRead failed = PageRead::loaded;
    int failed_page = 0;
};
ArchiveLines archive_file_lines(const editor::RadioConfig& record = editor::radio_config);

// Writes the record to the archive file `name` in `directory` (only an
// archive file name, is_archive_file_name, is written; stale temporaries
// of killed saves in `directory` are removed first); for 56..110
// modes both pages come from the page files. The record is not changed.
// The file is replaced only when completely written; on any failure the
// old file stands, the status line says why, with a beep. On success:
// "Save Archive File Completed".
bool write_archive_file(std::string_view directory, std::string_view name,
                        const editor::RadioConfig& record = editor::radio_config);

// Deletes the archive file `name` in `directory`; a missing file is no
// error. False, without a message, for a name that is not an archive file
// name (is_archive_file_name) or a file that could not be deleted.
bool remove_archive_file(std::string_view directory, std::string_view name);

// Reads the archive file `name` in `directory` (only an archive file name,
// is_archive_file_name, is opened) into the record: the whole
// file is read and checked first, and only a complete file replaces the
// record (from the reset values; nothing of the previous codeplug stays).
// For 56..110 modes it writes both page files and leaves page 2 in memory;
// otherwise it deletes them. On failure the record and the page files are
// unchanged and the status line says why ("Disk is full", "Archive File Not
// Found", ...), with a beep. On success: "Get Archive File Completed".
bool read_archive_file(std::string_view directory, std::string_view name,
                       editor::RadioConfig& record = editor::radio_config);

// GET of an index entry's archive file in `directory`: read_archive_file
// into the record, which then holds a codeplug from the archive with the
// entry's serial number and station text. False as read_archive_file.
bool get_archive_entry(std::string_view directory, const ArchiveEntry& entry);

}  // namespace archive
