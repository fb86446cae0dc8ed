// Station files: what they hold, and every way they are refused.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "sim/station_file.h"

namespace {

using sim::Role;

TEST(StationFile, ReadsUnitsBytesTextAndComments)
{
    // The adjacent literals join into one text, so each form of line is met at once: a comment
    // alone, a comment after data, a leading blank, lower and upper case hex, and bytes mixed with
    // quoted text.
    const char* text =
        "# a test station\n"
        "station Two units # the title ends at the comment\n"
        "unit transmitter\n"
        "  b600: 5a 03 ff   # lower case is fine\n"
        "B613: \"AB#1 2\" 7E\r\n"  // a '#' inside quotes is text; CR LF line ends
        "unit board\n"
        "FFFE: 01 02\n";
    const sim::LoadResult r = sim::parse_station(text, "t.stn");
    // ASSERT stops the test here, since the lines below dereference the station and its units.
    ASSERT_TRUE(r.station) << r.error.text();
    EXPECT_EQ(r.station->title, "Two units");
    const sim::Memory& tx = *r.station->unit(Role::transmitter);
    EXPECT_EQ(tx.read(0xB600), 0x5A);
    EXPECT_EQ(tx.read(0xB601), 0x03);
    EXPECT_EQ(tx.read(0xB602), 0xFF);
    EXPECT_TRUE(tx.defined(0xB602));
    // Six characters, '#' and blank included, fill B613-B618, which puts the 7E that follows the
    // quotes at B619.
    const std::string serial = "AB#1 2";
    for (std::size_t i = 0; i < serial.size(); ++i)
        EXPECT_EQ(tx.read(static_cast<std::uint16_t>(0xB613 + i)), serial[i]);
    EXPECT_EQ(tx.read(0xB619), 0x7E);
    // Not given: reads as erased memory and is not part of the image.
    EXPECT_EQ(tx.read(0xB61A), 0xFF);
    // B602 was given as FF and B61A was not given at all, yet both read FF; only defined() tells
    // them apart.
    EXPECT_FALSE(tx.defined(0xB61A));
    EXPECT_FALSE(r.station->unit(Role::receiver));
    // Two bytes from FFFE fill the last two addresses, so a run may end exactly at the top of
    // memory.
    EXPECT_EQ(r.station->unit(Role::board)->read(0xFFFF), 0x02);
}

struct Refusal {
    const char* name;
    const char* text;
    // Counted from 1. Where two statements clash it is the later one, as in UnitTwice and Overlap;
    // a unit without bytes is reported at its own unit line.
    int line;
    const char* reason;  // a part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// Without it a failing case would print the struct as raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class StationFileRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(StationFileRefusal, NamesFileLineAndReason)
{
    const Refusal& c = GetParam();
    const sim::LoadResult r = sim::parse_station(c.text, "bad.stn");
    ASSERT_FALSE(r.station);
    EXPECT_EQ(r.error.file, "bad.stn");
    EXPECT_EQ(r.error.line, c.line);
    EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.reason;
    // rfind with position 0 can match only at the start, so this tests the prefix "bad.stn:LINE:
    // ".
    EXPECT_EQ(r.error.text().rfind("bad.stn:" + std::to_string(c.line) + ": ", 0), 0u) << r.error.text();
}

// The names become test names: they must be unique and hold only letters, digits and underscores.
// Two cases sit on a boundary: in Overlap three bytes from B600 reach B602, which the next line
// gives again, and in PastTheTop the 01 still fits at FFFF but the 02 does not.
const Refusal refusals[] = {
    {"Empty", "# nothing but a comment\n", 1, "holds no unit"},
    {"BytesBeforeUnit", "station x\nB600: 01\n", 2, "before the first unit"},
    {"UnknownUnit", "unit antenna\n", 1, "unknown unit 'antenna'"},
    {"ShortUnitNameInFile", "unit tx\nB600: 01\n", 1, "unknown unit 'tx'"},
    {"UnitTwice", "unit board\nB600: 00\n\nunit board\nB601: 00\n", 4, "given twice (first on line 1)"},
    {"UnitWithoutBytes", "unit transmitter\nunit board\nB600: 00\n", 1, "transmitter has no bytes"},
    {"TextAfterUnitName", "unit board spare\n", 1, "after the unit name"},
    {"SecondTitle", "station a\nstation b\n", 2, "second station line"},
    {"TitleMissing", "station\n", 1, "no title"},
    {"BadAddress", "unit board\nB6G0: 01\n", 2, "bad address 'B6G0'"},
    {"AddressTooLong", "unit board\n1B600: 01\n", 2, "bad address"},
    {"NoBytes", "unit board\nB600:\n", 2, "no bytes after the address"},
    {"OddByte", "unit board\nB600: 01 2\n", 2, "bad byte '2'"},
    {"LongByte", "unit board\nB600: 0102\n", 2, "bad byte '0102'"},
    {"NotHex", "unit board\nB600: 0x\n", 2, "bad byte '0x'"},
    {"OpenQuote", "unit board\nB600: \"abc\n", 2, "not closed"},
    {"EmptyQuote", "unit board\nB600: \"\"\n", 2, "empty quoted text"},
    {"Overlap", "unit board\nB600: 01 02 03\nB602: 04\n", 3, "address B602 of the board given twice (first on line 2)"},
    {"PastTheTop", "unit board\nFFFF: 01 02\n", 2, "past address FFFF"},
    {"StrayWord", "unit board\nB600: 01\nhello there\n", 3, "found 'hello there'"},
    {"ControlCharacter", "unit board\nB600: 01\x01\n", 2, "0x01 is not allowed"},
    {"NonAsciiOutsideComment", "unit board\nB600: \"\xC3\xA9\"\n", 2, "0xC3 is not allowed"},
};

INSTANTIATE_TEST_SUITE_P(All, StationFileRefusal, ::testing::ValuesIn(refusals),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StationFile, SameAddressInTwoUnitsIsFine)
{
    const sim::LoadResult r = sim::parse_station("unit transmitter\nB600: 01\nunit receiver\nB600: 02\n", "t");
    ASSERT_TRUE(r.station) << r.error.text();
    EXPECT_EQ(r.station->unit(Role::transmitter)->read(0xB600), 0x01);
    EXPECT_EQ(r.station->unit(Role::receiver)->read(0xB600), 0x02);
}

TEST(StationFile, UnreadableFileIsRefusedAsAWhole)
{
    const sim::LoadResult r = sim::load_station_file("/nonexistent/dir/x.stn");
    ASSERT_FALSE(r.station);
    EXPECT_EQ(r.error.line, 0);
    EXPECT_EQ(r.error.text().rfind("/nonexistent/dir/x.stn: cannot read", 0), 0u) << r.error.text();
}

TEST(StationFile, SavedStationReadsBackTheSame)
{
    sim::StationImage s;
    s.title = "round trip";
    // The units are optional and start empty, so each must be created before it is written
    // through.
    s.unit(Role::transmitter).emplace();
    s.unit(Role::board).emplace();
    // Runs that cross a 16-byte line, a lone byte, the very top of memory.
    for (unsigned a = 0xB60C; a < 0xB625; ++a)
        s.unit(Role::transmitter)->write(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a * 7));
    s.unit(Role::transmitter)->write(0x7FC0, 0x00);
    s.unit(Role::board)->write(0xFFFF, 0xAB);

