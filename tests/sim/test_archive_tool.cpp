// The archive tool: its export against the documented schema, CSV, diff
// and check of archive files made by the program's own encoder, the import
// of edited exports through the screens' checks, and the command's exit
// statuses and messages for every kind of bad input.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/line_file.h"
#include "archive/mode_page.h"
#include "archive_test_support.h"
#include "cli/archive_csv.h"
#include "cli/archive_document.h"
#include "cli/tool_files.h"
#include "file_test_support.h"
#include "json_schema.h"
#include "screen_test_support.h"
#include "temp_dir.h"
#include "ui/messages.h"

namespace {

namespace fs = std::filesystem;
using cli::Document;
using nlohmann::json;

// Gives the lines of an archive file. The encoder always wants two pages, so a station whose modes
// fit on one page passes its first record twice, and the caller's second record counts only above
// kModeSlots.
std::vector<std::string> archived(const editor::RadioConfig& first, const editor::RadioConfig& second) {
    return archive::encode_archive_file(first, first.mode_count > editor::kModeSlots ? second : first);
}

// The helper fills the second page through the pointer, so that record must exist before the call.
// Tests use 55 and 56 modes to stand on either side of the page boundary.
std::vector<std::string> archived(int modes) {
    editor::RadioConfig second;
    const editor::RadioConfig first = test::conventional_station(modes, &second);
    return archived(first, second);
}

// Decodes and exports in one step under a fixed file name. The EXPECT does not stop the test
// before the optional is dereferenced, so pass only values that decode. Pass nullopt as the serial
// for a station whose serial is not known.
Document document(const std::vector<std::string>& values, std::optional<std::string> serial = "1234567890") {
    const auto codeplug = cli::decode_codeplug(values);
    EXPECT_TRUE(codeplug.has_value());
    return cli::export_document(*codeplug, "B1234567.890", serial);
}

// Joins the values as the lines of a file, each made by line_text. Round trips compare these
// bytes, and put() writes the same bytes to disk, so both kinds of test judge one form.
std::string bytes_of(const std::vector<std::string>& values) {
    std::string bytes;
    for (const std::string& v : values) bytes += archive::line_text(v);
    return bytes;
}

// ---- The schema, read by the tests' validator of its keywords ----

std::vector<std::string> schema_faults(const Document& doc) {
    // Static, so the schema is read and parsed once however many documents are checked.
    static const json schema = test::tool_schema("archive-export.schema.json");
    // Goes through the dumped text, so what is checked is the JSON a user would receive and not
    // the document in memory.
    return test::schema_faults(schema, json::parse(doc.dump()));
}

TEST(ArchiveTool, ExportOfEveryCodeplugShapeFollowsItsSchema) {
    // Four modes are set up, but a repeater exports just one, which is why its case below expects
    // 1. The timeout of 0 is OFF and must come out as null, checked further down.
    editor::RadioConfig repeater = test::conventional_station(4);
    repeater.repeater = 1;
    repeater.timeout_timer = 0;
    struct Case {
        const char* what;
        std::vector<std::string> values;
        size_t modes;
    };
    // The mode counts sit at the edges: 55 fills the first page, 56 puts a single mode on the
    // second, and 110 fills both.
    const Case cases[] = {
        {"one mode", archived(1), 1},
        {"one page", archived(55), 55},
        {"two pages", archived(56), 56},
        {"full", archived(110), 110},
        {"trunked", archived(test::trunked_station(), test::trunked_station()),
         static_cast<size_t>(test::trunked_station().mode_count)},
        {"repeater, timeout OFF", archived(repeater, repeater), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Document doc = document(c.values);
        EXPECT_EQ(schema_faults(doc), std::vector<std::string>{});
        // An ASSERT, because the next line indexes the first mode of a const document, which is
        // not allowed on an empty array.
        ASSERT_EQ(doc["modes"].size(), c.modes);
        EXPECT_EQ(doc["modes"][0]["mode"], 1);
        EXPECT_EQ(doc["version"], cli::kFormatVersion);
        EXPECT_TRUE(cli::differences(doc, doc).empty());
    }
    // Mode 60 is on the second page: its receive frequency is its own.
    const Document full = document(archived(110));
    // Array index 59 is mode 60. The test station steps its receive frequencies by 0.00625 MHz
    // from 450, so mode 60 has 450 + 60 x 0.00625 = 450.375. A second page exported from the first
    // page's slots would give another number.
    EXPECT_DOUBLE_EQ(full["modes"][59]["rx_mhz"].get<double>(), 450.375);
    // Durations are stored as a count of steps and exported in milliseconds: 11 steps of 5 ms give
    // 55.
    EXPECT_EQ(full["remote"]["durations"]["min_guard_tone_ms"], 11 * 5);
    EXPECT_EQ(full["header"]["timeout_s"], 120);
    EXPECT_EQ(document(archived(repeater, repeater))["header"]["timeout_s"], nullptr);
    // A schema fault is found: the validator is no formality.
    Document wrong = full;
    wrong["modes"][3]["rx_squelch"] = "CSQ";
    wrong["header"]["timeout_s"] = "OFF";
    // Exactly two: one fault for the squelch name and one for the timeout given as text. A
    // validator that stopped at the first fault would return 1.
    EXPECT_EQ(schema_faults(wrong).size(), 2u);
    // Each mode says its kind; the trunked station's modes have both kinds.
    const Document trunked = document(archived(test::trunked_station(), test::trunked_station()));
    EXPECT_EQ(trunked["modes"][0]["kind"], "trunked");
    EXPECT_EQ(trunked["modes"][2]["kind"], "conventional");
    EXPECT_EQ(trunked["modes"][2]["rx_squelch"], "Carrier");
}

// Changes one field on each page and expects two lines and no more. Comparing whole vectors also
// fixes the order of the lines, with the remote's fields before the modes.
TEST(ArchiveTool, DiffNamesExactlyTheChangedFieldsAsTheExportDoes) {
    editor::RadioConfig second;
    const editor::RadioConfig first = test::conventional_station(110, &second);
    editor::RadioConfig first_b = first;
    editor::RadioConfig second_b = second;
    // Slots count from 1 on each page, so mode 61 is slot 6 of the second page, while its JSON
    // path counts from 0 and reads /modes/60. The record holds kHz and the export MHz, so 450250.0
    // shows as 450.25.
    second_b.transmitter.frequency[61 - 55] = 450'250.0;  // mode 61 on page 2
    // One step more is 5 ms more: 13 steps are the 65 in the expected line and 14 are the 70. The
    // cast is needed because the sum is an int.
    first_b.tone_durations[3].value = static_cast<int16_t>(first.tone_durations[3].value + 1);
    const Document a = document(archived(first, second));
    const Document b = document(archived(first_b, second_b));
    const std::vector<std::string> expected = {
        "/remote/durations/min_function_tone_ms 65 -> 70",
        "/modes/60/tx_mhz 455.305 -> 450.25",
    };
    EXPECT_EQ(cli::differences(a, b), expected);
    // Every path a difference names is one of the export's own.
    for (const std::string& line : cli::differences(a, b))
        EXPECT_TRUE(a.contains(json::json_pointer(line.substr(0, line.find(' '))))) << line;

    // Lowering the count from 55 to 54 drops the last mode, index 54. It is reported as one
    // "removed" line, not as a line for each of its fields, next to the changed count in the
    // header.
    const editor::RadioConfig page = test::conventional_station(55);
    editor::RadioConfig fewer = page;
    fewer.mode_count = 54;
    EXPECT_EQ(cli::differences(document(archived(page, page)), document(archived(fewer, fewer))),
              (std::vector<std::string>{"/header/mode_count 55 -> 54", "/modes/54 removed"}));
    // Serials are compared only where both are known.
    EXPECT_TRUE(cli::differences(document(archived(3)), document(archived(3), std::nullopt)).empty());
    // The same station under two known serials differs in the serial alone. The quotes belong to
    // the expected text, because values are printed as JSON.
    EXPECT_EQ(cli::differences(document(archived(3)), document(archived(3), "999")),
              (std::vector<std::string>{"/station/serial \"1234567890\" -> \"999\""}));
}

TEST(ArchiveTool, CsvHasTheStationInEveryRowUnderOneHeaderPerKindOfStation) {
    // A comma, a quote or a line break makes a field quoted, and a quote inside is doubled. Blanks
    // and dots alone do not, so "INV. DCQ" stays bare.
    const std::pair<const char*, const char*> cases[] = {
        {"450.12500", "450.12500"},           {"INV. DCQ", "INV. DCQ"},         {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""},
    };
    for (const auto& [value, quoted] : cases) EXPECT_EQ(cli::csv_field(value), quoted) << value;

    const std::string csv = cli::csv_text(document(archived(2)));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "serial,model_number,mode,kind,number,trunk_type,system_id,subfleet,enable_flag,rx_mhz,tx_mhz,"
              "rx_squelch,rx_code,tx_squelch,tx_code");
    // The leading line end ties the match to the start of a row. After number 1 come three empty
    // fields, for trunk_type, system_id and subfleet, which a conventional mode leaves blank but
    // must still hold so that later columns line up.
    EXPECT_NE(csv.find("\r\n1234567890,KV450-470-C5,1,conventional,1,,,,yes,450.00625,455.00500,"), std::string::npos)
        << csv;
    // A trunked station's header is its own, whatever kind its first mode is.
    editor::RadioConfig trunked = test::trunked_station();
    const std::string t1 = cli::csv_text(document(archived(trunked, trunked)));
    // Modes 1 and 3 trade kinds, so the file now starts with a conventional mode. The header must
    // still have the "name" column of a trunked station where a conventional station has "number".
    std::swap(trunked.mode_type[1], trunked.mode_type[3]);
    const std::string t2 = cli::csv_text(document(archived(trunked, trunked)));
    EXPECT_EQ(t1.substr(0, t1.find("\r\n")), t2.substr(0, t2.find("\r\n")));
    EXPECT_EQ(t1.substr(0, t1.find("\r\n")),
              "serial,model_number,mode,kind,name,trunk_type,system_id,subfleet,enable_flag,rx_mhz,tx_mhz,"
              "rx_squelch,rx_code,tx_squelch,tx_code");
    // Quoted fields, line breaks in them, and LF line ends read back.
    const cli::CsvRecords read = cli::parse_csv("a,\"b,\"\"c\"\"\"\r\n\"two\nlines\",x\n\nlast,");
    ASSERT_FALSE(read.refusal);
    // Three records from five lines: the quoted line break does not end its record, and the blank
    // line makes none.
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].fields, (std::vector<std::string>{"a", "b,\"c\""}));
    EXPECT_EQ(read.records[1].fields, (std::vector<std::string>{"two\nlines", "x"}));
    EXPECT_EQ(read.records[2].line, 5);
    // The comma at the very end still opens a field, so the record has an empty second one, and
    // the missing final line end does no harm.
    EXPECT_EQ(read.records[2].fields, (std::vector<std::string>{"last", ""}));
    EXPECT_EQ(cli::parse_csv("a,\"open\r\nb").refusal, "line 1: a quote is not closed");
}

