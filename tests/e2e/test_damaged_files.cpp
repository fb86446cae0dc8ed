// The real program started on damaged files, as a technician's laptop may
// hold them after a pulled stick or a bad copy: a configuration file that
// is empty, short or garbage, a help file whose index or pages run past
// its end, and product data files without their end mark, huge, with an
// endless line or of random bytes. Each time the program reaches the main
// menu, its help answers, and F10 F10 ends it in order.
#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_files.h"
#include "tmux_session.h"

namespace {

using e2e::ProgramDir;
using e2e::TmuxSession;
using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes shipped(const std::string& name) { return bytes_of(e2e::read_text(e2e::dist_dir() + "/" + name)); }

Bytes random_bytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// A shipped line file without its "*" line.
Bytes without_end_mark(const std::string& name) {
    std::string text = e2e::read_text(e2e::dist_dir() + "/" + name);
    const size_t mark = text.rfind("\n*");
    if (mark != std::string::npos) text.resize(mark + 1);
    return bytes_of(text);
}

Bytes many_lines(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += std::to_string(i % 100) + " 011     Q21XKR1PB5_T  KV136-162-C1    ;\r\n";
    return bytes_of(text);
}

Bytes one_long_line() { return bytes_of(std::string(10'000, 'W') + ";\r\n*;\r\n"); }

Bytes config_with_path_length(uint8_t length) {
    Bytes bytes = e2e::default_config_bytes();
    for (size_t at : {10u, 76u, 142u}) bytes[at] = length;  // each path's length byte
    return bytes;
}

Bytes config_too_long() {
    Bytes bytes = e2e::default_config_bytes();
    const Bytes tail = random_bytes(300, 7);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// The shipped help file with its text-area offset H past the end.
Bytes help_index_past_end() {
    Bytes bytes = shipped("KORVALIS.HLP");
    bytes[0] = 0xFA;
    bytes[1] = 0xFF;
    return bytes;
}

// Every topic's first page offset far past the end.
Bytes help_offsets_past_end() {
    Bytes bytes = shipped("KORVALIS.HLP");
    const size_t text_area = bytes[0] | bytes[1] << 8;
    for (size_t at = 2; at + 8 <= text_area; at += 8) {
        bytes[at + 6] = 0x7F;
        bytes[at + 7] = 0x7F;
    }
    return bytes;
}

Bytes help_without_end_marks() {
    Bytes bytes = shipped("KORVALIS.HLP");
    const size_t text_area = bytes[0] | bytes[1] << 8;
    for (size_t at = text_area; at < bytes.size(); ++at)
        if (bytes[at] == 0x04) bytes[at] = '\n';
    return bytes;
}

struct Damage {
    const char* name;
    const char* file;
    std::function<Bytes()> bytes;
    // The main menu's body background as the terminal shows it: blue, the
    // colour of the defaults and of the test's configuration file.
    const char* menu_background = "44m";
};
// Printed as its name: test output without memory addresses.
inline void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

const std::vector<Damage>& damages() {
    static const std::vector<Damage> list = {
        {"ConfigEmpty", "KORVALIS.CFG", [] { return Bytes{}; }},
        {"ConfigShort", "KORVALIS.CFG",
         [] {
             Bytes bytes = e2e::default_config_bytes();
             bytes.resize(100);
             return bytes;
         }},
        // A whole record: its colour bytes are taken, masked (light grey).
        {"ConfigAllFF", "KORVALIS.CFG", [] { return Bytes(212, 0xFF); }, "47m"},
        {"ConfigPathLength255", "KORVALIS.CFG", [] { return config_with_path_length(255); }},
        {"ConfigPathLength66", "KORVALIS.CFG", [] { return config_with_path_length(66); }},
        {"ConfigTooLong", "KORVALIS.CFG", config_too_long},
        {"HelpEmpty", "KORVALIS.HLP", [] { return Bytes{}; }},
        {"HelpIndexPastEnd", "KORVALIS.HLP", help_index_past_end},
        {"HelpOffsetsPastEnd", "KORVALIS.HLP", help_offsets_past_end},
        {"HelpPagesWithoutEndMark", "KORVALIS.HLP", help_without_end_marks},
        {"HelpRandom", "KORVALIS.HLP", [] { return random_bytes(5000, 11); }},
        {"ModelsWithoutEndMark", "korvalis.mdl", [] { return without_end_mark("korvalis.mdl"); }},
        {"ModelsThousandsOfLines", "korvalis.mdl", [] { return many_lines(5000); }},
        {"ModelsLongLine", "korvalis.mdl", one_long_line},
        {"ModelsRandom", "korvalis.mdl", [] { return random_bytes(4096, 3); }},
        {"DefaultsWithoutValues", "korvalis.dft", [] { return bytes_of("*;\r\n"); }},
        {"DefaultsThousandsOfLines", "korvalis.dft", [] { return many_lines(5000); }},
        {"DefaultsLongLine", "korvalis.dft", one_long_line},
        {"DefaultsRandom", "korvalis.dft", [] { return random_bytes(4096, 5); }},
        {"TitleWithoutEndMark", "KORVALIS.TTL", [] { return without_end_mark("KORVALIS.TTL"); }},
        {"TitleThousandsOfLines", "KORVALIS.TTL", [] { return many_lines(5000); }},
        {"TitleLongLine", "KORVALIS.TTL", one_long_line},
        {"TitleRandom", "KORVALIS.TTL", [] { return random_bytes(4096, 9); }},
    };
    return list;
}

class DamagedFileE2E : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        e2e::write_bytes(dir_.file("KORVALIS.CFG"), e2e::default_config_bytes());
        e2e::write_bytes(dir_.file(GetParam().file), GetParam().bytes());
    }
    ProgramDir dir_;
};

TEST_P(DamagedFileE2E, ProgramRunsHelpAnswersAndF10F10EndsIt) {
    TmuxSession s("./KORVALIS; echo $? > exit-status", dir_.path());
    // A damaged title page may lack its "Press any key": any key passes it
    // once the page is shown and waits, so Enter goes again until the menu
    // shows (a key typed before the program reads is dropped).
    ASSERT_TRUE(TmuxSession::poll_until(
        [&] {
            if (s.screen_text().find("MAIN MENU") != std::string::npos) return true;
            if (!s.blank()) {
                s.send_keys("Enter");
                test::settle_ms(150);
            }
            return false;
        },
        15'000))
        << s.screen_text();
    ASSERT_TRUE(s.wait_for("Select Function Key F1 - F10.")) << s.screen_text();
    // In colour: a configuration that could not be read leaves the defaults
    // (the body on blue), never a record of zeros (black on black).
    EXPECT_NE(s.screen_with_attributes().find(GetParam().menu_background), std::string::npos)
        << s.screen_with_attributes();

    s.send_keys("F1");
    ASSERT_TRUE(TmuxSession::poll_until(
        [&] {
            const std::string text = s.screen_text();
            return s.row(5).find(":HELP") != std::string::npos &&
                   (text.find("Page = 01 of") != std::string::npos ||
                    text.find("No HELP Available.") != std::string::npos);
        },
        5000))
        << s.screen_text();
    // Without a topic the help holds its status a second, and every read of
    // a key drops what was typed before it.
    if (s.screen_text().find("No HELP Available.") != std::string::npos) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        test::settle_ms(300);
    }
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_gone(":HELP")) << s.screen_text();
    ASSERT_TRUE(s.wait_for("MAIN MENU")) << s.screen_text();

    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for("Press F10 to Exit to DOS or")) << s.screen_text();
    s.send_keys("F10");
    ASSERT_TRUE(TmuxSession::poll_until([&] { return !e2e::read_text(dir_.file("exit-status")).empty(); }, 10'000))
        << s.screen_text();
    EXPECT_EQ(e2e::read_text(dir_.file("exit-status")), "0\n");
}

// Drive C: mapped to a directory that is not there: every read at start-up
// raises the disk error box, drawn in the default colours (its frame on
// blue), and F10 (abort) on each reaches the main menu.
TEST(MissingDriveE2E, ErrorBoxesInTheDefaultColoursThenTheMainMenu) {
    ProgramDir dir;
    TmuxSession s("./KORVALIS; echo $? > exit-status", dir.path(), {"KORVALIS_DRIVE_C=/missing-drive-c"});
    ASSERT_TRUE(s.wait_for("A SYSTEM ERROR HAS OCCURRED !")) << s.screen_text();
    ASSERT_TRUE(s.wait_for("Error Code -  21")) << s.screen_text();
    std::istringstream shown(s.screen_with_attributes());
    std::string line;
    bool box_row_found = false;
    while (std::getline(shown, line)) {
        if (line.find("A SYSTEM ERROR HAS OCCURRED !") == std::string::npos) continue;
        box_row_found = true;
        EXPECT_NE(line.find("44m"), std::string::npos) << line;  // the frame, on blue
        EXPECT_NE(line.find("41m"), std::string::npos) << line;  // the text, on red
    }
    EXPECT_TRUE(box_row_found);

    // The title page has no file to show and waits for a key all the same.
    const bool reached = TmuxSession::poll_until(
        [&] {
            const std::string text = s.screen_text();
            if (text.find("MAIN MENU") != std::string::npos) return true;
            // No drive C: means no KORVALIS.CFG: the first-start setup
            // opens, and F10 leaves it.
            const bool f10 = text.find("A SYSTEM ERROR HAS OCCURRED !") != std::string::npos ||
                             text.find("SERVICE SOFTWARE CONFIGURATION MENU") != std::string::npos;
            s.send_keys(f10 ? "F10" : "Enter");
            test::settle_ms(150);
            return false;
        },
        15'000);
    ASSERT_TRUE(reached) << s.screen_text();
    EXPECT_NE(s.screen_with_attributes().find("44m"), std::string::npos);
    ASSERT_TRUE(s.wait_for("Select Function Key F1 - F10.")) << s.screen_text();
    s.send_keys("F10");
    ASSERT_TRUE(s.wait_for("Press F10 to Exit to DOS or")) << s.screen_text();
    s.send_keys("F10");
    ASSERT_TRUE(TmuxSession::poll_until([&] { return !e2e::read_text(dir.file("exit-status")).empty(); }, 10'000))
        << s.screen_text();
    EXPECT_EQ(e2e::read_text(dir.file("exit-status")), "0\n") << s.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileE2E, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
