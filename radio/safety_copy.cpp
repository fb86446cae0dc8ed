/*
 * Reads a station's units into a scratch record before programming and files that record, as one
 * archive file named by its minute, in an index of the station's own. The caller first runs
 * read_radio and read_board for the units it will write, then keep. keep composes the copy, with
 * the newest earlier generation supplying units that were not read, and passes it to
 * write_generation. The order of the names decides both which generation is newest and which give
 * way. Index work goes through the shared archive::archive_index, so functions that load another
 * index put the working one back.
 */
#include "radio/safety_copy.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/archive_io.h"
#include "archive/held_units.h"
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
#include "radio/sequence_host.h"

namespace radio {

namespace {

using editor::RadioConfig;

constexpr std::time_t kSecondsPerDay = 24 * 60 * 60;

std::string trimmed(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

bool trunked(const RadioConfig& record) { return (record.trunked & 1) != 0; }

bool digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "B2701042.046": "B", the minute's ten digits YYMMDDHHMM split by the ".".
bool is_generation_name(std::string_view name) {
    return name.size() == 12 && (name[0] == 'B' || name[0] == 'b') && name[8] == '.' && digits(name.substr(1, 7)) &&
           digits(name.substr(9, 3));
}

// The minute a generation name stands for, local time.
std::time_t generation_time(std::string_view name) {
    // Needs a name that passed is_generation_name, as stoi throws on text without digits.
    // "B2701042.046" becomes 2701042046, read in pairs as year 27, month 01, day 04, 20:46;
    // tm_year counts from 1900, hence 100 + 27.
    const std::string stamp = std::string(name.substr(1, 7)) + std::string(name.substr(9, 3));
    std::tm tm{};
    tm.tm_year = 100 + std::stoi(stamp.substr(0, 2));
    tm.tm_mon = std::stoi(stamp.substr(2, 2)) - 1;
    tm.tm_mday = std::stoi(stamp.substr(4, 2));
    tm.tm_hour = std::stoi(stamp.substr(6, 2));
    tm.tm_min = std::stoi(stamp.substr(8, 2));
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// "SAFETY 20:46:05": the customer column of a generation's entry.
std::string generation_customer(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return std::string(kSafetyCustomer) + " " + text;
}

std::string date_of(std::time_t when) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    localtime_r(&when, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%s-%04d", tm.tm_mday, months[tm.tm_mon % 12], tm.tm_year + 1900);
    return text;
}

// The remote option part of a codeplug: what a read of the board gives.
void copy_remote_part(const RadioConfig& from, RadioConfig& to) {
    to.remote_type = from.remote_type;
    to.remote_version = from.remote_version;
    to.dc_delay = from.dc_delay;
    to.remote_board = from.remote_board;
    to.rx_audio_path = from.rx_audio_path;
    to.tone_function = from.tone_function;
    to.dc_function = from.dc_function;
    to.rx_level = from.rx_level;
    to.tx_level = from.tx_level;
    to.tx_option_flag = from.tx_option_flag;
    // Only the values are copied: the radio_address of each duration stays the target's own.
    for (int k = 0; k <= editor::kToneDurations; ++k) to.tone_durations[k].value = from.tone_durations[k].value;
}

// The receiver of a repeater: the receive side of its one mode.
void copy_receiver_part(const RadioConfig& from, RadioConfig& to) {
    const uint8_t band = to.receiver.unit_band;
    to.receiver = from.receiver;
    to.receiver.unit_band = band;
}

// Generations of `serial` among the entries, oldest first.
std::vector<size_t> generations_of(const std::vector<archive::ArchiveEntry>& entries, std::string_view serial) {
    std::vector<size_t> found;
    for (size_t i = 0; i < entries.size(); ++i)
        if (is_generation_entry(entries[i], serial)) found.push_back(i);
    // Names of equal length with the year first sort as text in time order. The result holds
    // indices into entries, which mean something only while entries is unchanged.
    std::sort(found.begin(), found.end(),
              [&](size_t a, size_t b) { return trimmed(entries[a].file_name) < trimmed(entries[b].file_name); });
    return found;
}

// A generation that gives way leaves the disk with its companion record.
void remove_generation(std::string_view directory, std::string_view name) {
    archive::remove_archive_file(directory, name);
    archive::remove_held_units(directory, name);
}

bool make_directories(std::string_view root, std::string_view directory) {
    for (const std::string_view path : {root, directory})
        if (!platform::directory_exists(path) && !platform::make_directory(path)) return false;
    return true;
}

}  // namespace

std::string safety_root(std::string_view archive_directory) {
    std::string path = trimmed(archive_directory);
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // The last SAFETY of the path, when there is one.
    size_t end = path.size();
    // Walks the path's components from the right. For C:\SAFETY\S1 the first pass tests S1, the
    // second SAFETY, and the result is C:\SAFETY. A colon also ends a component, so a name right
    // after a drive letter is tested by itself.
    while (end > 0) {
        const size_t cut = path.find_last_of("\\:", end - 1);
        const size_t begin = cut == std::string::npos ? 0 : cut + 1;
        if (archive::same_file_name(std::string_view(path).substr(begin, end - begin), kSafetyDirectoryName))
            return path.substr(0, end);
        if (cut == std::string::npos) break;
        end = cut;
    }
    return archive::line_full_name(archive_directory, kSafetyDirectoryName);
}

std::string safety_directory(std::string_view archive_directory, std::string_view serial) {
    return archive::line_full_name(safety_root(archive_directory), archive::make_archive_name(serial));
}

// Seconds are dropped, so two times within a minute give one name; write_generation resolves the
// clash. 04-Jan-2027 20:46 gives the stamp 2701042046, cut after seven digits into B2701042.046.
std::string generation_name(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min);
    const std::string text = stamp;
    return "B" + text.substr(0, 7) + "." + text.substr(7, 3);
}

// Name, serial and customer must all fit, since write_generation may delete what this accepts. The
// prefix is 7 characters, so "SAFETY 20:46:05" is 15 long with a colon at index 9; the length test
// comes before that index is used.
bool is_generation_entry(const archive::ArchiveEntry& entry, std::string_view serial) {
    const std::string customer = trimmed(entry.customer);
    const std::string prefix = std::string(kSafetyCustomer) + " ";
    return is_generation_name(trimmed(entry.file_name)) && archive::same_serial(entry.serial, serial) &&
           customer.size() == prefix.size() + 8 && customer.rfind(prefix, 0) == 0 && customer[prefix.size() + 2] == ':';
}

// The work is done in the function passed to update_archive_index: pick a name, write the file and
// its held units, choose what gives way, then rebuild the table. When it returns false, full or
// file_failed carries the reason out. name should come in empty, since the cleanup after a failure
// goes by it.
bool write_generation(std::string_view directory, std::string_view serial, const RadioConfig& first_page,
                      const RadioConfig& second_page, std::time_t now, std::string& name, std::string& why,
                      const editor::HeldUnits& held) {
    if (!make_directories(safety_root(directory), directory)) {
        why = platform::last_file_error();
        return false;
    }
    // The index, read, changed and written under its lock (another program
    // may program a station of this serial too); the working one kept.
    const archive::ArchiveIndex kept = archive::archive_index;
    bool full = false;
    bool file_failed = false;
    std::string index_why;
    const archive::IndexUpdate update = archive::update_archive_index(
        directory,
        [&](archive::ArchiveIndex& index) {
            if (index.unread_path) {
                full = true;
                return false;
            }
            // Index entries count from 1 and this copy from 0; the indices in older and leaving
            // refer to the copy.
            std::vector<archive::ArchiveEntry> entries(index.entry.begin() + 1, index.entry.begin() + 1 + index.count);
            const std::vector<size_t> older = generations_of(entries, serial);

            // A name of its own that sorts after every generation before it.
            std::time_t when = now;
            // Comparing with the newest generation keeps name order equal to filing order even
            // when the clock has gone back. A second copy at 20:46 is refused .046 and filed as
            // .047. A file on disk without an entry also blocks its name, so it is not
            // overwritten.
            auto taken = [&](const std::string& candidate) {
                if (!older.empty() && candidate <= trimmed(entries[older.back()].file_name)) return true;
                if (platform::file_exists(archive::line_full_name(directory, candidate))) return true;
                return std::any_of(entries.begin(), entries.end(), [&](const archive::ArchiveEntry& e) {
                    return archive::same_file_name(trimmed(e.file_name), candidate);
                });
            };
            while (taken(generation_name(when))) when += 60;
            name = generation_name(when);

            if (archive::line_open_write(directory, name) != archive::kLineOpened) {
                file_failed = true;
                return false;
            }
            for (const std::string& line : archive::encode_archive_file(first_page, second_page))
                archive::line_write(line);
            if (!archive::line_close_write() || !archive::write_held_units(directory, name, held)) {
                file_failed = true;
                return false;
            }

            // Past the last 10 (this one among them), a generation older than
            // 30 days gives way; so does, while the index is full, the oldest
            // generation, however young: a file the index no longer names
            // could never be brought back, nor would it ever give way.
            std::vector<size_t> leaving;
            // The nine newest older generations and the new one make up the 10. With 12 older
            // ones, k runs over 0, 1 and 2, and of those just the ones past 30 days leave.
            const size_t keep_last = kGenerationsKept - 1;
            for (size_t k = 0; k + keep_last < older.size(); ++k)
                if (now - generation_time(trimmed(entries[older[k]].file_name)) > kGenerationDays * kSecondsPerDay)
                    leaving.push_back(older[k]);
            // Entries minus leavers must fall below kArchiveSlots so that one slot is free for the
            // new entry. Generations already leaving are skipped, as listing one twice would free
            // no slot.
            for (size_t k = 0; entries.size() - leaving.size() >= archive::kArchiveSlots && k < older.size(); ++k)
                if (std::find(leaving.begin(), leaving.end(), older[k]) == leaving.end()) leaving.push_back(older[k]);
            std::vector<archive::ArchiveEntry> staying;
            for (size_t i = 0; i < entries.size(); ++i)
                if (std::find(leaving.begin(), leaving.end(), i) == leaving.end()) staying.push_back(entries[i]);
            if (staying.size() >= archive::kArchiveSlots) {
                // Only entries that are no generation of this station: nothing
                // of theirs may give way.
                full = true;
                // Removed here because the cleanup after the update skips the full case.
                remove_generation(directory, name);
                return false;
            }
            // Removed only now that the new one is sure to be filed.
            for (const size_t i : leaving) remove_generation(directory, trimmed(entries[i].file_name));
            // The description comes from the page, then name, serial, customer and date are set
            // over it. The time shown is now, even when the name was moved to a later minute.
            archive::ArchiveEntry entry = archive::describe_codeplug(first_page);
            entry.file_name = name;
            entry.serial = std::string(serial);
            entry.customer = generation_customer(now);
            entry.date = date_of(now);
            staying.push_back(std::move(entry));
            index.count = static_cast<int>(staying.size());
            for (size_t i = 0; i < staying.size(); ++i) index.entry[i + 1] = staying[i];
            return true;
        },
        &index_why);
    archive::archive_index = kept;
    if (full)
        why = "Disk is full";
    else if (update == archive::IndexUpdate::busy)
        why = "Archive Index In Use";
    // An index that cannot be read whole or locked says why itself, as
    // SAVE shows it: the index's reason, not the last file error.
    else if (update == archive::IndexUpdate::unreadable)
        why = index_why;
    else if (update == archive::IndexUpdate::not_locked)
        why = "Index Not Locked: " + index_why;
    else if (file_failed || update != archive::IndexUpdate::written)
        why = platform::last_file_error();
    if (update != archive::IndexUpdate::written) {
        // A file written before the update failed would have no entry naming it, so it goes
        // together with its held units.
        if (!name.empty() && !full) remove_generation(directory, name);
        name.clear();
    }
    return update == archive::IndexUpdate::written;
}

std::optional<Generation> latest_generation(std::string_view directory, std::string_view serial) {
    if (!platform::directory_exists(directory)) return std::nullopt;
    const archive::ArchiveIndex kept = archive::archive_index;
    const int count = archive::read_archive_index(directory);
    // read_archive_index fills the shared table; a negative count is taken as no entries. The
    // entries are copied out so that the working index can be put back before the files are tried.
    std::vector<archive::ArchiveEntry> entries(archive::archive_index.entry.begin() + 1,
                                               archive::archive_index.entry.begin() + 1 + std::max(count, 0));
    archive::archive_index = kept;
    const std::vector<size_t> found = generations_of(entries, serial);
    // Newest first; a generation that does not open or decode is passed over for the next older
    // one.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const std::string name = trimmed(entries[*it].file_name);
        if (archive::line_open_read(directory, name) != archive::kLineOpened) continue;
        const std::vector<std::string> values = archive::read_line_values();
        archive::line_close_read();
        Generation g{editor::radio_config, {}, name, archive::read_held_units(directory, name)};
        editor::reset_codeplug(g.first_page);
        editor::reset_remote_option(g.first_page);
        if (archive::decode_archive_file(values, g.first_page, g.second_page)) {
            // Modes that fit one page need no second one, so the second record takes the same
            // values and callers can use both alike.
            if (g.first_page.mode_count <= editor::kModeSlots) g.second_page = g.first_page;
            return g;
        }
    }
    return std::nullopt;
}

SafetyCopy::SafetyCopy() : scratch_(editor::radio_config) {
    const RadioConfig& programmed = editor::radio_config;
    // The resets clear what the scratch record took from the one being programmed. Of the three
    // fields put back, repeater and remote_installed tell write_copy which units the station has,
    // and the serial stands until a radio gives its own.
    editor::reset_codeplug(scratch_);
    editor::reset_remote_option(scratch_);
    scratch_.repeater = programmed.repeater;
    scratch_.remote_installed = programmed.remote_installed;
    scratch_.serial_number = programmed.serial_number;
}

bool SafetyCopy::read_radio(int role, CodeplugMemory& memory) {
    // While this object lives, pages stored by the read go to pages_, from which write_copy loads
    // them later.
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
        // Put back after a failed read too, so the receiver leaves nothing of its own in these
        // three fields.
        s.band = band;
        s.mode_count = count;
        s.timeout_timer = timeout;
        receiver_read_ = read;
    } else {
        // repeater carries the role while the reads run and then returns to the programmed
        // station's value. trunked(s) is evaluated only after read_band and lookup_model have
        // succeeded; a trunked single radio is read by read_transmitter.
        s.repeater = static_cast<int16_t>(role);
        read = read_band(s, memory) && lookup_model(s, memory, editor::model_table) &&
               (role == 1 || trunked(s) ? read_transmitter(s, memory) : read_transceiver(s, memory));
        s.repeater = editor::radio_config.repeater;
        transmitter_read_ = read;
    }
    if (!read) sequence_host().tell(Notice::safety_copy_not_read, {bus::bus_error_text(bus::bus_error)});
    return read;
}

