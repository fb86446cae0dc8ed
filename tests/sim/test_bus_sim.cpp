// The bus link against the station simulator on a real pseudo-terminal:
// connections and memory operations on every sample station, requests at
// the wrong settings, every fault the simulator can put on the bus, the
// recovery, and the port's own troubles.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/file.h>
#include <thread>

#include "bus/bus_trace.h"
#include "bus/stx_com.h"
#include "korvalis_version.h"
#include "platform/host.h"
#include "screen_test_support.h"
#include "sim_process.h"

namespace {

std::string text_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

uint8_t checksum_of(const std::vector<uint8_t>& bytes, size_t count) {
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<uint8_t>((256 - sum % 256) % 256);
}

// The lines of a trace file.
std::vector<std::string> lines_of(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of a trace of one run, after its header.
std::vector<std::string> run_lines(const std::string& file) {
    std::vector<std::string> lines = lines_of(file);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return lines;
    EXPECT_EQ(lines[0].rfind("# KORVALS2 ", 0), 0u) << lines[0];
    lines.erase(lines.begin());
    return lines;
}

// The first sample station whose file has the line, e.g. "unit board".
std::string station_with(const std::string& line) {
    for (const std::string& file : test::SimProcess::stations()) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("\n" + line) != std::string::npos) return file;
    }
    return {};
}

class BusOnSim : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::SimProcess::available()) GTEST_SKIP() << "no simulator at " << test::SimProcess::binary();
        test::reset_program_state();
        bus::reset_bus_state();
        unsetenv("KORVALIS_TRACE");
        bus::reset_trace();
    }
    void TearDown() override {
        bus::restore_ports();
        bus::reset_trace();
        unsetenv("KORVALIS_COM1");
        unsetenv("KORVALIS_COM2");
        unsetenv("KORVALIS_TRACE");
        sim.stop();
    }

    // The simulator on the station, COM 1 on its line at 952 baud 7E1.
    void start(const std::string& station, const std::vector<std::string>& options = {}) {
        ASSERT_FALSE(station.empty()) << "no such sample station";
        ASSERT_EQ(sim.start(station, options), "");
        setenv("KORVALIS_COM1", sim.slave().c_str(), 1);
        config::config.com_port = 1;
        bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    }
    void start_at_board() {
        ASSERT_NO_FATAL_FAILURE(start(station_with("unit board")));
        sim.command("selector 3");
        bus::use_board_rate();
        // No connection flags: a recovery has nothing to replay.
        bus::close_step();
        ASSERT_EQ(bus::bus_error, 0);
    }
    void restart() {
        bus::restore_ports();
        sim.stop();
    }

    test::SimProcess sim;
};

void check_radio(test::SimProcess& sim, const std::string& unit) {
    SCOPED_TRACE(unit);
    ASSERT_TRUE(bus::open_connection());
    EXPECT_EQ(bus::bus_error, 0);

    EXPECT_EQ(bus::read_serial_number(), text_of(sim.dump(unit, bus::kSerialNumberAddress, 10)));
    EXPECT_EQ(bus::bus_error, 0);

    std::vector<uint8_t> header(0x2F);
    bus::read_block(header, 0xB600);
    EXPECT_EQ(bus::bus_error, 0);
    EXPECT_EQ(header, sim.dump(unit, 0xB600, 0x2F));

    // The header checksum covers 0xB600 to 0xB62D: 46 bytes, 46 requests.
    const uint64_t before = bus::bus_attempts;
    EXPECT_EQ(bus::radio_checksum(0xB600, 0x2D), checksum_of(header, 0x2E));
    EXPECT_EQ(bus::bus_attempts - before, 46u);
    EXPECT_EQ(bus::bus_error, 0);

    const uint8_t old = header[0x20];
    const uint8_t changed = static_cast<uint8_t>(old ^ 0x5A);
    bus::write_byte(0xB620, changed);
    EXPECT_EQ(bus::bus_error, 0);
    EXPECT_EQ(bus::read_byte(0xB620), changed);
    EXPECT_EQ(sim.dump(unit, 0xB620, 1), std::vector<uint8_t>{changed});
    bus::write_byte(0xB620, old);

    bus::close_connection();
    EXPECT_EQ(bus::bus_error, 0);
}

