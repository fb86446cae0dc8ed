// The remote option alignment against the station simulator on a real
// pseudo-terminal: which requests each key sequence sends (the simulator's
// own trace), what lands in the board's memory, the DIGITAL board, a fault
// on the bus, and the bar and the level steps on their own.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bus/bus_trace.h"
#include "bus/stx_com.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen_test_support.h"
#include "service/rxtxleve_align_screen.h"
#include "service/tune_screen.h"
#include "shell/product_files.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace {

using test::ext;
using test::fkey;
using test::text_at;
namespace fs = std::filesystem;
namespace scan = platform::scan;

const std::string kUp = ext(scan::kUp);
const std::string kDown = ext(scan::kDown);
const std::string kEnd = ext(scan::kEnd);
const std::string kHome = ext(scan::kHome);
const std::string kBackTab = ext(scan::kBackTab);

// What the board heard on entry: the probe and the three reads.
const std::vector<std::string> kEntry = {"9600 OPEN_1", "9600 READ_BYTES B600 x1", "9600 READ_BYTES B621 x1",
                                         "9600 READ_BYTES B622 x1"};

std::vector<std::string> with_entry(std::vector<std::string> middle, bool closed = true) {
    std::vector<std::string> all = kEntry;
    all.insert(all.end(), middle.begin(), middle.end());
    if (closed) all.push_back("9600 CLOSE");
    return all;
}

// The COM port's line, cut after a number of requests: from then on nothing
// reaches the bus and no echo comes back (the cable pulled mid-way).
class LineCutAfter final : public platform::SerialLine {
public:
    explicit LineCutAfter(int requests) : left_(requests) {}
    void set_line(unsigned baud, uint8_t line_control) override { platform::com_line().set_line(baud, line_control); }
    void restore_format() override { platform::com_line().restore_format(); }
    int64_t now_us() override { return platform::com_line().now_us(); }
    void discard_input() override { platform::com_line().discard_input(); }
    void write_char(uint8_t c) override {
        if (c == 0x04 && left_ >= 0) --left_;
        if (left_ >= 0) platform::com_line().write_char(c);
    }
    std::optional<platform::LineChar> read_char(int64_t deadline_us) override {
        if (left_ < 0) {
            const int64_t wait = deadline_us - now_us();
            if (wait > 0) ::usleep(static_cast<useconds_t>(wait));
            return std::nullopt;
        }
        return platform::com_line().read_char(deadline_us);
    }

private:
    int left_;
};

class AlignRemote : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::SimProcess::available()) GTEST_SKIP() << "no simulator at " << test::SimProcess::binary();
        platform::use_clock(&clock_);
        test::reset_program_state();
    }
    void TearDown() override {
        bus::use_line(nullptr);
        bus::restore_ports();
        ::unsetenv("KORVALIS_COM1");
        sim_.stop();
        platform::use_clock(nullptr);
        platform::key_clear();
    }

    // The simulator on a sample station with its trace, the selector at 3,
    // the port as start-up leaves it (952 baud 7E1).
    void start(const std::string& station) {
        trace_ = dir_ / "sim.trace";
        ASSERT_EQ(sim_.start(test::SimProcess::stations_dir() + "/" + station, {"--trace", trace_.string()}), "");
        ::setenv("KORVALIS_COM1", sim_.slave().c_str(), 1);
        config::config.com_port = 1;
        bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
        sim_.command("selector 3");
        requests_seen_ = 0;
    }

    // Runs the alignment from the main menu on the keys; every sequence
    // must end the screen itself.
    void run(const std::vector<std::string>& keys) {
        std::string typed;
        for (const std::string& k : keys) typed += k;
        if (!align(typed)) ADD_FAILURE() << "the alignment still waited for a key";
    }
    // The alignment on the keys; true when it ended itself.
    static bool align(const std::string& keys) {
        return test::run_screen(keys, [] { service::align_remote_screen(3); });
    }

    // The requests the board heard since the last call, as "baud what".
    std::vector<std::string> requests() {
        sim_.command("status");  // the simulator has written everything it got
        const std::vector<std::string> all = test::SimProcess::traced_requests(trace_.string());
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(requests_seen_), all.end());
        requests_seen_ = all.size();
        return fresh;
    }

    std::vector<uint8_t> stored_levels() { return sim_.dump("board", service::kRxLevelAddress, 2); }

    platform::VirtualClock clock_;
    test::SimProcess sim_;
    test::TempDir dir_{"align", test::TempDir::current_dir};
    fs::path trace_;
    size_t requests_seen_ = 0;
};

