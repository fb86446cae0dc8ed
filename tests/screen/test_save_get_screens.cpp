// The SAVE and GET screens against scripted keys, on real files in a
// temporary archive directory; the list moves; the path edit; index
// changes of two programs at once; the page files of a codeplug following
// it when the archive path changes.
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include "archive/archive_list.h"
#include "archive/get_screen.h"
#include "archive/index_update.h"
#include "archive/mode_page.h"
#include "archive/page_directory.h"
#include "archive/path_edit.h"
#include "archive/save_screen.h"
#include "archive_screen_support.h"
#include "platform/file_lock.h"

using namespace archive;
using test::kDown;
using test::kEnter;
using test::kEsc;
using test::kPgDn;
using test::kPgUp;
using test::kUp;
using test::slurp;
namespace fs = std::filesystem;

namespace {

// ---- The list moves, as a table ----

struct MoveCase {
    int count;
    ArchiveList from;
    std::string key;
    ArchiveList to;
};

TEST(ArchiveListMoves, MovesAndWrapsAsTheTableSays) {
    const MoveCase cases[] = {
        {10, {1, 1, 1}, kDown, {2, 1, 2}},   {10, {8, 1, 8}, kDown, {9, 2, 8}},
        {10, {10, 3, 8}, kDown, {1, 1, 1}},  // Down from the last wraps to the first
        {10, {10, 3, 8}, kEnter, {1, 1, 1}}, {10, {5, 1, 5}, "\t", {6, 1, 6}},
        {10, {1, 1, 1}, kUp, {10, 3, 8}},  // Up from the first shows entries 3..10
        {10, {9, 2, 8}, kUp, {8, 1, 8}},     {10, {5, 1, 5}, test::ext(0x0F), {4, 1, 4}},  // Shift-Tab
        {10, {7, 1, 7}, kPgDn, {1, 1, 1}},                                        // 7 + 4 is past 10: wrap to the first
        {10, {6, 1, 6}, kPgDn, {10, 3, 8}},  {10, {3, 1, 3}, kPgUp, {10, 3, 8}},  // 3 - 4 is before 1: wrap to the last
        {10, {10, 3, 8}, kPgUp, {6, 1, 6}},  {20, {20, 13, 8}, kPgUp, {16, 9, 8}},
        {1, {1, 1, 1}, kUp, {1, 1, 1}},      {0, {1, 1, 1}, kUp, {1, 1, 1}},  // an empty list keeps entry 1
        {0, {1, 1, 1}, kPgUp, {1, 1, 1}},    {0, {1, 1, 1}, kDown, {1, 1, 1}},
    };
    for (const MoveCase& c : cases) {
        ArchiveList list = c.from;
        platform::key_clear();
        platform::key_push(c.key);
        const uint8_t key = ui::read_key();
        EXPECT_TRUE(move_selection(list, key, c.count));
        EXPECT_EQ(list, c.to) << "count " << c.count << " from " << c.from.selected << " key " << int(key) << ": got "
                              << list.selected << "/" << list.top << "/" << list.highlight;
        EXPECT_EQ(list.top + list.highlight - 1, list.selected);
    }
    ArchiveList list;
    EXPECT_FALSE(move_selection(list, ui::KEY_F8, 10));
}

TEST(ArchiveListMoves, AShorterListKeepsTheSelectionOnItsLastEntry) {
    ArchiveList list{12, 5, 8};
    fit_selection(list, 3);
    EXPECT_EQ(list, (ArchiveList{3, 1, 3}));
    fit_selection(list, 0);
    EXPECT_EQ(list, (ArchiveList{1, 1, 1}));
}

// ---- path_exists ----

class PathTest : public test::ArchiveScreenTest {};

TEST_F(PathTest, PathExistsByTheRules) {
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"", true},           {"\\", true},
        {"C:", true},         {"C:\\", true},
        {"C:\\ARC", true},    {"C:\\ARC\\", true},
        {"\\ARC", true},      {"C:\\ARC   ", true},
        {"C:\\NONE", false},  {"C:/ARC", false},
        {"C:\\\\ARC", false}, {"C:\\ARC\\\\", false},
        {"Q:\\", false},      {"C:\\ARC\\KORVALIS.ARC", false},
    };
    test::spit(arc_ / "KORVALIS.ARC", "  0;\r\n");
    for (const auto& c : cases) EXPECT_EQ(path_exists(c.path), c.exists) << c.path;
}

