/*
 * Tests the reading and writing of text files that hold one value a line, each value closed by a
 * semicolon. The helpers for names, values and line text are checked by tables; the rest opens,
 * reads or writes, and closes real files in a temporary directory that stands for drive C:. One
 * reader and one writer are kept as shared state between calls, so the fixture resets them around
 * each test. A read loop has to ask line_end_of_file after line_read, since an empty value and the
 * end both give an empty string. Written text takes its place only with a successful
 * line_close_write.
 */
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <vector>

#include "archive/line_file.h"
#include "file_test_support.h"
#include "platform/files.h"
#include "temp_dir.h"
#include "ui/messages.h"

namespace fs = std::filesystem;
using namespace archive;

namespace {

using test::slurp;
using test::spit;

// Drive C: on a fresh temporary directory.
class LineFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_line_files();
        ui::reset_message_state();
    }
    // An injected error that a test did not use up must not strike the next one, nor should an
    // open reader or writer outlive the temporary directory, which is removed after this.
    void TearDown() override {
        reset_line_files();
        platform::inject_file_error(0, 0);
    }
    // Every value of a file, read to its end.
    static std::vector<std::string> read_all(const std::string& name) {
        std::vector<std::string> values;
        EXPECT_EQ(line_open_read("C:\\", name), kLineOpened);
        for (;;) {
            // The end shows only after a read that found nothing, so read first, ask, then keep
            // the value. A failed open reads as the end too, which stops the loop at once.
            std::string value = line_read();
            if (line_end_of_file()) break;
            values.push_back(value);
        }
        line_close_read();
        return values;
    }
    static bool write_all(const std::string& name, const std::vector<std::string>& values) {
        if (line_open_write("C:", name) != kLineOpened) return false;
        // The single results can be ignored: after a failed write line_close_write returns false.
        for (const std::string& v : values) line_write(v);
        return line_close_write();
    }
    test::TempDir dir_{"lines", test::TempDir::drive_c};
};

TEST(LineFileName, FullNameRule) {
    // Trailing blanks of the path go first, then a backslash is put in unless the path is empty or
    // already ends in one. So a path of blanks counts as none, and A: with KORVALIS.ARC gives a
    // name in the root of A:.
    struct Case {
        const char* path;
        const char* name;
        const char* full;
    } cases[] = {
        {"A:", "KORVALIS.ARC", "A:\\KORVALIS.ARC"},
        {"", "KORVALIS.ARC", "KORVALIS.ARC"},
        {"C:\\ARCHIVE\\", "KORVALIS.ARC", "C:\\ARCHIVE\\KORVALIS.ARC"},
        {"C:\\ARCHIVE", "korvals1.tmp", "C:\\ARCHIVE\\korvals1.tmp"},
        // Paths are stored padded with blanks.
        {"C:\\ARCHIVE      ", "KORVALIS.ARC", "C:\\ARCHIVE\\KORVALIS.ARC"},
        {"                ", "KORVALIS.ARC", "KORVALIS.ARC"},
    };
    for (const Case& c : cases) EXPECT_EQ(line_full_name(c.path, c.name), c.full) << c.path;
}

TEST(LineFileForm, ValueOfOneLine) {
    // A CR at the end goes first, then one closing semicolon, and at most 77 characters are kept.
    // "a;b;" loses only its last semicolon, and a CR inside the line stays. A line shorter than 2
    // gives an empty value, so a lone 7 without its semicolon is lost.
    const std::string long_value(77, 'v');
    struct Case {
        std::string line;  // without its LF
        std::string value;
    } cases[] = {
        {"  7;", "  7"},
        {"  7;\r", "  7"},
        {"Q33XKR7PB5_T  ;", "Q33XKR7PB5_T  "},
        {"AB", "AB"},  // no ";": the last character stays
        {"7", ""},     // shorter than 2
        {";", ""},
        {";\r", ""},
        {"", ""},
        {"*;", "*"},
        {"a;b;", "a;b"},
        {"mid\rdle;", "mid\rdle"},
        {long_value + "tail of an over-long line;", long_value},
        {long_value + ";", long_value},
    };
    for (const Case& c : cases) EXPECT_EQ(line_value(c.line), c.value) << c.line;
}

