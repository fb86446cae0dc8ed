// The simulator's own framing: requests in, replies out.
#include <gtest/gtest.h>

#include "sim/frame.h"

namespace {

using sim::Bytes;
using Kind = sim::RequestDecoder::Event::Kind;

Bytes chars(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One stream of characters and what the decoder should make of it. The fields after last are
// compared only when a frame is expected.
struct Case {
    const char* name;
    Bytes input;
    Kind last;                 // what the last character gives
    std::uint16_t opcode = 0;  // for a frame
    std::uint8_t length = 0;
    std::uint16_t address = 0;
    Bytes data;
};

// gtest finds this function by its name and signature, and so reports a case by its name instead
// of a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Decoder : public ::testing::TestWithParam<Case> {};

// Feeds the input one character at a time and judges the event of the last one. Earlier characters
// may give any kind but a frame.
TEST_P(Decoder, TakesRequestsApartCharacterByCharacter)
{
    const Case& c = GetParam();
    sim::RequestDecoder d;
    sim::RequestDecoder::Event ev;
    for (std::size_t i = 0; i < c.input.size(); ++i) {
        ev = d.feed(c.input[i]);
        if (i + 1 < c.input.size() && ev.kind == Kind::frame) FAIL() << "a frame before the end";
    }
    ASSERT_EQ(ev.kind, c.last);
    if (c.last != Kind::frame) return;
    EXPECT_EQ(ev.frame.opcode, c.opcode);
    EXPECT_EQ(ev.frame.length, c.length);
    EXPECT_EQ(ev.frame.address, c.address);
    EXPECT_EQ(ev.frame.data, c.data);
    EXPECT_FALSE(d.in_request());
}

// Puts the lead 0x04 before the text. Each character after it is 0x30 plus four bits, so '='
// stands for D and '?' for F, as in the checksum DF.
Bytes with_lead(const std::string& s)
{
    Bytes b{0x04};
    for (char c : s) b.push_back(static_cast<std::uint8_t>(c));
    return b;
}

const Case cases[] = {
    // OPEN_1: 00 21 00 00 00, checksum DF.
    {"Open1", with_lead("0021000000=?"), Kind::frame, 0x21, 0, 0, {}},
    // A read asks with its length and carries no data: 00 79 09 B6 13, B5.
    {"ReadAsksWithItsLength", with_lead("007909;613;5"), Kind::frame, 0x79, 9, 0xB613, {}},
    // A write carries two data bytes: 00 59 02 B6 00 | 00 5C, checksum 93.
    {"WriteCarriesTwoBytes", with_lead("005902;600005<93"), Kind::frame, 0x59, 2, 0xB600, {0x00, 0x5C}},
    {"BadChecksum", with_lead("0021000000=>"), Kind::broken, 0, 0, 0, {}},
    {"NotANibble", with_lead("0021A"), Kind::broken, 0, 0, 0, {}},
    {"NewLeadCutsShort", with_lead("002100\x04"), Kind::broken, 0, 0, 0, {}},
    {"StrayBeforeAnyLead", chars("0"), Kind::stray, 0, 0, 0, {}},
    {"NoiseThenRequest",
     Bytes{0x55, 0x1C, 0x04, '0', '0', '2', '1', '0', '0', '0', '0', '0', '0', '=', '?'},
     Kind::frame,
     0x21,
     0,
     0,
     {}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(All, Decoder, ::testing::ValuesIn(cases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Frame, ReplyGoesOutAsLeadAndNibblePairs)
{
    // The reply to READ_BYTES B613 x1: 00 79 02 B6 13 | 00 32, checksum 8A.
    const sim::Frame reply{0x79, 2, 0xB613, {0x00, 0x32}};
    const Bytes expected{0x1C, '0', '0', '7', '9', '0', '2', ';', '6', '1', '3', '0', '0', '3', '2', '8', ':'};
    EXPECT_EQ(sim::encode_reply(reply), expected);
    Bytes spoiled = expected;
    // ':' is A and ';' is B, so the checksum becomes 8B, one above the right 8A; the other
    // characters must stay as they are.
    spoiled.back() = ';';
    EXPECT_EQ(sim::encode_reply(reply, 1), spoiled);
}

}  // namespace
