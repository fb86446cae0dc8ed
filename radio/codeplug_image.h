// The memory images of the radios and of the remote option board: their
// maps, the checksums that guard them, and the memory they are read from
// and written to.
//
// Values of more than one byte are stored high byte first. The codecs and
// the decode and encode operations reach a unit's memory only through
// CodeplugMemory, which the bus implements and a test can implement with a
// plain image.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace radio {

// ---- Radio memory map ----
namespace radio_map {
inline constexpr uint16_t header = 0xB600;         // 0xB600-0xB62D, guarded by header_checksum
inline constexpr uint16_t header_span = 0x2D;      // header + span is its last byte
inline constexpr uint16_t serial_number = 0xB613;  // 10 characters
inline constexpr uint16_t code_a = 0xB61F;         // model code A
inline constexpr uint16_t first_mode = 0xB624;     // 16 bits; high byte 0: one mode at single_mode
inline constexpr uint16_t end_mode = 0xB626;       // 16 bits, just past the last mode record
inline constexpr uint16_t code_b = 0xB62C;         // model code B
inline constexpr uint16_t header_checksum = 0xB62E;
inline constexpr uint16_t option = 0xB62F;     // bit 4: option flag of version-B boards
inline constexpr uint16_t layout = 0xB632;     // bit 0: letter-and-digit mode display
inline constexpr uint16_t accessory = 0xB633;  // 16 bits, address of the accessory block
inline constexpr uint16_t band = 0xB63B;
inline constexpr uint16_t single_mode = 0xB68D;
inline constexpr uint16_t trunk_table = 0x7FC0;  // 32 entry addresses, 0 = none
inline constexpr int trunk_entries = 32;

inline constexpr uint8_t option_flag_bit = 0x10;
inline constexpr uint8_t layout_bit = 0x01;
inline constexpr uint8_t no_band = 0xFF;
inline constexpr uint8_t band_mask = 0x1B;
// The header's model code B that the variant model is reprogrammed to.
inline constexpr uint8_t variant_code_b = 0x14;
}  // namespace radio_map

// ---- Mode record: 21 bytes, record k at first + 21 (k - 1) ----
namespace mode_record {
inline constexpr uint16_t size = 21;
inline constexpr uint16_t number = 0;   // 0x2F: the position; else bit 7 and the number
inline constexpr uint16_t rx_word = 1;  // 16 bits each from here
inline constexpr uint16_t tx_word = 3;
inline constexpr uint16_t rx_code = 5;
inline constexpr uint16_t tx_code = 7;
inline constexpr uint16_t flags = 9;      // squelch types and the harmonic flag
inline constexpr uint16_t timeout = 12;   // first record only
inline constexpr uint16_t checksum = 20;  // over bytes 0-19

inline constexpr uint8_t by_position = 0x2F;
inline constexpr uint8_t numbered = 0x80;
inline constexpr uint8_t harmonic_flag = 0x40;
}  // namespace mode_record

// The record of the mode in position 1, 2, ... (addresses wrap at 16 bits).
inline uint16_t mode_address(uint16_t first, int position) {
    return static_cast<uint16_t>(first + mode_record::size * (position - 1));
}

// The radio's own mode table: where its records start and how many the
// header says it has (any 16-bit difference: negative or above 110 decodes
// no mode).
struct ModeTable {
    uint16_t first = 0;
    int count = 0;
};

// ---- Accessory connector block, offsets from its start ----
namespace accessory_block {
inline constexpr uint16_t entry_count = 1;
inline constexpr uint16_t entry_size = 2;
inline constexpr uint16_t checksum = 15;  // over 0 .. n m + 15, itself taken as 0
inline constexpr uint16_t data = 16;      // n m bytes, beginning with the six pin words
inline constexpr int pin_words = 6;
}  // namespace accessory_block