TEST(LineFileForm, TextOfOneValue) {
    EXPECT_EQ(line_text("  7"), "  7;\r\n");
    EXPECT_EQ(line_text("Fire station   "), "Fire station;\r\n");
    EXPECT_EQ(line_text("   "), ";\r\n");
    EXPECT_EQ(line_text(""), ";\r\n");
}

TEST_F(LineFileTest, RoundTripKeepsLeadingBlanksAndDropsTrailingOnes) {
    ASSERT_TRUE(write_all("KORVALIS.ARC", {"  7", "Fire station   ", "", "   ", "0451.12500"}));
    EXPECT_EQ(slurp(dir_ / "KORVALIS.ARC"), "  7;\r\nFire station;\r\n;\r\n;\r\n0451.12500;\r\n");
    const std::vector<std::string> expected{"  7", "Fire station", "", "", "0451.12500"};
    EXPECT_EQ(read_all("KORVALIS.ARC"), expected);
}

TEST_F(LineFileTest, ReadsDosAndLinuxLineEnds) {
    // A line that is too long is cut to 77 characters and the rest skipped up to its line end, so
    // the following value is still read whole. A last line without a line end counts, an empty
    // line is an empty value, and nothing after Ctrl-Z is read.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> values;
    } cases[] = {
        {"CR LF", "144;\r\n160;\r\n*;\r\n", {"144", "160", "*"}},
        {"LF", "144;\n160;\n*;\n", {"144", "160", "*"}},
        {"mixed", "144;\r\n160;\n", {"144", "160"}},
        {"no line end at the end", "144;\r\n160;", {"144", "160"}},
        {"empty lines", "\r\n\n;\r\n", {"", "", ""}},
        {"empty file", "", {}},
        {"Ctrl-Z ends the text",
         "144;\r\n\x1A"
         "160;\r\n",
         {"144"}},
        {"over-long line", std::string(100, 'x') + ";\r\nnext;\r\n", {std::string(77, 'x'), "next"}},
    };
    for (const Case& c : cases) {
        spit(dir_ / "KORVALIS.ARC", c.bytes);
        EXPECT_EQ(read_all("KORVALIS.ARC"), c.values) << c.what;
    }
}

TEST_F(LineFileTest, PastTheEndGivesEmptyValuesAndSaysSo) {
    spit(dir_ / "korvals1.tmp", "one;\r\ntwo;\r\n");
    ASSERT_EQ(line_open_read("C:", "korvals1.tmp"), kLineOpened);
    EXPECT_EQ(line_read(), "one");
    EXPECT_EQ(line_read(), "two");
    // Still false after the last value: the flag rises with the read that finds nothing, so an
    // empty value within the file can be told from the end.
    EXPECT_FALSE(line_end_of_file());
    EXPECT_EQ(line_read(), "");
    EXPECT_TRUE(line_end_of_file());
    EXPECT_EQ(line_read(), "");
    EXPECT_TRUE(line_end_of_file());
    // A new open starts afresh.
    ASSERT_EQ(line_open_read("C:", "korvals1.tmp"), kLineOpened);
    EXPECT_FALSE(line_end_of_file());
    EXPECT_EQ(line_read(), "one");
    line_close_read();
}

TEST_F(LineFileTest, MissingFileOrDriveCannotBeOpened) {
    EXPECT_EQ(line_open_read("C:", "NOSUCH.ARC"), kLineCannotOpen);
    EXPECT_EQ(line_open_read("C:\\NODIR", "KORVALIS.ARC"), kLineCannotOpen);
    ::unsetenv("KORVALIS_DRIVE_Q");
    EXPECT_EQ(line_open_read("Q:", "KORVALIS.ARC"), kLineCannotOpen);
    EXPECT_EQ(line_read(), "");
    EXPECT_TRUE(line_end_of_file());
}

