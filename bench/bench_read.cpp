// bench_read: decoding the 110-mode sample station over the bus. Against
// the station simulator (started here, --pace, the radio at selector
// position 1) the radio is decoded twice, as the read sequence decodes it
// at position 1: once with every read on the wire as asked (the request
// sequence before the read cache and the planned covers), and once as the
// program reads now. Both must give the same record and page files.
//
// The floor is the cheapest cover of the addresses the decode asked for,
// computed here: requests of at most 8 bytes, each costing the quiet-bus
// wait of 36 delay steps and its (28 + 2 n) characters of 10 bits at 7680
// baud. The ratio of the decode's time to the floor's is the headline.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "archive/mode_page.h"
#include "bus/stx_com.h"
#include "editor/radio_config.h"
#include "radio/codeplug_decode.h"
#include "radio/codeplug_image.h"
#include "config/config.h"
#include "shell/product_files.h"
#include "bench_station.h"

namespace {

constexpr const char* kStation = "uhf1_110_digital_b.stn";
constexpr double kCharacterSeconds = 10.0 / 7680.0;
constexpr double kQuietSeconds = bus::kQuietSteps * bus::kDelayStepUs / 1e6;

// The memory the decode reads, noting every address it asks for.
class Asked : public radio::CodeplugMemory {
public:
    explicit Asked(radio::CodeplugMemory& memory) : memory_(memory) {}
    bool read(uint16_t address, std::span<uint8_t> bytes) override {
        for (size_t i = 0; i < bytes.size(); ++i) addresses.push_back(static_cast<uint16_t>(address + i));
        return memory_.read(address, bytes);
    }
    bool write(uint16_t address, uint8_t value) override { return memory_.write(address, value); }
    void plan(std::span<const uint16_t> wanted) override { memory_.plan(wanted); }
    std::vector<uint16_t> addresses;

private:
    radio::CodeplugMemory& memory_;
};

struct Run {
    bool ok = false;
    uint64_t requests = 0;
    double seconds = 0;
    int modes = 0;
    editor::RadioConfig record;
    std::map<std::string, std::string> page_files;
    std::vector<uint16_t> addresses;
};

// One decode of the radio as the read sequence does it at position 1.
Run decode(radio::CodeplugMemory& memory, const std::filesystem::path& drive) {
    editor::reset_codeplug();
    editor::reset_remote_option();
    archive::delete_mode_pages();
    Run run;
    if (!bus::open_connection()) return run;
    Asked asked(memory);
    const uint64_t before = bus::bus_attempts;
    const auto start = std::chrono::steady_clock::now();
    run.ok = radio::read_band(editor::radio_config, asked) && radio::lookup_model(editor::radio_config, asked) &&
             radio::read_transceiver(editor::radio_config, asked);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.requests = bus::bus_attempts - before;
    bus::close_connection();
    run.modes = editor::radio_config.mode_count;
    run.record = editor::radio_config;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".tmp") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        run.page_files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    run.addresses = std::move(asked.addresses);
    return run;
}

struct Floor {
    size_t requests = 0;
    double seconds = 0;
};

// The cheapest cover of the addresses by wire time: over the addresses in
// order, the best cover of each tail tries every first request of up to 8
// bytes.
Floor wire_floor(std::vector<uint16_t> a) {
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    std::vector<Floor> best(a.size() + 1);
    for (size_t i = a.size(); i-- > 0;) {
        best[i].seconds = -1;
        for (size_t j = i; j < a.size() && a[j] - a[i] < 8; ++j) {
            const int n = a[j] - a[i] + 1;
            const double seconds = kQuietSeconds + (28 + 2 * n) * kCharacterSeconds + best[j + 1].seconds;
            if (best[i].seconds < 0 || seconds < best[i].seconds) best[i] = {best[j + 1].requests + 1, seconds};
        }
    }
    return best[0];
}

int fail(const char* why) {
    std::fprintf(stderr, "bench_read: %s\n", why);
    return 1;
}

}  // namespace

int main() {
    if (!test::SimProcess::available()) return fail("no simulator in the program directory");

    // The page files of the second 55 modes go to a drive of their own, and
    // the model table comes from the program directory.
    const test::TempDir drive("bench", test::TempDir::drive_c);
    config::apply_config_defaults(2);
    bench::read_dist_model_table(drive);

    test::SimProcess sim;
    if (const std::string why = bench::start_paced_station(sim, kStation); !why.empty()) return fail(why.c_str());
    sim.command("selector 1");

    const Run as_asked = decode(radio::wire_memory(), drive.path());
    const Run now = decode(radio::bus_memory(), drive.path());

    bus::restore_ports();
    sim.stop();
    if (!as_asked.ok || !now.ok) return fail("the decode failed");
    if (!(now.record == as_asked.record) || now.page_files != as_asked.page_files)
        return fail("the decode gives another record than every read as asked");

    const Floor floor = wire_floor(now.addresses);
    const size_t distinct = [&] {
        std::vector<uint16_t> a = now.addresses;
        std::sort(a.begin(), a.end());
        return static_cast<size_t>(std::unique(a.begin(), a.end()) - a.begin());
    }();
    std::printf("station: %s, %d modes, paced at the real baud rate; %zu addresses asked for, the same record\n",
                kStation, now.modes, distinct);
    std::printf("as asked: %llu requests, %.2f s\n", static_cast<unsigned long long>(as_asked.requests),
                as_asked.seconds);
    std::printf("decode: %llu requests, %.2f s\n", static_cast<unsigned long long>(now.requests), now.seconds);
    std::printf("floor: %zu requests, %.2f s\n", floor.requests, floor.seconds);
    std::printf("ratio: %.3f\n", now.seconds / floor.seconds);
    return 0;
}
