// The codeplug decode and encode through the bus, against the station
// simulator on a real pseudo-terminal: every sample station read as the
// read sequence reaches it, a codeplug programmed back and the simulator's
// memory dumped, and faults put on the bus in the middle of an operation.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "bus/stx_com.h"
#include "codeplug_test_support.h"
#include "radio/codeplug_decode.h"
#include "radio/codeplug_encode.h"
#include "radio/remote_board.h"
#include "sample_stations.h"
#include "sim_process.h"

namespace {

using namespace editor;
using Bytes = std::vector<uint8_t>;

// The bus memory, with a fault put on the bus before read request n + 1
// (reads go out in requests of up to 8 bytes).
class FaultAfterRequests : public radio::CodeplugMemory {
public:
    FaultAfterRequests(test::SimProcess& sim, int requests, std::string fault)
        : sim_(sim), requests_left_(requests), fault_(std::move(fault)) {}
    bool read(uint16_t address, std::span<uint8_t> bytes) override {
        for (size_t done = 0; done < bytes.size(); done += 8) {
            if (requests_left_-- == 0) {
                EXPECT_EQ(sim_.command(fault_), "");
            }
            const size_t chunk = std::min<size_t>(8, bytes.size() - done);
            if (!radio::bus_memory().read(static_cast<uint16_t>(address + done), bytes.subspan(done, chunk)))
                return false;
        }
        return true;
    }
    bool write(uint16_t address, uint8_t value) override {
        ++writes_;
        return radio::bus_memory().write(address, value);
    }
    int writes() const { return writes_; }

private:
    test::SimProcess& sim_;
    int requests_left_;
    std::string fault_;
    int writes_ = 0;
};

// The units of a station as the decodes reach them.
struct StationUnits {
    radio::CodeplugMemory& board;
    radio::CodeplugMemory& receiver;
    radio::CodeplugMemory& transmitter;  // or the single radio
};
enum class Route { board, receiver, transmitter, end };

// The station decoded unit by unit in the read sequence's order; route
// brings each unit to the decodes before they read it, and ends the read.
void decode_station(const test::ExpectedStation& s, StationUnits units, const std::function<void(Route)>& route) {
    RadioConfig& r = radio_config;
    reset_codeplug(r);
    reset_remote_option(r);
    if (s.board) {
        route(Route::board);
        // The DIGITAL board with flat audio is warned about, and nothing else.
        const bool flat_digital = s.board->type == REMOTE_DIGITAL && s.board->audio_path == "0";
        const radio::Decoded board = radio::read_remote_board(r, units.board);
        ASSERT_TRUE(board);
        EXPECT_EQ(board.warnings.size(), flat_digital ? 1u : 0u);
        if (s.receiver) {
            route(Route::receiver);
            ASSERT_TRUE(radio::read_band(r, units.receiver));
            ASSERT_TRUE(radio::read_receiver(r, units.receiver));
            r.repeater = 1;
        }
    }
    route(Route::transmitter);
    radio::CodeplugMemory& tx = units.transmitter;
    ASSERT_TRUE(radio::read_band(r, tx));
    ASSERT_TRUE(radio::lookup_model(r, tx));
    const bool transmit_side_only = s.board ? s.receiver : (r.trunked & 1) != 0;
    ASSERT_TRUE(transmit_side_only ? radio::read_transmitter(r, tx) : radio::read_transceiver(r, tx));
    if (s.board && r.remote_board == "B") {
        ASSERT_TRUE(radio::read_board_b_option(r, tx));
    }
    route(Route::end);
}

// The record and its page files, as a decode left them.
struct Decoded {
    RadioConfig record;
    std::map<std::string, std::string> page_files;
    bool operator==(const Decoded&) const = default;
};

Decoded decoded(const std::filesystem::path& archive) {
    Decoded d{radio_config, {}};
    for (const auto& entry : std::filesystem::directory_iterator(archive)) {
        std::ifstream in(entry.path(), std::ios::binary);
        d.page_files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return d;
}

class CodeplugOnSim : public test::CodeplugTest {
protected:
    void SetUp() override {
        if (!test::SimProcess::available()) GTEST_SKIP() << "no simulator at " << test::SimProcess::binary();
        CodeplugTest::SetUp();
        test::load_shipped_model_table();
        bus::reset_bus_state();
    }
    void TearDown() override {
        bus::restore_ports();
        ::unsetenv("KORVALIS_COM1");
        sim.stop();
        CodeplugTest::TearDown();
    }

    void start(const std::string& file) {
        ASSERT_EQ(sim.start(test::station_file(file)), "");
        ::setenv("KORVALIS_COM1", sim.slave().c_str(), 1);
        config::config.com_port = 1;
        bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    }

    // The bus brought to each unit as the read sequence reaches it: behind
    // the board when there is one (receiver, then transmitter), else at
    // position 1. The connection commands' requests are counted apart.
    void route(const test::ExpectedStation& s, Route to) {
        const uint64_t before = bus::bus_attempts;
        switch (to) {
        case Route::board:
            sim.command("selector 3");
            bus::use_board_rate();
            bus::open_step1();
            EXPECT_EQ(bus::bus_error, 0);
            break;
        case Route::receiver:
            bus::select_receiver();
            EXPECT_TRUE(bus::open_connection());
            break;
        case Route::transmitter:
            if (!s.board) {
                sim.command("selector 1");
            } else {
                if (s.receiver) {
                    bus::close_connection();
                    bus::use_board_rate();
                }
                bus::select_transmitter();
            }
            EXPECT_TRUE(bus::open_connection());
            break;
        case Route::end:
            bus::close_connection();
            if (s.board) {
                bus::use_board_rate();
                bus::close_step();
            }
            break;
        }
        route_requests += bus::bus_attempts - before;
    }

    // The station read over the bus; the requests of its memory reads.
    uint64_t read_station(const test::ExpectedStation& s) {
        SCOPED_TRACE(s.file);
        const uint64_t before = bus::bus_attempts;
        route_requests = 0;
        radio::CodeplugMemory& bus = radio::bus_memory();
        decode_station(s, {bus, bus, bus}, [&](Route to) { route(s, to); });
        EXPECT_EQ(bus::bus_error, 0);
        return bus::bus_attempts - before - route_requests;
    }

    test::SimProcess sim;
    uint64_t route_requests = 0;
};

// Every station over the bus, its cache and its planned covers, and the
// same station from its file's images read as asked, request by request
// (the sequence before the cache): the same record, in fewer requests.
TEST_F(CodeplugOnSim, EverySampleStationReadsAsItsFileSays) {
    const std::vector<test::ExpectedStation> stations = test::all_sample_stations();
    ASSERT_EQ(stations.size(), test::SimProcess::stations().size()) << "a sample station without expectations";
    uint64_t as_asked_total = 0;
    uint64_t planned_total = 0;
    for (const test::ExpectedStation& s : stations) {
        SCOPED_TRACE(s.file);
        // What the decodes made of the station when every read went out as
        // asked, request by request: from the images of its file.
        const std::string file = test::station_file(s.file);
        test::ImageMemory board = test::station_unit(file, "board");
        test::ImageMemory receiver = test::station_unit(file, "receiver");
        test::ImageMemory transmitter = test::station_unit(file, "transmitter");
        ASSERT_NO_FATAL_FAILURE(decode_station(s, {board, receiver, transmitter}, [](Route) {}));
        const Decoded as_asked = decoded(drive_ / "ARC");
        const uint64_t as_asked_requests = board.requests() + receiver.requests() + transmitter.requests();
        archive::delete_mode_pages();

        ASSERT_NO_FATAL_FAILURE(start(s.file));
        const uint64_t planned_requests = read_station(s);
        test::expect_station(radio_config, s);
        EXPECT_TRUE(decoded(drive_ / "ARC") == as_asked) << "the same record and page files, field for field";
        EXPECT_LE(planned_requests, as_asked_requests);
        as_asked_total += as_asked_requests;
        planned_total += planned_requests;
        bus::restore_ports();
        sim.stop();
        archive::delete_mode_pages();
    }
    // The 110-mode station's records are read once for both sides.
    EXPECT_LT(planned_total * 10, as_asked_total * 6) << planned_total << " of " << as_asked_total;
}

TEST_F(CodeplugOnSim, ProgrammedCodeplugIsInTheRadioAndTheBoard) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    ASSERT_NO_FATAL_FAILURE(read_station(test::vhf2_tone_b()));
    RadioConfig& r = radio_config;
    // What the technician changed.
    r.timeout_timer = 90;
    r.receiver.frequency[2] = 150006.25;
    r.receiver.squelch_type[2] = kSquelchDcq;
    r.receiver.squelch_code[2] = "754";
    r.transmitter.frequency[2] = 150000.0;
    r.transmitter.squelch_type[2] = kSquelchInvDcq;
    r.transmitter.squelch_code[2] = "023";
    const int16_t numbers[] = {1, 7, 3, 12, 9, 6};
    for (int i = 1; i <= 6; ++i) r.mode_number[i] = numbers[i - 1];
    r.tone_function[6] = 4;
    r.rx_level = 201;
    r.dc_delay = 235;

    // The radio, as the program sequence writes a single radio.
    sim.command("selector 1");
    ASSERT_TRUE(bus::open_connection());
    const std::optional<radio::ModeTable> table = radio::read_mode_table(radio::bus_memory());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->first, 0xB68D);
    EXPECT_EQ(table->count, 6);
    ASSERT_TRUE(radio::write_timeout_timer(table->first));
    ASSERT_TRUE(radio::write_header_variant());
    for (int p = 1; p <= table->count; ++p) {
        const uint16_t at = radio::mode_address(table->first, p);
        ASSERT_TRUE(radio::write_mode(
            at, {r.receiver.frequency[p], r.receiver.squelch_type[p], r.receiver.squelch_code[p]},
            {r.transmitter.frequency[p], r.transmitter.squelch_type[p], r.transmitter.squelch_code[p]}))
            << p;
        ASSERT_TRUE(radio::write_mode_checksum(at)) << p;
    }
    ASSERT_TRUE(radio::write_mode_numbers(table->first, table->count));
    const std::optional<uint16_t> block = radio::read_accessory_address(radio::bus_memory());
    ASSERT_EQ(block, 0xB500);
    ASSERT_TRUE(radio::write_accessory_default(*block));
    ASSERT_TRUE(radio::write_accessory_checksum(*block));
    bus::close_connection();

