// Archive files and mode page files on disk: hand-written files read field
// by field, codeplugs written and read back, and every failure leaving the
// old files and the record as they were.
#include <algorithm>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/archive_texts.h"
#include "archive/mode_page.h"
#include "archive_test_support.h"
#include "editor/radio_config.h"
#include "platform/files.h"
#include "ui/messages.h"
#include "ui/screen.h"

using namespace archive;
using editor::RadioConfig;
using test::slurp;
using test::spit;

namespace {

namespace fs = std::filesystem;

// Counts '\n' bytes, so a last line without an end would not count. Archive and page files end
// each value with ";\r\n", which makes this the number of values in them.
long line_count(const fs::path& p) {
    const std::string bytes = slurp(p);
    return std::count(bytes.begin(), bytes.end(), '\n');
}

// Fixture for the archive and page file tests. The tests reach the same directory in two ways: the
// code under test gets the DOS path C:\ARC, while the test plants and reads files through arc_. A
// test that changes one of the two must keep the other in step.
class ArchiveFileTest : public test::ArchiveTest {
protected:
    bool read_file(const std::string& name, RadioConfig& record) { return read_archive_file("C:\\ARC", name, record); }
    bool write_file(const std::string& name, const RadioConfig& record) {
        return write_archive_file("C:\\ARC", name, record);
    }
    // The record GET starts from: a codeplug unlike the one in the file.
    static RadioConfig previous_codeplug() {
        // The serial number and the option flag are set to values a file read must clear again:
        // after a GET the tests expect "none" and 0. Starting from a reset record would let a
        // reader that forgets to reset them pass.
        RadioConfig r = test::trunked_station();
        r.serial_number = "PREVIOUS";
        r.tx_option_flag = 1;
        return r;
    }
};

// ---- Hand-written files ----

TEST_F(ArchiveFileTest, HandWrittenConventionalStation) {
    copy_fixture("B123ABC4.567");
    RadioConfig r = previous_codeplug();
    ASSERT_TRUE(read_file("B123ABC4.567", r));
    EXPECT_EQ(ui::status_lines.line1, "Get Archive File Completed");

    EXPECT_EQ(r.model_number, "KV450-470-C5");
    EXPECT_EQ(r.radio_model, "Q44XKR7PB5_T");
    EXPECT_EQ(r.description, "Fire station north");
    EXPECT_EQ(r.trunked, 0);
    EXPECT_EQ(r.remote_installed, 1);
    EXPECT_EQ(r.repeater, 0);
    EXPECT_EQ(r.model_text, "KORVALIS");
    EXPECT_EQ(r.band, editor::UHF_3);
    EXPECT_EQ(r.timeout_timer, 60);
    EXPECT_EQ(r.tone_function, (std::array<uint8_t, 17>{0, 17, 1, 2, 5, 10, 23, 22, 3, 4, 6, 0, 7, 8, 20, 9, 28}));
    EXPECT_EQ(r.remote_type, editor::REMOTE_TONE);
    EXPECT_EQ(r.dc_function, (std::array<uint8_t, 7>{0, 2, 1, 0, 17, 3, 4}));
    // Milliseconds over the resolution: 100 ms are 20 steps of 5.
    const int16_t values[] = {0, 19, 40, 9, 11, 20, 3, 5, 128};
    // Durations count from 1, so values[0] is only a filler and is not compared. The table has to
    // hold kToneDurations + 1 entries, or the loop reads past its end.
    for (int k = 1; k <= editor::kToneDurations; ++k) EXPECT_EQ(r.tone_durations[k].value, values[k]) << k;
    EXPECT_EQ(r.rx_level, 150);
    EXPECT_EQ(r.tx_level, 170);
    EXPECT_EQ(r.transmitter.unit_id, "TX-UNIT-1");
    EXPECT_EQ(r.receiver.unit_id, "RX-UNIT-2");
    EXPECT_EQ(r.mode_count, 3);

    // The index is the slot in memory, the value the mode number the file gives. They need not
    // agree or ascend: slots 1, 2 and 3 hold modes 1, 12 and 7.
    EXPECT_EQ(r.mode_number[1], 1);
    EXPECT_TRUE(r.mode_enable[1]);
    EXPECT_EQ(r.receiver.frequency[1], 453125.0);
    EXPECT_EQ(r.transmitter.frequency[1], 458125.0);
    EXPECT_EQ(r.receiver.squelch_code[1], "023");
    EXPECT_EQ(r.transmitter.squelch_code[1], "100.0");
    EXPECT_EQ(r.receiver.squelch_type[1], editor::SQUELCH_DCQ);
    EXPECT_EQ(r.transmitter.squelch_type[1], editor::SQUELCH_TCQ);

    EXPECT_EQ(r.mode_number[2], 12);
    EXPECT_FALSE(r.mode_enable[2]);
    // The file gives MHz and the record holds kHz: "460.00625" becomes 460006.25. The fraction is
    // a quarter, which a double holds exactly, so an exact comparison is right here.
    EXPECT_EQ(r.receiver.frequency[2], 460006.25);
    // Zero is outside the band but valid for the transmitter, where it means off. The receive
    // frequency has no such exception.
    EXPECT_EQ(r.transmitter.frequency[2], 0.0);
    EXPECT_EQ(r.receiver.squelch_code[2], "000");
    EXPECT_EQ(r.transmitter.squelch_code[2], "754");
    EXPECT_EQ(r.receiver.squelch_type[2], editor::SQUELCH_CARRIER);
    EXPECT_EQ(r.transmitter.squelch_type[2], editor::SQUELCH_INV_DCQ);

    EXPECT_EQ(r.mode_number[3], 7);
    EXPECT_EQ(r.receiver.frequency[3], 449012.5);
    EXPECT_EQ(r.receiver.squelch_type[3], editor::SQUELCH_DCQ);  // "DCQ 023"
    EXPECT_EQ(r.transmitter.squelch_type[3], 0);                 // "SIGNAL ?": as reset

    EXPECT_EQ(r.remote_version, "R02.31");
    EXPECT_EQ(r.remote_board, "B");
    EXPECT_TRUE(r.mode_layout_flag);
    EXPECT_EQ(r.rx_audio_path, "1");
    EXPECT_EQ(r.dc_delay, 150);
    EXPECT_EQ(r.extended_model, 0);

    // Nothing of the previous codeplug stays: not its serial, its modes
    // past the file's, its mode names, nor the option flag.
    EXPECT_EQ(r.serial_number, "none");
    EXPECT_EQ(r.tx_option_flag, 0);
    EXPECT_EQ(r.mode_name[1], "");
    EXPECT_EQ(r.system_id[1], "");
    // Slot 4 is the first past the file's three modes. It has to be as reset, or a later rise of
    // the mode count would bring a mode of the previous codeplug back.
    EXPECT_EQ(r.mode_type[4], 0);
    EXPECT_EQ(r.receiver.frequency[4], 0.0);
    // One page: no page files.
    EXPECT_EQ(arc_files(), std::vector<std::string>{"B123ABC4.567"});
}

TEST_F(ArchiveFileTest, HandWrittenTrunkedStation) {
    // "PAGE ALL" names no function: a GET refuses the file at that line,
    // and takes it once the line names one.
    copy_fixture("BTRK0001.XXX");
    RadioConfig r = test::conventional_station(3);
    const RadioConfig before = r;
    EXPECT_FALSE(read_file("BTRK0001.XXX", r));
    EXPECT_EQ(ui::status_lines.line1, std::string(own_text::kLineRefused) + "14");
    EXPECT_EQ(ui::status_lines.line2, " FUNCTION is not one of the list");
    EXPECT_TRUE(r == before);
    std::string file = slurp(arc_ / "BTRK0001.XXX");
    // The 9 is the length of "PAGE ALL;" with its semicolon. Should the fixture lose that text,
    // find gives npos and replace throws, so the test fails instead of going on with an unchanged
    // file.
    file.replace(file.find("PAGE ALL;"), 9, "EMPTY;");
    spit(arc_ / "BTRK0001.XXX", file);
    ASSERT_TRUE(read_file("BTRK0001.XXX", r));
    EXPECT_EQ(r.trunked, 1);
    EXPECT_EQ(r.band, editor::T800);
    EXPECT_EQ(r.remote_installed, 0);
    EXPECT_EQ(r.description, " DEFAULT DATA");
    EXPECT_EQ(r.timeout_timer, 0);
    // EXTENDED ON is entry 26.
    EXPECT_EQ(r.tone_function[3], 0);
    EXPECT_EQ(r.tone_function[4], 26);
    EXPECT_EQ(r.mode_count, 3);

    EXPECT_EQ(r.mode_name[1], "DISP");
    EXPECT_EQ(r.mode_type[1], 1);
    EXPECT_EQ(r.system_id[1], "A1F2");
    EXPECT_EQ(r.subfleet[1], "12");
    EXPECT_EQ(r.mode_name[2], "FIRE 2");
    EXPECT_EQ(r.mode_type[2], 2);
    EXPECT_EQ(r.system_id[2], "B7");
    EXPECT_EQ(r.subfleet[2], "3C");
    // What the file has no lines for is as reset, not the slot's old values.
    for (int i : {1, 2}) {
        EXPECT_EQ(r.receiver.frequency[i], 0.0) << i;
        EXPECT_EQ(r.transmitter.squelch_type[i], 0) << i;
        // A reset squelch code is "023" and not an empty text, so a trunked mode, which has no
        // line for it, shows this value in both of its slots here.
        EXPECT_EQ(r.receiver.squelch_code[i], "023") << i;
        EXPECT_FALSE(r.mode_enable[i]) << i;
    }
    EXPECT_EQ(r.mode_name[3], " 1");
    // M1 of a trunked station is the name: the number stays at its reset
    // value, as a read of the station leaves it (a " 1" read as mode 1
    // would change the board's display codes on programming).
    for (int i : {1, 2, 3}) EXPECT_EQ(r.mode_number[i], 0) << i;
    EXPECT_EQ(r.mode_type[3], 0);
    EXPECT_EQ(r.receiver.frequency[3], 851012.5);
    EXPECT_EQ(r.transmitter.frequency[3], 806012.5);

    EXPECT_EQ(r.remote_version, " DEFAULT");
    EXPECT_EQ(r.remote_board, "A");
    EXPECT_FALSE(r.mode_layout_flag);
    EXPECT_EQ(r.dc_delay, 100);
    EXPECT_EQ(r.extended_model, 1);  // T6 "99"
}

TEST_F(ArchiveFileTest, HandWrittenFileWrittenBackTheSame) {
    // The program's own writing of what it read gives the same lines, but
    // where the hand gave more decimals or a text it does not keep.
    copy_fixture("B123ABC4.567");
    // Read into a reset record, so that whatever is written back can only have come from the file
    // or from the reset values.
    RadioConfig r = test::reset_record();
    ASSERT_TRUE(read_file("B123ABC4.567", r));
    ASSERT_TRUE(write_file("BCOPYXXX.XXX", r));
    std::string want = slurp(test::archive_fixture("B123ABC4.567"));
    // A lambda returning nothing, because ASSERT_NE leaves the function it stands in with a plain
    // return. When the text is not found only the lambda ends; the test goes on to the comparison
    // below.
    const auto replace = [&want](const std::string& from, const std::string& to) {
        const size_t at = want.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        want.replace(at, from.size(), to);
    };
    // "DCQ 023" is read as the type DCQ alone, so the code after it is lost on writing. The
    // unknown "SIGNAL ?" is read as type 0, and type 0 is written as "SIGNAL ?" again. The second
    // line is part of the searched text to pick out mode 3's pair of types.
    replace("DCQ 023;\r\nSIGNAL ?", "DCQ;\r\nSIGNAL ?");
    EXPECT_EQ(slurp(arc_ / "BCOPYXXX.XXX"), want);
}

// ---- Round trips: record -> file -> record ----

TEST_F(ArchiveFileTest, ConventionalStationsOfOneAndTwoPages) {
    // A page holds 55 modes. The counts are the smallest codeplug, the last that fits one page,
    // the first that needs a second (56 = 55 + 1) and the largest (110 = 2 x 55).
    for (int modes : {1, 55, 56, 110}) {
        SCOPED_TRACE(std::to_string(modes) + " modes");
        RadioConfig second;
        const RadioConfig first = test::conventional_station(modes, &second);
        // The page files the read sequence or the editor leave behind.
        RadioConfig memory = first;
        // Above 55 modes the record holds just one page, and a save takes the modes from the two
        // page files. They must be stored before write_file, or the save is refused.
        if (modes > 55) {
            ASSERT_TRUE(store_mode_pages(first, second));
        }
        const RadioConfig before = memory;
        ASSERT_TRUE(write_file("BSTATION.XXX", memory));
        EXPECT_EQ(ui::status_lines.line1, "Save Archive File Completed");
        EXPECT_TRUE(memory == before);
        // Removes the pages stored for the save. The page files found after the GET are then its
        // own work and not left over from the set-up.
        delete_mode_pages();

        RadioConfig got = previous_codeplug();
        ASSERT_TRUE(read_file("BSTATION.XXX", got));
        if (modes <= 55) {
            test::expect_same_codeplug(test::as_archived(first), got);
            EXPECT_EQ(arc_files(), std::vector<std::string>{"BSTATION.XXX"});
            continue;
        }
        // Page 2 is in memory, both pages are in their files again.
        test::expect_same_codeplug(test::as_archived(second), got);
        RadioConfig page = got;
        // Page 1 is loaded over a record holding page 2, then page 2 over page 1. Both directions
        // must give the whole page, with the fields outside the modes unchanged.
        ASSERT_TRUE(load_mode_page(1, page));
        test::expect_same_codeplug(test::as_archived(first), page);
        ASSERT_TRUE(load_mode_page(2, page));
        test::expect_same_codeplug(test::as_archived(second), page);
        EXPECT_EQ(arc_files(), (std::vector<std::string>{"BSTATION.XXX", page_file_name(1), page_file_name(2)}));
    }
}

TEST_F(ArchiveFileTest, FiftySixModesPutOneModeOnPageTwo) {
    RadioConfig second;
    const RadioConfig first = test::conventional_station(56, &second);
    ASSERT_TRUE(store_mode_pages(first, second));
    ASSERT_TRUE(write_file("BSTATION.XXX", first));
    RadioConfig got = test::reset_record();
    ASSERT_TRUE(read_file("BSTATION.XXX", got));
    // One conventional mode: nine lines.
    EXPECT_EQ(line_count(arc_ / page_file_name(2)), 9);
    // Mode 56 is the first of page 2 and so lies in slot 1 of the record, not in slot 56. Slot 2
    // has no mode behind it and must be as reset.
    EXPECT_EQ(got.receiver.frequency[1], second.receiver.frequency[1]);
    EXPECT_EQ(got.receiver.frequency[2], 0.0);
}

TEST_F(ArchiveFileTest, RepeaterIsSavedWithItsOneMode) {
    RadioConfig r = test::conventional_station(9);
    r.repeater = 1;
    const RadioConfig before = r;
    ASSERT_TRUE(write_file("BREPEATX.XXX", r));
    EXPECT_TRUE(r == before);  // saving leaves the record as it is

    RadioConfig got = test::reset_record();
    ASSERT_TRUE(read_file("BREPEATX.XXX", got));
    // Nine modes go in and one comes back. The expected record is built from a one-mode station,
    // so modes 2 to 9 have to be gone from the slots and the count has to be 1, not 9.
    RadioConfig want = test::as_archived(test::conventional_station(1));
    want.repeater = 1;
    want.mode_count = 1;
    test::expect_same_codeplug(want, got);
}

TEST_F(ArchiveFileTest, TrunkedStation) {
    const RadioConfig r = test::trunked_station();
    ASSERT_TRUE(write_file("BTRUNKXX.XXX", r));
    RadioConfig got = previous_codeplug();
    // The starting record is itself a trunked station. With the flag cleared, a read that does not
    // take it from the file shows up in the comparison.
    got.trunked = 0;
    ASSERT_TRUE(read_file("BTRUNKXX.XXX", got));
    test::expect_same_codeplug(test::as_archived(r), got);
}

TEST_F(ArchiveFileTest, MoreThan110ModesAreWrittenWithoutModesAndNotTakenBack) {
    // A count no codeplug can have is kept in the file, which a GET then
    // refuses at its line: no screen takes a count above 110.
    const RadioConfig r = test::conventional_station(111);
    ASSERT_TRUE(write_file("BBIGXXXX.XXX", r));
    // 47 lines up to and including the mode count, and the 6 lines that follow the modes: 47 + 6 =
    // 53. With even one conventional mode written there would be nine more.
    EXPECT_EQ(line_count(arc_ / "BBIGXXXX.XXX"), 53);
    RadioConfig got = previous_codeplug();
    const RadioConfig before = got;
    EXPECT_FALSE(read_file("BBIGXXXX.XXX", got));
    EXPECT_EQ(ui::status_lines.line1, std::string(own_text::kLineRefused) + "47");
    EXPECT_EQ(ui::status_lines.line2, " VALUE is   0 to 110");
    EXPECT_TRUE(got == before);
}

// ---- Failures ----

TEST_F(ArchiveFileTest, FileEndingEarlyIsRefusedAndChangesNothing) {
    // Cut the hand-written file in its trailer, and in its modes.
    const std::string full = slurp(test::archive_fixture("B123ABC4.567"));
    RadioConfig second;
    const RadioConfig page1 = test::conventional_station(60, &second);
    // Page files of the codeplug in memory, stored so that the test can see whether a refused GET
    // replaces them before it has read the whole file.
    ASSERT_TRUE(store_mode_pages(page1, second));
    const std::string page_file = slurp(arc_ / page_file_name(1));
    // Three places to end: before the DC delay in the trailer, inside mode 2 before its receive
    // frequency, and before the first byte. The first needs rfind, because the receive level is
    // 150 as well and stands earlier in the file.
    for (size_t keep : {full.rfind("150;"), full.find("460.00625"), size_t{0}}) {
        spit(arc_ / "BSHORTXX.XXX", full.substr(0, keep));
        RadioConfig r = page1;
        const int beeps = ui::beep_count();
        EXPECT_FALSE(read_file("BSHORTXX.XXX", r)) << keep;
        EXPECT_EQ(ui::status_lines.line1, "Archive File Incomplete");
        EXPECT_EQ(ui::beep_count(), beeps + 1);
        EXPECT_TRUE(r == page1);
        EXPECT_EQ(slurp(arc_ / page_file_name(1)), page_file);
    }
}

// A value no screen would take refuses the whole file at its line, with
// the screen's words; the record and the page files stay as they were.
TEST_F(ArchiveFileTest, ValuesNoScreenWouldTakeRefuseTheFile) {
    const std::string full = slurp(test::archive_fixture("B123ABC4.567"));
    RadioConfig second;
    const RadioConfig page1 = test::conventional_station(60, &second);
    ASSERT_TRUE(store_mode_pages(page1, second));
    const std::string page_file = slurp(arc_ / "korvals1.tmp");
    struct Case {
        int line;
        const char* value;
        const char* second_status_line;
    };
    const Case cases[] = {
        {51, "nan", " FREQUENCY is 449.0 to 470.0 MHz"},  // mode 1's receive frequency
        {51, "453.12600", "Invalid Channel Frequency"},   // off the grid
        {52, "1E3", " FREQUENCY is 449.0 to 470.0 MHz"},  // transmit: 0 is off, this is no number
        {47, "999", " VALUE is   0 to 110"},              // the mode count
        {47, "-5", " VALUE is   0 to 110"},
        {47, "abc", " VALUE is   0 to 110"},
        {11, "99999999999", " VALUE is   0 to 255"},        // the timeout
        {39, "102", " VALUE is  10 to 200 (res. 5 mSEC)"},  // off the 5 ms steps
        {53, "024", " Use HELP to see valid values"},       // a DCQ code not listed
        {54, "300.0", " SQ Code is 67.0 to 250.3 Hz"},      // a tone
        {10, "VHF_9", " BAND is not one of the table"},
        {49, "C1", " Must be one of \"C0\", \"T1\", \"T2\""},  // mode 1's kind
        {12, "PAGE ALL", " FUNCTION is not one of the list"},
        {43, "-1", " VALUE is   0 to 65535"},  // the receive level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + " " + c.value);
        std::vector<std::string> lines;
        // Splits the text at its line ends. The fixture must end with "\r\n": without it find
        // gives npos, end + 2 wraps round to 1, and the loop starts again near the beginning and
        // does not finish.
        for (size_t at = 0; at < full.size();) {
            const size_t end = full.find("\r\n", at);
            lines.push_back(full.substr(at, end - at));
            at = end + 2;
        }
        // File lines count from 1 and the vector from 0. The semicolon ends the value in the file,
        // so the table above leaves it out.
        lines[static_cast<size_t>(c.line - 1)] = std::string(c.value) + ";";
        std::string edited;
        for (const std::string& line : lines) edited += line + "\r\n";
        spit(arc_ / "BEDITEDX.XXX", edited);
        RadioConfig r = page1;
        const int beeps = ui::beep_count();
        EXPECT_FALSE(read_file("BEDITEDX.XXX", r));
        // The line reported must be the one edited. It shows that the lines before it were still
        // accepted and that the refusal comes from this value, not from a later effect of it.
        EXPECT_EQ(ui::status_lines.line1, std::string(own_text::kLineRefused) + std::to_string(c.line));
        EXPECT_EQ(ui::status_lines.line2, c.second_status_line);
        EXPECT_EQ(ui::beep_count(), beeps + 1);
        EXPECT_TRUE(r == page1);
        EXPECT_EQ(slurp(arc_ / "korvals1.tmp"), page_file);
    }
}

TEST_F(ArchiveFileTest, MissingFileIsNotFound) {
    RadioConfig r = test::conventional_station(3);
    const RadioConfig before = r;
    EXPECT_FALSE(read_file("BNONEXXX.XXX", r));
    EXPECT_EQ(ui::status_lines.line1, "Archive File Not Found");
    EXPECT_TRUE(r == before);
    // A directory that does not exist fails like a missing file: the call returns false and does
    // not throw.
    EXPECT_FALSE(read_archive_file("C:\\NODIR", "B123ABC4.567", r));
}

TEST_F(ArchiveFileTest, NamesThatAreNotPlainAreNeverOpened) {
    // A readable archive file outside the archive directory, and an index
    // that points at it.
    fs::copy_file(test::archive_fixture("B123ABC4.567"), drive_ / "B123ABC4.567");
    spit(drive_ / "KORVALIS.CFG", "configuration");
    for (const char* name :
         {"..\\B123ABC4.567", "../B123ABC4.567", "C:B123ABC4.567", "..", ".", "", "SUB\\B1.XXX", "B1\x01.XXX"}) {
        RadioConfig r = test::conventional_station(3);
        const RadioConfig before = r;
        EXPECT_FALSE(read_file(name, r)) << name;
        EXPECT_EQ(ui::status_lines.line1, "Archive File Not Found") << name;
        EXPECT_TRUE(r == before) << name;
        EXPECT_FALSE(write_file(name, r)) << name;
    }
    // The target exists one directory up, so following the ".." would replace a real file. The
    // comparisons below show that it and the archive file beside it kept their bytes.
    EXPECT_FALSE(write_file("..\\KORVALIS.CFG", test::reset_record()));
    EXPECT_EQ(slurp(drive_ / "KORVALIS.CFG"), "configuration");
    EXPECT_EQ(slurp(drive_ / "B123ABC4.567"), slurp(test::archive_fixture("B123ABC4.567")));
    EXPECT_TRUE(arc_files().empty());
}

TEST_F(ArchiveFileTest, IndexEntriesNamingOtherFilesAreNeverTouched) {
    // The archive directory holds the index, the page files, a
    // configuration and product files beside one archive file.
    copy_fixture("KORVALIS.ARC");
    copy_fixture("B123ABC4.567");
    for (const char* name : {"korvals1.tmp", "korvals2.tmp", "KORVALIS.CFG", "KORVALIS.TTL", "korvalis.mdl"})
        spit(arc_ / name, std::string(name) + ";\r\n");
    // Takes every file of the archive directory with its bytes. Comparing two such maps finds a
    // changed, an added and a removed file alike, so one check covers the read, the save and the
    // removal.
    auto contents = [this] {
        std::map<std::string, std::string> all;
        for (const std::string& name : arc_files()) all[name] = slurp(arc_ / name);
        return all;
    };
    const auto before = contents();
    // The first names are files that do stand in the directory, in several spellings. The last
    // ones are near misses of the good name B123ABC4.567: a small b, an extension one character
    // short or long, a dot moved to the end, and a space inside.
    for (const char* name : {"korvalis.arc", "KORVALIS.ARC", "Korvalis.Arc", "KORVALS1.TMP", "korvals2.tmp",
                             "KORVALIS.CFG", "KORVALIS.TTL", "korvalis.mdl", ".. ", ". ", "   ", "..", "b123abc4.567",
                             "B123ABC4.56", "B123ABC4.5678", "B123ABC4567.", "B1 3ABC4.567"}) {
        RadioConfig r = test::conventional_station(3);
        const RadioConfig record = r;
        EXPECT_FALSE(read_file(name, r)) << name;
        EXPECT_EQ(ui::status_lines.line1, "Archive File Not Found") << name;
        EXPECT_EQ(ui::status_lines.line2, own_text::kNotArchiveName) << name;
        EXPECT_TRUE(r == record) << name;
        EXPECT_FALSE(write_file(name, r)) << name;
        EXPECT_FALSE(remove_archive_file("C:\\ARC", name)) << name;
        EXPECT_EQ(contents(), before) << name;
    }
    // The archive file itself is, also as an index line may hold its name.
    RadioConfig r = test::conventional_station(3);
    // Blanks after the name are dropped before its form is checked, so this opens B123ABC4.567. A
    // blank within the name is refused, as the list above shows.
    EXPECT_TRUE(read_file("B123ABC4.567  ", r));
    EXPECT_TRUE(remove_archive_file("C:\\ARC", "B123ABC4.567"));
    EXPECT_FALSE(fs::exists(arc_ / "B123ABC4.567"));
    EXPECT_TRUE(remove_archive_file("C:\\ARC", "B123ABC4.567"));  // missing is no error
}

TEST_F(ArchiveFileTest, EverySaveSweepsItsDirectoryFirst) {
    const pid_t dead = ::fork();
    // The child only serves to give a process number that is no longer in use. It leaves with
    // _exit, so that it neither runs the test program's exit handlers nor writes out its buffered
    // output a second time.
    if (dead == 0) ::_exit(0);
    // Until it has been waited for, an ended child remains as a zombie and its number still counts
    // as a process. The sweep could then take its temporary file for a live one.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string stale = ".~korvalis-" + std::to_string(dead) + "-0123abcd.tmp";
    const std::string running = ".~korvalis-1-0123abcd.tmp";  // a process still there
    RadioConfig second;
    const RadioConfig record = test::conventional_station(3);
    const RadioConfig big = test::conventional_station(60, &second);
    struct Case {
        const char* what;
        std::function<bool()> save;
    } cases[] = {
        {"archive file", [&] { return write_file("B1234567.890", record); }},
        {"index", [] { return write_archive_index("C:\\ARC"); }},
        {"one page", [&] { return store_mode_page(1, record); }},
        {"both pages", [&] { return store_mode_pages(big, second); }},
    };
    // Both temporary files are laid out anew for each kind of save, as the save before has already
    // swept the stale one away. Each kind must therefore do the sweep itself.
    for (const Case& c : cases) {
        spit(arc_ / stale, "stale");
        spit(arc_ / running, "running");
        EXPECT_TRUE(c.save()) << c.what;
        EXPECT_FALSE(fs::exists(arc_ / stale)) << c.what;
        EXPECT_TRUE(fs::exists(arc_ / running)) << c.what;
    }
}

TEST_F(ArchiveFileTest, FullDiskDuringSaveLeavesTheOldFileAndTheRecord) {
    copy_fixture("B123ABC4.567");
    const std::string old_file = slurp(arc_ / "B123ABC4.567");
    // Three modes are saved from the record alone, 110 by way of the page files. The write fails
    // in both, and the old archive file must survive either way.
    for (int modes : {3, 110}) {
        SCOPED_TRACE(modes);
        RadioConfig second;
        RadioConfig r = test::conventional_station(modes, &second);
        if (modes > 55) {
            ASSERT_TRUE(store_mode_pages(r, second));
        }
        const RadioConfig before = r;
        // Set only after the pages are stored, so that the fault meets the save and not the
        // set-up.
        platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
        const int beeps = ui::beep_count();
        EXPECT_FALSE(write_file("B123ABC4.567", r));
        EXPECT_EQ(ui::status_lines.line1, "Archive File Not Saved");
        // The second status line takes the system's text cut to 38 characters. Comparing it with
        // the uncut text would fail for a long message.
        EXPECT_EQ(ui::status_lines.line2, platform::last_file_error().substr(0, 38));
        EXPECT_EQ(ui::beep_count(), beeps + 1);
        EXPECT_EQ(slurp(arc_ / "B123ABC4.567"), old_file);
        EXPECT_TRUE(r == before);
        // The fault must be cleared before the next round, which stores page files of its own
        // before it saves.
        platform::inject_file_error(0, 0);
    }
    // The page files come from the round with 110 modes. Nothing else may be here: a failed save
    // also takes its temporary file away.
    EXPECT_EQ(arc_files(), (std::vector<std::string>{"B123ABC4.567", page_file_name(1), page_file_name(2)}));
}

TEST_F(ArchiveFileTest, FileThatCannotBeCreatedIsNotFound) {
    config::config.archive_path.set("C:\\NODIR");
    EXPECT_FALSE(write_archive_file("C:\\NODIR", "BXXXXXXX.XXX", test::reset_record()));
    EXPECT_EQ(ui::status_lines.line1, "Archive File Not Found");
    EXPECT_FALSE(ui::status_lines.line2.empty());  // the system's text
}

TEST_F(ArchiveFileTest, SaveOfTwoPagesNeedsBothPageFiles) {
    copy_fixture("B123ABC4.567");
    const std::string old_file = slurp(arc_ / "B123ABC4.567");
    RadioConfig second;
    const RadioConfig r = test::conventional_station(70, &second);
    ASSERT_TRUE(store_mode_pages(r, second));
    // Missing, and ending early.
    fs::remove(arc_ / page_file_name(2));
    EXPECT_FALSE(write_file("B123ABC4.567", r));
    EXPECT_EQ(ui::status_lines.line1, "Archive File Not Saved");
    // The second status line names the page file at fault. Page 1 is still whole here, so the name
    // has to be that of page 2.
    EXPECT_EQ(ui::status_lines.line2, own_text::kModePageFile + page_file_name(2));
    // Puts both pages back before page 1 is cut in half. Page 2 is then good again, and the
    // refusal can only be due to page 1.
    ASSERT_TRUE(store_mode_pages(r, second));
    const std::string page1 = slurp(arc_ / page_file_name(1));
    spit(arc_ / page_file_name(1), page1.substr(0, page1.size() / 2));
    EXPECT_FALSE(write_file("B123ABC4.567", r));
    EXPECT_EQ(ui::status_lines.line2, own_text::kModePageFile + page_file_name(1));
    EXPECT_EQ(slurp(arc_ / "B123ABC4.567"), old_file);
}

TEST_F(ArchiveFileTest, FullDiskWritingPageFilesOnGetChangesNothing) {
    // The previous codeplug has two pages of its own.
    RadioConfig old_second;
    RadioConfig memory = test::conventional_station(80, &old_second);
    ASSERT_TRUE(store_mode_pages(memory, old_second));
    const std::string old_page1 = slurp(arc_ / page_file_name(1));
    const std::string old_page2 = slurp(arc_ / page_file_name(2));

    RadioConfig second;
    RadioConfig other = test::conventional_station(100, &second);
    other.description = "Another station";
    RadioConfig page2_other = second;
    page2_other.description = other.description;
    ASSERT_TRUE(store_mode_pages(other, page2_other));
    ASSERT_TRUE(write_file("BOTHERXX.XXX", other));
    // Saving the other station needed its pages under the same two names. The pages of the
    // codeplug in memory are put back here, which restores the state a GET would find.
    ASSERT_TRUE(store_mode_pages(memory, old_second));

    const RadioConfig before = memory;
    // Only writes fail, so the archive file is still read and found good. The GET gets as far as
    // its page files and has to give up there, with the record not yet changed.
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    EXPECT_FALSE(read_file("BOTHERXX.XXX", memory));
    EXPECT_EQ(ui::status_lines.line1, "Mode Pages Not Written");
    EXPECT_TRUE(memory == before);
    EXPECT_EQ(slurp(arc_ / page_file_name(1)), old_page1);
    EXPECT_EQ(slurp(arc_ / page_file_name(2)), old_page2);
    platform::inject_file_error(0, 0);
    EXPECT_EQ(arc_files(), (std::vector<std::string>{"BOTHERXX.XXX", page_file_name(1), page_file_name(2)}));
}

TEST_F(ArchiveFileTest, PageFilesAreReplacedTogetherOrNotAtAll) {
    RadioConfig second;
    RadioConfig other = test::conventional_station(100, &second);
    other.description = "Another station";
    second.description = other.description;
    ASSERT_TRUE(store_mode_pages(other, second));
    ASSERT_TRUE(write_file("BOTHERXX.XXX", other));
    RadioConfig old_second;
    const RadioConfig memory = test::conventional_station(80, &old_second);
    platform::set_critical_handler(nullptr);  // the I/O error box answers fail

    // A GET renames two page files into place. When the first rename fails nothing has been
    // replaced yet. When the second fails page 1 is already new, and must be put back or, where
    // there was none before, removed.
    struct Case {
        const char* what;
        bool old_pages;    // the previous codeplug had page files
        int renames_done;  // renames that go through before the one that fails
    } cases[] = {
        {"second rename fails", true, 1},
        {"first rename fails", true, 0},
        {"second rename fails, no page files before", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete_mode_pages();
        if (c.old_pages) {
            ASSERT_TRUE(store_mode_pages(memory, old_second));
        }
        // Gives nothing for a missing file and an empty text for an empty one. The case without
        // earlier pages needs the difference: an empty file left behind must not pass as no file.
        auto page = [this](int n) -> std::optional<std::string> {
            const fs::path file = arc_ / page_file_name(n);
            return fs::exists(file) ? std::optional(slurp(file)) : std::nullopt;
        };
        const auto old_page1 = page(1), old_page2 = page(2);

        RadioConfig record = memory;
        // The last argument lets that many renames through before the fault: with 1, page 1 is in
        // place and page 2 fails.
        platform::inject_file_error(EIO, 1, platform::FileOp::rename, c.renames_done);
        EXPECT_FALSE(read_file("BOTHERXX.XXX", record));
        platform::inject_file_error(0, 0);
        EXPECT_EQ(ui::status_lines.line1, "Mode Pages Not Written");
        EXPECT_EQ(ui::status_lines.line2, std::generic_category().message(EIO).substr(0, 38));
        EXPECT_TRUE(record == memory);
        EXPECT_EQ(page(1), old_page1);
        EXPECT_EQ(page(2), old_page2);
        const std::vector<std::string> with_pages{"BOTHERXX.XXX", page_file_name(1), page_file_name(2)};
        EXPECT_EQ(arc_files(), c.old_pages ? with_pages : std::vector<std::string>{"BOTHERXX.XXX"});
    }
    // Without the fault both go in.
    RadioConfig record = memory;
    // The last round began and ended without page files, so both are created here. The record then
    // holds page 2, and page 1 has to be loaded from its file to be compared.
    ASSERT_TRUE(read_file("BOTHERXX.XXX", record));
    RadioConfig page1 = record;
    ASSERT_TRUE(load_mode_page(1, page1));
    EXPECT_EQ(page1.receiver.frequency[1], other.receiver.frequency[1]);
    EXPECT_EQ(record.receiver.frequency[1], second.receiver.frequency[1]);
}

// ---- Mode page files ----

TEST_F(ArchiveFileTest, PageFilesHoldOnlyTheirModes) {
    RadioConfig second;
    RadioConfig r = test::conventional_station(58, &second);
    ASSERT_TRUE(store_mode_page(1, r));
    ASSERT_TRUE(store_mode_page(2, second));
    // Page 2: three modes of nine lines, nothing else.
    const std::string page2 = slurp(arc_ / page_file_name(2));
    EXPECT_EQ(line_count(arc_ / page_file_name(2)), 27);
    // The first ten characters are the line " 56;\r\n" (6) and the beginning of the next, "C0;\r"
    // (4). The page therefore starts straight at mode 56, with no header or count before it.
    EXPECT_EQ(page2.substr(0, 10), " 56;\r\nC0;\r");

    // Loading page 2 over page 1 leaves nothing of page 1 in slots 4..55.
    RadioConfig memory = r;
    ASSERT_TRUE(load_mode_page(2, memory));
    // Page 1 filled 55 slots and page 2 fills three. The comparison covers the slots after the
    // third, which the load has to clear because the file has no lines for them.
    test::expect_same_codeplug(second, memory);
    ASSERT_TRUE(load_mode_page(1, memory));
    test::expect_same_codeplug(r, memory);
}

TEST_F(ArchiveFileTest, UnknownSquelchTypeDoesNotTakeTheOtherPagesType) {
    RadioConfig second;
    RadioConfig r = test::conventional_station(60, &second);
    second.receiver.squelch_type[1] = 0;
    ASSERT_TRUE(store_mode_pages(r, second));
    // Changed after the pages are stored, so the file still says unknown while the slot in memory
    // holds a known type. The load has to write the 0 over it and not skip the slot.
    r.receiver.squelch_type[1] = editor::SQUELCH_TCQ;
    ASSERT_TRUE(load_mode_page(2, r));
    EXPECT_EQ(r.receiver.squelch_type[1], 0);
}

TEST_F(ArchiveFileTest, PageThatCannotBeLoadedLeavesThePageInMemory) {
    RadioConfig second;
    const RadioConfig r = test::conventional_station(60, &second);
    RadioConfig memory = r;
    const int beeps = ui::beep_count();
    ui::status_lines = {"kept", "kept"};
    EXPECT_FALSE(load_mode_page(2, memory));  // no file
    // A page file that is missing is a quiet failure: false, no beep and untouched status lines. A
    // full disk, by contrast, is reported by the load itself.
    EXPECT_TRUE(memory == r);
    EXPECT_EQ(ui::status_lines.line1, "kept");
    EXPECT_EQ(ui::beep_count(), beeps);

    ASSERT_TRUE(store_mode_page(2, second));
    const std::string page = slurp(arc_ / page_file_name(2));
    // Cutting eight bytes off the end leaves all but the last part of the page readable. The load
    // must still change nothing, so it may not fill the record as it goes.
    spit(arc_ / page_file_name(2), page.substr(0, page.size() - 8));
    EXPECT_FALSE(load_mode_page(2, memory));
    EXPECT_TRUE(memory == r);
    // Pages are numbered 1 and 2. A number on either side of them is refused, by the load as by
    // the store.
    EXPECT_FALSE(load_mode_page(3, memory));
    EXPECT_FALSE(store_mode_page(0, memory));
}

TEST_F(ArchiveFileTest, FullDiskDuringPageStoreLeavesTheOldPage) {
    RadioConfig second;
    const RadioConfig r = test::conventional_station(60, &second);
    ASSERT_TRUE(store_mode_pages(r, second));
    const std::string old_page = slurp(arc_ / page_file_name(1));
    RadioConfig changed = r;
    changed.receiver.frequency[1] = 460000.0;
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    ui::status_lines = {"before", "before"};
    std::string why;
    EXPECT_FALSE(store_mode_page(1, changed, &why));
    EXPECT_EQ(slurp(arc_ / page_file_name(1)), old_page);
    // The reason is handed back through the pointer, cut to the 38 characters of a status line.
    // The next check ties it to the system's own text for a full disk, so that two empty texts
    // could not pass.
    EXPECT_EQ(why, platform::last_file_error().substr(0, 38));
    EXPECT_EQ(why, std::generic_category().message(ENOSPC).substr(0, 38));
    EXPECT_EQ(ui::status_lines.line2, "before");  // its caller shows it
    EXPECT_EQ(arc_files(), (std::vector<std::string>{page_file_name(1), page_file_name(2)}));
}

// ---- Small drives ----

// Drive T: on a tmpfs of a few 4 KiB blocks, the archive directory on it.
// Mounting needs root; elsewhere the tests are skipped.
class SmallDriveTest : public test::ArchiveTest {
protected:
    void TearDown() override {
        ::unsetenv("KORVALIS_DRIVE_T");
        // Unmounts only what mount_drive mounted. MNT_DETACH takes the mount out of the tree even
        // while a file on it is still open. This comes before the base class's own TearDown, which
        // so no longer meets the tmpfs.
        if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
        ArchiveTest::TearDown();
    }
    // Mounts a tmpfs of the given size, "8k" being two blocks of 4 KiB, and makes it drive T: and
    // the archive path. Returns false with nothing changed but an empty directory when the mount
    // is refused, so the caller can skip its test.
    bool mount_drive(const char* size) {
        mount_ = drive_ / "tiny";
        fs::create_directories(mount_);
        const std::string options = std::string("size=") + size;
        if (::mount("tmpfs", mount_.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
        mounted_ = true;
        ::setenv("KORVALIS_DRIVE_T", mount_.c_str(), 1);
        config::config.archive_path.set("T:");
        return true;
    }
    uint64_t free_blocks() const {
        struct statvfs st {};
        ::statvfs(mount_.c_str(), &st);
        // The structure starts out as zeros, so a failing statvfs gives 0 free blocks. The tests
        // compare with exactly 1 and would notice.
        return st.f_bavail;
    }
    fs::path mount_;
    bool mounted_ = false;
};

// Two blocks, one taken by the index: fewer than 2 free clusters.
class FullDriveTest : public SmallDriveTest {
protected:
    void SetUp() override {
        SmallDriveTest::SetUp();
        if (!mount_drive("8k")) GTEST_SKIP() << "cannot mount a tmpfs here";
        spit(mount_ / "KORVALIS.ARC", slurp(test::archive_fixture("KORVALIS.ARC")));
        // Two blocks less the one the index takes should leave one. Where the system uses another
        // block size the count differs and the tests' numbers would not hold, so they are skipped;
        // a skip in SetUp also keeps the test body from running.
        if (free_blocks() != 1) GTEST_SKIP() << "the tmpfs has " << free_blocks() << " free blocks";
    }
};

TEST_F(SmallDriveTest, PageTwoNotFittingLeavesBothOldPages) {
    // 12k is three blocks. The two old pages take one each, which leaves a single block for the
    // new ones.
    if (!mount_drive("12k")) GTEST_SKIP() << "cannot mount a tmpfs here";
    spit(mount_ / page_file_name(1), "old page 1;\r\n");
    spit(mount_ / page_file_name(2), "old page 2;\r\n");
    RadioConfig second;
    const RadioConfig other = test::conventional_station(110, &second);
    // The file itself comes from elsewhere: write it with page files on C:.
    config::config.archive_path.set("C:\\ARC");
    ASSERT_TRUE(store_mode_pages(other, second));
    ASSERT_TRUE(write_archive_file("C:\\ARC", "BOTHERXX.XXX", other));
    // Turns the page files over to the small drive, while the archive file is still read from C:.
    // Only the storing of the pages can then run out of space.
    config::config.archive_path.set("T:");
    // Page 1 takes the one block left; page 2 finds none.
    ASSERT_EQ(free_blocks(), 1u);
    // The test means page 1 to fit and page 2 to fail. Were page 1 larger than one block, the
    // failure would come earlier and the case of a page already written would go untested.
    ASSERT_LE(test::slurp(arc_ / page_file_name(1)).size(), 4096u);

    RadioConfig memory = test::conventional_station(3);
    const RadioConfig before = memory;
    EXPECT_FALSE(read_archive_file("C:\\ARC", "BOTHERXX.XXX", memory));
    EXPECT_EQ(ui::status_lines.line1, "Mode Pages Not Written");
    EXPECT_TRUE(memory == before);
    EXPECT_EQ(slurp(mount_ / page_file_name(1)), "old page 1;\r\n");
    EXPECT_EQ(slurp(mount_ / page_file_name(2)), "old page 2;\r\n");
    EXPECT_EQ(free_blocks(), 1u);  // no temporary file stays
}

TEST_F(FullDriveTest, IndexThatCouldNotBeReadIsNotWrittenOver) {
    const std::string index = slurp(mount_ / "KORVALIS.ARC");
    // Returns 0 entries although the index on the drive is a good one: with fewer than two
    // clusters free the read is refused, and the list in memory stays empty.
    EXPECT_EQ(read_archive_index("T:"), 0);
    std::string why;
    // Written now, the empty list would replace the index by the single line "  0;", as the write
    // to the other directory below shows. The failed read therefore blocks writes to the directory
    // it concerned.
    EXPECT_FALSE(write_archive_index("T:", &why));
    EXPECT_EQ(why, "Disk is full");
    EXPECT_EQ(slurp(mount_ / "KORVALIS.ARC"), index);
    // Another directory's index is written as before.
    EXPECT_TRUE(write_archive_index("C:\\ARC"));
    EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), "  0;\r\n");
    // A read that went through lifts the guard.
    copy_fixture("KORVALIS.ARC");
    EXPECT_EQ(read_archive_index("C:\\ARC"), 3);
    EXPECT_TRUE(write_archive_index("C:\\ARC"));
}

TEST_F(FullDriveTest, ReadsReportADiskFull) {
    spit(mount_ / page_file_name(1), "");
    RadioConfig r = test::conventional_station(60);
    const RadioConfig before = r;
    int beeps = ui::beep_count();
    EXPECT_FALSE(load_mode_page(1, r));
    EXPECT_EQ(ui::status_lines.line1, "Disk is full");
    EXPECT_EQ(ui::beep_count(), beeps + 1);
    EXPECT_TRUE(r == before);

    ui::status_lines = {};
    // No such file is on the drive, yet the message is about the disk and not "Archive File Not
    // Found". The space is checked before the file is looked for.
    EXPECT_FALSE(read_archive_file("T:", "B1234567.890", r));
    EXPECT_EQ(ui::status_lines.line1, "Disk is full");

    // A save that needs the page files meets the same.
    ui::status_lines = {};
    beeps = ui::beep_count();
    // The target is on C:, which has room. The record has 60 modes, though, so the save needs the
    // page files, and those are on T:. It stops there before it creates anything in the archive
    // directory.
    EXPECT_FALSE(write_archive_file("C:\\ARC", "BXXXXXXX.XXX", r));
    EXPECT_EQ(ui::status_lines.line1, "Disk is full");
    EXPECT_EQ(ui::beep_count(), beeps + 1);
    EXPECT_TRUE(arc_files().empty());
}

}  // namespace

// ---- Page files of two programs in one archive directory ----

namespace {

// A 110-mode codeplug whose modes differ from another's by `offset` kHz.
RadioConfig paged_station(const std::string& description, double offset, RadioConfig* page2) {
    RadioConfig first = test::conventional_station(110, page2);
    // Both pages carry the same description because either may be the record in memory when the
    // codeplug is saved, and the fields outside the modes are written from that record.
    first.description = description;
    page2->description = description;
    // Slots run from 1 to kModeSlots inclusive. Shifting every one on both pages makes any mode
    // taken from the wrong codeplug visible in the saved file.
    for (int i = 1; i <= editor::kModeSlots; ++i) {
        first.receiver.frequency[i] += offset;
        page2->receiver.frequency[i] += offset;
    }
    return first;
}

}  // namespace

TEST_F(ArchiveFileTest, TwoProgramsKeepTheirOwnPagesAndEachSavesItsOwnCodeplug) {
    // Both programs hold a 110-mode codeplug from a GET of their own; the
    // other program (a child process) takes its pages after this one.
    RadioConfig mine_page2;
    const RadioConfig mine = paged_station("MINE", 0.0, &mine_page2);
    RadioConfig theirs_page2;
    const RadioConfig theirs = paged_station("THEIRS", 25.0, &theirs_page2);
    ASSERT_TRUE(store_mode_pages(mine, mine_page2));
    ASSERT_TRUE(write_file("BMINEXXX.XXX", mine_page2));
    ASSERT_TRUE(store_mode_pages(theirs, theirs_page2));
    ASSERT_TRUE(write_file("BTHEIRSX.XXX", theirs_page2));

    // Two pipes fix the order of the steps: the child writes to ready after its GET, and this
    // process writes to go after its own. The sequence is child's GET, GET here, child's SAVE,
    // SAVE here.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // The child is a copy of this process with a process number of its own, so its page files get
    // other names. With shared names the second GET would replace the child's pages, and its SAVE
    // would hold this program's modes.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program: GET of its codeplug, then (after this program
        // has done the same) SAVE of it under a file of its own.
        RadioConfig record;
        const bool got = read_file("BTHEIRSX.XXX", record);
        char c = 'r';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        // Checks are not made in the child, whose failures the test program would not see. Both
        // results go into the exit status instead: 0 only when the GET and the SAVE went through.
        const bool saved = got && write_file("BTHEIRS2.XXX", record);
        ::_exit(saved ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    RadioConfig record;
    ASSERT_TRUE(read_file("BMINEXXX.XXX", record));
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(write_file("BMINE2XX.XXX", record));
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);

    EXPECT_EQ(slurp(arc_ / "BMINE2XX.XXX"), slurp(arc_ / "BMINEXXX.XXX"));
    EXPECT_EQ(slurp(arc_ / "BTHEIRS2.XXX"), slurp(arc_ / "BTHEIRSX.XXX"));
    // The two codeplugs must differ as files, or the two comparisons above would also hold with
    // the pages mixed up.
    EXPECT_NE(slurp(arc_ / "BMINEXXX.XXX"), slurp(arc_ / "BTHEIRSX.XXX"));
    // The child's pages are another program's: not this one's names.
    EXPECT_TRUE(fs::exists(arc_ / page_file_name(1)));
}

TEST_F(ArchiveFileTest, StalePagesOfThisHostAreSweptOthersStay) {
    // A process that has surely gone: a child that has ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string own = platform::process_tag();
    // The tag is the process number, a dash and a mark. The mark is kept and the number exchanged,
    // which gives names of other processes on this host.
    const std::string mark = own.substr(own.find('-') + 1);
    const std::string gone = std::to_string(child) + "-" + mark;
    const std::string parent = std::to_string(::getppid()) + "-" + mark;  // a process that runs
    // A number that is gone here may still be running elsewhere, so its files must stay. The mark
    // is chosen to differ from this host's even if that happens to be one of the two texts.
    const std::string other_host = std::to_string(child) + "-" + (mark == "abcdef" ? "fedcba" : "abcdef");
    // Each name is judged twice. Only this process's own pages change their answer: at the start
    // they can only be left from an earlier process of the same number, later they are in use.
    // Spelling in capitals counts, while a page 3, a name without a tag and an archive file do
    // not.
    const struct {
        std::string name;
        bool stale_at_start;
        bool stale_later;
    } cases[] = {
        {"korvals1-" + gone + ".tmp", true, true},        {"KORVALS2-" + gone + ".TMP", true, true},
        {"korvals1-" + parent + ".tmp", false, false},    {"korvals2-" + other_host + ".tmp", false, false},
        {"korvals1-" + own + ".tmp", true, false},  // this process's own: live once it runs
        {"korvals3-" + gone + ".tmp", false, false},      {"korvals1.tmp", false, false},
        {"B" + gone.substr(0, 7) + ".XXX", false, false},
    };
    for (const bool at_start : {false, true}) {
        for (const auto& c : cases) spit(arc_ / c.name, "page;\r\n");
        sweep_stale_pages("C:\\ARC", at_start);
        for (const auto& c : cases)
            EXPECT_EQ(fs::exists(arc_ / c.name), !(at_start ? c.stale_at_start : c.stale_later))
                << c.name << (at_start ? " at start" : " later");
        for (const auto& c : cases) fs::remove(arc_ / c.name);
    }
    // A planted link under a stale name goes as a link; what it leads to stays.
    spit(drive_ / "outside", "keep;\r\n");
    fs::create_symlink(drive_ / "outside", arc_ / ("korvals1-" + gone + ".tmp"));
    sweep_stale_pages("C:\\ARC", false);
    // Asks about the link itself. fs::exists would follow it and speak of the file outside
    // instead.
    EXPECT_FALSE(fs::is_symlink(arc_ / ("korvals1-" + gone + ".tmp")));
    EXPECT_EQ(slurp(drive_ / "outside"), "keep;\r\n");
}

TEST_F(ArchiveFileTest, PageFilesAreNeverOpenedThroughALink) {
    RadioConfig second;
    RadioConfig paged = test::conventional_station(110, &second);
    ASSERT_TRUE(store_mode_pages(paged, second));
    ASSERT_TRUE(write_file("BPAGEDXX.XXX", second));
    const std::string outside_text = "not a page of this program;\r\n";
    spit(drive_ / "outside", outside_text);
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        // The pages in place, then one of them a link planted under its name.
        ASSERT_TRUE(store_mode_pages(paged, second));
        fs::remove(arc_ / page_file_name(page));
        // The link leads to a file that exists and can be read, so an ordinary open would succeed.
        // The refusals below have to come from noticing the link.
        fs::create_symlink(drive_ / "outside", arc_ / page_file_name(page));
        // GET writes no mode block through it, and keeps the record.
        RadioConfig record = previous_codeplug();
        const RadioConfig before = record;
        EXPECT_FALSE(read_file("BPAGEDXX.XXX", record));
        EXPECT_EQ(ui::status_lines.line1, own_text::kPagesNotWritten);
        EXPECT_EQ(ui::status_lines.line2, own_text::kPageFileIsLink);
        EXPECT_TRUE(record == before);
        // Neither a page turn's store nor its load goes through it.
        std::string why;
        EXPECT_FALSE(store_mode_page(page, paged, &why));
        EXPECT_EQ(why, own_text::kPageFileIsLink);
        EXPECT_FALSE(load_mode_page(page, record));
        // A SAVE does not take its modes from it.
        EXPECT_FALSE(write_file("BPAGEDXX.XXX", second));
        EXPECT_EQ(slurp(drive_ / "outside"), outside_text);
        // The link must still be there: a store that renamed a new file over it would leave the
        // outside file alone too, but would have gone ahead where a refusal is wanted.
        EXPECT_TRUE(fs::is_symlink(arc_ / page_file_name(page)));
        // Removed before the next round, whose store_mode_pages would otherwise be refused because
        // of this link.
        fs::remove(arc_ / page_file_name(page));
    }
}

