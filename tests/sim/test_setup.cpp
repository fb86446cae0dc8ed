// The setup screens against scripted keys: the setup menu, the PC
// configuration (the path refusal, the port switch, RESET DEFAULT, SAVE
// and a SAVE that fails, COMM TEST against the simulator) and the screen
// colours (the wraps, the monitor type, RESET DEFAULT, colours kept for
// the run and a restart taking the file's).
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "archive/path_edit.h"
#include "bus/stx_com.h"
#include "file_test_support.h"
#include "idle_line.h"
#include "platform/files.h"
#include "screen_test_support.h"
#include "setup/colour_names.h"
#include "setup/f93_pc_config_screen.h"
#include "setup/f97_colour_screen.h"
#include "setup/f9_setup_menu.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "ui/popwarn.h"

namespace {

namespace fs = std::filesystem;
using namespace ui;
using config::config;
using test::attr_at;
using test::fkey;
using test::row_text;
using test::text_at;

const std::string kUp = test::ext(platform::scan::kUp);
const std::string kDown = test::ext(platform::scan::kDown);
const std::string kHome = test::ext(platform::scan::kHome);
const std::string kTab = "\t";
const std::string kDefaultPath = "\\HRSS\\KORVALIS\\ARCHIVE";

// Runs a screen on the keys; true when it returned before they ran out.
template <class Screen>
bool run(Screen screen, const std::string& keys) {
    platform::key_push(keys);
    try {
        screen();
    } catch (const platform::KeyboardScriptEnded&) {
        return false;
    }
    return true;
}

// Every test in a temporary current directory (drive C:), COM 1 on a line
// nobody answers.
class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("korvalis-setup-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        fs::current_path(dir_);
        ::setenv("KORVALIS_COM1", test::idle_serial_line().c_str(), 1);
        fresh();
    }
    // The program's start-up state, as the setup menu leaves it for its
    // screens, and no configuration file.
    void fresh() {
        ::unsetenv("NO_COLOR");
        test::reset_program_state();
        select_label_set(setup::kSetupLabelSet);
        select_window(kBodyWindow);
        fs::remove(dir_ / "KORVALIS.CFG");
    }
    void TearDown() override {
        if (dir_.empty()) return;
        platform::inject_file_error(0, 0);
        bus::restore_ports();
        ::unsetenv("KORVALIS_COM1");
        ::unsetenv("KORVALIS_COM2");
        ::unsetenv("NO_COLOR");
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }
    bool pc_config(const std::string& keys) {
        return run([] { setup::pc_configuration_screen(2); }, keys);
    }
    bool colours(const std::string& keys) {
        return run([] { setup::colour_screen(2); }, keys);
    }
    std::string status1() const { return test::rstrip(text_at(42, 4, 38)); }
    std::string status2() const { return test::rstrip(text_at(42, 5, 38)); }
    // A row of the body (1-based in the body window) from its column 1.
    static std::string body_row(int row) { return row_text(row + 6).substr(1, 78); }

    fs::path old_dir_, dir_;
};

// ---- The setup menu ----

