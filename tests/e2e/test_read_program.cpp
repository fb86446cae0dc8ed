// The technician's round with the real program in an 80 x 25 terminal,
// against the station simulator: F3, READ, SAVE, GET, then PROGRAM, for
// every sample station, and afterwards the station's memory compared byte
// for byte with its after-image (stations/<name>.after beside the station
// file: the image before, with exactly the bytes programming rewrites,
// each difference explained there), and the operation log holding the
// round's four lines. The round with one mode changed in the
// archive file before the GET is the unit test AfterImageOnSim.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "station_fixture.h"

namespace {

// unit -> address -> byte, as a station file gives them.
using Image = std::map<std::string, std::map<unsigned, unsigned>>;

Image station_image(const std::string& text) {
    Image image;
    std::istringstream in(text);
    std::string unit;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("unit ", 0) == 0) {
            unit = line.substr(5);
            continue;
        }
        if (line.empty() || line[0] == '#' || line.size() < 5 || line[4] != ':') continue;
        unsigned address = static_cast<unsigned>(std::stoul(line.substr(0, 4), nullptr, 16));
        std::string data = line.substr(5);
        const size_t quote = data.find('"');
        const size_t hash = data.find('#');
        if (quote != std::string::npos && quote < hash) {
            const size_t end = data.find('"', quote + 1);
            for (size_t i = quote + 1; i < end; ++i) image[unit][address++] = static_cast<unsigned char>(data[i]);
            continue;
        }
        std::istringstream bytes(data.substr(0, hash));
        for (std::string b; bytes >> b;) image[unit][address++] = static_cast<unsigned>(std::stoul(b, nullptr, 16));
    }
    return image;
}

// "transmitter B6A5: 0C -> 0D" for each byte that differs.
std::vector<std::string> differences(const Image& want, const Image& got) {
    std::vector<std::string> out;
    char text[96];
    for (const auto& [unit, bytes] : want) {
        const auto g = got.find(unit);
        for (const auto& [address, value] : bytes) {
            const unsigned other = g == got.end() || !g->second.count(address) ? 0x100 : g->second.at(address);
            if (other != value) {
                std::snprintf(text, sizeof text, "%s %04X: %02X -> %02X", unit.c_str(), address, value, other);
                out.push_back(text);
            }
        }
    }
    for (const auto& [unit, bytes] : got)
        for (const auto& [address, value] : bytes)
            if (!want.count(unit) || !want.at(unit).count(address)) {
                std::snprintf(text, sizeof text, "%s %04X: none -> %02X", unit.c_str(), address, value);
                out.push_back(text);
            }
    return out;
}

class ReadProgramE2E : public e2e::StationFixture<const char*> {
protected:
    void SetUp() override { start(GetParam(), {"KORVALIS_TRACE=" + dir_.file("bus.trace")}); }

