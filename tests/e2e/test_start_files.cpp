// What the start does with the files around it: temporaries that killed
// saves left are swept from the directories the program saves into (and
// nothing else is touched), and a descriptor table too full to work with
// ends the program before the screen is taken, the configuration unchanged.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "program_files.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

std::string temporary(long pid, const std::string& random = "0123abcd") {
    return ".~korvalis-" + std::to_string(pid) + "-" + random + ".tmp";
}

// A configuration whose archive path is ARC and backup path BAK.
std::vector<uint8_t> config_with_paths() {
    std::vector<uint8_t> bytes = e2e::default_config_bytes();
    constexpr size_t kFirstPath = 10, kPathBytes = 66;
    for (auto [index, name] : {std::pair{1, "ARC"}, {2, "BAK"}}) {
        const size_t at = kFirstPath + kPathBytes * static_cast<size_t>(index);
        bytes[at] = 3;
        for (size_t i = 0; i < 3; ++i) bytes[at + 1 + i] = static_cast<uint8_t>(name[i]);
    }
    return bytes;
}

TEST(StartFiles, StaleTemporariesAreSweptAndNothingElse) {
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);

    e2e::ProgramDir dir;
    const std::vector<uint8_t> config = config_with_paths();
    e2e::write_bytes(dir.file("KORVALIS.CFG"), config);
    fs::create_directory(dir.file("ARC"));
    fs::create_directory(dir.file("BAK"));
    struct Entry {
        std::string path;
        bool swept;
    } entries[] = {
        {temporary(dead), true},
        {"ARC/" + temporary(dead, "00000002"), true},
        {"BAK/" + temporary(dead, "00000003"), true},
        {temporary(getpid()), false},  // a save still running
        {"ARC/" + temporary(dead, "0000000G"), false},
        {"ARC/x.tmp", false},
        {"ARC/korvals1.tmp", false},
    };
    for (const Entry& e : entries) e2e::write_bytes(dir.file(e.path), {'x'});

    e2e::TmuxSession session("./KORVALS2.EXE", dir.path());
    ASSERT_TRUE(session.wait_for_main_menu()) << session.screen_text();
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(dir.file(e.path)), !e.swept) << e.path;
    EXPECT_EQ(e2e::read_text(dir.file("KORVALIS.CFG")), std::string(config.begin(), config.end()));
}

class StarvedStart : public testing::TestWithParam<int> {};

TEST_P(StarvedStart, EndsBeforeTheScreenIsTakenAndKeepsTheConfiguration) {
    e2e::ProgramDir dir;
    std::vector<uint8_t> config = e2e::default_config_bytes();
    config[4] = 2;  // a text colour of the technician's own
    e2e::write_bytes(dir.file("KORVALIS.CFG"), config);
    const std::vector<std::string> before = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
        return names;
    }();
    const std::string script = "stty -a > stty.before; (ulimit -n " + std::to_string(GetParam()) +
                               "; exec ./KORVALS2.EXE) 2> err.txt; echo $? > status.txt; "
                               "stty -a > stty.after; exec sleep 60";
    e2e::TmuxSession session(script, dir.path());
    ASSERT_TRUE(e2e::TmuxSession::poll_until([&] { return !e2e::read_text(dir.file("stty.after")).empty(); }, 5'000))
        << session.screen_text();
    EXPECT_EQ(e2e::read_text(dir.file("status.txt")), "1\n");
    EXPECT_NE(e2e::read_text(dir.file("err.txt")).find("file descriptors"), std::string::npos)
        << e2e::read_text(dir.file("err.txt"));
    EXPECT_EQ(e2e::read_text(dir.file("KORVALIS.CFG")), std::string(config.begin(), config.end()));
    EXPECT_EQ(e2e::read_text(dir.file("stty.after")), e2e::read_text(dir.file("stty.before")));
    // Nothing was drawn: the screen never showed the title page or a menu.
    EXPECT_EQ(session.screen_text().find("MAIN MENU"), std::string::npos) << session.screen_text();
    for (const std::string& name : before) EXPECT_TRUE(fs::exists(dir.file(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Limits, StarvedStart, testing::Values(5, 6, 8, 12),
                         [](const testing::TestParamInfo<int>& p) { return "UlimitN" + std::to_string(p.param); });

}  // namespace