    // Header: code B 0x14, the checksum moved by the difference.
    EXPECT_EQ(sim.dump("transmitter", 0xB62C, 3), (Bytes{0x14, 0x00, 0x9F}));
    // Modes as the memory map has them; 1 and 3-6 come back as they were read.
    const Bytes modes = sim.dump("transmitter", 0xB68D, 6 * 21);
    const Bytes expected = {
        0x2F, 0x08, 0x38, 0x08, 0x38, 0x00, 0x00, 0x00, 0x00, 0x40, 0x03, 0x1E, 0x5A, 0, 0, 0, 0, 0, 0, 0, 0x96,
        0x87, 0x88, 0xC1, 0x0A, 0xF0, 0x01, 0xEC, 0x00, 0x13, 0x7A, 0x03, 0x1E, 0x3C, 0, 0, 0, 0, 0, 0, 0, 0x5F,
        0x2F, 0x8B, 0xE1, 0x8B, 0xE1, 0x00, 0x13, 0x00, 0x13, 0x6A, 0x03, 0x1E, 0x3C, 0, 0, 0, 0, 0, 0, 0, 0x0C,
        0x8C, 0x11, 0x47, 0x11, 0x47, 0x00, 0xC9, 0x00, 0xC9, 0x5A, 0x03, 0x1E, 0x3C, 0, 0, 0, 0, 0, 0, 0, 0x7B,
        0x89, 0x14, 0xAF, 0x14, 0xAF, 0x00, 0x29, 0x07, 0x34, 0x69, 0x03, 0x1E, 0x3C, 0, 0, 0, 0, 0, 0, 0, 0xC7,
        0x2F, 0x1C, 0x66, 0xFF, 0xFF, 0x09, 0xD9, 0x00, 0x00, 0x44, 0x03, 0x1E, 0x3C, 0, 0, 0, 0, 0, 0, 0, 0xCE,
    };
    EXPECT_EQ(modes, expected);
    // Accessory block: the header at the defaults, the old entries zeroed
    // from offset 16 for 0x50 + 1 bytes, the checksum over 0x50 x 2 + 16.
    const Bytes accessory = sim.dump("transmitter", 0xB500, 0xB0);
    EXPECT_EQ(Bytes(accessory.begin(), accessory.begin() + 16),
              (Bytes{0x41, 0x50, 0x02, 0, 0, 0, 0, 0x05, 0x0C, 0x80, 0, 0, 0, 0, 0, 0xDC}));
    EXPECT_EQ(Bytes(accessory.begin() + 16, accessory.end()), Bytes(0xB0 - 16, 0x00));

