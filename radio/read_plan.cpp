/*
 * Lists the addresses a decode of mode records or of the remote option board is about to read, so
 * that they can be planned as one batch; nothing is read here.
 */
#include "radio/read_plan.h"

namespace radio {

namespace {

void add_range(std::vector<uint16_t>& out, uint16_t first, int count) {
    for (int i = 0; i < count; ++i) out.push_back(static_cast<uint16_t>(first + i));
}

}  // namespace

std::vector<uint16_t> mode_side_addresses(const ModeTable& table, ModeSides sides) {
    const bool transmit = sides != ModeSides::receive;
    std::vector<uint16_t> out{static_cast<uint16_t>(table.first + mode_record::timeout)};
    if (transmit) out.push_back(radio_map::layout);
    if (table.count < 1 || table.count > editor::kMaxModes) return out;
    // The transmit side starts at the mode number, the receive side at its
    // frequency word; both end at the flags.
    const uint16_t from = transmit ? mode_record::number : mode_record::rx_word;
    // Addresses are added record by record in position order, each run ending with the flags byte,
    // so a transmit run is longer than a receive run by the bytes before the frequency word.
    for (int position = 1; position <= table.count; ++position)
        add_range(out, static_cast<uint16_t>(mode_address(table.first, position) + from),
                  mode_record::flags - from + 1);
    return out;
}

std::vector<uint16_t> board_addresses(const editor::RadioConfig& record, int functions) {
    std::vector<uint16_t> out;
    add_range(out, board_map::version, board_map::version_length);
    out.push_back(board_map::rx_level);
    out.push_back(board_map::tx_level);
    add_range(out, board_map::functions, functions);
    // These addresses come from the record, which must already hold the board type and the address
    // of each tone duration.
    if (record.remote_type == editor::REMOTE_TONE)
        for (int k = 1; k <= editor::kToneDurations; ++k) out.push_back(record.tone_durations[k].radio_address);
    return out;
}

}  // namespace radio
