// The decode and encode operations on a unit's memory held as a plain
// image: the sample stations' images as their files give them, images
// written here byte by byte, a request refused anywhere in the middle.
#include <functional>
#include <gtest/gtest.h>

#include "archive/mode_page.h"
#include "codeplug_test_support.h"
#include "editor/freqtab.h"
#include "radio/codeplug_decode.h"
#include "radio/codeplug_encode.h"
#include "radio/remote_board.h"
#include "sample_stations.h"

namespace {

using namespace editor;
using radio::ModeSide;
using test::ImageMemory;

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// Each test gets fresh images of the sample station's radio and board, on which it can change
// bytes, refuse a request, and count requests or list writes afterwards. The tests also work on
// radio_config, the codeplug that the decodes fill and the encodes take their values from. Neither
// image needs a bus or a running radio.
class CodeplugImage : public test::CodeplugTest {
protected:
    void SetUp() override {
        CodeplugTest::SetUp();
        // The two-argument lookup_model takes no table of its own, so the shipped one has to be
        // loaded before a test reads a station or looks up a model.
        test::load_shipped_model_table();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with
        // images that were not loaded.
        ASSERT_TRUE(test::SimProcess::available()) << "the sample stations come with the simulator";
        radio_ = test::station_unit(test::station_file("vhf2_tone_b.stn"), "transmitter");
        board_ = test::station_unit(test::station_file("vhf2_tone_b.stn"), "board");
    }

    // The single radio and its board as phase A reads them.
    bool read_vhf_station(RadioConfig& r, ImageMemory& radio, ImageMemory& board) {
        platform::key_clear();
        // The order matters: the band has to be known before the mode words are turned into
        // frequencies, and lookup_model may still change it from T800 to T801. The && chain stops
        // at the first step that fails, leaving the later fields as they were.
        return radio::read_remote_board(r, board) && radio::read_band(r, radio) && radio::lookup_model(r, radio) &&
               radio::read_transceiver(r, radio) && radio::read_board_b_option(r, radio);
    }

