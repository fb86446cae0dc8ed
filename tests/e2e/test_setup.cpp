// Setup in the real program: a first start without KORVALIS.CFG opens the
// setup menu before the title page, and a wrong port is explained on the
// PC configuration after COMM TEST.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "program_files.h"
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