TEST_F(LineFileTest, ReaderAndWriterOpenTogether) {
    spit(dir_ / "korvals2.tmp", "page two;\r\nslot 1;\r\n");
    ASSERT_EQ(line_open_read("C:", "korvals2.tmp"), kLineOpened);
    // Opening the writer must leave the reader's place alone: the two are separate, so a file can
    // be copied value by value behind a new header.
    ASSERT_EQ(line_open_write("C:", "B1234567.890"), kLineOpened);
    line_write("header");
    for (;;) {
        const std::string v = line_read();
        if (line_end_of_file()) break;
        line_write(v);
    }
    line_close_read();
    ASSERT_TRUE(line_close_write());
    EXPECT_EQ(slurp(dir_ / "B1234567.890"), "header;\r\npage two;\r\nslot 1;\r\n");
}

TEST_F(LineFileTest, ASecondReaderReplacesTheFirst) {
    spit(dir_ / "A.TMP", "a1;\r\na2;\r\n");
    spit(dir_ / "B.TMP", "b1;\r\n");
    ASSERT_EQ(line_open_read("C:", "A.TMP"), kLineOpened);
    EXPECT_EQ(line_read(), "a1");
    ASSERT_EQ(line_open_read("C:", "B.TMP"), kLineOpened);
    EXPECT_EQ(line_read(), "b1");
    // The end of B.TMP, not a2: nothing of the first reader is left to return to.
    EXPECT_EQ(line_read(), "");
    EXPECT_TRUE(line_end_of_file());
}

TEST_F(LineFileTest, TheOldFileStandsUntilTheNewOneIsComplete) {
    spit(dir_ / "KORVALIS.ARC", "old;\r\n");

    // Written but not closed: nothing visible yet; dropped: the old file.
    ASSERT_EQ(line_open_write("C:", "KORVALIS.ARC"), kLineOpened);
    line_write("new");
    EXPECT_EQ(slurp(dir_ / "KORVALIS.ARC"), "old;\r\n");
    line_abandon_write();
    EXPECT_EQ(slurp(dir_ / "KORVALIS.ARC"), "old;\r\n");

    // A full disk in the middle: the write and the close report it.
    ASSERT_EQ(line_open_write("C:", "KORVALIS.ARC"), kLineOpened);
    EXPECT_TRUE(line_write("first"));
    // The next write is made to fail as on a full disk. The failure sticks: "third" is refused as
    // well, and the close returns false and leaves the old file standing instead of a new one that
    // holds only "first".
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    EXPECT_FALSE(line_write("second"));
    EXPECT_FALSE(line_write("third"));
    EXPECT_FALSE(line_close_write());
    EXPECT_EQ(slurp(dir_ / "KORVALIS.ARC"), "old;\r\n");

    // No temporary file is left beside it.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"KORVALIS.ARC"});

    ASSERT_TRUE(write_all("KORVALIS.ARC", {"new"}));
    EXPECT_EQ(slurp(dir_ / "KORVALIS.ARC"), "new;\r\n");
}

TEST_F(LineFileTest, WritingWithoutAnOpenFileFails) {
    EXPECT_FALSE(line_write("lost"));
    EXPECT_FALSE(line_close_write());
}

