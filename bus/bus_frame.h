// Bus messages on the wire, without a line: the request's characters, the
// reply receiver and the reply check. Pure, so they can be tested from
// tables and fed any bytes.
//
// A message body is opcode (16 bits, high byte first), length, address (16
// bits, high byte first), data and a checksum that makes all body bytes sum
// to 0 modulo 256. On the wire: one lead byte as it is (0x04 request, 0x1C
// reply), then every body byte as two characters, high nibble + 0x30 and
// low nibble + 0x30.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/serial.h"

namespace bus {

inline constexpr uint8_t kRequestLead = 0x04;
inline constexpr uint8_t kReplyLead = 0x1C;

// The buffer of one request: the request's data on the way out; the reply's
// header at [1..5] and its data from [6] on the way back.
using BusBuffer = std::array<uint8_t, 16>;
inline constexpr size_t kReplyDataAt = 6;

// Bus error codes (0 is success). The transaction gives 1 to 8; 9 has a
// text but nothing gives it.
enum BusError : uint16_t {
    kBusOk = 0,
    kParityError = 1,     // a reply character with a parity error
    kNoAcknowledge = 2,   // no reply lead byte in time
    kInterCharDelay = 3,  // a reply character late
    kInvalidChecksum = 4,
    kNoEcho = 5,     // an echo did not come back
    kCollision = 6,  // an echo differed; framing error or overrun
    kBusNeverQuiet = 7,
    kNegativeAcknowledge = 8,
    kNoProgramAcknowledge = 9,
};

inline constexpr uint8_t kNakOpcode = 0x25;  // reply opcode low byte of a refusal

// The time-outs, in delay steps of 0.75 ms.
inline constexpr int64_t kDelayStepUs = 750;
inline constexpr int kEchoSteps = 23;    // an echo after a sent character
inline constexpr int kQuietSteps = 36;   // silence that makes the bus quiet
inline constexpr int kBusySteps = 9500;  // longest wait for a quiet bus
inline constexpr int kLeadSteps = 1900;  // the reply's lead byte after the request
inline constexpr int kCharSteps = 255;   // each further reply character

// Two's complement of the 8-bit sum.
uint8_t body_checksum(std::span<const uint8_t> bytes);

// The characters of a request: 1 + 2 x (6 + data count).
std::vector<uint8_t> encode_request(uint16_t opcode, uint8_t length, uint16_t address, std::span<const uint8_t> data);

// A body byte from its two characters.
uint8_t decode_pair(uint8_t high, uint8_t low);

// Receives one reply, a character at a time. Characters before the lead
// byte are noise and skipped; then the ten header characters, and as many
// more as the length byte says (data and checksum). Each character comes
// with the whole delay steps since the previous one (or since the start,
// for the first); characters before the lead byte all count against the
// lead byte's limit.
class ReplyReceiver {
public:
    enum class State { receiving, complete, failed };

    State feed(platform::LineChar c, int elapsed_steps);
    // The limit ran out with nothing received.
    State time_out();
    // Steps the next character may still take.
    int steps_left() const;

    State state() const { return state_; }
    uint16_t error() const { return error_; }
    // The characters after the lead byte.
    const std::vector<uint8_t>& body_chars() const { return chars_; }

private:
    State fail(uint16_t code);

    State state_ = State::receiving;
    uint16_t error_ = 0;
    bool have_lead_ = false;
    int waited_ = 0;  // steps spent waiting for the lead byte
    size_t expected_ = 10;
    std::vector<uint8_t> chars_;
};

// Checks a received reply and unpacks it into the buffer: the five header
// bytes at [1..5] and the data bytes from [6], as many as the length byte
// says but never more than the buffer holds. 0, or the bus error: 4 for a
// wrong checksum, 8 for a negative acknowledge. The buffer is left alone on
// an error.
uint16_t unpack_reply(std::span<const uint8_t> body_chars, BusBuffer& buffer);

}  // namespace bus
