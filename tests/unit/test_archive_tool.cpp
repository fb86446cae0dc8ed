// The archive tool: the view, JSON, CSV, diff and check of archive files
// made by the program's own encoder, and the command's exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "archive/archive_file.h"
#include "archive_test_support.h"
#include "cli/archive_output.h"
#include "cli/codeplug_view.h"
#include "file_test_support.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cli::CodeplugView;

// The second record matters only when the modes overflow the first page. Up to kModeSlots the
// first record is passed in both places.
std::vector<std::string> archived(int modes) {
    editor::RadioConfig second;
    const editor::RadioConfig first = test::conventional_station(modes, &second);
    return archive::encode_archive_file(first, modes > editor::kModeSlots ? second : first);
}

CodeplugView view(const std::vector<std::string>& values) {
    const auto codeplug = cli::decode_codeplug(values);
    EXPECT_TRUE(codeplug.has_value());
    // The two texts stand in for an identity that the archive lines do not supply; the second is
    // the serial looked for in the JSON.
    return cli::view_of(*codeplug, "B1234567.890", "1234567890");
}

TEST(ArchiveTool, JsonOfEveryCodeplugShapeHoldsItsModesAndEqualsItself) {
    struct Case {
        const char* what;
        std::vector<std::string> values;
        size_t modes;
    };
    const Case cases[] = {
        {"one mode", archived(1), 1},
        {"one page", archived(55), 55},
        {"two pages", archived(56), 56},
        {"full", archived(110), 110},
        {"trunked", archive::encode_archive_file(test::trunked_station(), test::trunked_station()),
         static_cast<size_t>(test::trunked_station().mode_count)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CodeplugView v = view(c.values);
        // Parsing the text again, instead of searching it, also proves that the output is
        // well-formed JSON.
        const nlohmann::json doc = nlohmann::json::parse(cli::json_text(v));
        // This stops the test on a wrong count, before the first mode is looked up.
        ASSERT_EQ(doc["modes"].size(), c.modes);
        EXPECT_EQ(doc["modes"][0]["mode"], 1);
        EXPECT_EQ(doc["identity"]["serial"], "1234567890");
        EXPECT_TRUE(cli::differences(v, v).empty());
    }
    // Mode 60 is on the second page: its receive frequency is its own.
    const nlohmann::json doc = nlohmann::json::parse(cli::json_text(view(archived(110))));
    // Receive frequencies rise by 0.00625 MHz per mode, so mode 60 has 450 + 60 x 0.00625 =
    // 450.375. It sits in slot 5 of the second page; slot 5 of the first would show 450.03125.
    EXPECT_DOUBLE_EQ(doc["modes"][59]["rx_mhz"].get<double>(), 450.375);
    EXPECT_EQ(doc["remote"]["duration_1_ms"], 11 * 5);
}

TEST(ArchiveTool, DiffNamesExactlyTheChangedFields) {
    editor::RadioConfig second;
    const editor::RadioConfig first = test::conventional_station(110, &second);
    editor::RadioConfig first_b = first;
    editor::RadioConfig second_b = second;
    second_b.transmitter.frequency[61 - 55] = 450'250.0;  // mode 61 on page 2
    // One step of this duration is 5 ms, so 13 becomes 14 and the report shows 65 -> 70, in
    // milliseconds rather than stored units.
    first_b.tone_durations[3].value = static_cast<int16_t>(first.tone_durations[3].value + 1);
    const CodeplugView a = view(archive::encode_archive_file(first, second));
    const CodeplugView b = view(archive::encode_archive_file(first_b, second_b));
    const std::vector<std::string> expected = {
        "mode 61 tx_mhz 455.30500 -> 450.25000",
        "remote duration 3 (ms) 65 -> 70",
    };
    // Equality of the whole list also proves that no unchanged field is reported, and that mode
    // lines come before remote lines.
    EXPECT_EQ(cli::differences(a, b), expected);
    const editor::RadioConfig page = test::conventional_station(55);
    editor::RadioConfig fewer = page;
    // Only the count changes. The encoder then writes 54 blocks, so the diff shows the new count
    // and one removed mode, although the record still holds slot 55.
    fewer.mode_count = 54;
    const std::vector<std::string> shorter = cli::differences(view(archive::encode_archive_file(page, page)),
                                                              view(archive::encode_archive_file(fewer, fewer)));
    EXPECT_EQ(shorter, (std::vector<std::string>{"header mode_count 55 -> 54", "mode 55 removed"}));
}

TEST(ArchiveTool, CsvQuotesAsRfc4180) {
    // Only a comma, a quote or a line break calls for quotes, and inner quotes are doubled. A
    // blank or a full stop, as in "INV. DCQ", does not.
    const std::pair<const char*, const char*> cases[] = {
        {"450.12500", "450.12500"}, {"INV. DCQ", "INV. DCQ"}, {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""},
    };
    for (const auto& [value, quoted] : cases) EXPECT_EQ(cli::csv_field(value), quoted) << value;
    const std::string csv = cli::csv_text(view(archived(2)));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "mode,number,enabled,rx_mhz,tx_mhz,rx_squelch_type,rx_squelch_code,tx_squelch_type,tx_squelch_code");
    // The leading line break ties the match to the start of a row, so the same digits in the
    // middle of another row cannot satisfy it.
    EXPECT_NE(csv.find("\r\n1,1,yes,450.00625,455.00500,"), std::string::npos) << csv;
}

