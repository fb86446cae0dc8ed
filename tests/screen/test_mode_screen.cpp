/*
 * Drives the mode editing screen with typed keys and checks the rows drawn, the values stored in
 * radio_config, the status lines and the number of rings. run() opens the screen on the record as
 * it stands and says whether the screen was still open when the keys ran out; the cells then stay
 * for inspection. Table tests call fresh() for each case, because record, screen state and archive
 * directory are shared. The second fixture adds stations with more modes than one record holds,
 * whose two pages are swapped between memory and files in the archive directory.
 */
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

#include "archive/mode_page.h"
#include "archive_test_support.h"
#include "editor/mode_screen.h"
#include "editor/radio_config.h"
#include "editor/tones.h"
#include "editor_screen_support.h"
#include "platform/video.h"
#include "print/printer.h"

namespace {

using namespace ui;
using editor::radio_config;
using test::body_attr;
using test::body_text;
using test::fkey;
using test::key_backtab;
using test::key_down;
using test::key_end;
using test::key_home;
using test::key_up;
using test::kTab;
using test::status_line;
using test::typed;

// Body rows of a conventional station that is no repeater: the mode line on
// row 5, then one row per field.
constexpr int kModeRow = 5;
constexpr int kNameRow = 6;
// On a band without frequency fields these two rows stay blank, and the squelch rows below keep
// their places.
constexpr int kRxFreqRow = 7;
constexpr int kTxFreqRow = 8;
constexpr int kRxTypeRow = 9;

// A mode line as the screen shows it: the label at column 15, the value at
// column 50, 48 columns in all.
std::string line(const std::string& label, const std::string& value) {
    // The value starts 35 cells after the label, 50 - 15. Padding the result to 48 makes a
    // comparison fail on leftovers of an earlier, longer line.
    std::string text = label;
    text.resize(35, ' ');
    text += value;
    text.resize(48, ' ');
    return text;
}

std::string mode_line_at(int row) { return body_text(15, row, 48); }

// Holds the record the screen works on and the helpers that set it up; the base class supplies the
// drive and the archive directory.
class ModeScreenTest : public test::ArchiveTest {
protected:
    void SetUp() override {
        test::ArchiveTest::SetUp();
        start_record();
    }
    // The next case of a table: the program's state and the record as at
    // the start, the archive directory empty (the drive stays).
    void fresh() {
        for (const auto& entry : std::filesystem::directory_iterator(arc_)) std::filesystem::remove_all(entry.path());
        test::reset_program_state();
        // Set after the reset, so that the path names the archive directory whatever the reset
        // left there.
        config::config.archive_path.set("C:\\ARC");
        start_record();
    }
    // One conventional UHF mode of number 7: RX 450.0 MHz with TCQ 67.0, TX
    // 455.0 MHz with DCQ 023, on a "B" board (the Name field can change).
    void start_record() {
        radio_config = test::reset_record();
        // The band decides the limits printed in the labels and used for checking, here 449 to 470
        // MHz.
        radio_config.band = editor::UHF_2;
        radio_config.remote_board = "B";
        radio_config.radio_model = "Q44XKR7PB5_T";
        set_mode(1, 7, 450'000.0, 455'000.0);
    }
    // Slots count from 1, and frequencies are in kHz, so 450'000.0 is 450 MHz. A tone is stored
    // five characters wide and right-aligned, as in " 67.0"; a DCQ code is stored as three digits.
    static void set_mode(int slot, int16_t number, double rx, double tx) {
        radio_config.mode_number[slot] = number;
        radio_config.receiver.frequency[slot] = rx;
        radio_config.transmitter.frequency[slot] = tx;
        radio_config.receiver.squelch_type[slot] = editor::kSquelchTcq;
        radio_config.receiver.squelch_code[slot] = " 67.0";
        radio_config.transmitter.squelch_type[slot] = editor::kSquelchDcq;
        radio_config.transmitter.squelch_code[slot] = "023";
    }
    // Returns true when the keys ran out with the screen or a box still waiting, and false when
    // the screen was left. Each call opens the screen afresh on mode 1 but keeps the record, so
    // one test can run it several times in a row.
    bool run(const std::string& keys) {
        select_window(kBodyWindow);
        return test::run_on_keys(keys, [] { editor::mode_screen(8); });
    }
    // Finds the attribute of the selected field by letting highlight_colour set text_attr, then
    // puts the old value back so that later drawing is not affected.
    static uint8_t highlight() {
        const uint8_t kept = text_attr;
        highlight_colour();
        const uint8_t attr = text_attr;
        text_attr = kept;
        return attr;
    }
};

TEST_F(ModeScreenTest, ConventionalLayoutUnderTheRadioHeader) {
    ASSERT_TRUE(run(""));
    EXPECT_EQ(body_text(25, 1, 28), "Korvalis RADIO CONFIGURATION");
    EXPECT_EQ(body_text(25, 2, 28), std::string(28, '='));
    EXPECT_EQ(mode_line_at(4), line("Radio Model No                :", "Q44XKR7PB5_T"));
    EXPECT_EQ(mode_line_at(kModeRow), line("Mode                          :", "1"));
    EXPECT_EQ(mode_line_at(kNameRow), line("Name                          :", "7"));
    EXPECT_EQ(mode_line_at(kRxFreqRow), line("RX frequency [449 - 470 MHZ]  :", "450.00000"));
    EXPECT_EQ(mode_line_at(kTxFreqRow), line("TX frequency [449 - 470 MHZ]  :", "455.00000"));
    EXPECT_EQ(mode_line_at(9), line("RX SQ Type                    :", "TCQ"));
    // A tone from the table is followed by two blanks and its two-character code name; a DCQ code
    // has no such name.
    EXPECT_EQ(mode_line_at(10), line("RX SQ Code [See Help Table]   :", " 67.0  XZ"));
    EXPECT_EQ(mode_line_at(11), line("TX SQ Type                    :", "DCQ"));
    EXPECT_EQ(mode_line_at(12), line("TX SQ Code [See Help Table]   :", "023"));
    EXPECT_EQ(test::rstrip(test::text_at(2, 5, 39)), "CHANGE/VIEW:Mode");
    EXPECT_EQ(test::message_line(1), "Select Function Keys F1 - F10");
    EXPECT_EQ(test::message_line(2), "Enter Value or use UP/DOWN key");
    // Paging is offered here. A repeater, which has one mode to show, uses row 2 of the key texts
    // instead.
    EXPECT_EQ(fkey_row, 4);
}

TEST_F(ModeScreenTest, RepeaterHeaderAndNoPaging) {
    // With two trailing blanks the receiver's model differs from the transmitter's in its second
    // character: Q35 gives Q05, and Q04 gives Q44. Without the blanks both lines show the same
    // model.
    struct Case {
        const char* transmitter;
        const char* receiver;
    } cases[] = {
        {"Q35XKR7PB5AT  ", "Q05XKR7PB5AT"},
        {"Q04XKR7PB5_T  ", "Q44XKR7PB5_T"},
        {"Q35XKR7PB5AT", "Q35XKR7PB5AT"},  // without its two blanks: itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transmitter);
        fresh();
        radio_config.repeater = 1;
        // Three modes, so F3 and F4 are refused because the station is a repeater and not for want
        // of a second mode.
        radio_config.mode_count = 3;
        radio_config.radio_model = c.transmitter;
        const int beeps = beep_count();
        // Each of the two paging keys is refused with one beep, hence the two counted below.
        ASSERT_TRUE(run(fkey(4) + fkey(3)));
        EXPECT_EQ(body_text(25, 1, 28), "REPEATER RADIO CONFIGURATION");
        EXPECT_EQ(test::rstrip(mode_line_at(4)), test::rstrip(line("Transmitter Model No          :", c.transmitter)));
        EXPECT_EQ(mode_line_at(5), line("Receiver Model No             :", c.receiver));
        // Everything one row lower; F3 and F4 refused: mode 1 only.
        EXPECT_EQ(mode_line_at(kModeRow + 1), line("Mode                          :", "1"));
        EXPECT_EQ(status_line(1), "Key Not Defined.  See Menu Below.");
        EXPECT_EQ(beep_count(), beeps + 2);
        EXPECT_EQ(fkey_row, 2);
    }
}

TEST_F(ModeScreenTest, TrunkedStationIsViewOnly) {
    radio_config = test::trunked_station();
    radio_config.remote_board = "B";
    // The whole record is copied, so a change to any compared field is noticed and not just one to
    // the mode shown.
    const editor::RadioConfig before = radio_config;
    const int beeps = beep_count();
    // Modes 1 (type II) and 3 (conventional); typing and the editing keys
    // change nothing and are refused, each with a beep.
    ASSERT_TRUE(run(std::string("12") + key_up() + kTab + "\r" + fkey(4) + fkey(4)));
    EXPECT_EQ(radio_config, before);
    // The five are the digits 1 and 2, Up, Tab and Enter. The two F4 keys are accepted: they go
    // from mode 1 to 3 without a beep.
    EXPECT_EQ(beep_count(), beeps + 5);
    EXPECT_EQ(mode_line_at(5), line("Mode                          :", "3"));
    EXPECT_EQ(mode_line_at(6), line("Name                          :", "TAC 3"));
    EXPECT_EQ(mode_line_at(7), line("Type                          :", "Conventional"));
    EXPECT_EQ(mode_line_at(8), line("RX frequency [851 - 870 MHZ]  :", "851.03750"));
    EXPECT_EQ(test::message_line(2), "VIEW ONLY");
    // A new run starts on mode 1 again, the type II one, whose rows differ from those of the
    // conventional mode 3.
    ASSERT_TRUE(run(""));
    EXPECT_EQ(mode_line_at(5), line("Mode                          :", "1"));
    EXPECT_EQ(mode_line_at(7), line("Type                          :", "Trunked type II"));
    EXPECT_EQ(mode_line_at(8), line("System ID                     :", "A1F1"));
    EXPECT_EQ(mode_line_at(9), line("Subfleet                      :", "1C"));
    // From a conventional mode's longer lines back to a trunked one: the
    // rows below are blank again.
    ASSERT_TRUE(run(fkey(4) + fkey(4) + fkey(4)));
    EXPECT_EQ(mode_line_at(7), line("Type                          :", "Trunked type I"));
    // Three F4 keys lead through mode 3, which fills more rows, to mode 4; what mode 3 drew there
    // has to be wiped.
    for (int row = 10; row <= 14; ++row) EXPECT_EQ(mode_line_at(row), std::string(48, ' ')) << row;
}

// The Name field on a "B" board (the first field): typed values, OFF and the
// arrows.
TEST_F(ModeScreenTest, ModeNumberField) {
    // Typing replaces characters in place. A lone "5" turns OFF into "5FF" and a lone "9" turns
    // 110 into "910", and both are refused. typed() with a width replaces the whole field, so "5"
    // in a field of three reads as 5.
    struct Case {
        const char* name;
        int16_t start;
        std::string keys;
        // The number in the record after the keys. For a refused entry it equals the start value,
        // as nothing is stored before the check passes.
        int16_t stored;
        const char* shown;
        const char* status;
        const char* status2 = "";
    } cases[] = {
        {"0 refused", 7, typed("0", 2) + "\r", 7, "7  ", " VALUE is   1 to  99"},
        {"99 accepted", 7, typed("99", 2) + "\r", 99, "99 ", ""},
        {"a letter refused", 7, typed("A", 2) + "\r", 7, "7  ", " VALUE is   1 to  99"},
        {"OFF kept while it stays", 0, "\r", 0, "OFF", ""},
        {"OFF overtyped refused", 0, "5\r", 0, "OFF", " VALUE is   1 to  99"},
        {"Up at 99 wraps to 1", 99, key_up(), 1, "1  ", ""},
        {"Down at 1 wraps to 99", 1, key_down(), 99, "99 ", ""},
        {"Up at OFF gives 1", 0, key_up(), 1, "1  ", ""},
        {"Down at OFF gives 99", 0, key_down(), 99, "99 ", ""},
        // A mode numbered by its position on a station of 110 modes.
        {"110 from the radio kept while it stays", 110, "\r", 110, "110", ""},
        {"110 overtyped is checked", 110, "9\r", 110, "110", " VALUE is   1 to  99", " 110 stands only as shown"},
        {"110 replaced by a number typed", 110, typed("5", 3) + "\r", 5, "5  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        radio_config.mode_number[1] = c.start;
        // Taken after fresh(), so the difference counts the rings of this case alone.
        const int rings = platform::ring_count();
        // After Enter the screen is on the next field: back with Shift-Tab
        // to see the value drawn. A refused value keeps the field open.
        ASSERT_TRUE(run(c.keys + (*c.status != '\0' ? "" : key_backtab())));
        EXPECT_EQ(radio_config.mode_number[1], c.stored);
        EXPECT_EQ(body_text(50, kNameRow, 3), c.shown);
        EXPECT_EQ(status_line(1), c.status);
        EXPECT_EQ(status_line(2), c.status2);
        // A refusal rings twice: the beep and the BEL character.
        EXPECT_EQ(platform::ring_count() - rings, *c.status != '\0' ? 2 : 0);
    }
}

// With an "A" board the Name field is skipped by Tab, Shift-Tab and Home: a
// typed digit lands in the receive frequency.
TEST_F(ModeScreenTest, NameFieldSkippedOnAnABoard) {
    // End goes to the last field, and Tab from there goes round to the first one that can be
    // edited.
    const std::string last_field_then_tab = key_end() + kTab;
    for (const std::string& way : {std::string(), key_home(), last_field_then_tab, kTab + key_backtab()}) {
        fresh();
        radio_config.remote_board = "A";
        ASSERT_TRUE(run(way + "3"));
        // The digit replaces the first character of 450.00000. The edit is still open, so the
        // value is on the screen but has not been checked against the band.
        EXPECT_EQ(body_text(50, kRxFreqRow, 9), "350.00000");
        EXPECT_EQ(body_text(50, kNameRow, 3), "7  ");
    }
}

// The frequency fields by band: typed values, refusals with their texts,
// the arrows below and above 400 MHz and at the band's edges.
TEST_F(ModeScreenTest, FrequencyFields) {
    // A frequency must lie on a 5 kHz or a 6.25 kHz grid. 451.00625 MHz is 72161 steps of 6.25 kHz
    // and passes; 451.0025 MHz is 72160.4 of those and 90200.5 steps of 5 kHz, so it is refused.
    // Below 400 MHz an arrow goes to the nearest point of either grid: from 150'005 kHz, Up gives
    // 150'006.25 and not 150'010. Above 400 MHz the arrows move by 10 kHz.
    struct Case {
        const char* name;
        uint8_t band;
        // Selects the side under test. Zero is accepted on the transmit side alone, where it
        // switches transmission off, so the refusal text there has a second line.
        bool transmit;
        double start;
        std::string keys;
        // In kHz, while the typed text is in MHz. A refused entry leaves the start value in the
        // record.
        double stored;
        const char* status1;
        const char* status2;
        // A value outside the band or unreadable gives both rings; one off the grid, or an arrow
        // at the band's edge, gives a single ring.
        int rings;  // the beep and the BEL character each ring once
    } cases[] = {
        {"UHF on the 6.25 kHz grid", editor::UHF_2, false, 450'000, typed("451.00625", 9), 451'006.25, "", "", 0},
        {"UHF on the 5 kHz grid", editor::UHF_2, false, 450'000, typed("451.005", 9), 451'005, "", "", 0},
        {"UHF off the grid", editor::UHF_2, false, 450'000, typed("451.0025", 9), 450'000, "Invalid Channel Frequency",
         "Try the Up/Down Arrows", 1},
        {"UHF out of range", editor::UHF_2, false, 450'000, typed("480", 9), 450'000,
         " FREQUENCY is 449.0 to 470.0 MHz", "", 2},
        {"RX not a number", editor::UHF_2, false, 450'000, typed("45X", 9), 450'000, " FREQUENCY is 449.0 to 470.0 MHz",
         "", 2},
        {"TX not a number", editor::UHF_2, true, 455'000, typed("45X", 9), 455'000, " FREQUENCY is 449.0 to 470.0 MHz",
         " or 0 to switch transmit OFF", 2},
        {"TX blank", editor::UHF_2, true, 455'000, typed("", 9), 455'000, " FREQUENCY is 449.0 to 470.0 MHz",
         " or 0 to switch transmit OFF", 2},
        {"RX zero refused", editor::UHF_2, false, 450'000, typed("0", 9), 450'000, " FREQUENCY is 449.0 to 470.0 MHz",
         "", 2},
        {"TX zero allowed", editor::UHF_2, true, 455'000, typed("0", 9), 0, "", "", 0},
        {"VHF off the grid", editor::VHF_1, false, 150'000, typed("150.0025", 9), 150'000, "Invalid Channel Frequency",
         "Try the Up/Down Arrows", 1},
        {"VHF on the 6.25 kHz grid", editor::VHF_1, false, 150'000, typed("150.00625", 9), 150'006.25, "", "", 0},
        {"VHF out of range", editor::VHF_1, false, 150'000, typed("163", 9), 150'000,
         " FREQUENCY is 136.0 to 162.0 MHz", "", 2},
        {"LOW band bottom", editor::LOW_2, false, 30'000, typed("29.7", 9), 29'700, "", "", 0},
        {"LOW band out of range", editor::LOW_2, false, 30'000, typed("36.5", 9), 30'000,
         " FREQUENCY is 29.7 to 36.0 MHz", "", 2},
        {"800 MHz receive", editor::T800, false, 852'000, typed("851.0125", 9), 851'012.5, "", "", 0},
        {"800 MHz transmit range", editor::T800, true, 807'000, typed("851.0125", 9), 807'000,
         " FREQUENCY is 806.0 to 825.0 MHz", " or 0 to switch transmit OFF", 2},
        {"Up below 400 MHz", editor::VHF_2, false, 150'000, key_up(), 150'005, "", "", 0},
        {"Down below 400 MHz", editor::VHF_2, false, 150'000, key_down(), 149'995, "", "", 0},
        {"Up to the 6.25 kHz grid", editor::VHF_2, false, 150'005, key_up(), 150'006.25, "", "", 0},
        {"Up above 400 MHz", editor::UHF_1, false, 403'000, key_up(), 403'010, "", "", 0},
        {"Up from 449.99 MHz", editor::UHF_2, false, 449'990, key_up(), 450'000, "", "", 0},
        {"Down above 400 MHz", editor::UHF_2, false, 450'000, key_down(), 449'990, "", "", 0},
        {"Up at the band's top", editor::UHF_2, false, 470'000, key_up(), 470'000, "Adjustment At MAXIMUM Value.", "",
         1},
        {"Down at the band's bottom", editor::VHF_2, true, 146'000, key_down(), 146'000, "Adjustment At MINIMUM Value.",
         "", 1},
        {"Up on TX zero", editor::UHF_2, true, 0, key_up(), 0, "", "", 0},
        {"RX NAN", editor::UHF_2, false, 450'000, typed("NAN", 9), 450'000, " FREQUENCY is 449.0 to 470.0 MHz", "", 2},
        {"TX INF", editor::UHF_2, true, 455'000, typed("INF", 9), 455'000, " FREQUENCY is 449.0 to 470.0 MHz",
         " or 0 to switch transmit OFF", 2},
        {"RX with an exponent", editor::UHF_2, false, 450'000, typed("4.5E2", 9), 450'000,
         " FREQUENCY is 449.0 to 470.0 MHz", "", 2},
        {"RX with a decimal comma", editor::UHF_2, false, 450'000, typed("451,005", 9), 450'000,
         " FREQUENCY is 449.0 to 470.0 MHz", "", 2},
        {"RX with blanks around it", editor::UHF_2, false, 450'000, typed(" 451.005", 9), 451'005, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // An "A" board closes the Name field, so the screen opens on the receive frequency and one
        // Tab reaches the transmit frequency.
        radio_config.remote_board = "A";
        radio_config.band = c.band;
        radio_config.receiver.frequency[1] = c.transmit ? 450'000 : c.start;
        radio_config.transmitter.frequency[1] = c.transmit ? c.start : 455'000;
        // In a transmit case the receive side needs a frequency that suits the band. The next line
        // must stay after this one, because it replaces 146 MHz with 852 MHz for the 800 MHz band.
        if (c.band != editor::UHF_2) radio_config.receiver.frequency[1] = c.transmit ? 146'000 : c.start;
        if (c.band == editor::T800 && c.transmit) radio_config.receiver.frequency[1] = 852'000;
        const int rings = platform::ring_count();
        const std::string to_field = c.transmit ? kTab : "";
        // Enter ends the typed text; the arrows end the edit themselves.
        const bool arrow = c.keys == key_up() || c.keys == key_down();
        // Enter is left out after an arrow, since it would move to the next field.
        ASSERT_TRUE(run(to_field + c.keys + (arrow ? "" : "\r")));
        const editor::RadioUnit& unit = c.transmit ? radio_config.transmitter : radio_config.receiver;
        // The expected values are multiples of 1.25 kHz, which a double holds exactly.
        EXPECT_DOUBLE_EQ(unit.frequency[1], c.stored);
        EXPECT_EQ(status_line(1), c.status1);
        EXPECT_EQ(status_line(2), c.status2);
        EXPECT_EQ(platform::ring_count() - rings, c.rings);
    }
}

TEST_F(ModeScreenTest, BandWithoutFrequencyFieldsShowsNoneAndTakesNoInput) {
    radio_config.band = editor::LOW_1;
    radio_config.remote_board = "A";
    const editor::RadioConfig before = radio_config;
    // Field 2 reads keys only: a digit and the arrows do nothing; two Tabs
    // reach the receive squelch type.
    ASSERT_TRUE(run("4" + key_up() + kTab + key_down() + kTab));
    EXPECT_EQ(radio_config, before);
    EXPECT_EQ(mode_line_at(kRxFreqRow), std::string(48, ' '));
    EXPECT_EQ(mode_line_at(kTxFreqRow), std::string(48, ' '));
    // The highlight shows which field is selected: two Tabs from the receive frequency have passed
    // the transmit frequency and reached this row.
    EXPECT_EQ(body_attr(50, kRxTypeRow), highlight());
}

// Squelch type changes on the receive side: the code default, the code line
// added or removed with the transmit lines moving, and the field after the
// type (Tab lands on the code when there is one, else on the transmit type).
TEST_F(ModeScreenTest, SquelchTypeChanges) {
    // Down goes through Carrier, TCQ, DCQ and INV. DCQ and round again; an extended model has no
    // INV. DCQ. A type changed by the arrows gets its default code: 754 under DCQ becomes 023
    // under INV. DCQ, although both use DCQ codes. Going full circle back to the first type keeps
    // the code, as 131 does after four Down keys.
    struct Case {
        const char* name;
        uint8_t from;
        const char* code;
        bool extended;
        std::string arrows;
        uint8_t to;
        const char* new_code;
    } cases[] = {
        {"Carrier to TCQ", editor::kSquelchCarrier, "000", false, key_down(), editor::kSquelchTcq, " 67.0"},
        {"DCQ to Carrier", editor::kSquelchDcq, "754", false, key_up() + key_up(), editor::kSquelchCarrier, "000"},
        {"DCQ to INV. DCQ", editor::kSquelchDcq, "754", false, key_down(), editor::kSquelchInvDcq, "023"},
        {"INV. DCQ round to INV. DCQ", editor::kSquelchInvDcq, "131", false,
         key_down() + key_down() + key_down() + key_down(), editor::kSquelchInvDcq, "131"},
        {"extended: INV. DCQ shown and kept as DCQ", editor::kSquelchInvDcq, "131", true, "", editor::kSquelchDcq,
         "131"},
        {"extended: Down on DCQ stays", editor::kSquelchDcq, "131", true, key_down(), editor::kSquelchDcq, "131"},
        {"extended: Up to TCQ", editor::kSquelchDcq, "131", true, key_up(), editor::kSquelchTcq, " 67.0"},
        {"extended: Up twice to Carrier", editor::kSquelchDcq, "131", true, key_up() + key_up(),
         editor::kSquelchCarrier, "000"},
        {"extended: Up three times round to DCQ", editor::kSquelchDcq, "131", true, key_up() + key_up() + key_up(),
         editor::kSquelchDcq, "131"},
        {"unknown type to Carrier", 0, "023", false, key_down(), editor::kSquelchCarrier, "000"},
        {"unknown type stays without an arrow", 0, "023", false, "", 0, "023"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        radio_config.remote_board = "A";
        radio_config.extended_model = c.extended ? 1 : 0;
        radio_config.receiver.squelch_type[1] = c.from;
        radio_config.receiver.squelch_code[1] = c.code;
        // Two Tabs reach the receive type from the receive frequency, and the last one leaves it,
        // after which the code and the lines below are checked.
        ASSERT_TRUE(run(kTab + kTab + c.arrows + kTab));
        EXPECT_EQ(radio_config.receiver.squelch_type[1], c.to);
        EXPECT_EQ(radio_config.receiver.squelch_code[1], c.new_code);
        // The code shown is the code stored, in the form a typed tone takes.
        if (c.to >= 1 && c.to <= 3) {
            // A tone fills the five cells, while a DCQ code takes three and leaves two blank, so
            // "023" is compared as "023" and two blanks.
            EXPECT_EQ(body_text(50, 10, 5), std::string(c.new_code).append(5, ' ').substr(0, 5));
        }
        const bool code_line = c.to >= 1 && c.to <= 3;
        // With a receive code on row 10 the transmit type stands on row 11; without one it moves
        // up to row 10.
        const int tx_type_row = code_line ? 11 : 10;
        EXPECT_EQ(mode_line_at(tx_type_row), line("TX SQ Type                    :", "DCQ"));
        EXPECT_EQ(mode_line_at(tx_type_row + 1), line("TX SQ Code [See Help Table]   :", "023"));
        // The transmit code line of the longer layout has gone.
        if (code_line) {
            // Only the 31 characters of the label are compared, as the code beside it was checked
            // above.
            EXPECT_EQ(mode_line_at(10).substr(0, 31), "RX SQ Code [See Help Table]   :");
        } else {
            // Before the change the transmit code stood on this row; moving the lines up must not
            // leave a second copy of it.
            EXPECT_EQ(mode_line_at(12), std::string(48, ' '));
        }
        // Tab went on to the code field (an edit field) or the transmit type.
        EXPECT_EQ(body_attr(50, tx_type_row) == highlight(), !code_line);
    }
}

TEST_F(ModeScreenTest, TransmitTypeChangeMovesNothingAbove) {
    radio_config.remote_board = "A";
    // Receive type, code, transmit type: DCQ up to TCQ, then into its code.
    ASSERT_TRUE(run(kTab + kTab + kTab + kTab + key_up() + kTab));
    EXPECT_EQ(radio_config.transmitter.squelch_type[1], editor::kSquelchTcq);
    EXPECT_EQ(radio_config.transmitter.squelch_code[1], " 67.0");
    // The receive side is drawn on the same rows with the same tone as before, so the change
    // touched the transmit side alone.
    EXPECT_EQ(mode_line_at(10), line("RX SQ Code [See Help Table]   :", " 67.0  XZ"));
    EXPECT_EQ(mode_line_at(12), line("TX SQ Code [See Help Table]   :", " 67.0  XZ"));
}

// Tone and DCQ codes typed into the receive code field, and the arrows.
TEST_F(ModeScreenTest, SquelchCodes) {
    const std::string help = " Use HELP to see valid values";
    // A tone may be given as a number or as its two-character name, with blanks and letter case
    // ignored: "Z Z" and "zz" both give 91.5. A tone between table entries is accepted and named
    // "--", and Up from it goes to the next table entry, 101.0 to 103.5. A DCQ code needs its
    // three digits and a place in the list, so "23" and "024" are both refused. Arrows follow the
    // list, 023 to 025, and stop at its ends.
    struct Case {
        const char* name;
        uint8_t type;
        const char* start;
        // "1E2" and "0x64" would both read as 100 in the C library's number parser. They are
        // refused because a tone takes plain decimal digits.
        std::string keys;
        const char* stored;
        const char* shown;  // the field and, for a tone, its code name
        // Empty for an accepted entry. The loop also uses this to decide on the Shift-Tab and on
        // the number of rings expected.
        std::string status;
    } cases[] = {
        {"tone name ZZ", editor::kSquelchTcq, " 67.0", typed("ZZ", 5) + "\r", " 91.5", " 91.5  ZZ", ""},
        {"tone name with a blank", editor::kSquelchTcq, " 67.0", typed("Z Z", 5) + "\r", " 91.5", " 91.5  ZZ", ""},
        {"tone name lower case is upper-cased", editor::kSquelchTcq, " 67.0", typed("zz", 5) + "\r", " 91.5",
         " 91.5  ZZ", ""},
        {"three letters", editor::kSquelchTcq, " 67.0", typed("ZZZ", 5) + "\r", " 67.0", " 67.0  XZ", help},
        {"unknown name", editor::kSquelchTcq, " 67.0", typed("QQ", 5) + "\r", " 67.0", " 67.0  XZ", help},
        {"table tone", editor::kSquelchTcq, " 67.0", typed("100", 5) + "\r", "100.0", "100.0  1Z", ""},
        {"tone between table tones", editor::kSquelchTcq, " 67.0", typed("101", 5) + "\r", "101.0", "101.0  --", ""},
        {"Up from between table tones", editor::kSquelchTcq, " 67.0", typed("101", 5) + key_up(), "103.5", "103.5  1A",
         ""},
        {"tone out of range", editor::kSquelchTcq, " 67.0", typed("260", 5) + "\r", " 67.0", " 67.0  XZ",
         " SQ Code is 67.0 to 250.3 Hz"},
        {"tone NAN", editor::kSquelchTcq, "100.0", typed("NAN", 5) + "\r", "100.0", "100.0  1Z", help},
        {"tone nan", editor::kSquelchTcq, "100.0", typed("nan", 5) + "\r", "100.0", "100.0  1Z", help},
        {"tone INF", editor::kSquelchTcq, "100.0", typed("INF", 5) + "\r", "100.0", "100.0  1Z", help},
        {"tone with an exponent", editor::kSquelchTcq, "100.0", typed("1E2", 5) + "\r", "100.0", "100.0  1Z", help},
        {"tone in hexadecimal", editor::kSquelchTcq, "100.0", typed("0x64", 5) + "\r", "100.0", "100.0  1Z", help},
        {"tone with a comma", editor::kSquelchTcq, "100.0", typed("67,0", 5) + "\r", "100.0", "100.0  1Z", help},
        {"tone blanked", editor::kSquelchTcq, "100.0", typed("", 5) + "\r", "100.0", "100.0  1Z", help},
        {"tone with blanks", editor::kSquelchTcq, "100.0", typed(" 67.0", 5) + "\r", " 67.0", " 67.0  XZ", ""},
        {"Down at 67.0 stays", editor::kSquelchTcq, " 67.0", key_down(), " 67.0", " 67.0  XZ", ""},
        {"Up at 250.3 stays", editor::kSquelchTcq, "250.3", key_up(), "250.3", "250.3  M7", ""},
        {"DCQ 023 accepted", editor::kSquelchDcq, "754", typed("023", 3) + "\r", "023", "023      ", ""},
        {"DCQ 23 refused", editor::kSquelchDcq, "754", typed("23", 3) + "\r", "754", "754      ", help},
        {"DCQ blank 23 refused", editor::kSquelchInvDcq, "754", typed(" 23", 3) + "\r", "754", "754      ", help},
        {"DCQ 024 not listed", editor::kSquelchDcq, "754", typed("024", 3) + "\r", "754", "754      ", help},
        {"DCQ letters", editor::kSquelchDcq, "754", typed("ABC", 3) + "\r", "754", "754      ", help},
        {"DCQ in hexadecimal", editor::kSquelchDcq, "754", typed("0x1", 3) + "\r", "754", "754      ", help},
        {"DCQ INF", editor::kSquelchDcq, "754", typed("INF", 3) + "\r", "754", "754      ", help},
        {"DCQ Up at 754 stays", editor::kSquelchDcq, "754", key_up(), "754", "754      ", ""},
        {"DCQ Down at 023 stays", editor::kSquelchDcq, "023", key_down(), "023", "023      ", ""},
        {"DCQ Up from 023", editor::kSquelchDcq, "023", key_up(), "025", "025      ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        radio_config.remote_board = "A";
        radio_config.receiver.squelch_type[1] = c.type;
        radio_config.receiver.squelch_code[1] = c.start;
        // Where a refused text stands for the value already stored, such as "1E2" over 100.0, the
        // ring and the status are what tell refusal from acceptance.
        const int rings = platform::ring_count();
        // A refused code keeps the field open; an accepted one with Enter
        // moves on: Shift-Tab comes back to show the code as drawn.
        ASSERT_TRUE(run(kTab + kTab + kTab + c.keys + (c.status.empty() ? key_backtab() : "")));
        EXPECT_EQ(radio_config.receiver.squelch_code[1], c.stored);
        // Nine cells: five for the code, two blanks and two for the name. A DCQ code must leave
        // the last six blank, so a tone name left behind would show.
        EXPECT_EQ(body_text(50, 10, 9), c.shown);
        EXPECT_EQ(status_line(1), c.status);
        EXPECT_EQ(platform::ring_count() - rings, c.status.empty() ? 0 : 1) << "a refused code beeps once";
    }
}

TEST_F(ModeScreenTest, RefusedFieldCannotBeLeftEvenWithEsc) {
    radio_config.remote_board = "A";
    // Esc ends the refused text's edit but not the screen: the field is
    // back with the stored value.
    ASSERT_TRUE(run(typed("480", 9) + test::kEsc));
    EXPECT_EQ(status_line(1), " FREQUENCY is 449.0 to 470.0 MHz");
    EXPECT_EQ(body_text(50, kRxFreqRow, 9), "450.00000");
    EXPECT_DOUBLE_EQ(radio_config.receiver.frequency[1], 450'000);
    // An accepted value lets Esc leave.
    ASSERT_FALSE(run(typed("451", 9) + test::kEsc));
    EXPECT_DOUBLE_EQ(radio_config.receiver.frequency[1], 451'000);
    // Esc is reported as KEY_EXIT, with escape_pressed set beside it.
    EXPECT_EQ(current_key, KEY_EXIT);
    EXPECT_TRUE(escape_pressed);
    // A frequency from the radio outside the band, not typed over, lets Esc
    // leave and stands.
    fresh();
    radio_config.remote_board = "A";
    // The band check applies to typed text. A value that came with the record is not checked on
    // the way out, so the user is not locked in by it.
    radio_config.receiver.frequency[1] = 480'000;
    ASSERT_FALSE(run(test::kEsc));
    EXPECT_DOUBLE_EQ(radio_config.receiver.frequency[1], 480'000);
    EXPECT_EQ(current_key, KEY_EXIT);
}

// F1 opens the help of the field: 4520 + (field - 1), 4523 / 4524 on the
// squelch types, 4525 on either code.
TEST_F(ModeScreenTest, HelpTopicFollowsTheField) {
    // The shipped help file on drive C:, the program's directory.
    std::filesystem::copy_file(std::filesystem::path(KORVALIS_DIST_DIR) / "KORVALIS.HLP", drive_ / "KORVALIS.HLP");
    // The record keeps its "B" board here, so the screen opens on the Name field and each further
    // Tab moves one field on. End reaches the transmit code, which shares its topic with the
    // receive code.
    struct Case {
        std::string keys;
        const char* heading;
    } cases[] = {
        {"", "MODE CONFIGURATION: NAME"},
        {kTab, "MODE CONFIGURATION: RX FREQUENCY"},
        {kTab + kTab, "MODE CONFIGURATION: TX FREQUENCY"},
        {kTab + kTab + kTab, "MODE CONFIGURATION: RX SQ TYPE"},
        {kTab + kTab + kTab + kTab, "MODE CONFIGURATION: SQ CODE"},
        {kTab + kTab + kTab + kTab + kTab, "MODE CONFIGURATION: TX SQ TYPE"},
        {key_end(), "MODE CONFIGURATION: SQ CODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        fresh();
        // F1 is the last key, so the script ends with the help still open and its text on the
        // screen.
        ASSERT_TRUE(run(c.keys + fkey(1)));
        bool found = false;
        // Any row will do, so the test does not depend on where the help window puts its heading.
        // The pop-ups are closed afterwards, before the next case starts.
        for (int row = 1; row <= 25; ++row) found = found || test::row_text(row).find(c.heading) != std::string::npos;
        EXPECT_TRUE(found);
        while (open_popup_count() > 0) close_popup();
    }
}

TEST_F(ModeScreenTest, F5PrintsTheScreen) {
    // The variable makes a file stand in for the printer port, so the output can be read back.
    const std::filesystem::path printout = drive_ / "LPT1.PRN";
    ::setenv("KORVALIS_LPT1", printout.c_str(), 1);
    ASSERT_TRUE(run(fkey(5)));
    ::unsetenv("KORVALIS_LPT1");
    print::reset_printer_state();
    const std::string printed = test::slurp(printout);
    EXPECT_NE(printed.find("Korvalis RADIO CONFIGURATION"), std::string::npos) << printed;
    // The printout keeps the screen's columns: the label has 31 characters, and four blanks bring
    // the value to offset 35.
    EXPECT_NE(printed.find("RX frequency [449 - 470 MHZ]  :    450.00000"), std::string::npos) << printed;
}

// ---- Paging ----

class ModePagingTest : public ModeScreenTest {
protected:
    // A codeplug of `modes` modes, page 1 in memory and both pages in their
    // files when there are two.
    void station(int modes) {
        // The second page is filled through the pointer, and the first page is copied from the
        // record before the screen can change it.
        radio_config = test::conventional_station(modes, &second_);
        first_ = radio_config;
        // One record holds kModeSlots modes, 55. Up to that number no page files are written,
        // which the tests without paging rely on.
        if (modes > editor::kModeSlots) {
            ASSERT_TRUE(archive::store_mode_pages(first_, second_));
        }
    }
    // The mode shown and the slot values that must be that mode's.
    void expect_shown(int mode) {
        // Checks the screen and the record together, so a mode number drawn over the wrong page in
        // memory is caught.
        EXPECT_EQ(mode_line_at(kModeRow), line("Mode                          :", std::to_string(mode)));
        // The Name field holds the mode's number modulo 100: mode 56 shows 56, and mode 110 shows
        // 10.
        EXPECT_EQ(body_text(50, kNameRow, 3),
                  test::rstrip(std::to_string(mode % 100)) + std::string(3 - std::to_string(mode % 100).size(), ' '));
        // Page 2 starts again at slot 1: mode 56 is its slot 1 and mode 110 its slot 55.
        const int slot = mode > editor::kModeSlots ? mode - editor::kModeSlots : mode;
        const editor::RadioConfig& page = mode > editor::kModeSlots ? second_ : first_;
        EXPECT_DOUBLE_EQ(radio_config.receiver.frequency[slot], page.receiver.frequency[slot]);
        // Each mode has a frequency of its own, so a slot cannot be mistaken for another: mode 56
        // has 450'000 + 350 = 450'350 kHz.
        EXPECT_DOUBLE_EQ(radio_config.receiver.frequency[slot], 450'000.0 + 6.25 * mode);
    }
    // The page file holds exactly these slots.
    void expect_page_file(int page, const editor::RadioConfig& want) {
        // Starts from the wanted record with its mode slots emptied. A slot the file does not
        // supply then shows up as a difference instead of passing on a copied value.
        editor::RadioConfig got = want;
        archive::clear_mode_slots(got);
        ASSERT_TRUE(archive::load_mode_page(page, got)) << page;
        for (int i = 1; i <= editor::kModeSlots; ++i) {
            EXPECT_EQ(got.mode_number[i], want.mode_number[i]) << page << " slot " << i;
            EXPECT_DOUBLE_EQ(got.receiver.frequency[i], want.receiver.frequency[i]) << page << " slot " << i;
        }
    }
    // Pressing F4 n times moves n modes forward, so from mode 1 the screen reaches mode n + 1, or
    // starts again at 1 after the last mode.
    static std::string f4s(int n) {
        std::string keys;
        for (int i = 0; i < n; ++i) keys += fkey(4);
        return keys;
    }
    // The two pages as first stored. Tests compare memory and files with them, and copy one before
    // changing it to describe an expected edit.
    editor::RadioConfig first_, second_;
};

TEST_F(ModePagingTest, F3AndF4RoundOneAndTwoPages) {
    // F3 from mode 1 goes round to the last mode, and F4 from the last goes back to 1. The counts
    // lie around the page limit: 55 fits in memory, 56 puts one mode on page 2, and 110 fills both
    // pages. One case crosses to page 2 and straight back, which swaps the pages twice.
    struct Case {
        int modes;
        std::string keys;
        int shown;
    } cases[] = {
        {55, fkey(3), 55},    {55, f4s(54), 55},           {55, f4s(55), 1},
        {56, fkey(3), 56},    {56, f4s(54), 55},           {56, f4s(55), 56},
        {56, f4s(56), 1},     {56, fkey(3) + fkey(3), 55}, {110, fkey(3), 110},
        {110, f4s(55), 56},   {110, fkey(3) + fkey(4), 1}, {110, f4s(55) + fkey(3), 55},
        {110, f4s(109), 110}, {110, f4s(110), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modes) + " modes, shown " + std::to_string(c.shown));
        fresh();
        station(c.modes);
        ASSERT_TRUE(run(c.keys));
        expect_shown(c.shown);
        // Paging stores the page it leaves, so both files are compared to show that looking at
        // modes changes nothing in them.
        if (c.modes > editor::kModeSlots) {
            expect_page_file(1, first_);
            expect_page_file(2, second_);
        }
    }
}

TEST_F(ModePagingTest, ChangeOnPageTwoIsStoredWithItsPageOnly) {
    station(110);
    // Mode 60 (slot 5 of page 2): a new receive frequency; then on round
    // to mode 1 and leave.
    ASSERT_FALSE(run(f4s(59) + kTab + typed("451.00625", 9) + "\r" + f4s(51) + fkey(10)));
    editor::RadioConfig want_second = second_;
    want_second.receiver.frequency[5] = 451'006.25;
    // The edit was made in slot 5, which page 1 has as well. A page stored under the wrong number
    // would show here or in the next check.
    expect_page_file(1, first_);
    expect_page_file(2, want_second);
    // Page 1 is in memory, as shown last.
    EXPECT_DOUBLE_EQ(radio_config.receiver.frequency[5], first_.receiver.frequency[5]);
}

TEST_F(ModePagingTest, LeavingOnPageTwoKeepsItInMemoryAndStoresIt) {
    station(56);
    // F3 goes round to mode 56, slot 1 of page 2. F10 ends the open edit, stores the page and
    // leaves in one step.
    ASSERT_FALSE(run(fkey(3) + kTab + typed("452", 9) + fkey(10)));
    // The record still holds page 2 after leaving: slot 1 has mode 56's new value, not mode 1's.
    EXPECT_DOUBLE_EQ(radio_config.receiver.frequency[1], 452'000);
    editor::RadioConfig want_second = second_;
    want_second.receiver.frequency[1] = 452'000;
    expect_page_file(2, want_second);
    expect_page_file(1, first_);
}

TEST_F(ModePagingTest, FiftyFiveModesNeverTouchThePageFiles) {
    station(55);
    for (int page = 1; page <= 2; ++page) {
        // The planted text is no valid page, so reading it would fail with a message and writing
        // would replace it.
        test::spit(arc_ / archive::page_file_name(page), "not a page;\r\n");
    }
    const auto before = arc_files();
    // 56 F4 keys go round past mode 55 to mode 2, and F3 goes back to 1. Paging, an edit and
    // leaving are thus tried without the files.
    ASSERT_FALSE(run(f4s(56) + fkey(3) + kTab + typed("452", 9) + fkey(10)));
    EXPECT_EQ(arc_files(), before);
    for (int page = 1; page <= 2; ++page)
        EXPECT_EQ(test::slurp(arc_ / archive::page_file_name(page)), "not a page;\r\n");
}

TEST_F(ModePagingTest, PageFileRemovedUnderTheEditor) {
    station(56);
    // Removed before the screen opens. Page 1, which the screen reads at the start, is still
    // there.
    std::filesystem::remove(arc_ / archive::page_file_name(2));
    const int beeps = beep_count();
    // F4 from mode 55 cannot bring page 2: mode 55 stays shown, from page 1.
    ASSERT_TRUE(run(f4s(55)));
    expect_shown(55);
    EXPECT_EQ(status_line(1), "Mode Page 2 Not Read.");
    EXPECT_EQ(beep_count(), beeps + 1);
    // Leaving stores page 1, the page in memory, and makes no page 2.
    ASSERT_FALSE(run(f4s(55) + fkey(10)));
    expect_page_file(1, first_);
    EXPECT_FALSE(std::filesystem::exists(arc_ / archive::page_file_name(2)));
}

TEST_F(ModePagingTest, PageThatCannotBeStoredIsNotLeft) {
    station(56);
    // Makes the write of the page fail as on a full disk. The failure is prepared before run(),
    // since the screen writes while the keys are played.
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    // F3 from mode 1 wants mode 56 on the other page. Page 1 must be stored first, and as that
    // fails the screen stays on mode 1.
    ASSERT_TRUE(run(fkey(3)));
    expect_shown(1);
    EXPECT_EQ(status_line(1), "Mode Page 1 Not Saved.");
    // The second line is the system's own text for the error, cut to the 38 columns of the status
    // window.
    EXPECT_EQ(status_line(2), std::generic_category().message(ENOSPC).substr(0, 38));
    expect_page_file(2, second_);
}

TEST_F(ModePagingTest, LeavingWhenThePageCannotBeStoredAsksFirst) {
    station(56);
    // The box says why.
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    // True, because the box opened by F10 is still waiting for its answer when the keys run out.
    ASSERT_TRUE(run(fkey(10)));
    // Rows count from 1, so 0 means not found. The search leaves the box's place open, and the
    // reason is then expected on the row below.
    int box_row = 0;
    for (int row = 1; row <= 25 && box_row == 0; ++row)
        if (test::row_text(row).find("Mode Page 1 Not Saved") != std::string::npos) box_row = row;
    ASSERT_NE(box_row, 0);
    EXPECT_NE(test::row_text(box_row + 1).find(std::generic_category().message(ENOSPC)), std::string::npos);
    // F2 in the box stays on the screen.
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    // The failure is prepared again for each run, so the box appears every time: the first F10
    // opens it, and the key after that answers it.
    ASSERT_TRUE(run(fkey(10) + fkey(2)));
    expect_shown(1);
    // F10 in the box leaves all the same.
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    // False means that the screen was left although the page could not be stored; that takes a
    // deliberate second F10.
    ASSERT_FALSE(run(fkey(10) + fkey(10)));
    // A second Esc is no answer: the changes are not lost by backing out.
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    ASSERT_TRUE(run(test::kEsc + test::kEsc));
    // The box is still open, so the second Esc neither left the screen nor closed the box.
    EXPECT_GT(open_popup_count(), 0);
    while (open_popup_count() > 0) close_popup();
}

TEST_F(ModePagingTest, FirstPageThatCannotBeReadKeepsTheScreenShut) {
    station(56);
    std::filesystem::remove(arc_ / archive::page_file_name(1));
    const editor::RadioConfig before = radio_config;
    // With two pages the screen loads page 1 before it draws anything. True here means that the
    // box naming the file is waiting.
    ASSERT_TRUE(run(""));
    EXPECT_NE(test::row_text(13).find("Mode Page File"), std::string::npos);
    EXPECT_NE(test::row_text(14).find(archive::page_file_name(1)), std::string::npos);
    // F2 answers the box, and run() returns false because the screen never opened. The record must
    // come through the failed load unchanged.
    ASSERT_FALSE(run(fkey(2)));
    EXPECT_EQ(radio_config, before);
}

TEST_F(ModePagingTest, CountsThePageFilesDoNotHoldPageInMemory) {
    // A count of 0 is treated as one mode, so both paging keys stay on mode 1. A count of 120
    // exceeds the 110 that two pages hold, so the screen goes round the 55 slots in memory: F3
    // gives 55, and 55 F4 keys come back to 1.
    struct Case {
        int modes;
        std::string keys;
        int shown;
    } cases[] = {{0, fkey(4), 1}, {0, fkey(3), 1}, {120, fkey(3), 55}, {120, f4s(55), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        fresh();
        // The count is set in the record alone, without station(), so no page files exist when the
        // screen opens.
        radio_config.mode_count = static_cast<int16_t>(c.modes);
        // Each slot is numbered after its position, so the Name field shows which slot the screen
        // is on.
        for (int i = 1; i <= editor::kModeSlots; ++i) radio_config.mode_number[i] = static_cast<int16_t>(i);
        ASSERT_TRUE(run(c.keys));
        EXPECT_EQ(mode_line_at(kModeRow), line("Mode                          :", std::to_string(c.shown)));
        EXPECT_EQ(body_text(50, kNameRow, 3),
                  test::rstrip(std::to_string(c.shown)) + std::string(3 - std::to_string(c.shown).size(), ' '));
        // The archive directory was emptied by fresh(), so a single file here would mean that the
        // screen had tried to store a page.
        EXPECT_TRUE(arc_files().empty());
    }
}

}  // namespace
