// File maintenance from the main menu's F6 in the real program: a backup
// directory created, a radio copied into it, then deleted from the working
// archive, the files checked on disk after each step.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "program_files.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramDir;
using e2e::TmuxSession;

fs::path archive_fixture(const std::string& name) { return fs::path(KORVALIS_TEST_FIXTURES_DIR) / "archive" / name; }

TEST(FileMaintenanceE2E, CreateUpdateBackupAndDeleteFromTheMainMenu) {
    ProgramDir dir;
    // Blank paths: the working archive is the program directory.
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());
    for (const char* name : {"KORVALIS.ARC", "B123ABC4.567"}) fs::copy_file(archive_fixture(name), dir.file(name));
    const std::string radio = e2e::read_text(dir.file("B123ABC4.567"));

    TmuxSession session("./KORVALIS", dir.path());
    ASSERT_TRUE(session.wait_for_main_menu()) << session.screen_text();
    session.send_keys("F6");
    ASSERT_TRUE(session.wait_for("FILE MAINTENANCE MENU")) << session.screen_text();

    // CREATE PATH: a new directory with an empty index.
    session.send_keys("F4");
    ASSERT_TRUE(session.wait_for("Path Name:")) << session.screen_text();
    session.type("BAK");
    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for("Directory Created")) << session.screen_text();
    EXPECT_EQ(e2e::read_text(dir.file("BAK/KORVALIS.ARC")), "  0;\r\n");
    session.send_keys("F10");
    ASSERT_TRUE(session.wait_for("FILE MAINTENANCE MENU")) << session.screen_text();

    // UPDATE BACKUP into it. The backup path starts as the archive path: a
    // copy onto itself is refused. Then the target path is changed to BAK.
    session.send_keys("F8");
    ASSERT_TRUE(session.wait_for("RADIO SERIAL NUMBERS")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("123ABC4567")) << session.screen_text();
    session.send_keys("F7");
    ASSERT_TRUE(session.wait_for("Source And Target Are One Path:")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("Save Archive File Completed"), std::string::npos);
    session.send_keys("F4");
    session.type("BAK");
    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for("Target Path:  BAK")) << session.screen_text();
    session.send_keys("F7");
    ASSERT_TRUE(session.wait_for("Save Archive File Completed")) << session.screen_text();
    // The copy goes through the codeplug in memory: the file comes out as
    // the program writes it, which for this hand-made fixture differs only
    // where it is not in the program's own form (a tone duration off its
    // step, a squelch type text with a code after it).
    const std::string copied = e2e::read_text(dir.file("BAK/B123ABC4.567"));
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), std::count(radio.begin(), radio.end(), '\n'));
    EXPECT_EQ(copied.substr(0, 400), radio.substr(0, 400));
    EXPECT_NE(e2e::read_text(dir.file("BAK/KORVALIS.ARC")).find("123ABC4567;"), std::string::npos);
    session.send_keys("F10");
    ASSERT_TRUE(session.wait_for("FILE MAINTENANCE MENU")) << session.screen_text();

    // DELETE from the working archive: asked first, naming the file; F10
    // keeps it, F2 deletes the file and its entry and says so.
    session.send_keys("F6");
    ASSERT_TRUE(session.wait_for("DELETE ARCHIVE")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("123ABC4567")) << session.screen_text();
    session.send_keys("F7");
    ASSERT_TRUE(session.wait_for("DELETE THE ARCHIVE FILE")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("B123ABC4.567")) << session.screen_text();
    session.send_keys("F10");
    ASSERT_TRUE(session.wait_gone("DELETE THE ARCHIVE FILE")) << session.screen_text();
    EXPECT_TRUE(fs::exists(dir.file("B123ABC4.567")));
    session.send_keys("F7");
    ASSERT_TRUE(session.wait_for("DELETE THE ARCHIVE FILE")) << session.screen_text();
    session.send_keys("F2");
    ASSERT_TRUE(session.wait_for("Archive File Deleted:")) << session.screen_text();
    ASSERT_TRUE(session.wait_gone("123ABC4567")) << session.screen_text();
    EXPECT_FALSE(fs::exists(dir.file("B123ABC4.567")));
    EXPECT_EQ(e2e::read_text(dir.file("KORVALIS.ARC")).substr(0, 6), "  2;\r\n");
    EXPECT_EQ(e2e::read_text(dir.file("BAK/B123ABC4.567")), copied);

    // Back to the main menu.
    session.send_keys("F10");
    ASSERT_TRUE(session.wait_for("FILE MAINTENANCE MENU")) << session.screen_text();
    session.send_keys("F10");
    ASSERT_TRUE(session.wait_for("MAIN MENU")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("FILE MAINTENANCE MENU"), std::string::npos);
}

}  // namespace