TEST_F(ArchiveFileTest, AnArchiveFileThatIsALinkIsFollowedOnlyInsideTheArchive) {
    copy_fixture("B123ABC4.567");
    fs::create_directories(arc_ / "OLD");
    fs::copy_file(arc_ / "B123ABC4.567", arc_ / "OLD" / "kept");
    fs::copy_file(arc_ / "B123ABC4.567", drive_ / "outside");
    // Five links: two that lead to files within the archive directory, one of them in a
    // subdirectory, two that leave it by a full and by a relative path, and one with nothing at
    // its end. Where the link leads decides, not how it is written.
    fs::create_symlink("B123ABC4.567", arc_ / "BINSIDE1.XXX");
    fs::create_symlink(arc_ / "OLD" / "kept", arc_ / "BINSIDE2.XXX");
    fs::create_symlink(drive_ / "outside", arc_ / "BOUTSIDE.XXX");
    fs::create_symlink("../outside", arc_ / "BOUTSID2.XXX");
    fs::create_symlink(arc_ / "missing", arc_ / "BNOWHERE.XXX");
    const std::string outside = slurp(drive_ / "outside");
    const struct {
        const char* name;
        bool followed;
    } cases[] = {
        {"BINSIDE1.XXX", true},  {"BINSIDE2.XXX", true},  {"BOUTSIDE.XXX", false},
        {"BOUTSID2.XXX", false}, {"BNOWHERE.XXX", false},
    };
    const RadioConfig station = test::conventional_station(3);
    for (const auto& c : cases) {
        RadioConfig record = previous_codeplug();
        EXPECT_EQ(read_file(c.name, record), c.followed) << c.name;
        EXPECT_EQ(write_file(c.name, station), c.followed) << c.name;
        if (!c.followed) {
            EXPECT_EQ(ui::status_lines.line2, own_text::kLinkOutside) << c.name;
        }
    }
    EXPECT_EQ(slurp(drive_ / "outside"), outside);
    // The dangling link points inside the archive directory, yet the save is refused and does not
    // create the file it names.
    EXPECT_FALSE(fs::exists(arc_ / "missing"));
}

TEST_F(ArchiveFileTest, LeavingRemovesOnlyThisProgramsOwnPages) {
    RadioConfig second;
    RadioConfig paged = test::conventional_station(110, &second);
    ASSERT_TRUE(store_mode_pages(paged, second));
    const std::string own = platform::process_tag();
    const std::string other_mark = own.substr(own.find('-') + 1) == "abcdef" ? "fedcba" : "abcdef";
    // Built with another mark than this host's and the process number 1, so it is not this
    // program's name on either count.
    const std::string other = "korvals1-1-" + other_mark + ".tmp";  // another host's program
    spit(arc_ / other, "page;\r\n");
    spit(arc_ / "korvals1.tmp", "page;\r\n");
    remove_own_pages();
    EXPECT_EQ(arc_files(), (std::vector<std::string>{other, "korvals1.tmp"}));
    // With no pages written, leaving touches no file, on no drive.
    spit(arc_ / page_file_name(1), "not written by this codeplug;\r\n");
    // The name is this program's own, but the first call has already dealt with the pages it
    // stored. Removal goes by what was stored since, not by which names exist, so the file planted
    // here stays.
    remove_own_pages();
    EXPECT_TRUE(fs::exists(arc_ / page_file_name(1)));
}
