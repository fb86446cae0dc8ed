// run.sh as a technician uses it: the program with the station simulator,
// two runs side by side in one checkout, the selector turned from another
// terminal, and every run's private directory gone when it ends.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

struct Outcome {
    int status;
    std::string output;  // standard output and error together
};

// Runs a command through /bin/sh without a terminal on its input.
Outcome run(const std::string& command) {
    Outcome o{-1, {}};
    if (FILE* pipe = popen((command + " 2>&1 </dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) o.output.append(buf, n);
        const int raw = pclose(pipe);
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return o;
}

// The program of a run, past the first-start setup (the program directory
// of a fresh build has no KORVALIS.CFG) and the title page.
bool reaches_main_menu(TmuxSession& session) {
    const bool shown = TmuxSession::poll_until(
        [&] {
            const std::string text = session.screen_text();
            return text.find("SERVICE SOFTWARE CONFIGURATION MENU") != std::string::npos ||
                   text.find("Press any key to continue") != std::string::npos ||
                   text.find("MAIN MENU") != std::string::npos;
        },
        30'000);
    if (!shown) return false;
    if (session.screen_text().find("SERVICE SOFTWARE CONFIGURATION MENU") != std::string::npos)
        session.send_keys("F10");
    return session.wait_for_main_menu(30'000);
}

class RunCommand : public ::testing::Test {
protected:
    // The runs register under this test's own runtime directory.
    std::vector<std::string> env() const {
        return {"XDG_RUNTIME_DIR=" + runtime_.path().string(), "KORVALIS_BUILD_DIR=" KORVALIS_BUILD_DIR,
                "KORVALIS_COM1="};
    }
    std::string selector(const std::string& args, const std::string& control = "") const {
        return "XDG_RUNTIME_DIR=" + e2e::sh_quote(runtime_.path().string()) +
               (control.empty() ? " KORVALIS_SIM_CONTROL=" : " KORVALIS_SIM_CONTROL=" + e2e::sh_quote(control)) + " " +
               e2e::dist_dir() + "/korvalis-selector " + args;
    }
    std::vector<std::string> run_dirs() const {
        std::vector<std::string> dirs;
        const std::string runs = runtime_.path().string() + "/korvalis";
        if (!std::filesystem::exists(runs)) return dirs;
        for (const auto& entry : std::filesystem::directory_iterator(runs)) dirs.push_back(entry.path().string());
        return dirs;
    }
    e2e::TempDir runtime_;
};

TEST_F(RunCommand, TwoRunsInOneCheckoutKeepApartAndEachCleansUp) {
    TmuxSession first(KORVALIS_SOURCE_DIR "/run.sh; echo $? > " + runtime_.file("first-status"), KORVALIS_SOURCE_DIR,
                      env());
    ASSERT_TRUE(reaches_main_menu(first)) << first.screen_text();
    auto second = std::make_unique<TmuxSession>(KORVALIS_SOURCE_DIR "/run.sh", KORVALIS_SOURCE_DIR, env());
    ASSERT_TRUE(reaches_main_menu(*second)) << second->screen_text();
    std::vector<std::string> dirs = run_dirs();
    ASSERT_EQ(dirs.size(), 2u);

    // With two runs and nobody to ask, the selector lists them and fails.
    const Outcome ambiguous = run(selector("3"));
    EXPECT_EQ(ambiguous.status, 1) << ambiguous.output;
    EXPECT_NE(ambiguous.output.find("More than one run"), std::string::npos) << ambiguous.output;

    // Each run's simulator answers on its own control socket.
    EXPECT_EQ(run(selector("2", dirs[0] + "/control")).status, 0);
    EXPECT_NE(run(selector("status", dirs[1] + "/control")).output.find("selector: position 1"), std::string::npos);
    EXPECT_NE(run(selector("status", dirs[0] + "/control")).output.find("selector: position 2"), std::string::npos);

    // The first run ends by F10: its directory goes, the second run stays
    // and is now the only one the selector finds.
    first.send_keys("F10");
    ASSERT_TRUE(first.wait_for("Press F10 to Exit to DOS or")) << first.screen_text();
    first.send_keys("F10");
    ASSERT_TRUE(
        TmuxSession::poll_until([&] { return !e2e::read_text(runtime_.file("first-status")).empty(); }, 10'000));
    EXPECT_EQ(e2e::read_text(runtime_.file("first-status")), "0\n");
    ASSERT_TRUE(TmuxSession::poll_until([&] { return run_dirs().size() == 1; }, 5000));
    const Outcome only = run(selector("3"));
    EXPECT_EQ(only.status, 0) << only.output;
    EXPECT_EQ(only.output, "ok\n");

    // The second terminal is closed: the hang-up reaches the program, which
    // ends in order, and the run's directory goes too.
    const int run_sh = second->pane_pid();
    second.reset();
    ASSERT_TRUE(TmuxSession::poll_until([&] { return run_dirs().empty(); }, 10'000)) << run_dirs().size();
    EXPECT_TRUE(TmuxSession::poll_until([&] { return kill(run_sh, 0) != 0; }, 5000));
}

// run.sh --simulator: the simulator alone, for the station command, which
// needs the port to itself. The port it prints and the selector, which
// finds the only run, are all the command needs; Ctrl-C ends the run and
// its directory goes.
TEST_F(RunCommand, TheSimulatorAloneServesTheStationCommand) {
    std::vector<std::string> with_station = env();
    with_station.push_back("KORVALIS_STATION=stations/uhf_repeater_dc_a.stn");
    TmuxSession simulator(KORVALIS_SOURCE_DIR "/run.sh --simulator", KORVALIS_SOURCE_DIR, with_station);
    ASSERT_TRUE(simulator.wait_for("until Ctrl-C", 60'000)) << simulator.screen_text();
    const std::vector<std::string> dirs = run_dirs();
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_NE(simulator.screen_text().find(dirs[0] + "/com1"), std::string::npos) << simulator.screen_text();

    const e2e::ProgramDir program;
    const Outcome probe =
        run("cd " + e2e::sh_quote(program.path().string()) + " && ./korvalis-station --port " +
            e2e::sh_quote(dirs[0] + "/com1") + " --selector-command " + e2e::sh_quote(selector("%d")) + " probe");
    EXPECT_EQ(probe.status, 0) << probe.output;
    EXPECT_NE(probe.output.find("transmitter: serial 35U0611203"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("receiver: serial 04U0611204"), std::string::npos) << probe.output;

    // Ctrl-C reaches the whole terminal's job, the shell around run.sh
    // included: the run's directory going, with the simulator, is the end.
    simulator.send_keys("C-c");
    EXPECT_TRUE(TmuxSession::poll_until([&] { return run_dirs().empty(); }, 10'000)) << simulator.screen_text();
    EXPECT_NE(run(selector("status")).status, 0) << "no simulator answers any more";
}

// A run that died without cleaning up (run.sh killed outright) leaves its
// directory; the next start, or the selector, recognises it and removes it.
TEST_F(RunCommand, ADeadRunsDirectoryIsRemoved) {
    const std::string runs = runtime_.path().string() + "/korvalis";
    std::filesystem::create_directories(runs + "/run.dead01");
    std::ofstream(runs + "/run.dead01/pid") << "999999999\n";
    const Outcome none = run(selector("3"));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.output.find("No station simulator is running"), std::string::npos) << none.output;
    EXPECT_TRUE(run_dirs().empty());
}

}  // namespace