TEST_F(LineFileTest, FailedCreateHandsBackTheSystemTextCut) {
    ui::status_lines = {"before", "before"};
    std::string why;
    EXPECT_EQ(line_open_write("C:\\NODIR", "KORVALIS.ARC", &why), kLineCannotOpen);
    EXPECT_EQ(why, platform::last_file_error().substr(0, kLineErrorTextMax));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(line_write("lost"));
    EXPECT_FALSE(line_close_write());

    // "Cannot send after transport endpoint shutdown": longer than the line.
    platform::inject_file_error(ESHUTDOWN, 1, platform::FileOp::open);
    EXPECT_EQ(line_open_write("C:", "KORVALIS.ARC", &why), kLineCannotOpen);
    // The cut can be seen only if the system's text is longer than the limit, so this is required
    // first.
    ASSERT_GT(platform::last_file_error().size(), kLineErrorTextMax);
    EXPECT_EQ(why, platform::last_file_error().substr(0, kLineErrorTextMax));
    EXPECT_FALSE(fs::exists(dir_ / "KORVALIS.ARC"));
    // The caller shows the text: the status lines are not the line file's.
    EXPECT_EQ(ui::status_lines.line1, "before");
    EXPECT_EQ(ui::status_lines.line2, "before");
    // Without a place for the text the failure is the same.
    EXPECT_EQ(line_open_write("C:\\NODIR", "KORVALIS.ARC"), kLineCannotOpen);
}

// A drive on a file system of two 4 KiB blocks, one of them taken: the
// reader must report a full disk without opening. Mounting needs root;
// elsewhere the test is skipped.
class TinyDriveTest : public LineFileTest {
protected:
    void SetUp() override {
        LineFileTest::SetUp();
        mount_ = dir_ / "tiny";
        fs::create_directories(mount_);
        // A size of 8k gives two pages of 4 KiB. A skip here still runs TearDown, so mounted_
        // records whether there is anything to unmount.
        if (::mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=8k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
        mounted_ = true;
        ::setenv("KORVALIS_DRIVE_T", mount_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KORVALIS_DRIVE_T");
        // Unmounted before dir_ is deleted, or the removal would run into the mount. MNT_DETACH
        // works even while a reader has a file open there, and the base class resets the reader
        // only afterwards.
        if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
        LineFileTest::TearDown();
    }
    uint64_t free_blocks() const {
        struct statvfs st {};
        ::statvfs(mount_.c_str(), &st);
        return st.f_bavail;
    }
    fs::path mount_;
    bool mounted_ = false;
};

TEST_F(TinyDriveTest, FewerThanTwoFreeClustersIsADiskFull) {
    spit(mount_ / "KORVALIS.ARC", "1;\r\n");
    // Four bytes take a whole block of the two and leave one, which is below what line_open_read
    // asks for even though it only reads.
    ASSERT_EQ(free_blocks(), 1u);
    EXPECT_EQ(line_open_read("T:", "KORVALIS.ARC"), kLineDiskFull);
    EXPECT_EQ(line_read(), "");
    // The current drive still has room.
    spit(dir_ / "KORVALIS.ARC", "1;\r\n");
    EXPECT_EQ(line_open_read("", "KORVALIS.ARC"), kLineOpened);
    line_close_read();
    // The full file system mounted inside the current drive is judged as
    // itself, for a file there and for one not made yet.
    EXPECT_EQ(line_open_read("\\tiny", "KORVALIS.ARC"), kLineDiskFull);
    // NEWNAME does not exist, yet the answer is disk full and not cannot open: the space is judged
    // first. TINY finds the directory tiny, so the case of the letters does not count.
    EXPECT_EQ(line_open_read("C:\\TINY", "NEWNAME"), kLineDiskFull);

    fs::remove(mount_ / "KORVALIS.ARC");
    spit(mount_ / "KORVALIS.ARC", "");  // an empty file takes no block
    // Removing the file gave its block back. Exactly two free blocks are enough to open.
    ASSERT_EQ(free_blocks(), 2u);
    EXPECT_EQ(line_open_read("T:", "KORVALIS.ARC"), kLineOpened);
    EXPECT_EQ(line_read(), "");
    EXPECT_TRUE(line_end_of_file());
}

}  // namespace
