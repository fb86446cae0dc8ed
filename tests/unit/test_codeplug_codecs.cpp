// The pure codecs of the memory images: band bytes, frequency words on both
// grids, squelch type bits, squelch code words, the harmonic flag, display
// codes and the accessory block's default and checksum.
#include <cmath>
#include <gtest/gtest.h>

#include "editor/radio_config.h"
#include "editor/tones.h"
#include "radio/codeplug_encode.h"
#include "radio/codeplug_image.h"
#include "radio/frequency_code.h"
#include "radio/remote_board.h"
#include "radio/squelch_code.h"

namespace {

using namespace editor;
using radio::ChannelSteps;
using radio::Side;

// Steps in Hz for grid 1 and grid 2. The trunked bands have the same step twice, so they have one
// grid.
constexpr ChannelSteps kNarrow{5000, 6250};
constexpr ChannelSteps kTrunk{12500, 12500};

// The cases fit a mask of 0x1B: 0x48 becomes 0x08 and 0xE4 becomes 0x00, both listed, while 0x10
// passes unchanged and has no band. Masking must come before the lookup, or stray high bits would
// hide a valid band.
TEST(CodeplugCodecs, BandByteIsMaskedThenLookedUp) {
    struct Case {
        uint8_t byte;
        uint8_t band;
    };
    const Case cases[] = {
        {0x00, VHF_1},
        {0x08, VHF_2},
        {0x01, UHF_1},
        {0x09, UHF_2},
        {0x11, UHF_3},
        {0x19, UHF_4},
        {0x02, T800},
        {0x0A, T900},
        {0x03, LOW_1},
        {0x0B, LOW_2},
        {0x13, LOW_3},
        {0x1B, LOW_4},
        // Bits outside the mask do not count; T801's 0x06 masks to T800.
        {0x48, VHF_2},
        {0x81, UHF_1},
        {0xE4, VHF_1},
        {0x06, T800},
        {0x82, T800},
        // Unlisted under the mask: no band.
        {0x10, 0},
        {0x18, 0},
        {0x12, 0},
        {0x1A, 0},
    };
    for (const Case& c : cases) {
        // Streamed as an int, because a uint8_t would print as a character.
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(radio::band_of_byte(c.byte), c.band);
    }
}

// Bit 15 selects the grid and the low 15 bits count channels from the base. 155.00625 MHz is
// 19006.25 kHz above 136 MHz, not a multiple of 5 but 3041 steps of 6.25, hence 0x8BE1. 146.0 MHz
// lies on both grids and takes grid 1: 2000 steps, 0x07D0.
TEST(CodeplugCodecs, FrequencyWordsOnBothGridsAtTheBandEdges) {
    struct Case {
        int band;
        double mhz;
        uint16_t word;
    };
    // On UHF, 403.0 MHz is 82 steps of 5 kHz above 402.59, but 403.00625 is 92 steps of 6.25 kHz
    // above 402.43125. Using one base for both grids would shift the channels of the other.
    const Case cases[] = {
        // VHF: both grids from 136 MHz.
        {VHF_1, 136.0, 0x0000},
        {VHF_1, 136.00625, 0x8001},
        {VHF_2, 146.0, 0x07D0},
        {VHF_2, 155.00625, 0x8BE1},
        {VHF_1, 162.0, 0x1450},
        {VHF_2, 173.99375, 0x97BF},
        {VHF_2, 174.0, 0x1DB0},
        // UHF: the base follows the grid.
        {UHF_1, 403.0, 0x0052},
        {UHF_1, 403.00625, 0x805C},
        {UHF_2, 402.4375, 0x8001},
        {UHF_2, 458.525, 0x2BB3},
        {UHF_4, 469.99375, 0xAA3A},
        {UHF_3, 470.0, 0x34AA},
        // 800 and 900 MHz: one grid of 12.5 kHz.
        {T800, 806.0, 0x005B},
        {T801, 851.0125, 0x0E6C},
        {T800, 870.0, 0x145B},
        {T900, 894.4, 0x0000},
        {T900, 915.0125, 0x0671},
        {T900, 941.0, 0x0E90},
        // LOW: from 0 Hz.
        {LOW_2, 29.7, 0x1734},
        {LOW_2, 29.70625, 0x9291},
        {LOW_2, 35.00625, 0x95E1},
        {LOW_4, 49.99375, 0x9F3F},
        {LOW_4, 50.0, 0x2710},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "band " << c.band << " " << c.mhz << " MHz");
        const ChannelSteps steps = radio::channel_steps_of(c.band);
        EXPECT_EQ(radio::encode_frequency(c.mhz * 1000.0, c.band, steps), c.word);
        // The tolerance allows for floating-point rounding in either direction; it is far below
        // one channel step.
        EXPECT_NEAR(radio::decode_frequency(c.word, c.band), c.mhz * 1000.0, 1e-6);
    }
    // The worked example, exactly as the radio's arithmetic gives it.
    EXPECT_EQ(radio::decode_frequency(0x8001, UHF_2), (1 * 6.25 / 1000 + 402.43125) * 1000);
    EXPECT_EQ(radio::decode_frequency(0x8001, UHF_2), 402437.5);
}