// vhf2_tone_b's TONE board holds the levels 150 (0x96) and 170 (0xAA).
TEST_F(AlignRemote, EachKeySequenceSendsExactlyItsRequests) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::vector<std::string> sent;  // between the entry reads and the CLOSE
        std::vector<uint8_t> stored;    // 0xB621, 0xB622 afterwards
    };
    const Case cases[] = {
        {"F10 at once", {fkey(10)}, {}, {0x96, 0xAA}},
        {"entering ALIGNMENT sends nothing", {fkey(9), fkey(10), fkey(10)}, {}, {0x96, 0xAA}},
        {"Up on the transmit level", {kEnd, fkey(9), kUp, fkey(10), fkey(10)}, {"9600 SET_TX_LEVEL AB"}, {0x96, 0xAA}},
        {"Shift-Up and Shift-Down on the receive level",
         {fkey(9), "8", "2", "2", fkey(10), fkey(10)},
         {"9600 SET_RX_LEVEL A0", "9600 SET_RX_LEVEL 96", "9600 SET_RX_LEVEL 8C"},
         {0x96, 0xAA}},
        {"F3 sends the level again",
         {fkey(9), fkey(3), fkey(3), fkey(10), fkey(10)},
         {"9600 SET_RX_LEVEL 96", "9600 SET_RX_LEVEL 96"},
         {0x96, 0xAA}},
        {"F8 of ALIGNMENT stores the aligned level",
         {kEnd, fkey(9), kDown, fkey(8), fkey(10), fkey(10)},
         {"9600 SET_TX_LEVEL A9", "9600 WRITE_BYTE B622 = A9"},
         {0x96, 0xA9}},
        {"typed levels stored by F8",
         {"201", "\t", "12 ", kDown, fkey(8), fkey(10)},
         {"9600 WRITE_BYTE B621 = C9", "9600 WRITE_BYTE B622 = 0B"},
         {0xC9, 0x0B}},
        {"Up at 254 and Down at 1 stay",
         {"254", kUp, kBackTab, "1  ", kDown, fkey(8), fkey(10)},
         {"9600 WRITE_BYTE B621 = FE", "9600 WRITE_BYTE B622 = 01"},
         {0xFE, 0x01}},
        {"DEFAULT sets both levels and writes nothing", {fkey(6), fkey(10)}, {}, {0x96, 0xAA}},
        {"DEFAULT then F8",
         {kEnd, fkey(6), fkey(8), fkey(10)},
         {"9600 WRITE_BYTE B621 = 90", "9600 WRITE_BYTE B622 = A0"},
         {0x90, 0xA0}},
        {"Esc in ALIGNMENT ends the alignment", {fkey(9), kUp, test::kEsc}, {"9600 SET_RX_LEVEL 97"}, {0x96, 0xAA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
        test::reset_program_state();
        const int beeps = ui::beep_count();
        std::vector<std::string> keys{fkey(2)};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        run(keys);
        EXPECT_EQ(requests(), with_entry(c.sent));
        EXPECT_EQ(stored_levels(), c.stored);
        EXPECT_EQ(ui::beep_count(), beeps) << "none of these beeps";
        EXPECT_TRUE(editor::codeplug_modified);
        EXPECT_EQ(sim_.command("status").find("transmitter keyed"), std::string::npos);
        // The port is back at its start-up settings.
        EXPECT_EQ(bus::line_in_force.baud, 0u);
        EXPECT_EQ(ui::fkey_row, 3);
        bus::restore_ports();
        sim_.stop();
    }
}

TEST_F(AlignRemote, LevelsReadFromTheBoardStandOnTheForm) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    // The form is read while the receive level is being edited.
    align(fkey(2));
    EXPECT_EQ(ui::screen_title, "ALIGN REMOTE");
    EXPECT_EQ(text_at(34, 8, 12), "ALIGN REMOTE");
    EXPECT_EQ(text_at(34, 9, 12), "============");
    EXPECT_EQ(text_at(25, 11, 41), "RX Level [1-254]                   :  150");
    EXPECT_EQ(text_at(25, 12, 41), "Tx Level [1-254]                   :  170");
    EXPECT_EQ(ui::message_lines.line1, "Select Function Keys F1 - F10");
    EXPECT_EQ(ui::message_lines.line2, "Enter Value");
    EXPECT_EQ(ui::fkey_row, 12);
    EXPECT_EQ(editor::radio_config.rx_level, 150);
    EXPECT_EQ(editor::radio_config.tx_level, 170);
    // The script ran dry in the middle of the screen: the board was closed
    // on the way out all the same.
    EXPECT_EQ(requests(), with_entry({}));
}

