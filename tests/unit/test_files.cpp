#include "file_test_support.h"
#include "platform/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::CriticalAnswer;
using platform::CriticalError;
using platform::FileOp;

namespace {

using test::slurp;
using test::spit;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Drive C: and D: on fresh temporary directories, E: unmapped, a handler
// that records what it was asked and answers from a script.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = base_ / "c";
        d_ = base_ / "d";
        fs::create_directories(c_);
        fs::create_directories(d_);
        ::setenv("KORVALIS_DRIVE_C", c_.c_str(), 1);
        ::setenv("KORVALIS_DRIVE_D", d_.c_str(), 1);
        ::unsetenv("KORVALIS_DRIVE_E");
        platform::set_critical_handler([this](const CriticalError& e) {
            codes_.push_back(e.code);
            if (on_error_) on_error_(e);
            if (answers_.empty()) return CriticalAnswer::fail;
            const CriticalAnswer a = answers_.front();
            answers_.erase(answers_.begin());
            return a;
        });
    }
    void TearDown() override {
        platform::set_critical_handler(nullptr);
        platform::inject_file_error(0, 0);
        ::unsetenv("KORVALIS_DRIVE_C");
        ::unsetenv("KORVALIS_DRIVE_D");
    }

    test::TempDir base_{"files"};
    fs::path c_, d_;
    std::vector<int> codes_;                // error codes the handler saw
    std::vector<CriticalAnswer> answers_;  // then fail
    std::function<void(const CriticalError&)> on_error_;
};

// ---- Path mapping ----

TEST_F(FilesTest, MapsDosPathsOntoDriveDirectories) {
    fs::create_directories(c_ / "Archive");
    spit(c_ / "Archive" / "KORVALIS.ARC", "");
    spit(c_ / "korvalis.cfg", "");
    fs::create_directories(c_ / "DATA");
    fs::create_directories(c_ / "Data");

    const std::string c = c_.string(), d = d_.string();
    const std::string leave = "\\..\\" + c_.filename().string() + "\\KORVALIS.CFG";
    struct Case {
        std::string dos;
        std::string host;
    } cases[] = {
        {"KORVALIS.CFG", c + "/korvalis.cfg"},              // existing name, other case
        {"C:KORVALIS.CFG", c + "/korvalis.cfg"},
        {"c:\\Korvalis.Cfg   ", c + "/korvalis.cfg"},       // trailing blanks dropped
        {"\\ARCHIVE\\korvalis.arc", c + "/Archive/KORVALIS.ARC"},
        {"archive\\korvalis.arc", c + "/Archive/KORVALIS.ARC"},  // relative = rooted
        {"ARCHIVE/New.Txt", c + "/Archive/New.Txt"},        // new name kept as given
        {"\\NEW\\Sub\\X", c + "/NEW/Sub/X"},
        {"\\archive\\.\\..\\KORVALIS.CFG", c + "/korvalis.cfg"},
        {leave, c + "/../" + c_.filename().string() + "/korvalis.cfg"},
        {"\\DATA", c + "/DATA"},                            // exact match wins
        {"\\data", c + "/DATA"},                            // else the first in byte order
        {"D:\\x", d + "/x"},
        {"d:", d},
        {"", c},
    };
    for (const Case& t : cases) EXPECT_EQ(platform::host_path(t.dos), t.host) << t.dos;
}

TEST_F(FilesTest, UnmappedDriveHasNoPathsAndRaisesNoBox) {
    EXPECT_EQ(platform::host_path("E:\\KORVALIS.CFG"), std::nullopt);
    EXPECT_FALSE(platform::file_exists("E:\\KORVALIS.CFG"));
    EXPECT_FALSE(platform::directory_exists("E:\\"));
    EXPECT_FALSE(platform::make_directory("E:\\ARCHIVE"));
    EXPECT_EQ(platform::read_file("E:\\X"), std::nullopt);
    EXPECT_EQ(platform::free_clusters("E:\\"), std::nullopt);
    platform::ReplacementFile file("E:\\X");
    EXPECT_FALSE(file.opened());
    EXPECT_TRUE(codes_.empty());
}

