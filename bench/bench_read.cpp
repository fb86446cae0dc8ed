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
//
// Then the whole READ, from the READ key to the result, of the 110-mode
// station behind its board (selector position 3) and of a station with no
// receiver behind its board, against their wire floors taken from the
// simulator's trace of the read: every unit's reads as their cheapest
// cover at the unit's rate, every other request that was answered at the
// wire time of its characters and its reply's, and every request nobody
// answered (the probes of the absent unit with their retries, its CLOSE)
// at its characters and the reply's full lead-byte time-out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "archive/mode_page.h"
#include "bench_station.h"
#include "bus/stx_com.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "platform/keyboard.h"
#include "radio/codeplug_decode.h"
#include "radio/codeplug_image.h"
#include "radio/getsave_menu.h"
#include "radio/read_sequence.h"
#include "shell/product_files.h"

namespace {

constexpr const char* kStation = "uhf1_110_digital_b.stn";
constexpr const char* kNoReceiverStation = "vhf2_tone_b.stn";
constexpr double kCharacterSeconds = 10.0 / 7680.0;
constexpr double kQuietSeconds = bus::kQuietSteps * bus::kDelayStepUs / 1e6;
constexpr double kLeadSeconds = bus::kLeadSteps * bus::kDelayStepUs / 1e6;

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
Floor wire_floor(std::vector<uint16_t> a, double character_seconds = kCharacterSeconds) {
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    std::vector<Floor> best(a.size() + 1);
    for (size_t i = a.size(); i-- > 0;) {
        best[i].seconds = -1;
        for (size_t j = i; j < a.size() && a[j] - a[i] < 8; ++j) {
            const int n = a[j] - a[i] + 1;
            const double seconds = kQuietSeconds + (28 + 2 * n) * character_seconds + best[j + 1].seconds;
            if (best[i].seconds < 0 || seconds < best[i].seconds) best[i] = {best[j + 1].requests + 1, seconds};
        }
    }
    return best[0];
}

// The characters in a trace line's "[04 .. | ..]": its frame on the wire.
int frame_characters(const std::string& line) {
    const size_t open = line.find("  [");
    const size_t close = line.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return 0;
    int count = 0;
    std::istringstream in(line.substr(open + 3, close - open - 3));
    for (std::string word; in >> word;)
        if (word != "|") ++count;
    return count;
}

// The wire floor of the requests a simulator trace shows for its last run.
Floor traced_floor(const std::string& trace_file) {
    Floor floor;
    std::map<std::pair<std::string, unsigned>, std::vector<uint16_t>> reads;  // by unit and rate
    std::ifstream in(trace_file);
    double pending = -1;  // the last answered request's seconds without its reply
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# korvalis-sim, run of", 0) == 0) {
            floor = {};
            reads.clear();
        }
        std::istringstream words(line);
        std::string seconds, baud_text, who, what;
        if (!(words >> seconds >> baud_text >> who >> what)) continue;
        const unsigned baud = static_cast<unsigned>(std::atoi(baud_text.c_str()));
        if (baud == 0) continue;
        const double character = 10.0 / baud;
        if (who.ends_with(">PC") && pending >= 0) {
            floor.seconds += pending + frame_characters(line) * character;
            ++floor.requests;
            pending = -1;
            continue;
        }
        if (!who.starts_with("PC>")) continue;
        const bool answered = line.find("no answer") == std::string::npos;
        if (answered && what == "READ_BYTES") {
            std::string at, count;
            words >> at >> count;
            const uint16_t first = static_cast<uint16_t>(std::stoul(at, nullptr, 16));
            for (int i = 0; i < std::atoi(count.c_str() + 1); ++i)
                reads[{who, baud}].push_back(static_cast<uint16_t>(first + i));
            continue;
        }
        const double request = kQuietSeconds + frame_characters(line) * character;
        if (answered) {
            pending = request;
        } else {
            floor.seconds += request + kLeadSeconds;
            ++floor.requests;
        }
    }
    for (const auto& [unit, addresses] : reads) {
        const Floor cover = wire_floor(addresses, 10.0 / unit.second);
        floor.requests += cover.requests;
        floor.seconds += cover.seconds;
    }
    return floor;
}

struct WholeRead {
    bool ok = false;
    double seconds = 0;
    uint64_t requests = 0;
    Floor floor;
};

// The READ of a station behind its board, from the READ key to the
// result: the selector prompt answered at once, every box after it too.
WholeRead whole_read(const char* station, const std::filesystem::path& drive) {
    WholeRead run;
    const std::string trace = (drive / "whole-read.trace").string();
    test::SimProcess sim;
    if (!bench::start_paced_station(sim, station, {"--trace", trace}).empty()) return run;
    sim.command("selector 3");
    editor::reset_codeplug();
    editor::reset_remote_option();
    platform::key_clear();
    for (int i = 0; i < 4; ++i) platform::key_push(std::string{'\0', static_cast<char>(0x3C)});
    const uint64_t before = bus::bus_attempts;
    const auto start = std::chrono::steady_clock::now();
    try {
        radio::read_codeplug(radio::kGetSaveRow);
    } catch (const platform::KeyboardScriptEnded&) {
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.requests = bus::bus_attempts - before;
    platform::key_clear();
    run.ok = editor::codeplug_from_radio;
    bus::restore_ports();
    sim.stop();
    run.floor = traced_floor(trace);
    return run;
}

void show_whole_read(const char* what, const char* station, const WholeRead& run) {
    std::printf("%s station: %s, %llu requests, %.2f s; floor %zu requests, %.2f s\n", what, station,
                static_cast<unsigned long long>(run.requests), run.seconds, run.floor.requests, run.floor.seconds);
    std::printf("%s: %.2f s / %.2f s = %.3f\n", what, run.seconds, run.floor.seconds, run.seconds / run.floor.seconds);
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

    const WholeRead whole = whole_read(kStation, drive.path());
    const WholeRead absent = whole_read(kNoReceiverStation, drive.path());
    if (!whole.ok || !absent.ok) return fail("a whole READ failed");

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
    show_whole_read("whole-read", kStation, whole);
    show_whole_read("absent-receiver", kNoReceiverStation, absent);
    std::printf("ratio: %.3f\n", now.seconds / floor.seconds);
    return 0;
}