    // The board, at its own rate without a connection.
    sim.command("selector 3");
    bus::use_board_rate();
    ASSERT_TRUE(radio::write_remote_board());
    bus::close_step();
    Bytes functions = {17, 1, 2, 5, 12, 4, 22, 9, 6, 20, 21, 25, 0, 0, 0, 0};
    EXPECT_EQ(sim.dump("board", 0xB60A, 16), functions);
    EXPECT_EQ(sim.dump("board", 0xB61A, 10), (Bytes{20, 30, 8, 12, 30, 2, 4, 201, 170, 40}));
    EXPECT_EQ(sim.dump("board", 0xB624, 16),
              (Bytes{0x5F, 0x41, 0x5F, 0x43, 0x5F, 0x67, 0x7C, 0x4D, 0x7C, 0x41, 0x5F, 0x7E, 0, 0, 0, 0}));
    EXPECT_EQ(sim.dump("board", 0xB644, 5), (Bytes{0x01, 0x01, 47, 0x02, 0x80}));
    EXPECT_EQ(sim.dump("board", 0xB6EF, 1), Bytes{0x00}) << "no SCAN OFF function any more";

    // And read back, the radio says what was programmed.
    reset_codeplug(r);
    sim.command("selector 1");
    ASSERT_TRUE(bus::open_connection());
    ASSERT_TRUE(radio::read_band());
    ASSERT_TRUE(radio::read_transceiver());
    bus::close_connection();
    EXPECT_EQ(r.timeout_timer, 90);
    EXPECT_EQ(r.mode_number[2], 7);
    EXPECT_EQ(r.mode_number[3], 3);
    EXPECT_EQ(r.receiver.frequency[2], 150006.25);
    EXPECT_EQ(r.receiver.squelch_code[2], "754 ");
    EXPECT_EQ(r.transmitter.squelch_type[2], kSquelchInvDcq);
}