// ---- Remote option board memory map ----
namespace board_map {
inline constexpr uint16_t type = 0xB600;          // 0 TONE, 1 DC, 2 DIGITAL
inline constexpr uint16_t version = 0xB601;       // 9 characters
inline constexpr uint16_t version_mark = 0xB605;  // at or above "2": a version B board
inline constexpr uint16_t functions = 0xB60A;     // 16 tone functions or 6 DC functions
inline constexpr uint16_t rx_level = 0xB621;
inline constexpr uint16_t tx_level = 0xB622;
inline constexpr uint16_t audio_path = 0xB644;  // version B from here on
inline constexpr uint16_t station_kind = 0xB645;
inline constexpr uint16_t dc_delay = 0xB646;  // units of 5 ms
inline constexpr uint16_t fixed_two = 0xB647;
inline constexpr uint16_t option = 0xB648;
inline constexpr uint16_t scan_off = 0xB6EF;  // also position 100's high digit: written last

inline constexpr int version_length = 9;
inline constexpr uint8_t version_b_mark = 0x32;
inline constexpr int dc_delay_unit_ms = 5;
inline constexpr uint8_t scan_off_function = 23;
}  // namespace board_map

// ---- The memory of one unit ----

class CodeplugMemory {
public:
    virtual ~CodeplugMemory() = default;
    // bytes.size() consecutive bytes from address. False on a bus failure,
    // with the failure's code in the shared bus error word; the bytes are
    // then not to be used.
    virtual bool read(uint16_t address, std::span<uint8_t> bytes) = 0;
    virtual bool write(uint16_t address, uint8_t value) = 0;
    // The addresses a decode is about to read, handed over before it walks
    // a region so that they can go out in the fewest requests. A memory
    // that reads just as asked ignores them.
    virtual void plan(std::span<const uint16_t> addresses) { (void)addresses; }
    // The bytes as the unit holds them now, never from a cache: for a
    // read-back that must see what the unit took, not what was written.
    virtual bool read_afresh(uint16_t address, std::span<uint8_t> bytes) { return read(address, bytes); }
    // True when the byte at address is known, without a request, to hold
    // value already: read or written in the current connection. A memory
    // that keeps nothing knows nothing.
    virtual bool known_to_hold(uint16_t address, uint8_t value) {
        (void)address;
        (void)value;
        return false;
    }
};

// The unit at the selector, over the bus, read at most once per connection
// (read_cache.h): a byte once read, or written and acknowledged, comes from
// the cache until the connection ends, a request fails, a recovery runs or
// the bus is routed elsewhere. Requests read up to 8 bytes and stop at the
// first failed one. Nothing is shown on the status lines beyond what every
// request shows.
CodeplugMemory& bus_memory();

// The same unit with every read as bus_memory().read_afresh: from the
// wire, in requests of up to 8 consecutive bytes as asked, the plan
// ignored. What it reads refreshes the cache; its writes are bus_memory()'s.
CodeplugMemory& wire_memory();

std::optional<uint8_t> read_u8(CodeplugMemory& memory, uint16_t address);
std::optional<uint16_t> read_u16(CodeplugMemory& memory, uint16_t address);
// Both bytes, the high one first; stops at a failed write.
bool write_u16(CodeplugMemory& memory, uint16_t address, uint16_t value);

// The mode table from the header: with a first byte of 0 at 0xB624 one
// mode at 0xB68D, else (end - first) div 21 modes from first.
std::optional<ModeTable> read_mode_table(CodeplugMemory& memory);
// The address of the accessory connector block.
std::optional<uint16_t> read_accessory_address(CodeplugMemory& memory);

// Two's complement of the 8-bit sum: the byte that makes the range sum to 0.
uint8_t checksum_of(std::span<const uint8_t> bytes);

// ---- Band byte ----

// The band code of a band byte under the mask; 0 (no band) for a value the
// table does not list. The caller has already refused 0xFF.
uint8_t band_of_byte(uint8_t band_byte);

}  // namespace radio
