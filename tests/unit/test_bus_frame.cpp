// Bus messages byte for byte: request characters, the reply receiver fed
// from tables, the reply check, the error texts, and the port layer's
// character formats and error marks.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "bus/bus_frame.h"
#include "bus/stx_com.h"
#include "platform/serial.h"

namespace {

using platform::CharFault;
using platform::LineChar;

// Spells expected characters as a literal. The view ends at the first NUL, which none of these
// strings holds: a body character is 0x30 plus a nibble, so B, C, D, E and F appear as ; < = > and
// ?. The lead byte stands in a literal of its own because a hex escape would swallow the hex
// digits after it.
std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Length and data are separate inputs: READ_BYTES has length 2 and no data, WRITE_BYTE has length
// 2 and two data bytes. The encoder therefore cannot derive one from the other.
TEST(BusFrame, RequestsGoOutByteForByte) {
    struct Case {
        const char* what;
        uint16_t opcode;
        uint8_t length;
        uint16_t address;
        std::vector<uint8_t> data;
        std::vector<uint8_t> chars;
    };
    const Case cases[] = {
        // 00 21 00 00 00, checksum DF.
        {"OPEN_1",
         bus::OPEN_1,
         0,
         0,
         {},
         bytes("\x04"
               "0021000000=?")},
        // 00 79 02 B6 13, checksum BC: one byte of the serial number.
        {"READ_BYTES",
         bus::READ_BYTES,
         2,
         0xB613,
         {},
         bytes("\x04"
               "007902;613;<")},
        // 00 59 02 B6 2E 00 5A, checksum 67.
        {"WRITE_BYTE",
         bus::WRITE_BYTE,
         2,
         0xB62E,
         {0x00, 0x5A},
         bytes("\x04"
               "005902;62>005:67")},
        // 00 2E 02 00 00 00 04, checksum CC.
        {"SET_RATE",
         bus::SET_RATE,
         2,
         0,
         {0x00, 0x04},
         bytes("\x04"
               "002>0200000004<<")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> sent = bus::encode_request(c.opcode, c.length, c.address, c.data);
        EXPECT_EQ(sent, c.chars);
        // One lead byte, then two characters for each header byte (five), data byte and the
        // checksum: OPEN_1 gives 1 + 2 * 6 = 13, WRITE_BYTE with two data bytes 1 + 2 * 8 = 17.
        EXPECT_EQ(sent.size(), 1 + 2 * (6 + c.data.size()));
    }
}

TEST(BusFrame, ChecksumMakesTheBodySumToZero) {
    // These bytes add up to 0x138, so the checksum has to be 0xC8 to bring the total to 0x200.
    const std::vector<uint8_t> body{0x00, 0x79, 0x09, 0xB6, 0x00};
    unsigned sum = bus::body_checksum(body);
    for (uint8_t b : body) sum += b;
    EXPECT_EQ(sum % 256, 0u);
    // A body that already sums to zero needs 0; taking its sum from 256 without reducing the
    // result would give 256, which does not fit a byte.
    EXPECT_EQ(bus::body_checksum(std::vector<uint8_t>{0x00, 0x00}), 0x00);
}

// A reply as a unit sends it: lead byte, then the body as nibble characters.
std::vector<uint8_t> reply(uint16_t opcode, uint16_t address, const std::vector<uint8_t>& data, int checksum_skew = 0) {
    // The length byte is data.size() cut to eight bits, so the header agrees with the data up to
    // 255 bytes.
    std::vector<uint8_t> body{static_cast<uint8_t>(opcode >> 8), static_cast<uint8_t>(opcode),
                              static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                              static_cast<uint8_t>(address)};
    body.insert(body.end(), data.begin(), data.end());
    // The checksum covers the header and data, and is worked out before it is appended. A skew of
    // 1 makes the body sum to 1 instead of 0 and leaves the other bytes as they were.
    body.push_back(static_cast<uint8_t>(bus::body_checksum(body) + checksum_skew));
    std::vector<uint8_t> chars{bus::kReplyLead};
    for (uint8_t b : body) {
        // High nibble first: 0xB6 goes out as 0x3B 0x36.
        chars.push_back(static_cast<uint8_t>(0x30 + (b >> 4)));
        chars.push_back(static_cast<uint8_t>(0x30 + (b & 0x0F)));
    }
    return chars;
}

// One step of receiver input: a character with its fault mark, and the delay steps since the
// character before it.
struct Fed {
    LineChar c;
    int elapsed;
};

// Gives the same delay to each character and no fault; the tests then change single entries by
// index to place an error or a pause.
std::vector<Fed> prompt(const std::vector<uint8_t>& chars, int elapsed = 1) {
    std::vector<Fed> fed;
    for (uint8_t c : chars) fed.push_back({{c, CharFault::none}, elapsed});
    return fed;
}

// Joins two stretches of input in order, so that noise and a reply can have different delays.
std::vector<Fed> operator+(std::vector<Fed> a, const std::vector<Fed>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BusFrame, ReceiverFromTables) {
    using State = bus::ReplyReceiver::State;
    // Index 0 is the lead byte, 1 to 10 the header, 11 and 12 the data byte, 13 and 14 the
    // checksum. A fault at index n should leave n - 1 body characters, since the lead byte is not
    // kept: index 3 leaves 2, index 12 leaves 11.
    const std::vector<uint8_t> ack = reply(bus::OPEN_1, 0, {0x00});  // 1 + 14 characters
    std::vector<Fed> parity_in_header = prompt(ack);
    parity_in_header[3].c.fault = CharFault::parity;
    std::vector<Fed> framing_in_data = prompt(ack);
    framing_in_data[12].c.fault = CharFault::framing;
    std::vector<Fed> late_char = prompt(ack);
    // The pair 256 and 255 pins the limit between characters: 255 steps still pass, 256 fail with
    // the six body characters before index 7 kept.
    late_char[7].elapsed = 256;
    std::vector<Fed> just_in_time = prompt(ack);
    just_in_time[7].elapsed = 255;
    std::vector<Fed> marked_noise = prompt({0x55}) + prompt(ack);
    marked_noise[0].c.fault = CharFault::parity;
    // The lead byte and seven body characters, which stops in the middle of the fourth body byte.
    const std::vector<uint8_t> half(ack.begin(), ack.begin() + 8);

    struct Case {
        const char* what;
        std::vector<Fed> fed;
        bool time_out_after;
        State state;
        uint16_t error;
        size_t body_chars;
    };
    // Noise does not restart the wait for the lead byte, because the delays add up: 1000 + 900
    // steps are accepted, 1000 + 901 are not. A time-out gives kNoAcknowledge before the lead byte
    // and kInterCharDelay after it.
    const Case cases[] = {
        {"a plain reply", prompt(ack), false, State::complete, 0, 14},
        {"noise before the lead byte is skipped", prompt({0x55, 0x33, 0x7E}, 100) + prompt(ack), false, State::complete,
         0, 14},
        {"a marked character before the lead byte is noise too", marked_noise, false, State::complete, 0, 14},
        {"the lead byte at the limit",
         prompt({0x55}, 1000) + prompt({0x1C}, 900) + prompt({ack.begin() + 1, ack.end()}), false, State::complete, 0,
         14},
        {"noise and lead byte together too late", prompt({0x55}, 1000) + prompt(ack, 901), false, State::failed,
         bus::kNoAcknowledge, 0},
        {"nothing at all", {}, true, State::failed, bus::kNoAcknowledge, 0},
        {"only noise", prompt({0x55, 0x55}), true, State::failed, bus::kNoAcknowledge, 0},
        {"a character 255 steps after the last", just_in_time, false, State::complete, 0, 14},
        {"a character 256 steps after the last", late_char, false, State::failed, bus::kInterCharDelay, 6},
        {"the reply stops half-way", prompt(half), true, State::failed, bus::kInterCharDelay, 7},
        {"a parity error in the header", parity_in_header, false, State::failed, bus::kParityError, 2},
        {"a framing error in the data", framing_in_data, false, State::failed, bus::kCollision, 11},
        // The length byte sets the count: 9 data bytes, 10 + 20 characters.
        {"a full read", prompt(reply(bus::READ_BYTES, 0xB600, {0, 1, 2, 3, 4, 5, 6, 7, 8})), false, State::complete, 0,
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus::ReplyReceiver receiver;
        // Feeding goes on after a failure, so the checks below also require that later characters
        // change neither the first error nor the body count.
        for (const Fed& f : c.fed) receiver.feed(f.c, f.elapsed);
        if (c.time_out_after) receiver.time_out();
        EXPECT_EQ(receiver.state(), c.state);
        EXPECT_EQ(receiver.error(), c.error);
        EXPECT_EQ(receiver.body_chars().size(), c.body_chars);
    }
}

TEST(BusFrame, ReceiverTellsHowLongTheNextCharacterMayTake) {
    bus::ReplyReceiver receiver;
    // The caller can use steps_left() as its read limit. 400 steps of noise come off the lead
    // limit, while the lead byte switches to the full limit between characters, whatever its own
    // 100 steps used up.
    EXPECT_EQ(receiver.steps_left(), bus::kLeadSteps);
    receiver.feed({0x55, CharFault::none}, 400);
    EXPECT_EQ(receiver.steps_left(), bus::kLeadSteps - 400);
    receiver.feed({bus::kReplyLead, CharFault::none}, 100);
    EXPECT_EQ(receiver.steps_left(), bus::kCharSteps);
}

// Drops the lead byte, as the receiver does, so that a built reply can go straight to
// unpack_reply. The input must not be empty.
std::vector<uint8_t> body_of(const std::vector<uint8_t>& chars) { return {chars.begin() + 1, chars.end()}; }

TEST(BusFrame, ReplyIsCheckedAndUnpacked) {
    bus::BusBuffer buffer{};
    ASSERT_EQ(bus::unpack_reply(body_of(reply(bus::READ_BYTES, 0xB613, {0x00, 0x32, 0x33})), buffer), 0);
    // The message starts at index 1: opcode in 1 and 2, length in 3, address in 4 and 5, data from
    // 6. The checksum is not copied, so index 9 stays 0.
    const bus::BusBuffer expected{0, 0x00, 0x79, 0x03, 0xB6, 0x13, 0x00, 0x32, 0x33};
    EXPECT_EQ(buffer, expected);
}

TEST(BusFrame, ChecksumIsLookedAtBeforeTheOpcode) {
    struct Case {
        const char* what;
        std::vector<uint8_t> chars;
        uint16_t error;
    };
    const Case cases[] = {
        {"a wrong checksum", reply(bus::READ_BYTES, 0xB600, {0x00, 0x5A}, 1), bus::kInvalidChecksum},
        {"a refusal", reply(bus::NAK, 0xB600, {0x00, 0x79}), bus::kNegativeAcknowledge},
        {"a refusal with a wrong checksum", reply(bus::NAK, 0xB600, {0x00, 0x79}, 1), bus::kInvalidChecksum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus::BusBuffer buffer{};
        // The fill value makes a write visible: a copied reply would put the opcode's high byte,
        // 0x00 for READ_BYTES, at index 1.
        buffer.fill(0xEE);
        EXPECT_EQ(bus::unpack_reply(body_of(c.chars), buffer), c.error);
        EXPECT_EQ(buffer[1], 0xEE) << "the buffer is left alone on an error";
    }
}

TEST(BusFrame, LongReplyCopiesNoMoreThanTheBufferHolds) {
    std::vector<uint8_t> data(40);
    // The values run from 0xA0 to 0xC7, none of them zero, so a data byte written beyond the
    // buffer would show in the guard.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xA0 + i);
    const std::vector<uint8_t> chars = reply(bus::READ_BYTES, 0xB600, data);

    // The receiver reads the whole reply, so the bus stays in step...
    bus::ReplyReceiver receiver;
    for (const Fed& f : prompt(chars)) receiver.feed(f.c, f.elapsed);
    ASSERT_EQ(receiver.state(), bus::ReplyReceiver::State::complete);

    // ...and the buffer gets what fits, nothing beyond it.
    struct Guarded {
        // The guard array follows the buffer in the same object, where an overrun would land
        // first.
        bus::BusBuffer buffer{};
        std::array<uint8_t, 16> after{};
    } guarded;
    ASSERT_EQ(bus::unpack_reply(receiver.body_chars(), guarded.buffer), 0);
    EXPECT_EQ(guarded.buffer[6], 0xA0);
    // Data starts at index 6, so index 15 holds the tenth byte, 0xA0 + 9.
    EXPECT_EQ(guarded.buffer[15], 0xA9);
    for (uint8_t b : guarded.after) EXPECT_EQ(b, 0);
}

TEST(BusFrame, AnyBytesAtAllAreSafe) {
    // The fixed seed repeats the same input on each run, so a failing round can be reproduced.
    std::mt19937 random(4711);
    for (int round = 0; round < 2000; ++round) {
        bus::ReplyReceiver receiver;
        const int count = static_cast<int>(random() % 700);
        for (int i = 0; i < count && receiver.state() == bus::ReplyReceiver::State::receiving; ++i) {
            // Mostly nibble characters, a lead byte now and then.
            const uint8_t c = random() % 8 == 0 ? bus::kReplyLead : static_cast<uint8_t>(0x30 + random() % 16);
            receiver.feed({c, CharFault::none}, static_cast<int>(random() % 4));
        }
        bus::BusBuffer buffer{};
        // Called whatever state the receiver ended in, so the body may be empty or cut off between
        // two nibbles; unpack_reply still has to answer with one of the three results below.
        const uint16_t error = bus::unpack_reply(receiver.body_chars(), buffer);
        EXPECT_TRUE(error == 0 || error == bus::kInvalidChecksum || error == bus::kNegativeAcknowledge);
    }
}

// Codes 0 and 10 lie just outside the texts for 1 to 9 and give an empty string.
TEST(BusFrame, ErrorTexts) {
    const std::pair<uint16_t, const char*> texts[] = {
        {0, ""},
        {1, " #1 - Parity Error"},
        {2, " #2 - No Acknowledge"},
        {3, " #3 - Inter-Packet Delay Violation"},
        {4, " #4 - Invalid Checksum"},
        {5, " #5 - Power Failure"},
        {6, " #6 - Multiple Collisions"},
        {7, " #7 - Invalid Opcode"},
        {8, " #8 - Negative Acknowledge"},
        {9, " #9 - No-Program Acknowledge"},
        {10, ""},
    };
    for (const auto& [code, text] : texts) EXPECT_EQ(bus::bus_error_text(code), text) << code;
}

// The byte is laid out like a UART line control register: bits 1..0 give the data bits, bit 2 the
// stop bits, bits 3 to 5 the parity. 0x1A has 10 in the low bits (7 data bits), parity on and
// even: 7E1. Setting bit 5 as well turns odd into mark and even into space.
TEST(SerialFormat, LineControlBytes) {
    const std::pair<uint8_t, const char*> formats[] = {
        {0x1A, "7E1"}, {0x03, "8N1"}, {0x0B, "8O1"}, {0x07, "8N2"}, {0x02, "7N1"}, {0x2B, "8M1"}, {0x3B, "8S1"},
    };
    for (const auto& [lcr, name] : formats) EXPECT_EQ(platform::format_name(lcr), name) << int(lcr);
}

// 0xFF opens an escape: a second 0xFF means a plain 0xFF, while 0x00 means that the next byte is a
// marked character. The decoder must hold this state between calls, since bytes arrive singly.
TEST(SerialFormat, ErrorMarksAreUndone) {
    struct Case {
        const char* what;
        std::vector<uint8_t> raw;
        std::vector<std::pair<uint8_t, bool>> chars;  // value, marked
    };
    const Case cases[] = {
        {"plain characters", {0x04, 0x1C, 0x30}, {{0x04, false}, {0x1C, false}, {0x30, false}}},
        {"a data 0xFF comes doubled", {0xFF, 0xFF, 0x31}, {{0xFF, false}, {0x31, false}}},
        {"an error mark", {0x30, 0xFF, 0x00, 0x3A, 0x31}, {{0x30, false}, {0x3A, true}, {0x31, false}}},
        {"a break", {0xFF, 0x00, 0x00}, {{0x00, true}}},
        {"a mark on a 0xFF", {0xFF, 0x00, 0xFF}, {{0xFF, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MarkedInput input;
        std::vector<std::pair<uint8_t, bool>> got;
        // No character comes out while an escape is incomplete: the five raw bytes of the error
        // mark case yield three characters.
        for (uint8_t b : c.raw)
            if (auto ch = input.feed(b)) got.emplace_back(ch->value, ch->marked);
        EXPECT_EQ(got, c.chars);
    }
}

}  // namespace
