// A signal ends the program wherever it is and leaves the terminal as it
// was found: the same `stty -a` settings, the cursor shown, the alternate
// screen left. Orderly signals unwind through the program's shut-down; a
// crash signal takes the emergency path.
#include <gtest/gtest.h>
#include <ostream>
#include <signal.h>
#include <string>
#include <vector>

#include "program_files.h"
#include "tmux_session.h"

namespace {

struct SignalCase {
    const char* name;
    int signal_number;
    bool in_exit_box;       // sent while the exit confirmation is open
    const char* term = "";  // TERM for the program when not the pane's own
};

const SignalCase kCases[] = {
    {"SigintOnMainMenu", SIGINT, false},
    {"SigtermOnMainMenu", SIGTERM, false},
    {"SighupOnMainMenu", SIGHUP, false},
    {"SigintInExitBox", SIGINT, true},
    {"SigtermInExitBox", SIGTERM, true},
    {"SighupInExitBox", SIGHUP, true},
    {"SigsegvOnMainMenu", SIGSEGV, false},
    // Every other signal whose default action ends the process.
    {"Sigusr1OnMainMenu", SIGUSR1, false},
    {"Sigusr2OnMainMenu", SIGUSR2, false},
    {"SigalrmOnMainMenu", SIGALRM, false},
    {"SigvtalrmOnMainMenu", SIGVTALRM, false},
    {"SigprofOnMainMenu", SIGPROF, false},
    {"SigxcpuOnMainMenu", SIGXCPU, false},
    {"SigxfszOnMainMenu", SIGXFSZ, false},
    {"SigpwrOnMainMenu", SIGPWR, false},
    {"SigioOnMainMenu", SIGIO, false},
    {"SigpipeOnMainMenu", SIGPIPE, false},
    {"SigstkfltOnMainMenu", SIGSTKFLT, false},
    {"SigrtminOnMainMenu", SIGRTMIN, false},
    {"SigrtmaxOnMainMenu", SIGRTMAX, false},
    {"Sigusr1InExitBox", SIGUSR1, true},
    {"SigquitOnMainMenu", SIGQUIT, false},
    {"SigabrtOnMainMenu", SIGABRT, false},
    // No alternate screen: the program wipes what it drew itself.
    {"SigtermOnALinuxConsole", SIGTERM, false, "linux"},
    {"SigsegvOnALinuxConsole", SIGSEGV, false, "linux"},
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class TerminalRestore : public testing::TestWithParam<SignalCase> {};

// The pane's shell records the terminal settings before and after the
// program and its exit status, then stays so the pane can be inspected.
const std::string kScript =
    "stty -a > stty.before; ./KORVALS2.EXE; echo $? > status.txt; stty -a > stty.after; exec sleep 60";

TEST_P(TerminalRestore, SignalLeavesTheTerminalAsFound) {
    const SignalCase& c = GetParam();
    e2e::ProgramDir dir;
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());  // else setup opens first
    e2e::TmuxSession session(
        kScript, dir.path(),
        *c.term ? std::vector<std::string>{std::string("TERM=") + c.term} : std::vector<std::string>{});
    ASSERT_TRUE(session.wait_for_main_menu()) << session.screen_text();
    if (c.in_exit_box) {
        session.send_keys("F10");
        ASSERT_TRUE(session.wait_for("Press F10 to Exit to DOS")) << session.screen_text();
    }
    const int program = e2e::child_of(session.pane_pid());
    ASSERT_GT(program, 0);
    ASSERT_EQ(kill(program, c.signal_number), 0);

    ASSERT_TRUE(e2e::TmuxSession::poll_until([&] { return !e2e::read_text(dir.file("stty.after")).empty(); }, 5'000))
        << "the program did not end\n"
        << session.screen_text();
    EXPECT_EQ(e2e::read_text(dir.file("status.txt")), std::to_string(128 + c.signal_number) + "\n");
    const std::string before = e2e::read_text(dir.file("stty.before"));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(e2e::read_text(dir.file("stty.after")), before);
    EXPECT_TRUE(session.cursor_visible());
    // The shell's own screen is back: the program's frame is gone.
    EXPECT_EQ(session.screen_text().find("MAIN MENU"), std::string::npos) << session.screen_text();
    if (*c.term) {
        // Nothing of the last frame stays; after a crash only the shell's
        // own word about it.
        const std::string shown = session.screen_text();
        EXPECT_EQ(shown.find("\u2551"), std::string::npos) << shown;  // the frame's side
        EXPECT_EQ(shown.find("TO DOS"), std::string::npos) << shown;  // the key bar
        if (c.signal_number != SIGSEGV) {
            EXPECT_TRUE(session.blank()) << shown;
            EXPECT_EQ(session.cursor_position(), "0,0");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalRestore, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

}  // namespace
