// The text forms of the archive files, record <-> lines, without files.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/mode_page.h"
#include "archive/text_form.h"
#include "archive_test_support.h"
#include "editor/radio_config.h"
#include "editor/remote_labels.h"

using namespace archive;
using editor::RadioConfig;

namespace {

TEST(ArchiveNumbers, NumberLines) {
    // Blanks fill the number up to the width, and a number wider than that is kept whole: 110 in a
    // width of 2 stays "110".
    EXPECT_EQ(right_justified(7, 3), "  7");
    EXPECT_EQ(right_justified(110, 2), "110");
    EXPECT_EQ(right_justified(-5, 3), " -5");

    // The decoders differ in range: signed takes -32767 to 32767 and unsigned 0 to 65535, so "
    // 65535" is 0 for the first and "-32767" is 0 for the second. Blanks around a number are
    // allowed. A blank inside, other text, an empty line or a value out of range gives 0.
    struct Case {
        const char* text;
        int as_signed;
        int as_unsigned;
    } cases[] = {
        {"  7", 7, 7},
        {"0", 0, 0},
        {" 65535", 0, 65535},
        {"32767", 32767, 32767},
        {"-32767", -32767, 0},
        {"-32768", 0, 0},
        {"+12", 12, 12},
        {"12 ", 12, 12},
        {"1 2", 0, 0},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"--5", 0, 0},
        {"99999999999999999999", 0, 0},
        {"DISP", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_signed(c.text), c.as_signed) << '"' << c.text << '"';
        EXPECT_EQ(decode_unsigned(c.text), c.as_unsigned) << '"' << c.text << '"';
    }
}

