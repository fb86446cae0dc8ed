// The CHANGE/VIEW menu in the real program, as a technician meets it.
#include <gtest/gtest.h>

#include "program_files.h"
#include "tmux_session.h"

namespace {

using e2e::ProgramDir;
using e2e::TmuxSession;

TEST(ChangeViewE2E, RefusedBeforeAReadOrGetAndTheMainMenuGoesOn) {
    ProgramDir dir;
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());
    TmuxSession session("./KORVALIS; sleep 60", dir.path());
    ASSERT_TRUE(session.wait_for("Press any key to continue")) << session.screen_text();
    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for("Select Function Key F1 - F10.")) << session.screen_text();

    session.send_keys("F4");
    ASSERT_TRUE(session.wait_for("A CodePlug Must Be READ")) << session.screen_text();
    const std::string box = session.screen_text();
    EXPECT_NE(box.find("Via GET/SAVE Function"), std::string::npos) << box;
    EXPECT_NE(box.find("Before CHANGE/VIEW"), std::string::npos) << box;
    // The main menu stands under the box, and only F2 closes it.
    EXPECT_NE(box.find("MAIN MENU"), std::string::npos) << box;
    session.send_keys("F10");
    ASSERT_TRUE(session.wait_for("Key Not Defined.  See Menu Below.")) << session.screen_text();
    session.send_keys("F2");
    ASSERT_TRUE(session.wait_gone("A CodePlug Must Be READ")) << session.screen_text();
    EXPECT_NE(session.row(14).find("F4  - CHANGE/CREATE/VIEW Codeplug Data"), std::string::npos)
        << session.screen_text();
    EXPECT_EQ(session.row(24).substr(0, 4), "HELP");
    // Nothing was opened: leaving asks without the unsaved-changes warning.
    session.send_keys("F10");
    ASSERT_TRUE(session.wait_for("Press F10 to Exit to DOS or")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("Will Be Lost"), std::string::npos) << session.screen_text();
}

}  // namespace
