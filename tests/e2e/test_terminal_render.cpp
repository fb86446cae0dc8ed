// The terminal's rendering of the screen, read back from tmux: colours as
// the terminal can show them, and a window too small for 80 x 25.
#include <gtest/gtest.h>

#include <fstream>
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
    ASSERT_TRUE(session.wait_for("Please enlarge the terminal to 80 x 25 (now 70 x 20)"))
        << session.screen_text();
    EXPECT_FALSE(session.cursor_visible());
    // A key typed blind would open the exit box.
    session.send_keys("F10");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    resize(session, 80, 25);
    ASSERT_TRUE(session.wait_gone("Please enlarge"));
    ASSERT_TRUE(session.wait_for_main_menu());
    EXPECT_EQ(session.screen_text(), full_screen);
}

}  // namespace