// ---- SAVE ----

class SaveScreenTest : public test::ArchiveScreenTest {
protected:
    void SetUp() override {
        ArchiveScreenTest::SetUp();
        editor::radio_config = test::conventional_station(12);
        editor::radio_config.serial_number = "123ABC4567";
        editor::codeplug_from_radio = true;
        editor::codeplug_modified = true;
    }
    bool save(const std::string& keys) {
        return run(keys, [] { save_screen(5); });
    }
    const std::string name_ = "B123ABC4.567";
};

TEST_F(SaveScreenTest, LayoutUnderItsHeading) {
    save_customer = "ACME";
    EXPECT_FALSE(save(""));
    EXPECT_EQ(body_row(1), "Archive Path: C:\\ARC");
    EXPECT_EQ(test::rstrip(body_at(1, 2, 78)), std::string(21, ' ') + "SAVE CODEPLUG DATA TO ARCHIVE FILE");
    EXPECT_EQ(body_at(25, 6, 28), "Model # :       KV450-470-C5");
    EXPECT_EQ(body_at(25, 7, 26), "Serial # :      123ABC4567");
    EXPECT_EQ(body_at(25, 8, 20), "Customer ID:    ACME");
    EXPECT_TRUE(screen_shows("GET/SAVE:SAVE FILE"));
}

TEST_F(SaveScreenTest, NewSerialIsSavedWithItsEntryAndTheCustomerIsKept) {
    EXPECT_FALSE(save("acme" + key(8)));
    EXPECT_TRUE(screen_shows("SAVE ARCHIVE FILE WAS"));
    EXPECT_TRUE(screen_shows("SUCCESSFULL"));
    EXPECT_TRUE(fs::exists(arc_ / name_));
    EXPECT_FALSE(editor::codeplug_modified);
    ASSERT_EQ(read_archive_index("C:\\ARC"), 1);
    EXPECT_EQ(archive_index.entry[1].file_name, name_);
    EXPECT_EQ(archive_index.entry[1].serial, "123ABC4567");
    EXPECT_EQ(test::rstrip(archive_index.entry[1].customer), "ACME");
    EXPECT_EQ(test::rstrip(archive_index.entry[1].band_text), "UHF 449-470 MHz");
    EXPECT_EQ(test::rstrip(archive_index.entry[1].remote_text), "TONE");
    // The customer field keeps its text for the next save.
    EXPECT_FALSE(save(""));
    EXPECT_EQ(body_at(41, 8, 4), "ACME");
}

TEST_F(SaveScreenTest, DuplicateQuestionF10SavesNothingF2SavesOverTheEntry) {
    write_index("C:\\ARC", {"OTHER1", "123ABC4567", "OTHER2"});
    test::spit(arc_ / name_, "old contents\r\n");
    EXPECT_FALSE(save(key(8)));
    EXPECT_TRUE(screen_shows("A file with the same serial number"));
    EXPECT_TRUE(screen_shows("CONTINUE WITH SAVE ?"));

    EXPECT_TRUE(save(key(8) + key(10)));
    EXPECT_EQ(slurp(arc_ / name_), "old contents\r\n");
    EXPECT_TRUE(editor::codeplug_modified);

    EXPECT_TRUE(save(key(8) + key(2) + key(2)));
    EXPECT_NE(slurp(arc_ / name_), "old contents\r\n");
    EXPECT_FALSE(editor::codeplug_modified);
    ASSERT_EQ(read_archive_index("C:\\ARC"), 3);  // the entry is replaced in its slot
    EXPECT_EQ(archive_index.entry[2].serial, "123ABC4567");
    EXPECT_EQ(archive_index.entry[2].date, save_date_text());
    EXPECT_EQ(archive_index.entry[3].serial, "OTHER2");
}

