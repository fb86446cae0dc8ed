// Saves that survive: every file the program replaces is, after a crash in
// the middle of a save, a full disk or an I/O error, either its complete
// old or its complete new contents; nothing is left beside it that the
// program would later take for one of its files, and what a killed save
// left is gone after the next start.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "archive/archive_io.h"
#include "file_test_support.h"
#include "platform/files.h"
#include "save_kinds.h"
#include "screen_test_support.h"
#include "temp_dir.h"
#include "ui/critical_error.h"
#include "ui/messages.h"

extern char** environ;

namespace fs = std::filesystem;
using test::saves::Kind;
using test::saves::KindInfo;

namespace {

// How the safe replacement names its temporary files: they start with
// ".~" and end in ".tmp", which no file of the program does.
bool is_temporary_name(const std::string& name) {
    return name.rfind(".~korvalis-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp";
}

class SaveTest : public ::testing::TestWithParam<KindInfo> {
protected:
    void SetUp() override { test::reset_program_state(); }
    void TearDown() override {
        platform::inject_file_error(0, 0);
        platform::set_critical_handler(nullptr);
        test::reset_program_state();
    }
    std::string contents() const { return test::slurp(dir_ / GetParam().file); }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Both versions as complete saves leave them; the file then holds the first.
    void save_both_versions() {
        ASSERT_TRUE(test::saves::save(GetParam().kind, 1));
        version1_ = contents();
        ASSERT_TRUE(test::saves::save(GetParam().kind, 0));
        version0_ = contents();
        ASSERT_NE(version0_, version1_);
        ASSERT_EQ(entries(), std::vector<std::string>{GetParam().file});
    }

    test::TempDir dir_{"saves", test::TempDir::drive_c};
    std::string version0_, version1_;
};

std::string kind_name(const ::testing::TestParamInfo<KindInfo>& param_info) { return param_info.param.name; }

// ---- Killed in the middle of a save ----

class KilledSave : public SaveTest {
protected:
    // Starts the writer and waits until it is saving; its process id. With
    // `reports`, the reading end of its standard output stays open there.
    pid_t start_writer(int* reports = nullptr) {
        int out[2];
        if (::pipe(out) != 0) return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(KORVALIS_TEST_WRITER), const_cast<char*>(GetParam().name), nullptr};
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, KORVALIS_TEST_WRITER, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        const bool started = spawned == 0 && read_report(out[0], 'R');
        if (started && reports != nullptr)
            *reports = out[0];
        else
            ::close(out[0]);
        if (!started && spawned == 0) stop(pid);
        return started ? pid : -1;
    }
    static bool read_report(int fd, char expected) {
        char report = 0;
        pollfd wait_report{fd, POLLIN, 0};
        return ::poll(&wait_report, 1, 30'000) == 1 && ::read(fd, &report, 1) == 1 && report == expected;
    }
    static void stop(pid_t writer) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    // How long the writer's first save takes on this machine, in
    // microseconds: the slowest of a few, as a loaded or instrumented
    // machine makes it.
    int64_t measured_save_us() {
        int64_t slowest = 0;
        for (int run = 0; run < 3; ++run) {
            int reports = -1;
            const pid_t writer = start_writer(&reports);
            if (writer <= 0) return -1;
            const auto started = std::chrono::steady_clock::now();
            const bool saved = read_report(reports, 'S');
            const auto took = std::chrono::steady_clock::now() - started;
            ::close(reports);
            stop(writer);
            if (!saved) return -1;
            slowest = std::max<int64_t>(slowest, std::chrono::duration_cast<std::chrono::microseconds>(took).count());
        }
        return slowest;
    }
};

TEST_P(KilledSave, LeavesTheWholeOldOrTheWholeNewFile) {
    save_both_versions();
    constexpr int kRounds = 200;
    // The kills fall anywhere in the first three saves' time, as this
    // machine takes it: about a third before the first save is complete,
    // the rest inside and between the later ones.
    const int64_t save_us = measured_save_us();
    ASSERT_GT(save_us, 0) << "the writer did not save";
    const int64_t latest_kill_us = std::max<int64_t>(3 * save_us, 300);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", a save " + std::to_string(save_us) + " us");
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> moment(0, latest_kill_us);

    int old_kept = 0, new_kept = 0, temporary_left = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t writer = start_writer();
        ASSERT_GT(writer, 0) << "the writer did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: a save failed";

        const std::string now = contents();
        ASSERT_TRUE(now == version0_ || now == version1_)
            << "round " << round << ": " << now.size() << " bytes, neither version";
        (now == version0_ ? old_kept : new_kept)++;

        bool left = false;
        for (const std::string& name : entries()) {
            if (name == GetParam().file) continue;
            ASSERT_TRUE(is_temporary_name(name)) << "round " << round << " left " << name;
            left = true;
        }
        temporary_left += left ? 1 : 0;
        // The next start sweeps the directories it saves into.
        archive::sweep_save_directories();
        ASSERT_EQ(entries(), std::vector<std::string>{GetParam().file}) << "round " << round;
        // The program still finds its own file under its name.
        ASSERT_EQ(platform::host_path(std::string("C:\\") + GetParam().file), (dir_ / GetParam().file).string());
    }
    // The kills did fall before, inside and after saves.
    EXPECT_GT(old_kept, 0);
    EXPECT_GT(new_kept, 0);
    EXPECT_GT(temporary_left, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KilledSave, ::testing::ValuesIn(test::saves::kKinds), kind_name);

// ---- Full disk and I/O errors ----

struct Fault {
    const char* what;
    int errno_value;
    platform::FileOp op;
    bool error_box;  // a device error: the box asks, and is answered with ABORT (F2)
};

constexpr Fault kFaults[] = {
    {"full disk creating", ENOSPC, platform::FileOp::open, false},
    {"full disk writing", ENOSPC, platform::FileOp::write, false},
    {"full disk renaming", ENOSPC, platform::FileOp::rename, false},
    {"I/O error creating", EIO, platform::FileOp::open, true},
    {"I/O error writing", EIO, platform::FileOp::write, true},
};

// What a failed save tells: the status lines where the save shows them,
// the error text it hands back where its caller shows it.
void expect_failure_told(Kind kind, int errno_value, const std::string& error_text) {
    const std::string system_text = std::string(std::strerror(errno_value)).substr(0, 38);
    switch (kind) {
    case Kind::archive_file:
        EXPECT_TRUE(ui::status_lines.line1 == "Archive File Not Saved" ||
                    ui::status_lines.line1 == "Archive File Not Found")
            << ui::status_lines.line1;
        EXPECT_EQ(ui::status_lines.line2, system_text);
        break;
    case Kind::archive_index:
    case Kind::mode_page:
        EXPECT_EQ(error_text, system_text);
        EXPECT_EQ(ui::status_lines.line2, "") << "shown by the caller, not the save";
        break;
    case Kind::config:
    case Kind::line_file: break;  // their callers tell the user
    }
}

class FailedSave : public SaveTest {};

TEST_P(FailedSave, KeepsTheOldFileAndTheCodeplug) {
    save_both_versions();
    ui::install_critical_handler();
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.what);
        ui::reset_message_state();
        editor::radio_config = test::saves::codeplug(1);
        const editor::RadioConfig codeplug = editor::radio_config;
        // The answer to the box, or a key that must still be waiting.
        platform::key_clear();
        platform::key_push(fault.error_box ? test::fkey(2) : "x");

