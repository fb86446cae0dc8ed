#include "radio/codeplug_image.h"

#include <algorithm>

#include "bus/stx_com.h"
#include "editor/radio_config.h"
#include "radio/read_cache.h"

namespace radio {

namespace {

// Bytes per READ_BYTES request.
constexpr size_t kRequestBytes = 8;

// The unit's memory as the bus reaches it, every read on the wire.
class BusWire final : public CodeplugMemory {
public:
    bool read(uint16_t address, std::span<uint8_t> bytes) override {
        // Not read_block: that shows every chunk's result on the status
        // lines, and a decode shows nothing of its own.
        for (size_t done = 0; done < bytes.size();) {
            const size_t chunk = std::min(kRequestBytes, bytes.size() - done);
            bus::bus_error = 0;
            bus::bus_request(bus::bus_error, bus::block_buffer, static_cast<uint16_t>(address + done),
                             static_cast<uint8_t>(chunk + 1), bus::READ_BYTES, 0);
            if (bus::bus_error != bus::kBusOk) return false;
            std::copy_n(bus::block_buffer.begin(), chunk, bytes.begin() + static_cast<std::ptrdiff_t>(done));
            done += chunk;
        }
        return true;
    }

    bool write(uint16_t address, uint8_t value) override {
        bus::write_byte(address, value);
        return bus::bus_error == bus::kBusOk;
    }
};

BusWire wire;

// A read the cache serves whole, and a write it makes needless, leave the
// bus error word at 0, as a request that went through would.
class BusCache final : public CachedMemory {
public:
    BusCache() : CachedMemory(wire, {bus::connection_epoch, bus::writes_acknowledged, bus::only_recovered_since}) {}
    bool read(uint16_t address, std::span<uint8_t> bytes) override {
        bus::bus_error = 0;
        return CachedMemory::read(address, bytes);
    }
    bool read_afresh(uint16_t address, std::span<uint8_t> bytes) override {
        bus::bus_error = 0;
        return CachedMemory::read_afresh(address, bytes);
    }
    bool known_to_hold(uint16_t address, uint8_t value) override {
        if (!CachedMemory::known_to_hold(address, value)) return false;
        bus::bus_error = 0;
        return true;
    }
};

BusCache& bus_cache() {
    static BusCache cache;
    return cache;
}

class AfreshMemory final : public CodeplugMemory {
public:
    bool read(uint16_t address, std::span<uint8_t> bytes) override { return bus_cache().read_afresh(address, bytes); }
    bool write(uint16_t address, uint8_t value) override { return bus_cache().write(address, value); }
};

struct BandRow {
    uint8_t masked;
    uint8_t band;
};

// 0x06 (T801) is missing on purpose: no byte masked with 0x1B gives it.
// T801 comes only from the model table's 7000 rule.
constexpr BandRow kBandBytes[] = {
    {0x00, editor::VHF_1}, {0x08, editor::VHF_2}, {0x01, editor::UHF_1}, {0x09, editor::UHF_2},
    {0x11, editor::UHF_3}, {0x19, editor::UHF_4}, {0x02, editor::T800},  {0x0A, editor::T900},
    {0x03, editor::LOW_1}, {0x0B, editor::LOW_2}, {0x13, editor::LOW_3}, {0x1B, editor::LOW_4},
};

}  // namespace

CodeplugMemory& bus_memory() { return bus_cache(); }

CodeplugMemory& wire_memory() {
    static AfreshMemory memory;
    return memory;
}

std::optional<uint8_t> read_u8(CodeplugMemory& memory, uint16_t address) {
    uint8_t byte = 0;
    if (!memory.read(address, {&byte, 1})) return std::nullopt;
    return byte;
}

std::optional<uint16_t> read_u16(CodeplugMemory& memory, uint16_t address) {
    uint8_t bytes[2] = {};
    if (!memory.read(address, bytes)) return std::nullopt;
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

bool write_u16(CodeplugMemory& memory, uint16_t address, uint16_t value) {
    return memory.write(address, static_cast<uint8_t>(value >> 8)) &&
           memory.write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value & 0xFF));
}

std::optional<ModeTable> read_mode_table(CodeplugMemory& memory) {
    uint8_t bytes[4] = {};
    if (!memory.read(radio_map::first_mode, bytes)) return std::nullopt;
    if (bytes[0] == 0) return ModeTable{radio_map::single_mode, 1};
    const int first = bytes[0] << 8 | bytes[1];
    const int end = bytes[2] << 8 | bytes[3];
    return ModeTable{static_cast<uint16_t>(first), (end - first) / mode_record::size};
}

std::optional<uint16_t> read_accessory_address(CodeplugMemory& memory) {
    return read_u16(memory, radio_map::accessory);
}

uint8_t checksum_of(std::span<const uint8_t> bytes) {
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    return static_cast<uint8_t>((256 - sum % 256) % 256);
}

uint8_t band_of_byte(uint8_t band_byte) {
    const uint8_t masked = band_byte & radio_map::band_mask;
    for (const BandRow& row : kBandBytes)
        if (row.masked == masked) return row.band;
    return 0;
}

}  // namespace radio
