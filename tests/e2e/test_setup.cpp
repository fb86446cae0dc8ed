// Setup in the real program: a first start without KORVALIS.CFG opens the
// setup menu before the title page, and a wrong port is explained on the
// PC configuration after COMM TEST.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "program_files.h"
#include "sim_process.h"
#include "tmux_session.h"

namespace {

using e2e::ProgramDir;
using e2e::TmuxSession;

// A key whose effect does not show; the next key waits a little, as the
// program drops keys typed ahead of its next read.
void press_unseen(TmuxSession& s, const std::string& key) {
    s.send_keys(key);
    test::settle_ms(200);
}

TEST(SetupE2E, FirstStartWithoutConfigurationOpensSetup) {
    ProgramDir dir;
    ASSERT_FALSE(std::filesystem::exists(dir.file("KORVALIS.CFG")));
    TmuxSession s("./KORVALIS", dir.path());
    ASSERT_TRUE(s.wait_for("SERVICE SOFTWARE CONFIGURATION MENU")) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("Press any key to continue"), std::string::npos) << "setup comes first";
    EXPECT_NE(s.row(5).find("SETUP"), std::string::npos);

    // The PC configuration: COMM TEST names the device behind COM 1, SAVE
    // writes the configuration file.
    s.send_keys("F3");
    ASSERT_TRUE(s.wait_for("CONFIGURE COMPUTER")) << s.screen_text();
    press_unseen(s, "Tab");
    s.send_keys("F3");
    ASSERT_TRUE(s.wait_for("COM 1 is " + test::idle_serial_line() + ": nothing comes back on the line."))
        << s.screen_text();
    EXPECT_TRUE(s.wait_for(" #5 - Power Failure")) << s.screen_text();
    s.send_keys("F8");
    ASSERT_TRUE(TmuxSession::poll_until([&] { return std::filesystem::exists(dir.file("KORVALIS.CFG")); }, 5000));
    EXPECT_EQ(std::filesystem::file_size(dir.file("KORVALIS.CFG")), 212u);

    // Back out: the title page, then the main menu.
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for("SERVICE SOFTWARE CONFIGURATION MENU")) << s.screen_text();
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for_main_menu()) << s.screen_text();
}

