/*
 * Checks the readers of the three product files: the model table, the factory defaults and the
 * title page. Each fixture test writes a small file into its own current directory, runs the
 * reader and inspects the model table, a RadioConfig or the screen. The cases cover missing, short
 * and malformed files as well as good ones, and two tests run the shipped files through the same
 * readers. The model table and the line-file layer are shared state, so the fixture resets them
 * around each test.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "archive/line_file.h"
#include "file_test_support.h"
#include "screen_test_support.h"
#include "shell/product_files.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using shell::model_table;
using shell::ModelEntry;

namespace {

using test::slurp;
using test::spit;

// Lines of a DOS file, each ended by ";" and CR LF.
std::string dos_lines(const std::vector<std::string>& lines) {
    std::string bytes;
    // An empty string still gives a line of its own, ";" CR LF, which is how the tests write a
    // blank line or a blank value.
    for (const std::string& line : lines) bytes += line + ";\r\n";
    return bytes;
}

// The product files are read from the current directory: each test runs
// in a fresh one.
class ProductFilesTest : public ::testing::Test {
protected:
    // The three leftover rows make a reader that only appends, or that leaves the table alone when
    // the file is missing, fail the size checks.
    void SetUp() override {
        ::unsetenv("KORVALIS_DRIVE_C");
        test::reset_program_state();
        archive::reset_line_files();
        model_table.assign(3, ModelEntry{});  // a table left from before
    }
    // Runs before dir_ is destroyed, so a line file that a failed test left open is dropped while
    // its directory still exists.
    void TearDown() override { archive::reset_line_files(); }
    test::TempDir dir_{"product", test::TempDir::current_dir};
};

// ---- The model table ----

TEST(ModelLine, ColumnsOfOneLine) {
    // Counting from 1, code_a is in columns 1-2, code_b in 4-6, the R or T flag in 10, the radio
    // model in 12-25 and the model number in 26-41. Trailing blanks are kept. R goes into
    // repeater_flag as it is, while T sets trunked and leaves repeater_flag blank. For "A1 0B2"
    // the codes are 10 * 17 + 1 = 171 and 10 * 18 + 2 = 182; the negative sums of the empty line
    // wrap to 65360 and 63760.
    struct Case {
        const char* what;
        std::string line;
        uint16_t code_a, code_b;
        char repeater;
        uint8_t trunked;
        std::string radio_model, model_number;
    } cases[] = {
        {"conventional", "33 032     Q33XKR7PB5_T  KV146-174-C5    ", 33, 32, ' ', 0, "Q33XKR7PB5_T  ",
         "KV146-174-C5    "},
        {"repeater", "04 041   R Q04XKR7PB5_T  KV449-470-R4    ", 4, 41, 'R', 0, "Q04XKR7PB5_T  ", "KV449-470-R4    "},
        {"trunked", "80 102   T Q81XKT8PB5_T  KT8RV-7000-T1   ", 80, 102, ' ', 1, "Q81XKT8PB5_T  ", "KT8RV-7000-T1   "},
        {"texts stop at column 41", "35 040     Q35XKR7PB5_T  KV449-470-C5    tail", 35, 40, ' ', 0, "Q35XKR7PB5_T  ",
         "KV449-470-C5    "},
        {"shorter than 41", "35 040     Q35XKR7PB5_T  KV44", 35, 40, ' ', 0, "Q35XKR7PB5_T  ", "KV44"},
        {"shorter than 26", "35 040   T Q35XKR7", 35, 40, ' ', 1, "Q35XKR7", ""},
        {"shorter than 10", "12 345   ", 12, 345, ' ', 0, "", ""},
        // Not digits: meaningless codes, as the character codes give them;
        // a missing character counts as a blank.
        {"letters", "A1 0B2", static_cast<uint16_t>(10 * ('A' - '0') + 1), static_cast<uint16_t>(10 * ('B' - '0') + 2),
         ' ', 0, "", ""},
        {"empty", "", static_cast<uint16_t>(11 * (' ' - '0')), static_cast<uint16_t>(111 * (' ' - '0')), ' ', 0, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModelEntry e = shell::parse_model_line(c.line);
        EXPECT_EQ(e.code_a, c.code_a);
        EXPECT_EQ(e.code_b, c.code_b);
        EXPECT_EQ(e.repeater_flag, c.repeater);
        EXPECT_EQ(e.trunked, c.trunked);
        EXPECT_EQ(e.radio_model, c.radio_model);
        EXPECT_EQ(e.model_number, c.model_number);
    }
}

TEST_F(ProductFilesTest, ModelTableEndsAtTheStarLine) {
    spit("korvalis.mdl",
         dos_lines({"21 011     Q21XKR1PB5_T  KV136-162-C1    ", "36 042   R Q36XKR3PB5AT  KV146-174-R1    ", "*",
                    "99 999     NOT A MODEL   AFTER THE END   "}));
    shell::read_model_file();
    // Stops the test here on a wrong size, since the lines below index the table.
    ASSERT_EQ(model_table.size(), 2u);
    EXPECT_EQ(model_table[0].code_a, 21);
    EXPECT_EQ(model_table[1].repeater_flag, 'R');
    EXPECT_EQ(model_table[1].model_number, "KV146-174-R1    ");
}

TEST_F(ProductFilesTest, ModelTableOddFiles) {
    struct Case {
        const char* what;
        std::string bytes;  // nothing written for a missing file
        size_t entries;
    } cases[] = {
        {"missing", "", 0},
        {"starts with the star line", dos_lines({"*", "21 011     Q21XKR1PB5_T  KV1"}), 0},
        {"no star line: the end of the file ends it",
         dos_lines({"21 011     Q21XKR1PB5_T  KV1", "22 012     Q22XKR3PB5_T  KV2"}), 2},
        {"LF line ends", "21 011     Q21XKR1PB5_T  KV1;\n*;\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("korvalis.mdl");
        if (!c.bytes.empty()) spit("korvalis.mdl", c.bytes);
        // Three is not the expected count of any case, so a table left unchanged cannot pass.
        model_table.assign(3, ModelEntry{});
        shell::read_model_file();
        EXPECT_EQ(model_table.size(), c.entries);
    }
}

TEST_F(ProductFilesTest, ModelTableKeepsTheFirst44Rows) {
    std::vector<std::string> lines;
    // Codes run from 10 to 59, so the 44th row, the last one kept, has code 53. The star line
    // comes after 50 rows and plays no part in ending the table.
    for (int i = 0; i < 50; ++i) lines.push_back(std::to_string(10 + i) + " 001     Q" + std::to_string(i));
    lines.push_back("*");
    spit("korvalis.mdl", dos_lines(lines));
    shell::read_model_file();
    ASSERT_EQ(model_table.size(), shell::kMaxModelEntries);
    EXPECT_EQ(model_table.front().code_a, 10);
    EXPECT_EQ(model_table.back().code_a, 53);
    // The file is closed: the next reader starts on its own file.
    spit("other.txt", "x1;\r\n");
    ASSERT_EQ(archive::line_open_read("", "other.txt"), archive::kLineOpened);
    EXPECT_EQ(archive::line_read(), "x1");
}

// ---- The defaults ----

struct DefaultValues {
    // Values in milliseconds for the durations; durations[0] belongs to tone_durations[1], as the
    // tones are numbered from 1.
    int rx, tx, dc;
    std::array<int, 8> durations;
};

DefaultValues defaults_of(const editor::RadioConfig& r) {
    DefaultValues v{r.default_rx_level, r.default_tx_level, r.default_dc_delay, {}};
    for (int k = 1; k <= 8; ++k) v.durations[k - 1] = r.tone_durations[k].file_default;
    return v;
}

void expect_defaults(const editor::RadioConfig& r, const DefaultValues& want) {
    const DefaultValues got = defaults_of(r);
    EXPECT_EQ(got.rx, want.rx);
    EXPECT_EQ(got.tx, want.tx);
    EXPECT_EQ(got.dc, want.dc);
    EXPECT_EQ(got.durations, want.durations);
}

// What a fresh RadioConfig holds; a value that the file lacks or that is refused stays as it is
// here.
const DefaultValues kBuiltIn{144, 160, 100, {90, 140, 40, 60, 150, 10, 20, 32}};

TEST_F(ProductFilesTest, DefaultsFileGivesMilliseconds) {
    // The order in the file is receive level, transmit level, the eight durations, and the DC
    // delay last, although DefaultValues holds the delay third.
    spit("korvalis.dft", dos_lines({"120", "170", "100", "125", "45", "55", "200", "5", "25", "200", "400"}));
    editor::RadioConfig r;
    EXPECT_TRUE(shell::read_defaults_file(r));
    expect_defaults(r, {120, 170, 400, {100, 125, 45, 55, 200, 5, 25, 200}});
    // DEFAULT on the durations screen divides by the resolution.
    EXPECT_EQ(r.tone_durations[1].file_default / r.tone_durations[1].resolution, 20);
}

TEST_F(ProductFilesTest, DefaultsFileMissingShortOrOdd) {
    // The result of the read says only that the file opened, not that its values were usable. Each
    // line is judged by itself: a refused one leaves its own built-in value and the next line
    // still goes to the next field. In the odd case only " 100 " is taken, as the fifth duration,
    // blanks and all. The limits depend on the field: 55 is refused as the first duration here but
    // taken as the fourth in the test above.
    struct Case {
        const char* what;
        std::string bytes;  // nothing written for a missing file
        bool opened;
        DefaultValues want;
    } cases[] = {
        {"missing", "", false, kBuiltIn},
        {"three lines", dos_lines({"100", "101", "65"}), true, {100, 101, 100, {65, 140, 40, 60, 150, 10, 20, 32}}},
        {"outside the ranges or not numbers",
         dos_lines({"0", "255", "55", "abc", "", "66", " 100 ", "4", "-5", "256", "403"}),
         true,
         {144, 160, 100, {90, 140, 40, 60, 100, 10, 20, 32}}},
        {"a line without its ;", "120\r\n16;\r\n", true, {120, 16, 100, {90, 140, 40, 60, 150, 10, 20, 32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("korvalis.dft");
        if (!c.bytes.empty()) spit("korvalis.dft", c.bytes);
        editor::RadioConfig r;
        EXPECT_EQ(shell::read_defaults_file(r), c.opened);
        expect_defaults(r, c.want);
    }
}

TEST_F(ProductFilesTest, ShippedDefaultsFileLiesInsideTheRanges) {
    const fs::path shipped = fs::path(KORVALIS_DIST_DIR) / "korvalis.dft";
    ASSERT_TRUE(fs::exists(shipped));
    const std::string bytes = slurp(shipped);
    fs::copy_file(shipped, "korvalis.dft");
    editor::RadioConfig r;
    // A refused value leaves the old one in place, and a built-in default there would hide the
    // refusal. Zero cannot be mistaken for a value from the file.
    r.default_rx_level = r.default_tx_level = r.default_dc_delay = 0;
    for (auto& d : r.tone_durations) d.file_default = 0;
    ASSERT_TRUE(shell::read_defaults_file(r));
    // Every value was taken: none of the zeros stayed.
    const DefaultValues got = defaults_of(r);
    EXPECT_NE(got.rx, 0);
    EXPECT_NE(got.tx, 0);
    EXPECT_NE(got.dc, 0);
    for (int ms : got.durations) EXPECT_NE(ms, 0);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), ";\r\n");
}

// ---- The title page ----

class TitlePageTest : public ProductFilesTest {
protected:
    // The base set-up resets the program state, so the window and the colour are chosen after it.
    void SetUp() override {
        ProductFilesTest::SetUp();
        ui::select_window(ui::kFullWindow);
        ui::text_colour();
    }
    static uint8_t highlight() { return ui::colour_attr(config::config.highlight_colour, config::config.background); }
    // Runs the page; true when it stopped waiting for a key that never came.
    static bool show_without_key() { return !test::run_screen("", shell::show_title_page); }
};

TEST_F(TitlePageTest, ShowsTheLinesUpToTheStarAndWaitsForAKey) {
    spit("KORVALIS.TTL", dos_lines({"  KORVALIS", "", "   Field Service", "*", "never shown"}));
    EXPECT_TRUE(show_without_key());
    EXPECT_EQ(test::rstrip(test::row_text(1)), "  KORVALIS");
    EXPECT_EQ(test::rstrip(test::row_text(2)), "");
    EXPECT_EQ(test::rstrip(test::row_text(3)), "   Field Service");
    EXPECT_EQ(test::rstrip(test::row_text(4)), "");
    // Row 4 and row 25 hold no text, so this shows that the whole screen is coloured and not just
    // the lines written.
    for (int row : {1, 4, 25}) EXPECT_EQ(test::attr_at(1, row), highlight()) << row;

    // With a key it ends in the text colour, the key taken.
    platform::key_push("x");
    shell::show_title_page();
    EXPECT_FALSE(platform::key_available());
    EXPECT_EQ(ui::text_attr, ui::colour_attr(config::config.text_colour, config::config.background));
}

TEST_F(TitlePageTest, EmptyColouredScreenWhenTheFileGivesNoLines) {
    struct Case {
        const char* what;
        std::string bytes;  // nothing written for a missing file
    } cases[] = {
        {"missing", ""},
        {"starts with the star line", dos_lines({"*", "never shown"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("KORVALIS.TTL");
        if (!c.bytes.empty()) spit("KORVALIS.TTL", c.bytes);
        // A stray character in another colour, which the page has to clear even when it has no
        // line to show.
        platform::put_cell(10, 10, 'x', 0x07);
        EXPECT_TRUE(show_without_key());
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(test::rstrip(test::row_text(row)), "") << row;
            // The last column shows that the colour reaches the right edge.
            EXPECT_EQ(test::attr_at(80, row), highlight()) << row;
        }
    }
}

TEST_F(TitlePageTest, LongPageScrollsAndTheEndOfTheFileEndsIt) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
    spit("KORVALIS.TTL", dos_lines(lines));  // no star line
    EXPECT_TRUE(show_without_key());
    // 30 lines on 25 rows: the first six scrolled away, the cursor's row
    // below the last one stays empty.
    EXPECT_EQ(test::rstrip(test::row_text(1)), "line 7");
    EXPECT_EQ(test::rstrip(test::row_text(24)), "line 30");
    EXPECT_EQ(test::rstrip(test::row_text(25)), "");
}

TEST_F(TitlePageTest, ShippedTitlePageFitsTheScreen) {
    const fs::path shipped = fs::path(KORVALIS_DIST_DIR) / "KORVALIS.TTL";
    ASSERT_TRUE(fs::exists(shipped));
    const std::string bytes = slurp(shipped);
    // Every line ends in ";" CR LF; the page is at most 24 lines and ends
    // with the "*;" line.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        // A line that lacks its CR LF stops the test here, before the npos could be used as a
        // length.
        const size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "*;");
    // The star line is not counted. A 25th line would already scroll the first one away.
    EXPECT_LE(lines.size() - 1, 24u);
    for (const std::string& line : lines) {
        // back() needs a character, so an empty line has to end the test first.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), ';') << line;
        // The closing ";" is not shown and does not count towards the width.
        EXPECT_LE(line.size() - 1, 78u) << line;
    }

    fs::copy_file(shipped, "KORVALIS.TTL");
    EXPECT_TRUE(show_without_key());
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += test::row_text(row);
    EXPECT_NE(screen.find("KORVALIS"), std::string::npos);
    EXPECT_EQ(test::rstrip(test::row_text(25)), "");  // nothing scrolled
}

}  // namespace
