/*
 * Turns a codeplug into the lines of an archive file and back, and writes, reads and removes such
 * files. One table of header fields and one of trailer fields give the line order for both
 * directions, with the mode blocks between them. A codeplug too large for one page is handled as
 * two records that share the header and trailer but hold different modes. Reading goes from lines
 * to decoded pages to the value checks to the page files, and the caller's record is replaced only
 * after all of these succeed. Writing collects every line before the file is opened.
 */
#include "archive/archive_file.h"

#include <type_traits>

#include "archive/archive_checks.h"
#include "archive/archive_index.h"
#include "archive/archive_io.h"
#include "archive/archive_texts.h"
#include "archive/held_units.h"
#include "archive/line_file.h"
#include "archive/mode_page.h"
#include "archive/text_form.h"
#include "editor/freqtab.h"
#include "editor/remote_labels.h"
#include "platform/files.h"

namespace archive {

using editor::RadioConfig;
namespace width = editor::width;

namespace {

// Stands for a line with no declared length.
constexpr size_t kAnyWidth = std::string::npos;

struct Band {
    int code;
    std::string_view name;
    std::string_view description;
    std::string_view trunked_description;  // empty: the same as `description`
};

// The codes have gaps, with no entry for 1 or 8, so the table is searched and not indexed by code.
// Names must stay unique, since band_code takes the first match; descriptions may repeat.
constexpr Band kBands[] = {
    {2, "VHF_1", "VHF 136-162 MHz", {}},
    {3, "VHF_2", "VHF 146-174 MHz", {}},
    {4, "UHF_1", "UHF 403-430 MHz", {}},
    {5, "UHF_2", "UHF 449-470 MHz", {}},
    {6, "UHF_3", "UHF 449-470 MHz", {}},
    {7, "UHF_4", "UHF 449-470 MHz", {}},
    {9, "T800", "800 806-870 MHz", "COVERTEL 800"},
    {10, "T801", "801 806-870 MHz", "COVERTEL 801"},
    {11, "T900", "900 891-941 MHz", "COVERTEL 900"},
    {12, "LOW_1", " ", {}},
    {13, "LOW_2", "LF 29.7-36 MHz", {}},
    {14, "LOW_3", "LF 36-42 MHz", {}},
    {15, "LOW_4", "LF 42-50 MHz", {}},
};

const Band* band_of(int code) {
    for (const Band& b : kBands)
        if (b.code == code) return &b;
    return nullptr;
}

// The first function whose name is the text exactly, else EMPTY.
uint8_t function_index(std::string_view name) {
    for (int i = 0; i < editor::kFunctionCount; ++i)
        if (editor::function_name(i) == name) return static_cast<uint8_t>(i);
    return 0;
}

// Follows the constness of the text, so the same field tables serve encoding, which only reads the
// strings, and decoding, which fills them.
template <class Text>
using TextPointer = std::conditional_t<std::is_const_v<Text>, const std::string*, std::string*>;

// One line of the header or trailer: its text and its declared length.
template <class Text>
struct Field {
    // Points into the ArchiveText the list was made from, so the list must not outlive that text.
    TextPointer<Text> text;
    size_t width;
};

// The header lines 1-47 in file order.
template <class Text>
std::vector<Field<Text>> header_fields(Text& t) {
    // This order is the file format. Moving or adding an entry shifts every later line and also
    // breaks the fixed line numbers in archive_checks.cpp.
    std::vector<Field<Text>> f{
        {&t.model_number, width::model_number},
        {&t.radio_model, width::radio_model},
        {&t.description, width::description},
        {&t.trunked, kAnyWidth},
        {&t.remote, kAnyWidth},
        {&t.repeater, kAnyWidth},
        {&t.station_kind, kAnyWidth},
        {&t.model_text, width::model_text},
        {&t.remote_option, kAnyWidth},
        {&t.band_name, kAnyWidth},
        {&t.timeout_timer, kAnyWidth},
    };
    // The lists count from 1, so element 0 of each array has no line in the file.
    for (int k = 1; k <= editor::kFunctionTones; ++k) f.push_back({&t.tone_function[k], 20});
    f.push_back({&t.remote_type, kAnyWidth});
    for (int k = 1; k <= editor::kLineCurrents; ++k) f.push_back({&t.dc_function[k], 14});
    for (int k = 1; k <= editor::kToneDurations; ++k) f.push_back({&t.duration[k], 4});
    f.insert(f.end(), {{&t.rx_level, kAnyWidth},
                       {&t.tx_level, kAnyWidth},
                       {&t.transmitter_id, width::unit_id},
                       {&t.receiver_id, width::unit_id},
                       {&t.mode_count, kAnyWidth}});
    return f;
}

// The trailer lines T1-T6 in file order.
template <class Text>
std::vector<Field<Text>> trailer_fields(Text& t) {
    // Trailer lines have no fixed number in the file, as they follow mode blocks of varying
    // length. The checks find the layout and the DC delay by their place in this list.
    return {{&t.remote_version, width::remote_version},
            {&t.remote_board, width::remote_board},
            {&t.mode_layout, kAnyWidth},
            {&t.rx_audio_path, width::rx_audio_path},
            {&t.dc_delay, 3},
            {&t.extended_model, kAnyWidth}};
}

// Widths are not applied here: a text is written at whatever length it has. They count only in
// read_fields.
template <class Text>
std::vector<std::string> lines_of(const std::vector<Field<Text>>& fields) {
    std::vector<std::string> lines;
    lines.reserve(fields.size());
    for (const auto& f : fields) lines.push_back(*f.text);
    return lines;
}

// Takes one line per field, so the cursor must stand on the first line of the group. It is left on
// the line after the last.
void read_fields(LineCursor& cursor, const std::vector<Field<ArchiveText>>& fields) {
    for (const auto& f : fields) *f.text = cursor.take(f.width);
}

// Modes the file holds: one for a repeater.
int archived_mode_count(const RadioConfig& record) { return record.repeater == 1 ? 1 : record.mode_count; }

// The upper bound matters when reading, because a count comes here before the value checks have
// seen it. A count above kMaxModes is treated as one page, and the checks then refuse it.
bool two_pages(int mode_count) { return mode_count > editor::kModeSlots && mode_count <= editor::kMaxModes; }

}  // namespace

// ---- Bands ----

std::string_view band_name(int band) {
    const Band* b = band_of(band);
    // The placeholder is not a name in the table, so it does not lead back to the code it was
    // written for.
    return b != nullptr ? b->name : "BAND ?";
}

int band_code(std::string_view name) {
    for (const Band& b : kBands)
        if (b.name == name) return b.code;
    // An unknown name gives a real band, so the result doesn't show whether the name was found.
    // Callers that need to know must compare the name itself, as the archive checks do.
    return editor::UHF_2;
}

std::string_view band_description(int band, bool trunked) {
    const Band* b = band_of(band);
    if (b == nullptr) return " ";
    // A trunked description is set for the 800, 801 and 900 bands only; the others show the same
    // text either way.
    return trunked && !b->trunked_description.empty() ? b->trunked_description : b->description;
}

// ---- Header and trailer texts ----

ArchiveText encode_archive_text(const RadioConfig& r) {
    // Fills every header and trailer text from one record. Modes are not touched here; they have
    // their own block encoder.
    ArchiveText t;
    t.model_number = r.model_number;
    t.radio_model = r.radio_model;
    t.description = r.description;
    // Only the lowest bit counts: a value of 3 is written as "1" and read back as 1.
    t.trunked = (r.trunked & 1) != 0 ? "1" : "0";
    t.remote = r.remote_installed == 1 ? "remote = 1" : "remote = 0";
    t.repeater = r.repeater == 1 ? "repeater = 1" : "repeater = 0";
    t.station_kind = r.repeater == 1 ? "REPEATER" : "KORVALIS";
    t.model_text = r.model_text;
    t.remote_option = r.remote_installed == 1 ? " WITH REMOTE OPTION" : " NO REMOTE OPTION";
    t.band_name = band_name(r.band);
    t.timeout_timer = right_justified(r.timeout_timer, 3);
    for (int k = 1; k <= editor::kFunctionTones; ++k) t.tone_function[k] = editor::function_name(r.tone_function[k]);
    t.remote_type = right_justified(r.remote_type, 3);
    for (int k = 1; k <= editor::kLineCurrents; ++k) t.dc_function[k] = editor::function_name(r.dc_function[k]);
    for (int k = 1; k <= editor::kToneDurations; ++k) {
        const editor::ToneDuration& d = r.tone_durations[k];
        // The record counts in steps of the resolution, while the file holds the product. A value
        // of 10 with a resolution of 50 is written as "500". The product is cut to 16 bits.
        t.duration[k] = right_justified(static_cast<uint16_t>(d.value * d.resolution), 3);
    }
    t.rx_level = right_justified(r.rx_level, 3);
    t.tx_level = right_justified(r.tx_level, 3);
    t.transmitter_id = r.transmitter.unit_id;
    t.receiver_id = r.receiver.unit_id;
    // A repeater is written with a count of 1 whatever the record says, to agree with the single
    // mode that archived_mode_count gives it.
    t.mode_count = r.repeater == 1 ? "1" : right_justified(r.mode_count, 2);
    t.remote_version = r.remote_version;
    t.remote_board = r.remote_board;
    t.mode_layout = r.mode_layout_flag ? "Y" : "N";
    t.rx_audio_path = r.rx_audio_path;
    t.dc_delay = right_justified(r.dc_delay, 3);
    // T5 has at least 3 characters, so it is never "99".
    t.extended_model = r.extended_model == 1 ? "99" : t.dc_delay;
    return t;
}

// Sets only what the header and trailer hold; the rest of the record stays as it was. The duration
// resolutions must therefore be in the record before the call, because the file does not carry
// them.
void decode_archive_text(const ArchiveText& t, RadioConfig& r) {
    r.model_number = cut(t.model_number, width::model_number);
    r.radio_model = cut(t.radio_model, width::radio_model);
    r.description = cut(t.description, width::description);
    // Any text other than the exact one expected counts as off, here and in the next two lines, so
    // a damaged flag is not noticed at this point. The archive checks refuse it from the raw line.
    r.trunked = t.trunked == "1" ? 1 : 0;
    r.remote_installed = t.remote == "remote = 1" ? 1 : 0;
    r.repeater = t.repeater == "repeater = 1" ? 1 : 0;
    r.model_text = cut(t.model_text, width::model_text);
    r.band = static_cast<uint8_t>(band_code(t.band_name));
    // The file holds no channel steps; they follow the band as a radio read
    // sets them, or a trunked codeplug would be programmed on the wrong grid.
    const editor::ChannelSteps steps = editor::channel_steps_of(r.band);
    r.channel_step_1 = steps.step_1;
    r.channel_step_2 = steps.step_2;
    r.timeout_timer = decode_unsigned(t.timeout_timer);
    for (int k = 1; k <= editor::kFunctionTones; ++k) r.tone_function[k] = function_index(t.tone_function[k]);
    r.remote_type = static_cast<int16_t>(decode_unsigned(t.remote_type));
    for (int k = 1; k <= editor::kLineCurrents; ++k) r.dc_function[k] = function_index(t.dc_function[k]);
    for (int k = 1; k <= editor::kToneDurations; ++k) {
        editor::ToneDuration& d = r.tone_durations[k];
        // Keeps the division below from dividing by zero when a resolution is unset.
        const int resolution = d.resolution > 0 ? d.resolution : 1;
        // The reverse of the encoding: "500" with a resolution of 50 gives 10. A remainder is
        // dropped, so "520" gives 10 as well.
        d.value = static_cast<int16_t>(decode_unsigned(t.duration[k]) / resolution);
    }
    r.rx_level = static_cast<int16_t>(decode_unsigned(t.rx_level));
    r.tx_level = static_cast<int16_t>(decode_unsigned(t.tx_level));
    r.transmitter.unit_id = cut(t.transmitter_id, width::unit_id);
    r.receiver.unit_id = cut(t.receiver_id, width::unit_id);
    r.mode_count = static_cast<int16_t>(decode_signed(t.mode_count));
    r.remote_version = cut(t.remote_version, width::remote_version);
    r.remote_board = cut(t.remote_board, width::remote_board);
    r.mode_layout_flag = t.mode_layout == "Y";
    r.rx_audio_path = cut(t.rx_audio_path, width::rx_audio_path);
    r.dc_delay = static_cast<int16_t>(decode_unsigned(t.dc_delay));
    r.extended_model = t.extended_model == "99" ? 1 : 0;
}

std::vector<std::string> header_lines(const ArchiveText& text) { return lines_of(header_fields(text)); }

std::vector<std::string> trailer_lines(const ArchiveText& text) { return lines_of(trailer_fields(text)); }

// ---- Whole archive files ----

std::vector<std::string> encode_archive_file(const RadioConfig& first_page, const RadioConfig& second_page) {
    // Header and trailer come from the first page alone; the second page adds nothing but its
    // modes.
    const ArchiveText text = encode_archive_text(first_page);
    std::vector<std::string> lines = header_lines(text);
    const int count = archived_mode_count(first_page);
    auto append = [&lines](const std::vector<std::string>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
    };
    append(encode_mode_block(first_page, block_mode_count(count, 0)));
    // The second argument of block_mode_count is the number of modes on earlier pages: 0 for the
    // first block, kPageSlots for the second.
    if (two_pages(count)) append(encode_mode_block(second_page, block_mode_count(count, kPageSlots)));
    append(trailer_lines(text));
    return lines;
}

// Decodes in file order, since the mode count from the header decides where the trailer begins.
// The header texts are held back and put into the records only after the trailer has been read.
bool decode_archive_file(std::span<const std::string> values, RadioConfig& first_page, RadioConfig& second_page) {
    LineCursor cursor(values);
    ArchiveText text;
    read_fields(cursor, header_fields(text));
    // What the mode lines hold depends on these two.
    first_page.trunked = text.trunked == "1" ? 1 : 0;
    first_page.mode_count = static_cast<int16_t>(decode_signed(text.mode_count));
    const int count = first_page.mode_count;
    // Copied before any mode is decoded, so the second page starts from the same base, trunked
    // flag and count as the first, without the first page's modes.
    second_page = first_page;
    decode_mode_block(cursor, block_mode_count(count, 0), first_page);
    if (two_pages(count)) decode_mode_block(cursor, block_mode_count(count, kPageSlots), second_page);
    read_fields(cursor, trailer_fields(text));
    decode_archive_text(text, first_page);
    // The second page was copied before the header and trailer texts were applied, so it needs
    // them too. With a single page, it simply becomes a copy of the finished first page.
    if (two_pages(count))
        decode_archive_text(text, second_page);
    else
        second_page = first_page;
    // A file that is too short is reported only here, at the end. On false both pages hold partly
    // decoded values and must not be used.
    return !cursor.past_end();
}

// With one page the modes come from the record given. With two, each page is read from its page
// file into its own copy of the record, so both page files must be present and current.
ArchiveLines archive_file_lines(const RadioConfig& record) {
    ArchiveLines made;
    RadioConfig first_page = record;
    RadioConfig second_page = record;
    if (two_pages(archived_mode_count(record))) {
        for (auto [page, into] : {std::pair{1, &first_page}, {2, &second_page}}) {
            made.failed = read_mode_page(page, *into);
            if (made.failed != PageRead::loaded) {
                // On a failure the lines stay empty and the page number tells the caller which
                // file to name in its message.
                made.failed_page = page;
                return made;
            }
        }
    }
    made.lines = encode_archive_file(first_page, second_page);
    return made;
}

// The flags and index texts are set only after a successful read; on false they keep their values.
// The file has no line for the serial number, so it comes from the index entry. The model text
// does have a line, but the entry's text replaces it.
bool get_archive_entry(std::string_view directory, const ArchiveEntry& entry) {
    if (!read_archive_file(directory, entry.file_name)) return false;
    editor::codeplug_from_radio = false;
    editor::codeplug_from_archive = true;
    editor::codeplug_held = read_held_units(directory, entry.file_name);
    editor::radio_config.serial_number = entry.serial.substr(0, editor::width::serial_number);
    editor::radio_config.model_text = entry.station_text.substr(0, editor::width::model_text);
    return true;
}

// Every failure is shown on the status line before false is returned, so callers need not report
// it again.
bool write_archive_file(std::string_view directory, std::string_view name, const RadioConfig& record) {
    if (!is_archive_file_name(name)) {
        show_archive_status("Archive File Not Found", own_text::kNotArchiveName, true);
        return false;
    }
    // The name may be well formed and still be a link to somewhere else, so where it leads is
    // tested before the file is opened.
    if (!platform::link_stays_inside(line_full_name(directory, name), directory)) {
        show_archive_status("Archive File Not Found", own_text::kLinkOutside, true);
        return false;
    }
    // Made before the file is opened for writing, so an unreadable mode page ends the save without
    // touching an archive file already there.
    const ArchiveLines made = archive_file_lines(record);
    if (made.failed == PageRead::disk_full) {
        show_archive_status("Disk is full", "", true);
        return false;
    }
    if (made.failed != PageRead::loaded) {
        show_archive_status(own_text::kFileNotSaved, own_text::kModePageFile + page_file_name(made.failed_page), true);
        return false;
    }
    const std::vector<std::string>& lines = made.lines;

    std::string why;
    if (line_open_write(directory, name, &why) != kLineOpened) {
        show_archive_status("Archive File Not Found", why, true);
        return false;
    }
    // No result is looked at line by line; the close decides whether the save went through, and
    // its error text is the one shown.
    for (const std::string& line : lines) line_write(line);
    if (!line_close_write()) {
        show_archive_status(own_text::kFileNotSaved, line_error_text(), true);
        return false;
    }
    show_archive_status("Save Archive File Completed", "", false);
    return true;
}

bool remove_archive_file(std::string_view directory, std::string_view name) {
    if (!is_archive_file_name(name)) return false;
    const std::string full = line_full_name(directory, name);
    // A file that is already gone counts as removed, so removing the same name twice succeeds both
    // times.
    return platform::remove_file(full) || platform::file_missing(full);
}

bool read_archive_file(std::string_view directory, std::string_view name, RadioConfig& record) {
    if (!is_archive_file_name(name)) {
        show_archive_status("Archive File Not Found", own_text::kNotArchiveName, true);
        return false;
    }
    if (!platform::link_stays_inside(line_full_name(directory, name), directory)) {
        show_archive_status("Archive File Not Found", own_text::kLinkOutside, true);
        return false;
    }
    const int opened = line_open_read(directory, name);
    if (opened != kLineOpened) {
        show_archive_status(opened == kLineDiskFull ? "Disk is full" : "Archive File Not Found", "", true);
        return false;
    }
    // All lines are taken and the file closed before decoding, so none of the later returns leaves
    // it open.
    const std::vector<std::string> values = read_line_values();
    line_close_read();

    // Nothing of the codeplug in memory may stay in the one read.
    RadioConfig first_page = record;
    // Work goes on in local pages, and the caller's record is left alone until the end. Only the
    // first page needs the reset, because decoding makes the second from it.
    editor::reset_codeplug(first_page);
    editor::reset_remote_option(first_page);
    RadioConfig second_page;
    // Completeness is tested before the values, since the value checks rely on fully decoded
    // pages.
    if (!decode_archive_file(values, first_page, second_page)) {
        show_archive_status(own_text::kFileIncomplete, "", true);
        return false;
    }
    // Only values a screen would take: nothing else reaches a radio.
    if (const auto refused = check_archive_values(values, first_page, second_page, editor::ValueSource::station)) {
        show_archive_status(own_text::kLineRefused + std::to_string(refused->line), refused->refusal.line1, true);
        return false;
    }
    // Two pages don't fit in one record, so both go to the page files first. If that fails, the
    // record in memory is not replaced.
    if (two_pages(first_page.mode_count)) {
        if (std::string why; !store_mode_pages(first_page, second_page, &why)) {
            show_archive_status(own_text::kPagesNotWritten, why, true);
            return false;
        }
        // Of a two-page codeplug, the second page is the one left in the record; the first is then
        // found in its page file.
        record = std::move(second_page);
    } else {
        // Page files left from a larger codeplug would not belong to this one, so they are removed
        // before the record is replaced.
        delete_mode_pages();
        record = std::move(first_page);
    }
    show_archive_status("Get Archive File Completed", "", false);
    return true;
}

}  // namespace archive
