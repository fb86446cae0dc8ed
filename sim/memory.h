// One unit's 64 KiB address space. Bytes that no station file gave and no
// write has touched read as 0xFF, as erased memory does.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/frame.h"

namespace sim {

class Memory {
public:
    static constexpr std::size_t size = 0x10000;

    std::uint8_t read(std::uint16_t address) const { return defined_[address] ? bytes_[address] : 0xFF; }
    void write(std::uint16_t address, std::uint8_t value)
    {
        bytes_[address] = value;
        defined_[address] = true;
    }
    bool defined(std::uint16_t address) const { return defined_[address]; }

    // A unit that acknowledges a WRITE_BYTE to this address without
    // storing it (a worn cell), for trying the program's read-back.
    std::optional<std::uint16_t> ignored_write;
    bool empty() const { return defined_.none(); }

    // Defined bytes as runs of consecutive addresses, lowest first.
    struct Run {
        std::uint16_t start = 0;
        Bytes bytes;
    };
    std::vector<Run> runs() const;

private:
    std::array<std::uint8_t, size> bytes_{};
    std::bitset<size> defined_;
};

}  // namespace sim
