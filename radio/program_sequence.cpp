#include "radio/program_sequence.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "bus/stx_com.h"
#include "radio/codeplug_decode.h"
#include "radio/codeplug_encode.h"
#include "radio/mode_pages.h"
#include "radio/progress_box.h"
#include "radio/read_sequence.h"
#include "radio/remote_board.h"
#include "radio/safety_copy.h"
#include "radio/write_journal.h"
#include "ui/frame.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"

namespace radio {

namespace {

using editor::radio_config;
using editor::RadioConfig;
using ui::BoxKind;

constexpr std::string_view kProgramTitle = "GET/SAVE:SAVE ";
constexpr std::string_view kProgrammingText = "Programming in Progress... ";
constexpr int kSettleMs = 100;
constexpr double kTransmitterOffsetKhz = 100.0;
constexpr int kAccessoryOpenRow = 10;
constexpr int kAccessoryCloseRow = 8;

bool trunked() { return (radio_config.trunked & 1) != 0; }

bool prompt_position(int position, int box_row) {
    ui::popwarn("PLEASE TURN SELECTOR TO POSITION NO. " + std::to_string(position), "Press F2 to Continue Program",
                "Press F10 to abort", "", BoxKind::ContinueQuit, box_row);
    return ui::current_key == ui::KEY_F2;
}

// How a unit's step ended.
enum class Step { done, failed, declined };

ProgramOptions options_in_force;

// The unit at the selector, its reads cached for the connection unless
// the options ask for every read from the wire.
CodeplugMemory& unit_memory() { return options_in_force.read_cache ? bus_memory() : wire_memory(); }

SafetyCopy::Outcome keep_radio(SafetyCopy& safety, int role) {
    return options_in_force.safety_copy ? safety.take_radio(role, unit_memory()) : SafetyCopy::Outcome::kept;
}
SafetyCopy::Outcome keep_board(SafetyCopy& safety) {
    return options_in_force.safety_copy ? safety.take_board(unit_memory()) : SafetyCopy::Outcome::kept;
}
// With the safety copy taken, the unit's bytes were read in this
// connection: a write whose byte holds the value already is left out (and
// still read back). Without it every byte is written.
WriteJournal::Known known_bytes() {
    return options_in_force.safety_copy ? WriteJournal::Known::skip : WriteJournal::Known::write;
}
// Before a radio's writes, when they leave out what holds already: the
// bytes of its mode records (the checksums cover all twenty), of its
// accessory block's head and pin words, and the header checksum, read in
// this connection. Planned before the safety copy's decode walks the same
// records, they go out in one cover with its reads; read_bytes_to_write
// then takes what is still missing.
std::optional<std::vector<uint16_t>> bytes_to_write(CodeplugMemory& memory) {
    const std::optional<ModeTable> table = read_mode_table(memory);
    const std::optional<uint16_t> block = read_accessory_address(memory);
    if (!table || !block) return std::nullopt;
    std::vector<uint16_t> addresses;
    const int records = std::min(std::max<int>(table->count, 0), editor::kMaxModes);
    for (int i = 0; i < mode_record::size * records; ++i) addresses.push_back(static_cast<uint16_t>(table->first + i));
    for (int i = 0; i < accessory_block::data + 2 * accessory_block::pin_words; ++i)
        addresses.push_back(static_cast<uint16_t>(*block + i));
    addresses.push_back(radio_map::header_checksum);
    return addresses;
}

// A table that does not read is left to the safety copy's read, which
// reports the failure.
void plan_bytes_to_write(CodeplugMemory& memory) {
    if (const std::optional<std::vector<uint16_t>> addresses = bytes_to_write(memory)) memory.plan(*addresses);
}

bool read_bytes_to_write(CodeplugMemory& memory) {
    const std::optional<std::vector<uint16_t>> addresses = bytes_to_write(memory);
    if (!addresses) return false;
    memory.plan(*addresses);
    for (const uint16_t address : *addresses)
        if (!read_u8(memory, address)) return false;
    return true;
}

bool verified(UnitKind unit, WriteJournal& journal) {
    return !options_in_force.verify || verify_unit(unit, journal, kSequenceBoxRow);
}

// A radio's step at the selector, inside its connection: the serial check
// (transmitter and single radio), the safety copy, the accessory block,
// the modes, and the read-back of everything written.
Step radio_step(int role, ProgressBox& box, SafetyCopy& safety) {
    const UnitKind unit = role == 2 ? UnitKind::receiver : UnitKind::transmitter;
    box.set_unit(unit_label(unit));
    if (role != 2) {
        // The serial number's 10 bytes, through the unit's memory: the
        // safety copy's decode then finds them in the connection's cache.
        uint8_t bytes[10] = {};
        // A serial that did not read whole is no match for anything.
        if (!unit_memory().read(radio_map::serial_number, bytes) || bus::bus_error != 0) return Step::failed;
        const std::string serial(bytes, bytes + sizeof bytes);
        if (!archive::same_serial(serial, radio_config.serial_number)) {
            ui::popwarn("SERIAL NUMBER DOES NOT MATCH KORVALIS", "PROGRAMMING IS INHIBITED", "PRESS F2 TO CONTINUE",
                        "", BoxKind::Continue, kSequenceBoxRow);
            return Step::failed;
        }
    }
    box.set_unit(unit_label(unit), "safety copy");
    if (options_in_force.safety_copy) plan_bytes_to_write(unit_memory());
    const SafetyCopy::Outcome copy = keep_radio(safety, role);
    box.set_unit(unit_label(unit));
    if (copy == SafetyCopy::Outcome::declined) return Step::declined;
    if (copy == SafetyCopy::Outcome::read_failed) return Step::failed;

    // An archive file does not carry what the station says of itself (the
    // header variant, the board option flag): they come from the radio
    // being programmed, as a READ takes them.
    if (role != 2 && editor::codeplug_from_archive && !read_station_facts(radio_config, unit_memory()))
        return Step::failed;
    WriteJournal journal(unit_memory(), known_bytes());
    if (options_in_force.safety_copy && !read_bytes_to_write(unit_memory())) return Step::failed;
    bool ok = check_accessory(role, journal);
    if (!trunked()) ok = program_modes(role, journal) && ok;
    if (!ok) return Step::failed;
    box.set_unit(unit_label(unit));
    return verified(unit, journal) ? Step::done : Step::failed;
}

// The board's step, at its own rate: safety copy, the board's image, the
// read-back.
Step board_step(ProgressBox& box, SafetyCopy& safety) {
    box.set_unit(unit_label(UnitKind::board), "safety copy");
    const SafetyCopy::Outcome copy = keep_board(safety);
    box.set_unit(unit_label(UnitKind::board));
    if (copy == SafetyCopy::Outcome::declined) return Step::declined;
    if (copy == SafetyCopy::Outcome::read_failed) return Step::failed;
    WriteJournal journal(unit_memory(), known_bytes());
    if (options_in_force.safety_copy && !read_remote_board_targets(radio_config, unit_memory())) return Step::failed;
    if (!write_remote_board(radio_config, journal)) return Step::failed;
    return verified(UnitKind::board, journal) ? Step::done : Step::failed;
}

// Opens a radio connection and runs its step; a connection that does not
// open is that radio's failure.
Step connected_radio_step(int role, ProgressBox& box, SafetyCopy& safety) {
    if (!bus::open_connection()) return Step::failed;
    return radio_step(role, box, safety);
}

int remote_path() {
    int result = 0;
    if (!prompt_position(3, kSequenceBoxRow)) return kProgramDeclined;
    SafetyCopy safety;
    ProgressBox box(kProgrammingText);
    bool declined = false;
    bus::close_any_connection();  // one a cut off transfer left open
    bus::use_board_rate();
    bus::open_step1();
    if (bus::bus_error != 0) {
        result = kBoardFailed;
    } else {
        bus::use_board_rate();
        bus::select_transmitter();
        const Step tx = connected_radio_step(radio_config.repeater, box, safety);
        if (tx == Step::failed) result = kTransmitterFailed;
        declined = tx == Step::declined;
        ui::delay(kSettleMs);
        bus::close_connection();
        bus::use_board_rate();
        show_message_line2(result == 0 ? "TRANSMITTER Completed" : "TRANSMITTER Failed");

        if (!declined && result == 0 && radio_config.repeater == 1) {
            bus::use_board_rate();
            bus::select_receiver();
            const Step rx = connected_radio_step(2, box, safety);
            if (rx == Step::failed) result += kReceiverFailed;
            declined = rx == Step::declined;
            ui::delay(kSettleMs);
            bus::close_connection();
            bus::use_board_rate();
        }
        if (!declined) {
            const Step board = board_step(box, safety);
            if (board == Step::failed) result += kBoardFailed;
            declined = board == Step::declined;
        }
    }
    box.close();
    show_message_line2(result < kReceiverFailed ? "RECEIVER Completed" : "RECEIVER Failed");
    bus::use_board_rate();
    bus::close_step();
    return declined ? kProgramDeclined : result;
}

int selector_path() {
    int result = 0;
    if (!prompt_position(1, kSequenceRow)) return kProgramDeclined;
    SafetyCopy safety;
    Step tx = Step::done;
    {
        ProgressBox box(kProgrammingText);
        bus::close_any_connection();  // one a cut off transfer left open
        tx = connected_radio_step(radio_config.repeater, box, safety);
        if (tx == Step::failed) result = kTransmitterFailed;
        bus::close_connection();
    }
    if (tx == Step::declined) return kProgramDeclined;
    if (result != 0 || radio_config.repeater != 1) return result;

    if (!prompt_position(2, kSequenceRow)) return kProgramDeclined;
    ProgressBox box(kProgrammingText);
    bus::close_any_connection();
    const Step rx = connected_radio_step(2, box, safety);
    if (rx == Step::failed) result += kReceiverFailed;
    show_message_line2(result == 0 ? "RECEIVER Completed" : "RECEIVER Failed");
    bus::close_connection();
    box.close();
    return rx == Step::declined ? kProgramDeclined : result;
}

// Mode 1's receive and transmit sides as a radio of `role` gets them.
struct ModeValues {
    ModeSide rx;
    ModeSide tx;
};

ModeValues values_of(const RadioConfig& record, int slot, int role) {
    ModeValues v;
    v.rx = {record.receiver.frequency[slot], record.receiver.squelch_type[slot], record.receiver.squelch_code[slot]};
    v.tx = {record.transmitter.frequency[slot], record.transmitter.squelch_type[slot],
            record.transmitter.squelch_code[slot]};
    if (role == 1) v.rx.frequency += kTransmitterOffsetKhz;
    if (role == 2) v.tx.frequency = 0.0;  // a receiver does not transmit
    return v;
}

void accessory_box() {
    static const ui::OwnKeys keys{"      F2                    F8       ", "   CONTINUE               DEFAULT    ",
                                  "F2 Continue; F8 Default", ui::KEY_F8};
    ui::popwarn_own_keys("Accessory connector data differs from", "default setting for this radio",
                         "unit. Press F2 to continue, F8 to", "execute default", keys, kAccessoryCloseRow);
}

}  // namespace

int program_sequence(const ProgramOptions& options) {
    options_in_force = options;
    std::string saved_title;
    ui::enter_screen(saved_title, std::string(kProgramTitle), kSequenceRow);
    int result = 0;
    if (!trunked()) {
        check_duplicate_modes();
        if (ui::current_key != ui::KEY_F2) result = kProgramDeclined;
    }
    if (result == 0) result = radio_config.remote_installed == 1 ? remote_path() : selector_path();
    ui::leave_screen(saved_title, kGetSaveRow);
    return result;
}

void check_duplicate_modes() {
    RadioConfig& record = radio_config;
    std::vector<int> numbers;
    const int count = record.mode_count;
    if (count > editor::kMaxModes) {
        // No page holds them: the page in memory is all there is.
        for (int slot = 1; slot <= editor::kModeSlots; ++slot) numbers.push_back(record.mode_number[slot]);
    } else {
        walk_modes(record, count, PageUse::encode, [&](int, int slot) {
            numbers.push_back(record.mode_number[slot]);
            return true;
        });
    }
    std::set<int> seen;
    const bool duplicated = std::any_of(numbers.begin(), numbers.end(), [&](int n) { return !seen.insert(n).second; });
    if (duplicated) {
        ui::popwarn("!!! WARNING !!!", "You have duplicated mode names", "in Your radio.",
                    "Press F2 to CONTINUE or F10 to ABORT.", BoxKind::ContinueQuit, kSequenceBoxRow);
    } else {
        ui::current_key = ui::KEY_F2;
    }
}

std::array<uint16_t, 6> expected_pin_words(int role, bool is_trunked, uint8_t first_mode_flags) {
    if (is_trunked) return {0x0000, 0x0000, 0x0000, 0x0000, 0x2002, 0xC001};
    switch (role) {
        case 0: return {0x2006, 0x2000, 0x2000, 0x2003, 0xA002, 0xA003};
        case 1:
            if ((first_mode_flags & 0x03) != 0) return {0x2006, 0x2000, 0x2000, 0x2003, 0x2000, 0xE000};
            return {0x2006, 0x2000, 0x2000, 0x2003, 0x2000, 0xA000};
        default: break;
    }
    return {0x2006, 0x2000, 0xA003, 0x2000, 0xA002, 0xA000};
}

bool check_accessory(int role, CodeplugMemory& memory) {
    uint8_t first_flags = 0;
    if (role == 1) {
        const std::optional<ModeTable> table = read_mode_table(memory);
        if (!table) return false;
        const std::optional<uint8_t> flags = read_u8(memory, static_cast<uint16_t>(table->first + mode_record::flags));
        if (!flags) return false;
        first_flags = *flags;
    }
    const std::optional<uint16_t> block = read_accessory_address(memory);
    if (!block) return false;
    const std::array<uint16_t, 6> expected = expected_pin_words(role, trunked(), first_flags);

    uint8_t pins[2 * accessory_block::pin_words] = {};
    if (!memory.read(static_cast<uint16_t>(*block + accessory_block::data), pins)) return false;
    ui::current_key = ui::KEY_F2;
    bool differs = false;
    for (int i = 0; i < accessory_block::pin_words && !differs; ++i)
        differs = (pins[2 * i] << 8 | pins[2 * i + 1]) != expected[static_cast<size_t>(i)];
    if (differs) accessory_box();

    if (differs && ui::current_key == ui::KEY_F8) {
        if (!write_accessory_default(*block, radio_config, memory)) return false;
        for (int i = 0; i < accessory_block::pin_words; ++i)
            if (!write_u16(memory, static_cast<uint16_t>(*block + accessory_block::data + 2 * i),
                           expected[static_cast<size_t>(i)]))
                return false;
    }
    return write_accessory_checksum(*block, memory);
}

bool program_modes(int role, CodeplugMemory& memory) {
    RadioConfig& record = radio_config;
    const std::optional<ModeTable> table = read_mode_table(memory);
    if (!table) return false;
    if (record.repeater == 1 && table->count != 1) {
        if (role == 2)
            ui::popwarn("Number of RX MODES must be 1", "Use MOBILE RSS to reduce", "then RE-PROGRAM Korvalis",
                        "using this Korvalis RSS", BoxKind::ContinueQuit, kSequenceBoxRow);
        else
            ui::popwarn("Number of TX MODES must be 1", "Use MOBILE RSS to reduce,", "then RE-PROGRAM Korvalis",
                        "using this Korvalis RSS", BoxKind::ContinueQuit, kSequenceBoxRow);
        // Declining leaves the radio unprogrammed: that is no success.
        if (ui::current_key != ui::KEY_F2) return false;
    }
    const uint16_t first = table->first;
    if (!write_timeout_timer(first, record, memory)) return false;
    if (record.model_variant == 1 && !write_header_variant(memory)) return false;

    // The radio's own records, never more: programming does not change
    // their number or placement.
    const int count = std::min<int>(record.mode_count, std::max(table->count, 0));
    std::optional<ModeValues> first_mode;
    const bool written = walk_modes(record, count, PageUse::encode, [&](int position, int slot) {
        // A repeater's radios get mode 1's values in every record.
        ModeValues v = values_of(record, slot, role);
        if (record.repeater == 1) {
            if (!first_mode) first_mode = v;
            v = *first_mode;
        }
        const uint16_t address = mode_address(first, position);
        return write_mode(address, v.rx, v.tx, record, memory) && write_mode_checksum(address, memory);
    });
    if (!written) return false;
    // The numbers go in after the checksums; a record whose number changes
    // gets its checksum again.
    if (role != 2 && !write_mode_numbers(first, count, record, memory)) return false;
    return true;
}

}  // namespace radio
