// The bus reply receiver, fed a character at a time with the delay steps
// that passed before each, then the reply check.
//
// Any stream ends the receiver in one state for good: complete with
// exactly the characters its length byte asks for, or failed with one of
// the transaction's codes; a check of the reply reports a wrong checksum or
// a refusal and then leaves the buffer alone. A well-formed reply, however
// it is paced within the limits and whatever noise comes before it, is
// received whole and unpacked as sent.
#include <algorithm>
#include <numeric>

#include "bus/bus_frame.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"

namespace fuzz {

namespace {

using bus::ReplyReceiver;
using platform::CharFault;
using platform::LineChar;
using State = ReplyReceiver::State;

constexpr uint8_t kFill = 0xA5;

// Steps before a character: mostly short, sometimes past the limits.
int steps_from(uint8_t control) {
    const int steps = control >> 2;
    return steps < 56 ? steps : (steps - 55) * 300;
}

void check_unpack(const std::vector<uint8_t>& chars) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < chars.size(); i += 2) bytes.push_back(bus::decode_pair(chars[i], chars[i + 1]));
    const unsigned sum = std::accumulate(bytes.begin(), bytes.end(), 0u);

    bus::BusBuffer buffer;
    buffer.fill(kFill);
    const uint16_t result = bus::unpack_reply(chars, buffer);
    if ((sum & 0xFF) != 0) {
        FUZZ_CHECK(result == bus::kInvalidChecksum);
    } else if (bytes[1] == bus::kNakOpcode) {
        FUZZ_CHECK(result == bus::kNegativeAcknowledge);
    } else {
        FUZZ_CHECK(result == bus::kBusOk);
    }
    if (result != bus::kBusOk) {
        FUZZ_CHECK(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kFill; }));
        return;
    }
    FUZZ_CHECK(buffer[0] == kFill);
    FUZZ_CHECK(std::equal(bytes.begin(), bytes.begin() + 5, buffer.begin() + 1));
    // As many data bytes as the length byte says, were received and fit.
    const size_t data = std::min({size_t{bytes[2]}, bytes.size() - 6, buffer.size() - bus::kReplyDataAt});
    FUZZ_CHECK(
        std::equal(bytes.begin() + 5, bytes.begin() + 5 + static_cast<long>(data), buffer.begin() + bus::kReplyDataAt));
}

// Any characters, faults and pacing.
void any_stream(Input& in) {
    ReplyReceiver receiver;
    bool lead_seen = false;
    bool faulted = false;
    while (!in.empty()) {
        const uint8_t value = in.byte();
        const uint8_t control = in.byte();
        const State before = receiver.state();
        const uint16_t error_before = receiver.error();
        const size_t count_before = receiver.body_chars().size();

        State now;
        if ((control & 3) == 3) {
            now = receiver.time_out();
        } else {
            const CharFault fault = (control & 3) == 1   ? CharFault::parity
                                    : (control & 3) == 2 ? CharFault::framing
                                                         : CharFault::none;
            if (before == State::receiving && lead_seen && fault != CharFault::none) faulted = true;
            now = receiver.feed(LineChar{value, fault}, steps_from(control));
            if (value == bus::kReplyLead) lead_seen = true;
        }
        FUZZ_CHECK(now == receiver.state());
        if (before != State::receiving) {
            FUZZ_CHECK(now == before && receiver.error() == error_before &&
                       receiver.body_chars().size() == count_before);
        }
        FUZZ_CHECK(receiver.steps_left() >= 0 && receiver.steps_left() <= bus::kLeadSteps);
        FUZZ_CHECK(receiver.body_chars().size() <= 10 + 2 * 256);
    }

    const std::vector<uint8_t>& chars = receiver.body_chars();
    switch (receiver.state()) {
    case State::receiving: FUZZ_CHECK(receiver.error() == bus::kBusOk); break;
    case State::failed: {
        const uint16_t e = receiver.error();
        FUZZ_CHECK(e == bus::kParityError || e == bus::kNoAcknowledge || e == bus::kInterCharDelay ||
                   e == bus::kCollision);
        if (e == bus::kNoAcknowledge) FUZZ_CHECK(chars.empty());
        break;
    }
    case State::complete: {
        FUZZ_CHECK(receiver.error() == bus::kBusOk);
        FUZZ_CHECK(!faulted);
        FUZZ_CHECK(chars.size() >= 12);
        const unsigned length = (chars[4] & 0x0Fu) << 4 | (chars[5] & 0x0Fu);
        FUZZ_CHECK(chars.size() == 10 + 2 * (length + 1));
        check_unpack(chars);
        break;
    }
    }
}

// A correct reply built from the input, with noise before its lead byte.
void well_formed_reply(Input& in) {
    std::vector<uint8_t> body;
    for (int i = 0; i < 5; ++i) body.push_back(in.byte());
    if (body[1] == bus::kNakOpcode) body[1] = 0x79;
    body[2] = static_cast<uint8_t>(body[2] % 21);  // more data than the buffer holds, too
    for (int i = 0; i < body[2]; ++i) body.push_back(in.byte());
    body.push_back(bus::body_checksum(body));

    ReplyReceiver receiver;
    int lead_budget = bus::kLeadSteps;
    const unsigned noise = in.below(8);
    for (unsigned i = 0; i < noise; ++i) {
        uint8_t c = in.byte();
        if (c == bus::kReplyLead) c = 0;
        const int steps = std::min<int>(in.byte(), lead_budget / 16);
        lead_budget -= steps;
        FUZZ_CHECK(receiver.feed(LineChar{c, CharFault::none}, steps) == State::receiving);
    }
    FUZZ_CHECK(receiver.feed(LineChar{bus::kReplyLead, CharFault::none}, std::min<int>(in.byte(), lead_budget)) ==
               State::receiving);
    std::vector<uint8_t> chars;
    for (uint8_t b : body) {
        chars.push_back(static_cast<uint8_t>(0x30 + (b >> 4)));
        chars.push_back(static_cast<uint8_t>(0x30 + (b & 0x0F)));
    }
    for (size_t i = 0; i < chars.size(); ++i) {
        const State state = receiver.feed(LineChar{chars[i], CharFault::none}, in.byte());
        FUZZ_CHECK(state == (i + 1 == chars.size() ? State::complete : State::receiving));
    }
    FUZZ_CHECK(receiver.body_chars() == chars);

    bus::BusBuffer buffer{};
    FUZZ_CHECK(bus::unpack_reply(chars, buffer) == bus::kBusOk);
    FUZZ_CHECK(std::equal(body.begin(), body.begin() + 5, buffer.begin() + 1));
    const size_t fits = std::min<size_t>(body[2], buffer.size() - bus::kReplyDataAt);
    FUZZ_CHECK(
        std::equal(body.begin() + 5, body.begin() + 5 + static_cast<long>(fits), buffer.begin() + bus::kReplyDataAt));
}

}  // namespace

void fuzz_bus_reply(const uint8_t* data, size_t size) {
    Input in(data, size);
    if (in.flag())
        well_formed_reply(in);
    else
        any_stream(in);
}

}  // namespace fuzz