        platform::inject_file_error(fault.errno_value, 1, fault.op);
        std::string error_text;
        EXPECT_FALSE(test::saves::save(GetParam().kind, 1, &error_text));
        platform::inject_file_error(0, 0);

        EXPECT_EQ(contents(), version0_);
        EXPECT_EQ(entries(), std::vector<std::string>{GetParam().file});
        EXPECT_TRUE(editor::radio_config == codeplug);
        EXPECT_EQ(platform::key_available(), !fault.error_box) << "the box was (not) asked";
        EXPECT_EQ(ui::open_popup_count(), 0);
        expect_failure_told(GetParam().kind, fault.errno_value, error_text);
    }
    // Then the disk has room again: the save goes through.
    platform::key_clear();
    ASSERT_TRUE(test::saves::save(GetParam().kind, 1));
    EXPECT_EQ(contents(), version1_);
}

TEST_P(FailedSave, ReturnToDosFromTheErrorBoxKeepsTheOldFile) {
    save_both_versions();
    ui::install_critical_handler();
    platform::key_push(test::fkey(10));
    platform::inject_file_error(EIO, 1, platform::FileOp::write);
    EXPECT_THROW(test::saves::save(GetParam().kind, 1), platform::ReturnToDos);
    platform::inject_file_error(0, 0);
    EXPECT_EQ(contents(), version0_);
    // The shut-down lets go of a line file still being written.
    archive::reset_line_files();
    EXPECT_EQ(entries(), std::vector<std::string>{GetParam().file});
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailedSave, ::testing::ValuesIn(test::saves::kKinds), kind_name);

}  // namespace
