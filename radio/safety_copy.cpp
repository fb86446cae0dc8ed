/*
 * Reads what a station holds into a scratch record and files it as an archive before the station
 * is programmed. The constructor prepares the scratch record, take_radio and take_board each add
 * one unit to it, and both end in keep(), which writes the whole copy again, so the file grows
 * with each unit read. write_copy splits the record into its two pages and write_safety_copy
 * stores them, first the archive file and then its index entry. The serial number in the scratch
 * record decides the file name, and with it which older entry is replaced.
 */
#include "radio/safety_copy.h"

#include <vector>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/index_update.h"
#include "archive/line_file.h"
#include "archive/mode_page.h"
#include "bus/stx_com.h"
#include "editor/model_table.h"
#include "platform/files.h"
#include "radio/codeplug_decode.h"
#include "radio/progress.h"
#include "radio/read_sequence.h"
#include "radio/remote_board.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"

namespace radio {

namespace {

using editor::RadioConfig;

// Cuts trailing blanks only; a text of nothing but blanks becomes empty.
std::string trimmed(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The last name of a DOS path ("C:\KORV\SAFETY\" gives "SAFETY").
std::string_view last_name(std::string_view path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == ' ')) path.remove_suffix(1);
    // A colon ends the search as well, so "C:SAFETY" gives "SAFETY". The trailing backslashes must
    // be gone by now, or the name would come out empty.
    const size_t cut = path.find_last_of("\\:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool trunked(const RadioConfig& record) { return (record.trunked & 1) != 0; }

}  // namespace

std::string safety_directory(std::string_view archive_directory) {
    // Without this test, a copy taken while the archive directory is already SAFETY would go into
    // a second SAFETY inside it.
    if (archive::same_file_name(last_name(archive_directory), kSafetyDirectoryName))
        return trimmed(archive_directory);
    return archive::line_full_name(archive_directory, kSafetyDirectoryName);
}

// The file is closed before the index is opened, so no new entry is made for a file that failed.
// Each failure fetches its error text at once, before another file call can replace it.
bool write_safety_copy(std::string_view directory, std::string_view serial, const RadioConfig& first_page,
                       const RadioConfig& second_page, std::string& why) {
    if (!platform::directory_exists(directory) && !platform::make_directory(directory)) {
        why = platform::last_file_error();
        return false;
    }
    const std::string name = archive::make_archive_name(serial);
    if (archive::line_open_write(directory, name) != archive::kLineOpened) {
        why = platform::last_file_error();
        return false;
    }
    for (const std::string& line : archive::encode_archive_file(first_page, second_page)) archive::line_write(line);
    // The single line_write calls are not checked; the close decides whether the file counts as
    // written.
    if (!archive::line_close_write()) {
        why = platform::last_file_error();
        return false;
    }

    // The safety index, read, changed and written under the index's lock
    // (another program may save there too), the working one kept.
    const archive::ArchiveIndex kept = archive::archive_index;
    // Set inside the lambda, so that this refusal gets its own text below instead of the last file
    // error.
    bool full = false;
    const archive::IndexUpdate update = archive::update_archive_index(directory, [&](archive::ArchiveIndex& index) {
        if (index.unread_path) {
            full = true;
            return false;
        }
        // Entries count from 1: with a count of 3 this takes entry[1] to entry[3].
        std::vector<archive::ArchiveEntry> entries(index.entry.begin() + 1, index.entry.begin() + 1 + index.count);
        // Done before the test for a full index: a station already among 40 leaves 39 here, and no
        // other station has to give way for it.
        std::erase_if(entries, [&](const archive::ArchiveEntry& e) {
            return archive::same_file_name(trimmed(e.file_name), name) || archive::same_serial(e.serial, serial);
        });
        if (entries.size() >= archive::kArchiveSlots) {
            // The station programmed longest ago gives way.
            archive::remove_archive_file(directory, trimmed(entries.front().file_name));
            entries.erase(entries.begin());
        }
        archive::ArchiveEntry entry = archive::describe_codeplug(first_page);
        entry.file_name = name;
        entry.serial = std::string(serial);
        entry.customer = std::string(kSafetyCustomer);
        entry.date = archive::save_date_text();
        entries.push_back(std::move(entry));
        // The list holds at most the slots there are, since a full one lost its first entry above.
        // Slots past the new count may keep old contents; the count decides what is valid.
        index.count = static_cast<int>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) index.entry[i + 1] = entries[i];
        return true;
    });
    // Put back whatever the outcome, so the archive screens go on with the index they had.
    archive::archive_index = kept;
    if (full) why = "Disk is full";
    else if (update == archive::IndexUpdate::busy) why = "Archive Index In Use";
    else if (update != archive::IndexUpdate::written) why = platform::last_file_error();
    return update == archive::IndexUpdate::written;
}

SafetyCopy::SafetyCopy() : scratch_(editor::radio_config) {
    const RadioConfig& programmed = editor::radio_config;
    // The record starts as a copy and is then reset; the three fields below are set afterwards
    // because the resets may change them. With the serial number in place, even a board taken
    // before any radio is filed under its station.
    editor::reset_codeplug(scratch_);
    editor::reset_remote_option(scratch_);
    scratch_.repeater = programmed.repeater;
    scratch_.remote_installed = programmed.remote_installed;
    scratch_.serial_number = programmed.serial_number;
}

SafetyCopy::Outcome SafetyCopy::take_radio(int role, CodeplugMemory& memory) {
    QuietDecode quiet;
    // Both guards last until the return, so pages_ is still in use when keep() loads the pages
    // from it.
    ScratchPages::Use use(pages_);
    RadioConfig& s = scratch_;
    bool read = false;
    if (role == 2) {
        // The receiver's band and mode table; the codeplug keeps the
        // transmitter's, as a read of the station does.
        const uint8_t band = s.band;
        const int16_t count = s.mode_count;
        const uint16_t timeout = s.timeout_timer;
        read = read_band(s, memory) && read_receiver(s, memory);
        // These three go back even when the read failed, so the receiver's values never stay in
        // the scratch record.
        s.band = band;
        s.mode_count = count;
        s.timeout_timer = timeout;
    } else {
        // The role travels in the record during the read. Afterwards the station's own value
        // returns, as the copy describes the station and not one unit.
        s.repeater = static_cast<int16_t>(role);
        read = read_band(s, memory) && lookup_model(s, memory, editor::model_table) &&
               (role == 1 || trunked(s) ? read_transmitter(s, memory) : read_transceiver(s, memory));
        s.repeater = editor::radio_config.repeater;
    }
    // Nothing is written on this path, so a copy already on the disk stays as it is.
    if (!read) {
        ui::show_status_text("Safety Copy Not Read", bus::bus_error_text(bus::bus_error), true);
        return Outcome::read_failed;
    }
    return keep();
}

SafetyCopy::Outcome SafetyCopy::take_board(CodeplugMemory& memory) {
    QuietDecode quiet;
    if (!read_remote_board(scratch_, memory)) {
        ui::show_status_text("Safety Copy Not Read", bus::bus_error_text(bus::bus_error), true);
        return Outcome::read_failed;
    }
    return keep();
}

SafetyCopy::Outcome SafetyCopy::keep() {
    std::string why;
    if (write_copy(why)) return Outcome::kept;
    ui::beep();
    ui::popwarn("SAFETY COPY CANNOT BE WRITTEN", why.substr(0, 38), "F2: PROGRAM WITHOUT A SAFETY COPY",
                "F10: DO NOT PROGRAM", ui::BoxKind::ContinueQuit, kSequenceBoxRow);
    // Only F2 lets the programming go on; any other key counts as a refusal.
    return ui::current_key == ui::KEY_F2 ? Outcome::kept : Outcome::declined;
}

// Works on two copies, so loading a page leaves scratch_ unchanged for the next unit.
bool SafetyCopy::write_copy(std::string& why) {
    RadioConfig first_page = scratch_;
    RadioConfig second_page = scratch_;
    pages_.load(1, first_page);
    pages_.load(2, second_page);
    return write_safety_copy(safety_directory(archive::archive_directory()), scratch_.serial_number, first_page,
                             second_page, why);
}

}  // namespace radio
