/*
 * Tests how the configuration record is read, written, filled with defaults and checked for on
 * disk. The tests work on one global record, which the fixture empties before each of its tests,
 * and on a KORVALIS.CFG in a temporary directory that stands for drive C. A hand-built file image
 * serves as the reference for both directions, so a reader and writer that shared a mistake would
 * not pass. Injected file errors and a child process that has ended produce the failures a real
 * disk would seldom give on demand.
 */
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "config/config.h"
#include "platform/files.h"
#include "platform/video.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

using config::config;
using config::kConfigFileSize;

// Writes one path field: a length byte, then a fixed run of 65 characters, so fields lie 66 bytes
// apart at 10, 76 and 142, and the ports begin at 208. The length is given separately from the
// text so that a test can make the two disagree, as with length 255. Positions after the text get
// the filler.
void put_path(Bytes& b, size_t at, uint8_t length, std::string_view text, char filler) {
    b[at] = length;
    for (size_t i = 0; i < config::ConfigPath::kPositions; ++i)
        b[at + 1 + i] = static_cast<uint8_t>(i < text.size() ? text[i] : filler);
}

// A file image written field by field at the documented offsets, with
// values that show a swapped field, a wrong byte order or a lost byte.
Bytes golden_file() {
    Bytes b(kConfigFileSize, 0);
    b[0] = 0xEF;  // reserved word 0xBEEF
    b[1] = 0xBE;
    const uint8_t colours[] = {1, 2, 3, 4, 5, 6, 0x1F, 9};  // status .. background
    std::copy(std::begin(colours), std::end(colours), b.begin() + 2);
    put_path(b, 10, 3, "ABC", 'z');  // bytes past the length carried
    put_path(b, 76, 22, "\\HRSS\\KORVALIS\\ARCHIVE", '\0');
    put_path(b, 142, 255, "", 'Q');  // a length the positions cannot hold
    b[208] = 2;                      // com_port 2
    b[209] = 0;
    b[210] = 0x02;  // other port 0x0102
    b[211] = 0x01;
    return b;
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("NO_COLOR");
        // Tests share this record, so values left by one would otherwise hide a field that the
        // next fails to load.
        config = config::Config{};
    }
    void TearDown() override {
        // An injected error that was not used up would strike the next test's file calls.
        platform::inject_file_error(0, 0);
        ::unsetenv("NO_COLOR");
    }
    fs::path file() const { return dir_ / "KORVALIS.CFG"; }
    void put_file(const Bytes& b) const {
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // file before the code under test opens it.
        std::ofstream(file(), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    Bytes file_bytes() const {
        std::ifstream in(file(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Encodes the record as it would be saved, so a comparison also covers path characters beyond
    // the stated length, which text() does not show.
    static Bytes record_bytes() {
        const auto a = config::encode_config(config);
        return Bytes(a.begin(), a.end());
    }

    test::TempDir dir_{"config", test::TempDir::drive_c};
};

TEST_F(ConfigTest, ReadsEveryFieldFromItsOffset) {
    put_file(golden_file());
    ASSERT_EQ(config::read_config(), 0);
    EXPECT_EQ(config.reserved, 0xBEEF);
    EXPECT_EQ(config.status_colour, 1);
    EXPECT_EQ(config.outline_colour, 2);
    EXPECT_EQ(config.text_colour, 3);
    EXPECT_EQ(config.title_colour, 4);
    EXPECT_EQ(config.message_colour, 5);
    EXPECT_EQ(config.highlight_colour, 6);
    EXPECT_EQ(config.box_colour, 0x1F);  // stored as it came, masked where used
    EXPECT_EQ(config.background, 9);
    EXPECT_EQ(config.spare_path.text(), "ABC");
    EXPECT_EQ(config.archive_path.text(), "\\HRSS\\KORVALIS\\ARCHIVE");
    EXPECT_EQ(config.backup_path.length, 255);
    EXPECT_EQ(config.backup_path.text(), std::string(65, 'Q'));  // at most 65 used
    EXPECT_EQ(config.com_port, 2);
    EXPECT_EQ(config.other_port, 0x0102);
}

TEST_F(ConfigTest, RoundTripIsByteForByte) {
    put_file(golden_file());
    ASSERT_EQ(config::read_config(), 0);
    // With the old file gone, the bytes compared below can only come from write_config.
    fs::remove(file());
    ASSERT_EQ(config::write_config(), 0);
    EXPECT_EQ(file_bytes(), golden_file());
}

TEST_F(ConfigTest, LongerFileLoadsItsFirstRecord) {
    Bytes longer = golden_file();
    longer.insert(longer.end(), {0xAA, 0xBB, 0xCC});
    put_file(longer);
    ASSERT_EQ(config::read_config(), 0);
    EXPECT_EQ(record_bytes(), golden_file());
}

TEST_F(ConfigTest, MissingOrShortFileFailsAndChangesNothing) {
    // Filling the record with defaults first makes it differ from the golden values, so even a
    // partly loaded record would show.
    config::apply_config_defaults(0);
    const Bytes before = record_bytes();
    const Bytes golden = golden_file();
    const std::optional<Bytes> cases[] = {
        std::nullopt,  // no file at all
        Bytes{},
        Bytes(golden.begin(), golden.begin() + kConfigFileSize - 1),
    };
    for (const auto& contents : cases) {
        fs::remove(file());
        if (contents) put_file(*contents);
        EXPECT_EQ(config::read_config(), 1) << (contents ? contents->size() : 0);
        EXPECT_EQ(record_bytes(), before);
    }
}

// Gathers the eight colours so that one comparison covers a whole table.
struct Colours {
    uint8_t status, outline, text, title, message, highlight, box, background;
    bool operator==(const Colours&) const = default;
};

Colours colours() {
    return Colours{config.status_colour,  config.outline_colour,   config.text_colour, config.title_colour,
                   config.message_colour, config.highlight_colour, config.box_colour,  config.background};
}

constexpr Colours kColourDisplay{15, 12, 14, 11, 15, 15, 15, 1};
constexpr Colours kMonochrome{7, 12, 7, 15, 15, 15, 15, 0};

TEST_F(ConfigTest, DefaultsByTable) {
    const Colours untouched{};

    // The argument chooses what is set: 4 the colour table, 3 the monochrome one, 2 ports and
    // paths. The next test covers 0 and 1, which pick the colours by the display; 0 fills the
    // paths as well.
    config::apply_config_defaults(4);
    EXPECT_EQ(colours(), kColourDisplay);
    config::apply_config_defaults(3);
    EXPECT_EQ(colours(), kMonochrome);
    EXPECT_EQ(config.archive_path.length, 0);  // colours only

    config = config::Config{};
    config.com_port = 2;
    config::apply_config_defaults(2);
    EXPECT_EQ(colours(), untouched);  // ports and paths only
    EXPECT_EQ(config.com_port, 1);
    EXPECT_EQ(config.other_port, 2);
    // A default path is 64 blanks, one short of the 65 positions, and not an empty text.
    for (const auto* p : {&config.spare_path, &config.archive_path, &config.backup_path})
        EXPECT_EQ(p->text(), std::string(64, ' '));
}

TEST_F(ConfigTest, NoColorDisplayGetsMonochromeDefaults) {
    ::setenv("NO_COLOR", "1", 1);
    config::apply_config_defaults(0);
    EXPECT_EQ(colours(), kMonochrome);
    EXPECT_EQ(config.archive_path.text(), std::string(64, ' '));
    config = config::Config{};
    config::apply_config_defaults(1);
    EXPECT_EQ(colours(), kMonochrome);
    EXPECT_EQ(config.archive_path.length, 0);  // colours only
}

TEST_F(ConfigTest, MissingOnlyWhenThereIsNoSuchFile) {
    struct Case {
        bool present;
        int injected;  // the error opening and looking up meet, 0: none
        bool missing;
    } cases[] = {
        {true, 0, false},
        {false, 0, true},
        {false, ENOENT, true},
        // There, but not to be opened just now: never taken for missing.
        {true, EMFILE, false},
        {true, ENFILE, false},
        {true, EACCES, false},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "KORVALIS.CFG");
        if (c.present) put_file(golden_file());
        // Two failures are armed, one for the open and one for the look-up after it. With a single
        // one the look-up would meet the real file.
        platform::inject_file_error(c.injected, c.injected != 0 ? 2 : 0);
        EXPECT_EQ(config::config_file_missing(), c.missing) << c.present << " " << c.injected;
        platform::inject_file_error(0, 0);
    }
}

TEST_F(ConfigTest, SaveSweepsWhatAKilledSaveLeft) {
    const pid_t dead = ::fork();
    // The child leaves by _exit so that it does not run the test program's own exit handlers or
    // flush its buffers a second time.
    if (dead == 0) ::_exit(0);
    // Until it is waited for, an ended child still holds its process number. After this the number
    // in the stale file name belongs to no running process, which marks the file as left over.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const fs::path stale = dir_ / (".~korvalis-" + std::to_string(dead) + "-0123abcd.tmp");
    std::ofstream(stale) << "half a configuration";
    config::apply_config_defaults(0);
    EXPECT_EQ(config::write_config(), 0);
    EXPECT_FALSE(fs::exists(stale));
    // One entry remains, the saved configuration, so the save left no temporary file of its own
    // either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(ConfigTest, FailedWriteKeepsTheOldFile) {
    put_file(golden_file());
    config::apply_config_defaults(0);
    // The error strikes one write, not the open, so the save fails after it has begun.
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    EXPECT_EQ(config::write_config(), 1);
    EXPECT_EQ(file_bytes(), golden_file());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(ConfigTest, FileThatCannotBeCreatedIsReportedOnTheScreen) {
    ::setenv("KORVALIS_DRIVE_C", (dir_ / "gone").c_str(), 1);
    platform::video_reset();
    EXPECT_EQ(config::write_config(), 1);
    char buf[platform::kScreenCols + 1];
    const std::string_view row = platform::screen_row_text(1, buf);
    EXPECT_EQ(row.substr(0, 37), "fopen(CONFIG_FILENAME) returned NULL ");
    EXPECT_EQ(platform::cursor_col(), 0);
    EXPECT_EQ(platform::cursor_row(), 2);
}

TEST(ConfigPath, SetCutsTextAndKeepsLaterPositions) {
    config::ConfigPath p;
    p.set("ABCDEF");
    p.set("XY");
    EXPECT_EQ(p.length, 2);
    EXPECT_EQ(p.text(), "XY");
    // Looks at the raw positions: set overwrites the first two and leaves CDEF from the earlier
    // text, which a save would carry into the file.
    EXPECT_EQ(std::string(p.chars.data(), 6), "XYCDEF");
    p.set(std::string(80, 'L'));
    EXPECT_EQ(p.length, 65);
    EXPECT_EQ(p.text(), std::string(65, 'L'));
}

}  // namespace