TEST_F(BusOnSim, EveryStationOpensAndReadsItsMemory) {
    const std::vector<std::string> stations = test::SimProcess::stations();
    ASSERT_FALSE(stations.empty()) << "no sample stations in " << test::SimProcess::stations_dir();
    for (const std::string& station : stations) {
        SCOPED_TRACE(station);
        ASSERT_NO_FATAL_FAILURE(start(station));
        const bool has_receiver = sim.has("receiver");
        const bool has_board = sim.has("board");

        sim.command("selector 1");
        check_radio(sim, "transmitter");
        if (has_receiver) {
            sim.command("selector 2");
            check_radio(sim, "receiver");
        }
        if (has_board) {
            sim.command("selector 3");
            bus::use_board_rate();
            bus::open_step1();
            EXPECT_EQ(bus::bus_error, 0);
            std::vector<uint8_t> board(16);
            bus::read_block(board, 0xB600);
            EXPECT_EQ(bus::bus_error, 0);
            EXPECT_EQ(board, sim.dump("board", 0xB600, 16));
            bus::set_rx_level(66);
            EXPECT_EQ(bus::bus_error, 0);
            EXPECT_NE(sim.command("status").find("line levels rx 66"), std::string::npos);
            bus::close_step();
            EXPECT_EQ(bus::bus_error, 0);

            // The radios behind the board, until their CLOSE.
            bus::select_transmitter();
            EXPECT_EQ(bus::bus_error, 0);
            EXPECT_TRUE(bus::open_connection());
            EXPECT_EQ(bus::read_serial_number(), text_of(sim.dump("transmitter", bus::kSerialNumberAddress, 10)));
            bus::close_connection();
            EXPECT_EQ(sim.command("status").find("passing through"), std::string::npos);
        }
        restart();
    }
}

TEST_F(BusOnSim, RealBaudRatesWithPacedCharacters) {
    ASSERT_NO_FATAL_FAILURE(start(test::SimProcess::stations().front(), {"--pace"}));
    ASSERT_TRUE(bus::open_connection());
    EXPECT_EQ(bus::read_serial_number(), text_of(sim.dump("transmitter", bus::kSerialNumberAddress, 10)));
    EXPECT_EQ(bus::bus_error, 0);
    bus::close_connection();
    EXPECT_EQ(bus::bus_error, 0);
}