// 0xFFFF and 0.0 stand for each other as "not programmed". A frequency that cannot be encoded
// gives nullopt instead, so that a caller can tell an empty channel from a bad one.
TEST(CodeplugCodecs, FrequencyNotProgrammedAndNotEncodable) {
    EXPECT_EQ(radio::decode_frequency(0xFFFF, VHF_2), 0.0);
    EXPECT_EQ(radio::encode_frequency(0.0, VHF_2, kNarrow), 0xFFFF);
    struct Case {
        const char* what;
        int band;
        double khz;
        ChannelSteps steps;
    };
    // Channel 32768 needs a sixteenth bit and would run into the grid bit. Channel 32767 on grid 2
    // fits, but gives 0x8000 + 0x7FFF = 0xFFFF, the empty mark. 2147483.65 kHz is 2147483650 Hz,
    // three above the signed 32-bit maximum. Band 8 fails even for 0.0, so the band counts before
    // the empty case.
    const Case cases[] = {
        {"on neither grid", VHF_2, 150002.5, kNarrow},
        {"below the base", T900, 891000.0, kTrunk},
        {"below 0 Hz", LOW_2, -5.0, kNarrow},
        {"channel 32768 on grid 1", VHF_2, 136000.0 + 32768 * 5.0, kNarrow},
        {"channel 32767 on grid 2 reads as not programmed", VHF_2, 136000.0 + 32767 * 6.25, kNarrow},
        {"beyond 32 bits in Hz", LOW_4, 2147483.65, kNarrow},
        {"a band without a grid, 0.0 included", 8, 0.0, kNarrow},
        {"a band without a grid", 0, 150000.0, kNarrow},
        // A trunked frequency on the narrow steps would count 6.25 kHz
        // channels the radio counts as 12.5 kHz ones (897.1625 MHz).
        {"steps that are not the band's", T800, 851012.5, kNarrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(radio::encode_frequency(c.khz, c.band, c.steps), std::nullopt);
    }
    // The highest channels that do encode.
    EXPECT_EQ(radio::encode_frequency(136000.0 + 32767 * 5.0, VHF_2, kNarrow), 0x7FFF);
    // One channel below the empty mark: 0x8000 + 0x7FFE. Grid 1 can use channel 32767 because its
    // bit 15 is clear.
    EXPECT_EQ(radio::encode_frequency(136000.0 + 32766 * 6.25, VHF_2, kNarrow), 0xFFFE);
    // A band without a grid reads no frequency.
    EXPECT_EQ(radio::decode_frequency(0x0100, 0), 0.0);
}

TEST(CodeplugCodecs, ChannelStepsOfTheBand) {
    // The conversions give the list one element type together with the plain 0. Band 0 gets the
    // narrow second step here, although encode_frequency refuses it.
    for (int band : {int{VHF_1}, int{UHF_2}, int{LOW_2}, int{LOW_1}, 0})
        EXPECT_EQ(radio::channel_steps_of(band).step_2, 6250);
    for (int band : {T800, T801, T900}) {
        EXPECT_EQ(radio::channel_steps_of(band).step_1, 12500);
        EXPECT_EQ(radio::channel_steps_of(band).step_2, 12500);
    }
}

// Receive uses bits 3..2 and transmit bits 1..0, with 01 for TCQ and 10 for DCQ. Inversion is bit
// 5 for receive and bit 4 for transmit. On a band of S the meaning of bit 5 is turned round: set
// is plain DCQ and clear is inverted, so the same byte reads differently by band.
TEST(CodeplugCodecs, SquelchTypeBitsWithTheBandSetS) {
    struct Case {
        Side side;
        uint8_t type;
        int band;
        uint8_t bits;
    };
    const Case cases[] = {
        // Receive DCQ: bits 3..2 = 10 and bit 5 set in S (VHF_1), clear elsewhere.
        {Side::receive, kSquelchDcq, VHF_1, 0x28},
        {Side::receive, kSquelchDcq, UHF_2, 0x08},
        {Side::receive, kSquelchInvDcq, VHF_1, 0x08},
        {Side::receive, kSquelchInvDcq, UHF_2, 0x28},
        {Side::receive, kSquelchDcq, LOW_1, 0x28},
        {Side::receive, kSquelchDcq, LOW_3, 0x28},
        {Side::receive, kSquelchDcq, LOW_4, 0x08},
        {Side::receive, kSquelchDcq, T800, 0x08},
        {Side::receive, kSquelchTcq, VHF_1, 0x04},
        {Side::receive, kSquelchCarrier, VHF_1, 0x00},
        // Transmit: bit 4 is the inversion on every band.
        {Side::transmit, kSquelchDcq, VHF_1, 0x02},
        {Side::transmit, kSquelchInvDcq, VHF_1, 0x12},
        {Side::transmit, kSquelchInvDcq, UHF_2, 0x12},
        {Side::transmit, kSquelchTcq, UHF_2, 0x01},
        {Side::transmit, kSquelchCarrier, UHF_2, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.side == Side::receive ? "rx" : "tx") << " type " << int(c.type)
                                        << " band " << c.band);
        EXPECT_EQ(radio::squelch_type_bits(c.side, c.type, c.band), c.bits);
        // Decoding needs the same band as encoding: 0x28 is plain DCQ on VHF_1 but inverted DCQ on
        // UHF_2.
        EXPECT_EQ(radio::decode_squelch_type(c.side, c.bits, c.band), c.type);
    }
    // Numbers that are no squelch type give nullopt, not 0, because 0 is the valid pattern for
    // carrier squelch.
    for (uint8_t type : {uint8_t{0}, uint8_t{5}, uint8_t{255}}) {
        EXPECT_EQ(radio::squelch_type_bits(Side::receive, type, VHF_1), std::nullopt);
        EXPECT_EQ(radio::squelch_type_bits(Side::transmit, type, VHF_1), std::nullopt);
    }
}

