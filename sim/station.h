// The station while it runs: its units, built from a station image, and
// the image again (with everything the program wrote) for saving.
#pragma once

#include <optional>
#include <string>

#include "sim/station_file.h"
#include "sim/units.h"

namespace sim {

class Station {
public:
    Station(const StationImage& image, std::string source);

    const std::string& title() const { return title_; }
    const std::string& source() const { return source_; }

    // Null when the station has no such unit.
    Radio* radio(Role role);
    Board* board() { return board_ ? &*board_ : nullptr; }
    Memory* memory(Role role);
    bool present(Role role) { return memory(role) != nullptr; }
    // Powered, or absent: the same question the commands ask.
    bool powered(Role role);
    void power(Role role, bool on);

    StationImage image() const;

private:
    std::string title_;
    std::string source_;
    std::optional<Radio> transmitter_;
    std::optional<Radio> receiver_;
    std::optional<Board> board_;
};

}  // namespace sim