TEST_F(SaveScreenTest, FullIndexWritesTheFileUnindexedAndAnExistingSerialStillSaves) {
    std::vector<std::string> serials;
    for (int i = 1; i <= 40; ++i) serials.push_back("S" + std::to_string(i));
    write_index("C:\\ARC", serials);
    EXPECT_FALSE(save(key(8)));
    EXPECT_TRUE(screen_shows("No more room for additional archives"));
    // Once more (the file exists now: F2 to the question), past the notice.
    EXPECT_FALSE(save(key(8) + key(2) + key(2)));
    EXPECT_TRUE(screen_shows("SAVE ARCHIVE FILE WAS"));
    EXPECT_TRUE(fs::exists(arc_ / name_));
    EXPECT_EQ(read_archive_index("C:\\ARC"), 40);
    for (int i = 1; i <= 40; ++i) EXPECT_NE(archive_index.entry[i].file_name, name_);

    editor::radio_config.serial_number = "S17";
    test::spit(arc_ / make_archive_name("S17"), "old\r\n");
    EXPECT_TRUE(save(key(8) + key(2) + key(2)));
    EXPECT_NE(slurp(arc_ / make_archive_name("S17")), "old\r\n");
    EXPECT_EQ(read_archive_index("C:\\ARC"), 40);
}

TEST_F(SaveScreenTest, SerialClashIsRefusedWithTheOtherSerialAndTheScreenStays) {
    // Both serials give the name B1234567.890.
    write_index("C:\\ARC", {"123456789012"});
    const std::string clashing = make_archive_name("123456789012");
    test::spit(arc_ / clashing, "the other radio\r\n");
    editor::radio_config.serial_number = "1234567890";
    ASSERT_EQ(make_archive_name("1234567890"), clashing);
    EXPECT_FALSE(save(key(8)));
    EXPECT_EQ(ui::status_lines.line1, "File Name Taken By Serial");
    EXPECT_EQ(ui::status_lines.line2, "123456789012");
    EXPECT_FALSE(screen_shows("CONTINUE WITH SAVE ?"));
    EXPECT_TRUE(screen_shows("GET/SAVE:SAVE FILE"));
    EXPECT_EQ(slurp(arc_ / clashing), "the other radio\r\n");
    EXPECT_TRUE(editor::codeplug_modified);
}

TEST_F(SaveScreenTest, ABusyIndexSavesNothingAndSaysSo) {
    platform::FileLock other_program("C:\\ARC\\KORVALIS.LCK", 0);
    ASSERT_EQ(other_program.state(), platform::FileLock::State::held);
    EXPECT_FALSE(save(key(8)));
    EXPECT_EQ(ui::status_lines.line1, "Archive Index In Use");
    EXPECT_FALSE(fs::exists(arc_ / name_));
    EXPECT_TRUE(editor::codeplug_modified);
    EXPECT_GE(clock_.waited_ms(), static_cast<uint64_t>(kIndexLockWaitMs));
}

TEST_F(SaveScreenTest, AnIndexThatCannotBeWrittenIsNoSuccessfulSave) {
    write_index("C:\\ARC", {"OTHER1"});
    const std::string index = slurp(arc_ / "KORVALIS.ARC");
    fs::permissions(arc_ / "KORVALIS.ARC", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const uint64_t beeps = ui::beep_count();
    EXPECT_FALSE(save(key(8)));
    EXPECT_FALSE(screen_shows("SUCCESSFULL"));
    EXPECT_EQ(ui::status_lines.line1, "Archive NOT Updated.");
    EXPECT_EQ(ui::status_lines.line2, std::generic_category().message(EACCES).substr(0, 38));
    EXPECT_GT(ui::beep_count(), beeps);
    EXPECT_TRUE(screen_shows("Archive NOT Updated."));  // still shown: the screen stays
    EXPECT_TRUE(screen_shows("GET/SAVE:SAVE FILE"));
    EXPECT_TRUE(editor::codeplug_modified);
    EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), index);
}

