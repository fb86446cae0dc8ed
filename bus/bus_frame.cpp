/*
 * Turns bus requests into character frames and takes replies apart again. A request goes out as a
 * lead character and two characters per body byte, the last byte a checksum. ReplyReceiver
 * collects a reply character by character until it completes or fails; unpack_reply then checks
 * the collected characters, without the lead, and fills the buffer.
 */
#include "bus/bus_frame.h"

#include <algorithm>

namespace bus {

uint8_t body_checksum(std::span<const uint8_t> bytes) {
    // The bytes and their checksum add up to 0 modulo 256: a sum of 0x123 gives 0xDD, and a low
    // byte of 0 wraps to 0.
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

std::vector<uint8_t> encode_request(uint16_t opcode, uint8_t length, uint16_t address, std::span<const uint8_t> data) {
    std::vector<uint8_t> body{static_cast<uint8_t>(opcode >> 8), static_cast<uint8_t>(opcode & 0xFF), length,
                              static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF)};
    body.insert(body.end(), data.begin(), data.end());
    body.push_back(body_checksum(body));

    std::vector<uint8_t> chars{kRequestLead};
    chars.reserve(1 + 2 * body.size());
    for (uint8_t b : body) {
        chars.push_back(static_cast<uint8_t>(0x30 + (b >> 4)));
        chars.push_back(static_cast<uint8_t>(0x30 + (b & 0x0F)));
    }
    return chars;
}

// Undoes the 0x30 offset of each nibble: 0x33 and 0x3B give 0x3B.
uint8_t decode_pair(uint8_t high, uint8_t low) { return static_cast<uint8_t>((high - 0x30) * 16 + (low - 0x30)); }

ReplyReceiver::State ReplyReceiver::fail(uint16_t code) {
    error_ = code;
    state_ = State::failed;
    return state_;
}

ReplyReceiver::State ReplyReceiver::feed(platform::LineChar c, int elapsed_steps) {
    if (state_ != State::receiving) return state_;
    if (!have_lead_) {
        // Characters before the lead are dropped, but their time adds up, so noise cannot extend
        // the wait.
        waited_ += elapsed_steps;
        if (waited_ > kLeadSteps) return fail(kNoAcknowledge);
        // Only the value is looked at before the reply has begun.
        if (c.value == kReplyLead) have_lead_ = true;
        return state_;
    }
    if (elapsed_steps > kCharSteps) return fail(kInterCharDelay);
    if (c.fault == platform::CharFault::parity) return fail(kParityError);
    if (c.fault == platform::CharFault::framing) return fail(kCollision);
    chars_.push_back(c.value);
    if (chars_.size() == 10) {
        // The length byte, each of its characters taken by its low nibble.
        const unsigned length = (chars_[4] & 0x0Fu) << 4 | (chars_[5] & 0x0Fu);
        // Ten characters of opcode, length and address, then the data and one checksum byte:
        // length 8 makes 28.
        expected_ = 10 + (length + 1) * 2;
    }
    if (chars_.size() == expected_) state_ = State::complete;
    return state_;
}

ReplyReceiver::State ReplyReceiver::time_out() {
    if (state_ != State::receiving) return state_;
    return fail(have_lead_ ? kInterCharDelay : kNoAcknowledge);
}

// The wait left for the next character: the unspent lead time, then a full allowance per
// character; 0 once complete or failed.
int ReplyReceiver::steps_left() const {
    if (state_ != State::receiving) return 0;
    return have_lead_ ? kCharSteps : std::max(0, kLeadSteps - waited_);
}

uint16_t unpack_reply(std::span<const uint8_t> body_chars, BusBuffer& buffer) {
    std::vector<uint8_t> bytes;
    bytes.reserve(body_chars.size() / 2);
    for (size_t i = 0; i + 1 < body_chars.size(); i += 2)
        bytes.push_back(decode_pair(body_chars[i], body_chars[i + 1]));
    // Five header bytes and the checksum are the least a reply holds.
    if (bytes.size() < 6) return kInvalidChecksum;
    const std::span<const uint8_t> summed(bytes.data(), bytes.size() - 1);
    if (body_checksum(summed) != bytes.back()) return kInvalidChecksum;
    // Tested after the checksum; every error return leaves the buffer untouched.
    if (bytes[1] == kNakOpcode) return kNegativeAcknowledge;

    std::copy_n(bytes.begin(), 5, buffer.begin() + 1);
    // The length byte says how much data follows; the buffer says how much
    // fits. The rest was received to stay in step and is dropped.
    const size_t data_count = std::min<size_t>(bytes[2], bytes.size() - 6);
    const size_t fits = std::min(data_count, buffer.size() - kReplyDataAt);
    std::copy_n(bytes.begin() + 5, fits, buffer.begin() + kReplyDataAt);
    return kBusOk;
}

}  // namespace bus
