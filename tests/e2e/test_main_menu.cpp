// The real program in an 80 x 25 terminal: the main menu as a technician
// sees it, its keys, and the terminal left as it was found.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "program_files.h"
#include "tmux_session.h"

namespace {

using e2e::ProgramDir;
using e2e::TmuxSession;

class MainMenuE2E : public ::testing::Test {
protected:
    void SetUp() override { e2e::write_bytes(dir_.file("KORVALIS.CFG"), e2e::default_config_bytes()); }

    // Starts the launcher from the program directory, recording the
    // terminal's modes before and after and the program's exit status.
    void start(const std::vector<std::string>& env = {}) {
        session_ = std::make_unique<TmuxSession>(
            "stty -a > stty.before; ./KORVALIS; echo $? > status; stty -a > stty.after; sleep 60", dir_.path(), env);
        ASSERT_TRUE(session_->wait_for("Press any key to continue")) << session_->screen_text();
        session_->send_keys("Enter");
        ASSERT_TRUE(session_->wait_for("Select Function Key F1 - F10.")) << session_->screen_text();
    }
    // Waits until the program has ended; its exit status.
    int finished() {
        const bool done =
            TmuxSession::poll_until([&] { return !e2e::read_text(dir_.file("stty.after")).empty(); }, 5000);
        if (!done) return -1;
        return std::stoi(e2e::read_text(dir_.file("status")));
    }

    ProgramDir dir_;
    std::unique_ptr<TmuxSession> session_;
};

TEST_F(MainMenuE2E, MenuFrameAndKeyBarStandWhereTheyBelong) {
    start();
    const auto& s = *session_;
    EXPECT_EQ(s.row(1).substr(0, 3), "╔");
    EXPECT_EQ(s.row(2), "║HALVERON Radio Service Software        ║Select Function Key F1 - F10.         ║");
    EXPECT_EQ(s.row(8), "║                                   MAIN MENU                                  ║");
    const char* items[] = {
        "F1  - HELP",
        "F2  - SERVICE Align Remote Option",
        "F3  - GET/SAVE/PROGRAM Codeplug Data",
        "F4  - CHANGE/CREATE/VIEW Codeplug Data",
        "F5  - PRINT Codeplug Data",
        "F6  - FILE MAINTENANCE",
        "F7  - ",
        "F8  - ",
        "F9  - SETUP Computer Configuration",
        "F10 - EXIT Radio Service Software, Return to DOS",
    };
    for (int i = 0; i < 10; ++i) {
        std::string row = s.row(11 + i);
        EXPECT_EQ(row.substr(0, 3 + 7), "║       ") << i;
        EXPECT_EQ(row.substr(3 + 7, std::string(items[i]).size()), items[i]) << i;
    }
    EXPECT_EQ(s.row(23), " F1       F2       F3      F4      F5      F6      F7      F8      F9      F10  ");
    EXPECT_EQ(s.row(24), "HELP     ALIGN     GET   CHANGE   PRINT   FILE                    SETUP    EXIT ");
    // TO DOS ends in the last cell of the screen, and nothing scrolled.
    EXPECT_EQ(s.row(25), "        REMOTE    SAVE    VIEW           MAINT.                           TO DOS");
    // Colour: the body on blue, the key bar light grey on black.
    const std::string attributes = s.screen_with_attributes();
    EXPECT_NE(attributes.find("44m"), std::string::npos) << attributes;
    EXPECT_FALSE(s.cursor_visible());
}

TEST_F(MainMenuE2E, UndefinedKeyIsAnswered) {
    start();
    for (const char* key : {"F7", "F8", "Enter", "Up", "NPage"}) {
        session_->send_keys(key);
        EXPECT_TRUE(session_->wait_for("Key Not Defined.  See Menu Below.")) << key;
        session_->send_keys("F10");  // any box and back, so the next key is seen afresh
        ASSERT_TRUE(session_->wait_for("Press F2 to Continue Program"));
        session_->send_keys("F2");
        ASSERT_TRUE(session_->wait_gone("Press F2 to Continue Program"));
    }
}

TEST_F(MainMenuE2E, EscAndCtrlCAskToLeaveAndF2Continues) {
    start();
    // Ctrl-C does not interrupt the program: it answers as Esc does.
    for (const char* key : {"Escape", "C-c"}) {
        session_->send_keys(key);
        ASSERT_TRUE(session_->wait_for("Press F10 to Exit to DOS or")) << key << "\n" << session_->screen_text();
        EXPECT_NE(session_->screen_text().find("CONTINUE                 QUIT"), std::string::npos);
        session_->send_keys("F2");
        ASSERT_TRUE(session_->wait_gone("Press F10 to Exit to DOS or")) << key;
        EXPECT_EQ(session_->row(12).substr(0, 3 + 7 + 11), "║       F2  - SERVI") << key;
        EXPECT_EQ(session_->row(24).substr(0, 4), "HELP") << key;
    }
}

TEST_F(MainMenuE2E, F10TwiceLeavesWithTheTerminalAsItWas) {
    // TERM=linux has no alternate screen: what the program drew stays unless
    // it is wiped, and the shell carries on from the top left.
    for (const char* term : {"", "linux"}) {
        SCOPED_TRACE(term);
        std::filesystem::remove(dir_.file("stty.after"));
        start(*term ? std::vector<std::string>{std::string("TERM=") + term} : std::vector<std::string>{});
        session_->send_keys("F10");
        ASSERT_TRUE(session_->wait_for("Press F10 to Exit to DOS or"));
        session_->send_keys("F10");
        EXPECT_EQ(finished(), 0);
        EXPECT_EQ(e2e::read_text(dir_.file("stty.before")), e2e::read_text(dir_.file("stty.after")));
        EXPECT_TRUE(session_->cursor_visible());
        EXPECT_TRUE(session_->blank()) << session_->screen_text();
        if (*term) {
            EXPECT_EQ(session_->cursor_position(), "0,0");
        }
    }
}

}  // namespace