// A technician's first day: the first start offers an archive directory
// that exists, a station is read and saved there, and file maintenance asks
// before it deletes and refuses to copy the archive onto itself.
TEST(SetupE2E, FirstStartOffersAnArchiveThatTakesAReadAndSave) {
    if (!test::SimProcess::available()) GTEST_SKIP() << "no simulator";
    ProgramDir dir;
    // A run of the program directory itself may have made one already.
    std::filesystem::remove_all(dir.file("ARCHIVE"));
    test::SimProcess sim;
    ASSERT_EQ(sim.start(test::SimProcess::stations_dir() + "/vhf2_tone_b.stn"), "");
    TmuxSession s("./KORVALIS", dir.path(), {"KORVALIS_COM1=" + sim.slave()});
    const auto answer = [&](const std::string& text, const char* key) {
        ASSERT_TRUE(s.wait_for(text, 60'000)) << text << "\n" << s.screen_text();
        s.send_keys(key);
        ASSERT_TRUE(s.wait_gone(text, 60'000)) << text << "\n" << s.screen_text();
    };

    // Setup proposes ARCHIVE, made in the program directory; SAVE keeps it.
    ASSERT_TRUE(s.wait_for("SERVICE SOFTWARE CONFIGURATION MENU")) << s.screen_text();
    s.send_keys("F3");
    ASSERT_TRUE(s.wait_for("Archive \\ARCHIVE ")) << s.screen_text();
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("ARCHIVE")));
    s.send_keys("F8");
    ASSERT_TRUE(TmuxSession::poll_until([&] { return std::filesystem::exists(dir.file("KORVALIS.CFG")); }, 5000));
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for("SERVICE SOFTWARE CONFIGURATION MENU")) << s.screen_text();
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for_main_menu()) << s.screen_text();

    // READ: the menu's title and no bus notice afterwards.
    s.send_keys("F3");
    ASSERT_TRUE(s.wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << s.screen_text();
    s.send_keys("F2");
    sim.command("selector 3");
    ASSERT_NO_FATAL_FAILURE(answer("POSITION NO. 3", "F2"));
    ASSERT_TRUE(s.wait_gone("Reading in Progress", 120'000)) << s.screen_text();
    ASSERT_TRUE(s.wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << s.screen_text();
    ASSERT_TRUE(s.wait_for("KV146-174-C5")) << s.screen_text();
    EXPECT_NE(s.row(5).find("GET/SAVE "), std::string::npos) << s.screen_text();
    EXPECT_TRUE(s.wait_gone("Accessing Serial Bus.", 5000)) << s.screen_text();

    // SAVE into the archive offered, with a customer.
    s.send_keys("F7");
    ASSERT_TRUE(s.wait_for("Press F8 To Save File.")) << s.screen_text();
    s.type("CITY FIRE");
    s.send_keys("F8");
    ASSERT_NO_FATAL_FAILURE(answer("SUCCESSFULL", "F2"));
    EXPECT_NE(e2e::read_text(dir.file("ARCHIVE/KORVALIS.ARC")).find("CITY FIRE"), std::string::npos);
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for("MAIN MENU")) << s.screen_text();

    // UPDATE BACKUP: the backup path is the archive path; nothing copied.
    s.send_keys("F6");
    ASSERT_TRUE(s.wait_for("FILE MAINTENANCE MENU")) << s.screen_text();
    s.send_keys("F8");
    ASSERT_TRUE(s.wait_for("23V0410057")) << s.screen_text();
    s.send_keys("F7");
    ASSERT_TRUE(s.wait_for("Source And Target Are One Path:")) << s.screen_text();
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for("FILE MAINTENANCE MENU")) << s.screen_text();

    // DELETE asks, naming the customer; Esc keeps the file, F2 deletes it.
    s.send_keys("F6");
    ASSERT_TRUE(s.wait_for("23V0410057")) << s.screen_text();
    s.send_keys("F7");
    ASSERT_TRUE(s.wait_for("Customer : CITY FIRE")) << s.screen_text();
    ASSERT_NO_FATAL_FAILURE(answer("DELETE THE ARCHIVE FILE", "Escape"));
    EXPECT_NE(e2e::read_text(dir.file("ARCHIVE/KORVALIS.ARC")).find("23V0410057"), std::string::npos);
    s.send_keys("F7");
    ASSERT_NO_FATAL_FAILURE(answer("DELETE THE ARCHIVE FILE", "F2"));
    ASSERT_TRUE(s.wait_for("Archive File Deleted:")) << s.screen_text();
    EXPECT_EQ(e2e::read_text(dir.file("ARCHIVE/KORVALIS.ARC")).substr(0, 6), "  0;\r\n");
}

TEST(SetupE2E, WrongPortIsExplainedAfterCommTest) {
    ProgramDir dir;
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());
    TmuxSession s("./KORVALIS", dir.path(), {"KORVALIS_COM1=/dev/ttyKORVALIS-none"});
    ASSERT_TRUE(s.wait_for_main_menu()) << s.screen_text();
    EXPECT_TRUE(s.wait_for("Serial Port COM 1 Not Found:")) << s.screen_text();

    s.send_keys("F9");
    ASSERT_TRUE(s.wait_for("SERVICE SOFTWARE CONFIGURATION MENU")) << s.screen_text();
    s.send_keys("F3");
    ASSERT_TRUE(s.wait_for("CONFIGURE COMPUTER")) << s.screen_text();
    press_unseen(s, "Tab");
    s.send_keys("F3");
    ASSERT_TRUE(s.wait_for("COM 1 is /dev/ttyKORVALIS-none: there is no such device.")) << s.screen_text();
    EXPECT_TRUE(s.wait_for("Serial devices here:")) << s.screen_text();
    EXPECT_TRUE(s.wait_for("KORVALIS_COM1=device")) << s.screen_text();

    // Back on the main menu the port's problem is told again.
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for("SERVICE SOFTWARE CONFIGURATION MENU")) << s.screen_text();
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for("MAIN MENU")) << s.screen_text();
    EXPECT_TRUE(s.wait_for("Serial Port COM 1 Not Found:")) << s.screen_text();
}

}  // namespace
