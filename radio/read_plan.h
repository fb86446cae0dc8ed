// The addresses a decode reads from a region of a unit's memory, handed to
// the memory before the decode walks it (CodeplugMemory::plan), so that the
// whole region goes out in the fewest requests.
#pragma once
#include <cstdint>
#include <vector>

#include "editor/radio_config.h"
#include "radio/codeplug_image.h"

namespace radio {

// Which sides of the mode records a pass decodes: a transceiver's receive
// pass plans both, as its transmit pass reads the same records next.
enum class ModeSides { receive, transmit, both };

// The first record's timeout byte, the layout byte with the transmit side,
// and of every record the walk visits (none for a count outside 1-110)
// bytes 1-9 for the receive side, 0-9 for the transmit side.
std::vector<uint16_t> mode_side_addresses(const ModeTable& table, ModeSides sides);

// What the board decode reads once it knows the type: the version text,
// the line levels, the type's function bytes (`functions` of them) and a
// TONE board's eight tone durations. The version B bytes depend on the
// version text and are read on their own.
std::vector<uint16_t> board_addresses(const editor::RadioConfig& record, int functions);

}  // namespace radio
