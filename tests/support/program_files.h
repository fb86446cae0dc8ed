// Files an end-to-end test puts into a program directory before starting it.
#pragma once
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

// A KORVALIS.CFG as a technician's first SAVE leaves it: colour-display
// colours, blank paths, the interface box on COM 1.
inline std::vector<uint8_t> default_config_bytes() {
    std::vector<uint8_t> bytes = {0, 0, 15, 12, 14, 11, 15, 15, 15, 1};
    for (int path = 0; path < 3; ++path) {
        bytes.push_back(64);
        for (int i = 0; i < 64; ++i) bytes.push_back(' ');
        bytes.push_back(0);
    }
    for (uint8_t b : std::initializer_list<uint8_t>{1, 0, 2, 0}) bytes.push_back(b);
    return bytes;
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace e2e
