// The help file format, its compiler and the help viewer: what the
// compiler writes the viewer reads back, damaged files are answered
// sanely, and the help screen runs against scripted keys.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "file_test_support.h"
#include "platform/files.h"
#include "print/printer.h"
#include "screen_test_support.h"
#include "temp_dir.h"
#include "ui/help.h"
#include "ui/help_file.h"
#include "ui/help_topics.h"

namespace fs = std::filesystem;
using test::fkey;
using test::row_text;
using test::text_at;

namespace {

using ui::kHelpLineWidth;

std::string bytes_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::vector<uint8_t> text_bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Parses and encodes a source that is expected to be correct. The check is an EXPECT because
// gtest's fatal assertions cannot be used in a function that returns a value.
std::vector<uint8_t> compile(const std::string& source) {
    const ui::HelpSource parsed = ui::parse_help_source(source);
    EXPECT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message;
    return ui::encode_help_file(parsed.topics);
}

// Decodes a whole topic into pages of lines. A topic that is not found gives an empty list; page
// bounds are offsets into the whole file, so they are cut from it directly.
std::vector<std::vector<std::string>> topic_lines(const std::vector<uint8_t>& file, uint16_t topic) {
    std::vector<std::vector<std::string>> pages;
    const auto found = ui::find_help_topic(file, topic);
    if (!found) return pages;
    for (const ui::HelpPage& page : *found)
        pages.push_back(ui::decode_help_page(std::span(file).subspan(page.begin, page.end - page.begin)));
    return pages;
}

// A topic of three pages, the keyboard and status helps, the screen print
// topic and a full page whose last line reaches the body's last cell.
std::string sample_source() {
    // Fourteen short lines and one of 77 characters fill the fifteen rows exactly. The closing #
    // makes the last cell recognisable.
    std::string full;
    for (int i = 1; i <= 14; ++i) full += "FULL " + std::to_string(i) + "\n";
    full += std::string(kHelpLineWidth - 1, '=') + "#\n";
    // The source also carries the cases the parser has to absorb: a comment and a blank line
    // before the first topic, trailing blanks, a blank line at a page's end, a doubled @ that
    // stands for one, and a CR LF line end.
    return "@# a comment\n"
           "\n"
           "@topic 100  a screen\n"
           "TOPIC 100 PAGE 1\n"
           "A    B   \n"
           "\n"
           "@page\n"
           "TOPIC 100 PAGE 2\n"
           "@page\n"
           "@@ TOPIC 100 PAGE 3\n"
           "@topic 1300\n"
           "KEYBOARD PAGE 1\n"
           "@page\n"
           "KEYBOARD PAGE 2\n"
           "@topic 9200\n"
           "STATUS PAGE 1\r\n"
           "@topic 1901\n"
           "SCREEN PRINT PAGE\n"
           "@topic 200\n" +
           full;
}

// ---- The format and the compiler ----

TEST(HelpFile, CompiledTopicsReadBackPageByPage) {
    const std::vector<uint8_t> file = compile(sample_source());
    const std::vector<ui::HelpIndexEntry> index = ui::read_help_index(file);
    ASSERT_EQ(index.size(), 5u);
    // The file opens with a little-endian word giving the length of the header: two bytes for the
    // word itself and eight for each index entry, so 2 + 8 * 5 = 42 here.
    EXPECT_EQ(file[0] | (file[1] << 8), 2 + 8 * 5);
    EXPECT_EQ(index[0].topic, 100);
    EXPECT_EQ(index[0].pages, 3);
    // Offsets count from the end of the index, not from the start of the file, so the first topic
    // is at 0.
    EXPECT_EQ(index[0].offset, 0u);
    // Entries keep the order of the source; they are not sorted, as 200 comes last after 9200 and
    // 1901.
    EXPECT_EQ(index[1].topic, 1300);

    using Pages = std::vector<std::vector<std::string>>;
    EXPECT_EQ(topic_lines(file, 100),
              (Pages{{"TOPIC 100 PAGE 1", "A    B"}, {"TOPIC 100 PAGE 2"}, {"@ TOPIC 100 PAGE 3"}}));
    EXPECT_EQ(topic_lines(file, 9200), (Pages{{"STATUS PAGE 1"}}));
    const Pages full = topic_lines(file, 200);
    ASSERT_EQ(full.size(), 1u);
    ASSERT_EQ(full[0].size(), 15u);
    EXPECT_EQ(full[0][14].size(), static_cast<size_t>(kHelpLineWidth));

    // Blank runs are stored as run bytes, trailing blanks and blank lines
    // at a page's end are dropped, the page's last line has no line feed.
    const std::string text = bytes_text(file).substr(2 + 8 * 5);
    // \x84 is a run of four blanks (0x80 + 4) and \x04 ends a page. The literal is split after
    // \x84 because B is a hex digit and would be taken into the escape. 17 + 4 + 5 characters make
    // the 26 compared.
    EXPECT_EQ(text.substr(0, 26),
              "TOPIC 100 PAGE 1\nA\x84"
              "B\x04TOPIC");
}

TEST(HelpFile, PagesDecodeCarriageReturnsBlankRunsAndAFinalLineFeed) {
    // \x83 stands for three blanks and \x80 for a run of none, which must add nothing between x
    // and y.
    const std::string page = "ab\r\n\x83x\x80y\n";
    EXPECT_EQ(ui::decode_help_page(text_bytes(page)), (std::vector<std::string>{"ab", "   xy"}));
    // An empty page still decodes to one empty line, so a caller may look at the first line
    // without checking. A final line feed ends its line and does not open another.
    EXPECT_EQ(ui::decode_help_page({}), (std::vector<std::string>{""}));
    EXPECT_EQ(ui::decode_help_page(text_bytes("\n\n")), (std::vector<std::string>{"", ""}));
    // A damaged page of blank-run bytes cannot swell a line without bound.
    std::vector<uint8_t> runs(10'000, 0xFF);
    // Each 0xFF asks for 127 blanks, 1,270,000 in all. The line stops at the limit, and the x that
    // follows is dropped as well.
    runs.push_back('x');
    const auto lines = ui::decode_help_page(runs);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(ui::kHelpMaxDecodedLine, ' '));
}

TEST(HelpFile, SourcesBreakingTheLimitsAreRefusedWithTheirLine) {
    std::string sixteen = "@topic 1\n";
    for (int i = 1; i <= 16; ++i) sixteen += "line\n";
    std::string fifteen_then_blanks = "@topic 1\n";
    for (int i = 1; i <= 15; ++i) fifteen_then_blanks += "line\n";
    // Blank lines at a page's end, even ones made of spaces, do not count against the fifteen.
    fifteen_then_blanks += "\n   \n@page\nnext\n";
    struct Case {
        std::string source;
        int line;  // -1: accepted
        std::string message;
    } cases[] = {
        {sixteen, 17, "more than 15 lines"},
        {fifteen_then_blanks, -1, ""},
        {"@topic 1\n" + std::string(kHelpLineWidth + 1, 'x') + "\n", 2, "78 characters"},
        {"@topic 1\n" + std::string(kHelpLineWidth, 'x') + "   \n", -1, ""},
        {"words\n@topic 1\nx\n", 1, "before the first @topic"},
        {"@topic 1\nx\n@topic 1\ny\n", 3, "given twice"},
        {"@topic 65536\nx\n", 1, "0 to 65535"},
        {"@topic twelve\nx\n", 1, "0 to 65535"},
        {"@topic 1\n@page\nx\n", 1, "empty page"},
        {"@topic 1\nx\n@page\n\n", 3, "empty page"},
        {"@topic 1\nx\n@pages\n", 3, "unknown directive"},
        {"@topic 1\n\tx\n", 2, "tab"},
        {"@topic 1\nna\xC3\xAFve\n", 2, "ASCII"},
        {"@topic 1\nx\x04y\n", 2, "ASCII"},
        {"@page\nx\n", 1, "before the first @topic"},
        {"@# only a comment\n", 0, "no topic"},
    };
    for (const Case& c : cases) {
        const ui::HelpSource parsed = ui::parse_help_source(c.source);
        if (c.line < 0) {
            EXPECT_FALSE(parsed.error) << c.source;
            continue;
        }
        // Fatal, because the checks below dereference the error.
        ASSERT_TRUE(parsed.error) << c.source;
        EXPECT_EQ(parsed.error->line, c.line) << c.source;
        EXPECT_NE(parsed.error->message.find(c.message), std::string::npos) << parsed.error->message;
        // A refused source hands back no topics, not even those parsed before the error, so a
        // partial result cannot be encoded by mistake.
        EXPECT_TRUE(parsed.topics.empty());
    }
}

// The build's own tool, run as the build runs it.
TEST(HelpFile, TheCompilerToolWritesTheFileOrRefusesWithFileAndLine) {
    const fs::path tool = fs::path(KORVALIS_DIST_DIR) / ".." / "tools" / "korvalis-helpc";
    ASSERT_TRUE(fs::exists(tool)) << tool << " is built with the program";
    const test::TempDir dir("helpc");
    // Writes the source, runs the tool through the shell with its error output sent to a file, and
    // returns the raw status. Only zero or not zero is meaningful to the callers.
    const auto run = [&](const std::string& source) {
        test::spit(dir / "help.txt", source);
        const std::string command = tool.string() + " " + (dir / "help.txt").string() + " " +
                                    (dir / "OUT.HLP").string() + " 2> " + (dir / "errors").string();
        return std::system(command.c_str());
    };

    EXPECT_EQ(run(sample_source()), 0);
    // The tool must give the same bytes as the library calls used by the other tests.
    EXPECT_EQ(test::slurp(dir / "OUT.HLP"), bytes_text(compile(sample_source())));

    // The good output is removed first, so that its absence after the refused run shows that
    // nothing was written.
    fs::remove(dir / "OUT.HLP");
    std::string bad = "@topic 7\n";
    for (int i = 0; i < 16; ++i) bad += "row\n";
    EXPECT_NE(run(bad), 0);
    EXPECT_NE(test::slurp(dir / "errors").find((dir / "help.txt").string() + ":17:"), std::string::npos)
        << test::slurp(dir / "errors");
    EXPECT_FALSE(fs::exists(dir / "OUT.HLP"));
    // No partly written file may stay behind either.
    EXPECT_FALSE(fs::exists(dir / "OUT.HLP.part"));
}

// Damaged files: every lookup ends, stays inside the file and finds
// nothing.
std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged_files() {
    // The whole file is 16 bytes: a ten-byte header, then A, B and C, each followed by its end
    // mark. In the index entry, bytes 2 and 3 hold the topic, 4 and 5 the page count, 6 to 9 the
    // offset.
    const std::vector<uint8_t> good = compile("@topic 100\nA\n@page\nB\n@page\nC\n");
    const size_t h = 2 + 8;
    // Works on a fresh copy each time, so every case holds just the damage it is named after.
    auto with = [&](auto change) {
        std::vector<uint8_t> file = good;
        change(file);
        return file;
    };
    // Each case breaks one rule of the lookup. With six bytes of page text, offset 0x40 lies
    // outside and offset 6 points just behind the last byte; a page count of 4 asks for one end
    // mark more than the three present.
    return {
        {"empty", {}},
        {"one byte", {0x0A}},
        {"index only half there", with([&](auto& f) { f.resize(6); })},
        {"H below 2", with([](auto& f) { f[0] = 1; })},
        {"H not 2 + 8n", with([](auto& f) { f[0] = 11; })},
        {"H past the end", with([](auto& f) {
             f[0] = 0xFF;
             f[1] = 0x7F;
         })},
        {"offset past the end", with([](auto& f) { f[6] = 0x40; })},
        {"offset at the very end", with([&](auto& f) { f[6] = static_cast<uint8_t>(f.size() - h); })},
        {"offset 0xFFFFFFFF", with([](auto& f) { f[6] = f[7] = f[8] = f[9] = 0xFF; })},
        {"more pages than marks", with([](auto& f) { f[4] = 4; })},
        {"no pages", with([](auto& f) { f[4] = 0; })},
        {"last page without its end mark", with([](auto& f) { f.pop_back(); })},
        {"no end mark at all", with([](auto& f) { std::replace(f.begin() + 10, f.end(), uint8_t{4}, uint8_t{'x'}); })},
    };
}

TEST(HelpFile, DamagedFilesHoldNoTopicInsteadOfReadingPastTheirEnd) {
    for (const auto& [name, file] : damaged_files()) {
        // One check serves all cases: a topic is found only if every one of its pages can be
        // delimited inside the file.
        EXPECT_FALSE(ui::find_help_topic(file, 100)) << name;
        for (const ui::HelpIndexEntry& entry : ui::read_help_index(file)) EXPECT_LE(entry.topic, 0xFFFF) << name;
    }
    // The index that does fit still answers for a topic that is whole.
    std::vector<uint8_t> two = compile("@topic 1\nA\n@topic 2\nB\n");
    // Damage is judged per topic: the last byte belongs to topic 2, so topic 1 must stay readable.
    two.pop_back();  // topic 2 loses its end mark
    EXPECT_TRUE(ui::find_help_topic(two, 1));
    EXPECT_FALSE(ui::find_help_topic(two, 2));
}

// Every topic the screens open (the table of ui/help_topics.h) is in the
// help file the build ships, and fits the body window; the file holds no
// topic that no screen opens.
TEST(HelpFile, TheShippedHelpFileHasEveryScreensTopic) {
    const std::string shipped = test::slurp(fs::path(KORVALIS_DIST_DIR) / "KORVALIS.HLP");
    ASSERT_FALSE(shipped.empty());
    const std::vector<uint8_t> file = text_bytes(shipped);
    // Each run stands for consecutive numbers, first to first + count - 1, and is spread out here
    // so that single topics can be compared.
    std::vector<int> topics;
    for (const ui::HelpTopicRun& run : ui::kHelpTopics)
        for (int t = run.first; t < run.first + run.count; ++t) topics.push_back(t);
    // Uniqueness matters for the size comparison at the end: with a double entry the two counts
    // could differ, or agree, for the wrong reason.
    ASSERT_EQ(std::set<int>(topics.begin(), topics.end()).size(), topics.size()) << "a topic listed twice";
    for (int topic : topics) {
        const auto pages = topic_lines(file, static_cast<uint16_t>(topic));
        ASSERT_FALSE(pages.empty()) << topic;
        for (const auto& page : pages) {
            EXPECT_LE(page.size(), 15u) << topic;
            EXPECT_FALSE(page.front().empty()) << topic << " starts with its heading";
            for (const std::string& line : page) EXPECT_LE(line.size(), 77u) << topic;
        }
    }
    // Every listed topic was found above and none is listed twice, so an equal count leaves no
    // room for an extra entry in the file.
    EXPECT_EQ(ui::read_help_index(file).size(), topics.size()) << "a topic that no screen opens";
}

// ---- The viewer ----

// A caller's screen (the GET/SAVE menu) drawn as the frame draws it, and
// drive C: holding the help file.
class HelpViewerTest : public ::testing::Test {
protected:
    // The printer is pointed at a file in the temporary directory, and the help file has to be in
    // place before a test opens the help.
    void SetUp() override {
        ::setenv("KORVALIS_LPT1", (dir_ / "LPT1.PRN").c_str(), 1);
        write_help(compile(sample_source()));
        caller_screen();
    }
    // The critical error handler, the injected file error and the environment variable belong to
    // the whole process and would otherwise reach the next test.
    void TearDown() override {
        print::reset_printer_state();
        platform::set_critical_handler(nullptr);
        platform::inject_file_error(0, 0);
        ::unsetenv("KORVALIS_LPT1");
    }