TEST_F(FilesTest, DriveCDefaultsToTheCurrentDirectory) {
    ::unsetenv("KORVALIS_DRIVE_C");
    const fs::path before = fs::current_path();
    fs::current_path(c_);
    spit(c_ / "HERE.TXT", "x");
    EXPECT_TRUE(platform::file_exists("here.txt"));
    EXPECT_TRUE(platform::file_exists("C:\\HERE.TXT"));
    fs::current_path(before);
}

TEST(FileNames, PlainFileNames) {
    struct Case {
        std::string_view name;
        bool plain;
    } cases[] = {
        {"B1234567.890", true}, {"KORVALIS.ARC", true}, {"korvals1.tmp", true},
        {"", false},           {".", false},           {"..", false},
        {"..\\X", false},      {"A\\B", false},        {"A/B", false},
        {"C:X", false},        {std::string_view("A\0B", 3), false},
    };
    for (const Case& t : cases) EXPECT_EQ(platform::is_plain_file_name(t.name), t.plain) << t.name;
}

// ---- Files and directories ----

TEST_F(FilesTest, ExistenceIsAboutWhatCanBeOpened) {
    spit(c_ / "File.Txt", "x");
    fs::create_directories(c_ / "Dir");
    EXPECT_TRUE(platform::file_exists("FILE.TXT"));
    EXPECT_FALSE(platform::file_exists("DIR"));  // a directory is no file
    EXPECT_FALSE(platform::file_exists("MISSING.TXT"));
    EXPECT_TRUE(platform::directory_exists("\\dir"));
    EXPECT_TRUE(platform::directory_exists("C:"));
    EXPECT_FALSE(platform::directory_exists("FILE.TXT"));
    EXPECT_FALSE(platform::directory_exists("\\NOPE"));
    EXPECT_TRUE(codes_.empty());
}

TEST_F(FilesTest, MakesAndRemoves) {
    EXPECT_TRUE(platform::make_directory("\\Hrss"));
    EXPECT_TRUE(platform::make_directory("\\HRSS\\Korvalis"));  // into the existing Hrss
    EXPECT_TRUE(fs::is_directory(c_ / "Hrss" / "Korvalis"));
    EXPECT_FALSE(platform::make_directory("\\hrss"));  // exists already
    EXPECT_EQ(platform::last_file_error(), std::generic_category().message(EEXIST));

    spit(c_ / "Hrss" / "Gone.Txt", "x");
    EXPECT_TRUE(platform::remove_file("\\HRSS\\GONE.TXT"));
    EXPECT_FALSE(fs::exists(c_ / "Hrss" / "Gone.Txt"));
    EXPECT_FALSE(platform::remove_file("\\HRSS\\GONE.TXT"));
    EXPECT_TRUE(codes_.empty());
}