TEST_F(CodeplugOnSim, BusFaultInTheMiddleFailsTheDecodeAndKeepsWhatCameBefore) {
    ASSERT_NO_FATAL_FAILURE(start("low2_plain.stn"));
    sim.command("selector 1");
    ASSERT_TRUE(bus::open_connection());
    radio_config.band = LOW_2;
    // Requests: the mode table, the timeout, two for each of modes 1 and
    // 2; the seventh, mode 3's, meets a bus that garbles every request.
    FaultAfterRequests faulty(sim, 6, "garble 30");
    EXPECT_FALSE(radio::read_transceiver(radio_config, faulty));
    EXPECT_EQ(bus::bus_error, bus::kCollision);
    sim.command("clear");
    EXPECT_EQ(radio_config.mode_count, 3);
    EXPECT_EQ(radio_config.timeout_timer, 120);
    EXPECT_EQ(radio_config.receiver.frequency[1], 30540.0);
    EXPECT_EQ(radio_config.receiver.squelch_code[2], "151.4");
    EXPECT_EQ(radio_config.receiver.frequency[3], 0.0);
    EXPECT_EQ(radio_config.receiver.squelch_type[3], 0);
    EXPECT_EQ(radio_config.serial_number, "none") << "the transmit side was never reached";

    // The board: the type is read, the version text refused.
    bus::close_connection();
    bus::restore_ports();
    sim.stop();
    ASSERT_NO_FATAL_FAILURE(start("uhf_repeater_dc_a.stn"));
    sim.command("selector 3");
    bus::use_board_rate();
    bus::close_step();
    reset_remote_option(radio_config);
    FaultAfterRequests refusing(sim, 1, "nak 6");
    EXPECT_FALSE(radio::read_remote_board(radio_config, refusing));
    EXPECT_EQ(bus::bus_error, bus::kNegativeAcknowledge);
    EXPECT_EQ(radio_config.remote_type, REMOTE_DC);
    EXPECT_EQ(radio_config.remote_version, " DEFAULT ");
    EXPECT_EQ(radio_config.rx_level, 144);
}

