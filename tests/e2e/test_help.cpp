// The help viewer in the real program, as a technician meets it: F1 on the
// main menu, the pages, the keyboard help, back to the menu as it was, and
// a program directory without its help file.
#include <filesystem>
#include <gtest/gtest.h>

#include "program_files.h"
#include "tmux_session.h"

namespace {

using e2e::ProgramDir;
using e2e::TmuxSession;

// Drives ./KORVALIS in a terminal session and judges the help viewer by the text on the screen.
// SetUp writes the configuration first, then each test calls start() once, keeps the menu's text
// and walks through the help with press(). Leaving the help counts as right only when the whole
// screen equals the kept text again.
class HelpE2E : public ::testing::Test {
protected:
    void SetUp() override { e2e::write_bytes(dir_.file("KORVALIS.CFG"), e2e::default_config_bytes()); }

    void start() {
        // The sleep keeps the session open if the program ends early, so its last screen can still
        // be put in the failure message.
        session_ = std::make_unique<TmuxSession>("./KORVALIS; sleep 60", dir_.path());
        ASSERT_TRUE(session_->wait_for_main_menu()) << session_->screen_text();
        // The tests copy the screen straight after start(), so the prompt has to be drawn by then.
        ASSERT_TRUE(session_->wait_for("Select Function Key F1 - F10.")) << session_->screen_text();
    }
    // Sends a key and waits until the screen shows `text`.
    void press(const std::string& key, const std::string& text) {
        // Pass a text the screen does not show yet: one already there would end the wait before
        // the key has had its effect.
        session_->send_keys(key);
        ASSERT_TRUE(session_->wait_for(text)) << key << " should show " << text << "\n" << session_->screen_text();
    }

    ProgramDir dir_;
    // Declared after dir_, so it is destroyed first, while the directory the program runs in still
    // exists.
    std::unique_ptr<TmuxSession> session_;
};

TEST_F(HelpE2E, F1OnTheMainMenuShowsItsHelpPageByPageAndF10GivesTheMenuBack) {
    start();
    const std::string menu = session_->screen_text();

    press("F1", "Page = 01 of 03");
    const auto& s = *session_;
    EXPECT_NE(s.row(5).find(":HELP"), std::string::npos) << s.screen_text();
    EXPECT_NE(s.row(7).find("MAIN MENU"), std::string::npos) << s.screen_text();
    EXPECT_NE(s.row(9).find("The main menu is the start of every job."), std::string::npos);
    EXPECT_NE(s.row(24).find("KEYBOARD"), std::string::npos) << s.row(24);
    EXPECT_NE(s.row(24).find("EXIT"), std::string::npos) << s.row(24);
    EXPECT_EQ(s.screen_text().find("F3  - GET/SAVE/PROGRAM Codeplug Data"), std::string::npos)
        << "the help covers the menu";

    press("NPage", "Page = 02 of 03");
    EXPECT_NE(s.row(7).find("MAIN MENU (continued)"), std::string::npos) << s.screen_text();
    press("PPage", "Page = 01 of 03");
    // Paging back from the first page wraps round to the last, 01 to 03.
    press("PPage", "Page = 03 of 03");

    press("F2", "KEYBOARD HELP");
    // The topic was left on page 03 but comes back on page 01: closing the keyboard help starts it
    // again.
    press("F10", "Page = 01 of 03");
    EXPECT_NE(s.row(9).find("The main menu is the start of every job."), std::string::npos);

    session_->send_keys("F10");
    ASSERT_TRUE(session_->wait_gone(":HELP")) << s.screen_text();
    // Polled, since the heading can be gone before the rest of the menu is redrawn.
    ASSERT_TRUE(TmuxSession::poll_until([&] { return s.screen_text() == menu; }, 5000)) << "before:\n"
                                                                                        << menu << "after:\n"
                                                                                        << s.screen_text();
}

TEST_F(HelpE2E, KeyboardAndStatusHelpAndEscOrCtrlCLeavesTheHelpOnly) {
    start();
    const std::string menu = session_->screen_text();
    for (const char* key : {"Escape", "C-c"}) {
        press("F1", "Page = 01 of 03");
        press("F2", "KEYBOARD HELP");
        // Two screens deep in the help, one Esc or Ctrl-C must reach the menu, where F10 steps
        // back from the keyboard help to the topic.
        press("F9", "STATUS MESSAGES");
        session_->send_keys(key);
        ASSERT_TRUE(TmuxSession::poll_until([&] { return session_->screen_text() == menu; }, 5000))
            << key << "\n"
            << session_->screen_text();
    }
}

TEST_F(HelpE2E, ShiftF1OpensTheHelpScreenWithoutATopic) {
    start();
    const std::string menu = session_->screen_text();
    press("S-F1", "Key Not Defined.  See Menu Below.");
    EXPECT_NE(session_->row(5).find(":HELP"), std::string::npos);
    session_->send_keys("F10");
    ASSERT_TRUE(TmuxSession::poll_until([&] { return session_->screen_text() == menu; }, 5000))
        << session_->screen_text();
}

TEST_F(HelpE2E, WithoutTheHelpFileTheHelpSaysSoUntilF10) {
    // Done before start(), so the program never sees the file.
    std::filesystem::remove(dir_.file("KORVALIS.HLP"));
    start();
    const std::string menu = session_->screen_text();
    press("F1", "Help File Not Found.");
    EXPECT_NE(session_->row(5).find(":HELP"), std::string::npos);
    // On the main menu F3 is a defined key; this answer shows that the help still takes the keys.
    press("F3", "Key Not Defined.  See Menu Below.");
    session_->send_keys("F10");
    ASSERT_TRUE(TmuxSession::poll_until([&] { return session_->screen_text() == menu; }, 5000))
        << session_->screen_text();
}

}  // namespace
