/*
 * Exercises the platform's file layer on real temporary directories that stand in for DOS drives.
 * Names go through the mapping from DOS paths to host paths; replacements are written to a
 * temporary file beside the target and reach its name at the commit. Failures are injected by
 * error number, count and kind of operation, and those that count as device errors go to a
 * handler, whose answer decides between retry, failure and leaving the program. The drive
 * variables, the handler and the injected error are process-wide, so the fixture sets them up and
 * takes them down around its tests.
 */
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "file_test_support.h"
#include "platform/files.h"
#include "temp_dir.h"

namespace platform {
// For readable failures of the recorded steps.
void PrintTo(const ReplaceCall& call, std::ostream* os) {
    // Indexed by the numeric value of the step, so the order must stay that of the ReplaceStep
    // enumerators.
    static const char* const kSteps[] = {"create", "keep_mode", "sync_data", "rename", "sync_directory"};
    *os << kSteps[static_cast<int>(call.step)] << " " << call.path << " " << std::oct << call.mode;
}
}  // namespace platform

namespace fs = std::filesystem;
using platform::CriticalAnswer;
using platform::CriticalError;
using platform::FileOp;
using platform::ReplaceCall;
using platform::ReplaceStep;

namespace {

using test::slurp;
using test::spit;

// Directory iteration has no fixed order; sorting makes the lists comparable. The order is by
// bytes, so capitals come before small letters: "REL.ARC" stands before "korvalis.arc". Names with
// a leading dot are included, which is how a leftover temporary file is noticed.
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
    // The two drive directories are neighbours under one base, which the relative link
    // "../d/Shared.Arc" in a later test relies on. The variables must be set before a test maps
    // its first path.
    void SetUp() override {
        c_ = base_ / "c";
        d_ = base_ / "d";
        fs::create_directories(c_);
        fs::create_directories(d_);
        ::setenv("KORVALIS_DRIVE_C", c_.c_str(), 1);
        ::setenv("KORVALIS_DRIVE_D", d_.c_str(), 1);
        ::unsetenv("KORVALIS_DRIVE_E");
        // The order matters: the code is recorded, then on_error_ may repair the disk, and only
        // then is the answer returned, so a retry already meets the repaired state.
        platform::set_critical_handler([this](const CriticalError& e) {
            codes_.push_back(e.code);
            if (on_error_) on_error_(e);
            // An exhausted script answers fail, which also ends a retry loop that goes on longer
            // than the test expected.
            if (answers_.empty()) return CriticalAnswer::fail;
            const CriticalAnswer a = answers_.front();
            answers_.erase(answers_.begin());
            return a;
        });
    }
    // The handler captures this fixture and must be gone before the fixture is. An injected error
    // that was not used up would otherwise hit the next test.
    void TearDown() override {
        platform::set_critical_handler(nullptr);
        platform::inject_file_error(0, 0);
        ::unsetenv("KORVALIS_DRIVE_C");
        ::unsetenv("KORVALIS_DRIVE_D");
    }

    test::TempDir base_{"files"};
    fs::path c_, d_;
    std::vector<int> codes_;               // error codes the handler saw
    std::vector<CriticalAnswer> answers_;  // then fail
    std::function<void(const CriticalError&)> on_error_;
};

// ---- Path mapping ----

TEST_F(FilesTest, MapsDosPathsOntoDriveDirectories) {
    fs::create_directories(c_ / "Archive");
    spit(c_ / "Archive" / "KORVALIS.ARC", "");
    spit(c_ / "korvalis.cfg", "");
    fs::create_directories(c_ / "DATA");
    // DATA and Data side by side need a host file system that tells case apart. For "\\data"
    // neither name matches exactly, and DATA wins because 'A' (0x41) sorts before 'a' (0x61).
    fs::create_directories(c_ / "Data");

    const std::string c = c_.string(), d = d_.string();
    const std::string leave = "\\..\\" + c_.filename().string() + "\\KORVALIS.CFG";
    struct Case {
        std::string dos;
        std::string host;
    } cases[] = {
        {"KORVALIS.CFG", c + "/korvalis.cfg"},  // existing name, other case
        {"C:KORVALIS.CFG", c + "/korvalis.cfg"},
        {"c:\\Korvalis.Cfg   ", c + "/korvalis.cfg"},  // trailing blanks dropped
        {"\\ARCHIVE\\korvalis.arc", c + "/Archive/KORVALIS.ARC"},
        {"archive\\korvalis.arc", c + "/Archive/KORVALIS.ARC"},  // relative = rooted
        {"ARCHIVE/New.Txt", c + "/Archive/New.Txt"},             // new name kept as given
        {"\\NEW\\Sub\\X", c + "/NEW/Sub/X"},
        {"\\archive\\.\\..\\KORVALIS.CFG", c + "/korvalis.cfg"},
        {leave, c + "/../" + c_.filename().string() + "/korvalis.cfg"},
        {"\\DATA", c + "/DATA"},  // exact match wins
        {"\\data", c + "/DATA"},  // else the first in byte order
        {"D:\\x", d + "/x"},
        {"d:", d},
        {"", c},
    };
    for (const Case& t : cases) EXPECT_EQ(platform::host_path(t.dos), t.host) << t.dos;
}