TEST_F(BusOnSim, RequestAtTheWrongSettingsGoesUnansweredAndIsNotRecovered) {
    ASSERT_NO_FATAL_FAILURE(start(station_with("unit board")));
    struct Case {
        const char* what;
        const char* selector;
        bus::LineSetting setting;
    };
    const Case cases[] = {
        {"a radio at the board's rate", "selector 1", bus::kBoardRate},
        {"the board at the radio's rate", "selector 3", bus::kRadioSlow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.command(c.selector);
        bus::set_line(c.setting.baud, c.setting.line_control);
        bus::connection_flags = {};
        bus::bus_attempts = 0;
        const int beeps = ui::beep_count();
        bus::open_step1();
        EXPECT_EQ(bus::bus_error, bus::kNoAcknowledge);
        EXPECT_EQ(bus::bus_attempts, 3u);
        EXPECT_EQ(ui::beep_count(), beeps) << "no recovery when nobody answers";
        EXPECT_EQ(ui::message_lines.line1, "");
        EXPECT_EQ(ui::status_lines.line1, "Accessing Serial Bus.");
        EXPECT_TRUE(bus::connection_flags.open1_sent) << "set even when the request failed";
    }
}

TEST_F(BusOnSim, InjectedFaultsGiveTheirCodes) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    const uint8_t expected = sim.dump("board", 0xB600, 1).at(0);
    struct Case {
        const char* fault;
        const char* undo;
        uint16_t error;
        uint64_t attempts;  // three, and three more after a recovery
    };
    const Case cases[] = {
        {"nak 6", "clear", bus::kNegativeAcknowledge, 6},
        {"badsum 6", "clear", bus::kInvalidChecksum, 6},
        {"garble 6", "clear", bus::kCollision, 6},
        {"unplug", "plug", bus::kNoEcho, 6},
        {"off board", "on board", bus::kNoAcknowledge, 3},
        {"noise 1", "clear", bus::kBusOk, 1},
        {"nak 1", "clear", bus::kBusOk, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(sim.command(c.fault), "");
        bus::bus_attempts = 0;
        const int beeps = ui::beep_count();
        const uint8_t value = bus::read_byte(0xB600);
        EXPECT_EQ(bus::bus_error, c.error);
        EXPECT_EQ(bus::bus_attempts, c.attempts);
        const bool recovered = c.attempts > 3;
        EXPECT_EQ(ui::beep_count(), beeps + (recovered ? 1 : 0));
        if (c.error == bus::kBusOk) {
            EXPECT_EQ(value, expected);
        }
        // The recovery went to 952 baud and came back for the final try.
        EXPECT_EQ(bus::line_in_force.baud, bus::kBoardRate.baud);
        EXPECT_EQ(ui::message_lines.line1, "");
        sim.command(c.undo);
    }
}

TEST_F(BusOnSim, RecoveryAtTheBoardsRateTriesAgainAtThatRate) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    // Three refusals, then the recovery's final transaction is answered:
    // it must go out at 9600 again, where the board listens.
    sim.command("nak 3");
    bus::bus_attempts = 0;
    const uint8_t value = bus::read_byte(0xB600);
    EXPECT_EQ(bus::bus_error, 0);
    EXPECT_EQ(value, sim.dump("board", 0xB600, 1).at(0)) << "the recovered reply's data is the result";
    EXPECT_EQ(bus::bus_attempts, 4u);
}

TEST_F(BusOnSim, RecoveryReplaysTheConnection) {
    ASSERT_NO_FATAL_FAILURE(start(station_with("unit board")));
    sim.command("selector 1");
    ASSERT_TRUE(bus::open_connection());
    sim.command("nak 3");
    bus::bus_attempts = 0;
    const int beeps = ui::beep_count();
    const uint8_t value = bus::read_byte(bus::kSerialNumberAddress);
    EXPECT_EQ(bus::bus_error, 0);
    EXPECT_EQ(value, sim.dump("transmitter", bus::kSerialNumberAddress, 1).at(0));
    EXPECT_EQ(ui::beep_count(), beeps + 1);
    // Three refused; SET_RATE replayed at 952 (the radio, at 7680 already,
    // does not hear it: three attempts); OPEN_1 and OPEN_2 at 7680; the read.
    EXPECT_EQ(bus::bus_attempts, 3u + 3u + 1u + 1u + 1u);
    EXPECT_EQ(bus::line_in_force.baud, bus::kRadioFast.baud);
    EXPECT_NE(sim.command("status").find("transmitter: on, in a connection"), std::string::npos);
    bus::close_connection();
    EXPECT_EQ(bus::bus_error, 0);
}

TEST_F(BusOnSim, BusThatNeverFallsQuietGivesCode7AfterOneAttempt) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    sim.command("busy on");
    bus::bus_attempts = 0;
    const int beeps = ui::beep_count();
    bus::read_byte(0xB600);
    EXPECT_EQ(bus::bus_error, bus::kBusNeverQuiet);
    // One attempt, the recovery, and one attempt more.
    EXPECT_EQ(bus::bus_attempts, 2u);
    EXPECT_EQ(ui::beep_count(), beeps + 1);
    sim.command("busy off");
}