// 0x5A is 0101 1010: both type fields are 10, bit 5 is clear and bit 4 set, so on VHF_2 both sides
// are inverted. 0xFF has to be replaced by 0 before the fields are read; otherwise both would show
// 11 and come out as unknown.
TEST(CodeplugCodecs, SquelchTypesFromAWholeByte) {
    struct Case {
        uint8_t flags;
        int band;
        uint8_t rx;
        uint8_t tx;
    };
    const Case cases[] = {
        {0x6A, VHF_2, kSquelchDcq, kSquelchDcq},        // from the sample VHF station
        {0x5A, VHF_2, kSquelchInvDcq, kSquelchInvDcq},  // bit 5 clear on a band of S
        {0x7A, LOW_2, kSquelchDcq, kSquelchInvDcq},
        {0x49, UHF_1, kSquelchDcq, kSquelchTcq},
        {0x05, UHF_2, kSquelchTcq, kSquelchTcq},
        {0x40, VHF_2, kSquelchCarrier, kSquelchCarrier},  // the harmonic flag is no type
        {0xFF, UHF_2, kSquelchCarrier, kSquelchCarrier},  // an unwritten byte counts as 0
        // 11 in a side's type bits is never written: unknown.
        {0x0F, UHF_2, 0, 0},
        {0x0C, UHF_2, 0, kSquelchCarrier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        // The sides are decoded separately, so an unknown pattern on one leaves the other
        // readable: 0x0C gives 0 for receive and carrier for transmit.
        EXPECT_EQ(radio::decode_squelch_type(Side::receive, c.flags, c.band), c.rx);
        EXPECT_EQ(radio::decode_squelch_type(Side::transmit, c.flags, c.band), c.tx);
    }
}

// DCQ reads the low nine bits as octal: 0xFE13 keeps 0x013, which is 023. For TCQ, receive divides
// 486000 and transmit 243000, so one tone has about half the word on transmit: 88.5 Hz is 5492
// against 2746.
TEST(CodeplugCodecs, SquelchCodeWordsDecode) {
    struct Case {
        Side side;
        uint8_t type;
        uint16_t word;
        const char* text;
    };
    // Word 148 shows the upper limit: receive gives 486000 / 148, about 3283.8 Hz, which is too
    // high and reads "9999"; transmit gives 1641.9 and is shown. Carrier ignores the word, and an
    // unknown type still yields a text: "0000" for 0, "9999" for 7.
    const Case cases[] = {
        // DCQ and INV. DCQ: three octal digits and a blank; bits above 8 do not count.
        {Side::receive, kSquelchDcq, 0x0013, "023 "},
        {Side::transmit, kSquelchInvDcq, 0x00C9, "311 "},
        {Side::receive, kSquelchDcq, 0x01EC, "754 "},
        {Side::receive, kSquelchDcq, 0xFE13, "023 "},
        // TCQ: 486000 or 243000 over the word, taken to a table tone a tenth away.
        {Side::receive, kSquelchTcq, 2521, "192.8"},
        {Side::receive, kSquelchTcq, 0x1574, " 88.5"},
        {Side::transmit, kSquelchTcq, 0x0ABA, " 88.5"},
        {Side::receive, kSquelchTcq, 4861, "100.0"},
        {Side::transmit, kSquelchTcq, 0x07B8, "123.0"},
        {Side::receive, kSquelchTcq, 7254, " 67.0"},
        {Side::receive, kSquelchTcq, 1942, "250.3"},
        // Not near a table tone: kept as it is.
        {Side::receive, kSquelchTcq, 4100, "118.6"},
        // Above 3276.7 Hz.
        {Side::receive, kSquelchTcq, 148, "9999"},
        {Side::transmit, kSquelchTcq, 148, "1641.9"},
        // Carrier squelch, no type, other types.
        {Side::receive, kSquelchCarrier, 0x1234, "0000"},
        {Side::transmit, 0, 0x1234, "0000"},
        {Side::receive, 7, 0x1234, "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.side == Side::receive ? "rx" : "tx") << " type " << int(c.type)
                                        << " word " << c.word);
        EXPECT_EQ(radio::decode_squelch_code(c.side, c.type, c.word), c.text);
    }
}

// DCQ weighs the characters by 64, 8 and 1 from the left, so "7" is 7 * 64 and not 7. A text that
// makes no code, such as "8x9" or "ZZ", gives word 0 rather than nullopt; so does the tone 19.9,
// though 486000 / 19.9 would fit 16 bits.
TEST(CodeplugCodecs, SquelchCodeWordsEncode) {
    struct Case {
        Side side;
        uint8_t type;
        const char* text;
        uint16_t word;
    };
    const Case cases[] = {
        {Side::receive, kSquelchDcq, "023", 0x0013},
        {Side::receive, kSquelchDcq, "023 ", 0x0013},  // as a radio's code reads
        {Side::transmit, kSquelchInvDcq, "754", 0x01EC},
        {Side::receive, kSquelchDcq, "7", 7 * 64},  // missing digits count as 0
        {Side::receive, kSquelchDcq, "8x9", 0},
        {Side::receive, kSquelchDcq, ">?0", 14 * 64 + 15 * 8},
        // TCQ: the divisor rounded after adding a half, so now and then one
        // above the nearest (100.0: 4860.5 -> 4861).
        {Side::receive, kSquelchTcq, "88.5", 0x1574},
        {Side::transmit, kSquelchTcq, " 88.5", 0x0ABA},
        {Side::receive, kSquelchTcq, "123.0", 3952},
        {Side::transmit, kSquelchTcq, "123.0", 0x07B8},
        {Side::receive, kSquelchTcq, "100.0", 4861},
        {Side::receive, kSquelchTcq, "192.8", 2521},
        {Side::transmit, kSquelchTcq, "250.3", 971},
        {Side::receive, kSquelchTcq, "19.9", 0},
        {Side::receive, kSquelchTcq, "ZZ", 0},
        {Side::receive, kSquelchCarrier, "000", 0},
        {Side::transmit, kSquelchCarrier, "0000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.side == Side::receive ? "rx" : "tx") << " type " << int(c.type) << " '"
                                        << c.text << "'");
        EXPECT_EQ(radio::encode_squelch_code(c.side, c.type, c.text), c.word);
    }
    // Only a bad type is refused. Decoding differs here: it gives type 0 the text "0000".
    EXPECT_EQ(radio::encode_squelch_code(Side::receive, 0, "023"), std::nullopt);
    EXPECT_EQ(radio::encode_squelch_code(Side::receive, 5, "023"), std::nullopt);
}

TEST(CodeplugCodecs, EveryTableToneAndCodeComesBackAsItWent) {
    // Both tables are read from entry 1 up to and including the count, so entry 0 is left out and
    // each array must hold one more entry than its count.
    for (int k = 1; k <= kToneCount; ++k) {
        const std::string text = tone_text(static_cast<int>(tone_table[k]));
        for (Side side : {Side::receive, Side::transmit}) {
            const std::optional<uint16_t> word = radio::encode_squelch_code(side, kSquelchTcq, text);
            ASSERT_TRUE(word) << text;
            // The round trip depends on the decoder moving to the nearest table tone: 100.0 on
            // receive becomes 4861, which divides back to 99.98 and has to read 100.0 again.
            EXPECT_EQ(radio::decode_squelch_code(side, kSquelchTcq, *word), text);
        }
    }
    for (int i = 1; i <= kDcqCount; ++i) {
        char text[8];
        // The leading zero matters because digits count from the left: code 23 printed as "23"
        // would be taken as 230.
        std::snprintf(text, sizeof text, "%03d", dcq_codes[i]);
        const std::optional<uint16_t> word = radio::encode_squelch_code(Side::receive, kSquelchDcq, text);
        ASSERT_TRUE(word) << text;
        // The decoder adds a blank after the three digits, so the text does not come back
        // character for character.
        EXPECT_EQ(radio::decode_squelch_code(Side::receive, kSquelchDcq, *word), std::string(text) + " ");
    }
}

// The test takes the frequency in kHz together with its encoded word, and the two must belong to
// each other: 406.25 MHz is 732 steps of 5 kHz above 402.59, or 0x02DC. On grid 2 the set top bit
// makes the word negative: 0x81C6 counts as -32314.
TEST(CodeplugCodecs, HarmonicTest) {
    struct Case {
        double mhz;
        uint16_t word;
        bool flag;
    };
    const Case cases[] = {
        {406.25, 0x02DC, true},
        {406.0, 0x02AA, false},
        {458.525, 0x2BB3, false},
        // On grid 2 the word counts as a signed number.
        {405.26875, 0x81C6, true},
        {403.00625, 0x805C, false},
        {155.52, 0x0F40, true},
        {174.0, 0x1DB0, false},
        {136.0, 0x0000, false},
        {38.88, 0x1E60, true},
        {38.9, 0x1E64, false},
        {22.5, 0x1194, false},
        // Outside the ranges the test knows: no flag.
        {851.0125, 0x0E6C, false},
        {50.01, 0x2712, false},
        {0.0, 0xFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mhz);
        EXPECT_EQ(radio::harmonic_test(c.mhz * 1000.0, c.word), c.flag);
    }
    // On these bands bit 6 is set without regard to the test. 174.0 MHz has no flag of its own
    // above, yet a VHF_2 mode would still carry the bit.
    for (int band : {VHF_1, VHF_2, LOW_2, LOW_3}) EXPECT_TRUE(radio::harmonic_forced(band));
    for (int band : {UHF_1, UHF_4, T800, T900, LOW_1, LOW_4}) EXPECT_FALSE(radio::harmonic_forced(band));
}

// The fields are the receive and transmit frequency words, the receive and transmit squelch words,
// and one flag byte shared by both sides: type bits, inversion bits and the harmonic bit 6.
TEST(CodeplugCodecs, ModeFieldsOfBothSides) {
    using radio::ModeSide;
    struct Case {
        const char* what;
        int band;
        ModeSide rx;
        ModeSide tx;
        radio::ModeFields fields;
    };
    // 0x6A is 0x40 forced by the band, 0x28 for receive DCQ on a band of S and 0x02 for transmit
    // DCQ. An empty transmit side gives 0xFFFF and word 0, and adds no type bits: 0x44 is 0x40
    // plus receive TCQ. In 0x49 the 0x40 comes from the test, as 406.25 MHz is flagged there.
    const Case cases[] = {
        // The sample VHF station's modes: bit 6 forced on VHF_2.
        {"VHF_2 DCQ on grid 2",
         VHF_2,
         {155006.25, kSquelchDcq, "023"},
         {155006.25, kSquelchDcq, "023"},
         {0x8BE1, 0x8BE1, 0x0013, 0x0013, 0x6A}},
        {"VHF_2 receive only",
         VHF_2,
         {172350.0, kSquelchTcq, "192.8"},
         {0.0, kSquelchCarrier, "000"},
         {0x1C66, 0xFFFF, 0x09D9, 0x0000, 0x44}},
        // UHF: bit 6 only from the test.
        {"UHF_1 with the flag",
         UHF_1,
         {406250.0, kSquelchDcq, "143"},
         {411250.0, kSquelchTcq, "91.5"},
         {0x02DC, 0x06C4, 0x0063, 0x0A60, 0x49}},
        {"UHF_2 INV. DCQ",
         UHF_2,
         {458525.0, kSquelchInvDcq, "311"},
         {453525.0, kSquelchInvDcq, "311"},
         {0x2BB3, 0x27CB, 0x00C9, 0x00C9, 0x3A}},
        {"T800",
         T800,
         {852537.5, kSquelchTcq, "156.7"},
         {807537.5, kSquelchTcq, "156.7"},
         {0x0EE6, 0x00D6, 0x0C1E, 0x060F, 0x05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The steps are taken from the band, because the encoder refuses steps that do not match
        // it.
        EXPECT_EQ(radio::encode_mode(c.rx, c.tx, c.band, radio::channel_steps_of(c.band)), c.fields);
    }
    // Either side failing fails both.
    EXPECT_EQ(
        radio::encode_mode({146520.0, kSquelchCarrier, "000"}, {146522.5, kSquelchCarrier, "000"}, VHF_2, kNarrow),
        std::nullopt);
    // 146.52 MHz encodes on both sides here, so the failure comes from receive type 0 alone.
    EXPECT_EQ(radio::encode_mode({146520.0, 0, "023"}, {146520.0, kSquelchCarrier, "000"}, VHF_2, kNarrow),
              std::nullopt);
}

// With letters, mode n takes letter (n - 1) / 8 and digit (n - 1) % 8 + 1: mode 12 gives the
// second letter and 4, mode 104 the 13th letter and 8. Without letters, the tens are n / 10, blank
// for 0 or from 10 up, and the units are n % 10: 100 gives a blank and 0.
TEST(CodeplugCodecs, DisplayCodes) {
    struct Case {
        int number;
        bool letters;
        uint8_t high;
        uint8_t low;
    };
    // -1 counts as the unsigned 65535: its tens have no pattern and its last digit is 5, so it
    // shows the same codes as mode 5.
    const Case cases[] = {
        {12, false, 0x41, 0x37},  // "1" "2"
        {5, false, 0x00, 0x6E},   // blank "5"
        {10, false, 0x41, 0x7B},
        {99, false, 0x4F, 0x4F},
        {0, false, 0x00, 0x7B},
        // No pattern for a tens digit of 10 and more: blank.
        {100, false, 0x00, 0x7B},
        {110, false, 0x00, 0x7B},
        {-1, false, 0x00, 0x6E},  // 65535 from a file
        // Letter and digit: modes 1-8 the first letter, 9-16 the second.
        {12, true, 0x7C, 0x4D},
        {5, true, 0x5F, 0x6E},
        {1, true, 0x5F, 0x41},
        {8, true, 0x5F, 0x7F},
        {9, true, 0x7C, 0x41},
        {104, true, 0x74, 0x7F},  // the 13th letter
        // Beyond the 13 letters, or no mode number: blank.
        {105, true, 0x00, 0x41},
        {0, true, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << (c.letters ? " letters" : " digits"));
        EXPECT_EQ(radio::display_codes(c.number, c.letters), (radio::DisplayCodes{c.high, c.low}));
    }
    // Two bytes per mode, so mode 16 lies 30 bytes after mode 1. Modes 17 and up start a second
    // run at 0xB649, not at 0xB644 where the first would continue, so the address needs a case
    // split at 16. Mode 110 is 93 * 2 bytes into the second run: 0xB703.
    EXPECT_EQ(radio::display_code_address(1), 0xB624);
    EXPECT_EQ(radio::display_code_address(16), 0xB642);
    EXPECT_EQ(radio::display_code_address(17), 0xB649);
    EXPECT_EQ(radio::display_code_address(100), 0xB6EF);
    EXPECT_EQ(radio::display_code_address(110), 0xB703);
}

// The counts fit the smaller of n + 1 and n * m: 80 entries of 2 bytes clear 81 bytes, while 10
// entries of 1 byte clear 10, because an eleventh would lie past the block. With n = 0 nothing is
// cleared.
TEST(CodeplugCodecs, AccessoryDefaultNeverZeroesPastTheOldBlock) {
    struct Case {
        const char* what;
        unsigned n;
        unsigned m;
        bool trunked;
        size_t zeroed;
    };
    const Case cases[] = {
        {"80 entries of 2 bytes", 0x50, 2, false, 0x51},
        {"32 entries of 4 bytes", 0x20, 4, true, 0x21},
        {"1-byte entries stop at the block's end", 10, 1, false, 10},
        {"an empty block", 0, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto writes = radio::accessory_default_writes(c.n, c.m, c.trunked);
        // Must stop the test on a mismatch, since the code below takes 14 entries and then indexes
        // the rest.
        ASSERT_EQ(writes.size(), 14 + c.zeroed);
        // Pairs of offset and value, in writing order. Offset 1 gets 0x50 whatever n is, and just
        // offsets 7 and 9 depend on trunking. Offset 15 is not written at all: the cleared bytes
        // start at 16.
        const std::vector<std::pair<uint16_t, uint8_t>> header = {{1, 0x50},
                                                                  {2, 2},
                                                                  {3, 0},
                                                                  {4, 0},
                                                                  {5, 0},
                                                                  {6, 0},
                                                                  {7, uint8_t(c.trunked ? 1 : 5)},
                                                                  {8, 0x0C},
                                                                  {9, uint8_t(c.trunked ? 0 : 0x80)},
                                                                  {10, 0},
                                                                  {11, 0},
                                                                  {12, 0},
                                                                  {13, 0},
                                                                  {14, 0}};
        // The parentheses matter: with braces the vector would hold the two iterators instead of
        // the range between them.
        EXPECT_EQ(std::vector(writes.begin(), writes.begin() + 14), header);
        for (size_t i = 0; i < c.zeroed; ++i) EXPECT_EQ(writes[14 + i], (std::pair<uint16_t, uint8_t>(16 + i, 0)));
    }
}

TEST(CodeplugCodecs, ChecksumMakesTheRangeSumToZero) {
    const std::vector<uint8_t> bytes = {0x2F, 0x08, 0x38, 0x08, 0x38, 0, 0, 0, 0, 0x40,
                                        0x03, 0x1E, 0x3C, 0,    0,    0, 0, 0, 0, 0};
    // The bytes add up to 0x14C, and 0x14C + 0xB4 is 0x200, which is zero in the low eight bits.
    EXPECT_EQ(radio::checksum_of(bytes), 0xB4);  // mode 1 of the sample VHF station
    EXPECT_EQ(radio::checksum_of(std::vector<uint8_t>{}), 0x00);
    // The sum is 0x100, already zero in eight bits, so the checksum is 0, as it is for an empty
    // range.
    EXPECT_EQ(radio::checksum_of(std::vector<uint8_t>{0x80, 0x80}), 0x00);
}

}  // namespace