    void write_help(const std::vector<uint8_t>& file) { test::spit(dir_ / "KORVALIS.HLP", bytes_text(file)); }

    // Draws the caller's screen from a clean state. Tests that run the help more than once call it
    // before each run, since a run that ends for want of keys leaves the help on the screen.
    static void caller_screen() {
        test::reset_program_state();
        print::reset_printer_state();
        ui::select_window(ui::kFullWindow);
        ui::text_colour();
        // Clearing comes before the outline and the lines of the frame, which it would otherwise
        // wipe out, as the full window is still selected.
        ui::clear_window();
        ui::draw_outline();
        ui::screen_title = "GET/SAVE";
        ui::draw_title();
        ui::draw_fkey_bar(5);
        ui::message_lines = {"Select Function Key F1 - F10.", ""};
        ui::draw_message_lines();
        ui::draw_status_lines();
        // The body window is selected last because the help is opened from it; its fifteen
        // numbered rows make any lost or shifted row visible.
        ui::select_window(ui::kBodyWindow);
        for (int row = 1; row <= 15; ++row) {
            ui::goto_xy(1, row);
            ui::write_str("caller body row " + std::to_string(row));
        }
        // The help looks at the key that opened it: F1 shows the topic, while Shift-F1 shows the
        // help screen without one.
        ui::current_key = ui::KEY_F1;
    }

