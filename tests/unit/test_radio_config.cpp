/*
 * Checks the resets that bring a radio record to its defaults, the reading of the timing
 * parameters from a board image, and the labels and function names made for display. The reset
 * tests run reset_codeplug and then reset_remote_option, either on a record full of leftovers or
 * on a new one, and compare the results. The timing parameters are numbered from 1, while the
 * reset comparison takes in element 0 as well. Labels are built by build_duration_labels from
 * titles and ranges, and have to be built again when a title changes; the resets leave them as
 * they are.
 */
#include <gtest/gtest.h>
#include <string>

#include "codeplug_test_support.h"
#include "editor/radio_config.h"
#include "editor/remote_labels.h"
#include "radio/remote_board.h"

using editor::kModeSlots;
using editor::kToneDurations;
using editor::RadioConfig;
using editor::ToneDuration;

namespace {

// What the program holds after its start-up resets, before any radio read.
RadioConfig reset_record() {
    RadioConfig record;
    editor::reset_codeplug(record);
    editor::reset_remote_option(record);
    return record;
}

// A codeplug unlike the defaults in every field, as a previous radio (or a
// damaged archive file) could leave it; slot 0 and element 0 included.
RadioConfig junk_record() {
    RadioConfig r;
    r.repeater = 1;
    r.remote_installed = 1;
    r.band = editor::T900;
    r.trunked = 1;
    r.timeout_timer = 77;
    r.channel_step_1 = 12500;
    r.channel_step_2 = 7;
    r.mode_count = 110;
    r.extended_model = 1;
    r.model_variant = 1;
    r.model_number = "KV146-174-C5";
    r.radio_model = "Q33XKR7PB5_T  ";
    r.model_text = "REPEATER";
    r.serial_number = "123ABC4567";
    r.description = "Fire station north";
    r.mode_layout_flag = true;
    for (editor::RadioUnit* unit : {&r.transmitter, &r.receiver}) {
        unit->unit_id = "UNIT-9";
        unit->unit_band = editor::LOW_3;
        // The arrays hold kModeSlots + 1 elements and slot 0 is filled too, hence the <=.
        // Frequencies go up by one a slot, 451125 in slot 0 and 451126 in slot 1, so no two slots
        // look alike.
        for (int i = 0; i <= kModeSlots; ++i) {
            unit->squelch_type[i] = editor::SQUELCH_TCQ;
            unit->frequency[i] = 451'125.0 + i;
            unit->squelch_code[i] = "67.0";
        }
    }
    for (int i = 0; i <= kModeSlots; ++i) {
        r.mode_number[i] = static_cast<int16_t>(i + 40);
        r.mode_name[i] = "TAC" + std::to_string(i);
        r.mode_type[i] = 2;
        r.system_id[i] = "A1F2";
        r.subfleet[i] = "12";
        r.mode_enable[i] = true;
    }
    r.remote_type = editor::REMOTE_DIGITAL;
    r.remote_version = "V1.23B";
    r.remote_board = "B";
    r.rx_audio_path = "1";
    r.dc_delay = 235;
    r.tone_function.fill(22);
    r.dc_function.fill(24);
    r.rx_level = 3;
    r.tx_level = 250;
    r.tx_option_flag = 1;
    // Parts that contradict one another, such as a range of 1 to 2 with a default of 3: whatever a
    // reset forgets is easy to tell from a real parameter.
    for (ToneDuration& d : r.tone_durations) {
        d.value = 99;
        d.title = "junk title";
        d.archive_key = "Junk: ";
        d.min_ms = 1;
        d.max_ms = 2;
        d.default_value = 3;
        d.radio_address = 0x1234;
        d.archive_text = "495";
        d.resolution = 9;
    }
    // What the program itself holds beside the codeplug: the defaults
    // file's values and the labels built at start-up.
    r.default_rx_level = 120;
    r.default_tx_level = 130;
    r.default_dc_delay = 250;
    for (ToneDuration& d : r.tone_durations) {
        d.label = "program label";
        d.file_default = 45;
    }
    return r;
}

TEST(RadioConfigReset, NothingOfThePreviousCodeplugSurvives) {
    RadioConfig record = junk_record();
    editor::reset_codeplug(record);
    editor::reset_remote_option(record);

    // Expected: the reset record, with the program's own values kept.
    RadioConfig expected = reset_record();
    // A second junk record, since the first has just been reset and can no longer tell what the
    // kept values were.
    const RadioConfig junk = junk_record();
    expected.default_rx_level = junk.default_rx_level;
    expected.default_tx_level = junk.default_tx_level;
    expected.default_dc_delay = junk.default_dc_delay;
    // Only label and file_default are carried over. Title, range, address and the rest must come
    // back from the reset itself, element 0 included.
    for (int k = 0; k <= kToneDurations; ++k) {
        expected.tone_durations[k].label = junk.tone_durations[k].label;
        expected.tone_durations[k].file_default = junk.tone_durations[k].file_default;
    }

    // Part by part first, so a failure names where the old codeplug stayed.
    EXPECT_EQ(record.serial_number, "none");
    EXPECT_EQ(record.model_text, "KORVALIS");
    EXPECT_EQ(record.radio_model, "");
    EXPECT_TRUE(record.transmitter == expected.transmitter);
    EXPECT_TRUE(record.receiver == expected.receiver);
    EXPECT_TRUE(record.mode_number == expected.mode_number);
    EXPECT_TRUE(record.mode_name == expected.mode_name);
    EXPECT_TRUE(record.mode_type == expected.mode_type);
    EXPECT_TRUE(record.system_id == expected.system_id);
    EXPECT_TRUE(record.subfleet == expected.subfleet);
    EXPECT_TRUE(record.mode_enable == expected.mode_enable);
    EXPECT_TRUE(record.tone_function == expected.tone_function);
    EXPECT_TRUE(record.dc_function == expected.dc_function);
    for (int k = 0; k <= kToneDurations; ++k)
        EXPECT_TRUE(record.tone_durations[k] == expected.tone_durations[k]) << "duration " << k;
    EXPECT_EQ(record.tx_option_flag, 0);
    // The whole record last: a field without a line of its own above is still compared here.
    EXPECT_TRUE(record == expected);
}

TEST(RadioConfigReset, GivesTheDocumentedDefaults) {
    // Compared with literal values, because two reset records held against each other would also
    // agree when both are wrong in the same way.
    const RadioConfig r = reset_record();
    EXPECT_EQ(r.repeater, 0);
    EXPECT_EQ(r.remote_installed, 0);
    EXPECT_EQ(r.band, editor::UHF_2);
    EXPECT_EQ(r.trunked, 0);
    EXPECT_EQ(r.timeout_timer, 0);
    EXPECT_EQ(r.channel_step_1, 5000);
    EXPECT_EQ(r.channel_step_2, 6250);
    EXPECT_EQ(r.mode_count, 55);
    EXPECT_EQ(r.extended_model, 0);
    EXPECT_EQ(r.model_variant, 0);
    EXPECT_EQ(r.model_number, "DEFAULT");
    EXPECT_EQ(r.description, " DEFAULT DATA");
    EXPECT_FALSE(r.mode_layout_flag);
    for (const editor::RadioUnit* unit : {&r.transmitter, &r.receiver}) {
        EXPECT_EQ(unit->unit_id, "DEFAULT");
        EXPECT_EQ(unit->unit_band, 0);
        // First and last slot stand for the rest; a reset loop that starts late or stops early
        // shows at one of the two ends.
        for (int i : {1, kModeSlots}) {
            EXPECT_EQ(unit->squelch_type[i], 0);
            EXPECT_EQ(unit->frequency[i], 0.0);
            EXPECT_EQ(unit->squelch_code[i], "023");
        }
    }
    for (int i : {1, kModeSlots}) {
        EXPECT_EQ(r.mode_number[i], 0);
        EXPECT_EQ(r.mode_name[i], "");
        EXPECT_EQ(r.mode_type[i], 0);
        EXPECT_FALSE(r.mode_enable[i]);
    }
    EXPECT_EQ(r.remote_type, editor::REMOTE_TONE);
    EXPECT_EQ(r.remote_version, " DEFAULT ");
    EXPECT_EQ(r.remote_board, "A");
    EXPECT_EQ(r.rx_audio_path, "0");
    EXPECT_EQ(r.dc_delay, 100);
    EXPECT_EQ(r.rx_level, 144);
    EXPECT_EQ(r.tx_level, 160);
    // Elements not listed are 0, so the last fourteen tones hold 0. Passed to function_name, 0
    // reads EMPTY, 1 the first channel and 17 MONITOR.
    const std::array<uint8_t, 17> tones{0, 17, 1};
    const std::array<uint8_t, 7> currents{0, 0, 1, 0, 17, 0, 0};
    EXPECT_EQ(r.tone_function, tones);
    EXPECT_EQ(r.dc_function, currents);
}

TEST(RadioConfigReset, StartUpIdentityLeavesTheModelNumberEmpty) {
    RadioConfig r = reset_record();
    // The record says DEFAULT after the two resets; reset_identity has to blank that and give the
    // other three the same values as before.
    editor::reset_identity(r);
    EXPECT_EQ(r.model_number, "");
    EXPECT_EQ(r.model_text, "KORVALIS");
    EXPECT_EQ(r.serial_number, "none");
    EXPECT_EQ(r.radio_model, "");
}

// The timing parameters as a tone board holds them: each at its own address
// of the board's memory, read into its own parameter; the reset value lies
// in its range on its resolution, so DEFAULT without a defaults file gives a
// value the millisecond edit accepts.
TEST(ToneDurations, EachParameterAtItsBoardAddressWithAResetValueInItsRange) {
    // Row k - 1 belongs to parameter k. The addresses jump from 0xB620 to 0xB623, so the last one
    // cannot be counted on from the first: index and address must be paired one by one.
    struct Row {
        const char* title;
        uint16_t address;
        uint8_t board_byte;
    } rows[] = {
        {"Min Guard Tone Duration", 0xB61A, 11},           {"Max Guard Tone Duration", 0xB61B, 12},
        {"Min Function Tone Duration", 0xB61C, 13},        {"Max Function Tone Duration", 0xB61D, 14},
        {"Low Level Guard Tone Not Detected", 0xB61E, 15}, {"High Level Guard Tone Not Detected", 0xB61F, 16},
        {"Function Tone Not Detected", 0xB620, 17},        {"Line Sensitivity", 0xB623, 18},
    };
    test::ImageMemory board;
    board.put(0xB600, {0});               // a tone board
    board.put_text(0xB601, "KRV1A0000");  // version A
    // A different byte at each address, 11 to 18, so that two swapped parameters cannot pass.
    for (const Row& row : rows) board.put(row.address, {row.board_byte});
    RadioConfig r = reset_record();
    ASSERT_TRUE(radio::read_remote_board(r, board));
    const RadioConfig reset = reset_record();
    for (int k = 1; k <= kToneDurations; ++k) {
        const Row& row = rows[k - 1];
        SCOPED_TRACE(row.title);
        EXPECT_EQ(r.tone_durations[k].title, row.title);
        EXPECT_EQ(r.tone_durations[k].value, row.board_byte);
        const ToneDuration& d = reset.tone_durations[k];
        // value counts steps of resolution milliseconds, while min_ms, max_ms and file_default are
        // in milliseconds, so the product is needed before they can be compared. With a resolution
        // of 5, a value of 22 would mean 110 ms.
        const int reset_ms = d.value * d.resolution;
        EXPECT_GE(reset_ms, d.min_ms);
        EXPECT_LE(reset_ms, d.max_ms);
        EXPECT_EQ(reset_ms % d.resolution, 0);
        EXPECT_EQ(d.file_default, reset_ms);
    }
}

TEST(DurationLabels, PaddedToTheLongestWithTheBuiltInRanges) {
    RadioConfig r;
    editor::build_duration_labels(r.tone_durations);
    const char* expected[] = {
        "Min Guard Tone Duration [60 - 110]          :", "Max Guard Tone Duration [120 - 500]         :",
        "Min Function Tone Duration [35 - 45]        :", "Max Function Tone Duration [55 - 65]        :",
        "Low Level Guard Tone Not Detected [10 - 200]:", "High Level Guard Tone Not Detected [5 - 15] :",
        "Function Tone Not Detected [15 - 25]        :", "Line Sensitivity [1 - 255]                  :",
    };
    for (int k = 1; k <= kToneDurations; ++k) {
        EXPECT_EQ(r.tone_durations[k].label, expected[k - 1]);
        // The Low Level title has 33 characters and its range with the blank before it 11, which
        // makes the longest text 44 and puts the colon in column 45. The High Level text has 43
        // and gets one blank.
        EXPECT_EQ(r.tone_durations[k].label.size(), 45u);
    }
    // Built once at start-up, they stand through every reset.
    editor::reset_codeplug(r);
    editor::reset_remote_option(r);
    EXPECT_EQ(r.tone_durations[1].label, expected[0]);
}

TEST(DurationLabels, FollowTheLongestTitleAndStayInTheirLength) {
    RadioConfig r;
    r.tone_durations[8].title = "Sensitivity";
    r.tone_durations[3].title = "Minimum Function Tone Duration Accepted";  // 39 + " [35 - 45]"
    editor::build_duration_labels(r.tone_durations);
    EXPECT_EQ(r.tone_durations[3].label, "Minimum Function Tone Duration Accepted [35 - 45]:");
    // "Sensitivity [1 - 255]" is 21 long and the longest text 49, so 28 blanks bring the colon
    // into column 50.
    EXPECT_EQ(r.tone_durations[8].label, "Sensitivity [1 - 255]" + std::string(28, ' ') + ":");

    // With an overlong title the labels with short titles reach the full label width too, since
    // the padding follows the longest one.
    r.tone_durations[5].title = std::string(70, 'x');
    editor::build_duration_labels(r.tone_durations);
    for (int k = 1; k <= kToneDurations; ++k)
        EXPECT_EQ(r.tone_durations[k].label.size(), editor::width::duration_label);
}

TEST(FunctionNames, TheListAndItsEdges) {
    // Channels come in two runs: up to 16 the index is the channel, from 28 on it is the channel
    // plus 11, so 28 is CHANNEL 17 and 110 is CHANNEL 99. Numbers below 10 are padded to two
    // places. An index outside the list, negative ones included, gives EMPTY.
    struct Case {
        int index;
        const char* name;
    } cases[] = {
        {0, "EMPTY"},
        {1, "CHANNEL  1"},
        {9, "CHANNEL  9"},
        {10, "CHANNEL 10"},
        {16, "CHANNEL 16"},
        {17, "MONITOR"},
        {18, "REPEATER ON"},
        {19, "REPEATER OFF"},
        {20, "MONITOR SQ"},
        {21, "MONITOR SQ OFF"},
        {22, "SCAN"},
        {23, "SCAN OFF"},
        {24, "PTTIGD"},
        {25, "RESET"},
        {26, "EXTENDED ON"},
        {27, "EXTENDED OFF"},
        {28, "CHANNEL 17"},
        {29, "CHANNEL 18"},
        {110, "CHANNEL 99"},
        // Bytes from a board or a file beyond the list.
        {111, "EMPTY"},
        {255, "EMPTY"},
        {-1, "EMPTY"},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::function_name(c.index), c.name) << c.index;
    // The table above holds samples; this walks the list from end to end for names wider than
    // their field.
    for (int i = 0; i < editor::kFunctionCount; ++i)
        EXPECT_LE(editor::function_name(i).size(), editor::kFunctionNameWidth) << i;
}

}  // namespace