TEST_F(AlignRemote, AlignmentScreenShowsTheLevelTheBarAndTheTransmitTexts) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    align(fkey(2) + kEnd + fkey(9) + kUp);
    EXPECT_EQ(ui::screen_title, "ALIGN REMOTE:ALIGNMENT");
    EXPECT_EQ(ui::fkey_row, 13);
    EXPECT_EQ(text_at(31, 8, 23), "Tx Level :          171");
    EXPECT_EQ(text_at(25, 11, 2), " 1");
    EXPECT_EQ(text_at(55, 11, 3), "254");
    EXPECT_EQ(text_at(25, 13, 3), "MIN");
    EXPECT_EQ(text_at(55, 13, 3), "MAX");
    // 171 stands at 30 x 171 / 253 = 20.
    std::string bar = text_at(26, 12, 31);
    std::string scale(service::kLevelScale.begin(), service::kLevelScale.end());
    scale[20] = static_cast<char>(0xB1);
    EXPECT_EQ(bar, scale);
    EXPECT_EQ(text_at(31, 19, 23), "Transmitter is ACTIVE !");
    EXPECT_EQ(text_at(31, 20, 23), "To complete press F8   ");
    EXPECT_EQ(ui::message_lines.line1, "Use UP/DOWN, Shift-UP/DOWN");
    EXPECT_EQ(ui::message_lines.line2, "To align Remote");
    // Left through the unwinding: CLOSE lets the transmitter go.
    EXPECT_EQ(requests(), with_entry({"9600 SET_TX_LEVEL AB"}));
    EXPECT_EQ(sim_.command("status").find("transmitter keyed"), std::string::npos);
}

TEST_F(AlignRemote, F8OfAlignmentBlanksTheTransmitTexts) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    align(fkey(2) + kEnd + fkey(9) + kUp + fkey(8));
    EXPECT_EQ(text_at(31, 19, 23), std::string(23, ' '));
    EXPECT_EQ(text_at(31, 20, 23), std::string(23, ' '));
    EXPECT_EQ(stored_levels(), (std::vector<uint8_t>{0x96, 0xAB}));
}

TEST_F(AlignRemote, StepsPastTheEndsOfTheRangeBeepAndSendTheLevelAgain) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    test::reset_program_state();
    const int beeps = ui::beep_count();
    // 254, Up beeps and sends 254; 245, Shift-Up beeps; 10, Shift-Down beeps.
    run({fkey(2), "254", fkey(9), kUp, fkey(10), "245", fkey(9), "8", fkey(10), " 10", fkey(9), "2", fkey(10),
         fkey(10)});
    EXPECT_EQ(requests(), with_entry({"9600 SET_RX_LEVEL FE", "9600 SET_RX_LEVEL F5", "9600 SET_RX_LEVEL 0A"}));
    EXPECT_EQ(ui::beep_count(), beeps + 3);
    EXPECT_EQ(editor::radio_config.rx_level, 10);
}

