// File maintenance against scripted keys in temporary directories: the
// menu, CREATE PATH, and DELETE, RESTORE and UPDATE on real archive files.
#include <gtest/gtest.h>
#include <system_error>

#include "archive/archive_copy.h"
#include "archive/archive_operation_screen.h"
#include "archive/create_path_screen.h"
#include "archive/file_maintenance_menu.h"
#include "archive_screen_support.h"

using namespace archive;
using test::kDown;
using test::kEnter;
using test::kUp;
using test::slurp;
namespace fs = std::filesystem;

namespace {

// Each test scripts the keys for one screen and then checks what is left: the screen, the two
// status lines, the files and the global editor state. A script that runs out with the screen
// still open gives false. Leaving the screen gives true, so EXPECT_FALSE here means "still open"
// and not "failed".
class FileMaintenanceTest : public test::ArchiveScreenTest {
protected:
    bool menu(const std::string& keys) {
        return run(keys, [] { file_maintenance_menu(1); });
    }
    bool operation(ArchiveOperation op, const std::string& keys) {
        return run(keys, [op] { archive_operation(op, 18); });
    }
    // Reads the index back from disk, so a test sees what was written and not what the screen
    // still holds. The read goes through the global archive_index and replaces its contents. A
    // check of archive_index itself must therefore come before a call to this.
    static std::vector<std::string> serials_in(const std::string& dir) {
        std::vector<std::string> serials;
        const int count = read_archive_index(dir);
        // Entries count from 1. A count of zero or below gives an empty list.
        for (int i = 1; i <= count; ++i) serials.push_back(archive_index.entry[i].serial);
        return serials;
    }
    using Serials = std::vector<std::string>;
};

// Each script stops inside the screen it opened, which leaves that screen's title up to be
// checked.
TEST_F(FileMaintenanceTest, MenuShowsItsLinesAndItsKeysOpenTheScreens) {
    EXPECT_FALSE(menu(""));
    EXPECT_TRUE(screen_shows("FILE MAINTENANCE MENU"));
    EXPECT_TRUE(screen_shows("F4  - CREATE Directory Path"));
    EXPECT_TRUE(screen_shows("F7  - RESTORE Working Archive From Backup"));
    EXPECT_TRUE(screen_shows("FILE MAINT"));
    const std::pair<std::string, std::string> keys[] = {
        {key(4), "FILE MAINT:CREATE PATH"},
        {key(6), "FILE MAINT:DELETE ARCHIVE"},
        {key(7), "FILE MAINT :RESTORE ARCHIVE"},
        {key(8), "FILE MAINT:UPDATE BACKUP"},
    };
    for (const auto& [k, title] : keys) {
        EXPECT_FALSE(menu(k));
        EXPECT_TRUE(screen_shows(title)) << title;
    }
    // F10 on a screen goes back to the menu; F10 there leaves it.
    EXPECT_TRUE(menu(key(6) + key(10) + key(10)));
    // F3 opens nothing from this menu. The menu stays open and answers on the status line.
    EXPECT_FALSE(menu(key(3)));
    EXPECT_EQ(ui::status_lines.line1, "Key Not Defined.  See Menu Below.");
}

// ---- CREATE PATH ----

TEST_F(FileMaintenanceTest, CreatePathNewExistingAndMissingParent) {
    // The order of the cases matters: the first creates NEWARC, and the second needs it to be
    // there already.
    const struct {
        std::string path;
        std::string status1;
        std::string status2;
    } cases[] = {
        {"C:\\NEWARC", "Directory Created", ""},
        {"C:\\NEWARC", "Directory Already Exists", ""},
        {"C:\\NOPARENT\\CHILD", "Not A Valid Entry.", ""},
        // A plain file of that name is no directory that exists.
        {"C:\\AFILE", "Not A Valid Entry.", ""},
    };
    // This must exist before the loop, because the last case asks for a directory under the name
    // of this file.
    test::spit(drive_ / "AFILE", "not a directory\n");
    for (const auto& c : cases) {
        EXPECT_FALSE(run(typed_path(c.path), [] { create_path_screen(18); }));
        EXPECT_EQ(ui::status_lines.line1, c.status1) << c.path;
        EXPECT_EQ(ui::status_lines.line2, c.status2) << c.path;
    }
    // A new directory gets an index at once, holding a count of zero.
    EXPECT_EQ(slurp(drive_ / "NEWARC" / "KORVALIS.ARC"), "  0;\r\n");
    // One level is created at a time. The missing parent is refused and not made along the way.
    EXPECT_FALSE(fs::exists(drive_ / "NOPARENT"));
    // The configured path is not changed, and starts the field.
    EXPECT_EQ(config::config.archive_path.text(), "C:\\ARC");
    // With no keys the screen is drawn and then stops at its first read, so the field still shows
    // its starting value.
    EXPECT_FALSE(run("", [] { create_path_screen(18); }));
    EXPECT_EQ(body_at(1, 1, 20), "Path Name:    C:\\ARC");
}

TEST_F(FileMaintenanceTest, CreatedDirectoryWithoutItsIndexSaysSo) {
    platform::inject_file_error(ENOSPC, 1000, platform::FileOp::write);
    EXPECT_FALSE(run(typed_path("C:\\FULL"), [] { create_path_screen(18); }));
    // Clears the injected error, so that later file work does not meet it.
    platform::inject_file_error(0, 0);
    EXPECT_EQ(ui::status_lines.line1, "Directory Created");
    EXPECT_EQ(ui::status_lines.line2, "Archive NOT Created");
    EXPECT_TRUE(fs::is_directory(drive_ / "FULL"));
}

// ---- DELETE ----

TEST_F(FileMaintenanceTest, DeletingTheLastEntryMovesTheSelectionToTheNewLast) {
    // The index is built by hand because A3 needs its own customer name. The count is raised
    // before it is used as the subscript, so A1 lands in entry 1 and A3 in entry 3.
    reset_archive_index();
    for (const char* s : {"A1", "A2"}) archive_index.entry[++archive_index.count] = entry_of(s);
    archive_index.entry[++archive_index.count] = entry_of("A3", "CITY FIRE");
    ASSERT_TRUE(write_archive_index("C:\\ARC"));
    for (const char* s : {"A1", "A2", "A3"}) test::spit(arc_ / make_archive_name(s), "x\r\n");
    // The question names the file and the customer; F10 keeps the file.
    EXPECT_FALSE(operation(ArchiveOperation::remove, kUp + key(7)));
    // The script ended while the question was waiting for its answer, so its text is still on the
    // screen.
    EXPECT_TRUE(screen_shows("DELETE THE ARCHIVE FILE"));
    EXPECT_TRUE(screen_shows(make_archive_name("A3")));
    EXPECT_TRUE(screen_shows("Customer : CITY FIRE"));
    EXPECT_FALSE(operation(ArchiveOperation::remove, kUp + key(7) + key(10)));
    EXPECT_EQ(serials_in("C:\\ARC"), (Serials{"A1", "A2", "A3"}));
    EXPECT_TRUE(fs::exists(arc_ / make_archive_name("A3")));
    // F2 deletes it and says so.
    EXPECT_FALSE(operation(ArchiveOperation::remove, kUp + key(7) + key(2)));
    EXPECT_EQ(ui::status_lines.line1, "Archive File Deleted:");
    EXPECT_EQ(ui::status_lines.line2, make_archive_name("A3"));
    EXPECT_EQ(serials_in("C:\\ARC"), (Serials{"A1", "A2"}));
    EXPECT_FALSE(fs::exists(arc_ / make_archive_name("A3")));
    EXPECT_TRUE(fs::exists(arc_ / make_archive_name("A2")));
    // The list shows the new last entry selected, its details on row 5.
    EXPECT_EQ(test::attr_at(4 + 1, 8 + 6), ui::colour_attr(config::config.highlight_colour, config::config.background));
    EXPECT_EQ(test::rstrip(body_at(4, 8, 21)), "A2");
    EXPECT_EQ(body_at(2, 5, 20), "Model : KV450-470-C5");
    EXPECT_EQ(body_at(30, 3, 20), "RADIO SERIAL NUMBERS");
    // The rule under the heading is as long as the heading, 20 characters of the code page 437
    // line character.
    EXPECT_EQ(body_at(30, 4, 20), std::string(20, '\xC4'));
    EXPECT_EQ(body_at(1, 1, 20), "Archive Path: C:\\ARC");
}

// The index file is kept with a count of zero. It is not removed along with its last entry.
TEST_F(FileMaintenanceTest, DeletingTheOnlyEntryLeavesAnIndexOfNone) {
    write_index("C:\\ARC", {"ONLY"});
    test::spit(arc_ / make_archive_name("ONLY"), "x\r\n");
    EXPECT_FALSE(operation(ArchiveOperation::remove, key(7) + key(2)));
    EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), "  0;\r\n");
    EXPECT_FALSE(fs::exists(arc_ / make_archive_name("ONLY")));
    // F7 on the empty list now is refused.
    const int beeps = ui::beep_count();
    EXPECT_FALSE(operation(ArchiveOperation::remove, key(7)));
    EXPECT_EQ(ui::status_lines.line1, "No Archive Selected:");
    EXPECT_EQ(ui::beep_count(), beeps + 1);
}