    // The process id keeps test runs in the same directory at the same time from using each
    // other's file.
    const std::string path = testing::TempDir() + "saved_" + std::to_string(getpid()) + ".stn";
    // An empty result means success; on failure the string is the reason.
    ASSERT_EQ(sim::save_station_file(path, s, "first line\nsecond line"), "");
    const sim::LoadResult back = sim::load_station_file(path);
    ASSERT_TRUE(back.station) << back.error.text();
    EXPECT_EQ(back.station->title, "round trip");
    for (Role r : sim::all_roles) {
        // The receiver was never created, so it must be absent after loading too, not present and
        // empty.
        ASSERT_EQ(bool(back.station->unit(r)), bool(s.unit(r)));
        if (!s.unit(r)) continue;
        // Comparing runs also proves that nothing was added: a byte used to pad a line would
        // lengthen a run or make a new one.
        const auto a = s.unit(r)->runs();
        const auto b = back.station->unit(r)->runs();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].start, b[i].start);
            EXPECT_EQ(a[i].bytes, b[i].bytes);
        }
    }
    // The comment handed to the save had two lines; the first must come out as a comment of its
    // own at the top of the file.
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "# first line");
    // No temporary file is left beside it.
    for (const auto& e : std::filesystem::directory_iterator(testing::TempDir()))
        EXPECT_EQ(e.path().filename().string().find("saved_" + std::to_string(getpid()) + ".stn.saving"),
                  std::string::npos);
    std::remove(path.c_str());
}

TEST(StationFile, SaveIntoAMissingDirectoryFailsAndSaysWhy)
{
    sim::StationImage s;
    s.unit(Role::board).emplace();
    s.unit(Role::board)->write(0xB600, 1);
    const std::string why = sim::save_station_file("/nonexistent/dir/x.stn", s, "");
    EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
}

}  // namespace
