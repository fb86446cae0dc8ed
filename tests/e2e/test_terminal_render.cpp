// The terminal's rendering of the screen, read back from tmux: colours as
// the terminal can show them, and a window too small for 80 x 25.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "program_files.h"
#include "tmux_session.h"

namespace {

// SGR colour parameters: 30-37 / 40-47 the basic colours, 90-97 the bright ones.
bool has_colour(const std::string& attributes, const char* pattern) {
    return std::regex_search(attributes, std::regex(std::string("\x1B\\[([0-9]+;)*") + pattern + "[;m]"));
}
const char* kBasicColour = "[34][0-7]";
const char* kBrightColour = "9[0-7]";
const char* kBold = "1";

// The tmux server of a session, from the pane's environment, for the
// commands the session object does not offer.
std::string server_socket(const e2e::TmuxSession& session) {
    std::ifstream in("/proc/" + std::to_string(session.pane_pid()) + "/environ");
    std::string var;
    while (std::getline(in, var, '\0'))
        if (var.rfind("TMUX=", 0) == 0) return var.substr(5, var.find(',') - 5);
    return {};
}

void resize(const e2e::TmuxSession& session, int cols, int rows) {
    e2e::run_output("tmux -S " + e2e::sh_quote(server_socket(session)) + " resize-window -t main -x " +
                    std::to_string(cols) + " -y " + std::to_string(rows));
}

struct ColourCase {
    const char* term;
    bool bright;  // foregrounds 8-15 as bright colours, else bold
};

TEST(TerminalRender, BrightForegroundsAsTheTerminalAllows) {
    const ColourCase kCases[] = {{"tmux-256color", true}, {"screen", false}};
    e2e::ProgramDir dir;
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());  // else setup opens first
    for (const ColourCase& c : kCases) {
        e2e::TmuxSession session("./KORVALS2.EXE", dir.path(), {std::string("TERM=") + c.term});
        ASSERT_TRUE(session.wait_for_main_menu()) << c.term;
        const std::string shown = session.screen_with_attributes();
        EXPECT_TRUE(has_colour(shown, kBasicColour)) << c.term;
        EXPECT_EQ(has_colour(shown, kBrightColour), c.bright) << c.term;
        EXPECT_EQ(has_colour(shown, kBold), !c.bright) << c.term;
    }
}

TEST(TerminalRender, NoColorGivesAttributesOnly) {
    e2e::ProgramDir dir;
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());  // else setup opens first
    e2e::TmuxSession session("./KORVALS2.EXE", dir.path(), {"NO_COLOR=1"});
    ASSERT_TRUE(session.wait_for_main_menu());
    const std::string shown = session.screen_with_attributes();
    EXPECT_FALSE(has_colour(shown, kBasicColour));
    EXPECT_FALSE(has_colour(shown, kBrightColour));
    EXPECT_TRUE(has_colour(shown, kBold));  // the bright foregrounds
}

TEST(TerminalRender, SmallWindowAsksToEnlargeAndIgnoresKeys) {
    e2e::ProgramDir dir;
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());  // else setup opens first
    e2e::TmuxSession session("./KORVALS2.EXE", dir.path());
    ASSERT_TRUE(session.wait_for_main_menu());
    const std::string full_screen = session.screen_text();

    resize(session, 70, 20);
    ASSERT_TRUE(session.wait_for("Please enlarge the terminal to 80 x 25 (now 70 x 20)")) << session.screen_text();
    EXPECT_NE(session.screen_text().find("F10 or Ctrl-C leaves"), std::string::npos) << session.screen_text();
    EXPECT_FALSE(session.cursor_visible());
    // A key typed blind would open the exit box.
    session.send_keys("Escape");
    test::settle_ms(200);

    resize(session, 80, 25);
    ASSERT_TRUE(session.wait_gone("Please enlarge"));
    ASSERT_TRUE(session.wait_for_main_menu());
    EXPECT_EQ(session.screen_text(), full_screen);
}

// Most terminal windows and logins open at 80 x 24: there, and in a window
// made too small later, F10 and Ctrl-C ask the exit box's question, and F10
// or Ctrl-C again ends the program in order.
struct TooSmallCase {
    const char* name;
    bool shrunk_on_main_menu;  // else started at 80 x 24
    const char* key;
    const char* second_key;
};
// Printed as its name: test output without memory addresses.
inline void PrintTo(const TooSmallCase& c, std::ostream* os) { *os << c.name; }

const TooSmallCase kTooSmallCases[] = {
    {"StartedAt80x24F10", false, "F10", "F10"},
    {"StartedAt80x24CtrlC", false, "C-c", "C-c"},
    {"ShrunkOnTheMainMenuCtrlC", true, "C-c", "F10"},
};

