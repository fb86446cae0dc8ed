// Station files: the memory images of a station's units as readable text.
//
//     # a comment runs from '#' to the end of the line (outside quotes)
//     station VHF radio with a tone remote board
//     unit transmitter            # selector position 1: transmitter or single radio
//     B600: 5A 03 00 17           # address, then bytes in hex
//     B613: "23V0410057"          # or printable text in double quotes
//     unit receiver               # selector position 2 (repeater stations)
//     unit board                  # selector position 3: the remote option board
//
// A unit's section runs to the next `unit` line. Each unit appears at most
// once and must hold at least one byte; no address may be given twice.
// Addresses and bytes are hexadecimal, upper or lower case.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "sim/memory.h"

namespace sim {

enum class Role { transmitter, receiver, board };
inline constexpr std::array<Role, 3> all_roles{Role::transmitter, Role::receiver, Role::board};

const char* role_name(Role role);
// Accepts the full names and the short forms tx, rx.
std::optional<Role> parse_role(std::string_view text);

struct StationImage {
    std::string title;
    std::array<std::optional<Memory>, 3> units;

    std::optional<Memory>& unit(Role r) { return units[static_cast<std::size_t>(r)]; }
    const std::optional<Memory>& unit(Role r) const { return units[static_cast<std::size_t>(r)]; }
};

struct LoadError {
    std::string file;
    int line = 0;  // 0: the file as a whole
    std::string reason;

    // "file:line: reason", or "file: reason" for the file as a whole.
    std::string text() const;
};

struct LoadResult {
    std::optional<StationImage> station;  // empty when refused
    LoadError error;
};

LoadResult parse_station(std::string_view text, const std::string& file_name);
LoadResult load_station_file(const std::string& path);

// The station as a file; `comment` lines go first, each behind "# ".
std::string format_station(const StationImage& station, const std::string& comment);

// Writes beside the target and renames over it only when complete, so a
// failed save never leaves half a station behind. Empty on success, else why.
std::string save_station_file(const std::string& path, const StationImage& station, const std::string& comment);

}  // namespace sim
