// The modes of a codeplug as text: the mode block of an archive file, and
// the two mode page files korvals1.tmp and korvals2.tmp through which a
// codeplug of more than 55 modes is held, one page of 55 slots in memory at
// a time.
//
// A mode block holds, for each slot of the page in memory:
//   M1  the mode name on a trunked station, else the mode number (3 chars)
//   M2  "C0" conventional, "T1" / "T2" trunked
//   a trunked mode:      M3 system ID, M4 subfleet
//   a conventional mode: M3 "E"/"D", M4 RX and M5 TX frequency (MHz),
//                        M6 RX and M7 TX squelch code, M8 RX and M9 TX
//                        squelch type text
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "archive/text_form.h"
#include "editor/radio_config.h"

namespace archive {

// ---- Mode texts ----

// The texts of one mode slot, line by line.
struct ModeText {
    std::string name;          // M1
    std::string type;          // M2
    std::string system_id;     // M3 of a trunked mode
    std::string subfleet;      // M4 of a trunked mode
    std::string enable;        // M3 of a conventional mode
    std::string rx_frequency;  // M4
    std::string tx_frequency;  // M5
    std::string rx_code;       // M6
    std::string tx_code;       // M7
    std::string rx_type;       // M8
    std::string tx_type;       // M9

    bool conventional() const { return type == "C0"; }
};

using ModeTexts = editor::SlotArray<ModeText>;

// Declared lengths of the mode lines; a longer value read is cut to them.
namespace mode_width {
constexpr size_t name = 7;
constexpr size_t system_id = 5;
constexpr size_t subfleet = 3;
constexpr size_t frequency = 11;
constexpr size_t code = 5;
constexpr size_t type = 10;
}  // namespace mode_width

// Slots 1..n of the page in memory as text; slots above n stay empty.
ModeTexts encode_mode_text(const editor::RadioConfig& record, int n);

// Slots 1..n from their texts. A trunked mode has no conventional lines:
// its conventional fields take their reset values. A squelch type text
// that names no type leaves the slot's type as it was.
void decode_mode_text(const ModeTexts& texts, int n, editor::RadioConfig& record);

// The M1 text of a mode number: the three low decimal digits, blank-filled
// (7 is "  7", 1005 is "005").
std::string mode_number_text(int mode_number);

// The squelch type a text names, by the file's rule: a text containing
// "DCQ" is DCQ, else one containing "TCQ" TCQ, else one containing
// "Carrier" carrier; then the exact texts "CSQ", "TCQ", "INV. DCQ" and "DCQ"
// give their own types. Any other text leaves `type` as it is.
uint8_t decode_squelch_type(std::string_view text, uint8_t type);

// ---- Mode blocks ----

// Modes of the page that begins after mode `first` (0 for page 1, 55 for
// page 2): mode_count - first, cut to 0..55; none for a mode count above
// 110, which the files do not support.
int block_mode_count(int mode_count, int first);

// The lines of the modes of slots 1..n.
std::vector<std::string> encode_mode_block(const editor::RadioConfig& record, int n);
// Reads n modes into slots 1..n; `record.trunked` says what M1 holds.
// False when the values end before the last mode is complete.
bool decode_mode_block(LineCursor& cursor, int n, editor::RadioConfig& record);

// Every per-mode field of the 55 slots to its reset value.
void clear_mode_slots(editor::RadioConfig& record);

// ---- Mode page files ----

constexpr int kPageSlots = editor::kModeSlots;

// The page files are this program's own: two programs that share one
// archive directory (two technicians, one network drive) each keep their
// codeplug's pages under names of their own, "korvals1-TAG.tmp" for page
// 1 and "korvals2-TAG.tmp" for page 2, TAG being this process's tag
// (platform::process_tag: its process number and a mark of its host). A
// page file is never opened through a link: one planted under its name is
// refused, as a page file that cannot be read or written.
std::string page_file_name(int page);

// Removes the page files in `directory` that programs of this host left
// when they ended without removing them (killed, or the machine went
// down); `at_start`: this program's own names too, as it has no pages yet.
// Another host's page files are left alone. Never raises an error box.
void sweep_stale_pages(std::string_view directory, bool at_start);

// The archive directory: the archive path of the configuration, where a
// new codeplug's page files go whichever directory an archive file is read
// from. The pages stay there while that codeplug is in memory, even when
// the archive path changes (page_directory.h): every operation below works
// in page_directory().
std::string archive_directory();

// Reads page 1 or 2 into the slots of the record (the page then in
// memory); slots past the page's modes hold no mode. Missing, unreadable
// or short page file: false, the page in memory stays, no message. A drive
// with fewer than 2 free clusters: "Disk is full" on the status line, a
// beep, false.
bool load_mode_page(int page, editor::RadioConfig& record = editor::radio_config);

// The same without a message, saying why it failed.
enum class PageRead { loaded, unreadable, disk_full };
PageRead read_mode_page(int page, editor::RadioConfig& record);

// Writes the slots of the record as page 1 or 2. The file is replaced only
// when completely written; on failure the old one stands, the system's
// error text goes to `*error_text` when given, no message is shown.
bool store_mode_page(int page, const editor::RadioConfig& record = editor::radio_config,
                     std::string* error_text = nullptr);

// Writes both pages, page 1 from the slots of `first_page` and page 2 from
// those of `second_page`, whole or not at all: both files are written out
// completely before either replaces its old file, and the old page 1 is
// kept aside until page 2 has replaced its own, so a failure at any step
// leaves both old files (or both missing, as they were), and the system's
// error text of the failed step goes to `*error_text` when given; no
// message is shown. Stale temporaries of killed saves in the archive
// directory are removed first.
bool store_mode_pages(const editor::RadioConfig& first_page, const editor::RadioConfig& second_page,
                      std::string* error_text = nullptr);

// Deletes both page files; a missing file is no error.
void delete_mode_pages();

// On leaving the program: this program's page files, where its codeplug
// keeps them, when it wrote any. Never raises an error box (a drive gone by
// then keeps them, and the next start sweeps them).
void remove_own_pages();

}  // namespace archive