TEST_F(SaveScreenTest, AnIndexNotReadWholeRefusesTheSaveAndStaysAsItIs) {
    write_index("C:\\ARC", {"OTHER1", "OTHER2", "OTHER3"});
    const std::string whole = slurp(arc_ / "KORVALIS.ARC");
    for (const std::string count_line : {"x7", "-3"}) {
        const std::string damaged = count_line + whole.substr(whole.find(';'));
        test::spit(arc_ / "KORVALIS.ARC", damaged);
        EXPECT_FALSE(save(key(8))) << count_line;
        EXPECT_EQ(ui::status_lines.line1, kIndexNotChanged);
        EXPECT_EQ(ui::status_lines.line2, kIndexCountDamaged);
        EXPECT_FALSE(screen_shows("SUCCESSFULL"));
        EXPECT_FALSE(fs::exists(arc_ / name_));
        EXPECT_TRUE(editor::codeplug_modified);
        // Leaving does not rewrite it either.
        EXPECT_TRUE(save(key(10)));
        EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), damaged) << count_line;
    }
}

TEST_F(SaveScreenTest, ALockFileThatIsALinkOrADirectoryIsNoLock) {
    write_index("C:\\ARC", {"OTHER1"});
    const std::string index = slurp(arc_ / "KORVALIS.ARC");
    fs::create_directories(drive_ / "ELSEWHERE");
    test::spit(drive_ / "ELSEWHERE" / "lock", "");
    const struct {
        const char* what;
        std::function<void()> plant;
        const char* why;
    } cases[] = {
        {"link", [&] { fs::create_symlink(drive_ / "ELSEWHERE" / "lock", arc_ / kIndexLockName); },
         "Lock file is a link"},
        {"dangling link", [&] { fs::create_symlink(drive_ / "NOWHERE", arc_ / kIndexLockName); },
         "Lock file is a link"},
        {"directory", [&] { fs::create_directory(arc_ / kIndexLockName); }, "Lock file is a directory"},
    };
    for (const auto& c : cases) {
        fs::remove_all(arc_ / kIndexLockName);
        c.plant();
        EXPECT_FALSE(save(key(8))) << c.what;
        EXPECT_EQ(ui::status_lines.line1, kIndexNotLocked) << c.what;
        EXPECT_EQ(ui::status_lines.line2, c.why) << c.what;
        EXPECT_FALSE(fs::exists(arc_ / name_)) << c.what;
        EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), index) << c.what;
        EXPECT_TRUE(editor::codeplug_modified);
    }
    EXPECT_FALSE(fs::exists(drive_ / "NOWHERE"));
    EXPECT_EQ(slurp(drive_ / "ELSEWHERE" / "lock"), "");
}

TEST_F(SaveScreenTest, AFailedWriteKeepsTheScreenWithTheReason) {
    platform::inject_file_error(ENOSPC, 1000, platform::FileOp::write);
    EXPECT_FALSE(save(key(8)));
    platform::inject_file_error(0, 0);
    EXPECT_NE(ui::status_lines.line1, "Save Archive File Completed");
    EXPECT_FALSE(screen_shows("SUCCESSFULL"));
    EXPECT_TRUE(editor::codeplug_modified);
    EXPECT_FALSE(fs::exists(arc_ / name_));
}

TEST_F(SaveScreenTest, ChangeArchiveEditsUntilThePathExists) {
    fs::create_directories(drive_ / "OTHER");
    write_index("C:\\OTHER", {"X1", "X2"});
    EXPECT_FALSE(save(key(4) + typed_path("C:\\NOWHERE")));
    EXPECT_EQ(ui::status_lines.line1, "Path Does Not Exist.");
    EXPECT_FALSE(save(key(4) + typed_path("C:\\NOWHERE") + typed_path("C:\\OTHER")));
    EXPECT_EQ(test::rstrip(config::config.archive_path.text()), "C:\\OTHER");
    EXPECT_EQ(archive_index.count, 2);  // the new path's index
    EXPECT_EQ(body_row(1), "Archive Path: C:\\OTHER");
    EXPECT_TRUE(fs::exists(arc_ / "KORVALIS.ARC"));  // the old path's index was written first
    // F10 in the edit leaves the screen.
    EXPECT_TRUE(save(key(4) + key(10)));
}