// An entry's file name comes from the index file and may hold a path. A name that leads out of the
// archive directory is refused for both delete and copy, before a file or an index is changed.
TEST_F(FileMaintenanceTest, AnEntryWhoseNameClimbsOutIsLeftAlone) {
    test::spit(drive_ / "VICTIM", "precious\r\n");
    reset_archive_index();
    archive_index.count = 1;
    archive_index.entry[1] = entry_of("EVIL");
    // Seen from C:\ARC this names C:\VICTIM, the file written above.
    archive_index.entry[1].file_name = "..\\VICTIM";
    ASSERT_TRUE(write_archive_index("C:\\ARC"));
    const std::string index = slurp(arc_ / "KORVALIS.ARC");
    EXPECT_FALSE(operation(ArchiveOperation::remove, key(7) + key(2)));
    EXPECT_EQ(ui::status_lines.line1, "Archive Name Not Valid");
    EXPECT_EQ(slurp(drive_ / "VICTIM"), "precious\r\n");
    EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), index);
    // Nor is it copied.
    EXPECT_FALSE(operation(ArchiveOperation::update, key(7)));
    EXPECT_EQ(ui::status_lines.line1, "Archive Name Not Valid");
    // The refusal comes before the target is touched, so the backup has not even received an
    // index.
    EXPECT_FALSE(fs::exists(bak_ / "KORVALIS.ARC"));
}

