// The program sequence: the codeplug in the radio configuration record
// written back into the station, transmitter (or single radio) first, then
// the receiver of a repeater, then the remote option board.
//
// Each radio is programmed inside its own connection. Every unit to be
// written is read first; before the first write the station as it was is
// kept as a safety copy (safety_copy.h). Every byte written is journaled
// and, after the unit's last write, read back and compared. A station that
// refuses (its serial is not the codeplug's) or whose transmitter cannot
// be reached is not written at all, its board included, unless the
// codeplug holds no radio (a board read alone): then only the board is.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/radio_config.h"
#include "radio/codeplug_image.h"
#include "radio/write_journal.h"

namespace radio {

// Result word: 0 all programmed; +1 transmitter (or single radio) failed
// or refused; +2 receiver failed; +4 remote option board failed; -1
// declined at a prompt.
inline constexpr int kProgramDeclined = -1;
inline constexpr int kTransmitterFailed = 1;
inline constexpr int kReceiverFailed = 2;
inline constexpr int kBoardFailed = 4;

// What the sequence adds to writing the codeplug: all of it, unless a
// measurement asks for the bare sequence. With the safety copy, a byte it
// read to hold the value already is not written again; without it every
// byte is. Without the read cache every read goes to the wire as it is
// asked, the request sequence of the plain program.
// A dry run reads as a program does (its checks, the safety copy's reads)
// but sends no write: each unit's writes are counted in its report as if
// sent, no safety copy is kept and nothing is verified.
struct ProgramOptions {
    bool safety_copy = true;
    bool verify = true;
    bool read_cache = true;
    bool dry_run = false;
};

int program_sequence(const ProgramOptions& options = {});

// How far each unit the last program_sequence meant to program got.
enum class UnitOutcome { not_programmed, partly_programmed, programmed };
struct UnitReport {
    UnitKind unit;
    UnitOutcome outcome = UnitOutcome::not_programmed;
    size_t bytes_sent = 0;      // writes that went to the unit
    size_t bytes_skipped = 0;   // writes left out: the byte held the value already
    size_t bytes_verified = 0;  // bytes read back as written (0 without the verify)
};
struct ProgramReport {
    std::vector<UnitReport> units;  // in the order of programming
    std::string safety_copy;        // the generation kept before the first write, or empty
    // Units left alone because the codeplug (got from a safety copy that
    // could not read them) holds only reset values for them.
    std::vector<UnitKind> not_held;
    // True when any write went to a unit.
    bool anything_written() const { return written; }
    bool written = false;
};
const ProgramReport& last_program_report();

// When a shut-down signal ended the program in the middle of a program
// that had written to a unit: the lines naming the safety copy and each
// unit's outcome, for the program to print once the terminal is back.
// Empty otherwise.
const std::string& interrupted_program_note();

// The status lines that say why units were not programmed: the codeplug
// does not hold them. Empty lines when every unit was held.
std::pair<std::string, std::string> not_held_lines(const ProgramReport& report);

// The lines of the box that tells a program that stopped part-way: the
// safety copy, then each unit as programmed, not programmed or partly
// programmed.
std::vector<std::string> partial_program_lines(const ProgramReport& report);

// True when programming may go on: no two modes share a mode number, or
// the technician chose to go on past the warning.
bool check_duplicate_modes();

// The accessory pin words the desk-top station expects of a radio in
// `role` (0 single radio, 1 transmitter, 2 receiver); for role 1 the first
// mode's transmit type bits choose between its two rows.
std::array<uint16_t, 6> expected_pin_words(int role, bool trunked, uint8_t first_mode_flags);

// The radio's accessory connector block against the expected words; on a
// difference the sequence host is asked whether to keep the block or to
// write the defaults; the block's checksum is written in either case.
// False on a failed read or write, and when the host stops there.
bool check_accessory(int role, CodeplugMemory& memory = bus_memory());

// The modes of the record into the radio's own mode records (never more
// than it has), with the timeout timer, the header variant and the mode
// numbers. False on a failed read, write or conversion, and when the
// technician declines a repeater radio of more than one mode.
bool program_modes(int role, CodeplugMemory& memory = bus_memory());

}  // namespace radio
