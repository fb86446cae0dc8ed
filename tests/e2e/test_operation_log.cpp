// The operation log of the real program: a READ then a SAVE against the
// simulator leave two lines in korvalis.log of the program directory,
// parsed back by a JSON parser, the SAVE's naming the archive file written
// and that file's SHA-256 as a separate tool computes it.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "station_fixture.h"

namespace {

using nlohmann::json;

// Runs a read and a save on a simulated station, then holds the log against values obtained
// outside the program: the clock, the password database and sha256sum. The fixture's start() runs
// in SetUp, and the read comes before the save because the log lines are checked by position. The
// helpers return plain strings, which are compared directly with the JSON values.
std::string sha256_by_coreutils(const std::string& path) {
    const std::string command = "sha256sum '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    char hex[65] = {};
    // sha256sum prints the 64 hex digits first and the file name after them, so reading stops
    // before the name.
    const size_t got = std::fread(hex, 1, 64, pipe);
    ::pclose(pipe);
    return std::string(hex, got);
}

std::string utc_now() {
    const std::time_t now = std::time(nullptr);
    struct tm parts {};
    ::gmtime_r(&now, &parts);
    char text[32];
    // Fixed-width fields, largest unit first, make text order the same as time order: 09:59:59Z
    // sorts before 10:00:00Z.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

class OperationLogE2E : public e2e::StationFixture<const char*> {
protected:
    void SetUp() override { start(GetParam()); }
};

TEST_P(OperationLogE2E, ReadThenSaveAppendTheirLines) {
    const std::string before = utc_now();
    // A fatal failure inside a helper only returns from that helper; the wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(read());
    ASSERT_NO_FATAL_FAILURE(save());
    const std::string after = utc_now();

    std::vector<json> lines;
    std::istringstream in(e2e::read_text(dir_.file("korvalis.log")));
    // A line that is not valid JSON makes parse throw, which fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    // From here on these names hide the fixture's read() and save().
    const json& read = lines[0];
    const json& save = lines[1];
    EXPECT_EQ(read["operation"], "read");
    EXPECT_EQ(save["operation"], "save");
    const struct passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    for (const json& line : lines) {
        EXPECT_EQ(line["result"], "success") << line.dump();
        EXPECT_EQ(line["user"], pw->pw_name);
        EXPECT_EQ(line["port"], sim_.slave());
        EXPECT_EQ(line["program"], "korvalis");
        const std::string time = line["time"];
        // Times have whole seconds, so a logged time may equal either bound.
        EXPECT_LE(before, time);
        EXPECT_LE(time, after);
        EXPECT_TRUE(line["safety_copy"].is_null());
    }
    const std::string serial = read["serials"]["station"];
    EXPECT_FALSE(serial.empty());
    EXPECT_EQ(save["serials"]["station"], serial);
    EXPECT_TRUE(read["file"].is_null());
    EXPECT_TRUE(read["sha256"].is_null());

    const std::string file = save["file"];
    // The directory is made canonical because the logged path is expected with symbolic links
    // resolved.
    EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::canonical(dir_.path()));
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_EQ(save["sha256"], sha256_by_coreutils(file));
    session_->send_keys("F10");
}

INSTANTIATE_TEST_SUITE_P(Stations, OperationLogE2E, ::testing::Values("uhf_repeater_dc_a.stn"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             // Test names may not contain a dot, so "uhf_repeater_dc_a.stn"
                             // becomes "uhf_repeater_dc_a".
                             std::string name = p.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
