// The read sequence: the station's units read one selector position at a
// time into the radio configuration record.
//
// Phase A tries position 3, the remote option board and through it the
// receiver and the transmitter; when no board answers there the menu runs
// phase B, positions 2 and 1 without a board.
#pragma once
#include <cstdint>
#include <string_view>

#include "ui/fkeys.h"

namespace radio {

// The GET/SAVE/PROGRAM menu's key row, which the sequences give back.
inline constexpr int kGetSaveRow = ui::row_number(ui::KeyRow::GetSave);
// The key row of the sequences' own screens, and of their boxes.
inline constexpr int kSequenceRow = ui::row_number(ui::KeyRow::HelpPrintExit);
inline constexpr int kSequenceBoxRow = ui::row_number(ui::KeyRow::MainMenu);

// Phase A results.
namespace phase_a {
inline constexpr int conflict = -1;  // a band conflict, or a transmitter without a band
inline constexpr int no_board = 0;
inline constexpr int board_only = 1;
inline constexpr int board_receiver = 2;  // no transmitter
inline constexpr int board_transceiver = 3;
inline constexpr int board_repeater = 4;  // board, receiver and transmitter
inline constexpr int declined = 5;        // F10 at the first prompt: nothing changed
inline constexpr int bus_failure = 6;     // a unit answered, then the bus failed in its read
}  // namespace phase_a

// Phase B results.
namespace phase_b {
inline constexpr int declined_or_conflict = -1;
inline constexpr int nothing = 0;
inline constexpr int receiver_only = 1;
inline constexpr int one_radio = 2;    // transceiver or trunked radio at position 1
inline constexpr int repeater = 3;     // receiver and transmitter
inline constexpr int bus_failure = 4;  // a unit answered, then the bus failed in its read
}  // namespace phase_b

// The bus error that ended the last read with a bus failure (0 when none
// did): a unit whose connection opened and whose band was read, whose read
// then failed on the bus (the box unplugged, the unit switched off half-way)
// is such a failure, not a unit that is not there.
uint16_t read_bus_failure();

// Phase A. Once the first prompt is answered with F2 the codeplug flags
// are cleared (from the radio and from the archive alike: a failed read
// after a GET leaves nothing to save or program), the page files deleted
// and the record reset (the title panel shows it), and any connection a
// unit still holds from a transfer cut off is closed, before anything is
// read.
int read_at_position_3();

// Phase B; at each position any connection left open is closed first.
int read_at_positions_2_1();

// "<unit> Not Answering" as the unit's part ends (message line 2 on the
// screen): its probe went unanswered.
void show_not_answering(std::string_view unit);
// bus::open_connection for the unit ("RECEIVER", "TRANSMITTER"); when its
// probe went unanswered, the host is told so. A unit that did not answer
// gets no more requests but the CLOSE.
bool open_unit_connection(std::string_view unit);

}  // namespace radio