TEST_F(BusOnSim, SlowReplyIsAnInterCharacterDelayAndTheTraceShowsIt) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    const std::string trace_file = sim.dir() + "/bus.trace";
    setenv("KORVALIS_TRACE", trace_file.c_str(), 1);
    bus::reset_trace();
    sim.command("slow 1");
    bus::BusBuffer buffer{};
    uint16_t error = 0xFFFF;
    // The first attempt is the one this fault is about.
    bus::bus_transact(0, bus::OPEN_1, 0, 0, buffer, error);
    bus::reset_trace();

    const std::vector<std::string> lines = run_lines(trace_file);
    ASSERT_GE(lines.size(), 2u);
    const std::string& send = lines[0];
    EXPECT_NE(send.find(" 9600 8N1 send "), std::string::npos) << send;
    EXPECT_NE(send.find(" 04 30 30 32 31 30 30 30 30 30 30 3D 3F "), std::string::npos) << send;
    EXPECT_NE(send.find("OPEN_1"), std::string::npos) << send;
    const std::string& reply = lines[1];
    EXPECT_NE(reply.find(" 9600 8N1 reply 1C 30 30 32 31"), std::string::npos) << reply;
    EXPECT_NE(reply.find("| error 3 #3 - Inter-Packet Delay Violation"), std::string::npos) << reply;
}

TEST_F(BusOnSim, EveryAttemptMeetingAStalledReplyIsCodeThree) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    // A new request breaks off the stalled reply, as on the wire: each of
    // the three attempts sees its echo and then the stall.
    sim.command("slow 3");
    bus::BusBuffer buffer{};
    uint16_t error = 0;
    bus::bus_attempts = 0;
    bus::bus_transact(0, bus::OPEN_1, 0, 0, buffer, error);
    EXPECT_EQ(error, 3);
    EXPECT_EQ(bus::bus_attempts, 3u);
}

TEST_F(BusOnSim, TraceShowsEveryCharacterOfAGoodExchange) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    const std::string trace_file = sim.dir() + "/bus.trace";
    setenv("KORVALIS_TRACE", trace_file.c_str(), 1);
    bus::reset_trace();
    sim.command("noise 1");
    bus::read_byte(0xB600);
    ASSERT_EQ(bus::bus_error, 0);
    bus::reset_trace();

    const std::vector<std::string> lines = run_lines(trace_file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" 9600 8N1 send  04 30 30 37 39 30 32 3B 36 30 30 3C 3F "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("READ_BYTES length 2 address B600; echo ok"), std::string::npos) << lines[0];
    // The noise before the lead byte is there too.
    EXPECT_NE(lines[1].find(" 9600 8N1 reply 55 33 7E 1C 30 30 37 39 30 32 3B 36 30 30"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find("| ok: READ_BYTES length 2"), std::string::npos) << lines[1];
    // Opened by this first request, the trace counts from the request's
    // start: no time before it, though the send's time is taken before the
    // trace is asked for.
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("     0.", 0), 0u) << line;
}

// Runs are appended, each after a header with the wall-clock time, the
// program's version and the port; its time stamps count from the header.
TEST_F(BusOnSim, EachRunOfTheTraceStartsWithItsHeader) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    const std::string trace_file = sim.dir() + "/bus.trace";
    setenv("KORVALIS_TRACE", trace_file.c_str(), 1);
    for (int run = 0; run < 2; ++run) {
        bus::reset_trace();
        bus::start_trace();
        bus::read_byte(0xB600);
        ASSERT_EQ(bus::bus_error, 0);
    }
    // A change of port later in the run is noted where it happens.
    setenv("KORVALIS_COM2", sim.slave().c_str(), 1);
    config::config.com_port = 2;
    bus::use_board_rate();
    config::config.com_port = 1;
    bus::use_board_rate();
    bus::reset_trace();

    const std::vector<std::string> lines = lines_of(trace_file);
    ASSERT_EQ(lines.size(), 8u);
    const std::regex header("# KORVALS2 " KORVALIS_VERSION
                            ", run of 20[0-9]{2}-[01][0-9]-[0-3][0-9] "
                            "[0-2][0-9]:[0-5][0-9]:[0-5][0-9], COM 1 on (.*); times in seconds from then");
    for (size_t at : {0u, 3u}) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[at], m, header)) << lines[at];
        EXPECT_EQ(m[1], sim.slave());
        // Seconds since the header, not since the machine started.
        EXPECT_EQ(lines[at + 1].rfind("     0.", 0), 0u) << lines[at + 1];
        EXPECT_EQ(lines[at + 2].rfind("     0.", 0), 0u) << lines[at + 2];
    }
    EXPECT_NE(lines[6].find(" port   | COM 2 on " + sim.slave()), std::string::npos) << lines[6];
    EXPECT_NE(lines[7].find(" port   | COM 1 on " + sim.slave()), std::string::npos) << lines[7];
}