TEST(ArchiveNumbers, FrequencyText) {
    // The record holds kHz and the line holds MHz with five decimals, so 150006.25 becomes
    // "150.00625" and the smallest step a line can carry is 0.01 kHz.
    struct Case {
        double khz;
        const char* text;
    } cases[] = {
        {453125.0, "453.12500"}, {851012.5, "851.01250"}, {150006.25, "150.00625"},
        {29700.0, "29.70000"},   {0.0, "0.00000"},        {1000.0, "1.00000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frequency_text(c.khz), c.text);
        // Read back exactly, not merely close.
        EXPECT_EQ(decode_frequency(c.text), c.khz) << c.text;
    }
    // Texts the program did not write: blanks, more decimals, not a number.
    EXPECT_EQ(decode_frequency(" 453.125 "), 453125.0);
    // Decimals past the fifth do not count: taken in full, this text would be 453125.0049 kHz.
    EXPECT_EQ(decode_frequency("453.1250049"), 453125.0);
    EXPECT_EQ(decode_frequency("453,125"), 0.0);
    EXPECT_EQ(decode_frequency("nan"), 0.0);
    EXPECT_EQ(decode_frequency(""), 0.0);
}

TEST(ArchiveNumbers, DateTextHasFourDigitYears) {
    struct Case {
        // Year, month and day make the text, and the fourth member has no part in it. The year
        // 2107 is the last that a DOS date can hold.
        platform::DosDate date;
        const char* text;
    } cases[] = {
        {{2024, 3, 7, 4}, "07-Mar-2024"},
        {{1999, 12, 31, 5}, "31-Dec-1999"},
        {{2000, 1, 1, 6}, "01-Jan-2000"},
        {{2107, 10, 15, 0}, "15-Oct-2107"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(date_text(c.date), c.text);
        EXPECT_EQ(date_text(c.date).size(), 11u);
    }
}

TEST(ArchiveBands, NamesCodesAndDescriptions) {
    EXPECT_EQ(band_name(editor::VHF_1), "VHF_1");
    EXPECT_EQ(band_name(editor::UHF_2), "UHF_2");
    EXPECT_EQ(band_name(editor::T801), "T801");
    EXPECT_EQ(band_name(editor::LOW_4), "LOW_4");
    for (int code : {0, 1, 8, 16, 255}) EXPECT_EQ(band_name(code), "BAND ?") << code;

    // Every name leads back to its code; anything else is UHF_2.
    for (int code = 0; code < 256; ++code)
        if (band_name(code) != "BAND ?") {
            EXPECT_EQ(band_code(band_name(code)), code);
        }
    for (const char* name : {"BAND ?", "vhf_1", "VHF_1 ", "", "T802"})
        EXPECT_EQ(band_code(name), editor::UHF_2) << name;

    // The flag is for a trunked station. It turns "800 806-870 MHz" into "COVERTEL 800" for T800
    // but leaves the UHF_3 text as it is. A band without a description gives one blank.
    EXPECT_EQ(band_description(editor::VHF_2, false), "VHF 146-174 MHz");
    EXPECT_EQ(band_description(editor::UHF_3, true), "UHF 449-470 MHz");
    EXPECT_EQ(band_description(editor::T800, false), "800 806-870 MHz");
    EXPECT_EQ(band_description(editor::T800, true), "COVERTEL 800");
    EXPECT_EQ(band_description(editor::T900, true), "COVERTEL 900");
    EXPECT_EQ(band_description(editor::LOW_2, false), "LF 29.7-36 MHz");
    EXPECT_EQ(band_description(editor::LOW_1, false), " ");
    EXPECT_EQ(band_description(8, true), " ");
}

TEST(ArchiveModeText, SquelchTypeTextRule) {
    // The value before is the type already in the record, and a text that matches nothing keeps
    // it. "INV. DCQ" with its blank comes first, then DCQ, then TCQ, then a leading capital C:
    // "TCQ DCQ" gives 2, "Carrier TCQ" 3 and "Carrier" 4. Case counts, so "csq" leaves the 2
    // alone.
    struct Case {
        const char* text;
        uint8_t before;
        uint8_t after;
    } cases[] = {
        {"INV. DCQ", 0, 1}, {"DCQ", 0, 2},     {"TCQ", 0, 3},         {"CSQ", 0, 4},     {"DCQ 023", 3, 2},
        {"INV.DCQ", 0, 2},  {"Carrier", 0, 4}, {"Carrier TCQ", 0, 3}, {"TCQ DCQ", 0, 2}, {"SIGNAL ?", 3, 3},
        {"", 1, 1},         {"csq", 2, 2},     {" CSQ", 1, 1},        {"dcq", 4, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_squelch_type(c.text, c.before), c.after) << '"' << c.text << '"';
}

TEST(ArchiveModeText, ModeNumberKeepsThreeLowDigits) {
    EXPECT_EQ(mode_number_text(7), "  7");
    EXPECT_EQ(mode_number_text(0), "  0");
    EXPECT_EQ(mode_number_text(99), " 99");
    EXPECT_EQ(mode_number_text(1005), "005");
    EXPECT_EQ(mode_number_text(-1), "535");  // the 16-bit value 65535
}

TEST(ArchiveModeText, ConventionalModeLines) {
    RadioConfig r = test::reset_record();
    r.mode_number[1] = 12;
    r.mode_enable[1] = true;
    r.receiver.frequency[1] = 851012.5;
    r.transmitter.frequency[1] = 0.0;
    r.receiver.squelch_type[1] = editor::SQUELCH_INV_DCQ;
    r.receiver.squelch_code[1] = "754";
    r.transmitter.squelch_type[1] = 9;  // unknown, as a radio may give
    r.transmitter.squelch_code[1] = "0000";
    r.mode_type[2] = 1;
    r.system_id[2] = "A1F2";
    r.subfleet[2] = "3P";
    r.mode_type[3] = 7;
    r.mode_type[4] = -3;
    // A conventional mode takes nine lines: number, type, enable, then frequencies, squelch codes
    // and squelch types, each pair with the receiver first. A trunked mode takes four: number,
    // type, system and subfleet. Modes 1 and 4 are conventional here, so the block has 9 + 4 + 4 +
    // 9 = 26 lines. Type 7 is written as "T2" and -3 as "C0".
    EXPECT_EQ(encode_mode_block(r, 4),
              (std::vector<std::string>{" 12",      "C0",       "E",   "851.01250", "0.00000", "754", "0000",
                                        "INV. DCQ", "SIGNAL ?", "  0", "T1",        "A1F2",    "3P",  "  0",
                                        "T2",       "",         "",    "  0",       "C0",      "D",   "0.00000",
                                        "0.00000",  "023",      "023", "SIGNAL ?",  "SIGNAL ?"}));
    // A trunked station names its modes in M1.
    r.trunked = 1;
    r.mode_name[1] = "FIRE 2";
    EXPECT_EQ(encode_mode_block(r, 1).front(), "FIRE 2");
}

TEST(ArchiveModeText, TrunkedModeTakesResetValuesForWhatItLacks) {
    // The slot holds another mode's conventional values before the read.
    RadioConfig r = test::conventional_station(3);
    r.trunked = 1;
    const std::vector<std::string> lines{"DISP", "T2", "B7", "3C", " 1", "Q7", "A", "B"};
    LineCursor cursor(lines);
    ASSERT_TRUE(decode_mode_block(cursor, 2, r));
    // Trunked modes have no lines for these fields, so decoding must put reset values there.
    // Otherwise the frequencies of the conventional mode that held the slot would stay with the
    // new one.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.mode_type[i], 2);  // "T2", and anything not C0 or T1
        EXPECT_FALSE(r.mode_enable[i]);
        EXPECT_EQ(r.receiver.frequency[i], 0.0);
        EXPECT_EQ(r.transmitter.frequency[i], 0.0);
        EXPECT_EQ(r.receiver.squelch_type[i], 0);
        EXPECT_EQ(r.transmitter.squelch_code[i], "023");
    }
    EXPECT_EQ(r.mode_name[1], "DISP");
    EXPECT_EQ(r.mode_number[1], 0);
    EXPECT_EQ(r.system_id[1], "B7");
    EXPECT_EQ(r.subfleet[1], "3C");
    EXPECT_EQ(r.mode_name[2], " 1");
    // M1 is the name: the number is the reset value, not the slot's old
    // number nor the name read as one.
    EXPECT_EQ(r.mode_number[2], 0);
    // Slot 3 was not read.
    EXPECT_EQ(r.receiver.frequency[3], test::conventional_station(3).receiver.frequency[3]);
}

TEST(ArchiveModeText, ValuesLongerThanTheirLinesAreCut) {
    RadioConfig r = test::reset_record();
    // The type line decides how many lines the reader takes, so one block can mix both kinds: nine
    // lines for mode 1 here and four for mode 2. Frequencies are cut to 11 characters, squelch
    // codes and system to 5, and the subfleet to 3.
    const std::vector<std::string> lines{"123",  "C0",          "E",   "453.1250000000", "453.12500", "12345678",
                                         "67.0", "DCQ DCQ DCQ", "TCQ", "TRUNKED77",      "T1",        "SYSTEM",
                                         "SUBF"};
    LineCursor cursor(lines);
    ASSERT_TRUE(decode_mode_block(cursor, 2, r));
    EXPECT_EQ(r.receiver.frequency[1], 453125.0);  // "453.1250000"
    EXPECT_EQ(r.receiver.squelch_code[1], "12345");
    EXPECT_EQ(r.transmitter.squelch_type[1], editor::SQUELCH_TCQ);
    EXPECT_EQ(r.receiver.squelch_type[1], editor::SQUELCH_DCQ);
    EXPECT_EQ(r.system_id[2], "SYSTE");
    EXPECT_EQ(r.subfleet[2], "SUB");
    // A conventional station keeps no mode names.
    EXPECT_EQ(r.mode_name[2], "");
    EXPECT_EQ(r.mode_number[2], 0);
}

TEST(ArchiveModeText, BlockEndingEarlyIsReported) {
    RadioConfig r = test::reset_record();
    // These are eight of the nine lines of a conventional mode; the transmitter's squelch type is
    // missing.
    const std::vector<std::string> lines{"  1", "C0", "E", "453.12500", "453.12500", "023", "023", "DCQ"};
    LineCursor cursor(lines);
    EXPECT_FALSE(decode_mode_block(cursor, 1, r));
}

TEST(ArchiveModeText, ModesPerPage) {
    struct Case {
        // A page takes at most 55 modes, and first is how many come before it, so a total of 56
        // gives 55 and then 1. A total above 110 gives no modes at all, not the first 110, and a
        // negative one gives none either.
        int mode_count, first, modes;
    } cases[] = {
        {0, 0, 0},    {1, 0, 1},     {55, 0, 55}, {55, 55, 0},  {56, 0, 55}, {56, 55, 1},
        {110, 0, 55}, {110, 55, 55}, {111, 0, 0}, {111, 55, 0}, {-4, 0, 0},  {30000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(block_mode_count(c.mode_count, c.first), c.modes) << c.mode_count << " after " << c.first;
}

TEST(ArchiveHeaderText, EveryLineOfTheHeader) {
    RadioConfig r = test::conventional_station(7);
    r.tone_function[16] = 200;  // past the list
    r.dc_function[1] = 111;
    r.tone_durations[5].value = 30;
    const ArchiveText t = encode_archive_text(r);
    std::vector<std::string> want{
        "KV450-470-C5", "Q44XKR7PB5_T", "Harbour master, west pier", "0",     "remote = 1", "repeater = 0",
        "KORVALIS",     "KORVALIS",     " WITH REMOTE OPTION",       "UHF_4", "120"};
    // Here 7 * k reaches 105 at most, so these functions have names. Tone function 16 and DC
    // function 1 were set to codes past the list and are written as "EMPTY".
    for (int k = 1; k <= 15; ++k) want.push_back(std::string(editor::function_name(7 * k % 111)));
    want.push_back("EMPTY");
    want.push_back("  0");
    want.push_back("EMPTY");
    // Channel 17 has code 28 and the channels after it follow in order, so code 102 is channel 102
    // - 28 + 17 = 91.
    for (int k = 2; k <= 6; ++k) want.push_back("CHANNEL " + std::to_string(100 + k - 28 + 17));
    // value x resolution: 5 ms steps, the sensitivity in units.
    for (const char* ms : {" 55", " 60", " 65", " 70", "150", " 80", " 85", " 18"}) want.push_back(ms);
    // The mode count comes last in the header, directly before the lines of the modes it counts.
    for (const char* line : {"201", "  3", "TX 4711", "RX 4712", " 7"}) want.push_back(line);
    EXPECT_EQ(header_lines(t), want);
    EXPECT_EQ(trailer_lines(t), (std::vector<std::string>{"R02.31", "B", "Y", "1", "235", "99"}));
}

TEST(ArchiveHeaderText, StationKindModeCountAndExtendedModel) {
    RadioConfig r = test::reset_record();
    r.repeater = 1;
    // A repeater is written with one mode whatever its record says, so this 12 becomes "1" and is
    // read back as 1.
    r.mode_count = 12;
    r.dc_delay = 99;
    ArchiveText t = encode_archive_text(r);
    EXPECT_EQ(t.station_kind, "REPEATER");
    EXPECT_EQ(t.repeater, "repeater = 1");
    EXPECT_EQ(t.remote_option, " NO REMOTE OPTION");
    EXPECT_EQ(t.mode_count, "1");
    // Not extended: T6 repeats T5, which for 99 ms is " 99", not "99".
    EXPECT_EQ(t.dc_delay, " 99");
    EXPECT_EQ(t.extended_model, " 99");
    RadioConfig back = test::reset_record();
    back.extended_model = 1;
    decode_archive_text(t, back);
    EXPECT_EQ(back.extended_model, 0);
    EXPECT_EQ(back.mode_count, 1);
    EXPECT_EQ(back.repeater, 1);

    r.repeater = 0;
    r.mode_count = 110;
    // A band without a name does not survive the round trip: 8 is written as "BAND ?" and read
    // back as UHF_2.
    r.band = 8;
    r.trunked = 3;  // only bit 0 counts
    t = encode_archive_text(r);
    EXPECT_EQ(t.mode_count, "110");
    EXPECT_EQ(t.band_name, "BAND ?");
    EXPECT_EQ(t.trunked, "1");
    decode_archive_text(t, back);
    EXPECT_EQ(back.band, editor::UHF_2);
    EXPECT_EQ(back.trunked, 1);
}

TEST(ArchiveHeaderText, DecodingTextsTheProgramDidNotWrite) {
    ArchiveText t = encode_archive_text(test::reset_record());
    // Flags are matched as whole texts, so a trailing blank, missing blanks around the equals sign
    // or capitals all make them 0.
    t.trunked = "1 ";
    t.remote = "remote=1";
    t.repeater = "REPEATER = 1";
    t.timeout_timer = "-1";
    t.tone_function[1] = "CHANNEL 1";  // one blank: no such name
    t.tone_function[2] = "CHANNEL 17";
    t.tone_function[3] = "EXTENDED OFF";
    t.duration[1] = "102";  // 5 ms steps: the remainder goes
    t.duration[8] = "255";
    t.mode_layout = "y";
    // The mode count is read as a signed number, so -3 reaches the record as it is, while the
    // timeout timer is read as unsigned and its "-1" becomes 0.
    t.mode_count = "-3";
    t.extended_model = "099";
    RadioConfig r = test::conventional_station(3);
    decode_archive_text(t, r);
    EXPECT_EQ(r.trunked, 0);
    EXPECT_EQ(r.remote_installed, 0);
    EXPECT_EQ(r.repeater, 0);
    EXPECT_EQ(r.timeout_timer, 0);
    EXPECT_EQ(r.tone_function[1], 0);
    EXPECT_EQ(r.tone_function[2], 28);
    EXPECT_EQ(r.tone_function[3], 27);
    // 102 / 5 gives 20 whole steps. Duration 8 is the sensitivity, which is not divided, so 255
    // stays 255.
    EXPECT_EQ(r.tone_durations[1].value, 20);
    EXPECT_EQ(r.tone_durations[8].value, 255);
    EXPECT_FALSE(r.mode_layout_flag);
    EXPECT_EQ(r.mode_count, -3);
    EXPECT_EQ(r.extended_model, 0);
}

TEST(ArchiveHeaderText, ChannelStepsFollowTheBand) {
    struct Case {
        int band;
        int step_1, step_2;
    } cases[] = {{editor::T800, 12500, 12500},
                 {editor::T801, 12500, 12500},
                 {editor::T900, 12500, 12500},
                 {editor::UHF_2, 5000, 6250},
                 {editor::VHF_1, 5000, 6250}};
    for (const Case& c : cases) {
        RadioConfig written = test::reset_record();
        written.band = static_cast<uint8_t>(c.band);
        RadioConfig r = test::reset_record();
        // The steps have no line of their own in the archive, so decoding derives them from the
        // band. No band here gives 1, which shows that both were set: 12500 twice for the T bands,
        // 5000 and 6250 for the others.
        r.channel_step_1 = 1;
        r.channel_step_2 = 1;
        decode_archive_text(encode_archive_text(written), r);
        EXPECT_EQ(r.channel_step_1, c.step_1) << c.band;
        EXPECT_EQ(r.channel_step_2, c.step_2) << c.band;
    }
}

TEST(ArchiveFileText, RepeaterIsWrittenWithOneMode) {
    RadioConfig r = test::conventional_station(12);
    r.repeater = 1;
    const std::vector<std::string> lines = encode_archive_file(r, r);
    // The sum is 47 header lines, nine for one conventional mode and six trailer lines. Index 46
    // is therefore the mode count and index 47 the number of the first mode.
    ASSERT_EQ(lines.size(), 47u + 9u + 6u);
    EXPECT_EQ(lines[46], "1");
    EXPECT_EQ(lines[47], "  1");
    EXPECT_EQ(r.mode_count, 12);  // the record is not changed
}

TEST(ArchiveFileText, ModeCountsAndTheLinesThatFollow) {
    // Conventional modes take nine lines each; above 110 modes none are written.
    struct Case {
        int modes;
        // 53 is the 47 header lines plus the 6 trailer lines, so 110 modes give 53 + 990 = 1043
        // lines. At 111 the modes are left out, yet the count is still written and read back.
        size_t lines;
    } cases[] = {{0, 53}, {1, 62}, {55, 53 + 55 * 9}, {56, 53 + 56 * 9}, {110, 53 + 110 * 9}, {111, 53}};
    for (const Case& c : cases) {
        RadioConfig second;
        // Modes past the 55th go into the second record, so 56 modes are the first case that needs
        // it. It is compared below just for the counts that fill it.
        const RadioConfig first = test::conventional_station(c.modes, &second);
        const std::vector<std::string> lines = encode_archive_file(first, second);
        EXPECT_EQ(lines.size(), c.lines) << c.modes;
        // Read back from the lines alone.
        RadioConfig a = test::reset_record();
        RadioConfig b;
        EXPECT_TRUE(decode_archive_file(lines, a, b)) << c.modes;
        EXPECT_EQ(a.mode_count, c.modes);
        test::expect_same_codeplug(test::as_archived(first), a);
        if (c.modes > 55 && c.modes <= 110) test::expect_same_codeplug(test::as_archived(second), b);
        // One value fewer is a file that ends early.
        RadioConfig x = test::reset_record();
        RadioConfig y;
        // Dropping the last value takes away a trailer line, so even a file without modes is
        // reported as ending early.
        EXPECT_FALSE(decode_archive_file(std::span(lines).first(lines.size() - 1), x, y)) << c.modes;
    }
}

}  // namespace