TEST(LevelField, WrongEntryShowsTheRangeRingsTwiceAndGoesBack) {
    test::reset_program_state();
    ui::select_window(ui::kBodyWindow);
    struct Case {
        const char* typed;
    } cases[] = {{"300"}, {"0  "}, {"1x "}, {"   "}, {"-5 "}, {"NAN"}, {"INF"}, {"1E2"}, {"0x1"}, {"1,5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test::reset_program_state();
        ui::select_window(ui::kBodyWindow);
        int16_t value = 150;
        const int beeps = ui::beep_count();
        const int rings = platform::ring_count();
        platform::key_push(c.typed);
        platform::key_push("\r");
        // The field is edited again and waits for a key.
        EXPECT_THROW(service::level_field(value, 1, 254, true, 5, 62), platform::KeyboardScriptEnded);
        EXPECT_EQ(ui::status_lines.line1, " VALUE is   1 to 254");
        EXPECT_EQ(ui::status_lines.line2, "");
        EXPECT_EQ(ui::beep_count(), beeps + 1) << "the beep; the bell character rings the other";
        EXPECT_EQ(platform::ring_count(), rings + 2);
        EXPECT_EQ(text_at(63, 11, 3), "150");
        EXPECT_EQ(value, 150);
    }
    // A good entry ends the edit with its key; blanks around it are fine.
    int16_t value = 150;
    platform::key_push(" 7 ");
    platform::key_push(test::fkey(8));
    EXPECT_EQ(service::level_field(value, 1, 254, true, 5, 62), ui::KEY_F8);
    EXPECT_EQ(value, 7);
    // A board's level outside the range, not typed over, lets DEFAULT, F10
    // and Esc act; other keys meet the check.
    for (const std::string& key : {test::fkey(6), test::fkey(10), test::kEsc}) {
        value = 0;
        platform::key_push(key);
        EXPECT_NE(service::level_field(value, 1, 254, true, 5, 62), ui::KEY_NONE);
        EXPECT_EQ(value, 0);
    }
    value = 0;
    platform::key_push("\r");
    EXPECT_THROW(service::level_field(value, 1, 254, true, 5, 62), platform::KeyboardScriptEnded);
    EXPECT_EQ(ui::status_lines.line1, " VALUE is   1 to 254");
}

TEST_F(AlignRemote, DigitalBoardShowsItsTextAndTheLevelKeysDoNothing) {
    ASSERT_NO_FATAL_FAILURE(start("uhf1_110_digital_b.stn"));
    test::reset_program_state();
    const int beeps = ui::beep_count();
    align(fkey(2) + kUp + kDown + "\r" + "\t" + kBackTab);
    EXPECT_EQ(ui::beep_count(), beeps) << "the field keys do nothing, silently";
    // The key row holds only the keys that act on a DIGITAL board.
    EXPECT_EQ(ui::fkey_row, 2);
    EXPECT_EQ(test::rstrip(text_at(1, 24, 80)),
              "HELP                              PRINT                                    EXIT");
    EXPECT_EQ(ui::screen_title, "ALIGN REMOTE");
    EXPECT_EQ(text_at(21, 12, 43), "NOT ALIGNMENT PARAMETERS FOR DIGITAL REMOTE");
    EXPECT_EQ(text_at(2, 8, 78), std::string(78, ' ')) << "no heading";
    EXPECT_EQ(ui::message_lines.line1, "Select Function Keys F1 - F10");
    EXPECT_EQ(ui::message_lines.line2, std::string(11, ' '));
    EXPECT_EQ(requests(), with_entry({}));
    // DEFAULT, PROGRAM VALUE and ALIGN REMOTE are no keys of this screen.
    for (const std::string& key : {fkey(6), fkey(8), fkey(9)}) {
        test::reset_program_state();
        const int before = ui::beep_count();
        align(fkey(2) + key);
        EXPECT_EQ(ui::beep_count(), before + 1) << "not a key of this screen";
    }
}

TEST_F(AlignRemote, DigitalBoardHelpIsTopic2003) {
    ASSERT_NO_FATAL_FAILURE(start("uhf1_110_digital_b.stn"));
    ASSERT_TRUE(fs::exists(fs::path(KORVALIS_DIST_DIR) / "KORVALIS.HLP"));
    fs::copy_file(fs::path(KORVALIS_DIST_DIR) / "KORVALIS.HLP", dir_ / "KORVALIS.HLP");
    align(fkey(2) + fkey(1));
    const std::string screen = test::screen_text();
    EXPECT_NE(screen.find("ALIGN REMOTE: DIGITAL REMOTE"), std::string::npos) << screen;
}

TEST_F(AlignRemote, BoardThatCannotBeReachedGetsTheBoxAndTheClosingSteps) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    // Unplugged: no echo, each request fails at once.
    sim_.command("unplug");
    align(fkey(2));
    // The box waits for F2.
    EXPECT_NE(test::row_text(13).find("REMOTE OPTION CANNOT BE ACCESSED"), std::string::npos) << test::row_text(13);
    EXPECT_NE(test::row_text(14).find("CHECK YOUR EQUIPMENT !!!!!!!!!!!"), std::string::npos);
    EXPECT_NE(test::row_text(15).find("TO ABORT PRESS F2"), std::string::npos);
    EXPECT_EQ(ui::screen_title, "SERVICE");

    test::reset_program_state();
    const fs::path program_trace = dir_ / "bus.trace";
    ::setenv("KORVALIS_TRACE", program_trace.c_str(), 1);
    bus::reset_trace();
    run({fkey(2), fkey(2)});
    bus::reset_trace();
    ::unsetenv("KORVALIS_TRACE");
    // No form: the failed probe is followed by the CLOSE, at 9600, and the
    // port is let go.
    std::ifstream in(program_trace);
    std::string last_send;
    for (std::string line; std::getline(in, line);)
        if (line.find(" send ") != std::string::npos) last_send = line;
    EXPECT_NE(last_send.find(" 9600 8N1 send "), std::string::npos) << last_send;
    EXPECT_NE(last_send.find("CLOSE"), std::string::npos) << last_send;
    EXPECT_EQ(bus::line_in_force.baud, 0u);
    EXPECT_FALSE(editor::codeplug_modified);
    EXPECT_EQ(ui::screen_title, "");
    EXPECT_EQ(ui::fkey_row, 3);
}

