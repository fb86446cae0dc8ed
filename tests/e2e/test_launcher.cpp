// The launcher run as a real process: its memory test under a lowered
// address-space limit, and the start of KORVALS2.EXE from the current
// directory only.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kLauncher = std::string(KORVALIS_DIST_DIR) + "/KORVALIS";
const std::string kRefusal = "Insufficient memory to run KORVALIS\n";
// The launcher's documented statuses.
constexpr int kExitInsufficientMemory = 8;
constexpr int kExitStartFailed = 2;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
    int status = -1;  // exit status, or -1 when ended by a signal
    std::string out, err;
};

struct Launch {
    explicit Launch(fs::path d) : dir(std::move(d)) {}
    fs::path dir;                         // the current directory
    std::vector<std::string> args;        // after argv[0]
    std::optional<rlim_t> address_space;  // RLIMIT_AS for the launcher
    std::vector<std::string> extra_env;   // NAME=value added to ours
    std::optional<std::string> path;      // PATH, when replaced
};

Outcome launch(const Launch& l) {
    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> arg_text{kLauncher};
    arg_text.insert(arg_text.end(), l.args.begin(), l.args.end());
    std::vector<char*> argv;
    for (auto& a : arg_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (!l.path || std::string_view(*e).substr(0, 5) != "PATH=") env_text.emplace_back(*e);
    env_text.insert(env_text.end(), l.extra_env.begin(), l.extra_env.end());
    if (l.path) env_text.push_back("PATH=" + *l.path);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path out = l.dir / ".out", err = l.dir / ".err";
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        if (::chdir(l.dir.c_str()) != 0) ::_exit(126);
        if (l.address_space) {
            const rlimit limit{*l.address_space, *l.address_space};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out_fd);
    ::close(err_fd);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    Outcome r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    fs::remove(out);
    fs::remove(err);
    return r;
}

class LauncherTest : public ::testing::Test {
protected:
    // A stand-in main program that records its argument count and an
    // environment variable in a marker file of the current directory.
    static void put_fake_main(const fs::path& dir, const fs::path& marker) {
        const fs::path script = dir / "KORVALS2.EXE";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "printf '%s %s' \"$#\" \"$KORVALIS_LAUNCH_TEST\" > '" << marker.string() << "'\n"
                              << "exit 42\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    test::TempDir dir_{"launcher"};
};

// The smallest address-space limit (in pages) at which pred holds, for a
// predicate false at lo and true at hi.
template <class Pred>
rlim_t smallest_limit(rlim_t lo, rlim_t hi, Pred pred) {
    constexpr rlim_t kPage = 4096;
    while (hi - lo > kPage) {
        const rlim_t mid = (lo + hi) / 2 / kPage * kPage;
        (pred(mid) ? hi : lo) = mid;
    }
    return hi;
}

TEST_F(LauncherTest, RefusesWhenTheEightBlocksDoNotFit) {
    // Without KORVALS2.EXE in the directory a launcher that passed its
    // memory test ends with the failed-start status, so the probes start
    // nothing and the two edges can be told apart.
    const auto status_at = [&](rlim_t limit) {
        Launch l(dir_);
        l.address_space = limit;
        return launch(l).status;
    };
    constexpr rlim_t kLow = 64 * 1024, kHigh = 1024 * 1024 * 1024;
    ASSERT_EQ(status_at(kHigh), kExitStartFailed);
    ASSERT_NE(status_at(kLow), kExitStartFailed);
    const rlim_t starts = smallest_limit(kLow, kHigh, [&](rlim_t limit) {
        const int s = status_at(limit);
        return s == kExitInsufficientMemory || s == kExitStartFailed;
    });
    const rlim_t passes =
        smallest_limit(kLow, kHigh, [&](rlim_t limit) { return status_at(limit) == kExitStartFailed; });
    // Between the two edges the launcher runs but the blocks do not fit
    // (narrower than eight blocks: its start-up briefly takes more than it keeps).
    ASSERT_GT(passes - starts, 16 * 4096u) << starts << " " << passes;

    Launch middle(dir_);
    middle.address_space = (starts + passes) / 2;
    const Outcome refused = launch(middle);
    EXPECT_EQ(refused.status, kExitInsufficientMemory);
    EXPECT_EQ(refused.err, kRefusal);
    EXPECT_EQ(refused.out, "");
}

TEST_F(LauncherTest, StartsTheMainProgramInItsPlaceWithoutArguments) {
    const fs::path marker = dir_ / "marker";
    put_fake_main(dir_, marker);
    Launch l(dir_);
    l.args = {"one", "two"};
    l.extra_env = {"KORVALIS_LAUNCH_TEST=inherited"};
    const Outcome r = launch(l);
    EXPECT_EQ(r.status, 42);  // the main program's own status: it replaced the launcher
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(slurp(marker), "0 inherited");
}

TEST_F(LauncherTest, NeverSearchesPathForTheMainProgram) {
    const fs::path elsewhere = dir_ / "elsewhere", here = dir_ / "here";
    fs::create_directories(elsewhere);
    fs::create_directories(here);
    const fs::path marker = dir_ / "marker";
    put_fake_main(elsewhere, marker);
    const char* path = std::getenv("PATH");
    Launch l(here);
    l.path = elsewhere.string() + ":" + (path ? path : "/usr/bin:/bin");
    const Outcome r = launch(l);
    EXPECT_EQ(r.status, kExitStartFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