// The bus memory with a fault put on the bus before its read call n + 1;
// plans go through.
class FaultBeforeRead : public radio::CodeplugMemory {
public:
    FaultBeforeRead(test::SimProcess& sim, int reads, std::string fault)
        : sim_(sim), reads_left_(reads), fault_(std::move(fault)) {}
    bool read(uint16_t address, std::span<uint8_t> bytes) override {
        if (reads_left_-- == 0) {
            EXPECT_EQ(sim_.command(fault_), "");
        }
        return radio::bus_memory().read(address, bytes);
    }
    bool write(uint16_t address, uint8_t value) override { return radio::bus_memory().write(address, value); }
    void plan(std::span<const uint16_t> addresses) override { radio::bus_memory().plan(addresses); }

private:
    test::SimProcess& sim_;
    int reads_left_;
    std::string fault_;
};

TEST_F(CodeplugOnSim, TheCacheHoldsForOneConnectionToOneUnit) {
    ASSERT_NO_FATAL_FAILURE(start("low2_plain.stn"));
    sim.command("selector 1");
    radio_config.band = LOW_2;
    auto decode_requests = [&](radio::CodeplugMemory& memory) {
        const uint64_t before = bus::bus_attempts;
        EXPECT_TRUE(radio::read_transceiver(radio_config, memory));
        return bus::bus_attempts - before;
    };
    ASSERT_TRUE(bus::open_connection());
    const uint64_t whole = decode_requests(radio::bus_memory());
    EXPECT_GT(whole, 0u);

    // What the decode then costs: nothing, the whole decode again, or
    // after a recovery the unit's serial number read again (two requests).
    constexpr uint64_t kWhole = ~uint64_t{0};
    struct Case {
        const char* what;
        std::function<void()> between;
        uint64_t again;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"the connection closed and opened again",
         [] {
             bus::close_connection();
             EXPECT_TRUE(bus::open_connection());
         },
         kWhole},
        {"a request that needed a recovery, the same unit after it",
         [&] {
             // The request's three attempts and the replayed SET_RATE's.
             sim.command("garble 6");
             bus::read_byte(0xB600);
             EXPECT_EQ(bus::bus_error, 0) << "the request went through after the recovery";
         },
         2},
        {"the selector turned (as the sequences ask for it)", [] { bus::new_connection_epoch(); }, kWhole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        decode_requests(radio::bus_memory());
        c.between();
        EXPECT_EQ(decode_requests(radio::bus_memory()), c.again == kWhole ? whole : c.again);
    }

    // A bus that fails every request from the middle of the records on:
    // the decode fails, and the next one reads everything again.
    bus::close_connection();
    ASSERT_TRUE(bus::open_connection());
    FaultBeforeRead failing(sim, 4, "garble 100");
    EXPECT_FALSE(radio::read_transceiver(radio_config, failing));
    EXPECT_EQ(bus::bus_error, bus::kCollision);
    sim.command("clear");
    EXPECT_EQ(decode_requests(radio::bus_memory()), whole);
    bus::close_connection();
}

TEST_F(CodeplugOnSim, FailedChecksumReadNeverWritesAChecksum) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    sim.command("selector 1");
    ASSERT_TRUE(bus::open_connection());
    struct Case {
        const char* what;
        int reads_before;
        std::function<bool(radio::CodeplugMemory&)> write;
        uint16_t first;
        int count;
    };
    const Case cases[] = {
        {"mode checksum, first read", 0, [](auto& m) { return radio::write_mode_checksum(0xB6A2, m); }, 0xB6A2, 21},
        {"mode checksum, last read", 2, [](auto& m) { return radio::write_mode_checksum(0xB6A2, m); }, 0xB6A2, 21},
        {"header variant", 3, [](auto& m) { return radio::write_header_variant(m); }, 0xB600, 0x2F},
        {"accessory checksum", 5, [](auto& m) { return radio::write_accessory_checksum(0xB500, m); }, 0xB500, 0xB0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes before = sim.dump("transmitter", c.first, c.count);
        FaultAfterRequests faulty(sim, c.reads_before, "garble 30");
        EXPECT_FALSE(c.write(faulty));
        EXPECT_NE(bus::bus_error, 0);
        sim.command("clear");
        EXPECT_EQ(faulty.writes(), 0);
        EXPECT_EQ(sim.dump("transmitter", c.first, c.count), before);
    }
    bus::close_connection();
}

}  // namespace