// ---- RESTORE and UPDATE ----

TEST_F(FileMaintenanceTest, RestoreReplacesAnEntryInItsSlotAndAppendsANewOne) {
    write_codeplug("C:\\BAK", "R1", 12, "BACKUP R1");
    write_codeplug("C:\\BAK", "R2", 70, "BACKUP R2");
    write_index("C:\\BAK", {"R1", "R2"});
    // R1 differs between the two directories, so the comparison of the files below can only hold
    // if the working one was replaced.
    write_codeplug("C:\\ARC", "R1", 3, "WORKING R1");
    // R1 stands between two others, so removing it and appending it again would show as a changed
    // order.
    write_index("C:\\ARC", {"W1", "R1", "W3"});
    // Replace: R1 is in the working index as entry 2.
    EXPECT_FALSE(operation(ArchiveOperation::restore, key(7)));
    EXPECT_EQ(ui::status_lines.line1, "Save Archive File Completed");
    EXPECT_EQ(serials_in("C:\\ARC"), (Serials{"W1", "R1", "W3"}));
    EXPECT_EQ(slurp(arc_ / make_archive_name("R1")), slurp(bak_ / make_archive_name("R1")));
    // The copied codeplug is also left in the editor as the current record, marked as coming from
    // an archive.
    EXPECT_EQ(editor::radio_config.model_number, "BACKUP R1");
    EXPECT_EQ(editor::radio_config.serial_number, "R1");
    EXPECT_TRUE(editor::codeplug_from_archive);
    // Append: R2 (70 modes, its pages in the working archive) is new there.
    EXPECT_FALSE(operation(ArchiveOperation::restore, kDown + key(7)));
    // This has to be checked before serials_in, which loads the working index over the list.
    EXPECT_EQ(archive_index.count, 2);  // the list shows the backup again
    EXPECT_EQ(serials_in("C:\\ARC"), (Serials{"W1", "R1", "W3", "R2"}));
    EXPECT_EQ(slurp(arc_ / make_archive_name("R2")), slurp(bak_ / make_archive_name("R2")));
    EXPECT_TRUE(fs::exists(arc_ / archive::page_file_name(2)));
    EXPECT_FALSE(fs::exists(bak_ / archive::page_file_name(2)));
    EXPECT_FALSE(editor::codeplug_modified);
}