TEST(ArchiveTool, CheckReportsEachProblemWithItsLineAndTheScreensText) {
    std::vector<std::string> whole = archived(3);
    EXPECT_TRUE(cli::problems(whole).empty());

    std::vector<std::string> short_file(whole.begin(), whole.begin() + 50);
    ASSERT_EQ(cli::problems(short_file).size(), 1u);
    EXPECT_EQ(cli::problems(short_file)[0].rfind("line 51: the file ends early", 0), 0u);

    std::vector<std::string> bad = whole;
    bad[9] = "VHF_9";  // line 10, the band
    const std::vector<std::string> found = cli::problems(bad);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0], "line 10: BAND is not one of the table (\"VHF_9\")");
    bad = whole;
    bad[10] = "300";  // line 11, the timeout
    // The extra blanks before the 0 are part of the screen's own text, which pads its numbers to a
    // fixed width, so they must stay in the expected string.
    EXPECT_EQ(cli::problems(bad)[0], "line 11: VALUE is   0 to 255 (\"300\")");
}

// ---- Import ----

TEST(ArchiveTool, ExportThenImportGivesTheSameFileForEveryShape) {
    editor::RadioConfig repeater = test::conventional_station(4);
    repeater.repeater = 1;
    // The encoder's own output is the starting point, so the bytes can be compared exactly after a
    // round trip. The repeater is here because it exports fewer modes than its record holds, and
    // the rest must come back from the base file.
    std::vector<std::vector<std::string>> files = {archived(1),
                                                   archived(55),
                                                   archived(56),
                                                   archived(110),
                                                   archived(test::trunked_station(), test::trunked_station()),
                                                   archived(repeater, repeater)};
    // The test's hand-written files, as the program writes them back.
    for (const char* name : {"B123ABC4.567", "BTRK0001.XXX"}) {
        const std::string bytes = test::slurp(test::archive_fixture(name));
        const auto values = archive::line_values(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        const auto c = cli::decode_codeplug(values);
        ASSERT_TRUE(c);
        files.push_back(archive::encode_archive_file(c->first_page, c->second_page));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        const Document doc = document(files[i]);
        // Through the text, as a user's file goes.
        const cli::Imported back = cli::import_document(Document::parse(doc.dump(2)), files[i]);
        // The refusal is dereferenced only when there is one, since gtest evaluates the streamed
        // message only after the check has failed.
        ASSERT_FALSE(back.refusal) << back.refusal->path << ": " << back.refusal->message;
        EXPECT_EQ(bytes_of(back.values), bytes_of(files[i]));
        // A CSV carries the modes only, so the export it was made from is passed along to supply
        // the header, the remote and the rest of the document.
        const cli::CsvDocument csv = cli::document_of_csv(cli::csv_text(doc), doc);
        ASSERT_FALSE(csv.refusal) << *csv.refusal;
        const cli::Imported from_csv = cli::import_document(csv.document, files[i]);
        ASSERT_FALSE(from_csv.refusal) << from_csv.refusal->path << ": " << from_csv.refusal->message;
        EXPECT_EQ(bytes_of(from_csv.values), bytes_of(files[i]));
    }
}

// Edited exports of the hand-written station (UHF 449-470 MHz, a tone
// remote on a B board), each refused where it was edited, with the
// screen's words.
TEST(ArchiveTool, EditedExportsAreRefusedWithTheScreensText) {
    const std::string bytes = test::slurp(test::archive_fixture("B123ABC4.567"));
    const auto values = archive::line_values(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const Document doc = document(values);
    struct Case {
        const char* what;
        const char* path;
        json value;
        const char* message;
    };
    // Each value should break a single rule, so the message shows which check spoke. For example,
    // 97 lies within 60 to 110 but is no multiple of 5, while 600 is a multiple of 5 but above
    // 500. The timeout 99999999999 does not fit in 32 bits and must be refused, not cut down to a
    // number that happens to pass. "453.125" would be a good frequency, but it is text where a
    // number is required.
    const Case cases[] = {
        {"off the channel grid", "/modes/0/rx_mhz", 453.126, "Invalid Channel Frequency"},
        {"outside the band", "/modes/0/tx_mhz", 440.0, "FREQUENCY is 449.0 to 470.0 MHz"},
        {"a tone code name not in the table", "/modes/0/tx_code", "QQ", "Use HELP to see valid values"},
        {"a tone below the lowest", "/modes/0/tx_code", " 50.0", "SQ Code is 67.0 to 250.3 Hz"},
        {"a DCQ code not listed", "/modes/0/rx_code", "024", "Use HELP to see valid values"},
        {"a duration off its 5 ms steps", "/remote/durations/min_guard_tone_ms", 97,
         "VALUE is  60 to 110 (res. 5 mSEC)"},
        {"a duration outside its range", "/remote/durations/max_guard_tone_ms", 600,
         "VALUE is 120 to 500 (res. 5 mSEC)"},
        {"a function outside the board's set", "/remote/tone_functions/2", "EXTENDED ON",
         "FUNCTION not offered by this board"},
        {"a function name not in the list", "/remote/tone_functions/2", "PAGE ALL", "FUNCTION is not one of the list"},
        {"a timeout above 255", "/header/timeout_s", 99999999999LL, "VALUE is   0 to 255"},
        {"a mode number above 99", "/modes/1/number", 150, "VALUE is   1 to  99"},
        {"a band not in the table", "/header/band", "VHF_9", "BAND is not one of the table"},
        {"a text too long", "/station/description", std::string(41, 'x'), "is longer than 40 characters"},
        {"a character outside code page 437", "/station/description", "\xE2\x82\xAC", "is not in code page 437"},
        {"a number as text", "/modes/0/rx_mhz", "453.125", "must be a number (MHz)"},
        {"another version", "/version", 2, "must be 1, the version this tool reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for every case, so an earlier edit cannot be the one that gets refused.
        Document edited = doc;
        edited[json::json_pointer(c.path)] = c.value;
        const cli::Imported got = cli::import_document(edited, values);
        ASSERT_TRUE(got.refusal);
        // The refusal must point at the edited field itself, since this path is what leads a user
        // to the place to correct.
        EXPECT_EQ(got.refusal->path, c.path);
        EXPECT_NE(got.refusal->message.find(c.message), std::string::npos) << got.refusal->message;
        // A refused import hands back no values, so a caller has nothing half-edited to write.
        EXPECT_TRUE(got.values.empty());
    }
    // A station's own value outside the set stands while it is left as it
    // was; edited to it, it is refused.
    std::vector<std::string> own = values;
    own[13] = "EXTENDED ON";
    Document kept = document(own);
    // One document against two bases. Against its own file the function is unchanged and stands;
    // against the original file the same function counts as an edit and meets the board's set.
    EXPECT_FALSE(cli::import_document(kept, own).refusal);
    EXPECT_TRUE(cli::import_document(kept, values).refusal);
}

// ---- The command ----

class ArchiveCommand : public ::testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string out;
        std::string err;
    };
    // Runs the tool inside the test's directory, so arguments can use bare file names and messages
    // show them as typed. The arguments go to the shell as written, so a name with blanks would
    // need quotes. The time limit ends a tool that hangs, for example on a FIFO, with a status
    // that no test expects. Both outputs go to files named stdout and stderr in that directory;
    // each run overwrites them.
    Result run(const std::string& args) const {
        const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
        const std::string command = "cd " + dir_.path().string() + " && timeout 60 " + std::string(KORVALIS_DIST_DIR) +
                                    "/korvalis-archive " + args + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit status, so it has to be unpacked. -1
        // marks a command that did not exit normally and matches no expected status.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::slurp(out), test::slurp(err)};
    }
    // Writes the values as an archive file and returns its full path, ready to go into a command
    // line.
    std::string put(const std::string& name, const std::vector<std::string>& values) const {
        test::spit(dir_ / name, bytes_of(values));
        return (dir_ / name).string();
    }
    // Drive C: too, where the program's GET reads what the tool wrote.
    test::TempDir dir_{"archive-tool", test::TempDir::drive_c};
};

TEST_F(ArchiveCommand, ExitStatuses) {
    const std::string a = put("BA.XXX", archived(3));
    const std::string b = put("BB.XXX", archived(4));
    const std::string binary = (dir_ / "binary").string();
    // The literal is split because "\x7FE" would be read as one longer hex escape. The length of 9
    // is given because the text holds zero bytes: without it the string would end after seven.
    test::spit(binary, std::string("\x7F"
                                   "ELF\x02\x01\x01\0\0",
                                   9));
    EXPECT_EQ(run("diff " + a + " " + a).status, 0);
    // A difference is 1, as with the usual diff command, and 2 is kept for input that cannot be
    // used, so a script can tell the two apart.
    EXPECT_EQ(run("diff " + a + " " + b).status, 1);
    EXPECT_EQ(run("diff " + a + " " + (dir_ / "missing").string()).status, 2);
    EXPECT_EQ(run("show " + binary).status, 2);
    const std::string c = put("BCCCCCCC.XXX", archived(3));
    EXPECT_EQ(run("check " + c).status, 0);
    // One faulty file decides the status although the file before it is sound. A file with
    // problems gives 1, a missing file in the next line gives 2.
    EXPECT_EQ(run("check " + c + " " + put("BDDDDDDD.XXX", {"only", "three", "lines"})).status, 1);
    EXPECT_EQ(run("check " + c + " " + (dir_ / "BMISSING.XXX").string()).status, 2);
    EXPECT_EQ(run("export --format xml " + a).status, 2);
    EXPECT_EQ(run("--version").status, 0);
}

// Every bad input ends with a documented status and a message naming it;
// none aborts.
TEST_F(ArchiveCommand, BadInputsGetTheirStatusAndMessage) {
    fs::create_directory(dir_ / "ARC");
    // Opening a FIFO that has no writer would block, so the tool must look at the kind of file
    // before it reads. The second one, below, has the index's name, to put the same question to
    // the list command.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "FIFODIR");
    ASSERT_EQ(::mkfifo((dir_ / "FIFODIR" / "KORVALIS.ARC").c_str(), 0600), 0);
    test::spit(dir_ / "empty", "");
    std::vector<std::string> whole = archived(3);
    put("BSHORTXX.XXX", std::vector<std::string>(whole.begin(), whole.begin() + 40));
    // Two links that point at each other. Neither target has to exist when a link is made, so the
    // order does not matter.
    fs::create_symlink("loop2", dir_ / "loop1");
    fs::create_symlink("loop1", dir_ / "loop2");
    put("korvals1.tmp", archive::encode_mode_block(test::conventional_station(3), 3));
    // One byte more than the limit, the smallest file that must be refused for its size.
    test::spit(dir_ / "big", std::string(cli::archive_file_max_bytes() + 1, 'x'));
    struct Case {
        const char* args;
        int status;
        const char* message;  // in standard error, or standard output
    };
    // The command matters as much as the input: check passes over what is not an archive file with
    // status 0, while show, export and diff need one and give 2. The short file gives 1 from
    // check, which found a problem, but 2 from show, which could not do its work. The options of
    // import are tried both before and after the input name.
    const Case cases[] = {
        {"check ARC", 0, "ARC: not an archive file"},
        {"show ARC", 2, "ARC: is a directory"},
        {"export ARC", 2, "ARC: is a directory"},
        {"diff ARC ARC", 2, "ARC: is a directory"},
        {"show fifo", 2, "fifo: is a FIFO, not a regular file"},
        {"list FIFODIR", 2, "FIFODIR/KORVALIS.ARC: is a FIFO, not a regular file"},
        {"show /dev/zero", 2, "/dev/zero: is a character device, not a regular file"},
        {"show big", 2, "big: larger than any archive file"},
        {"show empty", 2, "empty:1: the file ends early"},
        {"show BSHORTXX.XXX", 2, "BSHORTXX.XXX:41: the file ends early"},
        {"check BSHORTXX.XXX", 1, "BSHORTXX.XXX: line 41: the file ends early"},
        {"show loop1", 2, "loop1: cannot be read (Too many levels of symbolic links)"},
        {"check korvals1.tmp", 0, "korvals1.tmp: not an archive file"},
        {"import -o BNEWXXXX.XXX empty", 2, "empty: not JSON"},
        {"import --format csv -o BNEWXXXX.XXX empty", 2, "a CSV holds the modes only"},
        {"import fifo -o BNEWXXXX.XXX", 2, "fifo: is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err << r.out;
        EXPECT_NE((r.err + r.out).find(c.message), std::string::npos) << r.err << r.out;
        // Tested after every case, though only the imports name this file: a failed import must
        // not leave even an empty output behind.
        EXPECT_FALSE(fs::exists(dir_ / "BNEWXXXX.XXX"));
    }
}

TEST_F(ArchiveCommand, FilesAreFoundWithoutRegardToCaseAndTextsComeOutAsUtf8) {
    // Directory and files are made in lower case and then asked for in upper case or a mix, so
    // nothing is found by an exact match of names.
    fs::create_directory(dir_ / "arc");
    editor::RadioConfig r = test::conventional_station(3);
    r.description =
        "WASSERWERK S\x81"
        "d";  // CP437 ü
    // Values the screens take, so the file goes back without its original.
    for (editor::ToneDuration& d : r.tone_durations)
        d.value = static_cast<int16_t>(d.min_ms / std::max<int16_t>(d.resolution, 1));
    test::spit(dir_ / "arc" / "b123abc4.567", bytes_of(archived(r, r)));
    archive::ArchiveIndex index;
    index.count = 1;
    // Entries count from 1, so slot 1 is the first. The customer's name holds a single CP437 byte,
    // which the listing must show as the two bytes of its UTF-8 form.
    index.entry[1] = {"B123ABC4.567", "KV450-470-C5", "123ABC4567", "SCH\x94NAU",
                      "07-Mar-2024",  "KORVALIS",     " ",          "TONE"};
    test::spit(dir_ / "arc" / "korvalis.arc", bytes_of(archive::encode_archive_index(index)));

    const Result listed = run("list ARC");
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("SCH\xC3\xB6NAU"), std::string::npos) << listed.out;
    const Result exported = run("export ARC/B123ABC4.567");
    ASSERT_EQ(exported.status, 0) << exported.err;
    const json doc = json::parse(exported.out);
    EXPECT_EQ(doc["station"]["serial"], "123ABC4567");
    // The export gives the name as it stands on disk, not as it was typed in the command.
    EXPECT_EQ(doc["station"]["file"], "b123abc4.567");
    EXPECT_EQ(doc["station"]["description"],
              "WASSERWERK S\xC3\xBC"
              "d");
    EXPECT_NE(run("show arc/B123ABC4.567")
                  .out.find("S\xC3\xBC"
                            "d"),
              std::string::npos);
    // And back: the CP437 byte again, the file byte for byte.
    test::spit(dir_ / "x.json", exported.out);
    // No --base is given, so no value can stand as the station's own and each has to pass as new.
    // This is why the tone durations were set to their minimum above.
    const Result imported = run("import x.json -o BBACKXXX.XXX");
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(test::slurp(dir_ / "BBACKXXX.XXX"), test::slurp(dir_ / "arc" / "b123abc4.567"));
}

TEST_F(ArchiveCommand, AnOutputFileIsReplacedWholeOrNotAtAll) {
    test::spit(dir_ / "out.json", "old");
    fs::create_directory(dir_ / "ARC");
    // The input is a directory, so the export fails. The old content must survive, which means the
    // output may not be opened for writing before the document is ready.
    EXPECT_EQ(run("export -o out.json ARC").status, 2);
    EXPECT_EQ(test::slurp(dir_ / "out.json"), "old");
    put("BA.XXX", archived(3));
    EXPECT_EQ(run("export -o out.json BA.XXX").status, 0);
    EXPECT_EQ(json::parse(test::slurp(dir_ / "out.json"))["modes"].size(), 3u);
    // A refused import leaves the archive file as it was.
    const std::string before = test::slurp(dir_ / "BA.XXX");
    std::string csv = run("export --format csv BA.XXX").out;
    // Moves the frequency off the channel grid by its last digit. Were the text not in the CSV,
    // replace would throw at the position npos and fail the test, so an edit that does nothing
    // cannot go unnoticed.
    csv.replace(csv.find("450.00625"), 9, "450.00626");
    test::spit(dir_ / "edit.csv", csv);
    const Result refused = run("import --format csv edit.csv -o BA.XXX");
    // A value that is refused gives 1, unlike unreadable input, which gives 2.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("edit.csv: line 2, column rx_mhz: Invalid Channel Frequency; nothing written"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(test::slurp(dir_ / "BA.XXX"), before);
}

// A technician's round: a saved station to CSV, a frequency changed, the
// CSV imported into the archive directory, and GET takes it.
TEST_F(ArchiveCommand, AnEditedCsvImportedIntoTheArchiveIsWhatGetReads) {
    fs::create_directory(dir_ / "ARC");
    const std::string bytes = test::slurp(test::archive_fixture("B123ABC4.567"));
    test::spit(dir_ / "ARC" / "B123ABC4.567", bytes);
    test::spit(dir_ / "ARC" / "KORVALIS.ARC", test::slurp(test::archive_fixture("KORVALIS.ARC")));
    std::string csv = run("export --format csv ARC/B123ABC4.567").out;
    csv.replace(csv.find("453.12500"), 9, "453.15000");
    test::spit(dir_ / "edit.csv", csv);
    // --base supplies what the CSV lacks, and --into names the archive directory, where the
    // station's file and its index entry are both brought up to date.
    const Result r = run("import --format csv --base ARC/B123ABC4.567 --into ARC edit.csv");
    ASSERT_EQ(r.status, 0) << r.err;

    editor::RadioConfig record = test::reset_record();
    // Reads through the program's own DOS path, which leads to the test's directory because that
    // was set up as drive C:.
    const bool got = archive::read_archive_file("C:\\ARC", "B123ABC4.567", record);
    ASSERT_TRUE(got) << ui::status_lines.line1 << " " << ui::status_lines.line2;
    // The record holds kHz and counts modes from 1, so 453.15000 MHz in the CSV is 453150.0 here.
    // Mode 2 is checked as well, to show that the edit touched its own row alone.
    EXPECT_EQ(record.receiver.frequency[1], 453150.0);
    EXPECT_EQ(record.receiver.frequency[2], 460006.25);
    // The index entry stands, with the date of the import.
    const std::string index_bytes = test::slurp(dir_ / "ARC" / "KORVALIS.ARC");
    const archive::ArchiveIndex index = archive::decode_archive_index(
        archive::line_values(std::vector<uint8_t>(index_bytes.begin(), index_bytes.end())));
    // Importing a station that is already listed must renew its entry and not add another, so the
    // count stays at three.
    EXPECT_EQ(index.count, 3);
    EXPECT_EQ(test::rstrip(index.entry[1].customer), "CITY WATER");
    EXPECT_EQ(index.entry[1].date, archive::save_date_text());
    // Without --base the CSV goes onto the station's file in the directory,
    // named by the serial of its rows.
    csv.replace(csv.find("453.15000"), 9, "453.17500");
    test::spit(dir_ / "edit.csv", csv);
    const Result again = run("import --format csv --into ARC edit.csv");
    ASSERT_EQ(again.status, 0) << again.err;
    // The semicolon is part of the line in the archive file, so the match is on the stored field.
    EXPECT_NE(test::slurp(dir_ / "ARC" / "B123ABC4.567").find("453.17500;"), std::string::npos);
}

}  // namespace