// ---- GET ----

class GetScreenTest : public test::ArchiveScreenTest {
protected:
    bool get(const std::string& keys) {
        return run(keys, [] { get_screen(5); });
    }
};

TEST_F(GetScreenTest, ListAndDetailsOfTheSelectedEntry) {
    std::vector<std::string> serials;
    for (int i = 1; i <= 10; ++i) serials.push_back("SER" + std::to_string(i));
    write_index("C:\\ARC", serials);
    EXPECT_FALSE(get(kUp));  // Up from entry 1 selects entry 10: rows show 3..10
    EXPECT_EQ(body_row(1), "Archive Path: C:\\ARC");
    EXPECT_NE(body_row(2).find("READ CODEPLUG DATA FROM ARCHIVE FILE"), std::string::npos);
    EXPECT_EQ(body_at(2, 4, 20), "Model : KV450-470-C5");
    EXPECT_EQ(body_at(60, 4, 18), "Date : 07-Mar-2024");
    EXPECT_EQ(body_at(2, 6, 9), "Serial #:");
    EXPECT_EQ(body_at(31, 6, 22), "Description : KORVALIS");
    EXPECT_EQ(body_at(45, 7, 15), "UHF 449-470 MHz");
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(test::rstrip(body_at(4, 6 + r, 21)), "SER" + std::to_string(r + 2));
    EXPECT_EQ(test::attr_at(4 + 1, 14 + 6),
              ui::colour_attr(config::config.highlight_colour, config::config.background));
}

TEST_F(GetScreenTest, GetReplacesTheCodeplugAndLeaves) {
    write_codeplug("C:\\ARC", "SER1", 12, "MODEL ONE");
    write_codeplug("C:\\ARC", "SER2", 20, "MODEL TWO");
    reset_archive_index();
    archive_index.entry[++archive_index.count] = entry_of("SER1");
    archive_index.entry[++archive_index.count] = entry_of("SER2", "WATER WORKS");
    ASSERT_TRUE(write_archive_index("C:\\ARC"));
    editor::codeplug_from_radio = true;
    // The previous station's customer is not offered for this one.
    save_customer = "CITY FIRE";
    EXPECT_TRUE(get(key(8) + key(2)));
    EXPECT_EQ(save_customer, "");
    EXPECT_TRUE(get(kDown + key(8) + key(2)));
    EXPECT_EQ(save_customer, "WATER WORKS");
    EXPECT_EQ(editor::radio_config.model_number, "MODEL TWO");
    EXPECT_EQ(editor::radio_config.mode_count, 20);
    EXPECT_EQ(editor::radio_config.serial_number, "SER2");
    EXPECT_EQ(editor::radio_config.model_text, "KORVALIS         ");
    EXPECT_TRUE(editor::codeplug_from_archive);
    EXPECT_FALSE(editor::codeplug_from_radio);
}

TEST_F(GetScreenTest, AFailedGetKeepsTheCodeplugItsFlagsAndItsPages) {
    editor::RadioConfig second;
    editor::radio_config = test::conventional_station(80, &second);
    editor::radio_config.serial_number = "KEEP ME";
    ASSERT_TRUE(store_mode_pages(editor::radio_config, second));
    const std::string page2 = slurp(arc_ / page_file_name(2));
    editor::codeplug_from_radio = true;
    editor::codeplug_modified = true;
    const editor::RadioConfig before = editor::radio_config;
    write_index("C:\\ARC", {"MISSING"});
    EXPECT_FALSE(get(key(8)));
    EXPECT_TRUE(screen_shows("GET ARCHIVE FILE FAILED"));
    EXPECT_FALSE(get(key(8) + key(2)));  // the screen stays
    EXPECT_TRUE(screen_shows("GET/SAVE:READ FILE"));
    EXPECT_EQ(editor::radio_config, before);
    EXPECT_TRUE(editor::codeplug_from_radio);
    EXPECT_FALSE(editor::codeplug_from_archive);
    EXPECT_TRUE(editor::codeplug_modified);
    EXPECT_EQ(slurp(arc_ / page_file_name(2)), page2);
}

