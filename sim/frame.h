// Bus messages as the units see them: requests arrive as a lead byte and
// nibble-pair characters, replies leave the same way.
//
// The simulator has its own framing on purpose: it must not share code with
// the program's bus layer, so that each checks the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

namespace op {
inline constexpr std::uint16_t open_1 = 0x21;
inline constexpr std::uint16_t close = 0x23;
inline constexpr std::uint16_t nak = 0x25;
inline constexpr std::uint16_t set_rate = 0x2E;
inline constexpr std::uint16_t open_2 = 0x30;
inline constexpr std::uint16_t select_receiver = 0x37;
inline constexpr std::uint16_t select_transmitter = 0x39;
inline constexpr std::uint16_t set_rx_level = 0x3C;
inline constexpr std::uint16_t set_tx_level = 0x3D;
inline constexpr std::uint16_t write_byte = 0x59;
inline constexpr std::uint16_t read_bytes = 0x79;
}  // namespace op

inline constexpr std::uint8_t request_lead = 0x04;
inline constexpr std::uint8_t reply_lead = 0x1C;

struct Frame {
    std::uint16_t opcode = 0;
    std::uint8_t length = 0;
    std::uint16_t address = 0;
    Bytes data;
};

// "OPEN_1", ... or "op 0x4A" for an opcode nobody knows.
std::string opcode_name(std::uint16_t opcode);

// The two's complement of the 8-bit sum, so that bytes plus checksum sum to 0.
std::uint8_t checksum_of(const Bytes& bytes);

// Header and data bytes of a frame, without the checksum.
Bytes body_of(const Frame& frame);

// A request carries no data for a read (its length asks for bytes); every
// other request carries as many data bytes as its length says.
std::size_t request_data_count(std::uint16_t opcode, std::uint8_t length);

// The characters of a reply on the wire. `checksum_skew` is added to the
// checksum byte: 0 for a good reply, anything else for a corrupted one.
Bytes encode_reply(const Frame& frame, std::uint8_t checksum_skew = 0);

// Push decoder for requests: one character at a time.
class RequestDecoder {
public:
    struct Event {
        enum class Kind { none, frame, broken, stray };
        Kind kind = Kind::none;
        Frame frame;         // for Kind::frame
        std::string reason;  // for Kind::broken
        Bytes body;          // the bytes decoded so far (trace)
    };

    Event feed(std::uint8_t c);

    // Drops a request in progress (line speed changed, the sender fell silent).
    Event abandon(const std::string& reason);

    bool in_request() const { return active_; }

private:
    Event finish();

    bool active_ = false;
    bool have_high_ = false;
    std::uint8_t high_ = 0;
    Bytes body_;
    std::size_t expected_ = 0;  // body bytes incl. checksum, known after the header
};

}  // namespace sim