TEST_F(FilesTest, ReadsWholeFilesOrTheirFirstBytes) {
    spit(c_ / "Data.Bin", std::string("\x01\x00\xff\r\n", 5));
    EXPECT_EQ(platform::read_file("DATA.BIN"), (std::vector<uint8_t>{1, 0, 0xFF, '\r', '\n'}));
    EXPECT_EQ(platform::read_file("DATA.BIN", 2), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(platform::read_file("MISSING.BIN"), std::nullopt);
}

TEST_F(FilesTest, OnlyRegularFilesAreReadOrReplaced) {
    // A FIFO nobody writes to and a directory: failures at once, never a wait.
    ASSERT_EQ(::mkfifo((c_ / "PIPE.ARC").c_str(), 0600), 0);
    fs::create_directories(c_ / "DIR.ARC");
    EXPECT_EQ(platform::read_file("PIPE.ARC"), std::nullopt);
    EXPECT_EQ(platform::read_file("DIR.ARC"), std::nullopt);
    EXPECT_FALSE(platform::ReplacementFile("PIPE.ARC").opened());
    EXPECT_FALSE(platform::ReplacementFile("DIR.ARC").opened());
    EXPECT_TRUE(fs::is_fifo(c_ / "PIPE.ARC"));
    EXPECT_TRUE(fs::is_directory(c_ / "DIR.ARC"));
    EXPECT_EQ(names_in(c_), (std::vector<std::string>{"DIR.ARC", "PIPE.ARC"}));

    // A path with a NUL in it (a damaged configuration's) names no file,
    // not the one its first part names.
    spit(c_ / "ARC", "not the index");
    const std::string damaged("ARC\0\\KORVALIS.ARC", 17);
    EXPECT_EQ(platform::host_path(damaged), std::nullopt);
    EXPECT_EQ(platform::read_file(damaged), std::nullopt);
    EXPECT_FALSE(platform::ReplacementFile(damaged).opened());
    EXPECT_EQ(slurp(c_ / "ARC"), "not the index");
    EXPECT_TRUE(codes_.empty());
}

TEST_F(FilesTest, FreeClustersOfTheDrive) {
    const auto free = platform::free_clusters("D:\\ANY\\PATH");
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
}

// ---- Safe replacement ----

class ReplacementTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        spit(c_ / "korvalis.arc", "old");
    }
    // The target holds its old contents and nothing else lies beside it.
    void expect_old_file_stands() {
        EXPECT_EQ(slurp(c_ / "korvalis.arc"), "old");
        EXPECT_EQ(names_in(c_), std::vector<std::string>{"korvalis.arc"});
    }
};

TEST_F(ReplacementTest, CommitReplacesTheExistingFileWhateverTheCase) {
    platform::ReplacementFile file("KORVALIS.ARC");
    ASSERT_TRUE(file.opened());
    EXPECT_TRUE(file.write("new "));
    EXPECT_TRUE(file.write("contents"));
    EXPECT_EQ(slurp(c_ / "korvalis.arc"), "old");  // nothing visible before the commit
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(slurp(c_ / "korvalis.arc"), "new contents");
    EXPECT_EQ(names_in(c_), std::vector<std::string>{"korvalis.arc"});
}