TEST_F(AlignRemote, FailedStoreGetsTheBoxAndEndsTheAlignment) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    test::reset_program_state();
    // The probe and the three reads get through; the store does not.
    LineCutAfter line(4);
    bus::use_line(&line);
    align(fkey(2) + "201" + fkey(8));
    EXPECT_NE(test::row_text(13).find("REMOTE OPTION CANNOT BE ACCESSED"), std::string::npos) << test::row_text(13);
    ui::reset_popups();
    EXPECT_EQ(requests(), kEntry);
    EXPECT_EQ(stored_levels(), (std::vector<uint8_t>{0x96, 0xAA}));
    EXPECT_EQ(editor::radio_config.rx_level, 201) << "the level stays in the record";

    // With F2 on the box the alignment ends through its closing steps.
    test::reset_program_state();
    LineCutAfter again(4);
    bus::use_line(&again);
    run({fkey(2), "201", fkey(8), fkey(2)});
    EXPECT_EQ(ui::screen_title, "");
    EXPECT_EQ(ui::fkey_row, 3);
    EXPECT_EQ(bus::line_in_force.baud, 0u);
    EXPECT_TRUE(editor::codeplug_modified);
}

// The box pulled from the station while the transmitter is keyed: the
// closing CLOSE cannot reach the board. The technician is told, and F2
// sends CLOSE again once the cable is back; F10 leaves it keyed, told.
TEST_F(AlignRemote, UnansweredCloseWithTheTransmitterKeyedIsToldAndSentAgain) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    const auto keyed = [this] { return sim_.command("status").find("transmitter keyed") != std::string::npos; };
    for (const bool plug_back : {true, false}) {
        SCOPED_TRACE(plug_back ? "plugged back, F2" : "left, F10");
        test::reset_program_state();
        std::string box;
        bool keyed_at_box = false;
        platform::key_clear();
        platform::key_push(fkey(2) + kEnd + fkey(9) + kUp);
        platform::key_push_action([&] { sim_.command("unplug"); });
        platform::key_push(test::kEsc);
        platform::key_push_action([&] {
            for (int row = 10; row <= 17; ++row) box += test::row_text(row) + "\n";
            keyed_at_box = keyed();
            if (plug_back) sim_.command("plug");
        });
        platform::key_push(fkey(plug_back ? 2 : 10));
        bool returned = true;
        try {
            service::align_remote_screen(3);
        } catch (const platform::KeyboardScriptEnded&) {
            returned = false;
        }
        platform::key_clear();
        EXPECT_TRUE(returned) << "the alignment still waited for a key";
        EXPECT_TRUE(keyed_at_box);
        EXPECT_NE(box.find("TRANSMITTER MAY STILL BE KEYED"), std::string::npos) << box;
        EXPECT_EQ(keyed(), !plug_back);
        EXPECT_EQ(service::transmitter_keyed, !plug_back);
        EXPECT_EQ(ui::fkey_row, 3);
        EXPECT_EQ(bus::line_in_force.baud, 0u);
        sim_.command("plug");
    }
}

TEST_F(AlignRemote, F10AtTheSelectorQuestionSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    run({fkey(10)});
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(editor::codeplug_modified);
    EXPECT_EQ(ui::fkey_row, 3);
}

