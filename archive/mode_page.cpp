/*
 * Converts the mode slots of a RadioConfig to lines of text and back, and keeps the two pages of
 * such lines in temporary files. Both directions pass through ModeTexts: encoding fills the texts
 * and then picks the lines the mode's type calls for, decoding takes the lines from a LineCursor
 * and then sets the slots. The record's `trunked` and `mode_count` must be right beforehand,
 * because they decide what the first line means and how many modes a page has. Page files are
 * found through the remembered page directory, which a successful store sets and a deletion
 * forgets.
 */
#include "archive/mode_page.h"

#include <algorithm>
#include <memory>

#include "archive/archive_index.h"
#include "archive/archive_io.h"
#include "archive/archive_texts.h"
#include "archive/line_file.h"
#include "archive/page_directory.h"
#include "config/config.h"
#include "editor/tones.h"
#include "platform/files.h"

namespace archive {

using editor::RadioConfig;
using editor::RadioUnit;

namespace {

constexpr int kMaxModes = editor::kMaxModes;

// What every per-mode field holds after a reset.
const RadioConfig& fresh_record() {
    // A default-constructed record, built once on first use, is the source of the reset values, so
    // a changed default in RadioConfig changes what clearing a slot gives.
    static const RadioConfig record;
    return record;
}

// The fields only a conventional mode carries in the files.
void clear_conventional_fields(RadioConfig& record, int i) {
    const RadioConfig& fresh = fresh_record();
    // Each pair joins a unit of the record with the same unit of the fresh one, so receiver and
    // transmitter are reset by the same lines.
    for (auto [unit, fresh_unit] : {std::pair<RadioUnit*, const RadioUnit*>{&record.transmitter, &fresh.transmitter},
                                    {&record.receiver, &fresh.receiver}}) {
        unit->squelch_type[i] = fresh_unit->squelch_type[i];
        unit->frequency[i] = fresh_unit->frequency[i];
        unit->squelch_code[i] = fresh_unit->squelch_code[i];
    }
    record.mode_enable[i] = fresh.mode_enable[i];
}

void clear_slot(RadioConfig& record, int i) {
    const RadioConfig& fresh = fresh_record();
    clear_conventional_fields(record, i);
    record.mode_number[i] = fresh.mode_number[i];
    record.mode_name[i] = fresh.mode_name[i];
    record.mode_type[i] = fresh.mode_type[i];
    record.system_id[i] = fresh.system_id[i];
    record.subfleet[i] = fresh.subfleet[i];
}

// Types outside 0 to 2 fall to the nearest text: -1 gives "C0" and 5 gives "T2", which decodes as
// 2.
std::string_view mode_type_text(int type) {
    if (type <= 0) return "C0";
    return type == 1 ? "T1" : "T2";
}

// Slots are counted from 1, so the loops run from 1 to this value; the clamp keeps a negative or
// too large count from leading outside the slot arrays.
int slots_of(int n) { return std::clamp(n, 0, kPageSlots); }

bool valid_page(int page) { return page == 1 || page == 2; }

int first_of(int page) { return kPageSlots * (page - 1); }

void remove_pages_in(const std::string& directory) {
    for (int page = 1; page <= 2; ++page) platform::remove_file(line_full_name(directory, page_file_name(page)));
}

}  // namespace

// ---- Mode texts ----

std::string mode_number_text(int mode_number) {
    // The cast makes a negative number a large unsigned one: -1 becomes 65535, and its last three
    // digits give "535".
    const std::string digits = right_justified(static_cast<uint16_t>(mode_number), 3);
    return digits.substr(digits.size() - 3);
}

uint8_t decode_squelch_type(std::string_view text, uint8_t type) {
    // The search by content comes first and the exact texts below may overrule it. "INV. DCQ"
    // contains "DCQ" and is first taken as plain DCQ; only the later exact test makes it the
    // inverted type. With text around it, such as "INV. DCQ X", it stays DCQ.
    if (text.find("DCQ") != std::string_view::npos)
        type = editor::kSquelchDcq;
    else if (text.find("TCQ") != std::string_view::npos)
        type = editor::kSquelchTcq;
    else if (text.find("Carrier") != std::string_view::npos)
        type = editor::kSquelchCarrier;
    if (text == "CSQ") return editor::kSquelchCarrier;
    if (text == "TCQ") return editor::kSquelchTcq;
    if (text == "INV. DCQ") return editor::kSquelchInvDcq;
    if (text == "DCQ") return editor::kSquelchDcq;
    return type;
}

ModeTexts encode_mode_text(const RadioConfig& record, int n) {
    ModeTexts texts;
    // Only the lowest bit of `trunked` counts, here and in decode_mode_text; both must test it
    // alike, or a name would be read back as a number.
    const bool trunked_station = (record.trunked & 1) != 0;
    // The texts of both kinds of mode are filled for every slot; encode_mode_block later picks
    // those that fit the type.
    for (int i = 1; i <= slots_of(n); ++i) {
        ModeText& t = texts[i];
        t.name = trunked_station ? record.mode_name[i] : mode_number_text(record.mode_number[i]);
        t.type = mode_type_text(record.mode_type[i]);
        t.system_id = record.system_id[i];
        t.subfleet = record.subfleet[i];
        t.enable = record.mode_enable[i] ? "E" : "D";
        t.rx_frequency = frequency_text(record.receiver.frequency[i]);
        t.tx_frequency = frequency_text(record.transmitter.frequency[i]);
        t.rx_code = record.receiver.squelch_code[i];
        t.tx_code = record.transmitter.squelch_code[i];
        t.rx_type = editor::squelch_text(record.receiver.squelch_type[i]);
        t.tx_type = editor::squelch_text(record.transmitter.squelch_type[i]);
    }
    return texts;
}

void decode_mode_text(const ModeTexts& texts, int n, RadioConfig& record) {
    const bool trunked_station = (record.trunked & 1) != 0;
    const RadioConfig& fresh = fresh_record();
    for (int i = 1; i <= slots_of(n); ++i) {
        const ModeText& t = texts[i];
        // Any text other than "C0" and "T1" counts as type 2, which agrees with conventional()
        // below: only "C0" takes the conventional branch.
        record.mode_type[i] = t.type == "C0" ? 0 : t.type == "T1" ? 1 : 2;
        record.mode_name[i] = trunked_station ? cut(t.name, mode_width::name) : fresh.mode_name[i];
        // On a trunked station M1 holds the name, not the number: the
        // number keeps its reset value, as a read of the station leaves it.
        record.mode_number[i] = trunked_station ? fresh.mode_number[i] : static_cast<int16_t>(decode_unsigned(t.name));
        if (t.conventional()) {
            // Only the exact text "E" enables the mode; anything else disables it.
            record.mode_enable[i] = t.enable == "E";
            // The slot's present type goes in as the fallback, so what an unknown text yields
            // depends on the record handed in. read_mode_page clears the slots first, so there it
            // is the reset value.
            record.receiver.squelch_type[i] =
                decode_squelch_type(cut(t.rx_type, mode_width::type), record.receiver.squelch_type[i]);
            record.transmitter.squelch_type[i] =
                decode_squelch_type(cut(t.tx_type, mode_width::type), record.transmitter.squelch_type[i]);
            record.receiver.frequency[i] = decode_frequency(cut(t.rx_frequency, mode_width::frequency));
            record.transmitter.frequency[i] = decode_frequency(cut(t.tx_frequency, mode_width::frequency));
            record.receiver.squelch_code[i] = cut(t.rx_code, mode_width::code);
            record.transmitter.squelch_code[i] = cut(t.tx_code, mode_width::code);
            record.system_id[i] = fresh.system_id[i];
            record.subfleet[i] = fresh.subfleet[i];
        } else {
            // The file has no conventional lines for a trunked mode: what
            // the slot held before belongs to another mode, so it gets the
            // reset values.
            record.system_id[i] = cut(t.system_id, mode_width::system_id);
            record.subfleet[i] = cut(t.subfleet, mode_width::subfleet);
            clear_conventional_fields(record, i);
        }
    }
}

// ---- Mode blocks ----

int block_mode_count(int mode_count, int first) {
    // With 70 modes, page 1 (first = 0) gets 55 and page 2 (first = 55) gets 15. With 40 modes,
    // page 2 comes to -15, which the clamp makes 0.
    if (mode_count > kMaxModes) return 0;
    return slots_of(mode_count - first);
}

std::vector<std::string> encode_mode_block(const RadioConfig& record, int n) {
    const ModeTexts texts = encode_mode_text(record, n);
    std::vector<std::string> lines;
    for (int i = 1; i <= slots_of(n); ++i) {
        const ModeText& t = texts[i];
        lines.push_back(t.name);
        lines.push_back(t.type);
        // A conventional mode takes nine lines and a trunked one four, so the length of a block
        // depends on its types: two conventional modes and a trunked one make 22 lines. The order
        // here must stay the same as the order of the takes in decode_mode_block.
        if (t.conventional()) {
            for (const std::string* line :
                 {&t.enable, &t.rx_frequency, &t.tx_frequency, &t.rx_code, &t.tx_code, &t.rx_type, &t.tx_type})
                lines.push_back(*line);
        } else {
            lines.push_back(t.system_id);
            lines.push_back(t.subfleet);
        }
    }
    return lines;
}

bool decode_mode_block(LineCursor& cursor, int n, RadioConfig& record) {
    ModeTexts texts;
    for (int i = 1; i <= slots_of(n); ++i) {
        ModeText& t = texts[i];
        t.name = cursor.take(mode_width::name);
        // The type must be read before the rest, since it tells how many lines belong to this
        // mode; one wrong type shifts every mode after it.
        t.type = cursor.take();
        if (t.conventional()) {
            t.enable = cursor.take();
            t.rx_frequency = cursor.take(mode_width::frequency);
            t.tx_frequency = cursor.take(mode_width::frequency);
            t.rx_code = cursor.take(mode_width::code);
            t.tx_code = cursor.take(mode_width::code);
            t.rx_type = cursor.take(mode_width::type);
            t.tx_type = cursor.take(mode_width::type);
        } else {
            t.system_id = cursor.take(mode_width::system_id);
            t.subfleet = cursor.take(mode_width::subfleet);
        }
    }
    // The slots are set even when the values ran out, so on false the record has already changed.
    // A caller that must keep its old modes decodes into a copy, as read_mode_page does.
    decode_mode_text(texts, n, record);
    return !cursor.past_end();
}

void clear_mode_slots(RadioConfig& record) {
    for (int i = 1; i <= kPageSlots; ++i) clear_slot(record, i);
}

// ---- Mode page files ----

namespace {

constexpr std::string_view kPagePrefix = "korvals";
constexpr std::string_view kPageSuffix = ".tmp";

// The tag of a page file's name ("korvals1-TAG.tmp", either page, any
// case), or empty for any other name.
std::string_view page_file_tag(std::string_view name) {
    // The digit is at index 7, the dash at 8, and the tag starts at 9. For "korvals1-AB.tmp", 15
    // characters long, the tag's length is 15 - 9 - 4 = 2.
    const size_t head = kPagePrefix.size() + 2;  // "korvals" the page digit "-"
    // The length test comes first because the tests after it index into the name; it also demands
    // a tag of at least one character.
    if (name.size() <= head + kPageSuffix.size() || !same_file_name(name.substr(0, kPagePrefix.size()), kPagePrefix) ||
        (name[kPagePrefix.size()] != '1' && name[kPagePrefix.size()] != '2') || name[head - 1] != '-' ||
        !same_file_name(name.substr(name.size() - kPageSuffix.size()), kPageSuffix))
        return {};
    return name.substr(head, name.size() - head - kPageSuffix.size());
}

// The host path of a page file, refused when it is a link: what it leads to
// is not this program's page.
bool refused_as_link(const std::string& full_name, std::string* error_text) {
    if (!platform::is_link(full_name)) return false;
    if (error_text) *error_text = own_text::kPageFileIsLink;
    return true;
}

}  // namespace

std::string page_file_name(int page) {
    // Any page number other than 2 gives the name of page 1, so the callers that take a page
    // number check it with valid_page first.
    return std::string(kPagePrefix) + (page == 2 ? "2" : "1") + "-" + platform::process_tag() +
           std::string(kPageSuffix);
}

void sweep_stale_pages(std::string_view directory, bool at_start) {
    platform::remove_files_picked(directory, [at_start](std::string_view name) {
        // The name is checked in full before its tag is looked up, so other files in the directory
        // are never picked.
        const std::string_view tag = page_file_tag(name);
        return !tag.empty() && platform::process_tag_gone(tag, at_start);
    });
}

std::string archive_directory() { return config::config.archive_path.text(); }

PageRead read_mode_page(int page, RadioConfig& record) {
    if (!valid_page(page)) return PageRead::unreadable;
    if (refused_as_link(line_full_name(page_directory(), page_file_name(page)), nullptr)) return PageRead::unreadable;
    const int opened = line_open_read(page_directory(), page_file_name(page));
    if (opened == kLineDiskFull) return PageRead::disk_full;
    if (opened != kLineOpened) return PageRead::unreadable;
    // All values are taken and the file is closed before decoding, so the early return for a short
    // page leaves nothing open.
    const std::vector<std::string> values = read_line_values();
    line_close_read();

    // Decoding works on a copy, and the record is replaced only after the whole page was read. The
    // copy keeps the fields that belong to no mode, while clearing its slots first empties those
    // past the page's last mode: with 70 modes, page 2 fills slots 1 to 15 and leaves 16 to 55 at
    // their reset values.
    RadioConfig scratch = record;
    clear_mode_slots(scratch);
    LineCursor cursor(values);
    if (!decode_mode_block(cursor, block_mode_count(record.mode_count, first_of(page)), scratch))
        return PageRead::unreadable;
    record = std::move(scratch);
    return PageRead::loaded;
}

bool load_mode_page(int page, RadioConfig& record) {
    const PageRead result = read_mode_page(page, record);
    // Only a full disk is told to the user; for any other failure the caller sees just false.
    if (result == PageRead::disk_full) show_archive_status("Disk is full", "", true);
    return result == PageRead::loaded;
}

bool store_mode_page(int page, const RadioConfig& record, std::string* error_text) {
    if (!valid_page(page)) return false;
    const std::string directory = page_directory();
    if (refused_as_link(line_full_name(directory, page_file_name(page)), error_text)) return false;
    if (line_open_write(directory, page_file_name(page), error_text) != kLineOpened) return false;
    for (const std::string& line : encode_mode_block(record, block_mode_count(record.mode_count, first_of(page))))
        line_write(line);
    // The close decides whether the page counts as stored. Only then is the directory remembered,
    // so a failed write does not send later reads to it.
    if (line_close_write()) {
        keep_pages_in(directory);
        return true;
    }
    if (error_text) *error_text = line_error_text();
    return false;
}

bool store_mode_pages(const RadioConfig& first_page, const RadioConfig& second_page, std::string* error_text) {
    // A new codeplug's pages: into the archive directory as it is now.
    const std::string directory = archive_directory();
    // Each record's slots hold one page, but its `mode_count` must be that of the whole codeplug,
    // since each page's share is worked out from it.
    const RadioConfig* pages[] = {&first_page, &second_page};
    auto failed = [error_text] {
        if (error_text) *error_text = line_error_text();
        return false;
    };
    platform::remove_stale_temporaries(archive_directory());
    sweep_stale_pages(archive_directory(), false);
    // Both replacements are held at the same time, so that page 2 is fully written before page 1
    // is committed. A return before the commits leaves the old pages in place.
    std::unique_ptr<platform::ReplacementFile> files[2];
    for (int page = 1; page <= 2; ++page) {
        auto& file = files[page - 1];
        const RadioConfig& record = *pages[page - 1];
        if (refused_as_link(line_full_name(directory, page_file_name(page)), error_text)) return false;
        file = std::make_unique<platform::ReplacementFile>(line_full_name(directory, page_file_name(page)));
        // Once the open or a write has failed, the && skips the remaining writes.
        bool written = file->opened();
        for (const std::string& line : encode_mode_block(record, block_mode_count(record.mode_count, first_of(page))))
            written = written && file->write(line_text(line));
        if (!written) return failed();
    }
    // Page 1 is replaced first; its old contents stay at hand until page 2
    // is in place too, and go back if page 2 cannot be.
    platform::KeptFile old_first(line_full_name(archive_directory(), page_file_name(1)));
    // Without a kept copy of the old page 1 there would be no way back, so nothing is committed in
    // that case.
    if (!old_first.kept() || !files[0]->commit()) return failed();
    if (!files[1]->commit()) {
        // The error text is fetched before the restore, whose own file operations could change it.
        failed();  // the text tells why page 2 failed
        old_first.restore();
        return false;
    }
    // The pages of the codeplug before, left in another directory, belong
    // to nothing now.
    const std::string before = page_directory();
    // The former directory has to be read before keep_pages_in replaces it. Its pages are removed
    // only now, when both new ones are in place; if it is the same directory, removing them would
    // delete the pages just written.
    if (before != directory) remove_pages_in(before);
    keep_pages_in(directory);
    return true;
}

void remove_own_pages() {
    // A run that stored no pages has nothing to remove and does not touch the directory.
    if (!pages_kept()) return;
    platform::remove_files_picked(page_directory(), [](std::string_view name) {
        return same_file_name(name, page_file_name(1)) || same_file_name(name, page_file_name(2));
    });
    forget_page_directory();
}

void delete_mode_pages() {
    // The pages of the codeplug in memory, and any left in the archive
    // directory, which the next codeplug's pages will use.
    const std::string kept = page_directory();
    // The directory was copied into `kept` because it is needed twice, and it is forgotten only
    // after the removals. The comparison below avoids a second pass over the same directory.
    remove_pages_in(kept);
    if (kept != archive_directory()) remove_pages_in(archive_directory());
    forget_page_directory();
}

}  // namespace archive