class TooSmall : public testing::TestWithParam<TooSmallCase> {};

TEST_P(TooSmall, F10AndCtrlCLeaveInOrder) {
    const TooSmallCase& c = GetParam();
    e2e::ProgramDir dir;
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());  // else setup opens first
    e2e::TmuxSession session("stty -a > stty.before; ./KORVALIS; echo $? > status; stty -a > stty.after; exec sleep 60",
                             dir.path(), {}, c.shrunk_on_main_menu ? 25 : 24);
    if (c.shrunk_on_main_menu) {
        ASSERT_TRUE(session.wait_for_main_menu()) << session.screen_text();
        resize(session, 80, 24);
    }
    ASSERT_TRUE(session.wait_for("Please enlarge the terminal to 80 x 25 (now 80 x 24)")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("F10 or Ctrl-C leaves")) << session.screen_text();
    session.send_keys(c.key);
    ASSERT_TRUE(session.wait_for("Press F10 to Exit to DOS or")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("F10 or Ctrl-C leaves, F2 or Esc goes back")) << session.screen_text();
    EXPECT_EQ(e2e::read_text(dir.file("stty.after")), "");  // still running
    session.send_keys(c.second_key);
    ASSERT_TRUE(e2e::TmuxSession::poll_until([&] { return !e2e::read_text(dir.file("stty.after")).empty(); }, 5000))
        << session.screen_text();
    EXPECT_EQ(e2e::read_text(dir.file("status")), "0\n");
    // The modes as found; the first line holds the window size, which the test changed.
    auto modes = [&](const char* file) {
        const std::string text = e2e::read_text(dir.file(file));
        return text.substr(text.find('\n') + 1);
    };
    ASSERT_FALSE(modes("stty.before").empty());
    EXPECT_EQ(modes("stty.after"), modes("stty.before"));
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_EQ(session.screen_text().find("Please enlarge"), std::string::npos) << session.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Keys, TooSmall, testing::ValuesIn(kTooSmallCases),
                         [](const testing::TestParamInfo<TooSmallCase>& param) { return param.param.name; });

}  // namespace

// Changes not programmed or saved: the small window's question is the exit
// box's warning; F2 goes back, and the program runs on with the changes.
TEST(TerminalRender, TooSmallWarnsOfUnsavedChangesBeforeLeaving) {
    e2e::ProgramDir dir;
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());  // the archive is the program directory
    const std::filesystem::path fixtures = std::filesystem::path(KORVALIS_TEST_FIXTURES_DIR) / "archive";
    for (const char* name : {"KORVALIS.ARC", "B123ABC4.567"})
        std::filesystem::copy_file(fixtures / name, dir.file(name));
    e2e::TmuxSession session("./KORVALIS; echo $? > status; exec sleep 60", dir.path());
    ASSERT_TRUE(session.wait_for_main_menu()) << session.screen_text();
    auto press = [&](const char* key, const char* shown) {
        session.send_keys(key);
        ASSERT_TRUE(session.wait_for(shown)) << key << "\n" << session.screen_text();
    };
    // GET the archive file, then open the timeout timer: a change.
    press("F3", "GET/SAVE/PROGRAM Codeplug Data Menu");
    press("F3", "GET/SAVE:READ FILE");
    press("F8", "GET ARCHIVE FILE WAS");
    press("F2", "GET/SAVE/PROGRAM Codeplug Data Menu");
    press("F10", "Select Function Key F1 - F10.");
    press("F4", "CHANGE/VIEW");
    press("F2", "Timeout");
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for_main_menu()) << session.screen_text();

    resize(session, 80, 24);
    ASSERT_TRUE(session.wait_for("Please enlarge the terminal")) << session.screen_text();
    press("F10", "CodePlug Modifications Have");
    EXPECT_NE(session.screen_text().find("NOT Been PROGRAMMED or SAVED"), std::string::npos) << session.screen_text();
    EXPECT_NE(session.screen_text().find("And Will Be Lost."), std::string::npos) << session.screen_text();
    // Back to the request, and to the program once the window is large.
    press("F2", "Please enlarge the terminal");
    EXPECT_EQ(session.screen_text().find("CodePlug Modifications"), std::string::npos) << session.screen_text();
    resize(session, 80, 25);
    ASSERT_TRUE(session.wait_for_main_menu()) << session.screen_text();
    EXPECT_EQ(e2e::read_text(dir.file("status")), "");
    // The exit box itself still warns, and leaving there is the technician's choice.
    press("F10", "CodePlug Modifications Have");
    press("F10", "");
    ASSERT_TRUE(e2e::TmuxSession::poll_until([&] { return !e2e::read_text(dir.file("status")).empty(); }, 5000))
        << session.screen_text();
    EXPECT_EQ(e2e::read_text(dir.file("status")), "0\n");
}
