// The safety copies' directory and their index of 40 stations, on real
// files in a temporary drive.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "archive/archive_index.h"
#include "codeplug_test_support.h"
#include "platform/files.h"
#include "archive/archive_file.h"
#include "archive/mode_page.h"
#include "file_test_support.h"
#include "radio/codeplug_decode.h"
#include "radio/progress.h"
#include "radio/remote_board.h"
#include "radio/safety_copy.h"
#include "sample_stations.h"

namespace {

TEST(SafetyDirectory, InsideTheArchiveDirectoryUnlessItIsTheOne) {
    const struct {
        const char* archive;
        const char* safety;
    } cases[] = {
        {"C:\\ARC", "C:\\ARC\\SAFETY"},
        {"C:\\ARC\\", "C:\\ARC\\SAFETY"},
        {"C:\\ARC   ", "C:\\ARC\\SAFETY"},
        {"C:\\ARC\\SAFETY", "C:\\ARC\\SAFETY"},
        {"C:\\ARC\\safety\\", "C:\\ARC\\safety\\"},
        {"C:\\SAFETYNET", "C:\\SAFETYNET\\SAFETY"},
        {"A:", "A:\\SAFETY"},
    };
    for (const auto& c : cases) EXPECT_EQ(radio::safety_directory(c.archive), c.safety) << c.archive;
}

class SafetyIndex : public test::CodeplugTest {
protected:
    bool save(const std::string& serial) {
        editor::RadioConfig record = editor::radio_config;
        record.serial_number = serial;
        std::string why;
        return radio::write_safety_copy(directory, serial, record, record, why);
    }
    std::filesystem::path host(const std::string& name) const { return drive_ / "ARC" / "SAFETY" / name; }
    const std::string directory = "C:\\ARC\\SAFETY";
};

TEST_F(SafetyIndex, FortyStationsInOrderOfProgrammingTheOldestGivesWay) {
    archive::archive_index.count = 3;  // the working archive's table
    const archive::ArchiveIndex working = archive::archive_index;
    for (int k = 1; k <= 41; ++k) ASSERT_TRUE(save("S" + std::to_string(100000000 + k)));
    EXPECT_EQ(archive::archive_index, working) << "the working table is left alone";

    ASSERT_EQ(archive::read_archive_index(directory), 40);
    EXPECT_EQ(archive::archive_index.entry[1].serial, "S100000002");
    EXPECT_EQ(archive::archive_index.entry[40].serial, "S100000041");
    EXPECT_FALSE(std::filesystem::exists(host(archive::make_archive_name("S100000001"))));
    EXPECT_TRUE(std::filesystem::exists(host(archive::make_archive_name("S100000002"))));

    // Programmed again: one entry, now the latest; nobody gives way.
    ASSERT_TRUE(save("S100000005"));
    ASSERT_EQ(archive::read_archive_index(directory), 40);
    EXPECT_EQ(archive::archive_index.entry[40].serial, "S100000005");
    EXPECT_EQ(archive::archive_index.entry[4].serial, "S100000006");
    EXPECT_TRUE(std::filesystem::exists(host(archive::make_archive_name("S100000002"))));
}

TEST_F(SafetyIndex, AFullDiskFailsTheCopyAndSaysWhy) {
    platform::inject_file_error(ENOSPC, 1000, platform::FileOp::write);
    editor::RadioConfig record = editor::radio_config;
    std::string why;
    EXPECT_FALSE(radio::write_safety_copy(directory, "S1", record, record, why));
    platform::inject_file_error(0, 0);
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(std::filesystem::exists(host(archive::make_archive_name("S1"))));
}

// A codeplug of two mode pages read for the copy keeps its pages to
// itself: the page files of the codeplug being programmed stay as they
// were, and the copy holds both pages.
TEST_F(SafetyIndex, TwoPagesReadForTheCopyLeaveThePageFilesAlone) {
    test::load_shipped_model_table();
    const std::string file = test::station_file("uhf1_110_digital_b.stn");
    test::ImageMemory radio = test::station_unit(file, "transmitter");
    test::ImageMemory board = test::station_unit(file, "board");

    // The codeplug as a read of the station leaves it, in the record and
    // the page files.
    editor::RadioConfig& r = editor::radio_config;
    {
        const radio::QuietDecode quiet;
        ASSERT_TRUE(radio::read_remote_board(r, board));
    }
    r.remote_installed = 1;
    ASSERT_TRUE(radio::read_band(r, radio) && radio::lookup_model(r, radio) && radio::read_transceiver(r, radio));
    ASSERT_EQ(r.mode_count, 110);
    r.serial_number = "51U1004470";
    editor::RadioConfig second = r;
    ASSERT_EQ(archive::read_mode_page(2, second), archive::PageRead::loaded);
    const std::vector<std::string> held = archive::encode_archive_file(r, second);
    const std::string page1 = test::slurp(drive_ / "ARC" / archive::page_file_name(1));
    const std::string page2 = test::slurp(drive_ / "ARC" / archive::page_file_name(2));
    // The record being programmed differs from what the radio holds.
    for (int slot = 1; slot <= editor::kModeSlots; ++slot) r.receiver.frequency[slot] = 0.0;
    const editor::RadioConfig programmed = r;

    radio::SafetyCopy copy;
    EXPECT_EQ(copy.take_radio(0, radio), radio::SafetyCopy::Outcome::kept);
    EXPECT_EQ(copy.take_board(board), radio::SafetyCopy::Outcome::kept);
    EXPECT_EQ(editor::radio_config, programmed);
    EXPECT_EQ(test::slurp(drive_ / "ARC" / archive::page_file_name(1)), page1);
    EXPECT_EQ(test::slurp(drive_ / "ARC" / archive::page_file_name(2)), page2);

    std::vector<std::string> expected;
    for (const std::string& line : held) expected.push_back(archive::line_text(line));
    std::string text;
    for (const std::string& line : expected) text += line;
    EXPECT_EQ(test::slurp(host(archive::make_archive_name("51U1004470"))), text);
}

}  // namespace
