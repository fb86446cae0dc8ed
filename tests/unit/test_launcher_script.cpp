// The installed `korvalis` command: it runs nothing from a per-user
// directory that another user could have written to.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_test_support.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string err;
};

// The command as configured in the build, with KORVALIS_HOME set.
Outcome korvalis(const fs::path& cwd, const std::string& home) {
    const fs::path script = fs::path(KORVALIS_DIST_DIR).parent_path() / "korvalis";
    const fs::path err = cwd / "stderr";
    // The cd lets a relative KORVALIS_HOME resolve in the temporary directory without moving the
    // test program itself. An empty stdin and the 30 second limit keep a waiting script from
    // hanging the run. Paths stand in single quotes, so they must not contain one.
    const std::string command = "cd '" + cwd.string() + "' && KORVALIS_HOME='" + home + "' timeout 30 sh '" +
                                script.string() + "' </dev/null >/dev/null 2>'" + err.string() + "'";
    // system returns a wait status, not an exit code. A command ended by a signal has no exit code
    // and is reported as -1.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::slurp(err)};
}

TEST(LauncherScript, RefusesAPerUserDirectoryOthersCouldWrite) {
    const test::TempDir dir("launcher");
    struct Case {
        const char* what;
        std::string home;
        mode_t mode;          // of the directory
        const char* program;  // a regular KORVALIS in it, with this mode ("" none)
        const char* message;
    };
    // The sticky bit does not excuse the second directory, as others can still add files to it.
    // The third directory is closed to others, so only the program's own mode can cause the
    // refusal.
    const Case cases[] = {
        {"group-writable directory", "g", 0770, "", "g is writable by group or others: chmod go-w 'g'"},
        {"world-writable sticky directory", "w", 01777, "", "w is writable by group or others"},
        {"group-writable program in it", "p", 0700, "0775", "p/KORVALIS is writable by group or others"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path home = dir.path() / c.home;
        fs::create_directory(home);
        // Set apart from the creation, where the umask could take away the write bits the case is
        // about.
        ASSERT_EQ(::chmod(home.c_str(), c.mode), 0);
        if (*c.program) {
            // If started, the program leaves a .ran file beside itself, which shows a run even
            // when exit code and message look right.
            test::spit(home / "KORVALIS", "#!/bin/sh\necho ran >\"$0.ran\"\n");
            ASSERT_EQ(::chmod((home / "KORVALIS").c_str(), static_cast<mode_t>(std::stoi(c.program, nullptr, 8))), 0);
        }
        const Outcome r = korvalis(dir.path(), c.home);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(home / "KORVALIS.ran"));
    }
    // A directory of another user's: the root directory, or, where the
    // tests run as root, one given to nobody with a program in it.
    if (::geteuid() != 0) {
        const Outcome r = korvalis(dir.path(), "/");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("/ belongs to another user (uid 0), not to you"), std::string::npos) << r.err;
    } else {
        const fs::path foreign = dir.path() / "foreign";
        fs::create_directory(foreign);
        test::spit(foreign / "KORVALIS", "#!/bin/sh\necho ran >\"$0.ran\"\n");
        ASSERT_EQ(::chmod((foreign / "KORVALIS").c_str(), 0755), 0);
        // Only the directory changes owner; the program in it keeps its owner and mode 0755, so
        // the refusal must come from the directory.
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        const Outcome r = korvalis(dir.path(), "foreign");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("foreign belongs to another user (uid 65534), not to you"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(foreign / "KORVALIS.ran"));
    }
}

TEST(LauncherScript, AHomeNamedLikeAnOptionIsMadeAsADirectory) {
    const test::TempDir dir("launcher");
    const Outcome r = korvalis(dir.path(), "-dashhome");
    // Tools word the complaint in one of these two ways when they take a name with a leading dash
    // for an option.
    EXPECT_EQ(r.err.find("invalid option"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "-dashhome").c_str(), &st), 0) << r.err;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
