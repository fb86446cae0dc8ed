// What the simulator's sample stations hold, as their files describe them
// (header comments and the note beside every mode record), written out
// here by hand: the codeplug a read of each station must give.
#pragma once
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "archive/line_file.h"
#include "archive/mode_page.h"
#include "editor/radio_config.h"
#include "editor/tones.h"
#include "screen_test_support.h"
#include "shell/product_files.h"
#include "sim_process.h"

namespace test {

using namespace editor;

inline std::string station_file(const std::string& name) { return SimProcess::stations_dir() + "/" + name; }

// The model table the program ships.
inline void load_shipped_model_table() {
    // The table is global to the program, so it is emptied first; otherwise each further test in
    // the same process would append the models again.
    shell::model_table.clear();
    std::ifstream in(std::string(KORVALIS_DIST_DIR) + "/korvalis.mdl");
    for (std::string line; std::getline(in, line);) {
        const std::string value = archive::line_value(line);
        // A value starting with "*" ends the table, and what follows in the file is not read. An
        // empty value does not end it and is parsed like the others.
        if (!value.empty() && value[0] == '*') break;
        shell::model_table.push_back(shell::parse_model_line(value));
    }
    // A missing file shows up here, as the loop then adds nothing. The assertion leaves only this
    // function; the calling test goes on unless it checks for the failure itself.
    ASSERT_FALSE(shell::model_table.empty());
}

// One direction of a mode. The code is compared character by character, blanks included, so it is
// best built with csq(), tcq(), dcq() or inv() below, which supply the matching type and padding.
struct ExpectedSide {
    double khz = 0.0;
    uint8_t type = 0;
    std::string code;
};

// Which fields count depends on the station: expect_station() compares the number only for a
// conventional station, and the name, type, system and subfleet only for a trunked one.
struct ExpectedMode {
    int number = 0;  // conventional modes
    ExpectedSide rx;
    ExpectedSide tx;
    // Trunked stations.
    std::string name;
    // 0 marks a conventional mode within a trunked station, and only then are its rx and tx
    // compared. With another value the record's slot is expected to be blank on both sides.
    int type = 0;
    std::string system_id;
    std::string subfleet;
};

// The stations fill this by position, so the order of the fields matters: a new one belongs at the
// end, or each of the initialisers below has to change with it.
struct ExpectedBoard {
    int type = 0;
    std::string version;
    std::string board;
    std::vector<int> functions;  // tone or DC functions, in order
    std::vector<int> durations;  // the eight tone durations in units; TONE only
    int rx_level = 0;
    int tx_level = 0;
    std::string audio_path = "0";  // version B
    int dc_delay = 100;            // version B
};

// The defaults describe a plain conventional station without a board, and each builder sets only
// what differs. Serial and model texts are compared at full width: 10 characters for the serial,
// 16 for model_number and 14 for radio_model, trailing blanks included.
struct ExpectedStation {
    std::string file;
    bool receiver = false;  // a separate receiver at position 2
    int band = 0;
    int transmitter_unit_band = 0;
    int receiver_unit_band = 0;
    std::string serial;
    std::string model_number;
    std::string radio_model;
    int trunked = 0;
    int variant = 0;
    int extended = 0;
    int timeout = 0;
    bool layout = false;
    int option = 0;
    int32_t step_1 = 5000;
    int32_t step_2 = 6250;
    std::vector<ExpectedMode> modes;
    // Left empty, it makes expect_station() look for the record's " DEFAULT " version text instead
    // of board values.
    std::optional<ExpectedBoard> board;
};

// Carrier squelch still has a code text in the record, four zeros, and not an empty string.
inline ExpectedSide csq(double khz) { return {khz, kSquelchCarrier, "0000"}; }
// The tone is taken as written and must already have the record's width: " 88.5" needs its leading
// blank to match the five characters of "131.8".
inline ExpectedSide tcq(double khz, const char* tone) { return {khz, kSquelchTcq, tone}; }
// The three digits get a trailing blank, so "023" is expected as "023 ". as_kept() takes the blank
// off again for stations whose modes go through page files.
inline ExpectedSide dcq(double khz, const char* code) { return {khz, kSquelchDcq, std::string(code) + " "}; }
inline ExpectedSide inv(double khz, const char* code) { return {khz, kSquelchInvDcq, std::string(code) + " "}; }

inline ExpectedMode mode(int number, ExpectedSide rx, ExpectedSide tx) {
    ExpectedMode m;
    m.number = number;
    m.rx = std::move(rx);
    m.tx = std::move(tx);
    return m;
}

// The rx and tx sides stay at their defaults; expect_station() does not look at them when the type
// is not 0.
inline ExpectedMode trunked_mode(const char* name, int type, const char* id, const char* subfleet) {
    ExpectedMode m;
    m.name = name;
    m.type = type;
    m.system_id = id;
    m.subfleet = subfleet;
    return m;
}

// The type is left at 0, which is what makes expect_station() go on to compare the two sides.
inline ExpectedMode conventional_in_trunk(const char* name, ExpectedSide rx, ExpectedSide tx) {
    ExpectedMode m;
    m.name = name;
    m.rx = std::move(rx);
    m.tx = std::move(tx);
    return m;
}

inline ExpectedStation vhf2_tone_b() {
    ExpectedStation s;
    s.file = "vhf2_tone_b.stn";
    s.band = VHF_2;
    s.transmitter_unit_band = VHF_2;
    s.receiver_unit_band = VHF_2;
    s.serial = "23V0410057";
    s.radio_model = "Q33XKR7PB5_T  ";
    s.model_number = "KV146-174-C5    ";
    s.variant = 1;
    s.timeout = 60;
    s.layout = true;
    s.option = 1;
    // The order is that of the record's slots, not of the mode numbers: mode 12 is expected in
    // slot 4 and mode 9 in slot 5. The last entry has a transmit side of 0 kHz with carrier
    // squelch, so it only receives.
    s.modes = {
        mode(1, csq(146520.0), csq(146520.0)),
        mode(2, tcq(151625.0, " 88.5"), tcq(151625.0, " 88.5")),
        mode(5, dcq(155006.25, "023"), dcq(155006.25, "023")),
        mode(12, inv(158115.0, "311"), inv(158115.0, "311")),
        mode(9, dcq(162475.0, "051"), tcq(162475.0, "131.8")),
        mode(6, tcq(172350.0, "192.8"), csq(0.0)),
    };
    s.board = ExpectedBoard{0,
                            "VER 2.10 ",
                            "B",
                            {17, 1, 2, 5, 12, 23, 22, 9, 6, 20, 21, 25, 0, 0, 0, 0},
                            {20, 30, 8, 12, 30, 2, 4, 40},
                            150,
                            170,
                            "1",
                            100};
    return s;
}

// The one sample with a separate receiver, for which the record's repeater field must be 1. Its
// board lists six functions and no durations, so the duration loop of expect_station() has nothing
// to compare.
inline ExpectedStation uhf_repeater_dc_a() {
    ExpectedStation s;
    s.file = "uhf_repeater_dc_a.stn";
    s.receiver = true;
    s.band = UHF_2;
    s.transmitter_unit_band = UHF_2;
    s.receiver_unit_band = UHF_2;
    s.serial = "35U0611203";
    s.radio_model = "Q35XKR7PB5AT  ";
    s.model_number = "KV449-470-R5    ";
    s.timeout = 180;
    // Receive side from the receiver radio, transmit side from the transmitter.
    s.modes = {mode(1, tcq(458525.0, "123.0"), tcq(453525.0, "123.0"))};
    s.board = ExpectedBoard{1, "VER 1.40 ", "A", {1, 18, 19, 17, 0, 0}, {}, 140, 160, "0", 100};
    return s;
}

// transmitter_unit_band is left at 0 on purpose of the comparison: the record must hold 0 there
// while the receiver unit has the band. With no board set, the version text must be the default
// one.
inline ExpectedStation t800_trunked() {
    ExpectedStation s;
    s.file = "t800_trunked.stn";
    s.band = T800;
    s.receiver_unit_band = T800;
    s.serial = "80T0902211";
    s.radio_model = "Q80XKT8PB5_T  ";
    s.model_number = "KT806-870-TR    ";
    s.trunked = 1;
    s.step_1 = s.step_2 = 12500;
    s.modes = {
        conventional_in_trunk(" 1", csq(851012.5), csq(806012.5)),
        trunked_mode("1A", 2, "2A51", "1"),
        trunked_mode("1B", 2, "2A51", "2"),
        trunked_mode("1D", 2, "2A51", "3"),
        trunked_mode("2I", 1, "17", "1"),
        trunked_mode("2J", 1, "17", "2"),
        trunked_mode("3A", 2, "C", "1"),
        trunked_mode("3C", 2, "C", "2"),
        trunked_mode("3P", 2, "C", "3"),
        conventional_in_trunk(" 2", tcq(852537.5, "156.7"), tcq(807537.5, "156.7")),
    };
    // The mode letters skip from A to H while the subfleets count on without a gap: k = 0 gives
    // "4A" with subfleet 1, k = 1 gives "4H" with 2, and k = 9 gives "4P" with 10. Together with
    // the list above that makes 20 modes.
    const char* subfleets = "AHIJKLMNOP";
    for (int k = 0; k < 10; ++k) {
        const std::string name = std::string("4") + subfleets[k];
        s.modes.push_back(trunked_mode(name.c_str(), 2, "1F3", std::to_string(k + 1).c_str()));
    }
    return s;
}

// The 110-mode station and its second of the same kind (another serial,
// modes from another frequency).
inline ExpectedStation uhf1_110_digital(const char* file, const char* serial, double base_khz) {
    // Tones in tenths of a hertz, so 670 is 67.0 Hz.
    static const int kTones[41] = {670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035,
                                   1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1622, 1679,
                                   1738, 1799, 1862, 1928, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503};
    ExpectedStation s;
    s.file = file;
    s.band = UHF_1;
    s.transmitter_unit_band = UHF_1;
    s.receiver_unit_band = UHF_1;
    s.serial = serial;
    s.radio_model = "Q51XKR9WB5_T  ";
    s.model_number = "KV403-430-X9    ";
    s.extended = 1;
    s.timeout = 30;
    // Mode k: receive from the base in 125 kHz steps, every 9th on the
    // 6.25 kHz grid, transmit 5 MHz above; the squelch cycles TCQ, DCQ,
    // DCQ/TCQ, CSQ.
    for (int k = 1; k <= 110; ++k) {
        // With a base of 406000, mode 9 receives on 406000 + 1000 + 6.25 = 407006.25 kHz and
        // transmits on 412006.25.
        const double rx = base_khz + 125.0 * (k - 1) + (k % 9 == 0 ? 6.25 : 0.0);
        // Steps of 3 through 41 entries meet every tone before repeating, since 3 and 41 share no
        // factor. Mode 1 takes entry 3, which is 744.
        int tenths = kTones[(k * 3) % 41];
        char code[8];
        // The remainder runs from 0 to 82 and the added 1 moves it to entries 1 to 83, so entry 0
        // is not used; mode 1 takes entry 8. The format keeps leading zeros, turning 23 into
        // "023".
        std::snprintf(code, sizeof code, "%03d", dcq_codes[(k * 7) % 83 + 1]);
        // Among the 110 modes this changes only mode 45: 45 * 3 % 41 is 12, the entry holding
        // 1000, and 45 % 4 is 1. Modes 4 and 86 land on the same entry but use no tone.
        if (k % 4 == 1 && tenths == 1000) tenths = 1035;
        const std::string tone = tone_text(tenths);
        ExpectedMode m;
        m.number = k;
        switch (k % 4) {
        case 1:
            m.rx = tcq(rx, tone.c_str());
            m.tx = tcq(rx + 5000.0, tone.c_str());
            break;
        case 2:
            m.rx = dcq(rx, code);
            m.tx = dcq(rx + 5000.0, code);
            break;
        case 3:
            m.rx = dcq(rx, code);
            m.tx = tcq(rx + 5000.0, tone.c_str());
            break;
        default:
            m.rx = csq(rx);
            m.tx = csq(rx + 5000.0);
            break;
        }
        s.modes.push_back(m);
    }
    s.board = ExpectedBoard{2, "VER 3.02 ", "B", {}, {}, 144, 160, "0", 150};
    return s;
}

inline ExpectedStation uhf1_110_digital_b() {
    return uhf1_110_digital("uhf1_110_digital_b.stn", "51U1004470", 406000.0);
}
inline ExpectedStation uhf1_110_digital_b_second() {
    return uhf1_110_digital("uhf1_110_digital_b_second.stn", "51U1004471", 407500.0);
}

// The sample with neither a board nor a separate receiver. Its serial is seven characters padded
// with three blanks, and its third mode uses the same digital code on both sides, normal on
// receive and inverted on transmit.
inline ExpectedStation low2_plain() {
    ExpectedStation s;
    s.file = "low2_plain.stn";
    s.band = LOW_2;
    s.transmitter_unit_band = LOW_2;
    s.receiver_unit_band = LOW_2;
    s.serial = "13L0307   ";
    s.radio_model = "Q13XKR2PB5_T  ";
    s.model_number = "KV29-36-C1      ";
    s.timeout = 120;
    s.modes = {
        mode(1, csq(30540.0), csq(30540.0)),
        mode(2, tcq(33120.0, "151.4"), tcq(33120.0, "151.4")),
        mode(3, dcq(35006.25, "245"), inv(35006.25, "245")),
    };
    return s;
}

// Trunked like t800_trunked(), but with a board, and here both units must hold the band. The
// conventional mode stands fifth, between the two trunked systems, so its slot has to be told
// apart by its type.
inline ExpectedStation t801_trunked_tone_b() {
    ExpectedStation s;
    s.file = "t801_trunked_tone_b.stn";
    s.band = T801;
    // Read as a transceiver behind the board: the receive pass came first.
    s.transmitter_unit_band = T801;
    s.receiver_unit_band = T801;
    s.serial = "80T0903318";
    s.radio_model = "Q81XKT8PB5_T  ";
    s.model_number = "KT8RV-7000-T1   ";
    s.trunked = 1;
    s.option = 1;
    s.step_1 = s.step_2 = 12500;
    s.modes = {
        trunked_mode("1A", 1, "2C", "1"),
        trunked_mode("1B", 1, "2C", "2"),
        trunked_mode("1C", 1, "2C", "3"),
        trunked_mode("1D", 1, "2C", "4"),
        conventional_in_trunk(" 1", csq(806512.5), tcq(851512.5, "107.2")),
        trunked_mode("2A", 2, "B4E", "1"),
        trunked_mode("2M", 2, "B4E", "2"),
    };
    s.board = ExpectedBoard{
        0,   "VER 2.10 ", "B", {17, 24, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {18, 28, 8, 12, 30, 2, 4, 32}, 128,
        176, "1",         100};
    return s;
}

inline std::vector<ExpectedStation> all_sample_stations() {
    return {vhf2_tone_b(), uhf_repeater_dc_a(),  t800_trunked(), uhf1_110_digital_b(), uhf1_110_digital_b_second(),
            low2_plain(),  t801_trunked_tone_b()};
}

// The mode page files keep no trailing blank: "023 " comes back as "023".
inline std::string as_kept(const std::string& code, bool through_page_files) {
    return through_page_files ? rstrip(code) : code;
}

// `slot` counts from 1, as the record's arrays are used here. The checks do not stop at a failure,
// so one wrong side reports its frequency, type and code together.
inline void expect_side(const RadioUnit& unit, int slot, const ExpectedSide& side, bool paged) {
    EXPECT_NEAR(unit.frequency[slot], side.khz, 1e-6);
    EXPECT_EQ(unit.squelch_type[slot], side.type);
    EXPECT_EQ(unit.squelch_code[slot], as_kept(side.code, paged));
}

// The record a read of the whole station gives, mode by mode; modes past
// 55 from the second page's file.
inline void expect_station(const RadioConfig& record, const ExpectedStation& s) {
    SCOPED_TRACE(s.file);
    EXPECT_EQ(record.band, s.band);
    EXPECT_EQ(record.transmitter.unit_band, s.transmitter_unit_band);
    EXPECT_EQ(record.receiver.unit_band, s.receiver_unit_band);
    EXPECT_EQ(record.serial_number, s.serial);
    EXPECT_EQ(record.model_number, s.model_number);
    EXPECT_EQ(record.radio_model, s.radio_model);
    EXPECT_EQ(record.trunked, s.trunked);
    EXPECT_EQ(record.model_variant, s.variant);
    EXPECT_EQ(record.extended_model, s.extended);
    EXPECT_EQ(record.repeater, s.receiver ? 1 : 0);
    EXPECT_EQ(record.timeout_timer, s.timeout);
    EXPECT_EQ(record.mode_layout_flag, s.layout);
    EXPECT_EQ(record.tx_option_flag, s.option);
    EXPECT_EQ(record.channel_step_1, s.step_1);
    EXPECT_EQ(record.channel_step_2, s.step_2);
    // Fatal, unlike the checks before it: with another mode count the slots compared below would
    // not correspond to the expected list.
    ASSERT_EQ(record.mode_count, static_cast<int>(s.modes.size()));

    // Holds for the whole station: once there are more modes than one page has slots, codes from
    // the first page are compared without their trailing blanks as well.
    const bool paged = s.modes.size() > kModeSlots;
    // The second page is loaded into this copy, so the caller's record stays as it was read and
    // still serves the board checks at the end.
    RadioConfig page = record;
    for (size_t k = 1; k <= s.modes.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "mode " << k);
        int slot = static_cast<int>(k);
        if (k == kModeSlots + 1) {
            ASSERT_TRUE(archive::load_mode_page(2, page));
        }
        // With 55 slots to a page, mode 56 is the first to come from the second page and sits in
        // slot 1; mode 110 sits in slot 55.
        if (k > kModeSlots) slot -= kModeSlots;
        const ExpectedMode& m = s.modes[k - 1];
        if (s.trunked) {
            EXPECT_EQ(page.mode_name[slot], m.name);
            EXPECT_EQ(page.mode_type[slot], m.type);
            EXPECT_EQ(page.system_id[slot], m.system_id);
            EXPECT_EQ(page.subfleet[slot], m.subfleet);
            if (m.type != 0) {
                // Nothing of a conventional mode in a trunked mode's slot.
                for (const RadioUnit* unit : {&page.receiver, &page.transmitter})
                    expect_side(*unit, slot, {0.0, 0, "023"}, false);
                // The blank sides have just been checked, and going on would compare the slot with
                // the unused rx and tx of the expectation.
                continue;
            }
        } else {
            EXPECT_EQ(page.mode_number[slot], m.number);
        }
        // Reached by the modes of conventional stations and by the type 0 modes of trunked ones.
        expect_side(page.receiver, slot, m.rx, paged);
        expect_side(page.transmitter, slot, m.tx, paged);
    }

    if (!s.board) {
        EXPECT_EQ(record.remote_version, " DEFAULT ");
        return;
    }
    const ExpectedBoard& b = *s.board;
    EXPECT_EQ(record.remote_type, b.type);
    EXPECT_EQ(record.remote_version, b.version);
    EXPECT_EQ(record.remote_board, b.board);
    EXPECT_EQ(record.rx_level, b.rx_level);
    EXPECT_EQ(record.tx_level, b.tx_level);
    for (size_t k = 0; k < b.functions.size(); ++k) {
        // The record keeps tone and DC functions in separate arrays, chosen by the board type, and
        // both are used from index 1, hence k + 1 against the expected list's k.
        const int function = b.type == REMOTE_TONE ? record.tone_function[k + 1] : record.dc_function[k + 1];
        EXPECT_EQ(function, b.functions[k]) << "function " << k + 1;
    }
    for (size_t k = 0; k < b.durations.size(); ++k)
        EXPECT_EQ(record.tone_durations[k + 1].value, b.durations[k]) << "duration " << k + 1;
    // Compared for each board whatever its version; a version A board is expected to leave the
    // values that ExpectedBoard has as defaults, "0" and 100.
    EXPECT_EQ(record.rx_audio_path, b.audio_path);
    EXPECT_EQ(record.dc_delay, b.dc_delay);
}

}  // namespace test