#include "getsave_sim_support.h"

namespace {

// Every sample station, read as the program reads it and archived as SAVE
// writes it, comes back from its export byte for byte.
class ArchiveToolOnSim : public test::GetSaveOnSim, public ::testing::WithParamInterface<const char*> {};

TEST_P(ArchiveToolOnSim, ExportThenImportGivesTheSavedFile) {
    // A fatal failure inside a helper only leaves the helper. The wrapper ends the test here too,
    // so that nothing below works on a station that was never read.
    ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    ASSERT_NO_FATAL_FAILURE(read_station());
    // The second record starts as a copy of the first. Its mode page is loaded only when the
    // station has more modes than one page holds, so a small station does not depend on a page
    // that is not there.
    editor::RadioConfig second = editor::radio_config;
    if (editor::radio_config.mode_count > editor::kModeSlots) {
        ASSERT_EQ(archive::read_mode_page(2, second), archive::PageRead::loaded);
    }
    const std::vector<std::string> saved = archive::encode_archive_file(editor::radio_config, second);
    const auto c = cli::decode_codeplug(saved);
    ASSERT_TRUE(c);
    const Document doc = cli::export_document(*c, "B0000000.000", editor::radio_config.serial_number);
    EXPECT_EQ(schema_faults(doc), std::vector<std::string>{});
    const cli::Imported back = cli::import_document(Document::parse(doc.dump()), saved);
    ASSERT_FALSE(back.refusal) << back.refusal->path << ": " << back.refusal->message;
    EXPECT_EQ(bytes_of(back.values), bytes_of(saved));
    const cli::CsvDocument csv = cli::document_of_csv(cli::csv_text(doc), doc);
    ASSERT_FALSE(csv.refusal) << *csv.refusal;
    const cli::Imported from_csv = cli::import_document(csv.document, saved);
    ASSERT_FALSE(from_csv.refusal) << from_csv.refusal->path << ": " << from_csv.refusal->message;
    EXPECT_EQ(bytes_of(from_csv.values), bytes_of(saved));
    // What GET takes, the import takes as new too, without the saved file.
    const cli::Imported fresh = cli::import_document(doc);
    EXPECT_FALSE(fresh.refusal) << fresh.refusal->path << ": " << fresh.refusal->message;
}

INSTANTIATE_TEST_SUITE_P(Stations, ArchiveToolOnSim,
                         ::testing::Values("vhf2_tone_b.stn", "uhf_repeater_dc_a.stn", "t800_trunked.stn",
                                           "t801_trunked_tone_b.stn", "low2_plain.stn", "uhf1_110_digital_b.stn"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             // gtest allows only letters, digits and underscores in test names, so
                             // the name is cut at the dot: "low2_plain.stn" becomes "low2_plain".
                             // Station files need names that stay distinct without their
                             // extension.
                             std::string name = p.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