TEST_F(FileMaintenanceTest, UpdateCopiesToTheBackup) {
    write_codeplug("C:\\ARC", "U1", 20, "WORKING U1");
    write_index("C:\\ARC", {"U1"});
    EXPECT_FALSE(operation(ArchiveOperation::update, key(7)));
    EXPECT_EQ(serials_in("C:\\BAK"), (Serials{"U1"}));
    EXPECT_EQ(slurp(bak_ / make_archive_name("U1")), slurp(arc_ / make_archive_name("U1")));
    EXPECT_EQ(editor::radio_config.model_number, "WORKING U1");

    // A backup path naming the working archive (another spelling of it
    // included) copies nothing onto itself.
    for (const char* backup : {"C:\\ARC", "\\arc\\"}) {
        // The second spelling has no drive, is in lower case and ends in a backslash, yet it is
        // taken as the same directory. Comparing the two paths as plain text would miss it.
        config::config.backup_path.set(backup);
        const std::string file = slurp(arc_ / make_archive_name("U1"));
        const int beeps = ui::beep_count();
        EXPECT_FALSE(operation(ArchiveOperation::update, key(7)));
        EXPECT_EQ(ui::status_lines.line1, "Source And Target Are One Path:");
        EXPECT_EQ(ui::status_lines.line2, "Nothing Copied.");
        EXPECT_EQ(ui::beep_count(), beeps + 1);
        EXPECT_EQ(slurp(arc_ / make_archive_name("U1")), file);
    }
}

// Forty entries fill an index. A serial number that is not among them is refused before its
// archive file is written, so no file is left without an entry.
TEST_F(FileMaintenanceTest, ANewNameForAFullTargetIsRefused) {
    std::vector<std::string> forty;
    for (int i = 1; i <= 40; ++i) forty.push_back("T" + std::to_string(i));
    write_index("C:\\ARC", forty);
    const std::string index = slurp(arc_ / "KORVALIS.ARC");
    write_codeplug("C:\\BAK", "NEW", 5, "NEW ONE");
    write_index("C:\\BAK", {"NEW"});
    // Taken after the setup calls, so that a change they may make to the record is not counted
    // against the restore.
    const editor::RadioConfig before = editor::radio_config;
    EXPECT_FALSE(operation(ArchiveOperation::restore, key(7)));
    EXPECT_TRUE(screen_shows("No more room for additional archives"));
    EXPECT_FALSE(fs::exists(arc_ / make_archive_name("NEW")));
    EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), index);
    EXPECT_EQ(editor::radio_config, before);
}

// A restore loads the copied codeplug into the editor, which would overwrite unsaved changes. The
// modified flag stays set through all three runs, so the question comes up in each of them.
TEST_F(FileMaintenanceTest, AModifiedCodeplugIsAskedForFirst) {
    write_codeplug("C:\\BAK", "M1", 5, "FROM BACKUP");
    write_index("C:\\BAK", {"M1"});
    editor::radio_config.model_number = "MY CHANGES";
    editor::codeplug_modified = true;
    EXPECT_FALSE(operation(ArchiveOperation::restore, key(7)));
    EXPECT_TRUE(screen_shows("!!! WARNING !!!"));
    EXPECT_TRUE(screen_shows("NOT Been PROGRAMMED or SAVED"));
    // F10 copies nothing.
    EXPECT_FALSE(operation(ArchiveOperation::restore, key(7) + key(10)));
    EXPECT_FALSE(fs::exists(arc_ / make_archive_name("M1")));
    EXPECT_EQ(editor::radio_config.model_number, "MY CHANGES");
    // F2 replaces the record.
    EXPECT_FALSE(operation(ArchiveOperation::restore, key(7) + key(2)));
    EXPECT_TRUE(fs::exists(arc_ / make_archive_name("M1")));
    EXPECT_EQ(editor::radio_config.model_number, "FROM BACKUP");
    EXPECT_TRUE(editor::codeplug_modified);  // not changed by the copy
}

