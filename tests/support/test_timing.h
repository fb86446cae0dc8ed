// How long a test waits on something outside its own process (the program
// in tmux, the simulator, a helper), as this machine takes it.
//
// The waits are written for a quick machine with nothing else to do. A
// build with the sanitizers, a machine with two cores running tests beside
// each other, or a slower processor takes longer for the same work, so
// every such wait is stretched by the machine's slowness: the time a fixed
// piece of work takes here against what it takes on a quick idle machine,
// measured once per test process. A wait that ends early (the text shows,
// the line comes) costs nothing more; only a failing wait takes longer.
//
// KORVALIS_TEST_SLOWNESS=N sets the factor instead of measuring it.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace test {

namespace timing_detail {

// The fixed piece of work: building, sorting and looking up small strings
// on the heap, the kind of work the program and the simulator do between
// two bus characters. About 1.3 ms on a quick machine in an optimised build.
inline int64_t work_us() {
    const auto started = std::chrono::steady_clock::now();
    std::map<std::string, int> seen;
    std::vector<std::string> words;
    uint32_t x = 12345;
    for (int i = 0; i < 6000; ++i) {
        x = x * 1103515245u + 12345u;
        words.push_back(std::to_string(x % 100000));
    }
    std::sort(words.begin(), words.end());
    for (const std::string& w : words) ++seen[w];
    volatile size_t keep = seen.size();
    (void)keep;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
}

// What the work takes on a quick idle machine (an optimised build on one
// core of a current desktop processor).
inline constexpr double kQuickMachineUs = 1300.0;
// No wait is stretched beyond this: a machine slower still is broken, and
// a test should say so in bounded time.
inline constexpr double kMostSlowness = 12.0;

inline double measure() {
    if (const char* given = std::getenv("KORVALIS_TEST_SLOWNESS")) {
        const double factor = std::atof(given);
        if (factor >= 1.0) return std::min(factor, kMostSlowness);
    }
    // The middle of five runs: one preempted run does not decide it, a
    // machine that is busy throughout does.
    std::vector<int64_t> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(work_us());
    std::sort(runs.begin(), runs.end());
    return std::clamp(static_cast<double>(runs[2]) / kQuickMachineUs, 1.0, kMostSlowness);
}

}  // namespace timing_detail

// How many times slower than a quick idle machine this test process runs.
inline double slowness() {
    static const double factor = timing_detail::measure();
    return factor;
}

// A wait of `ms` on a quick machine, as long as this machine needs.
inline int scaled_ms(int ms) { return static_cast<int>(ms * slowness()); }

// Sleeps `ms` of a quick machine's time: the moment a program in another
// process needs to reach its next key read after a screen has shown.
inline void settle_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(scaled_ms(ms))); }

}  // namespace test