// A drive without a directory setting is an ordinary failure with no question asked. That differs
// from a drive that is set but whose directory has gone, which reports code 21 in
// MissingDriveDirectoryIsADriveNotReady.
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
    // The current directory belongs to the whole process, so it is put back at the end. The checks
    // in between are EXPECTs, which do not leave the test before that happens.
    const fs::path before = fs::current_path();
    fs::current_path(c_);
    spit(c_ / "HERE.TXT", "x");
    EXPECT_TRUE(platform::file_exists("here.txt"));
    EXPECT_TRUE(platform::file_exists("C:\\HERE.TXT"));
    fs::current_path(before);
}

TEST(FileNames, PlainFileNames) {
    // A string_view with its length given can hold a NUL. Built from the bare literal, the "A\0B"
    // case would end at "A", which is a plain name.
    struct Case {
        std::string_view name;
        bool plain;
    } cases[] = {
        {"B1234567.890", true},
        {"KORVALIS.ARC", true},
        {"korvals1.tmp", true},
        {"", false},
        {".", false},
        {"..", false},
        {"..\\X", false},
        {"A\\B", false},
        {"A/B", false},
        {"C:X", false},
        {std::string_view("A\0B", 3), false},
        // Judged as used: a path drops trailing blanks, so these would name
        // the directory itself or its parent.
        {".. ", false},
        {".  ", false},
        {"   ", false},
        {"B1234567.890  ", true},
        {" ..", true},  // a leading blank stays in the name
    };
    for (const Case& t : cases) EXPECT_EQ(platform::is_plain_file_name(t.name), t.plain) << t.name;
}

// ---- Files and directories ----

TEST_F(FilesTest, MissingOnlyWhenTheHostSaysSo) {
    spit(c_ / "korvalis.cfg", "x");
    struct Case {
        const char* path;
        int injected;  // the error the look-up meets, 0: none
        bool missing;
    } cases[] = {
        {"KORVALIS.CFG", 0, false},
        {"NONE.CFG", 0, true},
        {"\\NODIR\\X.CFG", 0, true},
        {"E:\\KORVALIS.CFG", 0, true},  // no such drive
        {"NONE.CFG", ENOENT, true},
        // There, but it cannot be looked at just now: not missing.
        {"KORVALIS.CFG", EMFILE, false},
        {"KORVALIS.CFG", ENFILE, false},
        {"KORVALIS.CFG", EACCES, false},
        {"KORVALIS.CFG", EIO, false},
    };
    for (const Case& t : cases) {
        // The error is injected for FileOp::other, the kind the look-up counts as; an error meant
        // for open or write would not touch it.
        if (t.injected != 0) platform::inject_file_error(t.injected, 1, FileOp::other);
        EXPECT_EQ(platform::file_missing(t.path), t.missing) << t.path << " " << t.injected;
        // Cleared after each case, so that an error the look-up did not use cannot spill into the
        // next one.
        platform::inject_file_error(0, 0);
    }
    EXPECT_TRUE(codes_.empty());  // never a box
}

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
    // "\\hrss" must be matched to the existing Hrss; taken literally, a host that tells case apart
    // would make a second directory and report success.
    EXPECT_FALSE(platform::make_directory("\\hrss"));  // exists already
    EXPECT_EQ(platform::last_file_error(), std::generic_category().message(EEXIST));

    spit(c_ / "Hrss" / "Gone.Txt", "x");
    EXPECT_TRUE(platform::remove_file("\\HRSS\\GONE.TXT"));
    EXPECT_FALSE(fs::exists(c_ / "Hrss" / "Gone.Txt"));
    // Removing a file that is not there is a failure, unlike clearing a mark twice in the next
    // test.
    EXPECT_FALSE(platform::remove_file("\\HRSS\\GONE.TXT"));
    EXPECT_TRUE(codes_.empty());
}

