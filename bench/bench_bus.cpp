// bench_bus: the cost of one bus transaction on a line paced at the real
// baud rate. Against the station simulator (started here, --pace), a radio
// connection at 7680 baud and a few hundred one-byte READ_BYTES requests.
//
// The floor is what the protocol itself takes: the quiet-bus wait of 36
// delay steps, then the request's 13 and the reply's 17 characters at 10
// bits each. The ratio of the mean to the floor is the headline.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <time.h>

#include "bus/stx_com.h"
#include "config/config.h"
#include "sim_process.h"

namespace {

constexpr int kWarmUp = 10;
constexpr int kTransactions = 300;
constexpr double kBaud = 7680.0;
constexpr int kRequestChars = 13;  // READ_BYTES, no data
constexpr int kReplyChars = 17;    // the skipped byte and one memory byte

double cpu_seconds() {
    struct timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int fail(const char* why) {
    std::fprintf(stderr, "bench_bus: %s\n", why);
    return 1;
}

}  // namespace

int main() {
    if (!test::SimProcess::available()) return fail("no simulator in the program directory");
    const auto stations = test::SimProcess::stations();
    if (stations.empty()) return fail("no sample stations");

    test::SimProcess sim;
    if (const std::string why = sim.start(stations.front(), {"--pace"}); !why.empty()) return fail(why.c_str());
    setenv("KORVALIS_COM1", sim.slave().c_str(), 1);
    config::config.com_port = 1;
    sim.command("selector 1");
    bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    if (!bus::open_connection()) return fail("the radio does not answer");

    for (int i = 0; i < kWarmUp; ++i) bus::read_byte(0xB600);

    const auto wall_start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_seconds();
    int failures = 0;
    for (int i = 0; i < kTransactions; ++i) {
        bus::read_byte(static_cast<uint16_t>(0xB600 + i % 0x2E));
        if (bus::bus_error != 0) ++failures;
    }
    const double cpu = cpu_seconds() - cpu_start;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

    bus::close_connection();
    bus::restore_ports();
    sim.stop();

    const double mean = wall / kTransactions;
    const double floor = bus::kQuietSteps * bus::kDelayStepUs / 1e6 + (kRequestChars + kReplyChars) * 10.0 / kBaud;
    std::printf("transactions: %d READ_BYTES at %.0f baud, %d failed\n", kTransactions, kBaud, failures);
    std::printf("mean per transaction: %.3f ms\n", mean * 1e3);
    std::printf("floor per transaction: %.3f ms (quiet wait %.2f ms + %d characters)\n", floor * 1e3,
                bus::kQuietSteps * bus::kDelayStepUs / 1e3, kRequestChars + kReplyChars);
    std::printf("cpu per transaction: %.3f ms (%.1f %% of wall time)\n", cpu / kTransactions * 1e3, 100.0 * cpu / wall);
    std::printf("ratio: %.3f\n", mean / floor);
    return failures == 0 ? 0 : 1;
}
