// The remote option board's memory image: its type, version, functions,
// tone durations and line levels, and on a version B board the audio path,
// the DC delay and the display codes of the modes. The board is reached at
// 9600 baud without a radio connection.
#pragma once
#include <cstdint>

#include "editor/radio_config.h"
#include "radio/codeplug_decode.h"
#include "radio/codeplug_image.h"

namespace radio {

// ---- Display codes ----
//
// The board shows a mode number on two seven-segment digits: as a letter
// and a digit 1-8 with the radio's letter-and-digit layout (modes 1-8 the
// first letter, 9-16 the second, ...), else as two decimal digits with a
// blank for a leading 0. A digit or letter beyond the board's patterns is
// blank.
struct DisplayCodes {
    uint8_t high = 0;
    uint8_t low = 0;
    bool operator==(const DisplayCodes&) const = default;
};
DisplayCodes display_codes(int mode_number, bool letter_layout);

// Where the codes of the mode in position 1 .. 110 go (high digit first).
uint16_t display_code_address(int position);

// ---- Decode and encode ----

// remote_type, remote_version, remote_board, rx_level, tx_level; the tone
// functions and the eight tone durations of a TONE board, the DC functions
// of a DC board; on a version B board rx_audio_path ("0" flat, "1"
// filtered; a DIGITAL board with flat audio is warned about,
// flat_digital_audio) and dc_delay.
// A bus error fails it; what was read before stays.
Decoded read_remote_board(editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory());

// A version B DIGITAL board with the flat receive audio path, which the
// technician is warned about when it is read and before it is written.
bool flat_digital_audio(const editor::RadioConfig& record);

// Every byte write_remote_board writes (the functions, the tone
// durations, the line levels, the display codes, the fixed bytes, the SCAN
// OFF flag), read in as few requests as cover them: so that a write whose
// byte holds the value already can be left out. False on a failed read.
bool read_remote_board_targets(const editor::RadioConfig& record = editor::radio_config,
                               CodeplugMemory& memory = bus_memory());

// The same fields back, and on a version B board first the display codes
// of every mode (page by page, nothing stored) and then the station kind,
// the option byte and the SCAN OFF flag, which is written last: it shares
// its address with position 100's high digit. Stops at the first failed
// write. Without the station's facts (no radio of it was read) the station
// kind and the option byte, which they decide, are left as the board has
// them.
bool write_remote_board(editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory(),
                        bool station_facts_known = true);

}  // namespace radio