    // Lists the cells that differ as column,row:characters attributes, for failure messages. Both
    // lists must come from snapshot(), because b is indexed by the size of a. Index 500 is column
    // 500 % 80 + 1 = 21 and row 500 / 80 + 1 = 7.
    static std::string diff(const std::vector<platform::Cell>& a, const std::vector<platform::Cell>& b) {
        std::string out;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                out += std::to_string(i % 80 + 1) + "," + std::to_string(i / 80 + 1) + ":" + char(a[i].ch) + "/" +
                       char(b[i].ch) + " " + std::to_string(a[i].attr) + "/" + std::to_string(b[i].attr) + "\n";
        return out;
    }
    // Takes characters and attributes row by row, the order on which diff relies. Cells are
    // addressed from 0 here, unlike text_at.
    static std::vector<platform::Cell> snapshot() {
        std::vector<platform::Cell> cells;
        for (int row = 0; row < platform::kScreenRows; ++row)
            for (int col = 0; col < platform::kScreenCols; ++col) cells.push_back(platform::screen_cell(col, row));
        return cells;
    }

    // Runs the help on `topic` with the keys; true when it ended by itself,
    // false when it was still waiting for a key when they ran out.
    static bool run_help(const std::string& keys, int topic = 100) {
        // The 5 is the caller's function key row, the same one caller_screen draws, which the help
        // has to restore on leaving.
        return test::run_screen(keys, [topic] { ui::help(topic, 5); });
    }