TEST_F(SetupTest, SetupMenuShowsItsLinesUnderLabelSetNine) {
    EXPECT_FALSE(run([] { setup::setup_menu(3); }, fkey(2)));
    EXPECT_EQ(label_set, setup::kSetupLabelSet);
    EXPECT_EQ(text_at(2, 5, 5), "SETUP");
    EXPECT_EQ(test::rstrip(body_row(2)), std::string(22, ' ') + "SERVICE SOFTWARE CONFIGURATION MENU");
    const char* lines[] = {"F1  - HELP",
                           "F2  -",
                           "F3  - PC CONFIGURATION:  Drives, Paths, Ports, Etc.",
                           "F4  -",
                           "F5  -",
                           "F6  -",
                           "F7  - SCREEN COLOR Configuration",
                           "F8  -",
                           "F9  -",
                           "F10 - EXIT/Return To MAIN Menu"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(test::rstrip(body_row(5 + i)), "       " + std::string(lines[i])) << i;
    EXPECT_EQ(test::rstrip(row_text(24)),
              "HELP               PC                            SCREEN                    EXIT");
    EXPECT_EQ(status1(), "Key Not Defined.  See Menu Below.");

    // F10 leaves, with the ordinary label set and the caller's key row back.
    test::reset_program_state();
    EXPECT_TRUE(run([] { setup::setup_menu(3); }, fkey(10)));
    EXPECT_EQ(label_set, 0);
    EXPECT_EQ(fkey_row, 3);
    EXPECT_NE(row_text(24).find("ALIGN"), std::string::npos);
}

TEST_F(SetupTest, FirstStartWithoutConfigurationRunsSetupBeforeTheTitlePage) {
    // Esc leaves setup (it unwinds to start-up, not out of the program);
    // the space then takes the title page away.
    platform::key_push(test::kEsc + " ");
    ASSERT_TRUE(shell::start_up());
    EXPECT_FALSE(platform::key_available()) << "setup did not take the first key";
    EXPECT_EQ(label_set, 0);
    EXPECT_EQ(fkey_row, 3);
    EXPECT_EQ(config.com_port, 1);
    // The archive directory offered is made in the program directory.
    EXPECT_EQ(config.archive_path.text(), "\\ARCHIVE");
    EXPECT_TRUE(fs::is_directory(dir_ / "ARCHIVE"));
    // The main menu runs: it reads a key rather than ending at once.
    EXPECT_THROW(shell::main_menu(), platform::KeyboardScriptEnded);
    EXPECT_EQ(text_at(37, 8, 9), "MAIN MENU");
}

TEST_F(SetupTest, MainMenuF9ProgramsTheLineForThePortChosenAndTellsItsProblem) {
    ::setenv("KORVALIS_COM2", "/nonexistent/ttyKORVALIS2", 1);
    config::apply_config_defaults(0);
    ASSERT_EQ(config::write_config(), 0);
    test::reset_program_state();
    // Title page, F9, the PC configuration, COM 2, back twice to the main menu.
    platform::key_push(" " + fkey(9) + fkey(3) + kTab + kUp + fkey(10) + fkey(10));
    ASSERT_TRUE(shell::start_up());
    EXPECT_THROW(shell::main_menu(), platform::KeyboardScriptEnded);
    EXPECT_EQ(text_at(37, 8, 9), "MAIN MENU");
    EXPECT_EQ(bus::line_in_force.baud, bus::kRadioSlow.baud);
    EXPECT_EQ(bus::port_status().port, 2);
    EXPECT_EQ(status1(), "Serial Port COM 2 Not Found:");
    EXPECT_EQ(status2(), "/nonexistent/ttyKORVALIS2");
}

// ---- PC configuration ----

TEST_F(SetupTest, PcConfigurationLayout) {
    config.archive_path.set("\\ARCH");
    config.com_port = 2;
    EXPECT_FALSE(pc_config(""));
    EXPECT_EQ(text_at(2, 5, 9), ":COMPUTER");
    EXPECT_EQ(body_row(2).substr(30, 18), "CONFIGURE COMPUTER");
    EXPECT_EQ(body_row(3).substr(30, 18), std::string(18, '\xC4'));
    EXPECT_EQ(body_row(5).substr(3, 18), "DEFAULT PATH NAMES");
    EXPECT_EQ(body_row(6).substr(4, 7), "Archive");
    EXPECT_EQ(body_row(6).substr(12, 64), "\\ARCH" + std::string(59, ' '));
    EXPECT_EQ(body_row(10).substr(3, 12), "SERIAL PORTS");
    EXPECT_EQ(body_row(11).substr(4, 31), "LNK.......................COM 2");
    EXPECT_EQ(attr_at(6, 12), 0x1E);   // "Archive" in the Text colour
    EXPECT_EQ(attr_at(32, 17), 0x1F);  // "COM 2" in the Highlight colour
    EXPECT_EQ(test::rstrip(row_text(24)),
              "HELP              COMM            PRINT                   SAVE    RESET    EXIT");
}

TEST_F(SetupTest, PathThatDoesNotExistHoldsTheScreen) {
    fs::create_directory(dir_ / "ARCH");
    const fs::path cfg = dir_ / "KORVALIS.CFG";
    // F10, Esc, SAVE and RESET DEFAULT each meet the refusal and a beep.
    for (const std::string& key : {fkey(10), test::kEsc, fkey(8), fkey(9), kTab}) {
        fresh();
        const int beeps = beep_count();
        EXPECT_FALSE(pc_config("\\NOPE" + key)) << "the screen was left";
        EXPECT_EQ(status1(), "Path Does Not Exist.");
        EXPECT_EQ(beep_count() - beeps, 1);
        EXPECT_FALSE(fs::exists(cfg));
        EXPECT_EQ(config.archive_path.text(), std::string(64, ' '));
        EXPECT_EQ(body_row(11).substr(30, 5), "COM 1");
    }
    // Corrected, the same key is taken.
    fresh();
    EXPECT_TRUE(pc_config("\\NOPE" + fkey(10) + std::string(5, '\b') + "\\ARCH" + fkey(10)));
    EXPECT_EQ(current_key, KEY_NONE);
    // F10 forgets a path that was not saved.
    EXPECT_EQ(config.archive_path.text(), std::string(64, ' '));
    // The refused path is taken up again after its last character.
    fresh();
    EXPECT_TRUE(pc_config("\\AR" + fkey(10) + "CH" + fkey(8) + fkey(10)));
    EXPECT_EQ(test::rstrip(config.archive_path.text()), "\\ARCH");

    // The rule of the test itself.
    struct Case {
        const char* path;
        bool exists;
    } cases[] = {{"", true},        {"   ", true},   {"\\", true},         {"\\ARCH", true}, {"\\arch\\", true},
                 {"C:", true},      {"C:\\", true},  {"ARCH  ", true},     {"/ARCH", false}, {"\\\\ARCH", false},
                 {"\\NOPE", false}, {"Q:\\", false}, {"\\ARCH\\\\", false}};
    for (const Case& c : cases) EXPECT_EQ(archive::path_exists(c.path), c.exists) << c.path;
}

TEST_F(SetupTest, UpAndDownOnTheLnkFieldSwitchThePort) {
    struct Step {
        std::string key;
        int port;
    } steps[] = {{kUp, 2}, {kUp, 1}, {kDown, 2}, {kDown, 1}};
    std::string keys = kTab;
    for (const Step& s : steps) {
        keys += s.key;
        fresh();
        EXPECT_FALSE(pc_config(keys));
        EXPECT_EQ(config.com_port, s.port);
        EXPECT_EQ(config.other_port, 3 - s.port);
        EXPECT_EQ(body_row(11).substr(30, 5), "COM " + std::to_string(s.port));
    }
    // On the path the arrows only beep; other keys are not valid entries.
    fresh();
    const int beeps = beep_count();
    EXPECT_FALSE(pc_config(kUp));
    EXPECT_EQ(beep_count() - beeps, 1);
    EXPECT_EQ(config.com_port, 1);
    EXPECT_FALSE(pc_config(fkey(7)));
    EXPECT_EQ(status1(), "Not A Valid Entry.");
}

// F1 opens the help of the field in focus; leaving the help with F10 comes
// back to the screen, which goes on reading keys with its own key row.
TEST_F(SetupTest, HelpFollowsTheFieldAndComesBackToTheScreen) {
    struct Case {
        bool colour_screen;
        std::string keys;  // to the field
        const char* heading;
        const char* screen_heading;
        int key_row;
    } cases[] = {
        {false, "", "CONFIGURE COMPUTER: ARCHIVE PATH", "CONFIGURE COMPUTER", 4},
        {false, kTab, "CONFIGURE COMPUTER: LNK PORT", "CONFIGURE COMPUTER", 4},
        {true, "", "CONFIGURE SCREEN: MONITOR TYPE", "CONFIGURE SCREEN", 5},
        {true, kTab, "CONFIGURE SCREEN: TEXT", "CONFIGURE SCREEN", 5},
    };
    auto shown = [](const std::string& text) {
        for (int row = 1; row <= 25; ++row)
            if (row_text(row).find(text) != std::string::npos) return true;
        return false;
    };
    auto screen = [this](const Case& c, const std::string& keys) {
        return c.colour_screen ? colours(keys) : pc_config(keys);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        fresh();
        fs::copy_file(fs::path(KORVALIS_DIST_DIR) / "KORVALIS.HLP", dir_ / "KORVALIS.HLP",
                      fs::copy_options::overwrite_existing);
        EXPECT_FALSE(screen(c, c.keys + fkey(1)));
        EXPECT_TRUE(shown(c.heading));
        while (open_popup_count() > 0) close_popup();

        fresh();
        EXPECT_FALSE(screen(c, c.keys + fkey(1) + fkey(10))) << "the screen was left with the help";
        EXPECT_FALSE(shown(c.heading));
        EXPECT_NE(body_row(2).find(c.screen_heading), std::string::npos);
        EXPECT_EQ(fkey_row, c.key_row);
        EXPECT_EQ(label_set, setup::kSetupLabelSet);
    }
}

TEST_F(SetupTest, ResetDefaultShowsTheDefaultPathAndComOne) {
    fs::create_directory(dir_ / "ARCH");
    config.archive_path.set("\\ARCH");
    config.backup_path.set("\\BACK");
    config.spare_path.set("\\SPARE");
    config.com_port = 2;
    config.other_port = 1;
    config.text_colour = 3;
    EXPECT_FALSE(pc_config(fkey(9)));
    EXPECT_EQ(body_row(6).substr(12, 64), kDefaultPath + std::string(64 - kDefaultPath.size(), ' '));
    EXPECT_EQ(body_row(11).substr(30, 5), "COM 1");
    EXPECT_EQ(config.com_port, 1);
    EXPECT_EQ(config.other_port, 2);
    // The default paths are shown like typed ones: only SAVE stores them.
    EXPECT_EQ(config.archive_path.text(), "\\ARCH");
    EXPECT_EQ(config.backup_path.text(), "\\BACK");
    EXPECT_EQ(config.spare_path.text(), "\\SPARE");
    EXPECT_EQ(config.text_colour, 3) << "the colours stay";
    EXPECT_FALSE(fs::exists(dir_ / "KORVALIS.CFG")) << "nothing is stored until SAVE";

    // The default path rarely exists: the screen then cannot be left, and
    // the path in use stays the one that exists.
    EXPECT_FALSE(pc_config(fkey(9) + fkey(10)));
    EXPECT_EQ(status1(), "Path Does Not Exist.");
    EXPECT_EQ(config.archive_path.text(), "\\ARCH");

    // Where it exists, F10 leaves and forgets it like a typed path.
    fs::create_directories(dir_ / "hrss" / "korvalis" / "archive");
    EXPECT_TRUE(pc_config(fkey(9) + fkey(10)));
    EXPECT_EQ(config.archive_path.text(), "\\ARCH");
    EXPECT_EQ(config.backup_path.text(), "\\BACK");
}

TEST_F(SetupTest, SaveWritesTheRecordAsTheGoldenFile) {
    fs::create_directories(dir_ / "hrss" / "korvalis" / "archive");
    EXPECT_FALSE(pc_config(fkey(9) + kTab + kUp + fkey(8)));
    const std::string golden = test::slurp(fs::path(KORVALIS_TEST_FIXTURES_DIR) / "setup" / "saved_com2.cfg");
    ASSERT_EQ(golden.size(), 212u);
    EXPECT_EQ(test::slurp(dir_ / "KORVALIS.CFG"), golden);
    EXPECT_EQ(status1(), "");

    // SAVE without a change writes the record in memory again.
    fs::remove(dir_ / "KORVALIS.CFG");
    EXPECT_FALSE(pc_config(fkey(8)));
    std::string again = test::slurp(dir_ / "KORVALIS.CFG");
    ASSERT_EQ(again.size(), 212u);
    EXPECT_EQ(again.substr(0, 10), golden.substr(0, 10));
    EXPECT_EQ(again.substr(76, 66), golden.substr(76, 66)) << "the archive path as shown";
    EXPECT_EQ(again.substr(208), golden.substr(208)) << "COM 2, the other port 1";
}

TEST_F(SetupTest, FailingSaveIsToldAndTheOldFileStands) {
    test::spit(dir_ / "KORVALIS.CFG", "old contents");
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    const int beeps = beep_count();
    EXPECT_FALSE(pc_config(fkey(8)));
    EXPECT_EQ(status1(), "Configuration NOT Saved.");
    EXPECT_EQ(status2(), "No space left on device");
    EXPECT_EQ(beep_count() - beeps, 1);
    EXPECT_EQ(test::slurp(dir_ / "KORVALIS.CFG"), "old contents");
    // The screen carries on.
    EXPECT_EQ(text_at(2, 5, 9), ":COMPUTER");
}

// ---- COMM TEST against the simulator ----

class CommTestOnSim : public SetupTest {
protected:
    void SetUp() override {
        if (!test::SimProcess::available()) GTEST_SKIP() << "no simulator";
        SetupTest::SetUp();
    }
    void start(const std::string& station) {
        ASSERT_EQ(sim.start(test::SimProcess::stations_dir() + "/" + station), "");
        ::setenv("KORVALIS_COM1", sim.slave().c_str(), 1);
        bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    }
    void TearDown() override {
        SetupTest::TearDown();
        sim.stop();
    }
    test::SimProcess sim;
};

std::string station_with_board() {
    for (const std::string& s : test::SimProcess::stations()) {
        std::ifstream in(s);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.find("\nunit board") != std::string::npos) return fs::path(s).filename().string();
    }
    return {};
}