bool SafetyCopy::read_board(CodeplugMemory& memory) {
    board_read_ = read_remote_board(scratch_, memory);
    if (!board_read_) sequence_host().tell(Notice::safety_copy_not_read, {bus::bus_error_text(bus::bus_error)});
    return board_read_;
}

SafetyCopy::Outcome SafetyCopy::keep() {
    // A repeated call neither writes a second generation nor asks again.
    if (outcome_) return *outcome_;
    std::string why;
    if (write_copy(why)) {
        outcome_ = Outcome::kept;
        return *outcome_;
    }
    // kept also covers programming without a copy; name() is empty then, since write_generation
    // clears it on failure.
    outcome_ = sequence_host().ask(Question::program_without_safety_copy, why) ? Outcome::kept : Outcome::declined;
    return *outcome_;
}

bool SafetyCopy::write_copy(std::string& why) {
    RadioConfig first_page = scratch_;
    RadioConfig second_page = scratch_;
    pages_.load(1, first_page);
    pages_.load(2, second_page);
    const std::string directory = safety_directory(archive::archive_directory(), scratch_.serial_number);

    // What the units not read held, as the station's last generation says;
    // without one, a unit not read is held by no copy.
    const bool repeater = scratch_.repeater == 1;
    const bool has_board = scratch_.remote_installed == 1;
    // A unit the station does not have counts as held. A single radio with no board and a good
    // read is therefore whole, and no previous generation is looked up.
    editor::HeldUnits held{transmitter_read_, !repeater || receiver_read_, !has_board || board_read_};
    if (!held.whole()) {
        if (std::optional<Generation> previous = latest_generation(directory, scratch_.serial_number)) {
            // Without a transmitter read, the previous generation becomes the base and the units
            // read now are laid over it. first_page and second_page are replaced last, because
            // first_page is still the source of those parts.
            if (!transmitter_read_) {
                RadioConfig first = previous->first_page;
                RadioConfig second = previous->second_page;
                first.repeater = second.repeater = scratch_.repeater;
                first.remote_installed = second.remote_installed = scratch_.remote_installed;
                first.serial_number = second.serial_number = scratch_.serial_number;
                if (board_read_) {
                    copy_remote_part(first_page, first);
                    copy_remote_part(first_page, second);
                }
                if (receiver_read_) {
                    copy_receiver_part(first_page, first);
                    copy_receiver_part(first_page, second);
                }
                first_page = std::move(first);
                second_page = std::move(second);
                held.transmitter = previous->held.transmitter;
            }
            // With the transmitter read, the copying runs the other way: the fresh values are the
            // base and the missing units come from the previous generation.
            if (transmitter_read_ && !board_read_) {
                copy_remote_part(previous->first_page, first_page);
                copy_remote_part(previous->first_page, second_page);
            }
            if (transmitter_read_ && repeater && !receiver_read_) {
                copy_receiver_part(previous->first_page, first_page);
                copy_receiver_part(previous->first_page, second_page);
            }
            // An unread unit of the station counts as held only if the previous generation held
            // it, so reset values carried from copy to copy are not recorded as real ones.
            if (!board_read_) held.board = !has_board || previous->held.board;
            if (!receiver_read_) held.receiver = !repeater || previous->held.receiver;
        }
    }
    return write_generation(directory, scratch_.serial_number, first_page, second_page, std::time(nullptr), name_, why,
                            held);
}

}  // namespace radio