TEST_F(BusOnSim, ATraceThatCannotBeWrittenIsNamedOnTheStatusLines) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    const std::string path = sim.dir() + "/no-such-directory/a-trace-file-with-a-long-name.trace";
    setenv("KORVALIS_TRACE", path.c_str(), 1);
    bus::reset_trace();
    bus::start_trace();
    EXPECT_FALSE(bus::trace_on());
    ASSERT_TRUE(bus::show_trace_problem());
    EXPECT_EQ(test::text_at(42, 4, 22), "Bus Trace Not Written:");
    EXPECT_EQ(test::text_at(42, 5, 38), path.substr(0, 38));
    unsetenv("KORVALIS_TRACE");
    bus::reset_trace();
    bus::start_trace();
    EXPECT_FALSE(bus::show_trace_problem());
}

TEST_F(BusOnSim, NoTraceWithoutAFileNamed) {
    setenv("KORVALIS_TRACE", "", 1);
    bus::reset_trace();
    EXPECT_FALSE(bus::trace_on());
}

TEST_F(BusOnSim, ReadBlockChunksAndKeepsTheFirstFailure) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    const std::vector<uint8_t> memory = sim.dump("board", 0xB600, 10);
    struct Case {
        size_t count;
        uint64_t requests;
    };
    for (const Case c : {Case{8, 1}, Case{10, 2}, Case{16, 2}, Case{17, 3}}) {
        SCOPED_TRACE(c.count);
        std::vector<uint8_t> block(c.count);
        bus::bus_attempts = 0;
        bus::read_block(block, 0xB600);
        EXPECT_EQ(bus::bus_error, 0);
        EXPECT_EQ(bus::bus_attempts, c.requests);
        EXPECT_EQ(block, sim.dump("board", 0xB600, static_cast<int>(c.count)));
    }

    // The first chunk is refused for good, the second is answered.
    sim.command("nak 6");
    std::vector<uint8_t> block(10);
    bus::read_block(block, 0xB600);
    EXPECT_EQ(bus::bus_error, bus::kNegativeAcknowledge);
    EXPECT_EQ(block[8], memory[8]);
    EXPECT_EQ(block[9], memory[9]);
    EXPECT_EQ(ui::status_lines.line1, "") << "the good last chunk cleared the error it showed";
}

TEST_F(BusOnSim, RadioChecksumKeepsTheFirstFailure) {
    ASSERT_NO_FATAL_FAILURE(start_at_board());
    sim.command("nak 6");
    bus::radio_checksum(0xB600, 2);
    EXPECT_EQ(bus::bus_error, bus::kNegativeAcknowledge);
}

TEST_F(BusOnSim, LineTest) {
    ASSERT_NO_FATAL_FAILURE(start(station_with("unit board")));
    sim.command("selector 1");
    bus::bus_line_test();
    EXPECT_EQ(bus::bus_error, 0);
    EXPECT_EQ(ui::status_lines.line1, "");

    // At the board the 952 attempt goes unanswered; at 9600 OPEN_1 is
    // refused and CLOSE answered: the refusal is what is reported.
    sim.command("selector 3");
    sim.command("nak 6");
    bus::bus_line_test();
    EXPECT_EQ(bus::bus_error, bus::kNegativeAcknowledge);
    EXPECT_EQ(ui::status_lines.line1, "Serial Bus Error:");
    EXPECT_EQ(ui::status_lines.line2, " #8 - Negative Acknowledge");
}

