// The alignment in the real program against the simulator: a signal or a
// hang-up of the terminal while the transmitter is keyed still sends the
// board its CLOSE before the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

#include "program_files.h"
#include "sim_process.h"
#include "tmux_session.h"

namespace {

// One way for the program to end; the number also picks the branch the test takes.
struct EndCase {
    const char* name;
    int signal_number;  // 0: the terminal goes away (tmux kills the pane)
};
// Printed as its name: test output without memory addresses.
inline void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class AlignRemoteE2E : public testing::TestWithParam<EndCase> {};

TEST_P(AlignRemoteE2E, EndingWhileTheTransmitterIsKeyedSendsClose) {
    if (!test::SimProcess::available()) GTEST_SKIP() << "no simulator";
    const EndCase& c = GetParam();
    e2e::ProgramDir dir;
    e2e::write_bytes(dir.file("KORVALIS.CFG"), e2e::default_config_bytes());
    test::SimProcess sim;
    const std::string trace = dir.file("sim.trace");
    // An empty text from start means the simulator is running. The trace it writes is read back at
    // the end of the test.
    ASSERT_EQ(sim.start(test::SimProcess::stations_dir() + "/vhf2_tone_b.stn", {"--trace", trace}), "");

    // The shell stores the program's exit status in status.txt, then turns into a sleep, which
    // keeps the pane and its screen there for the failure messages.
    e2e::TmuxSession session("./KORVALIS; echo $? > status.txt; exec sleep 60", dir.path(),
                             {"KORVALIS_COM1=" + sim.slave()});
    ASSERT_TRUE(session.wait_for_main_menu()) << session.screen_text();
    session.send_keys("F2");
    ASSERT_TRUE(session.wait_for("VERIFY THAT SELECTOR IS IN POSITION 3")) << session.screen_text();
    // The simulated selector has to be moved before F2 confirms the position asked for.
    sim.command("selector 3");
    session.send_keys("F2");
    ASSERT_TRUE(session.wait_for("Tx Level [1-254]")) << session.screen_text();
    EXPECT_NE(session.screen_text().find("ALIGN REMOTE"), std::string::npos);
    session.send_keys("End");
    test::settle_ms(300);
    session.send_keys("F9");
    ASSERT_TRUE(session.wait_for("Tx Level :")) << session.screen_text();
    session.send_keys("Up");
    ASSERT_TRUE(session.wait_for("Transmitter is ACTIVE !")) << session.screen_text();
    // The screen alone does not prove that the board was keyed. Without this wait the later check
    // for an unkeyed transmitter could pass with nothing having happened.
    ASSERT_TRUE(e2e::TmuxSession::poll_until(
        [&] { return sim.command("status").find("transmitter keyed") != std::string::npos; }, 3000));

    if (c.signal_number != 0) {
        // The pane's own process is the shell, so the signal has to go to its child, the program.
        const int program = e2e::child_of(session.pane_pid());
        ASSERT_GT(program, 0);
        ASSERT_EQ(kill(program, c.signal_number), 0);
        ASSERT_TRUE(
            e2e::TmuxSession::poll_until([&] { return !e2e::read_text(dir.file("status.txt")).empty(); }, 10'000))
            << session.screen_text();
        // 128 plus the signal number: 143 for SIGTERM, 130 for SIGINT.
        EXPECT_EQ(e2e::read_text(dir.file("status.txt")), std::to_string(128 + c.signal_number) + "\n");
    } else {
        // The process number is fetched first, because the pane is gone after the kill. Signal 0
        // then delivers nothing and only tests whether the process still exists.
        const int program = e2e::child_of(session.pane_pid());
        ASSERT_GT(program, 0);
        session.kill_pane();
        ASSERT_TRUE(e2e::TmuxSession::poll_until([&] { return ::kill(program, 0) != 0; }, 10'000));
    }
    // The simulator outlives the program, so its status can still be asked; CLOSE is what clears
    // the keyed state.
    ASSERT_TRUE(e2e::TmuxSession::poll_until(
        [&] { return sim.command("status").find("transmitter keyed") == std::string::npos; }, 3000))
        << sim.command("status");
    const std::vector<std::string> sent = test::SimProcess::traced_requests(trace);
    // Guards the index size() - 2 below. The last two requests must be the level and then CLOSE,
    // with nothing between or after them.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], "9600 SET_TX_LEVEL AB");
    EXPECT_EQ(sent.back(), "9600 CLOSE");
}

// The case names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Ends, AlignRemoteE2E,
                         testing::Values(EndCase{"Sigterm", SIGTERM}, EndCase{"Sigint", SIGINT},
                                         EndCase{"TerminalGone", 0}),
                         [](const testing::TestParamInfo<EndCase>& param) { return param.param.name; });

}  // namespace