TEST_F(CommTestOnSim, AnsweredSaysRadioCommunicationsOk) {
    ASSERT_NO_FATAL_FAILURE(start(station_with_board()));
    sim.command("selector 1");
    EXPECT_FALSE(pc_config(kTab + fkey(3)));
    EXPECT_EQ(status1(), "Radio Communications OK.");
    EXPECT_EQ(test::rstrip(body_row(13)), "   COM 1 is " + sim.slave() + ".");

    // Switching the port forgets what was told of the other one.
    EXPECT_FALSE(pc_config(kTab + fkey(3) + kUp));
    EXPECT_EQ(test::rstrip(body_row(13)), "");
}

TEST_F(CommTestOnSim, UnitSwitchedOffLeavesTheBusError) {
    ASSERT_NO_FATAL_FAILURE(start(station_with_board()));
    sim.command("selector 1");
    sim.command("off transmitter");
    EXPECT_FALSE(pc_config(kTab + fkey(3)));
    EXPECT_EQ(status1(), "Serial Bus Error:");
    EXPECT_EQ(status2(), " #2 - No Acknowledge");
    EXPECT_EQ(test::rstrip(body_row(13)), "   COM 1 is " + sim.slave() + ": the LNK box echoes, but no unit answered.");
}

// The simulator's line, looking at the diagnosis rows when the first
// character of a line test goes out.
class LineWatchingRow final : public platform::SerialLine {
public:
    void set_line(unsigned baud, uint8_t line_control) override { platform::com_line().set_line(baud, line_control); }
    void restore_format() override { platform::com_line().restore_format(); }
    int64_t now_us() override { return platform::com_line().now_us(); }
    void discard_input() override { platform::com_line().discard_input(); }
    void write_char(uint8_t c) override {
        if (armed) {
            armed = false;
            seen = test::rstrip(row_text(13 + 6).substr(1, 78));
        }
        platform::com_line().write_char(c);
    }
    std::optional<platform::LineChar> read_char(int64_t deadline_us) override {
        return platform::com_line().read_char(deadline_us);
    }
    bool armed = false;
    std::string seen = "(not looked at)";
};