TEST_F(BusOnSim, ShutdownSignalEndsAWaitOnTheLine) {
    ASSERT_NO_FATAL_FAILURE(start(test::SimProcess::stations().front()));
    // In a child: a noted shut-down stays noted.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::install_signal_handlers();
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            kill(getpid(), SIGTERM);
        }).detach();
        const auto begin = std::chrono::steady_clock::now();
        try {
            // The radio does not hear 9600 baud: a wait of seconds for its reply.
            bus::use_board_rate();
            bus::open_step1();
        } catch (const platform::ShutdownRequested& request) {
            const auto waited = std::chrono::steady_clock::now() - begin;
            _exit(request.signal_number == SIGTERM && waited < std::chrono::seconds(1) ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the wait ran its course; 2: it ended late or for another signal";
}

TEST_F(BusOnSim, ReleasePortPutsBackTheSpeedFound) {
    ASSERT_NO_FATAL_FAILURE(start(test::SimProcess::stations().front()));
    bus::use_fast_rate();
    EXPECT_NE(sim.command("status").find("line: 7680 baud"), std::string::npos);
    bus::release_port();
    // The simulator starts its line at 9600.
    EXPECT_NE(sim.command("status").find("line: 9600 baud"), std::string::npos);
    EXPECT_EQ(bus::line_in_force.baud, 0u);
}

TEST_F(BusOnSim, PortHeldByAnotherProgramIsToldNotWaitedFor) {
    ASSERT_EQ(sim.start(test::SimProcess::stations().front()), "");
    const int other = ::open(sim.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    setenv("KORVALIS_COM1", sim.slave().c_str(), 1);
    bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);

    EXPECT_TRUE(bus::show_port_problem());
    EXPECT_EQ(ui::status_lines.line1, "COM 1 In Use By Another Program:");
    EXPECT_EQ(ui::status_lines.line2, sim.slave());
    bus::open_step1();
    EXPECT_EQ(bus::bus_error, bus::kNoEcho);

    // Once the other program lets go, the next programming of the line takes it.
    ::close(other);
    bus::set_slow_rate();
    EXPECT_FALSE(bus::show_port_problem());
    bus::open_step1();
    EXPECT_EQ(bus::bus_error, 0);
}

TEST_F(BusOnSim, MissingDeviceBehavesAsAMissingUart) {
    setenv("KORVALIS_COM1", "/nonexistent/ttyKORVALIS", 1);
    bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    EXPECT_TRUE(bus::show_port_problem());
    EXPECT_EQ(ui::status_lines.line1, "Serial Port COM 1 Not Found:");
    EXPECT_EQ(ui::status_lines.line2, "/nonexistent/ttyKORVALIS");
    EXPECT_FALSE(bus::open_connection());
    EXPECT_EQ(bus::bus_error, bus::kNoEcho);
    bus::close_connection();

    // The line test leaves its bus error on the status lines; why, the
    // port's status tells (the PC configuration shows it).
    bus::bus_line_test();
    EXPECT_EQ(bus::bus_error, bus::kNoEcho);
    EXPECT_EQ(ui::status_lines.line1, "Serial Bus Error:");
    EXPECT_EQ(bus::port_status().fault, platform::PortFault::missing);
}

TEST_F(BusOnSim, SecondPortIsTheConfiguredOne) {
    ASSERT_EQ(sim.start(test::SimProcess::stations().front()), "");
    setenv("KORVALIS_COM1", "/nonexistent/ttyKORVALIS", 1);
    setenv("KORVALIS_COM2", sim.slave().c_str(), 1);
    bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    bus::open_step1();
    EXPECT_EQ(bus::bus_error, bus::kNoEcho);

    // The set-up screen switched to COM 2; the next programming uses it.
    config::config.com_port = 2;
    EXPECT_TRUE(bus::open_connection());
    bus::close_connection();
    EXPECT_EQ(bus::bus_error, 0);

    // Any other number is COM 1.
    config::config.com_port = 3;
    bus::set_slow_rate();
    bus::open_step1();
    EXPECT_EQ(bus::bus_error, bus::kNoEcho);
}

}  // namespace
