// The serial bus link: the port of the interface box, the bus protocol with
// its error codes and automatic recovery, and the radio memory operations.
//
// Every exchange is one request and one reply. A transaction waits for a
// quiet bus, sends the request a character at a time checking each echo,
// receives the reply and checks it, up to three attempts (one when the bus
// never falls quiet). A request that still fails is recovered once (the
// connection's opening commands are replayed) except when nobody answered.
// Every operation leaves its result in the shared bus error word; the
// caller tests it.
//
// Timing is in delay steps of 0.75 ms on the monotonic clock; every time-out
// is a deadline, waited for, never spun on.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bus/bus_frame.h"
#include "platform/serial.h"

namespace bus {

// Opcodes (the high byte is 0 for all of them).
inline constexpr uint16_t OPEN_1 = 0x21;
inline constexpr uint16_t OPEN_2 = 0x30;
inline constexpr uint16_t SET_RATE = 0x2E;
inline constexpr uint16_t CLOSE = 0x23;
inline constexpr uint16_t SELECT_RECEIVER = 0x37;
inline constexpr uint16_t SELECT_TRANSMITTER = 0x39;
inline constexpr uint16_t SET_RX_LEVEL = 0x3C;
inline constexpr uint16_t SET_TX_LEVEL = 0x3D;
inline constexpr uint16_t WRITE_BYTE = 0x59;
inline constexpr uint16_t READ_BYTES = 0x79;
inline constexpr uint16_t NAK = kNakOpcode;

// "OPEN_1", ..., or "opcode 0x4A".
std::string opcode_name(uint16_t opcode);

// The line settings of the bus: baud and 8250 line control byte.
struct LineSetting {
    unsigned baud = 0;  // 0: the settings the port was found with
    uint8_t line_control = 0;
};
inline constexpr LineSetting kRadioSlow{952, 0x1A};   // 7E1, start of a connection
inline constexpr LineSetting kRadioFast{7680, 0x1A};  // 7E1, after SET_RATE
inline constexpr LineSetting kBoardRate{9600, 0x03};  // 8N1, the remote option board

// Which connection-opening commands went out since the last command that
// ends or re-routes a connection; the recovery replays them.
struct ConnectionFlags {
    bool rate_switched = false;
    bool open1_sent = false;
    bool open2_sent = false;
};

// ---- Program-wide state ----

extern uint16_t bus_error;      // the shared bus error word
extern BusBuffer bus_buffer;    // single requests
extern BusBuffer block_buffer;  // block reads
extern ConnectionFlags connection_flags;
extern LineSetting line_in_force;  // the last settings programmed
extern uint64_t bus_attempts;      // transaction attempts made (trace, tests)
// A unit acknowledged an OPEN_1 and no CLOSE has been acknowledged since.
extern bool connection_may_be_held;
// The last open_connection's OPEN_1 was answered (true before any).
extern bool probe_answered;

// Keeps connection_may_be_held in the file `dos_path` as well (there while
// it is true), so that a program started after one that was killed in the
// middle of a transfer knows a unit may still hold its connection; the
// flag starts as the file says. Nothing is kept before this is called.
void keep_held_connection_in(std::string_view dos_path);
// The program's mark, in its own directory beside KORVALIS.CFG.
inline constexpr const char* kHeldConnectionFileName = "KORVALIS.BUS";

// What was read from a unit holds only while the bus reaches the same unit
// in the same connection and nothing but an acknowledged WRITE_BYTE changed
// its memory. The connection epoch moves with everything that may break
// that: a change of the line's settings, every request other than
// READ_BYTES and WRITE_BYTE (opening, closing, selecting, the level
// commands), every request that failed, and so every recovery.
uint64_t connection_epoch();
// A new epoch from outside the bus: the selector may have been turned.
void new_connection_epoch();
// True when the epoch moved from `from` to the current one by one bus
// recovery alone: a memory request failed, the connection's opening was
// replayed, and the request then went through. The unit at the bus may
// still be the same one, in the same memory; its serial number tells.
bool only_recovered_since(uint64_t from);
// WRITE_BYTE requests the units acknowledged, whoever sent them.
uint64_t writes_acknowledged();

// Start-up state: word 0, buffers empty, no flags, nothing programmed.
void reset_bus_state();

// ---- The port ----

// COM 2 when the configuration's com_port is 2, else COM 1.
void select_port();
// select_port, then speed and character format.
void set_line(unsigned baud, uint8_t line_control);
// Saves the settings of both ports, then set_line.
void open_ports(unsigned baud, uint8_t line_control);
// Puts both ports back as found and lets go of them.
void restore_ports();
// Why the port cannot carry the bus (missing, held by another program, a
// rate the adapter cannot run), as the host found it; none for a test line.
platform::PortStatus port_status();
// Shows that on the status lines. True if there was something to tell.
bool show_port_problem();
// Opens the bus trace when one is named (once per run; start-up calls it
// once the configured port is in use), its header naming the port and its
// device.
void start_trace();
// When a named bus trace could not be opened, says so on the status lines,
// with its path. True if so.
bool show_trace_problem();

// Tests: the bus speaks through this line instead of the COM port
// (nullptr: the COM port again).
void use_line(platform::SerialLine* line);

// ---- The protocol ----

// One transaction, up to three attempts. The request's data are the first
// data_count bytes of buffer; on success the reply's header is at
// buffer[1..5] and its data from buffer[6].
void bus_transact(int data_count, uint16_t opcode, uint8_t length, uint16_t address, BusBuffer& buffer,
                  uint16_t& error);

// The request every operation uses: "Accessing Serial Bus.", buffer[0] := 0,
// the transaction, the reply's data from its second byte on moved to
// buffer[0..8], and on failure (other than no acknowledge) the recovery and
// one more transaction at the settings the request went out at.
void bus_request(uint16_t& error, BusBuffer& buffer, uint16_t address, uint8_t length, uint16_t opcode, int data_count);

// " #1 - Parity Error" ... " #9 - No-Program Acknowledge"; empty for others.
std::string bus_error_text(uint16_t code);
// "Serial Bus Error:" and the code's text on the status lines; 0 clears them.
void show_bus_error(uint16_t code);

// Connection commands: each sets the error word to 0 first and leaves its
// result there.
void set_slow_rate();
void open_step1();
void open_step2();
void set_fast_rate();
void use_fast_rate();
void use_board_rate();
void close_step();
void select_receiver();
void select_transmitter();
// Speed and character format back as found; the line stays raw.
void release_port();

// 952 baud, OPEN_1, OPEN_2, SET_RATE, 7680 baud. When OPEN_1 fails (all
// its retries spent) the unit is taken as absent: OPEN_2 and SET_RATE are
// not sent, the line goes to 7680 baud for the CLOSE, probe_answered is
// false. True when none of the requests failed; the word keeps the first
// failure.
bool open_connection();
// CLOSE, then release_port; the word keeps the CLOSE's result.
void close_connection();
// Ends a connection a unit may still hold from a transfer of this program
// that was cut off before its CLOSE went through (the box unplugged): a
// radio inside one hears only the fast rate, and a board that passes the
// bus through to it takes the bus back only at a CLOSE. Only while a unit
// has acknowledged an OPEN_1 and no CLOSE has been acknowledged since does
// it send CLOSE at the radios' fast rate, then at the board's rate; either
// way it releases the port, and the word is 0 afterwards (no answer is
// needed). A CLOSE nobody answers costs its three attempts, so nothing is
// sent when no connection can be open. For the start of a read or a
// program, before its first probe.
void close_any_connection();
// OPEN_1 and CLOSE at 952 baud, and if either failed again at 9600; shows
// and leaves in the word the first failure of the attempt reported.
void bus_line_test();

// ---- Radio memory ----

uint8_t read_byte(uint16_t address);
void write_byte(uint16_t address, uint8_t value);
// buffer.size() bytes from address, in requests of up to 8; every chunk is
// requested and its error shown; the word keeps the first failure.
void read_block(std::span<uint8_t> buffer, uint16_t address);
// The 10 characters at 0xB613.
std::string read_serial_number();
// Two's complement of the sum of the bytes first .. first + span; the word
// keeps the first failure.
uint8_t radio_checksum(uint16_t first, uint16_t span);
// The remote option board's line levels (at 9600 baud, no connection).
void set_rx_level(uint8_t level);
void set_tx_level(uint8_t level);

inline constexpr uint16_t kSerialNumberAddress = 0xB613;
inline constexpr size_t kSerialNumberLength = 10;

}  // namespace bus