TEST(ArchiveTool, CheckReportsEachProblemWithItsLine) {
    std::vector<std::string> whole = archived(3);
    EXPECT_TRUE(cli::problems(whole).empty());

    // The 47 header lines and three lines of the first mode, so the first line not found is 51.
    std::vector<std::string> short_file(whole.begin(), whole.begin() + 50);
    ASSERT_EQ(cli::problems(short_file).size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the rest of the message is left open.
    EXPECT_EQ(cli::problems(short_file)[0].rfind("line 51: the file ends early", 0), 0u);

    std::vector<std::string> bad = whole;
    bad[9] = "VHF_9";    // line 10, the band
    bad[10] = "300";     // line 11, the timeout
    // Both faults must come out of a single call, so the check may not stop at the first one.
    const std::vector<std::string> found = cli::problems(bad);
    EXPECT_NE(std::find(found.begin(), found.end(), "line 10: unknown band \"VHF_9\""), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), "line 11: timeout 300 outside 0..255"), found.end());
}

// The command itself: statuses as diff(1) gives them, errors on one line.
class ArchiveCommand : public ::testing::Test {
protected:
    // std::system returns a wait status, which has to be unpacked to get the exit code. A command
    // ended by a signal gives -1, which matches no expected status. The arguments reach the shell
    // unquoted, so paths must not contain blanks.
    static int run(const std::string& args) {
        const std::string command = std::string(KORVALIS_DIST_DIR) + "/korvalis-archive " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Writes one archive line per value into the fixture's own directory and returns the full
    // path, ready to go on a command line.
    std::string put(const std::string& name, const std::vector<std::string>& values) const {
        std::string bytes;
        for (const std::string& v : values) bytes += archive::line_text(v);
        test::spit(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    test::TempDir dir_{"archive-tool"};
};

TEST_F(ArchiveCommand, ExitStatuses) {
    const std::string a = put("BA.XXX", archived(3));
    const std::string b = put("BB.XXX", archived(4));
    const std::string binary = (dir_ / "binary").string();
    // The length is given because the text ends in zero bytes, which would otherwise cut it short.
    // The literal is split after \x7F because the E that follows would be read as another hex
    // digit.
    test::spit(binary, std::string("\x7F" "ELF\x02\x01\x01\0\0", 9));
    EXPECT_EQ(run("diff " + a + " " + a), 0);
    EXPECT_EQ(run("diff " + a + " " + b), 1);
    // A file that cannot be read gives 2, which keeps it apart from the 1 for files that differ.
    EXPECT_EQ(run("diff " + a + " " + (dir_ / "missing").string()), 2);
    EXPECT_EQ(run("show " + binary), 2);
    EXPECT_EQ(run("check " + a), 0);
    // One faulty file is enough for 1 even when another passes, while a missing one raises the
    // result to 2.
    EXPECT_EQ(run("check " + a + " " + put("BC.XXX", {"only", "three", "lines"})), 1);
    EXPECT_EQ(run("check " + a + " " + (dir_ / "missing").string()), 2);
    EXPECT_EQ(run("export --format xml " + a), 2);
    EXPECT_EQ(run("--version"), 0);
}

}  // namespace
