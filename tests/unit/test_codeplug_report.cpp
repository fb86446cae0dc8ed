// The codeplug report printed to a file: every sample station decoded from
// its memory images and printed against its golden print file, codeplugs of
// 60 and of more than 110 modes, a repeater, a printer that is not ready,
// and the line builders on their own.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "archive/mode_page.h"
#include "codeplug_test_support.h"
#include "file_test_support.h"
#include "platform/clock.h"
#include "print/codeplug_report.h"
#include "print/printer.h"
#include "radio/codeplug_decode.h"
#include "radio/remote_board.h"
#include "sample_stations.h"

namespace {

namespace fs = std::filesystem;
using namespace editor;
using test::text_at;

fs::path golden_dir() { return fs::path(KORVALIS_TEST_FIXTURES_DIR) / "report"; }

// The printout with the moment of printing taken out of the page header.
std::string without_moment(std::string printed) {
    // Takes out a date such as "07 Mar 24" where it ends a line. Only the first match is replaced,
    // so a date-like text further down still has to agree with the golden file.
    printed = std::regex_replace(printed, std::regex(R"(\d\d [A-Z][a-z]{2} \d\d\r\n)"), "DD Mon YY\r\n",
                                 std::regex_constants::format_first_only);
    return std::regex_replace(printed, std::regex(R"(\d\d:\d\d\r\n)"), "HH:MM\r\n",
                              std::regex_constants::format_first_only);
}

// The printed lines without their line ends.
std::vector<std::string> lines_of(const std::string& printed) {
    std::vector<std::string> lines;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);) {
        // Splitting at the line feed leaves the carriage return behind, so it is dropped here. The
        // form feed that ends a printout has no line end and comes back as a last line of its own.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Prints into a file instead of to a printer: KORVALIS_LPT1 names out_ as the destination, and a
// virtual clock stands in for the real one, so waits cost no test time. Printer state, clock and
// key queue are process-wide, which is why TearDown puts them back.
class CodeplugReport : public test::CodeplugTest {
protected:
    void SetUp() override {
        CodeplugTest::SetUp();
        out_ = drive_ / "LPT1.PRN";
        ::setenv("KORVALIS_LPT1", out_.c_str(), 1);
        platform::use_clock(&clock_);
        print::reset_printer_state();
        ui::select_window(ui::kBodyWindow);
        // A codeplug was read; the default record is refused (below).
        editor::codeplug_from_radio = true;
    }
    void TearDown() override {
        // clock_ dies with the fixture, so the platform must let go of its address first.
        platform::use_clock(nullptr);
        print::reset_printer_state();
        ::unsetenv("KORVALIS_LPT1");
        // A key pushed but not taken would otherwise be waiting for the next test.
        platform::key_clear();
        CodeplugTest::TearDown();
    }

    // The station as the read sequence leaves it, decoded from the images
    // its file gives: the board first, then the receiver of a repeater,
    // then the transmitter (or the single radio).
    void decode_station(const test::ExpectedStation& s) {
        // A fatal assertion below leaves this helper but not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on to print a
        // half-decoded station.
        SCOPED_TRACE(s.file);
        const std::string file = test::station_file(s.file);
        RadioConfig& r = radio_config;
        // Stations are decoded one after another into the same global record, so the record, the
        // remote option and the stored mode pages are emptied first. What one station does not set
        // would otherwise show the value of the station before it.
        reset_codeplug(r);
        reset_remote_option(r);
        archive::delete_mode_pages();
        test::ImageMemory transmitter = test::station_unit(file, "transmitter");
        if (s.board) {
            test::ImageMemory board = test::station_unit(file, "board");
            // The DIGITAL board with flat audio asks for F2.
            if (s.board->type == REMOTE_DIGITAL && s.board->audio_path == "0") platform::key_push(test::fkey(2));
            // The F2 has to be in the queue by now, because the question comes up during this
            // read.
            ASSERT_TRUE(radio::read_remote_board(r, board));
            r.remote_installed = 1;
        }
        if (s.receiver) {
            test::ImageMemory receiver = test::station_unit(file, "receiver");
            ASSERT_TRUE(radio::read_band(r, receiver));
            ASSERT_TRUE(radio::read_receiver(r, receiver));
            r.repeater = 1;
        }
        ASSERT_TRUE(radio::read_band(r, transmitter));
        ASSERT_TRUE(radio::lookup_model(r, transmitter));
        // Behind a board a single radio is read as a transceiver, trunked or
        // not; without one a trunked radio by its transmitter side.
        const bool transmitter_only = s.receiver || (!s.board && (r.trunked & 1) != 0);
        // Only the lowest bit of trunked counts in this choice: with no board and no receiver, 1
        // or 3 leads to read_transmitter and 2 to read_transceiver.
        ASSERT_TRUE(transmitter_only ? radio::read_transmitter(r, transmitter)
                                     : radio::read_transceiver(r, transmitter));
        // This option is read from the transmitter's memory, not from the board's own image.
        if (r.remote_board == "B") {
            ASSERT_TRUE(radio::read_board_b_option(r, transmitter));
        }
        // Checks the decoded record before anything is printed, so a wrong decode is told apart
        // from a wrong layout.
        test::expect_station(r, s);
    }

    std::string printed() const { return test::slurp(out_); }

    platform::VirtualClock clock_;
    fs::path out_;
};

TEST_F(CodeplugReport, EverySampleStationPrintsAsItsGoldenFile) {
    test::load_shipped_model_table();
    const std::vector<test::ExpectedStation> stations = test::all_sample_stations();
    ASSERT_EQ(stations.size(), test::SimProcess::stations().size()) << "a sample station without a golden file";
    for (const test::ExpectedStation& s : stations) {
        SCOPED_TRACE(s.file);
        ASSERT_NO_FATAL_FAILURE(decode_station(s));
        // Without the removal, a print that wrote nothing would be compared against the file of
        // the station before.
        fs::remove(out_);
        print::print_codeplug(3);
        EXPECT_EQ(print::print_status, 0);
        EXPECT_EQ(ui::status_lines.line1, "Print Complete.");
        EXPECT_EQ(ui::fkey_row, 3);

        const fs::path golden = golden_dir() / (fs::path(s.file).stem().string() + ".prn");
        const std::string got = without_moment(printed());
        // With KORVALIS_WRITE_GOLDEN set, the golden file is rewritten from this very output, so
        // the comparison below then holds whatever was printed. Leave the variable unset to test
        // anything. The text saved already has the placeholders for date and time.
        if (std::getenv("KORVALIS_WRITE_GOLDEN") != nullptr) test::spit(golden, got);
        ASSERT_TRUE(fs::exists(golden)) << golden;
        EXPECT_EQ(got, test::slurp(golden)) << got;
    }
}

TEST_F(CodeplugReport, RepeaterPrintsOneModeAndKeepsACountOfOne) {
    test::load_shipped_model_table();
    ASSERT_NO_FATAL_FAILURE(decode_station(test::uhf_repeater_dc_a()));
    // Whatever count the record holds, a repeater prints its one mode.
    radio_config.mode_count = 3;
    // Slot 2 gets a frequency so that a print which followed the count of 3 would have data for a
    // second line.
    radio_config.receiver.frequency[2] = 460000.0;
    print::print_codeplug(3);
    EXPECT_EQ(radio_config.mode_count, 1);
    const std::vector<std::string> lines = lines_of(printed());
    int mode_lines = 0;
    // The pattern must match the whole line: two or more spaces, a number, then three spaces.
    // Headings fail on their letters, and a notice such as "     123 MODES: ..." fails because one
    // space follows its number.
    for (const std::string& line : lines)
        if (std::regex_match(line, std::regex(R"(  +\d+   .*)"))) ++mode_lines;
    EXPECT_EQ(mode_lines, 1);
    EXPECT_NE(printed().find("  MODE  NAME"), std::string::npos);
    // The first model is the radio's own, the second the receiver's as derived from it: 35 after
    // the Q becomes 05, as in the ReceiverModelColumn test.
    EXPECT_NE(printed().find("     MODEL:      Q35XKR7PB5AT" + std::string(14, ' ') + "Q05XKR7PB5AT\r\n\r\n"),
              std::string::npos);
}

// 60 modes: page 1 from its file, then page 2, which stays in memory.
TEST_F(CodeplugReport, SixtyModesPrintInOrderWithPageTwoLeftInMemory) {
    RadioConfig& r = radio_config;
    r.band = UHF_2;
    r.mode_count = 60;
    // Slots count from 1 on each page, and first is the number of modes on the pages before. Slot
    // 1 of page 2 is therefore mode 55 + 1 = 56, receiving on 450000 + 25 * 56 = 451400, which
    // prints as 451.40000. Clearing first keeps modes of page 1 out of the slots page 2 leaves
    // empty.
    auto fill_page = [&r](int first, int count) {
        archive::clear_mode_slots(r);
        for (int slot = 1; slot <= count; ++slot) {
            const int mode = first + slot;
            r.mode_number[slot] = static_cast<int16_t>(mode);
            r.receiver.frequency[slot] = 450000.0 + 25.0 * mode;
            r.transmitter.frequency[slot] = 455000.0 + 25.0 * mode;
            r.receiver.squelch_type[slot] = r.transmitter.squelch_type[slot] = kSquelchCarrier;
        }
    };
    fill_page(0, 55);
    // Page 1 must be stored before the next fill, which reuses the same slots.
    ASSERT_TRUE(archive::store_mode_page(1, r));
    fill_page(55, 5);
    ASSERT_TRUE(archive::store_mode_page(2, r));
    archive::clear_mode_slots(r);  // whatever is in memory, the pages are printed

    print::print_codeplug(3);
    std::vector<std::string> mode_lines;
    for (const std::string& line : lines_of(printed()))
        if (std::regex_match(line, std::regex(R"(  +\d+   .*)"))) mode_lines.push_back(line);
    ASSERT_EQ(mode_lines.size(), 60u);
    for (int mode = 1; mode <= 60; ++mode) {
        char expected[128];
        // The mode number appears twice: first as the running number of the line, then in the name
        // column, which shows mode_number when the station is not trunked.
        std::snprintf(expected, sizeof expected,
                      "  %4d   %3d    %9.5f      %9.5f       Carrier            Carrier      ", mode, mode,
                      450.0 + 0.025 * mode, 455.0 + 0.025 * mode);
        EXPECT_EQ(mode_lines[static_cast<size_t>(mode - 1)], expected) << mode;
    }
    EXPECT_EQ(r.mode_number[1], 56) << "page 2 is in memory";
    // Page 2 uses slots 1 to 5. Slot 6 held mode 6 while page 1 was loaded, so a zero here shows
    // that nothing of page 1 remained.
    EXPECT_EQ(r.mode_number[6], 0);
}

TEST_F(CodeplugReport, PageThatCannotBeReadIsNamedNotPrintedTwice) {
    RadioConfig& r = radio_config;
    r.mode_count = 58;
    // These 55 modes stay in memory after the store. If the failed read of page 2 were ignored,
    // slots 1 to 3 would print again as modes 56 to 58.
    for (int slot = 1; slot <= 55; ++slot) r.mode_number[slot] = static_cast<int16_t>(slot);
    ASSERT_TRUE(archive::store_mode_page(1, r));
    // No page 2 file.
    print::print_codeplug(3);
    const std::string text = printed();
    EXPECT_NE(text.find("\r\n    55   "), std::string::npos);
    EXPECT_EQ(text.find("\r\n    56   "), std::string::npos);
    EXPECT_NE(text.find("     MODES 56 TO 58: PAGE FILE NOT READ, NOT PRINTED\r\n"), std::string::npos) << text;
}

TEST_F(CodeplugReport, BeforeAnyReadOrGetNothingIsPrinted) {
    // SetUp sets this flag for the other tests; here both sources of a codeplug have to be ruled
    // out.
    editor::codeplug_from_radio = false;
    editor::codeplug_from_archive = false;
    bool asked = false;
    // The action sits in the key queue ahead of the F2, so it looks at the screen while the
    // message is still waiting for its answer. If no key is ever asked for, asked stays false.
    platform::key_push_action(
        [&] { asked = test::rows_show("A CodePlug Must Be READ", 11, 19) && test::rows_show("Before PRINT", 11, 19); });
    platform::key_push(test::fkey(2));
    print::print_codeplug(3);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(fs::exists(out_));
    EXPECT_EQ(ui::fkey_row, 3);
}

TEST_F(CodeplugReport, MoreThan110ModesPrintTheHeadingsAndSaySo) {
    // Two pages of 55 slots make 110 modes. Above that a notice takes the place of the mode lines,
    // and the print still counts as complete.
    radio_config.mode_count = 123;
    print::print_codeplug(3);
    const std::string text = printed();
    EXPECT_NE(text.find("  ----  ----   -------         -------         ----------         ----------\r\n"
                        "     123 MODES: MORE THAN 110, NO MODE LINES PRINTED\r\n\r\n  ---"),
              std::string::npos)
        << text;
    EXPECT_EQ(ui::status_lines.line1, "Print Complete.");
}

TEST_F(CodeplugReport, NoRemoteOptionMeansTwoRulesAndTheFormFeed) {
    // With no modes the headings are followed directly by the blank line and the rules, so the
    // whole end of the printout is known.
    radio_config.mode_count = 0;
    print::print_codeplug(3);
    const std::string rule = std::string(77, '-');
    const std::string tail =
        "  ----  ----   -------         -------         ----------         ----------\r\n"
        "\r\n  " +
        rule + "\r\n\r\n  " + rule + "\r\n\f";
    const std::string text = printed();
    // A shorter text would make the subtraction below wrap round, and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(CodeplugReport, TrunkedStationHasNoTimeOutLine) {
    radio_config.trunked = 1;
    // The timer stays at 60 for the first two prints, so trunked alone decides whether the line
    // appears.
    radio_config.timeout_timer = 60;
    print::print_codeplug(3);
    EXPECT_EQ(printed().find("TIME OUT"), std::string::npos);
    radio_config.trunked = 0;
    print::print_codeplug(3);
    EXPECT_NE(printed().find("     TIME OUT:    60 Seconds\r\n\r\n"), std::string::npos);
    radio_config.timeout_timer = 0;
    print::print_codeplug(3);
    EXPECT_NE(printed().find("     TIME OUT:   OFF\r\n\r\n"), std::string::npos);
}

TEST_F(CodeplugReport, PrinterThatIsNotReadyPrintsNothing) {
    // A destination that will not open is a printer that is not ready.
    ::setenv("KORVALIS_LPT1", (drive_ / "no-such-dir" / "LPT1.PRN").c_str(), 1);
    // Set beforehand so that the check at the end can tell that the error message gave these lines
    // back.
    ui::message_lines = {"Select Function Key F1 - F10.", ""};
    // Time and beeps are compared as differences, so earlier use of either counter does not
    // matter.
    const uint64_t waited = clock_.waited_ms();
    const int beeps = ui::beep_count();
    print::print_codeplug(3);
    EXPECT_EQ(clock_.waited_ms() - waited, 5000u) << "one second look, 5 seconds on";
    EXPECT_EQ(ui::beep_count(), beeps + 1);
    EXPECT_EQ(ui::status_lines.line1, "Print Aborted.");
    EXPECT_FALSE(fs::exists(drive_ / "no-such-dir"));
    EXPECT_EQ(ui::message_lines.line1, "Select Function Key F1 - F10.");
    EXPECT_EQ(ui::fkey_row, 3);
}

// ---- The line builders ----

TEST(ReportLines, SquelchColumn) {
    // The code goes in as it stands, without padding: " 67.0" gives a text one character longer
    // than "67.0". A tone with no designator, such as 68.0, leaves two spaces at the end. Types
    // outside the known ones give question marks whatever the code.
    struct Case {
        const char* code;
        int type;
        const char* text;
    } cases[] = {
        {"0000", kSquelchCarrier, "Carrier      "},
        {" 67.0", kSquelchTcq, "TCQ  67.0 XZ "},
        {"67.0", kSquelchTcq, "TCQ 67.0 XZ "},
        {"250.3", kSquelchTcq, "TCQ 250.3 M7 "},
        {" 68.0", kSquelchTcq, "TCQ  68.0  "},
        {"023 ", kSquelchDcq, "DCQ     023 "},
        {"311", kSquelchInvDcq, "INV.DCQ 311"},
        {"023", 0, "?????????????"},
        {"023", 5, "?????????????"},
    };
    for (const Case& c : cases) EXPECT_EQ(print::squelch_text(c.code, c.type), c.text) << c.code << " " << c.type;
}

TEST(ReportLines, ReceiverModelColumn) {
    RadioConfig r;
    // The record starts as no repeater, which gives the refusal text. For a repeater, 35 turns
    // into 05 and 04 into 44, and the two trailing blanks go; a model with no counterpart, such as
    // Q33, comes back unchanged, blanks included.
    r.radio_model = "Q35XKR7PB5AT  ";
    EXPECT_EQ(print::receiver_model_text(r), "NOT ACCEPT.");
    r.repeater = 1;
    EXPECT_EQ(print::receiver_model_text(r), "Q05XKR7PB5AT");
    r.radio_model = "Q04XKR7PB5_T  ";
    EXPECT_EQ(print::receiver_model_text(r), "Q44XKR7PB5_T");
    r.radio_model = "Q33XKR7PB5_T  ";
    EXPECT_EQ(print::receiver_model_text(r), "Q33XKR7PB5_T  ");
}

TEST(ReportLines, ModeLinesPadToTheirColumns) {
    RadioConfig r;
    r.mode_type[1] = 2;
    r.mode_name[1] = "1B";
    r.mode_type[2] = 1;
    r.mode_name[2] = "2I";
    r.mode_number[3] = 12;
    r.receiver.frequency[3] = 146520.0;
    r.transmitter.frequency[3] = 0.0;
    r.receiver.squelch_type[3] = kSquelchTcq;
    r.receiver.squelch_code[3] = " 67.0";
    r.transmitter.squelch_type[3] = kSquelchDcq;
    r.transmitter.squelch_code[3] = "023";
    const archive::ModeTexts texts = archive::encode_mode_text(r, 3);
    // The last argument is added to the slot to give the line number: slot 1 with 55 prints as 56.
    EXPECT_EQ(print::mode_line(r, texts, 1, 55), "  56   1B    Trunked II      Trunked II");
    EXPECT_EQ(print::mode_line(r, texts, 2, 0), "   2   2I    Trunked I       Trunked I");
    const std::string conventional = print::mode_line(r, texts, 3, 0);
    // The text for a zero transmit frequency is taken from the encoder, so this test fixes its
    // place and padding but not its wording.
    const std::string& tx = texts[3].tx_frequency;
    EXPECT_EQ(conventional, "   3    12    146.52000      " + tx + std::string(16 - tx.size(), ' ') +
                                "TCQ  67.0 XZ       DCQ     023");
    // The receive frequency fills columns 14 to 22, so searching from 23 cannot hit it. The
    // transmit text starts at 29 and is padded to 16 characters, which puts the receive squelch at
    // 45; the transmit squelch follows 19 columns on, at 64.
    EXPECT_EQ(conventional.find(tx, 23), 29u);
    EXPECT_EQ(conventional.find("TCQ"), 45u);
    EXPECT_EQ(conventional.find("DCQ     023"), 64u);
    // A trunked station names its conventional modes.
    r.trunked = 1;
    r.mode_name[3] = "LOCAL";
    // The texts are encoded again because the record changed after the first encoding. LOCAL now
    // stands where mode number 12 was.
    EXPECT_EQ(print::mode_line(r, archive::encode_mode_text(r, 3), 3, 0).substr(0, 16), "   3   LOCAL    ");
}

}  // namespace