TEST_F(ReplacementTest, CreatesANewFileUnderItsGivenName) {
    {
        platform::ReplacementFile file("\\B1234567.890");
        ASSERT_TRUE(file.write("x"));
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(slurp(c_ / "B1234567.890"), "x");
}

TEST_F(ReplacementTest, TemporaryFileLiesBesideAndMatchesNoProgramName) {
    platform::ReplacementFile file("KORVALIS.ARC");
    ASSERT_TRUE(file.opened());
    const auto names = names_in(c_);
    ASSERT_EQ(names.size(), 2u);
    const std::string temp = names[0] == "korvalis.arc" ? names[1] : names[0];
    const std::regex program_name(R"(B.{7}\..{3}|KORVALIS\.ARC|KORVALS[12]\.TMP|KORVALIS\.CFG)",
                                  std::regex::icase);
    EXPECT_FALSE(std::regex_match(temp, program_name)) << temp;
}

TEST_F(ReplacementTest, AbandonedOrFailedWritesKeepTheOldFile) {
    {
        platform::ReplacementFile file("KORVALIS.ARC");
        ASSERT_TRUE(file.write("half"));
    }  // gone without commit
    expect_old_file_stands();

    {
        platform::ReplacementFile file("KORVALIS.ARC");
        ASSERT_TRUE(file.write("half"));
        platform::inject_file_error(ENOSPC, 1, FileOp::write);
        EXPECT_FALSE(file.write("rest"));
        EXPECT_FALSE(file.good());
        expect_old_file_stands();  // removed at once, not only at the end
        EXPECT_FALSE(file.commit());
    }
    expect_old_file_stands();
    EXPECT_EQ(platform::last_file_error(), std::generic_category().message(ENOSPC));
    EXPECT_TRUE(codes_.empty());  // a full disk is an ordinary failure
}

TEST_F(ReplacementTest, FailedCreationLeavesNothing) {
    platform::inject_file_error(ENOSPC, 1, FileOp::open);
    platform::ReplacementFile file("KORVALIS.ARC");
    EXPECT_FALSE(file.opened());
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
    expect_old_file_stands();

    platform::ReplacementFile nowhere("\\NO\\SUCH\\DIR\\FILE");
    EXPECT_FALSE(nowhere.opened());
    EXPECT_TRUE(codes_.empty());
}

// ---- Error routing ----

TEST_F(FilesTest, HostErrorsMapToDosCriticalErrors) {
    spit(c_ / "F.TXT", "x");
    struct Case {
        int errno_value;
        int code;  // 0: ordinary failure, no box
    } cases[] = {
        {EROFS, 19}, {ENOMEDIUM, 21}, {EIO, 31},    {ENOSPC, 0},
        {EACCES, 0}, {ENOENT, 0},     {ENOTDIR, 0}, {EEXIST, 0},
    };
    for (const Case& t : cases) {
        codes_.clear();
        platform::inject_file_error(t.errno_value, 1);
        EXPECT_EQ(platform::read_file("F.TXT"), std::nullopt) << t.errno_value;
        EXPECT_EQ(codes_, t.code ? std::vector<int>{t.code} : std::vector<int>{})
            << t.errno_value;
        EXPECT_EQ(platform::last_file_error(), std::generic_category().message(t.errno_value));
    }
}

TEST_F(ReplacementTest, RetryRepeatsTheHostCallUntilItSucceeds) {
    platform::inject_file_error(EROFS, 2, FileOp::open);
    answers_ = {CriticalAnswer::retry, CriticalAnswer::retry};
    platform::ReplacementFile file("KORVALIS.ARC");
    EXPECT_EQ(codes_, (std::vector<int>{19, 19}));
    ASSERT_TRUE(file.opened());
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(slurp(c_ / "korvalis.arc"), "new");
}

TEST_F(ReplacementTest, FailAnswerOrNoHandlerFailsTheOperation) {
    platform::inject_file_error(EROFS, 1, FileOp::open);
    EXPECT_FALSE(platform::ReplacementFile("KORVALIS.ARC").opened());
    EXPECT_EQ(codes_, std::vector<int>{19});

    platform::set_critical_handler(nullptr);
    platform::inject_file_error(EIO, 1, FileOp::write);
    platform::ReplacementFile file("KORVALIS.ARC");
    EXPECT_FALSE(file.write("new"));
    expect_old_file_stands();
}

TEST_F(ReplacementTest, ReturnToDosUnwindsAndRemovesTheTemporaryFile) {
    answers_ = {CriticalAnswer::return_to_dos};
    platform::inject_file_error(EIO, 1, FileOp::write);
    EXPECT_THROW(
        {
            platform::ReplacementFile file("KORVALIS.ARC");
            file.write("new");
        },
        platform::ReturnToDos);
    expect_old_file_stands();
}

TEST_F(FilesTest, MissingDriveDirectoryIsADriveNotReady) {
    fs::remove_all(d_);
    EXPECT_FALSE(platform::file_exists("D:\\X"));  // exist never asks
    EXPECT_TRUE(codes_.empty());

    EXPECT_FALSE(platform::directory_exists("D:\\"));
    EXPECT_EQ(platform::free_clusters("D:\\"), std::nullopt);
    EXPECT_EQ(codes_, (std::vector<int>{21, 21}));

    // The user puts the medium back and retries: the write completes.
    codes_.clear();
    answers_ = {CriticalAnswer::retry};
    on_error_ = [this](const CriticalError&) {
        fs::create_directories(d_);
        spit(d_ / "Korvalis.Cfg", "old");
    };
    platform::ReplacementFile file("D:\\KORVALIS.CFG");
    EXPECT_EQ(codes_, std::vector<int>{21});
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(names_in(d_), std::vector<std::string>{"Korvalis.Cfg"});
    EXPECT_EQ(slurp(d_ / "Korvalis.Cfg"), "new");
}

}  // namespace