TEST_F(FilesTest, MarksAreRegularFilesUnderTheirOwnNameNeverThroughALink) {
    const platform::MarkFile mark("KORVALIS.BUS");
    EXPECT_FALSE(mark.present());
    mark.set();
    EXPECT_TRUE(mark.present());
    EXPECT_EQ(slurp(c_ / "KORVALIS.BUS"), "");
    // The file is given contents so that a set() that truncated or recreated it would show.
    spit(c_ / "KORVALIS.BUS", "kept");
    mark.set();  // already there: left as it is
    EXPECT_EQ(slurp(c_ / "KORVALIS.BUS"), "kept");
    mark.clear();
    EXPECT_FALSE(fs::exists(c_ / "KORVALIS.BUS"));
    mark.clear();
    EXPECT_FALSE(mark.present());

    // A name that exists in another case when the mark is named is the mark.
    spit(c_ / "korvalis.bus", "");
    EXPECT_TRUE(platform::MarkFile("KORVALIS.BUS").present());
    fs::remove(c_ / "korvalis.bus");

    // A link planted under the name, leading to a file or nowhere, is no
    // mark, and making the mark writes nothing where it leads.
    spit(c_ / "Target.Txt", "target");
    // One link leads to a real file and one to nothing. A set() that followed links would open the
    // first target and create the second.
    for (const char* target : {"Target.Txt", "Missing.Txt"}) {
        fs::create_symlink(c_ / target, c_ / "KORVALIS.BUS");
        const platform::MarkFile planted("KORVALIS.BUS");
        EXPECT_FALSE(planted.present()) << target;
        planted.set();
        EXPECT_TRUE(fs::is_symlink(c_ / "KORVALIS.BUS")) << target;
        EXPECT_FALSE(fs::exists(c_ / "Missing.Txt")) << target;
        planted.clear();  // the link goes, never what it leads to
        EXPECT_FALSE(fs::is_symlink(c_ / "KORVALIS.BUS")) << target;
    }
    // Checked after both rounds: neither set() nor clear() reached through the first link to the
    // file behind it.
    EXPECT_EQ(slurp(c_ / "Target.Txt"), "target");

    // A directory under the mark's name does not count as the mark either.
    fs::create_directories(c_ / "KORVALIS.BUS");
    EXPECT_FALSE(platform::MarkFile("KORVALIS.BUS").present());
    fs::remove(c_ / "KORVALIS.BUS");

    // Without a drive there is nowhere to put the mark: set() does nothing, raises no box, and the
    // mark stays absent.
    const platform::MarkFile unmapped("E:\\KORVALIS.BUS");
    unmapped.set();
    EXPECT_FALSE(unmapped.present());
    EXPECT_TRUE(codes_.empty());
}