    // Body row (1-based) from body column 2, blanks cut.
    static std::string body_line(int row) { return test::rstrip(text_at(3, 6 + row, 77)); }
    static std::string page_text() { return text_at(2, 4, 15); }
    static std::string status_line() { return test::rstrip(text_at(42, 4, 38)); }

    test::TempDir dir_{"help", test::TempDir::drive_c};
};

const std::string kPgDn = test::ext(platform::scan::kPgDn);
const std::string kPgUp = test::ext(platform::scan::kPgUp);

TEST_F(HelpViewerTest, KeysTurnPagesAndSwitchToTheKeyboardAndStatusHelp) {
    // Pages wrap both ways: three PgDn on three pages lead back to page 1, and PgUp on page 1
    // leads to page 3. F10 in the keyboard or status help goes back to the topic, at page 1 even
    // if page 2 was showing before. The status help shows no page count.
    struct Case {
        std::string keys;
        std::string first_line;
        std::string page;
    } cases[] = {
        {"", "TOPIC 100 PAGE 1", "Page = 01 of 03"},
        {kPgDn, "TOPIC 100 PAGE 2", "Page = 02 of 03"},
        {kPgDn + kPgDn + kPgDn, "TOPIC 100 PAGE 1", "Page = 01 of 03"},
        {kPgUp, "@ TOPIC 100 PAGE 3", "Page = 03 of 03"},
        {"X" + fkey(3) + fkey(1), "TOPIC 100 PAGE 1", "Page = 01 of 03"},  // ignored
        {fkey(2), "KEYBOARD PAGE 1", "Page = 01 of 02"},
        {fkey(2) + kPgUp, "KEYBOARD PAGE 2", "Page = 02 of 02"},
        {kPgDn + fkey(2) + fkey(10), "TOPIC 100 PAGE 1", "Page = 01 of 03"},
        {fkey(9), "STATUS PAGE 1", std::string(15, ' ')},
        {fkey(9) + kPgDn + kPgUp, "STATUS PAGE 1", std::string(15, ' ')},
        {fkey(2) + fkey(9), "STATUS PAGE 1", std::string(15, ' ')},
        {fkey(9) + fkey(10), "TOPIC 100 PAGE 1", "Page = 01 of 03"},
    };
    for (const Case& c : cases) {
        caller_screen();
        // The scripts never leave the help, so it must still be waiting for a key; that keeps its
        // screen up for the checks below.
        EXPECT_FALSE(run_help(c.keys)) << c.first_line;
        EXPECT_EQ(body_line(1), c.first_line) << c.keys.size();
        EXPECT_EQ(text_at(2, 7, 2), " " + c.first_line.substr(0, 1)) << "from body column 2";
        EXPECT_EQ(page_text(), c.page) << c.first_line;
        EXPECT_EQ(test::rstrip(text_at(2, 5, 39)), "GET/SAVE:HELP");
        EXPECT_EQ(ui::fkey_row, ui::kHelpKeyRow);
        EXPECT_EQ(test::rstrip(text_at(42, 2, 38)), "Press F10 To Return To Menu");
        EXPECT_EQ(status_line(), "");
    }
    caller_screen();
    // Page 2 is shorter than page 1, so rows left over from page 1 would show here.
    run_help(kPgDn);
    EXPECT_EQ(body_line(2), "");
    EXPECT_EQ(body_line(3), "") << "page 1's second line is gone";
}

TEST_F(HelpViewerTest, LeavingGivesTheCallersScreenBackAsItWas) {
    const auto before = snapshot();
    // F10 steps back one level, so from the keyboard help it takes two; Esc ends the help from any
    // level with one key.
    for (const std::string& keys : {fkey(10), kPgDn + fkey(2) + kPgDn + fkey(10) + fkey(10), fkey(9) + test::kEsc,
                                    fkey(2) + test::kEsc, test::kEsc}) {
        caller_screen();
        EXPECT_TRUE(run_help(keys));
        EXPECT_EQ(snapshot(), before) << keys.size() << diff(snapshot(), before);
        EXPECT_EQ(ui::screen_title, "GET/SAVE");
        EXPECT_EQ(ui::fkey_row, 5);
        EXPECT_EQ(ui::message_lines.line1, "Select Function Key F1 - F10.");
        EXPECT_EQ(ui::status_lines.line1, "");
        // The help saves the area beneath it as a popup; a count other than 0 would mean that it
        // was not closed.
        EXPECT_EQ(ui::open_popup_count(), 0);
        // Esc leaves the help only: the caller carries on.
        EXPECT_FALSE(ui::escape_pressed);
        EXPECT_EQ(ui::current_key, ui::KEY_NONE);
    }
}

TEST_F(HelpViewerTest, ShiftF1OpensTheHelpScreenWithoutATopic) {
    ui::current_key = ui::KEY_SHIFT_F1;
    // Beeps are compared with the count taken at the start, so earlier ones do not matter.
    const int beeps = ui::beep_count();
    // Every key but F10 and Esc is refused, F2 and PgDn included.
    EXPECT_FALSE(run_help(fkey(2) + kPgDn));
    EXPECT_EQ(status_line(), "Key Not Defined.  See Menu Below.");
    EXPECT_EQ(ui::beep_count() - beeps, 3);
    EXPECT_EQ(test::rstrip(text_at(2, 5, 39)), "GET/SAVE:HELP");
    EXPECT_EQ(body_line(1), "");

    caller_screen();
    ui::current_key = ui::KEY_SHIFT_F1;
    EXPECT_TRUE(run_help(fkey(10)));
    EXPECT_EQ(text_at(2, 7, 17), "caller body row 1");
}

TEST_F(HelpViewerTest, AMissingFileKeepsItsStatusUntilAKeyTheHelpDoesNotKnow) {
    fs::remove(dir_ / "KORVALIS.HLP");
    const auto before = snapshot();
    const int beeps = ui::beep_count();
    EXPECT_FALSE(run_help(""));
    EXPECT_EQ(status_line(), "Help File Not Found.");
    // Bit 7 of the attribute byte is the blink bit of the text mode.
    EXPECT_EQ(test::attr_at(42, 4) & 0x80, 0x80) << "blinking";
    EXPECT_EQ(ui::beep_count(), beeps);
    EXPECT_EQ(text_at(2, 5, 13), "GET/SAVE:HELP");

    caller_screen();
    // Without a file there are no pages to turn, so even PgDn is a key the help does not know; it
    // replaces the status and beeps once.
    EXPECT_FALSE(run_help(kPgDn));
    EXPECT_EQ(status_line(), "Key Not Defined.  See Menu Below.");
    EXPECT_EQ(ui::beep_count(), beeps + 1);

    caller_screen();
    // The refused F3 does not end the help; only the F10 after it does.
    EXPECT_TRUE(run_help(fkey(3) + fkey(10)));
    EXPECT_EQ(snapshot(), before);

    // Esc leaves the help only, here too: the caller's next F10 must not
    // unwind further than its own screen.
    caller_screen();
    EXPECT_TRUE(run_help(test::kEsc));
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(ui::escape_pressed);
    EXPECT_EQ(ui::current_key, ui::KEY_NONE);
}

TEST_F(HelpViewerTest, AMissingTopicSaysNoHelpWithABeepAndWaitsForF10) {
    const int beeps = ui::beep_count();
    // Topic 4242 is not in the sample file. Unlike a missing file, a missing topic beeps as the
    // help opens.
    EXPECT_FALSE(run_help("", 4242));
    EXPECT_EQ(status_line(), "No HELP Available.");
    EXPECT_EQ(ui::beep_count(), beeps + 1);
    // The prompt is another one than on a topic that was found, which asks for F10.
    EXPECT_EQ(test::rstrip(text_at(42, 2, 38)), "Use PgUp / PgDn To View Help.");

    caller_screen();
    EXPECT_TRUE(run_help(fkey(10), 4242));
    EXPECT_EQ(text_at(2, 7, 17), "caller body row 1");
    EXPECT_EQ(ui::status_lines.line1, "");
}

// Each lookup is covered above; here the viewer meets a few of them (every
// missing topic costs the second the status stays up).
TEST_F(HelpViewerTest, DamagedFilesAnswerNoHelp) {
    for (const auto& [name, file] : damaged_files()) {
        // The three chosen cases stand for different failures: no header to read, an offset far
        // outside the file, and pages that never end.
        if (name != "empty" && name != "offset 0xFFFFFFFF" && name != "no end mark at all") continue;
        caller_screen();
        write_help(file);
        EXPECT_FALSE(run_help("")) << name;
        EXPECT_EQ(status_line(), "No HELP Available.") << name;
    }
}

TEST_F(HelpViewerTest, KeyboardOrStatusHelpMissingFromTheFileKeepsTheTopicShown) {
    write_help(compile("@topic 100\nONLY TOPIC\n"));
    EXPECT_FALSE(run_help(fkey(2)));
    EXPECT_EQ(body_line(1), "ONLY TOPIC");
    EXPECT_EQ(status_line(), "No HELP Available.");
    caller_screen();
    // The failed F9 did not leave the topic, so a single F10 closes the help. After a successful
    // F9 it would only have gone back to the topic.
    EXPECT_TRUE(run_help(fkey(9) + fkey(10)));
}

TEST_F(HelpViewerTest, AFullPageNeverScrollsTheBodyAndAnOverlongOneOverwritesItsLastRow) {
    EXPECT_FALSE(run_help("", 200));
    EXPECT_EQ(body_line(1), "FULL 1");
    EXPECT_EQ(body_line(14), "FULL 14");
    // Body row 15 is screen row 21. Writing its last cell must not scroll the window, or FULL 1
    // would no longer be on the first row.
    EXPECT_EQ(text_at(3, 21, 77), std::string(76, '=') + "#");
    EXPECT_EQ(text_at(2, 21, 1), " ");
    EXPECT_EQ(text_at(1, 23, 10), " F1       ") << "the key bar stands";

    // Seventeen lines, the 16th longer than the 17th, and a line too long
    // for the body: hand-made, the compiler would refuse them.
    std::string page;
    // The second line is 2 + 90 = 92 characters long; 77 fit, which leaves L2 and 75 plus signs.
    for (int i = 1; i <= 15; ++i) page += "L" + std::to_string(i) + (i == 2 ? std::string(90, '+') : "") + "\n";
    page += "L16 LONGER LINE\nL17";
    // The ten header bytes read: header length 10, topic 0x12, one page, offset 0. The length is
    // passed because the literal holds zero bytes, at which a plain conversion would stop.
    std::string file = std::string("\x0A\x00\x12\x00\x01\x00\x00\x00\x00\x00", 10) + page + "\x04";
    write_help(text_bytes(file));
    caller_screen();
    EXPECT_FALSE(run_help("", 0x12));
    EXPECT_EQ(body_line(1), "L1");
    EXPECT_EQ(body_line(2), "L2" + std::string(75, '+')) << "cut at the body's edge";
    EXPECT_EQ(body_line(3), "L3");
    EXPECT_EQ(body_line(14), "L14");
    EXPECT_EQ(body_line(15), "L17");
}

TEST_F(HelpViewerTest, PrintHelpPrintsTheTopicTwoPagesToASheet) {
    // Printing starts from the topic's first page although page 2 is showing.
    EXPECT_FALSE(run_help(kPgDn + fkey(5)));
    const std::string printed = test::slurp(dir_ / "LPT1.PRN");
    const std::string rule = "  " + std::string(77, '-') + "\r\n";
    const size_t first_header = printed.find("GET/SAVE:HELP");
    ASSERT_NE(first_header, std::string::npos) << printed;
    // The title from print column 3, the subtitle from column 60.
    EXPECT_EQ(printed.substr(first_header, 13 + 44 + 12), "GET/SAVE:HELP" + std::string(44, ' ') + "HELP PRINT\r\n");

    // Every page is followed by two blank lines, and every sheet ends in a form feed.
    const std::string sheet1_text = rule + "  TOPIC 100 PAGE 1\r\n  A    B\r\n\r\n\r\n  TOPIC 100 PAGE 2\r\n\r\n\r\n\f";
    const std::string sheet2_text = rule + "  @ TOPIC 100 PAGE 3\r\n\r\n\r\n\f";
    const size_t sheet1 = printed.find(sheet1_text);
    ASSERT_NE(sheet1, std::string::npos) << printed;
    // The second sheet has its own header.
    EXPECT_GT(printed.rfind("HELP PRINT"), sheet1);
    EXPECT_NE(printed.rfind("HELP PRINT"), printed.find("HELP PRINT"));
    EXPECT_TRUE(printed.ends_with(sheet2_text)) << printed;
    // Three pages at two to a sheet make two sheets, so two form feeds.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 2);

    // The help stays on its page with its own key row and prompt.
    EXPECT_EQ(body_line(1), "TOPIC 100 PAGE 2");
    EXPECT_EQ(status_line(), "Print Complete.");
    EXPECT_EQ(ui::fkey_row, ui::kHelpKeyRow);
    EXPECT_EQ(test::rstrip(text_at(42, 2, 38)), "Press F10 To Return To Menu");
}

TEST_F(HelpViewerTest, PrintHelpOnTheScreenPrintTopicPrintsTheScreen) {
    // On this one topic F5 runs the screen print, so the output carries that utility's heading and
    // none of the help print's.
    EXPECT_FALSE(run_help(fkey(5), ui::kScreenPrintTopic));
    const std::string printed = test::slurp(dir_ / "LPT1.PRN");
    EXPECT_NE(printed.find("SCREEN PRINT UTILITY"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\r\n   SCREEN PRINT PAGE"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("HELP PRINT"), std::string::npos);
}

TEST_F(HelpViewerTest, AReadErrorOfTheHelpFileComesUpOverTheHelpAndEndsAsAMissingFile) {
    // Starts at -1, so the check below also fails if the handler is never called.
    int popups_under_box = -1;
    platform::set_critical_handler([&](const platform::CriticalError&) {
        popups_under_box = ui::open_popup_count();
        // Answering with fail makes the read give up, and the help then treats the file as not
        // found.
        return platform::CriticalAnswer::fail;
    });
    // Makes the first read fail, so the error arises while the help is already open.
    platform::inject_file_error(EIO, 1, platform::FileOp::read);
    EXPECT_FALSE(run_help(""));
    EXPECT_EQ(popups_under_box, 1) << "the help's own area is open beneath the box";
    EXPECT_EQ(status_line(), "Help File Not Found.");
}

}  // namespace
