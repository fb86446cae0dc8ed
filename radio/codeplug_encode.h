// Writing the radio configuration record back into a radio's memory image.
//
// Every operation returns success or failure and stops at the first failed
// write. A checksum is written only from bytes that were all read: a read
// that fails fails the operation before anything is written.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "editor/radio_config.h"
#include "radio/codeplug_image.h"
#include "radio/frequency_code.h"

namespace radio {

// One side of a mode as the record holds it.
struct ModeSide {
    double frequency = 0.0;  // kHz; 0.0 not programmed
    uint8_t squelch_type = 0;
    std::string squelch_code;
};

// Bytes 1-9 of a mode record.
struct ModeFields {
    uint16_t rx_word = 0;
    uint16_t tx_word = 0;
    uint16_t rx_code = 0;
    uint16_t tx_code = 0;
    uint8_t flags = 0;  // both sides' squelch bits and the harmonic flag
    bool operator==(const ModeFields&) const = default;
};

// Both sides converted; none when either frequency or code does not
// convert or a squelch type is outside 1-4.
std::optional<ModeFields> encode_mode(const ModeSide& rx, const ModeSide& tx, int band, ChannelSteps steps);

inline ChannelSteps steps_of(const editor::RadioConfig& record) {
    return {record.channel_step_1, record.channel_step_2};
}

// Bytes 1-9 of the record at address, on the record's band and channel
// steps. Both sides are converted before anything is written, so a mode
// that does not convert leaves the record as it was.
bool write_mode(uint16_t address, const ModeSide& rx, const ModeSide& tx,
                const editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory());

// Byte 20: the checksum of bytes 0-19.
bool write_mode_checksum(uint16_t address, CodeplugMemory& memory = bus_memory());

// Byte 0 of the modes in positions 1 .. count, page by page: 0x2F for a
// mode whose number is its position, else the number with bit 7. A record
// whose byte 0 changes gets its checksum written again; one that already
// holds the byte is left alone.
bool write_mode_numbers(uint16_t first, int count, editor::RadioConfig& record = editor::radio_config,
                        CodeplugMemory& memory = bus_memory());

// Byte 12 of the first mode record.
bool write_timeout_timer(uint16_t first, const editor::RadioConfig& record = editor::radio_config,
                         CodeplugMemory& memory = bus_memory());

// Model code B of the variant model := 0x14, and the header checksum.
bool write_header_variant(CodeplugMemory& memory = bus_memory());

// ---- Accessory connector block ----

// The (offset, value) writes that put a block at the station's defaults,
// in order, for a block whose entry count and size were n and m: the
// header, and the old data zeroed from offset 16, never past the old
// block's end.
std::vector<std::pair<uint16_t, uint8_t>> accessory_default_writes(unsigned n, unsigned m, bool trunked);

bool write_accessory_default(uint16_t block, const editor::RadioConfig& record = editor::radio_config,
                             CodeplugMemory& memory = bus_memory());
// Byte 15: the checksum of offsets 0 .. n m + 15, itself taken as 0.
bool write_accessory_checksum(uint16_t block, CodeplugMemory& memory = bus_memory());

}  // namespace radio
