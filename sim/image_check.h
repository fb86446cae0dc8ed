// Checks a unit's memory image against the memory maps: checksums, band
// byte, mode table, accessory block, the trunked entry table. The simulator
// warns with it at start (a station that breaks a map still loads: that is
// how the program's handling of such radios is tried) and the tests hold
// every shipped station to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/memory.h"
#include "sim/station_file.h"

namespace sim {

namespace radio_map {
inline constexpr std::uint16_t header_first = 0xB600;
inline constexpr std::uint16_t header_checksum = 0xB62E;
inline constexpr std::uint16_t serial = 0xB613;
inline constexpr std::size_t serial_size = 10;
inline constexpr std::uint16_t code_a = 0xB61F;
inline constexpr std::uint16_t first_mode = 0xB624;
inline constexpr std::uint16_t end_mode = 0xB626;
inline constexpr std::uint16_t code_b = 0xB62C;
inline constexpr std::uint16_t option = 0xB62F;
inline constexpr std::uint16_t layout = 0xB632;
inline constexpr std::uint16_t accessory = 0xB633;
inline constexpr std::uint16_t band = 0xB63B;
inline constexpr std::uint16_t single_mode = 0xB68D;
inline constexpr std::uint16_t trunk_table = 0x7FC0;
inline constexpr std::size_t trunk_entries = 32;
inline constexpr std::size_t mode_size = 21;
inline constexpr std::size_t max_modes = 110;
}  // namespace radio_map

namespace board_map {
inline constexpr std::uint16_t type = 0xB600;
inline constexpr std::uint16_t version = 0xB601;
inline constexpr std::size_t version_size = 9;
inline constexpr std::uint16_t functions = 0xB60A;
inline constexpr std::uint16_t rx_level = 0xB621;
inline constexpr std::uint16_t tx_level = 0xB622;
inline constexpr std::uint16_t audio_path = 0xB644;
inline constexpr std::uint16_t last_b_byte = 0xB648;
inline constexpr std::uint16_t scan_off = 0xB6EF;
// Where the eight tone durations live (line sensitivity last).
inline constexpr std::uint16_t durations[8] = {0xB61A, 0xB61B, 0xB61C, 0xB61D, 0xB61E, 0xB61F, 0xB620, 0xB623};
}  // namespace board_map

std::uint16_t read_word(const Memory& m, std::uint16_t address);

// The mode table as the program finds it: first record and count.
struct ModeTable {
    std::uint16_t first = 0;
    std::size_t count = 0;
};
ModeTable mode_table(const Memory& radio);

// Band code 2..15 of the band byte, 0 for none (0xFF included).
int band_code(std::uint8_t band_byte);

// A version B board: the fifth version character is "2" or above.
bool is_version_b(const Memory& board);

std::vector<std::string> check_radio(const Memory& radio);
std::vector<std::string> check_board(const Memory& board);
// Every unit, each finding behind its unit's name.
std::vector<std::string> check_station(const StationImage& station);

}  // namespace sim