// A file holding a value no screen would take: the box names its line and
// gives the screen's text, and nothing of the codeplug changes.
TEST_F(GetScreenTest, ARefusedFileNamesItsLineInTheBox) {
    write_codeplug("C:\\ARC", "SER1", 3);
    write_index("C:\\ARC", {"SER1"});
    const fs::path file = arc_ / archive::make_archive_name("SER1");
    std::string text = slurp(file);
    const size_t at = text.find("450.00625;");  // mode 1's receive frequency, line 51
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 9, "nan");
    test::spit(file, text);
    editor::codeplug_from_radio = true;
    const editor::RadioConfig before = editor::radio_config;
    EXPECT_FALSE(get(key(8)));
    EXPECT_TRUE(screen_shows("GET ARCHIVE FILE FAILED"));
    EXPECT_TRUE(screen_shows("Archive File Refused, Line 51"));
    EXPECT_TRUE(screen_shows(" FREQUENCY is 449.0 to 470.0 MHz"));
    EXPECT_EQ(editor::radio_config, before);
    EXPECT_FALSE(editor::codeplug_from_archive);
}

// Every failed GET says why in its box, which clears the status lines the
// reason was on: a technician is never left with the bare failure.
TEST_F(GetScreenTest, AFailedGetSaysWhyInTheBox) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing", [](const fs::path& file) { fs::remove(file); }, "Archive File Not Found"},
        {"cut short",
         [](const fs::path& file) {
             const std::string text = slurp(file);
             test::spit(file, text.substr(0, text.size() / 2));
         },
         "Archive File Incomplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_codeplug("C:\\ARC", "SER1", 3);
        write_index("C:\\ARC", {"SER1"});
        c.damage(arc_ / archive::make_archive_name("SER1"));
        const editor::RadioConfig before = editor::radio_config;
        EXPECT_FALSE(get(key(8)));
        EXPECT_TRUE(screen_shows("GET ARCHIVE FILE FAILED"));
        EXPECT_TRUE(screen_shows(c.reason));
        EXPECT_EQ(editor::radio_config, before);
    }
}

TEST_F(GetScreenTest, F8OnAnEmptyListIsRefused) {
    const editor::RadioConfig before = editor::radio_config;
    const int beeps = ui::beep_count();
    EXPECT_FALSE(get(key(8)));
    EXPECT_EQ(ui::status_lines.line1, "No Archive To Get:");
    EXPECT_EQ(ui::beep_count(), beeps + 1);
    EXPECT_FALSE(screen_shows("GET ARCHIVE FILE FAILED"));
    EXPECT_EQ(editor::radio_config, before);
}

TEST_F(GetScreenTest, ChangeArchiveWritesNoIndexAndF1IsNoKeyThere) {
    fs::create_directories(drive_ / "OTHER");
    write_index("C:\\OTHER", {"X1", "X2", "X3"});
    EXPECT_FALSE(get(key(4) + "C:\\NOWHERE" + key(1)));
    EXPECT_EQ(ui::status_lines.line1, "Key Not Defined.  See Menu Below.");
    EXPECT_FALSE(get(key(4) + typed_path("C:\\OTHER")));
    EXPECT_EQ(archive_index.count, 3);
    // A refusal for an earlier text does not stay once the path exists.
    EXPECT_FALSE(get(key(4) + typed_path("C:\\NOWHERE") + typed_path("C:\\OTHER")));
    EXPECT_EQ(ui::status_lines.line1, "");
    EXPECT_EQ(test::rstrip(test::text_at(42, 4, 38)), "");
    EXPECT_EQ(test::rstrip(body_at(4, 7, 21)), "X1");
    EXPECT_FALSE(fs::exists(arc_ / "KORVALIS.ARC"));
    EXPECT_FALSE(fs::exists(arc_ / kIndexLockName));
}

