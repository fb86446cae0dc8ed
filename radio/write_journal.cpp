/*
 * Keeps account of the bytes written to a unit and checks them by reading them back.
 * WriteJournal::write records each byte that succeeds and separately marks the addresses that
 * really went over the bus. After the writes, verify_unit has verify_writes read those addresses
 * again, turns the ones that differ into field names and tells the host in force. The naming
 * functions serve that message alone and do not affect what is compared.
 */
#include "radio/write_journal.h"

#include <algorithm>
#include <cstdio>

#include "bus/stx_com.h"
#include "radio/cover_plan.h"
#include "radio/progress.h"
#include "radio/remote_board.h"
#include "radio/sequence_host.h"

namespace radio {

namespace {

// The verify box has four lines: a headline and up to three names.
constexpr size_t kNamedFields = 3;

std::string hex_address(uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", address);
    return text;
}

// Both bytes of a word get the same name, which lets verify_unit name the field once.
std::string mode_field(int offset) {
    switch (offset) {
    case mode_record::number: return "mode number";
    case mode_record::rx_word:
    case mode_record::rx_word + 1: return "RX frequency";
    case mode_record::tx_word:
    case mode_record::tx_word + 1: return "TX frequency";
    case mode_record::rx_code:
    case mode_record::rx_code + 1: return "RX squelch code";
    case mode_record::tx_code:
    case mode_record::tx_code + 1: return "TX squelch code";
    case mode_record::flags: return "squelch types";
    case mode_record::timeout: return "timeout timer";
    case mode_record::checksum: return "checksum";
    default: return "byte " + std::to_string(offset);
    }
}

std::string radio_field(uint16_t address, const RadioLayout& layout) {
    if (address == radio_map::code_b) return "model code B";
    if (address == radio_map::header_checksum) return "header checksum";
    if (layout.modes && layout.modes->count > 0) {
        // Taken modulo 65536: an address just below the table becomes a large offset (first
        // 0x1000, address 0x0FFF gives 0xFFFF) and falls outside the span, so no separate lower
        // bound is tested.
        const unsigned offset = static_cast<uint16_t>(address - layout.modes->first);
        // The count comes from the radio's own memory, so it is capped at 0x10000 / 21 = 3120
        // before the multiplication.
        const unsigned span = mode_record::size * static_cast<unsigned>(std::min(layout.modes->count, 0x10000 / 21));
        if (offset < span)
            return "mode " + std::to_string(offset / mode_record::size + 1) + " " +
                   mode_field(static_cast<int>(offset % mode_record::size));
    }
    if (layout.accessory) {
        const unsigned offset = static_cast<uint16_t>(address - *layout.accessory);
        constexpr unsigned pins_end = accessory_block::data + 2 * accessory_block::pin_words;
        if (offset >= accessory_block::data && offset < pins_end)
            return "accessory pin word " + std::to_string((offset - accessory_block::data) / 2 + 1);
        if (offset == accessory_block::checksum) return "accessory checksum";
        // Reached after the pin words and the checksum are ruled out, so what remains below the
        // checksum is called header. Moving this test up would swallow the pin words that lie
        // below the checksum.
        if (offset < accessory_block::checksum) return "accessory header";
        if (offset < 0x100) return "accessory data";
    }
    return "address " + hex_address(address);
}

std::string board_field(uint16_t address, const editor::RadioConfig& record) {
    // Must be tested before the display code loop, which would otherwise claim this address.
    if (address == board_map::scan_off) return "SCAN OFF flag";  // written last, over position 100's digit
    if (address >= board_map::functions && address < board_map::functions + editor::kFunctionTones)
        return "function " + std::to_string(address - board_map::functions + 1);
    // These addresses are not fixed: they come from the record, so it must be the one the board
    // was written from for the names to fit.
    for (int k = 1; k <= editor::kToneDurations; ++k)
        if (record.tone_durations[k].radio_address == address) return "tone duration " + std::to_string(k);
    switch (address) {
    case board_map::rx_level: return "RX line level";
    case board_map::tx_level: return "TX line level";
    case board_map::audio_path: return "audio path";
    case board_map::station_kind: return "station kind";
    case board_map::dc_delay: return "DC delay";
    case board_map::fixed_two:
    case board_map::option: return "option byte";
    default: break;
    }
    for (int position = 1; position <= editor::kMaxModes; ++position) {
        const uint16_t at = display_code_address(position);
        if (address == at || address == at + 1) return "display code " + std::to_string(position);
    }
    return "address " + hex_address(address);
}

}  // namespace

std::string_view unit_label(UnitKind unit) {
    switch (unit) {
    case UnitKind::transmitter: return "TRANSMITTER";
    case UnitKind::receiver: return "RECEIVER";
    // Leaves by the common return, so a value outside the enumeration gets the board's label too.
    case UnitKind::board: break;
    }
    return "REMOTE OPTION";
}

// A byte the memory is known to hold is skipped if the journal allows it: that succeeds and is
// recorded, but is not marked as sent and so is not read back. False means the byte was refused or
// the bus write failed; this call then records nothing for the address.
bool WriteJournal::write(uint16_t address, uint8_t value) {
    if (known_ == Known::skip && memory_.known_to_hold(address, value)) {
        ++skipped_;
    } else {
        // A refusal lasts: later sends fail at once without asking again, while skipped bytes
        // still succeed.
        if (refused_) return false;
        // Asked once, ahead of the first byte to be sent; skipped bytes do not trigger it, so a
        // run with nothing to send never asks.
        if (sent_ == 0 && before_first_send_ && !before_first_send_()) {
            refused_ = true;
            return false;
        }
        // Counted before the write is tried, so a failed first send does not bring the question up
        // again.
        ++sent_;
        if (!memory_.write(address, value)) return false;
        sent_to_unit_.insert(address);
        // Silent when no total was set or the sends have passed it, so the progress never shows
        // more steps than its total.
        if (expected_ >= sent_) report_progress("write", static_cast<int>(sent_), static_cast<int>(expected_));
    }
    // The last value wins when an address is written twice, and the read-back compares against
    // that one.
    written_[address] = value;
    return true;
}

std::string field_name(UnitKind unit, uint16_t address, const RadioLayout& layout, const editor::RadioConfig& record) {
    const std::string field = unit == UnitKind::board ? board_field(address, record) : radio_field(address, layout);
    return std::string(unit_label(unit)) + " " + field;
}

// Reads back the sent addresses in the requests plan_cover makes of them and lists those whose
// byte differs. The first failed read ends the check, and the result then carries the bus error.
VerifyResult verify_writes(WriteJournal& journal) {
    VerifyResult result;
    const std::vector<uint16_t> addresses(journal.sent_to_unit().begin(), journal.sent_to_unit().end());
    const std::vector<ReadRequest> requests = plan_cover(addresses);
    int done = 0;
    for (const auto& [start, count] : requests) {
        uint8_t bytes[kMaxRequestBytes] = {};
        // Afresh: a cached byte would show what was written, not what the
        // unit took.
        if (!journal.memory().read_afresh(start, {bytes, static_cast<size_t>(count)})) {
            result.read_failed = true;
            // Copied at once, because bus::bus_error is shared and later bus work may change it.
            result.bus_error = bus::bus_error;
            return result;
        }
        for (int i = 0; i < count; ++i) {
            const uint16_t address = static_cast<uint16_t>(start + i);
            // A request can span addresses that were not sent; their bytes have nothing to be
            // compared with.
            if (!journal.sent_to_unit().contains(address)) continue;
            // The entry exists: write() gives each address it marks as sent a value in written_
            // before it returns.
            const uint8_t meant = journal.written().at(address);
            if (meant != bytes[i]) result.differing.push_back(address);
        }
        report_progress("verify", ++done, static_cast<int>(requests.size()));
    }
    return result;
}

std::vector<std::string> verify_box_lines(UnitKind unit, const VerifyResult& result,
                                          const std::vector<std::string>& names) {
    if (result.read_failed)
        return {"PROGRAMMING NOT VERIFIED", std::string(unit_label(unit)) + " read-back failed",
                bus::bus_error_text(result.bus_error), "TO CONTINUE PRESS F2"};
    const size_t named = std::min(kNamedFields, names.size());
    // Five names give three named and "VERIFY FAILED, 2 MORE FIELDS DIFFER"; three or fewer give
    // the plain headline, with blank lines filling the box to four.
    const size_t more = names.size() - named;
    std::vector<std::string> lines{more == 0 ? std::string("VERIFY FAILED: READ-BACK DIFFERS")
                                             : "VERIFY FAILED, " + std::to_string(more) +
                                                   (more == 1 ? " MORE FIELD DIFFERS" : " MORE FIELDS DIFFER")};
    for (size_t i = 0; i < named; ++i) lines.push_back(names[i]);
    while (lines.size() < 4) lines.emplace_back();
    return lines;
}

// Returns false on a failed read as well as on a difference, after the host has been told. With a
// failed read no names are gathered, so differences found before it are not shown.
bool verify_unit(UnitKind unit, WriteJournal& journal) {
    const VerifyResult result = verify_writes(journal);
    if (result.ok()) return true;
    std::vector<std::string> names;
    if (!result.read_failed) {
        RadioLayout layout;
        // The layout serves naming only, so it is read after a difference is found. The board's
        // names do not use it, and what cannot be placed in a radio's layout is named by its hex
        // address.
        if (unit != UnitKind::board) {
            layout.modes = read_mode_table(journal.memory());
            layout.accessory = read_accessory_address(journal.memory());
        }
        // A field of two bytes (a frequency word) is named once.
        for (const uint16_t address : result.differing) {
            std::string name = field_name(unit, address, layout);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        }
    }
    const std::vector<std::string> lines = verify_box_lines(unit, result, names);
    sequence_host().tell(Notice::verify_failed, lines);
    return false;
}

}  // namespace radio