// A second COMM TEST runs for seconds: what the first one told must not
// stand on the screen meanwhile, as if it were the new result.
TEST_F(CommTestOnSim, DiagnosisOfTheLastTestIsGoneWhileTheNextRuns) {
    ASSERT_NO_FATAL_FAILURE(start(station_with_board()));
    sim.command("selector 1");
    sim.command("off transmitter");
    LineWatchingRow line;
    bus::use_line(&line);
    platform::key_clear();
    platform::key_push(kTab + fkey(3));
    platform::key_push_action([&] {
        EXPECT_NE(test::rstrip(body_row(13)).find("no unit answered"), std::string::npos) << body_row(13);
        sim.command("on transmitter");
        line.armed = true;
    });
    platform::key_push(fkey(3));
    try {
        setup::pc_configuration_screen(2);
    } catch (const platform::KeyboardScriptEnded&) {}
    platform::key_clear();
    bus::use_line(nullptr);
    EXPECT_EQ(line.seen, "");
    EXPECT_EQ(status1(), "Radio Communications OK.");
}

TEST_F(CommTestOnSim, BoardOnlyAnswersAtNinetySixHundred) {
    ASSERT_NO_FATAL_FAILURE(start(station_with_board()));
    // At the board the 952 attempt goes unanswered, the 9600 one answers.
    sim.command("selector 3");
    EXPECT_FALSE(pc_config(kTab + fkey(3)));
    EXPECT_EQ(status1(), "Radio Communications OK.");
    EXPECT_NE(sim.command("status").find("line: 9600 baud"), std::string::npos);
}

