// Ends instrumented programs that hang in the leak check at their exit.
//
// In the sanitizer build every program checks for leaks as it exits: a
// tracer child stops each of its threads with ptrace while the program
// waits in a loop. When the program's terminal is closed under it (as the
// end-to-end tests do to a program they leave running), the hang-up sends
// SIGHUP and then SIGCONT, and a SIGCONT that arrives while the tracer's
// stop is pending cancels that stop: the tracer then waits for ever and the
// program spins, one core each, for the rest of the test run. By then the
// program has already done everything a test looks at (its shut-down, the
// terminal and ports put back); what hangs is the sanitizer's own check.
//
// A program found traced by its own child for longer than any leak check
// takes is such a hang, and is killed with its tracer. Nothing else
// matches: the ordinary build has no tracer at all.
#pragma once
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <signal.h>
#include <string>
#include <sys/types.h>

#if defined(__SANITIZE_ADDRESS__)
#define KORVALIS_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVALIS_TEST_ASAN 1
#endif
#endif

namespace test {

namespace stuck_detail {

struct Traced {
    pid_t tracer;
    std::chrono::steady_clock::time_point since;
};

// The value of a "Name:\t123" line of /proc/PID/status, or -1.
inline long status_field(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, name.size() + 1, name + ":") == 0) return std::atol(line.c_str() + name.size() + 1);
    return -1;
}

}  // namespace stuck_detail

inline void end_stuck_leak_checks() {
#if defined(KORVALIS_TEST_ASAN)
    // A leak check of the program's size takes well under a second; one on
    // a loaded small machine a few.
    constexpr auto kLongestCheck = std::chrono::seconds(15);
    static std::map<pid_t, stuck_detail::Traced> seen;
    static auto last_scan = std::chrono::steady_clock::time_point{};
    const auto now = std::chrono::steady_clock::now();
    if (now - last_scan < std::chrono::milliseconds(500)) return;
    last_scan = now;

    std::map<pid_t, stuck_detail::Traced> still;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
            if (pid <= 0) continue;
            const long tracer = stuck_detail::status_field(pid, "TracerPid");
            if (tracer <= 0 || stuck_detail::status_field(static_cast<pid_t>(tracer), "PPid") != pid) continue;
            auto known = seen.find(pid);
            const bool same = known != seen.end() && known->second.tracer == tracer;
            const stuck_detail::Traced traced{static_cast<pid_t>(tracer), same ? known->second.since : now};
            if (now - traced.since > kLongestCheck) {
                ::kill(pid, SIGKILL);
                ::kill(traced.tracer, SIGKILL);
                continue;
            }
            still[pid] = traced;
        }
        ::closedir(proc);
    }
    seen = std::move(still);
#endif
}

}  // namespace test