TEST_F(FilesTest, ReadsWholeFilesOrTheirFirstBytes) {
    // The length 5 is given because the data holds a NUL, at which a plain literal would end. The
    // last two bytes show that line ends are not translated on reading.
    spit(c_ / "Data.Bin", std::string("\x01\x00\xff\r\n", 5));
    EXPECT_EQ(platform::read_file("DATA.BIN"), (std::vector<uint8_t>{1, 0, 0xFF, '\r', '\n'}));
    // The second argument caps the number of bytes: 2 of the 5 are returned, and the cut is not an
    // error.
    EXPECT_EQ(platform::read_file("DATA.BIN", 2), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(platform::read_file("MISSING.BIN"), std::nullopt);
}

TEST_F(FilesTest, OnlyRegularFilesAreReadOrReplaced) {
    // A FIFO nobody writes to and a directory: failures at once, never a wait.
    ASSERT_EQ(::mkfifo((c_ / "PIPE.ARC").c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, so the kind of file has to
    // be dealt with without such a wait. Afterwards both entries must still be what they were,
    // with no temporary file beside them.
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
    // 17 counts the whole text: "ARC" is 3, the NUL 1, the backslash 1 and "KORVALIS.ARC" 12. A
    // host call would stop at the NUL and open the file ARC written above, so such a path must be
    // turned down before it gets there.
    const std::string damaged("ARC\0\\KORVALIS.ARC", 17);
    EXPECT_EQ(platform::host_path(damaged), std::nullopt);
    EXPECT_EQ(platform::read_file(damaged), std::nullopt);
    EXPECT_FALSE(platform::ReplacementFile(damaged).opened());
    EXPECT_EQ(slurp(c_ / "ARC"), "not the index");
    EXPECT_TRUE(codes_.empty());
}

TEST_F(FilesTest, FreeClustersOfTheDrive) {
    // Neither ANY nor PATH exists on the drive; the answer is for the drive itself.
    const auto free = platform::free_clusters("D:\\ANY\\PATH");
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
}

// ---- Safe replacement ----

class ReplacementTest : public FilesTest {
protected:
    // The base SetUp must run first, since it sets c_. The file is stored in small letters while
    // the tests ask for it in capitals, so a replacement must find the existing name and not
    // create a second file.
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

// The block ends before the contents are read, so the file is checked after the ReplacementFile is
// gone: its destructor must not undo a commit.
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
    // Which of the two names comes first depends on sorting, so both orders are handled.
    const std::string temp = names[0] == "korvalis.arc" ? names[1] : names[0];
    // The first pattern is B, seven characters, a dot and three more, as in B1234567.890. Case is
    // ignored because the path mapping ignores it too: a temporary file that matched in other
    // letters could still be found under a program name.
    const std::regex program_name(R"(B.{7}\..{3}|KORVALIS\.ARC|KORVALS[12]\.TMP|KORVALIS\.CFG)", std::regex::icase);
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
        // Injected after the first write has succeeded, so the failure meets a half-written
        // temporary file. The count 1 means that one write fails.
        platform::inject_file_error(ENOSPC, 1, FileOp::write);
        EXPECT_FALSE(file.write("rest"));
        EXPECT_FALSE(file.good());
        expect_old_file_stands();  // removed at once, not only at the end
        // A write that failed cannot be made good later: commit() must refuse, or "half" would
        // replace the old contents.
        EXPECT_FALSE(file.commit());
    }
    expect_old_file_stands();
    // Read after the refused commit and the destructor, so neither of them may overwrite the
    // reason for the first failure.
    EXPECT_EQ(platform::last_file_error(), std::generic_category().message(ENOSPC));
    EXPECT_TRUE(codes_.empty());  // a full disk is an ordinary failure
}

// After a failed opening, write() and commit() return false and do nothing, so a caller may go
// through all the steps and look at the last result alone.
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

// ---- Links, read-only files, the steps of a replacement ----

TEST_F(ReplacementTest, LinksAreReplacedWhereTheyLead) {
    // The real file lies on D: (shared storage); C: links to it in three
    // ways. A killed save there left its temporary, which the first save
    // through a link sweeps away.
    const pid_t dead = ::fork();
    // The child leaves through _exit and so runs none of the test program's clean-up. Once it has
    // been waited for, its process id belongs to no running process, which makes the temporary
    // file named after it stale.
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    spit(d_ / (".~korvalis-" + std::to_string(dead) + "-0123abcd.tmp"), "stale");
    spit(d_ / "Shared.Arc", "old");
    fs::create_symlink(d_ / "Shared.Arc", c_ / "ABS.ARC");
    // A relative link is resolved from the directory it lies in, so this goes from c up to the
    // base and down into d.
    fs::create_symlink("../d/Shared.Arc", c_ / "REL.ARC");
    // A link to a link: both steps have to be followed to reach the file on D:.
    fs::create_symlink("ABS.ARC", c_ / "CHAIN.ARC");
    ::chmod((d_ / "Shared.Arc").c_str(), 0640);
    for (const std::string name : {"ABS.ARC", "REL.ARC", "CHAIN.ARC"}) {
        platform::ReplacementFile file(name);
        ASSERT_TRUE(file.opened()) << name;
        ASSERT_TRUE(file.write("via " + name));
        ASSERT_TRUE(file.commit()) << name;
        // Renaming onto the link's own name would have turned it into a regular file and left the
        // shared one unchanged.
        EXPECT_TRUE(fs::is_symlink(c_ / name)) << name;
        EXPECT_EQ(slurp(d_ / "Shared.Arc"), "via " + name);
        EXPECT_EQ(fs::status(d_ / "Shared.Arc").permissions(), fs::perms(0640)) << name;
        // The temporary file belongs beside the real file, since rename cannot cross file systems.
        // The stale one must be gone after the first round, and no round may leave a new one.
        EXPECT_EQ(names_in(d_), std::vector<std::string>{"Shared.Arc"}) << name;
    }
    EXPECT_EQ(names_in(c_), (std::vector<std::string>{"ABS.ARC", "CHAIN.ARC", "REL.ARC", "korvalis.arc"}));
    EXPECT_TRUE(codes_.empty());
}

TEST_F(ReplacementTest, LinksThatLeadNowhereAreErrorsAndNothingIsWritten) {
    fs::create_symlink(d_ / "Gone.Arc", c_ / "DANGLING.ARC");
    fs::create_symlink("LOOP2.ARC", c_ / "LOOP1.ARC");
    fs::create_symlink("LOOP1.ARC", c_ / "LOOP2.ARC");
    // The second case asks for the dangling link in small letters: it must be recognised as that
    // link and not be taken for a new name.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"DANGLING.ARC", platform::kTextDanglingLink},
        {"dangling.arc", platform::kTextDanglingLink},
        {"LOOP1.ARC", platform::kTextLinkLoop},
    };
    for (const Case& t : cases) {
        platform::ReplacementFile file(t.name);
        EXPECT_FALSE(file.opened()) << t.name;
        EXPECT_EQ(platform::last_file_error(), t.text) << t.name;
        EXPECT_FALSE(file.write("x"));
        EXPECT_FALSE(file.commit());
        // A broken link cannot be kept, whereas a name that does not exist at all counts as kept,
        // as the last part of KeptFileGoesBackWhenAskedAndLeavesNothingBehind shows.
        EXPECT_FALSE(platform::KeptFile(t.name).kept()) << t.name;
    }
    EXPECT_TRUE(fs::is_symlink(c_ / "DANGLING.ARC"));
    EXPECT_TRUE(fs::is_symlink(c_ / "LOOP1.ARC"));
    EXPECT_EQ(names_in(c_), (std::vector<std::string>{"DANGLING.ARC", "LOOP1.ARC", "LOOP2.ARC", "korvalis.arc"}));
    // Gone.Arc was not created through the dangling link.
    EXPECT_TRUE(names_in(d_).empty());
    EXPECT_TRUE(codes_.empty());
}

TEST_F(ReplacementTest, ReadOnlyIsTheFilesOwnModeForRootToo) {
    // The program often runs as root, who may write any file: the mode
    // bits decide.
    SCOPED_TRACE(::geteuid() == 0 ? "as root" : "as an ordinary user");
    // In these cases the owner's write bit, 0200, decides: 0604 and 0200 have it and are replaced,
    // 0444 and 0400 lack it and are refused.
    struct Case {
        unsigned mode;
        bool replaced;
    } cases[] = {
        {0444, false}, {0400, false}, {0000, false}, {0644, true}, {0200, true}, {0604, true},
    };
    for (const Case& t : cases) {
        // The trace prints the mode in decimal, so a failure with 0444 is reported as 292.
        SCOPED_TRACE(t.mode);
        spit(c_ / "korvalis.arc", "old");
        ASSERT_EQ(::chmod((c_ / "korvalis.arc").c_str(), t.mode), 0);
        {
            platform::ReplacementFile file("KORVALIS.ARC");
            EXPECT_EQ(file.opened(), t.replaced);
            // The result is left unchecked because commit() also fails when the opening was
            // refused.
            file.write("new");
            EXPECT_EQ(file.commit(), t.replaced);
        }
        EXPECT_EQ(slurp(c_ / "korvalis.arc"), t.replaced ? "new" : "old");
        if (!t.replaced) {
            EXPECT_EQ(platform::last_file_error(), std::generic_category().message(EACCES));
        }
        // The new file takes over the mode of the one it replaces, and a refusal leaves the mode
        // alone.
        EXPECT_EQ(fs::status(c_ / "korvalis.arc").permissions(), fs::perms(t.mode));
        EXPECT_EQ(names_in(c_), std::vector<std::string>{"korvalis.arc"});
    }
    EXPECT_TRUE(codes_.empty());
}

TEST_F(ReplacementTest, DataIsSyncedBeforeTheRenameAndTheDirectoryAfter) {
    ASSERT_EQ(::chmod((c_ / "korvalis.arc").c_str(), 0604), 0);
    std::vector<ReplaceCall> log;
    // The recorder keeps a pointer to this local vector, so recording is switched off below before
    // the vector goes away.
    platform::record_replace_calls(&log);
    {
        platform::ReplacementFile file("KORVALIS.ARC");
        ASSERT_TRUE(file.write("new"));
        ASSERT_TRUE(file.commit());
    }
    // With 027, a new file asked for with 0666 ends up as 0640, the mode checked at the end. The
    // previous mask is put back because it applies to the whole process.
    const mode_t umask_before = ::umask(027);
    {
        platform::ReplacementFile file("NEW.ARC");
        ASSERT_TRUE(file.write("new"));
        ASSERT_TRUE(file.commit());
    }
    ::umask(umask_before);
    platform::record_replace_calls(nullptr);

    // Five steps for the existing file and four for the new one, which has no mode to keep. The
    // size is asserted first because entries 0 and 5 are read next.
    ASSERT_EQ(log.size(), 9u);
    const std::string c = c_.string();
    // The temporary names hold a random part, so they are taken from the log: entry 0 creates the
    // first and entry 5, after the five steps of the first replacement, the second.
    const std::string temp1 = log[0].path, temp2 = log[5].path;
    for (const std::string& temp : {temp1, temp2})
        EXPECT_EQ(temp.rfind(c + "/.~korvalis-", 0), 0u) << temp;  // in the target's directory
    // Renaming before the data is synced could leave the name on an incomplete file after a crash;
    // without the directory sync, the rename itself might be lost.
    const std::vector<ReplaceCall> want = {
        {ReplaceStep::create, temp1},
        {ReplaceStep::keep_mode, c + "/korvalis.arc", 0604},
        {ReplaceStep::sync_data, temp1},
        {ReplaceStep::rename, c + "/korvalis.arc"},
        {ReplaceStep::sync_directory, c},
        // A new file: no mode to keep, the umask's.
        {ReplaceStep::create, temp2},
        {ReplaceStep::sync_data, temp2},
        {ReplaceStep::rename, c + "/NEW.ARC"},
        {ReplaceStep::sync_directory, c},
    };
    EXPECT_EQ(log, want);
    EXPECT_EQ(fs::status(c_ / "korvalis.arc").permissions(), fs::perms(0604));
    EXPECT_EQ(fs::status(c_ / "NEW.ARC").permissions(), fs::perms(0640));
}

// ---- Kept files ----

TEST_F(ReplacementTest, KeptFileGoesBackWhenAskedAndLeavesNothingBehind) {
    // Commits only after a good write. The ReplacementFile ends with the call, so no temporary
    // file of its own remains to disturb the later directory lists.
    auto replace = [](const char* name, const char* text) {
        platform::ReplacementFile file(name);
        return file.write(text) && file.commit();
    };
    {
        platform::KeptFile kept("KORVALIS.ARC");
        ASSERT_TRUE(kept.kept());
        EXPECT_EQ(names_in(c_).size(), 2u);  // the kept copy beside it
        ASSERT_TRUE(replace("KORVALIS.ARC", "new"));
        EXPECT_EQ(slurp(c_ / "korvalis.arc"), "new");
        EXPECT_TRUE(kept.restore());
    }
    expect_old_file_stands();
    {
        platform::KeptFile kept("KORVALIS.ARC");
        ASSERT_TRUE(replace("KORVALIS.ARC", "new"));
    }  // not needed: the new contents stay, the copy goes
    EXPECT_EQ(slurp(c_ / "korvalis.arc"), "new");
    EXPECT_EQ(names_in(c_), std::vector<std::string>{"korvalis.arc"});
    {
        // A file system without hard links (the link is refused): a copy
        // is kept instead, with the file's mode.
        ASSERT_EQ(::chmod((c_ / "korvalis.arc").c_str(), 0604), 0);
        // The last argument lets one matching call pass, the look-up, so that EPERM strikes the
        // call after it, the hard link.
        platform::inject_file_error(EPERM, 1, FileOp::other, 1);  // after the look-up
        platform::KeptFile kept("KORVALIS.ARC");
        platform::inject_file_error(0, 0);
        ASSERT_TRUE(kept.kept());
        ASSERT_TRUE(replace("KORVALIS.ARC", "newer"));
        EXPECT_TRUE(kept.restore());
    }
    // "new" is the kept version here, left by the previous block; "newer" has been undone.
    EXPECT_EQ(slurp(c_ / "korvalis.arc"), "new");
    EXPECT_EQ(fs::status(c_ / "korvalis.arc").permissions(), fs::perms(0604));
    EXPECT_EQ(names_in(c_), std::vector<std::string>{"korvalis.arc"});
    {
        // Nothing exists to be copied, so what is remembered is the absence: restore() deletes the
        // NEW.ARC made in between.
        platform::KeptFile kept("NEW.ARC");  // missing, and kept as missing
        ASSERT_TRUE(kept.kept());
        ASSERT_TRUE(replace("NEW.ARC", "new"));
        EXPECT_TRUE(kept.restore());
    }
    EXPECT_EQ(names_in(c_), std::vector<std::string>{"korvalis.arc"});
}

// ---- Stale temporaries ----

std::string temporary(long pid, const std::string& random = "0123abcd") {
    // The shape the sweep accepts: the prefix, a decimal process id, eight lower-case hexadecimal
    // digits and ".tmp". The table below varies it with capitals, seven and nine digits, a missing
    // id and an id with a letter in it.
    return ".~korvalis-" + std::to_string(pid) + "-" + random + ".tmp";
}

TEST_F(FilesTest, StaleTemporariesOfGoneProcessesAreRemovedAndNothingElse) {
    const pid_t dead = ::fork();
    // Exits at once, so that the child does not go on running the test beside its parent.
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    // This process's own save still being written.
    platform::ReplacementFile in_use("INUSE.ARC");
    ASSERT_TRUE(in_use.opened());
    // Taken while the save is open, so the list holds the temporary file of in_use, which must
    // outlive the sweep.
    const std::vector<std::string> before = names_in(c_);

    // A file with this process's own id is removed, yet the one in_use is writing stays, so the id
    // alone does not decide: the sweep has to know which files are open here. The directory's name
    // fits the pattern, and it is spared for not being a regular file.
    struct Case {
        std::string name;
        bool removed;
        bool directory = false;
    } cases[] = {
        {temporary(dead), true},
        {temporary(::getpid()), true},    // of an earlier process with this id
        {temporary(::getppid()), false},  // its process is alive
        {temporary(1), false},
        // Other names, however close.
        {temporary(dead, "0123ABCD"), false},
        {temporary(dead, "0123abc"), false},
        {temporary(dead, "0123abcde"), false},
        {".~korvalis--0123abcd.tmp", false},
        {".~korvalis-x7-0123abcd.tmp", false},
        {temporary(dead) + ".bak", false},
        {temporary(dead).substr(1), false},
        {"B1234567.890", false},
        {"korvals1.tmp", false},
        {"KORVALIS.ARC", false},
        {temporary(dead, "00000001"), false, true},  // a directory
    };
    for (const Case& t : cases) {
        if (t.directory)
            fs::create_directory(c_ / t.name);
        else
            spit(c_ / t.name, "x");
    }
    // The two are the file of the ended child and the planted one with this process's id.
    EXPECT_EQ(platform::remove_stale_temporaries("C:\\"), 2);
    for (const Case& t : cases) EXPECT_EQ(fs::exists(c_ / t.name), !t.removed) << t.name;
    for (const std::string& name : before) EXPECT_TRUE(fs::exists(c_ / name)) << name;
    // Writing and committing after the sweep proves that the open temporary file was still in
    // place under its name.
    ASSERT_TRUE(in_use.write("still here"));
    EXPECT_TRUE(in_use.commit());
    EXPECT_EQ(slurp(c_ / "INUSE.ARC"), "still here");

    EXPECT_EQ(platform::remove_stale_temporaries("C:\\NO\\SUCH"), 0);
    // A missing directory and an unmapped drive both give 0 and raise no box.
    EXPECT_EQ(platform::remove_stale_temporaries("E:"), 0);
    EXPECT_TRUE(codes_.empty());
}

// ---- Error routing ----

TEST_F(FilesTest, HostErrorsMapToDosCriticalErrors) {
    spit(c_ / "F.TXT", "x");
    struct Case {
        int errno_value;
        int code;  // 0: ordinary failure, no box
    } cases[] = {
        {EROFS, 19}, {ENOMEDIUM, 21}, {EIO, 31}, {ENOSPC, 0}, {EACCES, 0}, {ENOENT, 0}, {ENOTDIR, 0}, {EEXIST, 0},
    };
    for (const Case& t : cases) {
        codes_.clear();
        // No operation is named, so the error strikes the first host call of whatever kind.
        platform::inject_file_error(t.errno_value, 1);
        EXPECT_EQ(platform::read_file("F.TXT"), std::nullopt) << t.errno_value;
        // The answer script is empty, so a box is answered with fail and the handler is asked just
        // once per case. The codes were cleared at the top of the round because they pile up.
        EXPECT_EQ(codes_, t.code ? std::vector<int>{t.code} : std::vector<int>{}) << t.errno_value;
        // The error text is recorded whether or not a box was shown.
        EXPECT_EQ(platform::last_file_error(), std::generic_category().message(t.errno_value));
    }
}

TEST_F(ReplacementTest, RetryRepeatsTheHostCallUntilItSucceeds) {
    // Two openings fail and the third succeeds, which takes exactly the two scripted retries. A
    // third box would be answered with fail.
    platform::inject_file_error(EROFS, 2, FileOp::open);
    answers_ = {CriticalAnswer::retry, CriticalAnswer::retry};
    platform::ReplacementFile file("KORVALIS.ARC");
    // Both boxes came up inside the constructor, so the codes are complete before the first write.
    EXPECT_EQ(codes_, (std::vector<int>{19, 19}));
    ASSERT_TRUE(file.opened());
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(slurp(c_ / "korvalis.arc"), "new");
}

TEST_F(ReplacementTest, FailAnswerOrNoHandlerFailsTheOperation) {
    platform::inject_file_error(EROFS, 1, FileOp::open);
    // No answer is scripted, so the handler replies fail and the opening is given up after one
    // box.
    EXPECT_FALSE(platform::ReplacementFile("KORVALIS.ARC").opened());
    EXPECT_EQ(codes_, std::vector<int>{19});

    // Without a handler, a device error ends the operation just as the fail answer does.
    platform::set_critical_handler(nullptr);
    platform::inject_file_error(EIO, 1, FileOp::write);
    platform::ReplacementFile file("KORVALIS.ARC");
    EXPECT_FALSE(file.write("new"));
    // Checked while file still exists: the failed write itself has removed the temporary file.
    expect_old_file_stands();
}

TEST_F(ReplacementTest, ReturnToDosUnwindsAndRemovesTheTemporaryFile) {
    answers_ = {CriticalAnswer::return_to_dos};
    platform::inject_file_error(EIO, 1, FileOp::write);
    // The exception leaves write() and destroys file on its way out of the block. That destructor
    // has to remove the temporary file without committing it.
    EXPECT_THROW(
        {
            platform::ReplacementFile file("KORVALIS.ARC");
            file.write("new");
        },
        platform::ReturnToDos);
    expect_old_file_stands();
}

TEST_F(FilesTest, MissingDriveDirectoryIsADriveNotReady) {
    // The drive variable still points to the directory that is now gone, so D: is mapped but not
    // ready.
    fs::remove_all(d_);
    EXPECT_FALSE(platform::file_exists("D:\\X"));  // exist never asks
    EXPECT_TRUE(codes_.empty());

    EXPECT_FALSE(platform::directory_exists("D:\\"));
    EXPECT_EQ(platform::free_clusters("D:\\"), std::nullopt);
    // One code each from directory_exists and free_clusters; both then fail because no answer is
    // scripted.
    EXPECT_EQ(codes_, (std::vector<int>{21, 21}));

    // The user puts the medium back and retries: the write completes.
    codes_.clear();
    answers_ = {CriticalAnswer::retry};
    // Runs before the retry answer is returned, so the directory and the old file are in place
    // when the opening is tried again.
    on_error_ = [this](const CriticalError&) {
        fs::create_directories(d_);
        spit(d_ / "Korvalis.Cfg", "old");
    };
    platform::ReplacementFile file("D:\\KORVALIS.CFG");
    EXPECT_EQ(codes_, std::vector<int>{21});
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());
    // The name must be looked up afresh on the retry: the mapping made while the directory was
    // missing could not have known the spelling Korvalis.Cfg, and KORVALIS.CFG would now lie
    // beside it.
    EXPECT_EQ(names_in(d_), std::vector<std::string>{"Korvalis.Cfg"});
    EXPECT_EQ(slurp(d_ / "Korvalis.Cfg"), "new");
}

}  // namespace