// ---- Screen colours ----

std::string item_row(int row) { return row_text(row + 6).substr(1, 78); }

TEST_F(SetupTest, ColourScreenLayout) {
    EXPECT_FALSE(colours(""));
    EXPECT_EQ(text_at(2, 5, 7), ":SCREEN");
    EXPECT_EQ(item_row(2).substr(31, 16), "CONFIGURE SCREEN");
    EXPECT_EQ(item_row(3).substr(31, 16), std::string(16, '\xC4'));
    const char* expected[] = {
        "   MONITOR TYPE...............Color", "    Text.....................Yellow",
        "    Status Line...............White", "    Message Line..............White",
        "    Highlight.................White", "    Background.................Blue",
        "    Screen Outline...........Lt Red",
    };
    for (int i = 0; i < 7; ++i) EXPECT_EQ(test::rstrip(item_row(5 + i)), expected[i]) << i;
    EXPECT_EQ(test::rstrip(text_at(42, 2, 38)), "Use UP / DOWN Arrows To Enable.");
    EXPECT_EQ(test::rstrip(row_text(24)),
              "HELP                              PRINT                   SAVE    RESET    EXIT");
}

TEST_F(SetupTest, ColoursWrapAndShowAtOnce) {
    struct Case {
        const char* what;
        uint8_t config::Config::*colour;
        uint8_t from;
        int field;  // Tabs from MONITOR TYPE
        bool up;
        uint8_t to;
        const char* shown;
    } cases[] = {
        {"Text up from White", &config::Config::text_colour, 15, 1, true, 0, ".....Black"},
        {"Text down from Black", &config::Config::text_colour, 0, 1, false, 15, ".....White"},
        {"Background down from Black", &config::Config::background, 0, 5, false, 7, "...Lt Gray"},
        {"Background up from Lt Gray", &config::Config::background, 7, 5, true, 0, ".....Black"},
        {"Outline up", &config::Config::outline_colour, 12, 6, true, 13, "Lt Magenta"},
        {"Status Line up from 20", &config::Config::status_colour, 20, 2, true, 0, ".....Black"},
        {"Status Line down from 20", &config::Config::status_colour, 20, 2, false, 15, ".....White"},
        {"Background up from 9", &config::Config::background, 9, 5, true, 0, ".....Black"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        config.*c.colour = c.from;
        // Tab on: the field being edited shows its value without the dots.
        EXPECT_FALSE(colours(std::string(static_cast<size_t>(c.field), '\t') + (c.up ? kUp : kDown) + kTab));
        EXPECT_EQ(config.*c.colour, c.to);
        EXPECT_EQ(item_row(5 + c.field).substr(25, 10), c.shown);
    }
    // Painted at once: the label of Text stands in the new colours.
    fresh();
    EXPECT_FALSE(colours(kTab + kUp + std::string(4, '\t') + kUp));
    EXPECT_EQ(attr_at(6, 12), colour_attr(15, 2));  // White... stepped from Yellow, on Green
    EXPECT_EQ(attr_at(1, 1), colour_attr(12, 2));   // the outline on the new background
}

TEST_F(SetupTest, ColourAboveFifteenShowsItsNumber) {
    config.highlight_colour = 20;
    EXPECT_FALSE(colours(""));
    EXPECT_EQ(test::rstrip(item_row(9)), "    Highlight....................20");
    EXPECT_EQ(setup::colour_name(255), "       255");
    EXPECT_EQ(setup::colour_name(-1), "        -1");
}

TEST_F(SetupTest, MonitorTypeSwitchesAllEightColours) {
    EXPECT_FALSE(colours(kUp));
    // The only item is being edited: no dots before its value.
    EXPECT_EQ(test::rstrip(item_row(5)), "   MONITOR TYPE............... Mono");
    for (int row = 6; row <= 11; ++row) EXPECT_EQ(test::rstrip(item_row(row)), "") << row;
    EXPECT_EQ(config.status_colour, 7);
    EXPECT_EQ(config.text_colour, 7);
    EXPECT_EQ(config.title_colour, 15);
    EXPECT_EQ(config.background, 0);
    // Home on Mono stays on the only item.
    EXPECT_FALSE(colours(kUp + kHome + kDown));
    EXPECT_EQ(test::rstrip(item_row(5)), "   MONITOR TYPE...............Color");

    // A monochrome display opens on Mono alone; Up brings the colour set.
    fresh();
    ::setenv("NO_COLOR", "1", 1);
    config::apply_config_defaults(3);
    EXPECT_FALSE(colours(""));
    EXPECT_EQ(test::rstrip(item_row(5)), "   MONITOR TYPE............... Mono");
    EXPECT_EQ(test::rstrip(item_row(6)), "");
    EXPECT_FALSE(colours(kUp));
    EXPECT_EQ(test::rstrip(item_row(6)), "    Text.....................Yellow");
    EXPECT_EQ(test::rstrip(item_row(11)), "    Screen Outline...........Lt Red");
    EXPECT_EQ(config.title_colour, 11);
    EXPECT_EQ(config.box_colour, 15);
    EXPECT_EQ(config.background, 1);
}

TEST_F(SetupTest, ResetDefaultBringsTheDisplaysColours) {
    // From Mono on a colour display: the colour set and its six items.
    EXPECT_FALSE(colours(kUp + fkey(9)));
    EXPECT_EQ(test::rstrip(item_row(5)), "   MONITOR TYPE...............Color");
    EXPECT_EQ(test::rstrip(item_row(6)), "    Text.....................Yellow");
    EXPECT_EQ(config.text_colour, 14);
    EXPECT_EQ(config.background, 1);
    // Other keys are not valid entries; SAVE on this screen stores the record.
    EXPECT_FALSE(colours(test::ext(platform::scan::kLeft) + fkey(8)));
    EXPECT_EQ(test::slurp(dir_ / "KORVALIS.CFG").size(), 212u);
    EXPECT_FALSE(colours(fkey(7)));
    EXPECT_EQ(status1(), "Not A Valid Entry.");
}

TEST_F(SetupTest, ColoursKeptForTheRunAndTheFilesAfterARestart) {
    fs::create_directory(dir_ / "ARCH");
    config::apply_config_defaults(0);
    ASSERT_EQ(config::write_config(), 0);
    // Background stepped to Green, left with F10 unsaved.
    EXPECT_TRUE(colours(std::string(5, '\t') + kUp + fkey(10)));
    EXPECT_EQ(config.background, 2);
    EXPECT_FALSE(run([] { setup::setup_menu(3); }, ""));
    EXPECT_EQ(attr_at(30, 10), colour_attr(14, 2)) << "the next screen in the new colours";

    // A restart takes the file's colours.
    test::reset_program_state();
    platform::key_push(" ");
    ASSERT_TRUE(shell::start_up());
    EXPECT_EQ(config.background, 1);
    EXPECT_EQ(attr_at(1, 1), colour_attr(12, 1));
    shell::shut_down();
}

}  // namespace
