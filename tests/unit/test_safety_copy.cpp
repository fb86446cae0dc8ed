// The safety copies' directories and their generations, on real files in a
// temporary drive.
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/held_units.h"
#include "archive/mode_page.h"
#include "codeplug_test_support.h"
#include "file_test_support.h"
#include "platform/files.h"
#include "radio/codeplug_decode.h"
#include "radio/progress.h"
#include "radio/remote_board.h"
#include "radio/safety_copy.h"
#include "sample_stations.h"

namespace {

TEST(SafetyDirectory, InsideTheArchiveDirectoryOrTheSafetyDirectoryItLiesIn) {
    const struct {
        const char* archive;
        const char* root;
    } cases[] = {
        {"C:\\ARC", "C:\\ARC\\SAFETY"},
        {"C:\\ARC\\", "C:\\ARC\\SAFETY"},
        {"C:\\ARC   ", "C:\\ARC\\SAFETY"},
        {"C:\\ARC\\SAFETY", "C:\\ARC\\SAFETY"},
        {"C:\\ARC\\safety\\", "C:\\ARC\\safety"},
        // Changed to a station's safety directory to bring a copy back.
        {"C:\\ARC\\SAFETY\\B23V0410.057", "C:\\ARC\\SAFETY"},
        {"C:\\ARC\\SAFETY\\B23V0410.057\\", "C:\\ARC\\SAFETY"},
        {"C:\\SAFETYNET", "C:\\SAFETYNET\\SAFETY"},
        {"A:", "A:\\SAFETY"},
    };
    for (const auto& c : cases) EXPECT_EQ(radio::safety_root(c.archive), c.root) << c.archive;
    EXPECT_EQ(radio::safety_directory("C:\\ARC\\SAFETY\\B23V0410.057", "23V0410057"), "C:\\ARC\\SAFETY\\B23V0410.057");
}

std::time_t local(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

constexpr std::time_t kDay = 24 * 60 * 60;

class Generations : public test::CodeplugTest {
protected:
    std::string keep(std::time_t when, const std::string& serial = "23V0410057") {
        editor::RadioConfig record = editor::radio_config;
        record.serial_number = serial;
        std::string name;
        std::string why;
        EXPECT_TRUE(radio::write_generation(directory, serial, record, record, when, name, why)) << why;
        return name;
    }
    std::vector<archive::ArchiveEntry> entries() {
        const int count = archive::read_archive_index(directory);
        return {archive::archive_index.entry.begin() + 1, archive::archive_index.entry.begin() + 1 + count};
    }
    std::vector<std::string> names() {
        std::vector<std::string> found;
        for (const archive::ArchiveEntry& e : entries()) found.push_back(test::rstrip(e.file_name));
        return found;
    }
    std::filesystem::path host(const std::string& name) const { return folder / name; }

    const std::string directory = "C:\\ARC\\SAFETY\\B23V0410.057";
    const std::filesystem::path folder = drive_ / "ARC" / "SAFETY" / "B23V0410.057";
};

TEST_F(Generations, NamedByTheMinuteTheyShowDateAndTimeAndSortInOrder) {
    const archive::ArchiveIndex working = archive::archive_index;
    const std::time_t when = local(2027, 1, 4, 20, 46, 5);
    EXPECT_EQ(keep(when), "B2701042.046");
    // Twice in one minute, and once more: each a name of its own, in order.
    EXPECT_EQ(keep(when + 30), "B2701042.047");
    EXPECT_EQ(keep(when + 65), "B2701042.048");
    EXPECT_EQ(archive::archive_index, working) << "the working table is left alone";
    const std::vector<archive::ArchiveEntry> listed = entries();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(test::rstrip(listed[0].customer), "SAFETY 20:46:05");
    EXPECT_EQ(test::rstrip(listed[1].customer), "SAFETY 20:46:35");
    EXPECT_EQ(listed[0].date, "04-Jan-2027");
    for (const std::string& name : names()) EXPECT_TRUE(std::filesystem::exists(host(name))) << name;
}

// Fifteen generations three days apart: the last 10 and every one of the
// last 30 days stay; only generations of this station give way, never a
// file a technician saved into the directory.
TEST_F(Generations, TheLastTenAndThoseOfThirtyDaysStayAndOnlyGenerationsGiveWay) {
    const std::time_t now = local(2027, 3, 1, 12, 0);
    const std::string tech = keep(now - 60 * kDay);
    const std::string other = keep(now - 59 * kDay, "99X0000001");
    // Made as generations, then claimed by a technician's save and another
    // station: not generations of this station any more.
    ASSERT_EQ(archive::read_archive_index(directory), 2);
    archive::archive_index.entry[1].customer = "TECH SAVE 0";
    ASSERT_TRUE(archive::write_archive_index(directory));

    std::vector<std::string> kept;
    for (int age : {42, 39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3, 0}) kept.push_back(keep(now - age * kDay));
    const std::vector<std::string> gone(kept.begin(), kept.begin() + 4);  // older than 30 days, not of the last 10
    const std::vector<std::string> stay(kept.begin() + 4, kept.end());
    std::vector<std::string> expected{tech, other};
    expected.insert(expected.end(), stay.begin(), stay.end());
    EXPECT_EQ(names(), expected);
    for (const std::string& name : gone) EXPECT_FALSE(std::filesystem::exists(host(name))) << name;
    for (const std::string& name : expected) EXPECT_TRUE(std::filesystem::exists(host(name))) << name;

    // Much later the last 10 still stay, however old.
    keep(now + 400 * kDay);
    const std::vector<std::string> last(kept.end() - 9, kept.end());
    expected = {tech, other};
    expected.insert(expected.end(), last.begin(), last.end());
    expected.push_back(names().back());
    EXPECT_EQ(names(), expected);
}

TEST_F(Generations, AFullDiskFailsTheCopyAndSaysWhy) {
    platform::inject_file_error(ENOSPC, 1000, platform::FileOp::write);
    editor::RadioConfig record = editor::radio_config;
    std::string name;
    std::string why;
    EXPECT_FALSE(radio::write_generation(directory, "S1", record, record, local(2027, 1, 4, 9, 0), name, why));
    platform::inject_file_error(0, 0);
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(std::filesystem::exists(host("B2701040.900")));
}

// More than 40 generations inside 30 days: the oldest give way from the
// index and from the disk alike, so no file is left that GET cannot list
// and no generation ever would remove; a technician's file stays.
TEST_F(Generations, OnAFullIndexTheOldestGiveWayFromTheDiskToo) {
    const std::time_t now = local(2027, 3, 1, 12, 0);
    const std::string tech = keep(now - 2 * kDay);
    ASSERT_EQ(archive::read_archive_index(directory), 1);
    archive::archive_index.entry[1].customer = "TECH SAVE 0";
    ASSERT_TRUE(archive::write_archive_index(directory));
    std::vector<std::string> made;
    for (int k = 0; k < 45; ++k) {
        editor::RadioConfig record = editor::radio_config;
        std::string name;
        std::string why;
        // Every other one lacks the board: its record goes with it.
        ASSERT_TRUE(radio::write_generation(directory, "23V0410057", record, record, now + k * 3600, name, why,
                                            {true, true, k % 2 == 0}))
            << why;
        made.push_back(name);
    }
    std::vector<std::string> expected{tech};
    expected.insert(expected.end(), made.end() - 39, made.end());
    EXPECT_EQ(names(), expected);
    std::vector<std::string> on_disk;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = file.path().filename().string();
        if (name[0] == 'B') on_disk.push_back(name);
    }
    std::sort(on_disk.begin(), on_disk.end());
    EXPECT_EQ(on_disk, expected);
    for (size_t k = 0; k < made.size(); ++k)
        EXPECT_EQ(std::filesystem::exists(host(archive::held_units_name(made[k]))), k % 2 == 1 && k >= 6) << made[k];
}

// An index that cannot be read whole, or whose lock cannot be taken: the
// copy fails with the index's own reason, and no file is left behind.
TEST_F(Generations, AnIndexNotReadWholeOrNotLockedIsTheReasonGiven) {
    keep(local(2027, 1, 4, 8, 0));
    const struct {
        const char* name;
        std::function<void()> damage;
        std::string why;
    } cases[] = {
        {"count line", [&] { test::spit(host("KORVALIS.ARC"), "x7;\r\n"); }, archive::kIndexCountDamaged},
        {"lock a directory",
         [&] {
             std::filesystem::remove(host("KORVALIS.LCK"));
             std::filesystem::create_directory(host("KORVALIS.LCK"));
         },
         "Index Not Locked: "},
    };
    for (const auto& c : cases) {
        const std::string index = test::slurp(host("KORVALIS.ARC"));
        c.damage();
        editor::RadioConfig record = editor::radio_config;
        std::string name;
        std::string why;
        EXPECT_FALSE(
            radio::write_generation(directory, "23V0410057", record, record, local(2027, 1, 4, 9, 0), name, why))
            << c.name;
        EXPECT_EQ(why.substr(0, c.why.size()), c.why) << c.name;
        EXPECT_GT(why.size(), std::string("Index Not Locked: ").size()) << c.name << ": " << why;
        EXPECT_FALSE(std::filesystem::exists(host("B2701040.900"))) << c.name;
        std::filesystem::remove_all(host("KORVALIS.LCK"));
        test::spit(host("KORVALIS.ARC"), index);
    }
}

class SafetyCopyOfImages : public test::CodeplugTest {
protected:
    void SetUp() override {
        test::CodeplugTest::SetUp();
        test::load_shipped_model_table();
    }
    // The station's codeplug as a read leaves it, in the record and the
    // page files.
    void read_into_record(test::ImageMemory& radio, test::ImageMemory& board) {
        editor::RadioConfig& r = editor::radio_config;
        ASSERT_TRUE(radio::read_remote_board(r, board));
        r.remote_installed = 1;
        ASSERT_TRUE(radio::read_band(r, radio) && radio::lookup_model(r, radio) && radio::read_transceiver(r, radio));
    }
    static std::string generation_text(const std::string& serial) {
        const std::optional<radio::Generation> g =
            radio::latest_generation(radio::safety_directory("C:\\ARC", serial), serial);
        if (!g) return "none";
        std::string text;
        for (const std::string& line : archive::encode_archive_file(g->first_page, g->second_page))
            text += archive::line_text(line);
        return text;
    }
};

// A codeplug of two mode pages read for the copy keeps its pages to
// itself: the page files of the codeplug being programmed stay as they
// were, and the copy holds both pages.
TEST_F(SafetyCopyOfImages, TwoPagesReadForTheCopyLeaveThePageFilesAlone) {
    const std::string file = test::station_file("uhf1_110_digital_b.stn");
    test::ImageMemory radio = test::station_unit(file, "transmitter");
    test::ImageMemory board = test::station_unit(file, "board");
    ASSERT_NO_FATAL_FAILURE(read_into_record(radio, board));
    editor::RadioConfig& r = editor::radio_config;
    ASSERT_EQ(r.mode_count, 110);
    editor::RadioConfig second = r;
    ASSERT_EQ(archive::read_mode_page(2, second), archive::PageRead::loaded);
    std::string held;
    for (const std::string& line : archive::encode_archive_file(r, second)) held += archive::line_text(line);
    const std::string page1 = test::slurp(drive_ / "ARC" / archive::page_file_name(1));
    const std::string page2 = test::slurp(drive_ / "ARC" / archive::page_file_name(2));
    // The record being programmed differs from what the radio holds.
    for (int slot = 1; slot <= editor::kModeSlots; ++slot) r.receiver.frequency[slot] = 0.0;
    const editor::RadioConfig programmed = r;

    radio::SafetyCopy copy;
    EXPECT_TRUE(copy.read_board(board));
    EXPECT_TRUE(copy.read_radio(0, radio));
    EXPECT_EQ(copy.keep(), radio::SafetyCopy::Outcome::kept);
    EXPECT_FALSE(copy.name().empty());
    EXPECT_EQ(editor::radio_config, programmed);
    EXPECT_EQ(test::slurp(drive_ / "ARC" / archive::page_file_name(1)), page1);
    EXPECT_EQ(test::slurp(drive_ / "ARC" / archive::page_file_name(2)), page2);
    EXPECT_EQ(generation_text("51U1004470"), held);
}

// A unit not read before the first write keeps what the station's last
// generation held of it: never the reset values.
TEST_F(SafetyCopyOfImages, AUnitNotReadKeepsThePreviousGenerationsPart) {
    const std::string file = test::station_file("vhf2_tone_b.stn");
    test::ImageMemory radio = test::station_unit(file, "transmitter");
    test::ImageMemory board = test::station_unit(file, "board");
    ASSERT_NO_FATAL_FAILURE(read_into_record(radio, board));
    const std::string serial = "23V0410057";
    {
        radio::SafetyCopy whole;
        ASSERT_TRUE(whole.read_board(board));
        ASSERT_TRUE(whole.read_radio(0, radio));
        ASSERT_EQ(whole.keep(), radio::SafetyCopy::Outcome::kept);
    }
    const std::string first = generation_text(serial);
    ASSERT_NE(first, "none");

    // The radio alone: the board's part comes from the generation before.
    {
        radio::SafetyCopy radio_only;
        ASSERT_TRUE(radio_only.read_radio(0, radio));
        ASSERT_EQ(radio_only.keep(), radio::SafetyCopy::Outcome::kept);
    }
    EXPECT_EQ(generation_text(serial), first);
    // The board alone (a board read on its own): the radio's part too.
    editor::radio_config.serial_number = serial;
    {
        radio::SafetyCopy board_only;
        ASSERT_TRUE(board_only.read_board(board));
        ASSERT_EQ(board_only.keep(), radio::SafetyCopy::Outcome::kept);
    }
    EXPECT_EQ(generation_text(serial), first);
    EXPECT_EQ(archive::read_archive_index(radio::safety_directory("C:\\ARC", serial)), 3);
}

// A unit not read and held by no earlier generation is recorded as not
// held, beside the copy, and stays so in the generations that follow until
// a read gives it.
TEST_F(SafetyCopyOfImages, AUnitNoCopyCouldReadIsRecordedAsNotHeld) {
    const std::string file = test::station_file("vhf2_tone_b.stn");
    test::ImageMemory radio = test::station_unit(file, "transmitter");
    test::ImageMemory board = test::station_unit(file, "board");
    ASSERT_NO_FATAL_FAILURE(read_into_record(radio, board));
    const std::string serial = "23V0410057";
    const std::string directory = radio::safety_directory("C:\\ARC", serial);
    auto latest_held = [&] {
        const std::optional<radio::Generation> g = radio::latest_generation(directory, serial);
        return g ? g->held : editor::HeldUnits{false, false, false};
    };
    const editor::HeldUnits whole;
    const editor::HeldUnits no_board{true, true, false};
    const struct {
        bool radio, board;
        editor::HeldUnits held;
    } steps[] = {{true, false, no_board}, {true, false, no_board}, {true, true, whole}, {true, false, whole}};
    for (const auto& step : steps) {
        radio::SafetyCopy copy;
        if (step.board) {
            ASSERT_TRUE(copy.read_board(board));
        }
        if (step.radio) {
            ASSERT_TRUE(copy.read_radio(0, radio));
        }
        ASSERT_EQ(copy.keep(), radio::SafetyCopy::Outcome::kept);
        EXPECT_EQ(latest_held(), step.held) << copy.name();
        EXPECT_EQ(archive::read_held_units(directory, copy.name()), step.held) << copy.name();
    }
}

}  // namespace