    // SAVE into the archive (the program directory), then GET it back: the
    // codeplug programmed is the one the archive file holds.
    void save_and_get() {
        ASSERT_NO_FATAL_FAILURE(save());
        session_->send_keys("F3");
        ASSERT_TRUE(session_->wait_for("GET/SAVE:READ FILE")) << session_->screen_text();
        session_->send_keys("F8");
        answer("GET ARCHIVE FILE WAS");
        ASSERT_TRUE(session_->wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << session_->screen_text();
    }

    void program() {
        session_->send_keys("F8");
        answer(board_ ? "POSITION NO. 3" : "POSITION NO. 1");
        // The accessory block of the plain station differs from the
        // defaults: F8 writes them. The box leaves the terminal as it is
        // answered, not seconds later once the defaults' writes are done.
        if (std::string(GetParam()) == "low2_plain.stn") {
            const char* box = "Accessory connector data differs from";
            ASSERT_TRUE(session_->wait_for(box, 60'000)) << session_->screen_text();
            session_->send_keys("F8");
            EXPECT_TRUE(session_->wait_gone(box, 1000)) << session_->screen_text();
            ASSERT_TRUE(session_->wait_gone(box, 60'000)) << session_->screen_text();
        }
        if (flat_digital_board()) answer("RECEIVER AUDIO PATH with DIGITAL remote", "F2", 300'000);
        // Until the program ends, the totals of the transmitter's write
        // counter as the progress box shows them.
        const std::regex counter("TRANSMITTER  write ([0-9]+) of ([0-9]+)");
        ASSERT_TRUE(e2e::TmuxSession::poll_until(
            [&] {
                const std::string text = session_->screen_text();
                for (auto m = std::sregex_iterator(text.begin(), text.end(), counter); m != std::sregex_iterator();
                     ++m) {
                    first_write_seen_ = std::min(first_write_seen_, std::stoi((*m)[1]));
                    write_totals_.insert(std::stoi((*m)[2]));
                }
                return text.find("SUCCESSFULL") != std::string::npos;
            },
            300'000))
            << session_->screen_text();
        session_->send_keys("F2");
        ASSERT_TRUE(session_->wait_gone("SUCCESSFULL"));
    }

    std::set<int> write_totals_;
    int first_write_seen_ = 1 << 30;

    void expect_after_image(const std::string& golden) {
        const std::string saved = dir_.file("after.stn");
        ASSERT_EQ(sim_.command("save " + saved), "saved " + saved + "\n");
        const std::string got = e2e::read_text(saved);
        // For a new or changed station: the image as it came out, into the
        // directory named, to be checked and explained before it is kept.
        if (const char* out = std::getenv("KORVALIS_WRITE_AFTER_IMAGES")) {
            std::ofstream(std::string(out) + "/" + std::filesystem::path(golden).filename().string()) << got;
        }
        const std::string want = e2e::read_text(golden);
        ASSERT_FALSE(want.empty()) << "no after-image " << golden;
        EXPECT_EQ(differences(station_image(want), station_image(got)), std::vector<std::string>{});
    }
};

TEST_P(ReadProgramE2E, TheStationHoldsItsAfterImage) {
    ASSERT_NO_FATAL_FAILURE(read());
    ASSERT_NO_FATAL_FAILURE(save_and_get());
    ASSERT_NO_FATAL_FAILURE(program());
    std::string golden = station_;
    golden.replace(golden.size() - 4, 4, ".after");
    ASSERT_NO_FATAL_FAILURE(expect_after_image(golden));
    // The transmitter's write counter has one total from its first write
    // on. The plain station, a single radio, shows it long enough to be
    // seen: from its accessory defaults, the first half of its writes, on,
    // and the total is every write the bus trace holds.
    EXPECT_LE(write_totals_.size(), 1u);
    if (std::string(GetParam()) == "low2_plain.stn") {
        int writes = 0;
        std::istringstream trace(e2e::read_text(dir_.file("bus.trace")));
        for (std::string line; std::getline(trace, line);)
            if (line.find("ok: WRITE_BYTE") != std::string::npos) ++writes;
        EXPECT_EQ(write_totals_, std::set<int>{writes});
        EXPECT_LT(first_write_seen_, writes / 2);
    }
    // A program that wrote anything kept the station first, in the
    // station's safety directory, where GET can reach it; one that found
    // every byte in place kept nothing.
    const bool written =
        !differences(station_image(e2e::read_text(station_)), station_image(e2e::read_text(golden))).empty();
    int indexes = 0;
    std::string generation;
    const std::filesystem::path safety = std::filesystem::path(dir_.path()) / "SAFETY";
    if (std::filesystem::exists(safety))
        for (const auto& station : std::filesystem::directory_iterator(safety)) {
            if (!e2e::read_text((station.path() / "KORVALIS.ARC").string()).empty()) ++indexes;
            // The generation itself, not its index, lock or companion record.
            for (const auto& file : std::filesystem::directory_iterator(station.path()))
                if (const std::string name = file.path().filename().string(); name.rfind('B', 0) == 0)
                    generation = name;
        }
    EXPECT_EQ(indexes, written ? 1 : 0);
    // The operation log holds the four, each a success, the PROGRAM with
    // the generation it kept.
    std::vector<std::string> logged;
    std::istringstream log(e2e::read_text(dir_.file("korvalis.log")));
    for (std::string line; std::getline(log, line);) logged.push_back(line);
    ASSERT_EQ(logged.size(), 4u);
    const char* operations[] = {"read", "save", "get", "program"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(logged[i].find("\"operation\":\"" + std::string(operations[i]) + "\""), std::string::npos)
            << logged[i];
        EXPECT_NE(logged[i].find("\"result\":\"success\""), std::string::npos) << logged[i];
    }
    const std::string kept = written ? "\"safety_copy\":\"" + generation + "\"" : "\"safety_copy\":null";
    EXPECT_NE(logged[3].find(kept), std::string::npos) << kept << "\n" << logged[3];
    session_->send_keys("F10");
}

INSTANTIATE_TEST_SUITE_P(Stations, ReadProgramE2E,
                         ::testing::Values("vhf2_tone_b.stn", "uhf_repeater_dc_a.stn", "t800_trunked.stn",
                                           "uhf1_110_digital_b.stn", "low2_plain.stn", "t801_trunked_tone_b.stn"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             const std::string name = p.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace

namespace {

// The program killed between two units (SIGKILL, or SIGTERM, which it
// answers by ending in order): its safety copy is whole (the station as it
// was, as SAVE had it), and each unit holds either what it held or the
// codeplug. Ended in order, it says so on the terminal, unit by unit, and
// logs the PROGRAM as partial with its safety copy.
class ProgramKilledE2E : public e2e::StationFixture<int> {
protected:
    // The repeater with a receiver of two modes: after the transmitter is
    // written the program asks about the receiver, and waits there.
    std::string edited_repeater() {
        std::string text = e2e::read_text(test::SimProcess::stations_dir() + "/uhf_repeater_dc_a.stn");
        const size_t receiver = text.find("unit receiver");
        const size_t line = text.find("B624:", receiver);
        const size_t end = text.find('\n', line);
        text.replace(line, end - line, "B624: B6 8D B6 B7");
        const std::string path = dir_.file("two_receiver_modes.stn");
        std::ofstream(path) << text;
        return path;
    }
    std::vector<std::string> lines_of(const std::string& path) {
        std::vector<std::string> lines;
        std::istringstream in(e2e::read_text(path));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_P(ProgramKilledE2E, BetweenTwoUnitsTheCopyIsWholeAndEachUnitOldOrNew) {
    start(edited_repeater());
    if (::testing::Test::IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(read());
    ASSERT_NO_FATAL_FAILURE(save());

    // Mode 1's transmit frequency 25 kHz up in the archive file, got back.
    const std::string file = dir_.file("B35U0611.203");
    const std::string held = e2e::read_text(file);
    std::vector<std::string> lines = lines_of(file);
    constexpr size_t kModeOneTxLine = 47 + 5;
    ASSERT_GT(lines.size(), kModeOneTxLine);
    char changed[32];
    std::snprintf(changed, sizeof changed, "%.5f;\r", std::stod(lines[kModeOneTxLine - 1]) + 0.025);
    lines[kModeOneTxLine - 1] = changed;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    session_->send_keys("F3");
    ASSERT_TRUE(session_->wait_for("GET/SAVE:READ FILE")) << session_->screen_text();
    session_->send_keys("F8");
    answer("GET ARCHIVE FILE WAS");
    ASSERT_TRUE(session_->wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << session_->screen_text();

    const std::vector<uint8_t> tx = sim_.dump("tx", 0xB500, 0x300);
    const std::vector<uint8_t> rx = sim_.dump("rx", 0xB500, 0x300);
    const std::vector<uint8_t> board = sim_.dump("board", 0xB600, 0x110);
    session_->send_keys("F8");
    answer("POSITION NO. 3");
    ASSERT_TRUE(session_->wait_for("Number of RX MODES must be 1", 120'000)) << session_->screen_text();
    const int program = e2e::child_of(session_->pane_pid());
    ASSERT_GT(program, 0);
    ASSERT_EQ(::kill(program, GetParam()), 0);
    ASSERT_TRUE(e2e::TmuxSession::poll_until([&] { return ::kill(program, 0) != 0; }, 10'000));
    if (GetParam() == SIGTERM) {
        ASSERT_TRUE(session_->wait_for("KORVALS2: PROGRAM STOPPED. SAFETY COPY B", 10'000)) << session_->screen_text();
        const std::string said = session_->screen_text();
        for (const char* line : {"KORVALS2: TRANSMITTER: PROGRAMMED\n", "KORVALS2: RECEIVER: NOT PROGRAMMED\n",
                                 "KORVALS2: REMOTE OPTION: NOT PROGRAMMED\n"})
            EXPECT_NE(said.find(line), std::string::npos) << line << said;
    }

    // The transmitter holds the codeplug: its mode 1 record changed, whole
    // with its checksum; the receiver and the board what they held.
    const std::vector<uint8_t> tx_after = sim_.dump("tx", 0xB500, 0x300);
    EXPECT_NE(tx_after, tx);
    int sum = 0;
    for (int i = 0; i < 21; ++i) sum += tx_after.at(0xB68D - 0xB500 + i);
    EXPECT_EQ(sum % 256, 0) << "mode 1's checksum";
    EXPECT_EQ(sim_.dump("rx", 0xB500, 0x300), rx);
    EXPECT_EQ(sim_.dump("board", 0xB600, 0x110), board);

    // One generation, the station as SAVE had it before the change.
    const std::filesystem::path safety = std::filesystem::path(dir_.path()) / "SAFETY" / "B35U0611.203";
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(safety)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 12 && name[0] == 'B' && name[8] == '.') copies.push_back(entry.path().string());
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(e2e::read_text(copies[0]), held);

    // Ended in order, the program logged its PROGRAM as partial with that
    // generation; killed outright, the GET before it is the last line.
    const std::vector<std::string> logged = lines_of(dir_.file("korvalis.log"));
    ASSERT_FALSE(logged.empty());
    const std::string& last = logged.back();
    if (GetParam() == SIGTERM) {
        const std::string generation = std::filesystem::path(copies[0]).filename().string();
        for (const std::string& part :
             {std::string("\"operation\":\"program\""), std::string("\"result\":\"partial\""),
              "\"safety_copy\":\"" + generation + "\"", std::string("TRANSMITTER: PROGRAMMED")})
            EXPECT_NE(last.find(part), std::string::npos) << part << "\n" << last;
    } else {
        EXPECT_NE(last.find("\"operation\":\"get\""), std::string::npos) << last;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramKilledE2E, ::testing::Values(SIGKILL, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGKILL ? "Sigkill" : "Sigterm");
                         });

}  // namespace

namespace {

// The program killed (SIGKILL) in the middle of a READ leaves the
// transmitter inside its connection. The program started after it knows
// (its mark in the program directory) and closes that connection before
// its first probe: the READ works at once, with no question for positions
// 2 and 1 and no "NOTHING TO READ".
class ReadAfterKillE2E : public e2e::StationFixture<int> {};

TEST_F(ReadAfterKillE2E, TheNextProgramsFirstReadWorksAtOnce) {
    start("uhf1_110_digital_b.stn");
    if (::testing::Test::IsSkipped()) return;
    session_->send_keys("F2");
    sim_.command("selector 3");
    answer("POSITION NO. 3");
    if (flat_digital_board()) answer("RECEIVER AUDIO PATH with DIGITAL remote");
    ASSERT_TRUE(session_->wait_for(" of 110", 120'000)) << session_->screen_text();
    const int program = e2e::child_of(session_->pane_pid());
    ASSERT_GT(program, 0);
    ASSERT_EQ(::kill(program, SIGKILL), 0);
    ASSERT_TRUE(e2e::TmuxSession::poll_until([&] { return ::kill(program, 0) != 0; }, 10'000));
    EXPECT_TRUE(std::filesystem::exists(dir_.file("KORVALIS.BUS"))) << "the mark of a connection left open";

    session_.reset();
    session_ = std::make_unique<e2e::TmuxSession>("./KORVALIS", dir_.path(),
                                                  std::vector<std::string>{"KORVALIS_COM1=" + sim_.slave()});
    ASSERT_TRUE(session_->wait_for("Press any key to continue")) << session_->screen_text();
    session_->send_keys("Enter");
    ASSERT_TRUE(session_->wait_for("Select Function Key F1 - F10.")) << session_->screen_text();
    session_->send_keys("F3");
    ASSERT_TRUE(session_->wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << session_->screen_text();
    session_->send_keys("F2");
    answer("POSITION NO. 3");
    if (flat_digital_board()) answer("RECEIVER AUDIO PATH with DIGITAL remote");
    // The read's end: the menu again, the title panel naming the station.
    ASSERT_TRUE(e2e::TmuxSession::poll_until(
        [&] {
            const std::string screen = session_->screen_text();
            return screen.find("POSITION NO. 2") != std::string::npos ||
                   screen.find("NOTHING TO READ") != std::string::npos ||
                   (screen.find("GET/SAVE/PROGRAM Codeplug Data Menu") != std::string::npos &&
                    screen.find("Reading in Progress") == std::string::npos);
        },
        180'000))
        << session_->screen_text();
    const std::string screen = session_->screen_text();
    EXPECT_EQ(screen.find("POSITION NO. 2"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("NOTHING TO READ"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Serial Bus Error"), std::string::npos) << screen;
    EXPECT_FALSE(std::filesystem::exists(dir_.file("KORVALIS.BUS"))) << "cleared at the read's CLOSE";
}

}  // namespace

namespace {

// Two programs on one archive directory (here the program directory), each
// on a station of 110 modes of its own: both READ, then both SAVE. Each
// keeps its own page files, so each archive file holds its own station,
// mode for mode.
class TwoProgramsE2E : public e2e::StationFixture<int> {
protected:
    // mode -> "rx,tx" as the station file's comments give them.
    static std::map<int, std::string> station_modes(const std::string& station) {
        std::map<int, std::string> modes;
        std::istringstream in(e2e::read_text(station));
        for (std::string line; std::getline(in, line);) {
            int mode = 0;
            char rx[16] = {}, tx[16] = {};
            if (std::sscanf(line.c_str(), "# mode %d (numbered by position): RX %15s %*s %*s TX %15s", &mode, rx, tx) ==
                    3 ||
                std::sscanf(line.c_str(), "# mode %d (numbered by position): RX %15s %*s TX %15s", &mode, rx, tx) == 3)
                modes[mode] = std::string(rx) + "," + tx;
        }
        return modes;
    }
    // The same of an archive file, through the archive tool's CSV export;
    // "serial" -> the serial of its first row.
    std::map<int, std::string> archive_modes(const std::string& file, std::string& serial) {
        const std::string csv = dir_.file("export.csv");
        const std::string command = e2e::dist_dir() + "/korvalis-archive export --format csv -o " + csv + " " + file;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::map<int, std::string> modes;
        std::istringstream in(e2e::read_text(csv));
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            std::istringstream row(line);
            for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
            if (cells.size() < 11) continue;
            serial = cells[0];
            modes[std::stoi(cells[2])] = cells[9] + "," + cells[10];
        }
        return modes;
    }
    void read_on(e2e::TmuxSession& session, test::SimProcess& sim) {
        session.send_keys("F2");
        sim.command("selector 3");
        ASSERT_TRUE(session.wait_for("POSITION NO. 3")) << session.screen_text();
        session.send_keys("F2");
        ASSERT_TRUE(session.wait_for("RECEIVER AUDIO PATH with DIGITAL remote", 120'000)) << session.screen_text();
        session.send_keys("F2");
        ASSERT_TRUE(session.wait_for("GET/SAVE/PROGRAM Codeplug Data Menu", 120'000)) << session.screen_text();
        ASSERT_TRUE(session.wait_gone("Reading in Progress", 120'000)) << session.screen_text();
    }
    void save_on(e2e::TmuxSession& session) {
        session.send_keys("F7");
        ASSERT_TRUE(session.wait_for("Press F8 To Save File.")) << session.screen_text();
        session.send_keys("F8");
        ASSERT_TRUE(session.wait_for("SAVE ARCHIVE FILE WAS", 60'000)) << session.screen_text();
        session.send_keys("F2");
        ASSERT_TRUE(session.wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << session.screen_text();
    }
};

TEST_F(TwoProgramsE2E, EachReadsAStationOf110ModesAndSavesItsOwn) {
    start("uhf1_110_digital_b.stn");
    if (::testing::Test::IsSkipped()) return;
    const std::string second_station = test::SimProcess::stations_dir() + "/uhf1_110_digital_b_second.stn";
    test::SimProcess second_sim;
    ASSERT_EQ(second_sim.start(second_station), "");
    e2e::TmuxSession second("./KORVALIS", dir_.path(), {"KORVALIS_COM1=" + second_sim.slave()});
    ASSERT_TRUE(second.wait_for("Press any key to continue")) << second.screen_text();
    second.send_keys("Enter");
    ASSERT_TRUE(second.wait_for("Select Function Key F1 - F10.")) << second.screen_text();
    second.send_keys("F3");
    ASSERT_TRUE(second.wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << second.screen_text();

    ASSERT_NO_FATAL_FAILURE(read_on(*session_, sim_));
    ASSERT_NO_FATAL_FAILURE(read_on(second, second_sim));
    ASSERT_NO_FATAL_FAILURE(save_on(*session_));
    ASSERT_NO_FATAL_FAILURE(save_on(second));

    for (const auto& [file, station, serial] : {std::tuple{"B51U1004.470", station_, "51U1004470"},
                                                std::tuple{"B51U1004.471", second_station, "51U1004471"}}) {
        const std::map<int, std::string> want = station_modes(station);
        ASSERT_EQ(want.size(), 110u) << station;
        std::string got_serial;
        EXPECT_EQ(archive_modes(dir_.file(file), got_serial), want) << file;
        EXPECT_EQ(got_serial, serial) << file;
    }
}

}  // namespace