// ---- Two programs changing one index ----

TEST_F(PathTest, TwoProgramsAddingEntriesAtOnceLoseNone) {
    platform::use_clock(nullptr);  // real waits between the two processes
    write_index("C:\\ARC", {});
    auto add = [](const std::string& prefix) {
        for (int i = 0; i < 15; ++i) {
            const IndexUpdate done = update_archive_index("C:\\ARC", [&](ArchiveIndex& index) {
                index.entry[++index.count] = entry_of(prefix + std::to_string(i));
                return true;
            });
            if (done != IndexUpdate::written) return false;
        }
        return true;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(add("CHILD") ? 0 : 1);
    const bool parent_ok = add("PARENT");
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(parent_ok);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_archive_index("C:\\ARC"), 30);
}

TEST_F(PathTest, LeavingRewritesTheIndexAsItIsOnDiskNotAsItWasRead) {
    write_index("C:\\ARC", {"MINE"});
    read_archive_index("C:\\ARC");
    const ArchiveIndex as_read = archive_index;
    write_index("C:\\ARC", {"MINE", "THEIRS"});  // another program saved meanwhile
    archive_index = as_read;
    EXPECT_EQ(rewrite_archive_index("C:\\ARC"), IndexUpdate::written);
    EXPECT_EQ(read_archive_index("C:\\ARC"), 2);
    // A directory without an index gets an empty one, as on leaving SAVE.
    fs::create_directories(drive_ / "EMPTY");
    EXPECT_EQ(rewrite_archive_index("C:\\EMPTY"), IndexUpdate::written);
    EXPECT_EQ(slurp(drive_ / "EMPTY" / "KORVALIS.ARC"), "  0;\r\n");
}

// ---- Page files follow their codeplug ----

TEST_F(SaveScreenTest, A110ModeCodeplugIsSavedElsewhereAfterChangeArchive) {
    // GET a 110-mode codeplug from C:\ARC: its pages are written there.
    write_codeplug("C:\\ARC", "BIG110", 110, "MODEL BIG");
    write_index("C:\\ARC", {"BIG110"});
    ASSERT_TRUE(run(key(8) + key(2), [] { get_screen(5); }));
    ASSERT_EQ(editor::radio_config.mode_count, 110);
    ASSERT_TRUE(fs::exists(arc_ / page_file_name(2)));
    const std::string original = slurp(arc_ / make_archive_name("BIG110"));

    // CHANGE ARCHIVE to C:\OTHER on the SAVE screen and save there.
    fs::create_directories(drive_ / "OTHER");
    editor::radio_config.serial_number = "BIG110";
    EXPECT_TRUE(save(key(4) + typed_path("C:\\OTHER") + key(8) + key(2)));
    EXPECT_EQ(page_directory(), "C:\\ARC");
    EXPECT_EQ(slurp(drive_ / "OTHER" / make_archive_name("BIG110")), original);
    EXPECT_FALSE(fs::exists(drive_ / "OTHER" / page_file_name(1)));

    // A new codeplug writes its own pages in the archive directory of now;
    // the old codeplug's pages go.
    write_codeplug("C:\\OTHER", "BIG2", 60, "MODEL BIG2");
    EXPECT_EQ(page_directory(), "C:\\OTHER");
    EXPECT_FALSE(fs::exists(arc_ / page_file_name(2)));
    EXPECT_TRUE(fs::exists(drive_ / "OTHER" / page_file_name(2)));
    // Deleting the pages (a new read from the radios) lets the next go to
    // the archive directory.
    config::config.archive_path.set("C:\\ARC");
    delete_mode_pages();
    EXPECT_FALSE(fs::exists(drive_ / "OTHER" / page_file_name(2)));
    EXPECT_EQ(page_directory(), "C:\\ARC");
}

}  // namespace