// After a recovery on the bus the next board request goes out at 9600 again
// (the recovery's own replays at 952 reach nobody).
TEST_F(AlignRemote, RequestAfterAnInjectedFaultGoesOutAt9600) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    test::reset_program_state();
    sim_.command("nak 3");
    run({fkey(2), fkey(8), fkey(10)});
    const std::vector<std::string> sent = requests();
    // The probe refused three times; the recovery replays OPEN_1 at 952
    // (where the board does not listen), then the probe goes out at 9600
    // again and is answered, and so is everything after it.
    const std::vector<std::string> expected = {"9600 OPEN_1",
                                               "9600 OPEN_1",
                                               "9600 OPEN_1",
                                               "952 OPEN_1",
                                               "952 OPEN_1",
                                               "952 OPEN_1",
                                               "9600 OPEN_1",
                                               "9600 READ_BYTES B600 x1",
                                               "9600 READ_BYTES B621 x1",
                                               "9600 READ_BYTES B622 x1",
                                               "9600 WRITE_BYTE B621 = 96",
                                               "9600 WRITE_BYTE B622 = AA",
                                               "9600 CLOSE"};
    EXPECT_EQ(sent, expected);
}

TEST_F(AlignRemote, WithoutTheDefaultsFileDefaultGivesTheBuiltInLevels) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    test::reset_program_state();
    ASSERT_FALSE(fs::exists("korvalis.dft"));
    EXPECT_FALSE(shell::read_defaults_file());
    run({fkey(2), fkey(6), fkey(8), fkey(10)});
    EXPECT_EQ(stored_levels(), (std::vector<uint8_t>{144, 160}));
}

// ---- The bar and the steps on their own ----

TEST(LevelBar, MarkerPositions) {
    struct Case {
        int level, position;
    } cases[] = {{1, 0}, {8, 0}, {9, 1}, {127, 15}, {244, 28}, {253, 30}, {254, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(service::level_bar_position(service::kMinLevel, service::kMaxLevel, c.level), c.position) << c.level;
}

TEST(LevelBar, DrawnMarkerStandsOnItsCellAndTheOldCellComesBack) {
    test::reset_program_state();
    ui::select_window(ui::kBodyWindow);
    const std::string scale(service::kLevelScale.begin(), service::kLevelScale.end());
    EXPECT_EQ(static_cast<uint8_t>(scale.front()), 0xC3);
    EXPECT_EQ(static_cast<uint8_t>(scale[2]), 0xC5);
    EXPECT_EQ(static_cast<uint8_t>(scale[29]), 0xC4);
    EXPECT_EQ(static_cast<uint8_t>(scale.back()), 0xB4);
    const uint8_t marker_attr = ui::colour_attr(config::config.outline_colour, config::config.background);
    struct Step {
        bool first;
        int level, cell;
    } steps[] = {{true, 1, 0}, {false, 8, 0}, {false, 9, 1}, {false, 127, 15}, {false, 254, 30}, {false, 1, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.level);
        service::level_bar(s.first, service::kMinLevel, service::kMaxLevel, s.level);
        std::string expected = scale;
        expected[static_cast<size_t>(s.cell)] = static_cast<char>(0xB1);
        EXPECT_EQ(text_at(26, 12, 31), expected);
        EXPECT_EQ(test::attr_at(26 + s.cell, 12), marker_attr);
        EXPECT_EQ(service::bar_position, s.cell);
    }
}

TEST(AdjustLevel, StepsWithinTheRangeAndBeepsAtItsEnds) {
    test::reset_program_state();
    struct Case {
        uint8_t key;
        int from, to;
        bool beeps;
    } cases[] = {
        {ui::KEY_UP, 253, 254, false}, {ui::KEY_UP, 254, 254, true},     {ui::KEY_DOWN, 2, 1, false},
        {ui::KEY_DOWN, 1, 1, true},    {ui::KEY_EIGHT, 244, 254, false}, {ui::KEY_EIGHT, 245, 245, true},
        {ui::KEY_TWO, 11, 1, false},   {ui::KEY_TWO, 10, 10, true},
    };
    for (const Case& c : cases) {
        int level = c.from;
        const int beeps = ui::beep_count();
        service::adjust_level(c.key, service::kMinLevel, service::kMaxLevel, level);
        EXPECT_EQ(level, c.to) << int(c.key) << " from " << c.from;
        EXPECT_EQ(ui::beep_count(), beeps + (c.beeps ? 1 : 0)) << int(c.key) << " from " << c.from;
    }
}

}  // namespace
