// The operation log: its lines parsed back by a JSON parser, whatever bytes
// the texts hold; rotation at its size, oldest part dropped, printed oldest
// first; a planted link never written through; two programs appending at
// once leave every line whole; a failure told once on the status lines;
// SAVE and GET each log the result their screen told.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "archive/get_screen.h"
#include "archive/logged_operation.h"
#include "archive/operation_log.h"
#include "archive/save_screen.h"
#include "archive_screen_support.h"
#include "codeplug_test_support.h"
#include "shell/program_state.h"
#include "temp_dir.h"
#include "ui/messages.h"

namespace {

using archive::Operation;
using archive::OperationRecord;
using archive::OperationResult;
using nlohmann::json;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_all(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<json> parsed_lines(const std::string& text) {
    std::vector<json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

OperationRecord sample_record() {
    OperationRecord record;
    record.time = 1799107141;  // 2027-01-04T23:59:01Z
    record.program = "korvalis";
    record.user = "tech";
    record.port = "/dev/ttyUSB0";
    record.serials = {{"board", "B-1"}, {"transmitter", "4711"}};
    record.operation = Operation::program;
    record.file = "/home/tech/ARCHIVE/4711.ARC";
    record.sha256 = std::string(64, 'a');
    record.result = OperationResult::partial;
    record.safety_copy = "2701042359";
    return record;
}

TEST(OperationLog, LineHoldsEveryFieldAndEmptyOnesAsNull) {
    const json line = json::parse(archive::operation_log_line(sample_record()));
    EXPECT_EQ(line["time"], "2027-01-04T23:59:01Z");
    EXPECT_EQ(line["program"], "korvalis");
    EXPECT_EQ(line["user"], "tech");
    EXPECT_EQ(line["port"], "/dev/ttyUSB0");
    EXPECT_EQ(line["serials"], json({{"board", "B-1"}, {"transmitter", "4711"}}));
    EXPECT_EQ(line["operation"], "program");
    EXPECT_EQ(line["file"], "/home/tech/ARCHIVE/4711.ARC");
    EXPECT_EQ(line["sha256"], std::string(64, 'a'));
    EXPECT_EQ(line["result"], "partial");
    EXPECT_EQ(line["safety_copy"], "2701042359");
    EXPECT_TRUE(line["detail"].is_null());

    OperationRecord read;
    read.operation = Operation::read;
    const json bare = json::parse(archive::operation_log_line(read));
    EXPECT_TRUE(bare["file"].is_null());
    EXPECT_TRUE(bare["sha256"].is_null());
    EXPECT_TRUE(bare["safety_copy"].is_null());
    EXPECT_EQ(bare["serials"], json::object());
    EXPECT_EQ(bare["operation"], "read");
}

// Any byte of a customer's, a station's or a file's name: the line stays
// one line of valid JSON, and each byte comes back as the text it stands for.
TEST(OperationLog, AnyByteOfATextParsesBack) {
    const struct {
        std::string raw;
        std::string parsed;  // as UTF-8
    } cases[] = {
        {"plain 4711", "plain 4711"},
        {"quote \" back \\ slash /", "quote \" back \\ slash /"},
        {std::string("nul \0 end", 9), std::string("nul \0 end", 9)},
        {"line\nfeed\rtab\t\x1b[2J\x7f", "line\nfeed\rtab\t\x1b[2J\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xbb",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xbb"},  // valid UTF-8 as it is
        {"PC \x8e\x99", "PC \xc2\x8e\xc2\x99"},         // a byte of no sequence: its own code point
        {"\xff\xfe end", "\xc3\xbf\xc3\xbe end"},
        {"overlong \xc0\xaf", "overlong \xc3\x80\xc2\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \xc3\xad\xc2\xa0\xc2\x80"},
        {"cut \xe2\x82", "cut \xc3\xa2\xc2\x82"},
        {"C1 \xc2\x85 next", "C1 \xc2\x85 next"},
    };
    for (const auto& c : cases) {
        OperationRecord record = sample_record();
        record.user = c.raw;
        record.file = "/archive/" + c.raw;
        record.serials = {{c.raw, c.raw}};
        const std::string line = archive::operation_log_line(record);
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.parsed;
        json parsed;
        ASSERT_NO_THROW(parsed = json::parse(line)) << line;
        EXPECT_EQ(parsed["user"], c.parsed) << line;
        EXPECT_EQ(parsed["file"], "/archive/" + c.parsed) << line;
        EXPECT_EQ(parsed["serials"][c.parsed], c.parsed) << line;
    }
}

TEST(OperationLog, Sha256OfAFileAndNeverThroughALink) {
    test::TempDir dir("oplog-sha");
    write_all(dir.file("a.arc"), "abc");
    EXPECT_EQ(archive::file_sha256(dir.file("a.arc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    write_all(dir.file("empty.arc"), "");
    EXPECT_EQ(archive::file_sha256(dir.file("empty.arc")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    std::filesystem::create_symlink(dir.file("a.arc"), dir.file("link.arc"));
    EXPECT_EQ(archive::file_sha256(dir.file("link.arc")), std::nullopt);
    EXPECT_EQ(archive::file_sha256(dir.file("missing.arc")), std::nullopt);
}

TEST(OperationLog, AppendsAndNeverReplaces) {
    test::TempDir dir("oplog-append");
    const std::string log = dir.file("korvalis.log");
    write_all(log, "{\"earlier\":1}\n");
    OperationRecord record = sample_record();
    ASSERT_TRUE(archive::append_operation(log, record));
    record.operation = Operation::save;
    ASSERT_TRUE(archive::append_operation(log, record));
    const std::vector<json> lines = parsed_lines(read_all(log));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["earlier"], 1);
    EXPECT_EQ(lines[1]["operation"], "program");
    EXPECT_EQ(lines[2]["operation"], "save");
}

// A link planted as the log (or a pipe) is never written through: the
// append fails and the file it names is unchanged.
TEST(OperationLog, PlantedLinkOrPipeIsNotWritten) {
    test::TempDir dir("oplog-link");
    const std::string log = dir.file("korvalis.log");
    write_all(dir.file("victim"), "keep\n");
    std::filesystem::create_symlink(dir.file("victim"), log);
    std::string why;
    EXPECT_FALSE(archive::append_operation(log, sample_record(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(read_all(dir.file("victim")), "keep\n");
    std::filesystem::remove(log);
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    EXPECT_FALSE(archive::append_operation(log, sample_record(), &why));  // and does not wait on it
}

// A full log becomes korvalis.log.1, each part moves one up, the oldest
// goes; printing gives every part oldest first, then the log.
TEST(OperationLog, RotatesAtItsSizeKeepingFourParts) {
    test::TempDir dir("oplog-rotate");
    const std::string log = dir.file("korvalis.log");
    for (int part = 1; part <= archive::kLogRotatedParts; ++part)
        write_all(log + "." + std::to_string(part), "{\"part\":" + std::to_string(part) + "}\n");
    const std::string full_line = "{\"full\":1}\n";
    write_all(log, full_line + std::string(archive::kLogRotateBytes - full_line.size() - 1, ' ') + "\n");
    ASSERT_TRUE(archive::append_operation(log, sample_record()));

    EXPECT_EQ(parsed_lines(read_all(log)).size(), 1u);
    EXPECT_EQ(read_all(log + ".1").substr(0, full_line.size()), full_line);
    for (int part = 2; part <= archive::kLogRotatedParts; ++part)
        EXPECT_EQ(read_all(log + "." + std::to_string(part)), "{\"part\":" + std::to_string(part - 1) + "}\n");
    EXPECT_FALSE(std::filesystem::exists(log + "." + std::to_string(archive::kLogRotatedParts + 1)));

    std::ostringstream printed;
    ASSERT_TRUE(archive::print_operation_log(printed, log));
    const std::string text = printed.str();
    const size_t part3 = text.find("{\"part\":3}");
    const size_t part1 = text.find("{\"part\":1}");
    const size_t full = text.find(full_line);
    const size_t newest = text.find("\"operation\":\"program\"");
    ASSERT_NE(part3, std::string::npos);
    EXPECT_EQ(text.find("{\"part\":4}"), std::string::npos);  // dropped
    EXPECT_LT(part3, part1);
    EXPECT_LT(part1, full);
    EXPECT_LT(full, newest);

    std::ostringstream none;
    EXPECT_TRUE(archive::print_operation_log(none, dir.file("never-written.log")));
    EXPECT_EQ(none.str(), "");
}

// Two programs logging at once, through many rotations: every part stays
// within the log's size, every line is whole, and each program's lines that
// are kept are its last ones, in order, with none missing between them
// (only the oldest part is ever dropped).
TEST(OperationLog, TwoProgramsAppendingAtOnceLoseAndCutNothing) {
    test::TempDir dir("oplog-concurrent");
    const std::string log = dir.file("korvalis.log");
    constexpr int kLines = 1500;
    const std::string padding(3000, 'x');  // both programs' lines: about nine logs full
    std::vector<pid_t> children;
    for (const char* name : {"first", "second"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            OperationRecord record = sample_record();
            record.program = name;
            bool all = true;
            for (int i = 0; i < kLines; ++i) {
                record.detail = std::to_string(i) + padding;
                all = archive::append_operation(log, record) && all;
            }
            ::_exit(all ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int part = 0; part <= archive::kLogRotatedParts; ++part) {
        const std::string path = part == 0 ? log : log + "." + std::to_string(part);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_LE(std::filesystem::file_size(path), static_cast<uintmax_t>(archive::kLogRotateBytes)) << path;
    }
    std::ostringstream printed;
    ASSERT_TRUE(archive::print_operation_log(printed, log));
    std::map<std::string, int> next;
    for (const json& line : parsed_lines(printed.str())) {
        const std::string program = line["program"];
        const std::string detail = line["detail"];
        const int number = std::stoi(detail);
        if (next.count(program) != 0) {
            EXPECT_EQ(number, next[program]) << program;
        }
        EXPECT_EQ(detail, std::to_string(number) + padding);
        next[program] = number + 1;
    }
    EXPECT_EQ(next["first"], kLines);
    EXPECT_EQ(next["second"], kLines);
}

// The full-screen program: a log that cannot be written is told once on
// free status lines, never over an operation's own text, and the line goes
// to korvalis.log of the program directory otherwise.
TEST(OperationLog, ScreenFailureToldOnceOnFreeStatusLines) {
    shell::reset_program_state();
    test::TempDir dir("oplog-screen", test::TempDir::drive_c);
    std::filesystem::create_directory(dir / "korvalis.log");  // cannot be opened for writing

    ui::show_status_text("Archive NOT Updated.", "No space left on device");
    archive::log_operation(archive::ScreenOperation(Operation::save, OperationResult::failed));
    EXPECT_EQ(ui::status_lines.line1, "Archive NOT Updated.");  // the operation's own text stays

    ui::clear_status_lines();
    archive::log_operation(archive::ScreenOperation(Operation::read, OperationResult::success));
    EXPECT_EQ(ui::status_lines.line1, archive::kLogNotWritten);
    EXPECT_FALSE(ui::status_lines.line2.empty());

    ui::clear_status_lines();
    archive::log_operation(archive::ScreenOperation(Operation::read, OperationResult::success));
    EXPECT_EQ(ui::status_lines.line1, "");  // told once a run

    std::filesystem::remove(dir / "korvalis.log");
    write_all(dir.file("ARCHIVE.ARC"), "abc");
    archive::ScreenOperation get(Operation::get, OperationResult::success);
    get.directory = "\\";
    get.file = "ARCHIVE.ARC";
    get.serial = "4711  ";
    archive::log_operation(get);
    const std::vector<json> lines = parsed_lines(read_all(dir.file("korvalis.log")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["operation"], "get");
    EXPECT_EQ(lines[0]["serials"]["station"], "4711");
    EXPECT_EQ(lines[0]["file"], dir.file("ARCHIVE.ARC"));
    EXPECT_EQ(lines[0]["sha256"], "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    shell::reset_program_state();
}

}  // namespace

// ---- SAVE and GET on their screens: each F8 logs its own result ----

namespace {

class LoggedScreensTest : public test::ArchiveScreenTest {
protected:
    json last_line() const {
        const std::vector<json> lines = parsed_lines(read_all((drive_ / "korvalis.log").string()));
        return lines.empty() ? json() : lines.back();
    }
    size_t line_count() const { return parsed_lines(read_all((drive_ / "korvalis.log").string())).size(); }
};

TEST_F(LoggedScreensTest, SaveLogsSavedCancelledAndRefused) {
    editor::radio_config = test::conventional_station(12);
    editor::radio_config.serial_number = "123ABC4567";
    editor::codeplug_from_radio = true;
    const std::string file = (arc_ / "B123ABC4.567").string();

    run(key(8) + key(2), [] { archive::save_screen(5); });
    json line = last_line();
    EXPECT_EQ(line["operation"], "save");
    EXPECT_EQ(line["result"], "success");
    EXPECT_EQ(line["serials"]["station"], "123ABC4567");
    EXPECT_EQ(line["file"], file);
    EXPECT_EQ(line["sha256"], archive::file_sha256(file).value());

    // The file exists now: F10 to the question saves nothing.
    run(key(8) + key(10), [] { archive::save_screen(5); });
    EXPECT_EQ(last_line()["result"], "cancelled");

    // Another radio's file under the same name: refused, and the file on
    // disk, not this codeplug's, has no checksum in the line.
    write_index("C:\\ARC", {"123456789012"});
    editor::radio_config.serial_number = "1234567890";
    run(key(8), [] { archive::save_screen(5); });
    line = last_line();
    EXPECT_EQ(line["result"], "refused");
    EXPECT_TRUE(line["sha256"].is_null());
    EXPECT_EQ(line["detail"], "File Name Taken By Serial 123456789012");
    EXPECT_EQ(line_count(), 3u);
}

TEST_F(LoggedScreensTest, GetLogsSuccessRefusedAndFailed) {
    write_codeplug("C:\\ARC", "SER1", 3);
    write_index("C:\\ARC", {"SER1"});
    const std::string file = (arc_ / archive::make_archive_name("SER1")).string();
    run(key(8) + key(2), [] { archive::get_screen(5); });
    json line = last_line();
    EXPECT_EQ(line["operation"], "get");
    EXPECT_EQ(line["result"], "success");
    EXPECT_EQ(line["serials"]["station"], "SER1");
    EXPECT_EQ(line["sha256"], archive::file_sha256(file).value());

    std::string text = read_all(file);
    text.replace(text.find("450.00625;"), 9, "nan");  // mode 1's receive frequency, line 51
    write_all(file, text);
    run(key(8) + key(2), [] { archive::get_screen(5); });
    line = last_line();
    EXPECT_EQ(line["result"], "refused");
    EXPECT_EQ(line["sha256"], archive::file_sha256(file).value());  // the file refused, as it is
    EXPECT_EQ(line["detail"].get<std::string>().rfind("Archive File Refused, Line 51", 0), 0u) << line.dump();

    std::filesystem::remove(file);
    run(key(8) + key(2), [] { archive::get_screen(5); });
    line = last_line();
    EXPECT_EQ(line["result"], "failed");
    EXPECT_TRUE(line["sha256"].is_null());
    EXPECT_EQ(line_count(), 3u);
}

}  // namespace
