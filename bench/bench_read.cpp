// bench_read: the cost of decoding the 110-mode sample station over the
// bus. Against the station simulator (started here, --pace, the radio at
// selector position 1), the transceiver is decoded twice: as the program
// reads it (consecutive bytes of a mode record in one READ_BYTES request of
// up to 8 bytes), and one byte per request. The ratio of their request
// counts is the headline.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/mode_page.h"
#include "bus/stx_com.h"
#include "editor/radio_config.h"
#include "radio/codeplug_decode.h"
#include "radio/codeplug_image.h"
#include "shell/config.h"
#include "shell/product_files.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace {

constexpr const char* kStation = "uhf1_110_digital_b.stn";

// The unit's memory one byte per READ_BYTES request.
class BytePerRequest : public radio::CodeplugMemory {
public:
    bool read(uint16_t address, std::span<uint8_t> bytes) override {
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = bus::read_byte(static_cast<uint16_t>(address + i));
            if (bus::bus_error != 0) return false;
        }
        return true;
    }
    bool write(uint16_t address, uint8_t value) override { return radio::bus_memory().write(address, value); }
};

struct Run {
    bool ok = false;
    uint64_t requests = 0;
    double seconds = 0;
    int modes = 0;
};

// One decode of the radio as the read sequence does it at position 1.
Run decode(radio::CodeplugMemory& memory) {
    editor::reset_codeplug();
    editor::reset_remote_option();
    archive::delete_mode_pages();
    Run run;
    if (!bus::open_connection()) return run;
    const uint64_t before = bus::bus_attempts;
    const auto start = std::chrono::steady_clock::now();
    run.ok = radio::read_band(editor::radio_config, memory) && radio::lookup_model(editor::radio_config, memory) &&
             radio::read_transceiver(editor::radio_config, memory);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.requests = bus::bus_attempts - before;
    run.modes = editor::radio_config.mode_count;
    bus::close_connection();
    return run;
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
    std::filesystem::copy_file(std::string(KORVALIS_DIST_DIR) + "/korvalis.mdl", drive / "korvalis.mdl");
    shell::apply_config_defaults(2);
    shell::read_model_file();

    test::SimProcess sim;
    if (const std::string why = sim.start(test::SimProcess::stations_dir() + "/" + kStation, {"--pace"});
        !why.empty())
        return fail(why.c_str());
    setenv("KORVALIS_COM1", sim.slave().c_str(), 1);
    shell::config.com_port = 1;
    sim.command("selector 1");
    bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);

    const Run grouped = decode(radio::bus_memory());
    BytePerRequest byte_per_request;
    const Run single = decode(byte_per_request);

    bus::restore_ports();
    sim.stop();
    if (!grouped.ok || !single.ok) return fail("the decode failed");

    std::printf("station: %s, %d modes, paced at the real baud rate\n", kStation, grouped.modes);
    std::printf("grouped reads:      %5llu requests, %7.2f s\n", static_cast<unsigned long long>(grouped.requests),
                grouped.seconds);
    std::printf("byte per request:   %5llu requests, %7.2f s\n", static_cast<unsigned long long>(single.requests),
                single.seconds);
    std::printf("time: %.2f of the byte-per-request decode\n", grouped.seconds / single.seconds);
    std::printf("ratio: %.3f\n", static_cast<double>(grouped.requests) / static_cast<double>(single.requests));
    return 0;
}
