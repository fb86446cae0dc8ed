/*
 * Converts modes of the record into the radio's words and flag bits and writes them, with the
 * checksums and the accessory block's defaults. write_mode and write_timeout_timer change bytes
 * under a mode's checksum without renewing it, so write_mode_checksum has to follow them;
 * write_accessory_checksum likewise follows write_accessory_default. write_mode_numbers and
 * write_header_variant write their own checksums. The checksums are computed from bytes read
 * through the same memory object that takes the writes.
 */
#include "radio/codeplug_encode.h"

#include <algorithm>

#include "radio/mode_pages.h"
#include "radio/squelch_code.h"

namespace radio {

namespace {

using editor::RadioConfig;

// The sum is an int or unsigned; the cast brings it back to a 16-bit bus address.
uint16_t at(uint16_t base, unsigned offset) { return static_cast<uint16_t>(base + offset); }

}  // namespace

// Touches no memory, so a mode can be tried for convertibility without a radio.
std::optional<ModeFields> encode_mode(const ModeSide& rx, const ModeSide& tx, int band, ChannelSteps steps) {
    ModeFields f;
    const std::optional<uint16_t> rx_word = encode_frequency(rx.frequency, band, steps);
    const std::optional<uint8_t> rx_bits = squelch_type_bits(Side::receive, rx.squelch_type, band);
    const std::optional<uint16_t> rx_code = encode_squelch_code(Side::receive, rx.squelch_type, rx.squelch_code);
    const std::optional<uint16_t> tx_word = encode_frequency(tx.frequency, band, steps);
    const std::optional<uint8_t> tx_bits = squelch_type_bits(Side::transmit, tx.squelch_type, band);
    const std::optional<uint16_t> tx_code = encode_squelch_code(Side::transmit, tx.squelch_type, tx.squelch_code);
    // The optionals keep a failed conversion apart from a valid result of 0.
    if (!rx_word || !rx_bits || !rx_code || !tx_word || !tx_bits || !tx_code) return std::nullopt;
    f.rx_word = *rx_word;
    f.tx_word = *tx_word;
    f.rx_code = *rx_code;
    f.tx_code = *tx_code;
    // The two sides' bits share one byte, so neither side can be written without the other's type.
    f.flags = static_cast<uint8_t>(*rx_bits | *tx_bits);
    // The harmonic flag depends on the receive frequency or on the band alone; the transmit
    // frequency plays no part.
    if (harmonic_test(rx.frequency, *rx_word) || harmonic_forced(band)) f.flags |= mode_record::harmonic_flag;
    return f;
}

bool write_mode(uint16_t address, const ModeSide& rx, const ModeSide& tx, const RadioConfig& record,
                CodeplugMemory& memory) {
    const std::optional<ModeFields> f = encode_mode(rx, tx, record.band, steps_of(record));
    if (!f) return false;
    // Receive word and code, transmit word and code, then the squelch byte.
    return write_u16(memory, at(address, mode_record::rx_word), f->rx_word) &&
           write_u16(memory, at(address, mode_record::rx_code), f->rx_code) &&
           write_u16(memory, at(address, mode_record::tx_word), f->tx_word) &&
           write_u16(memory, at(address, mode_record::tx_code), f->tx_code) &&
           memory.write(at(address, mode_record::flags), f->flags);
}

bool write_mode_checksum(uint16_t address, CodeplugMemory& memory) {
    // The array's size is the checksum's own offset, so it ends just before that byte and the old
    // checksum stays out of the sum. Bytes adding up to 0x1F0 give 0x10, which brings the total to
    // a multiple of 256.
    uint8_t bytes[mode_record::checksum] = {};
    if (!memory.read(address, bytes)) return false;
    return memory.write(at(address, mode_record::checksum), checksum_of(bytes));
}

bool write_mode_numbers(uint16_t first, int count, RadioConfig& record, CodeplugMemory& memory) {
    return walk_modes(record, count, PageUse::encode, [&](int position, int slot) {
        const int number = record.mode_number[slot];
        // At position 5, number 5 gives 0x2F and number 12 gives 0x8C. Bit 7 also keeps number 47
        // (0xAF) distinct from the marker.
        const uint8_t byte = number == position
                                 ? mode_record::by_position
                                 : static_cast<uint8_t>((static_cast<uint16_t>(number) | mode_record::numbered) & 0xFF);
        const uint16_t address = mode_address(first, position);
        const std::optional<uint8_t> old = read_u8(memory, address);
        if (!old) return false;
        if (*old == byte) return true;
        // The mode checksum covers byte 0 too: a new number needs a new one.
        return memory.write(address, byte) && write_mode_checksum(address, memory);
    });
}

bool write_timeout_timer(uint16_t first, const RadioConfig& record, CodeplugMemory& memory) {
    // One byte is stored, so just the low eight bits of the timer reach the radio.
    return memory.write(at(first, mode_record::timeout), static_cast<uint8_t>(record.timeout_timer & 0xFF));
}

bool write_header_variant(CodeplugMemory& memory) {
    // The whole header is read before either byte is written: a read that
    // fails leaves the radio's header as it was, checksum and all.
    uint8_t header[radio_map::header_span + 1] = {};
    if (!memory.read(radio_map::header, header)) return false;
    // The new code goes into the copy first, so the checksum below is that of the header as it
    // will be, not as it was read.
    header[radio_map::code_b - radio_map::header] = radio_map::variant_code_b;
    return memory.write(radio_map::code_b, radio_map::variant_code_b) &&
           memory.write(radio_map::header_checksum, checksum_of(header));
}

// Builds the list without touching the radio. Offset 15, the checksum, is left out because it
// depends on the finished block.
std::vector<std::pair<uint16_t, uint8_t>> accessory_default_writes(unsigned n, unsigned m, bool trunked) {
    std::vector<std::pair<uint16_t, uint8_t>> writes = {
        {accessory_block::entry_count, 0x50},
        {accessory_block::entry_size, 2},
        {3, 0},
        {4, 0},
        {5, 0},
        {6, 0},
        {7, trunked ? uint8_t{1} : uint8_t{5}},
        {8, 0x0C},
        {9, trunked ? uint8_t{0} : uint8_t{0x80}},
        {10, 0},
        {11, 0},
        {12, 0},
        {13, 0},
        {14, 0},
    };
    // Offsets 16 .. 16 + n, but not past the old block: with 1-byte
    // entries 16 + n is the byte after it.
    const unsigned old_size = n * m;
    // For n = 80 and m = 1 the lesser is 80, offsets 16 to 95; for m = 2 it is 81, offsets 16 to
    // 96. An empty old block gives 0 and nothing is zeroed.
    const unsigned zeroed = std::min(n + 1, old_size);
    for (unsigned i = 0; i < zeroed; ++i)
        writes.emplace_back(static_cast<uint16_t>(accessory_block::data + i), uint8_t{0});
    return writes;
}

bool write_accessory_default(uint16_t block, const RadioConfig& record, CodeplugMemory& memory) {
    uint8_t shape[2] = {};  // entry count and size
    // The old shape must be read before the first write, since the list itself overwrites the
    // entry count and size.
    if (!memory.read(at(block, accessory_block::entry_count), shape)) return false;
    for (const auto& [offset, value] : accessory_default_writes(shape[0], shape[1], (record.trunked & 1) != 0))
        if (!memory.write(at(block, offset), value)) return false;
    return true;
}

bool write_accessory_checksum(uint16_t block, CodeplugMemory& memory) {
    // The header comes in first because it says how much data follows: 80 entries of 2 bytes make
    // 160, so 176 bytes are summed.
    std::vector<uint8_t> bytes(accessory_block::data);
    if (!memory.read(block, bytes)) return false;
    const size_t data = size_t{bytes[accessory_block::entry_count]} * bytes[accessory_block::entry_size];
    bytes.resize(accessory_block::data + data);
    // A block without entries is summed over its header alone, with no empty read sent.
    if (data > 0 && !memory.read(at(block, accessory_block::data), std::span(bytes).subspan(accessory_block::data)))
        return false;
    // The old checksum was read with the header and would otherwise count towards the new one.
    bytes[accessory_block::checksum] = 0;
    return memory.write(at(block, accessory_block::checksum), checksum_of(bytes));
}

}  // namespace radio