    // Copying an image gives an independent one with its own bytes, request count and write log.
    // Tests copy these two when they need the unspoiled image again for another pass.
    ImageMemory radio_;
    ImageMemory board_;
};

TEST_F(CodeplugImage, SampleVhfStationFromItsImages) {
    ASSERT_TRUE(read_vhf_station(radio_config, radio_, board_));
    test::expect_station(radio_config, test::vhf2_tone_b());
    EXPECT_TRUE(radio_.writes().empty());
    // The band, the model codes, the mode table and timeout twice, the
    // serial (2), the layout and option bytes; then two requests for each
    // side of each mode, where one a byte would make five or six.
    EXPECT_EQ(radio_.requests(), 1u + 2u + 2u * 2u + 2u + 1u + 1u + 6u * 2u * 2u);
}

// Every field a transceiver decode fills, in the order it fills them, as
// decoded or not: a field whose decoded value is its reset value tells
// nothing and is left out.
std::vector<bool> decoded_fields(const RadioConfig& r, const RadioConfig& full, const RadioConfig& fresh) {
    std::vector<bool> fields;
    auto add = [&](const auto& value, const auto& full_value, const auto& fresh_value) {
        // A field with the same value before and after a full decode would count as decoded even
        // if it was never reached, and would break the run of true entries that the caller looks
        // for. Whether it is left out depends only on full and fresh, so the list has the same
        // length for each r.
        if (full_value != fresh_value) fields.push_back(value == full_value);
    };
    add(r.mode_count, full.mode_count, fresh.mode_count);
    add(r.timeout_timer, full.timeout_timer, fresh.timeout_timer);
    // The bound is the count of the full decode, not that of r, which may still hold its reset
    // value when the mode table was refused.
    for (int i = 1; i <= full.mode_count; ++i) {
        add(r.receiver.frequency[i], full.receiver.frequency[i], fresh.receiver.frequency[i]);
        add(r.receiver.squelch_type[i], full.receiver.squelch_type[i], fresh.receiver.squelch_type[i]);
        add(r.receiver.squelch_code[i], full.receiver.squelch_code[i], fresh.receiver.squelch_code[i]);
    }
    // These two sit between the receive and the transmit fields because the decode reads them
    // there. If the decode changes its order, this list has to follow, or the caller reports a
    // field decoded out of turn.
    add(r.serial_number, full.serial_number, fresh.serial_number);
    add(r.mode_layout_flag, full.mode_layout_flag, fresh.mode_layout_flag);
    for (int i = 1; i <= full.mode_count; ++i) {
        add(r.mode_number[i], full.mode_number[i], fresh.mode_number[i]);
        add(r.transmitter.frequency[i], full.transmitter.frequency[i], fresh.transmitter.frequency[i]);
        add(r.transmitter.squelch_type[i], full.transmitter.squelch_type[i], fresh.transmitter.squelch_type[i]);
        add(r.transmitter.squelch_code[i], full.transmitter.squelch_code[i], fresh.transmitter.squelch_code[i]);
    }
    return fields;
}

// A first pass counts the requests of a complete decode; then the decode is repeated once for each
// request k with just that one refused. With the fields listed in decode order, a correct result
// is a run of true entries followed by false ones only.
TEST_F(CodeplugImage, RefusedRequestFailsTheDecodeAndKeepsWhatCameBefore) {
    RadioConfig fresh;
    reset_codeplug(fresh);
    // read_band is not called here, so the band is set by hand; the frequencies are worked out
    // from it.
    fresh.band = VHF_2;
    RadioConfig full = fresh;
    // Counting on a copy leaves radio_ with no requests made, so the copies in the loop start from
    // zero and requests() can be compared with k directly.
    ImageMemory counted = radio_;
    ASSERT_TRUE(radio::read_transceiver(full, counted));
    const uint64_t requests = counted.requests();

    size_t kept_before = 0;
    for (uint64_t k = 1; k <= requests; ++k) {
        SCOPED_TRACE(testing::Message() << "request " << k << " of " << requests << " refused");
        RadioConfig r = fresh;
        ImageMemory memory = radio_;
        memory.fail_request(k);
        EXPECT_FALSE(radio::read_transceiver(r, memory));
        // The return value says only that the decode failed; the cause is left in the shared
        // bus_error.
        EXPECT_EQ(bus::bus_error, bus::kNegativeAcknowledge);
        EXPECT_EQ(memory.requests(), k) << "nothing is read after the refusal";

        const std::vector<bool> fields = decoded_fields(r, full, fresh);
        // kept is the index of the first field not decoded, which is also the number of fields
        // decoded before the refusal. With entries true, true, false, false it is 2, and the next
        // check then finds no true from index 2 on.
        const size_t kept = static_cast<size_t>(std::find(fields.begin(), fields.end(), false) - fields.begin());
        EXPECT_EQ(std::count(fields.begin() + static_cast<std::ptrdiff_t>(kept), fields.end(), true), 0)
            << "a field decoded after one that was not";
        // A later refusal may not leave fewer fields than an earlier one. Equal counts are
        // allowed, since a request can deliver only part of a field or one that the list leaves
        // out.
        EXPECT_GE(kept, kept_before);
        // This also holds for the last k, so even the final request of the decode must supply a
        // listed field.
        EXPECT_LT(kept, fields.size());
        kept_before = kept;
    }
}

// A byte can be readable and still name no band: 0x10 succeeds with BandCode{} and the 5000 and
// 6250 steps. The byte 0xFF fails instead, and then neither the band nor the steps may change.
TEST_F(CodeplugImage, BandByteGivesTheBandAndItsChannelSteps) {
    // The steps come with the band even when no mode holds a programmed
    // word; a band byte that fails keeps the steps as they were.
    struct Case {
        int byte;
        bool ok;
        int band;
        int32_t step_1, step_2;
    } cases[] = {
        {0x48, true, VHF_2, 5000, 6250},  {0xFF, false, UHF_2, 7, 7},       {0x10, true, BandCode{}, 5000, 6250},
        {0x02, true, T800, 12500, 12500}, {0x0A, true, T900, 12500, 12500}, {0x09, true, UHF_2, 5000, 6250},
    };
    for (const Case& c : cases) {
        radio_.put(radio::radio_map::band, {static_cast<uint8_t>(c.byte)});
        radio_config.band = UHF_2;
        // No band has a step of 7, so a step that was not set shows up. This matters for byte
        // 0x09, where the band is UHF_2 before and after and only the steps prove that the decode
        // ran.
        radio_config.channel_step_1 = radio_config.channel_step_2 = 7;
        EXPECT_EQ(radio::read_band(radio_config, radio_), c.ok) << c.byte;
        EXPECT_EQ(radio_config.band, c.band) << c.byte;
        EXPECT_EQ(radio_config.channel_step_1, c.step_1) << c.byte;
        EXPECT_EQ(radio_config.channel_step_2, c.step_2) << c.byte;
    }
    radio_config.band = UHF_2;
    // The number given to fail_request counts from this call: radio_ has already served the cases
    // above, and 1 still means the next request.
    radio_.fail_request(1);
    EXPECT_FALSE(radio::read_band(radio_config, radio_));
    EXPECT_EQ(radio_config.band, UHF_2);
}

TEST_F(CodeplugImage, AnEightHundredMegahertzRadioWithoutProgrammedWordsGetsItsGrid) {
    // The band alone sets the grid: a radio whose modes hold no programmed
    // frequency word gets it as well.
    radio_.put(radio::radio_map::band, {0x02});
    ASSERT_TRUE(radio::read_band(radio_config, radio_));
    // These calls take a frequency in MHz and no configuration, so they depend on shared state
    // that read_band has set. With steps of 12.5 kHz, 851.00625 lies half a step off the grid and
    // 851.0125 one step above 851.0. Stepping up moves 25 kHz, two grid steps.
    EXPECT_FALSE(on_channel_grid(851.00625));
    EXPECT_TRUE(on_channel_grid(851.0125));
    EXPECT_DOUBLE_EQ(step_frequency(851.0, StepDirection::up), 851.025);
}

TEST_F(CodeplugImage, ModeTableForms) {
    struct Case {
        const char* what;
        std::vector<uint8_t> table;  // 0xB624-0xB627
        int count;
        int decoded;
    };
    // The table is two addresses, high byte first: the first record and the end after the last
    // one. The count is their distance divided by 21 and cut towards zero. 0xB6F6 - 0xB6B7 = 63
    // gives 3, 0xB600 - 0xB68D = -141 gives -6, and 0xC000 - 0xB68D = 2419 gives 115. A count
    // outside the range is kept as it is, and the read succeeds without decoding a mode.
    const Case cases[] = {
        {"a first byte of 0: one mode at B68D", {0x00, 0x00, 0x00, 0x00}, 1, 1},
        {"a first byte of 0 whatever follows", {0x00, 0x77, 0xB7, 0x0B}, 1, 1},
        {"three records from B6B7", {0xB6, 0xB7, 0xB6, 0xF6}, 3, 3},
        {"an end before the start", {0xB6, 0x8D, 0xB6, 0x00}, -6, 0},
        {"more than 110", {0xB6, 0x8D, 0xC0, 0x00}, 115, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_codeplug(radio_config);
        radio_config.band = VHF_2;
        ImageMemory memory = radio_;
        memory.put(radio::radio_map::first_mode, c.table);
        EXPECT_TRUE(radio::read_receiver(radio_config, memory));
        EXPECT_EQ(radio_config.mode_count, c.count);
        // The expected start is worked out here by the same rule: a high byte of 0 means the fixed
        // start 0xB68D, whatever the other three bytes hold.
        const uint16_t first = c.table[0] == 0 ? 0xB68D : static_cast<uint16_t>(c.table[0] << 8 | c.table[1]);
        // The timeout is byte 12 of the first record and is read even when the count is out of
        // range and no mode follows.
        EXPECT_EQ(radio_config.timeout_timer, memory.at(static_cast<uint16_t>(first + 12)));
        // Running over every slot and not just the decoded ones shows that the rest keep the 0 of
        // the reset.
        for (int i = 1; i <= kModeSlots; ++i) {
            const uint16_t record = static_cast<uint16_t>(first + 21 * (i - 1));
            const uint16_t word = static_cast<uint16_t>(memory.at(record + 1) << 8 | memory.at(record + 2));
            // Bit 15 of the word picks the step, 6.25 or 5 kHz, and the low 15 bits count steps
            // above 136000 kHz. For example 0x88C1 is 0x08C1 = 2241 steps of 6.25 kHz, which makes
            // 150006.25.
            const double expected = i <= c.decoded ? 136000.0 + (word & 0x7FFF) * ((word & 0x8000) ? 6.25 : 5.0) : 0.0;
            EXPECT_NEAR(radio_config.receiver.frequency[i], expected, 1e-6) << "slot " << i;
        }
    }
}

// A VHF_2 radio of `count` carrier-squelch modes; mode k receives on
// channel k of the 5 kHz grid and transmits nothing.
ImageMemory simple_radio(int count) {
    ImageMemory memory;
    const uint16_t first = 0xB68D;
    // The end address is the one just past the last record, so that the distance divided by 21
    // gives back count. For 56 modes it is 0xB68D + 1176 = 0xBB25.
    const uint16_t end = static_cast<uint16_t>(first + 21 * count);
    memory.put(0xB624, {0xB6, 0x8D, static_cast<uint8_t>(end >> 8), static_cast<uint8_t>(end & 0xFF)});
    memory.put(0xB632, {0x00});
    memory.put_text(0xB613, "SIMPLE0001");
    for (int k = 1; k <= count; ++k) {
        std::vector<uint8_t> r(21, 0);
        // 0x2F in the number byte stands for a mode numbered by its position, so mode k decodes to
        // number k. Byte 20, the record's checksum, stays 0, and the decode reads the record all
        // the same.
        r[0] = 0x2F;
        // Bit 15 stays clear for these small counts, so k is read as steps of 5 kHz: mode 55
        // receives on 136000 + 55 * 5 = 136275.
        r[1] = static_cast<uint8_t>(k >> 8);
        r[2] = static_cast<uint8_t>(k & 0xFF);
        // 0xFFFF as the transmit word marks a mode that does not transmit; it decodes to a
        // frequency of 0.
        r[3] = r[4] = 0xFF;
        r[9] = 0x40;
        r[12] = 45;
        memory.put(static_cast<uint16_t>(first + 21 * (k - 1)), r);
    }
    return memory;
}

// A page holds 55 modes, so mode 56 is the smallest case that needs a second one. The decode has
// to store both pages and then bring page 1 back, because the arrays of radio_config hold one page
// at a time.
TEST_F(CodeplugImage, FiftySixModesKeepTheLastInSlotOneOfPageTwo) {
    ImageMemory memory = simple_radio(56);
    radio_config.band = VHF_2;
    ASSERT_TRUE(radio::read_transceiver(radio_config, memory));
    EXPECT_EQ(radio_config.mode_count, 56);
    // Page 1 is in memory, page 2 in its file.
    EXPECT_EQ(radio_config.receiver.frequency[1], 136005.0);
    EXPECT_EQ(radio_config.receiver.frequency[55], 136275.0);
    EXPECT_EQ(radio_config.mode_number[55], 55);
    // Page 2 is loaded into a copy, so radio_config keeps page 1. The mode in slot 1 there still
    // carries its number in the whole codeplug, 56.
    RadioConfig page = radio_config;
    ASSERT_TRUE(archive::load_mode_page(2, page));
    EXPECT_EQ(page.receiver.frequency[1], 136280.0);
    EXPECT_EQ(page.receiver.squelch_type[1], kSquelchCarrier);
    EXPECT_EQ(page.transmitter.frequency[1], 0.0);
    EXPECT_EQ(page.transmitter.squelch_type[1], kSquelchCarrier);
    EXPECT_EQ(page.mode_number[1], 56);
    EXPECT_EQ(page.receiver.frequency[2], 0.0) << "page 2 holds one mode";

    // Refused in the middle of page 2: page 1 is still the page in memory.
    reset_codeplug(radio_config);
    radio_config.band = VHF_2;
    // The pages stored by the first read hold the same frequencies, so they are removed; otherwise
    // they could supply the page 1 expected below even if this read had not stored it.
    archive::delete_mode_pages();
    ImageMemory failing = simple_radio(56);
    // read_receiver makes 2 requests for the table and the timeout and then 2 for each mode. Modes
    // 1 to 55 end with request 112, so 113 is the first request of mode 56.
    failing.fail_request(2 + 2 * 56 - 1);
    EXPECT_FALSE(radio::read_receiver(radio_config, failing));
    EXPECT_EQ(radio_config.receiver.frequency[1], 136005.0);
    EXPECT_EQ(radio_config.receiver.frequency[55], 136275.0);
}

// A trunked radio of eight systems of 16 subfleets each: 128 modes.
ImageMemory crowded_trunked_radio() {
    ImageMemory memory;
    memory.put_text(0xB613, "TRUNK00128");
    // The table holds two-byte addresses, high byte first, each pointing to the entry of one
    // system. Only the first eight are filled here; the rest stay 0.
    std::vector<uint8_t> table(64, 0);
    for (int s = 0; s < 8; ++s) {
        const uint16_t p = static_cast<uint16_t>(0x7000 + 0x40 * s);
        table[2 * s] = static_cast<uint8_t>(p >> 8);
        table[2 * s + 1] = static_cast<uint8_t>(p & 0xFF);
        std::vector<uint8_t> entry(0x30, 0);
        entry[0] = 0x1F;
        // The system number is 0x10 to 0x17 and is decoded as hexadecimal text, so the seventh
        // system is expected as "16".
        entry[1] = static_cast<uint8_t>(0x10 + s);
        entry[0x14] = entry[0x15] = 0xFF;
        memory.put(p, entry);
    }
    memory.put(0x7FC0, table);
    return memory;
}

// The 128 modes are cut at 110 without a failure. At 16 modes a system, mode 55 is 3 * 16 + 7, the
// seventh of system 4 and so "4G". Mode 56 opens page 2 as "4H", and mode 110 = 6 * 16 + 14 is
// "7N".
TEST_F(CodeplugImage, TrunkedTableFillsAtMost110Modes) {
    ImageMemory memory = crowded_trunked_radio();
    radio_config.band = T800;
    // This is normally found by lookup_model, which is not run here. It has to be set before the
    // read, because it sends the decode to the system table instead of the mode records.
    radio_config.trunked = 1;
    ASSERT_TRUE(radio::read_transmitter(radio_config, memory));
    EXPECT_EQ(radio_config.mode_count, 110);
    EXPECT_EQ(radio_config.serial_number, "TRUNK00128");
    // Page 1 in memory afterwards.
    EXPECT_EQ(radio_config.mode_name[1], "1A");
    EXPECT_EQ(radio_config.system_id[1], "10");
    EXPECT_EQ(radio_config.mode_type[1], 1);
    EXPECT_EQ(radio_config.mode_name[55], "4G");
    EXPECT_EQ(radio_config.subfleet[55], "7");
    RadioConfig page = radio_config;
    ASSERT_TRUE(archive::load_mode_page(2, page));
    EXPECT_EQ(page.mode_name[1], "4H");
    EXPECT_EQ(page.mode_name[55], "7N");
    EXPECT_EQ(page.system_id[55], "16");
    EXPECT_EQ(page.subfleet[55], "14");
}

TEST_F(CodeplugImage, ModelLookup) {
    // A row gives the repeater letter, codes A and B in decimal and, at the end, the radio model
    // and the model number. The two rows for code 33 share one model and differ only in code B,
    // which makes 32 the variant and 20 the plain model.
    const std::vector<shell::ModelEntry> table = {
        {' ', 33, 32, 0, "Q33XKR7PB5_T  ", "KV146-174-C5    "},
        {' ', 33, 20, 0, "Q33XKR7PB5_T  ", "KV146-174-C5    "},
        {'R', 35, 40, 0, "Q35XKR7PB5AT  ", "KV449-470-R5    "},
        {' ', 35, 40, 0, "Q35XKR7PB5_T  ", "KV449-470-C5    "},
        {' ', 51, 90, 0, "Q51XKR9WB5_T  ", "KV403-430-X9    "},
        {' ', 80, 102, 1, "Q81XKT8PB5_T  ", "KT8RV-7000-T1   "},
        {' ', 85, 103, 0, "Q85XKR8PB5_T  ", "KV806-870-7000T "},
    };
    struct Case {
        const char* what;
        uint8_t code_a, code_b;
        int repeater;
        const char* radio_model;
        int trunked, variant, extended;
        uint8_t band_after;
    };
    // Code B is written in hexadecimal in the first two cases: 0x20 is the row with 32 and 0x14
    // the row with 20. The columns named in the last two count from 1 in the model number.
    // "KT8RV-7000-T1" has 7000 in 7 to 10 and T in 12 and is trunked; in "KV806-870-7000T" the
    // 7000 starts at column 11, so it is not.
    const Case cases[] = {
        {"the variant model", 33, 0x20, 0, "Q33XKR7PB5_T  ", 0, 1, 0, T800},
        {"the same model already at code B 020", 33, 0x14, 0, "Q33XKR7PB5_T  ", 0, 0, 0, T800},
        {"a repeater takes the R row", 35, 40, 1, "Q35XKR7PB5AT  ", 0, 0, 0, T800},
        {"a single radio the other", 35, 40, 0, "Q35XKR7PB5_T  ", 0, 0, 0, T800},
        {"the extended model", 51, 90, 0, "Q51XKR9WB5_T  ", 0, 0, 1, T800},
        {"7000 in 7-10 and T in 12", 80, 102, 0, "Q81XKT8PB5_T  ", 1, 0, 0, T801},
        {"7000 in the wrong columns", 85, 103, 0, "Q85XKR8PB5_T  ", 0, 0, 0, T800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_codeplug(radio_config);
        radio_config.repeater = static_cast<int16_t>(c.repeater);
        // The band is set again for each case, since the trunked one turns it into T801. The
        // receiver gets a different band so that a change applied to both units would show.
        radio_config.band = T800;
        radio_config.transmitter.unit_band = T800;
        radio_config.receiver.unit_band = UHF_2;
        radio_.put(0xB61F, {c.code_a});
        radio_.put(0xB62C, {c.code_b});
        ASSERT_TRUE(radio::lookup_model(radio_config, radio_, table));
        EXPECT_EQ(radio_config.radio_model, c.radio_model);
        EXPECT_EQ(radio_config.trunked, c.trunked);
        EXPECT_EQ(radio_config.model_variant, c.variant);
        EXPECT_EQ(radio_config.extended_model, c.extended);
        EXPECT_EQ(radio_config.band, c.band_after);
        EXPECT_EQ(radio_config.transmitter.unit_band, c.band_after);
        EXPECT_EQ(radio_config.receiver.unit_band, UHF_2) << "only T800 becomes T801";
    }
}

TEST_F(CodeplugImage, ModelNotInTheTableIsReportedAndReadAsConventional) {
    radio_.put(0xB61F, {99});
    // Set to 1 beforehand, so that the 0 expected below proves that the lookup cleared it and did
    // not just leave it alone.
    radio_config.trunked = 1;
    // The decode draws nothing: the finding comes back with its success.
    const radio::Decoded decoded = radio::lookup_model(radio_config, radio_);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.warnings, std::vector{radio::DecodeWarning::model_not_in_table});
    EXPECT_EQ(ui::open_popup_count(), 0);
    EXPECT_EQ(radio_config.trunked, 0);
    EXPECT_EQ(radio_config.model_number, "         ");
    EXPECT_EQ(radio_config.radio_model, "         ");
    EXPECT_EQ(radio_config.model_variant, 0);

    // A code that cannot be read fails before the table is looked at.
    radio_.fail_request(2);
    EXPECT_FALSE(radio::lookup_model(radio_config, radio_));
}

// The flag is bit 4 of the byte at 0xB62F: 0x31 has it set, and 0xEF has every bit but that one. A
// refusal applies to one request only, so the last read succeeds without any reset.
TEST_F(CodeplugImage, BoardOptionBit) {
    radio_config.tx_option_flag = 0;
    ASSERT_TRUE(radio::read_board_b_option(radio_config, radio_));  // 0x31
    EXPECT_EQ(radio_config.tx_option_flag, 1);
    radio_.fail_request(1);
    // The decode gives only 0 or 1 for the two bytes tried, so 7 shows that a refused read leaves
    // the flag alone.
    radio_config.tx_option_flag = 7;
    EXPECT_FALSE(radio::read_board_b_option(radio_config, radio_));
    EXPECT_EQ(radio_config.tx_option_flag, 7);
    radio_.put(0xB62F, {0xEF});
    EXPECT_TRUE(radio::read_board_b_option(radio_config, radio_));
    EXPECT_EQ(radio_config.tx_option_flag, 0);
}

TEST_F(CodeplugImage, RemoteBoards) {
    for (const test::ExpectedStation& s : {test::vhf2_tone_b(), test::uhf_repeater_dc_a()}) {
        SCOPED_TRACE(s.file);
        // Without this reset the second station would start from the first one's fields, and a
        // field its decode skips could pass on a leftover value.
        reset_remote_option(radio_config);
        ImageMemory board = test::station_unit(test::station_file(s.file), "board");
        ASSERT_TRUE(radio::read_remote_board(radio_config, board));
        const test::ExpectedBoard& b = *s.board;
        EXPECT_EQ(radio_config.remote_type, b.type);
        EXPECT_EQ(radio_config.remote_version, b.version);
        EXPECT_EQ(radio_config.remote_board, b.board);
        EXPECT_EQ(radio_config.rx_level, b.rx_level);
        EXPECT_EQ(radio_config.tx_level, b.tx_level);
        EXPECT_EQ(radio_config.rx_audio_path, b.audio_path);
        EXPECT_EQ(radio_config.dc_delay, b.dc_delay);
    }
    // A version A DC board leaves the tone functions and the B fields alone.
    EXPECT_EQ(radio_config.tone_function[1], 17);
    EXPECT_EQ(radio_config.dc_function[2], 18);

    // A version text with a fifth character below "2".
    ImageMemory board = board_;
    // Only the version text changes; the other bytes are still those of a version B board. The
    // fifth character alone makes it "A", as the 2 of "VER 2.10 " makes it "B".
    board.put_text(0xB601, "VER 1.99 ");
    ASSERT_TRUE(radio::read_remote_board(radio_config, board));
    EXPECT_EQ(radio_config.remote_board, "A");
}

TEST_F(CodeplugImage, DigitalBoardWithFlatAudioIsWarnedAbout) {
    ImageMemory board = test::station_unit(test::station_file("uhf1_110_digital_b.stn"), "board");
    const radio::Decoded decoded = radio::read_remote_board(radio_config, board);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.warnings, std::vector{radio::DecodeWarning::flat_digital_audio});
    EXPECT_EQ(ui::open_popup_count(), 0) << "the decode draws nothing";
    EXPECT_EQ(radio_config.rx_audio_path, "0");
    EXPECT_EQ(radio_config.dc_delay, 150);

    // Filtered audio: nothing to warn about.
    board.put(0xB644, {0x01});
    const radio::Decoded filtered = radio::read_remote_board(radio_config, board);
    ASSERT_TRUE(filtered);
    EXPECT_TRUE(filtered.warnings.empty());
    EXPECT_EQ(radio_config.rx_audio_path, "1");
}

TEST_F(CodeplugImage, RefusedBoardRequestKeepsWhatWasReadBefore) {
    // Requests: type, version (2), levels: the fourth is the levels.
    reset_remote_option(radio_config);
    board_.fail_request(4);
    EXPECT_FALSE(radio::read_remote_board(radio_config, board_));
    EXPECT_EQ(radio_config.remote_version, "VER 2.10 ");
    EXPECT_EQ(radio_config.remote_board, "B");
    // The levels are the refused request, so this is the value from before the read. The tone
    // functions come later and are not reached either.
    EXPECT_EQ(radio_config.rx_level, 144);
    EXPECT_EQ(radio_config.tone_function[3], 0);
}

TEST_F(CodeplugImage, WriteModeWritesBytesOneToNineOrNothing) {
    radio_config.band = VHF_2;
    const uint16_t at = 0xB6A2;  // mode 2
    // The receive side comes first, then the transmit side, each as frequency in kHz, squelch type
    // and code.
    ASSERT_TRUE(radio::write_mode(at, {150006.25, kSquelchDcq, "754"}, {150000.0, kSquelchInvDcq, "023"}, radio_config,
                                  radio_));
    auto w = [at](int offset, int value) {
        return std::pair<uint16_t, uint8_t>(static_cast<uint16_t>(at + offset), static_cast<uint8_t>(value));
    };
    // 150006.25 is 14006.25 above the base, which is no multiple of 5 but 2241 steps of 6.25,
    // hence 0x88C1. 150000 is 2800 steps of 5, hence 0x0AF0, although 6.25 would fit as well. The
    // codes are octal: 754 is 492 = 0x01EC and 023 is 19 = 0x0013. Byte 0 and the checksum are not
    // touched; other writes take care of them.
    const Writes expected = {w(1, 0x88), w(2, 0xC1), w(5, 0x01), w(6, 0xEC), w(3, 0x0A),
                             w(4, 0xF0), w(7, 0x00), w(8, 0x13), w(9, 0x7A)};
    EXPECT_EQ(radio_.writes(), expected);

    // The transmit side does not convert: nothing at all is written.
    ImageMemory untouched = board_;
    // 150002.5 lies on neither grid: it is 2800.5 steps of 5 or 2240.4 steps of 6.25. Both sides
    // therefore have to be converted before the first byte goes out, or a good receive side would
    // be left in the record beside an old transmit side.
    EXPECT_FALSE(radio::write_mode(at, {150006.25, kSquelchDcq, "754"}, {150002.5, kSquelchDcq, "023"}, radio_config,
                                   untouched));
    // Here the frequency converts and the squelch type 9 does not; that has to stop the write in
    // the same way.
    EXPECT_FALSE(radio::write_mode(at, {150006.25, kSquelchDcq, "754"}, {150000.0, 9, "023"}, radio_config, untouched));
    EXPECT_TRUE(untouched.writes().empty());

    // A refused write ends it.
    ImageMemory refusing = board_;
    // The two bytes written before the refusal stay in memory; nothing takes them back. Three
    // requests for two writes also show that write_mode reads nothing first.
    refusing.fail_request(3);
    EXPECT_FALSE(radio::write_mode(at, {150006.25, kSquelchDcq, "754"}, {150000.0, kSquelchInvDcq, "023"}, radio_config,
                                   refusing));
    EXPECT_EQ(refusing.writes().size(), 2u);
    EXPECT_EQ(refusing.requests(), 3u);
}

// Adds modulo 256. A block with its own checksum byte included is right when this gives 0.
uint8_t sum_of(const std::vector<uint8_t>& bytes) {
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    return static_cast<uint8_t>(sum);
}

TEST_F(CodeplugImage, ChecksumsAreWrittenOnlyFromBytesAllRead) {
    struct Case {
        const char* what;
        std::function<bool(ImageMemory&)> write;
        uint16_t first;
        size_t span;  // bytes that must sum to 0 afterwards
        uint16_t checksum_at;
    };
    // The checksum is the last byte of a mode record (0xB6B7 + 20) and of the header, but in the
    // accessory block it sits at offset 15, ahead of the entries it covers. That is why the span
    // and the checksum address are given separately.
    const Case cases[] = {
        {"mode checksum", [](ImageMemory& m) { return radio::write_mode_checksum(0xB6B7, m); }, 0xB6B7, 21, 0xB6CB},
        {"header checksum with the variant code", [](ImageMemory& m) { return radio::write_header_variant(m); }, 0xB600,
         0x2F, 0xB62E},
        {"accessory block checksum", [](ImageMemory& m) { return radio::write_accessory_checksum(0xB500, m); }, 0xB500,
         16 + 0x50 * 2, 0xB50F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageMemory spoiled = radio_;
        // Both the checksum and a byte under it are changed, so the old checksum cannot pass and
        // the new one must come from the bytes as they are now.
        spoiled.put(c.checksum_at, {static_cast<uint8_t>(spoiled.at(c.checksum_at) + 1)});
        spoiled.put(static_cast<uint16_t>(c.first + 3), {0x77});  // a byte the checksum covers
        ImageMemory counted = spoiled;
        ASSERT_TRUE(c.write(counted));
        EXPECT_EQ(sum_of(counted.span(c.first, c.span)), 0);
        // A write counts as a request too, so the reads are what remains after taking the writes
        // off. The loop needs them all to come first; a write before the last read would leave an
        // entry in the log.
        const size_t reads = counted.requests() - counted.writes().size();
        for (uint64_t k = 1; k <= reads; ++k) {
            ImageMemory memory = spoiled;
            memory.fail_request(k);
            EXPECT_FALSE(c.write(memory)) << "read " << k;
            EXPECT_TRUE(memory.writes().empty()) << "read " << k;
        }
    }
    ImageMemory header = radio_;
    ASSERT_TRUE(radio::write_header_variant(header));
    // Code B becomes 0x14, which is 20, the zero after it is part of the span checked, and 0x9F is
    // the checksum that brings the header's sum to 0 with the new code in it.
    EXPECT_EQ(header.span(0xB62C, 3), (std::vector<uint8_t>{0x14, 0x00, 0x9F}));
}

TEST_F(CodeplugImage, AccessoryBlockToTheDefaults) {
    ImageMemory memory = test::station_unit(test::station_file("low2_plain.stn"), "transmitter");
    // The span is longer than the part the defaults clear, so that the bytes behind it can be
    // compared as well.
    const std::vector<uint8_t> before = memory.span(0xB500, 16 + 32 * 4);
    radio_config.trunked = 0;
    ASSERT_TRUE(radio::write_accessory_default(0xB500, radio_config, memory));
    const std::vector<uint8_t> after = memory.span(0xB500, 16 + 32 * 4);
    const std::vector<uint8_t> header = {0x41, 0x50, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05,
                                         0x0C, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector(after.begin(), after.begin() + 15), header);
    EXPECT_EQ(after[15], before[15]) << "the checksum is its own write";
    // The old entry count (32) and one more from offset 16 are zeroed.
    for (size_t i = 16; i <= 16 + 32; ++i) EXPECT_EQ(after[i], 0) << i;
    EXPECT_EQ(std::vector(after.begin() + 49, after.end()), std::vector(before.begin() + 49, before.end()));

    ASSERT_TRUE(radio::write_accessory_checksum(0xB500, memory));
    EXPECT_EQ(sum_of(memory.span(0xB500, 16 + 0x50 * 2)), 0);

    // Trunked defaults; a refused write stops it.
    ImageMemory trunked = test::station_unit(test::station_file("low2_plain.stn"), "transmitter");
    radio_config.trunked = 1;
    // The 1 is the read that comes before any write, and the 8 is the eighth write, so seven
    // writes are left in the log.
    trunked.fail_request(1 + 8);
    EXPECT_FALSE(radio::write_accessory_default(0xB500, radio_config, trunked));
    EXPECT_EQ(trunked.writes().size(), 7u);
    EXPECT_EQ(trunked.at(0xB507), 1);
}

TEST_F(CodeplugImage, ModeNumbersAndTheChecksumsOfTheRecordsTheyChange) {
    radio_config.mode_count = 6;
    const int16_t numbers[] = {1, 7, 3, 12, 9, 6};
    for (int i = 1; i <= 6; ++i) radio_config.mode_number[i] = numbers[i - 1];
    ASSERT_TRUE(radio::write_mode_numbers(0xB68D, 6, radio_config, radio_));
    // A number equal to the position is stored as 0x2F, and another one as 0x80 plus the number: 7
    // gives 0x87, 12 gives 0x8C and 9 gives 0x89.
    const uint8_t bytes[] = {0x2F, 0x87, 0x2F, 0x8C, 0x89, 0x2F};
    for (int p = 1; p <= 6; ++p) {
        const uint16_t at = static_cast<uint16_t>(0xB68D + 21 * (p - 1));
        EXPECT_EQ(radio_.at(at), bytes[p - 1]) << p;
        EXPECT_EQ(sum_of(radio_.span(at, 21)), 0) << p;
    }
    // Modes 2 and 3 changed (5 -> 3 by position): their bytes and checksums only.
    std::vector<uint16_t> written;
    for (const auto& w : radio_.writes()) written.push_back(w.first);
    // Each changed number byte is followed at once by the checksum of its record, 20 bytes further
    // on. Modes 4 and 5 already had 12 and 9 and are not written again.
    EXPECT_EQ(written, (std::vector<uint16_t>{0xB6A2, 0xB6B6, 0xB6B7, 0xB6CB}));

    ASSERT_TRUE(radio::write_timeout_timer(0xB68D, RadioConfig{}, radio_));
    EXPECT_EQ(radio_.at(0xB68D + 12), 0);
}

TEST_F(CodeplugImage, RemoteBoardWrittenBack) {
    platform::key_clear();
    ASSERT_TRUE(read_vhf_station(radio_config, radio_, board_));
    radio_config.tone_function[6] = 4;  // no SCAN OFF any more
    radio_config.tone_durations[8].value = 0x1FF;
    radio_config.rx_level = 201;
    radio_config.mode_number[1] = 16;
    radio_config.dc_delay = 235;
    // A new image reads 0xFF wherever nothing was put, so a 0xFF below can mean a byte that the
    // encode left alone.
    ImageMemory board;
    ASSERT_TRUE(radio::write_remote_board(radio_config, board));

    std::vector<uint8_t> functions(16);
    for (int k = 1; k <= 16; ++k) functions[k - 1] = radio_config.tone_function[k];
    EXPECT_EQ(board.span(0xB60A, 16), functions);
    EXPECT_EQ(board.span(0xB61A, 7), (std::vector<uint8_t>{20, 30, 8, 12, 30, 2, 4}));
    EXPECT_EQ(board.span(0xB621, 3), (std::vector<uint8_t>{201, 170, 0xFF}));
    // Letter and digit: 16 is the second letter with 8; 2, 5, 12, 9, 6 as read.
    EXPECT_EQ(board.span(0xB624, 12),
              (std::vector<uint8_t>{0x7C, 0x7F, 0x5F, 0x37, 0x5F, 0x6E, 0x7C, 0x4D, 0x7C, 0x41, 0x5F, 0x7E}));
    EXPECT_EQ(board.at(0xB630), 0xFF) << "no position 7";
    // From the audio path at 0xB644 on. The delay is stored in units of 5, so 235 becomes 47.
    EXPECT_EQ(board.span(0xB644, 5), (std::vector<uint8_t>{0x01, 0x01, 47, 0x02, 0x80}));
    EXPECT_EQ(board.at(0xB6EF), 0x00);
    EXPECT_EQ(board.writes().back(), (std::pair<uint16_t, uint8_t>{0xB6EF, 0x00}));
    EXPECT_EQ(board.at(0xB600), 0xFF) << "type and version are the board's own";

    // A trunked or extended station, the option flag, SCAN OFF on a DC board.
    struct Case {
        int trunked, extended, option, type;
        uint8_t kind, option_byte, scan_off;
    };
    // The kind at 0xB645 is 2 for trunked, 3 for extended and 1 for neither. The trunked case has
    // the option flag set and still gets 0x60; 0x80 is expected only for the plain station with
    // the flag.
    for (const Case c : {Case{1, 0, 1, REMOTE_TONE, 2, 0x60, 0x00}, Case{0, 1, 0, REMOTE_TONE, 3, 0x60, 0x00},
                         Case{0, 0, 1, REMOTE_DC, 1, 0x80, 0xFF}}) {
        radio_config.trunked = static_cast<uint8_t>(c.trunked);
        radio_config.extended_model = static_cast<int16_t>(c.extended);
        radio_config.tx_option_flag = static_cast<uint8_t>(c.option);
        radio_config.remote_type = static_cast<int16_t>(c.type);
        radio_config.dc_function[5] = 23;
        ImageMemory b;
        ASSERT_TRUE(radio::write_remote_board(radio_config, b));
        EXPECT_EQ(b.at(0xB645), c.kind);
        EXPECT_EQ(b.at(0xB648), c.option_byte);
        EXPECT_EQ(b.at(0xB6EF), c.scan_off);
        if (c.type == REMOTE_DC) {
            EXPECT_EQ(b.at(0xB60E), 23);
            EXPECT_EQ(b.at(0xB610), 0xFF) << "six DC functions only";
            EXPECT_EQ(b.at(0xB61A), 0xFF) << "no tone durations on a DC board";
        }
    }

    // Version A: nothing from the audio path on, no display codes.
    radio_config.remote_board = "A";
    ImageMemory a;
    ASSERT_TRUE(radio::write_remote_board(radio_config, a));
    // 0xB622 is the transmit level, the last field that a version A board shares with B. The SCAN
    // OFF flag, otherwise the final write, is left out as well.
    EXPECT_EQ(a.writes().back().first, 0xB622);
    EXPECT_EQ(a.at(0xB624), 0xFF);

    // The first refused write ends it.
    ImageMemory refusing;
    refusing.fail_request(5);
    EXPECT_FALSE(radio::write_remote_board(radio_config, refusing));
    EXPECT_EQ(refusing.writes().size(), 4u);
}

TEST_F(CodeplugImage, DisplayCodesOfAHundredAndTenModesEndWithTheScanOffFlag) {
    // A codeplug of 110 modes numbered by position, in its page files.
    radio_config.mode_count = 110;
    radio_config.remote_board = "B";
    radio_config.remote_type = REMOTE_DIGITAL;
    radio_config.rx_audio_path = "1";
    for (int i = 1; i <= kModeSlots; ++i) radio_config.mode_number[i] = static_cast<int16_t>(55 + i);
    // Page 2 is stored first, so that the arrays are left holding page 1, the page that belongs in
    // memory when the encode starts.
    ASSERT_TRUE(archive::store_mode_page(2, radio_config));
    for (int i = 1; i <= kModeSlots; ++i) radio_config.mode_number[i] = static_cast<int16_t>(i);
    ASSERT_TRUE(archive::store_mode_page(1, radio_config));

    ImageMemory board;
    ASSERT_TRUE(radio::write_remote_board(radio_config, board));
    // With these numbers the two bytes are decimal digits and not letter and digit: 55 repeats the
    // code for 5, and 99 the code for 9.
    EXPECT_EQ(board.span(radio::display_code_address(55), 2), (std::vector<uint8_t>{0x6E, 0x6E}));
    EXPECT_EQ(board.span(radio::display_code_address(99), 2), (std::vector<uint8_t>{0x4F, 0x4F}));
    EXPECT_EQ(board.at(radio::display_code_address(110) + 1), 0x7B);
    // Position 100's high digit shares its byte with the flag, written last.
    EXPECT_EQ(board.at(0xB6EF), 0x00);
    EXPECT_EQ(board.writes().back(), (std::pair<uint16_t, uint8_t>{0xB6EF, 0x00}));
    EXPECT_EQ(radio_config.mode_number[1], 1) << "page 1 in memory again";

    // Without page files the second page cannot be had: nothing past the
    // first page is written, and the write fails.
    archive::delete_mode_pages();
    ImageMemory without;
    EXPECT_FALSE(radio::write_remote_board(radio_config, without));
    // The log is empty, without even the functions and levels, so the second page has to be
    // obtained before the first byte is written.
    EXPECT_TRUE(without.writes().empty());
}

}  // namespace
