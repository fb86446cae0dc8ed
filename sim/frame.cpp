/*
 * Turns bus messages into wire characters and back. Each body byte travels as two characters, 0x30
 * plus a nibble, high nibble first, so they stay within 0x30 to 0x3F and can't be taken for either
 * lead byte. Replies pass through body_of, checksum_of and put_pair inside encode_reply. Requests
 * enter one character at a time through RequestDecoder::feed, which gathers bytes until the header
 * reveals the full size and then lets finish judge the checksum; the decoder's members hold its
 * place between calls.
 */
#include "sim/frame.h"

#include <cstdio>

namespace sim {

namespace {

constexpr std::size_t header_size = 5;  // opcode (2), length, address (2)

// 0xB6 goes out as 0x3B, 0x36.
void put_pair(Bytes& out, std::uint8_t b)
{
    out.push_back(static_cast<std::uint8_t>(0x30 + (b >> 4)));
    out.push_back(static_cast<std::uint8_t>(0x30 + (b & 0x0F)));
}

}  // namespace

std::string opcode_name(std::uint16_t opcode)
{
    switch (opcode) {
    case op::open_1: return "OPEN_1";
    case op::close: return "CLOSE";
    case op::nak: return "NAK";
    case op::set_rate: return "SET_RATE";
    case op::open_2: return "OPEN_2";
    case op::select_receiver: return "SELECT_RECEIVER";
    case op::select_transmitter: return "SELECT_TRANSMITTER";
    case op::set_rx_level: return "SET_RX_LEVEL";
    case op::set_tx_level: return "SET_TX_LEVEL";
    case op::write_byte: return "WRITE_BYTE";
    case op::read_bytes: return "READ_BYTES";
    default: break;
    }
    char text[16];
    // Padded to four digits: 0x4A gives "op 0x004A".
    std::snprintf(text, sizeof text, "op 0x%04X", static_cast<unsigned>(opcode));
    return text;
}

std::uint8_t checksum_of(const Bytes& bytes)
{
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    // The outer mask turns 256 into 0 when the sum is already a multiple of 256. Bytes 00 79 10 B6
    // 00 sum to 0x13F, so the checksum is 0x100 - 0x3F = 0xC1.
    return static_cast<std::uint8_t>((256 - (sum & 0xFF)) & 0xFF);
}

Bytes body_of(const Frame& frame)
{
    Bytes body;
    body.reserve(5 + frame.data.size());
    body.push_back(static_cast<std::uint8_t>(frame.opcode >> 8));
    body.push_back(static_cast<std::uint8_t>(frame.opcode & 0xFF));
    // Copied as given, not taken from data.size(); the caller keeps the two in step.
    body.push_back(frame.length);
    body.push_back(static_cast<std::uint8_t>(frame.address >> 8));
    body.push_back(static_cast<std::uint8_t>(frame.address & 0xFF));
    for (std::uint8_t b : frame.data) body.push_back(b);
    return body;
}

std::size_t request_data_count(std::uint16_t opcode, std::uint8_t length)
{
    return opcode == op::read_bytes ? 0 : length;
}

Bytes encode_reply(const Frame& frame, std::uint8_t checksum_skew)
{
    Bytes body = body_of(frame);
    const auto sum = static_cast<std::uint8_t>(checksum_of(body) + checksum_skew);
    Bytes wire{reply_lead};
    for (std::uint8_t b : body) put_pair(wire, b);
    put_pair(wire, sum);
    return wire;
}

RequestDecoder::Event RequestDecoder::feed(std::uint8_t c)
{
    Event event;
    if (c == request_lead) {
        // A lead byte can never occur inside a body, so it always starts afresh.
        if (active_) event = abandon("request cut short by a new lead byte");
        // The event may report the old request as broken while the new one is already under way.
        active_ = true;
        have_high_ = false;
        body_.clear();
        expected_ = 0;
        return event;
    }
    if (!active_) {
        event.kind = Event::Kind::stray;
        return event;
    }
    if (c < 0x30 || c > 0x3F) {
        char why[48];
        std::snprintf(why, sizeof why, "character 0x%02X is not a nibble", c);
        return abandon(why);
    }
    const auto nibble = static_cast<std::uint8_t>(c - 0x30);
    if (!have_high_) {
        high_ = nibble;
        have_high_ = true;
        return event;
    }
    have_high_ = false;
    body_.push_back(static_cast<std::uint8_t>((high_ << 4) | nibble));
    if (body_.size() == header_size) {
        const auto opcode = static_cast<std::uint16_t>((body_[0] << 8) | body_[1]);
        // A read of 16 bytes needs 5 + 0 + 1 = 6 body bytes, a write of one byte 5 + 1 + 1 = 7.
        expected_ = header_size + request_data_count(opcode, body_[2]) + 1;
    }
    if (expected_ != 0 && body_.size() == expected_) return finish();
    return event;
}

// Gives an event of kind none when no request is in progress, so a caller need not ask first.
RequestDecoder::Event RequestDecoder::abandon(const std::string& reason)
{
    Event event;
    if (!active_) return event;
    event.kind = Event::Kind::broken;
    event.reason = reason;
    event.body = body_;
    active_ = false;
    have_high_ = false;
    body_.clear();
    expected_ = 0;
    return event;
}

// feed has already cleared have_high_. The sum includes the checksum byte, so an intact request
// comes to 0 modulo 256.
RequestDecoder::Event RequestDecoder::finish()
{
    Event event;
    event.body = body_;
    unsigned sum = 0;
    for (std::uint8_t b : body_) sum += b;
    if ((sum & 0xFF) != 0) {
        event.kind = Event::Kind::broken;
        event.reason = "request checksum does not add up";
    } else {
        event.kind = Event::Kind::frame;
        Frame& f = event.frame;
        f.opcode = static_cast<std::uint16_t>((body_[0] << 8) | body_[1]);
        f.length = body_[2];
        f.address = static_cast<std::uint16_t>((body_[3] << 8) | body_[4]);
        // Leaves out the header in front and the checksum at the end.
        f.data.assign(body_.begin() + header_size, body_.end() - 1);
    }
    active_ = false;
    body_.clear();
    expected_ = 0;
    return event;
}

}  // namespace sim