// The index lists GONE, but there is no such archive file. The source is read before the target is
// changed, so the working index stays as it was.
TEST_F(FileMaintenanceTest, AFailedReadWritesNothingAndF7OnAnEmptyListIsRefused) {
    write_index("C:\\BAK", {"GONE"});
    write_index("C:\\ARC", {"W1"});
    const std::string index = slurp(arc_ / "KORVALIS.ARC");
    EXPECT_FALSE(operation(ArchiveOperation::restore, key(7)));
    EXPECT_EQ(ui::status_lines.line1, "Archive File Not Found");
    EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), index);
    // A directory without an index file shows as an empty list, not as an error.
    fs::remove(bak_ / "KORVALIS.ARC");
    EXPECT_FALSE(operation(ArchiveOperation::restore, key(7)));
    EXPECT_EQ(ui::status_lines.line1, "No Archive Selected:");
}

TEST_F(FileMaintenanceTest, ChangeSourceAndTargetEditTheirRows) {
    fs::create_directories(drive_ / "BAK2");
    write_index("C:\\BAK2", {"B1", "B2"});
    // F3 edits the source path, which for RESTORE is the backup path. The new path is stored in
    // the configuration and the list is read again from it.
    EXPECT_FALSE(operation(ArchiveOperation::restore, key(3) + typed_path("C:\\BAK2")));
    EXPECT_EQ(config::config.backup_path.text(), "C:\\BAK2");
    EXPECT_EQ(archive_index.count, 2);
    // Only 20 columns are read: 14 up to the path and 6 of the path. The final 2 of BAK2 falls
    // outside, so the configuration check above is the one that proves the whole path.
    EXPECT_EQ(body_at(1, 1, 20), "Source Path:  C:\\BAK");
    EXPECT_FALSE(operation(ArchiveOperation::restore, key(4) + typed_path("C:\\NOPE")));
    EXPECT_EQ(ui::status_lines.line1, "Path Does Not Exist.");
    // For UPDATE the backup is the target, so F4 here changes the same setting that F3 changes
    // under RESTORE.
    EXPECT_FALSE(operation(ArchiveOperation::update, key(4) + typed_path("C:\\BAK")));
    EXPECT_EQ(config::config.backup_path.text(), "C:\\BAK");
    EXPECT_EQ(body_at(1, 2, 20), "Target Path:  C:\\BAK");
}

}  // namespace

namespace {

// The file goes, or comes, but the index cannot be written: the operation
// is not reported as done.
TEST_F(FileMaintenanceTest, AnIndexThatCannotBeWrittenIsNotReportedAsDone) {
    write_codeplug("C:\\ARC", "N1", 20, "WORKING N1");
    write_index("C:\\ARC", {"N1"});
    // The entry is copied out by value, because later index reads replace archive_index.
    const ArchiveEntry entry = [] {
        read_archive_index("C:\\ARC");
        return archive_index.entry[1];
    }();
    // The archive file's replace goes through, the index's rename fails.
    platform::inject_file_error(EIO, 1, platform::FileOp::rename, 1);
    EXPECT_EQ(copy_archive_entry(entry, "C:\\ARC", "C:\\BAK"), CopyResult::not_copied);
    platform::inject_file_error(0, 0);
    EXPECT_EQ(ui::status_lines.line1, "Archive NOT Updated.");
    // With the system's reason, as SAVE gives it.
    const std::string reason = std::generic_category().message(EIO).substr(0, 38);
    // The reason is cut to its first 38 characters. A shorter message is compared whole.
    EXPECT_EQ(ui::status_lines.line2, reason);

    // A delete whose index write fails.
    platform::inject_file_error(EIO, 1, platform::FileOp::rename);
    // No rename is let through this time, so the first one fails. The copy above needed one to
    // pass because the archive file is replaced before the index.
    EXPECT_FALSE(delete_archive("C:\\ARC", entry));
    platform::inject_file_error(0, 0);
    EXPECT_EQ(ui::status_lines.line1, "Archive NOT Updated.");
    EXPECT_EQ(ui::status_lines.line2, reason);
}

}  // namespace
