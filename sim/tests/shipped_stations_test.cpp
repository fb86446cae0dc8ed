// The shipped sample stations and the shipped model table: every image is
// consistent with the memory maps and the table, and between them the
// samples meet every special path of the codeplug mapping.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>

#include "sim/image_check.h"
#include "sim/station_file.h"

namespace {

using sim::Memory;
using sim::Role;

// ------------------------------------------------------------ model table

struct ModelRow {
    // Parsed from columns 1-2 of the row, with code B from columns 4-6. Both are decimal in the
    // table while the radio holds them as bytes, so code B "032" here is 0x20 in an image.
    int code_a;
    int code_b;
    // 'R' marks a row for a radio in a repeater, 'T' a trunked model; the form test allows a blank
    // besides these two.
    char flag;                 // column 10
    // Kept at its full 14 characters with the padding, so a comparison must spell out the trailing
    // blanks: "Q33XKR7PB5_T" needs two of them to match.
    std::string radio_model;   // columns 12-25
    // Indexes into this string start at column 26: substr(6, 4) is columns 32-35 and [11] is
    // column 37.
    std::string model_number;  // columns 26-41
};

// A file that cannot be opened gives an empty list and no error here; the form test turns that
// into a failure. Lines keep a trailing carriage return, if there is one, so that test sees the
// raw text.
std::vector<std::string> model_file_lines()
{
    std::ifstream in(KORVALIS_MODEL_FILE);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Reads decimal digits without checking them: the caller must make sure that from + count lies
// within the string and that each character is a digit. "033" from 0 with count 3 gives ((0 * 10 +
// 0) * 10 + 3) * 10 + 3 = 33.
int digits(const std::string& s, std::size_t from, std::size_t count)
{
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

// Read once and kept: the station facts point into it.
const std::vector<ModelRow>& model_rows()
{
    // Built on the first call and never changed afterwards, so a pointer to a row stays good until
    // the test program ends. A table returned by value would leave RadioFacts::row dangling.
    static const std::vector<ModelRow> table = [] {
        std::vector<ModelRow> rows;
        for (std::string l : model_file_lines()) {
            // The line with the star ends the table; whatever follows it is not read.
            if (!l.empty() && l[0] == '*') break;
            // The carriage return has to go first, because with it in place the semicolon would
            // not be the last character and would stay in the row.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (!l.empty() && l.back() == ';') l.pop_back();
            // Pads a short row with blanks up to column 41. Without this, substr would throw for a
            // row that ends before column 26, and a shorter model number would not have its fixed
            // width.
            l.resize(41, ' ');
            rows.push_back({digits(l, 0, 2), digits(l, 3, 3), l[9], l.substr(11, 14), l.substr(25, 16)});
        }
        return rows;
    }();
    return table;
}

TEST(ModelTable, HasTheFormTheReaderExpects)
{
    const std::vector<std::string> lines = model_file_lines();
    // Must stop the test here: back() needs a line, and size() - 1 below would wrap around to a
    // huge number for an empty list.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "*;");
    // The terminator line is not a row, hence the minus one: 45 lines are the most that pass.
    ASSERT_LE(lines.size() - 1, 44u);
    // The third part of the key only tells 'R' from the rest, just as lookup() does. A blank row
    // and a 'T' row with the same two codes therefore collide, since lookup() could never reach
    // the second.
    std::set<std::tuple<int, int, bool>> keys;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& l = lines[i];
        SCOPED_TRACE(l);
        // Ends the test on a wrong length, since the checks below index up to column 10 and would
        // read past a shorter line.
        ASSERT_EQ(l.size(), 42u);  // columns 1-41 and the ";"
        EXPECT_EQ(l.back(), ';');
        // The cast matters: isdigit is undefined for a negative char other than EOF, which a byte
        // above 0x7F can be.
        for (std::size_t c : {0u, 1u, 3u, 4u, 5u}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(l[c])));
        EXPECT_TRUE(l[9] == ' ' || l[9] == 'R' || l[9] == 'T');
        // Codes are bytes in the radio: A at most 99, B at most 255.
        EXPECT_LE(digits(l, 3, 3), 255);
        // The lookup takes the first row that fits: a second one would be dead.
        EXPECT_TRUE(keys.insert({digits(l, 0, 2), digits(l, 3, 3), l[9] == 'R'}).second);
    }
    // With nothing but the terminator in the file the loop above would not run and the test would
    // pass; this asks for at least one row.
    EXPECT_NE(lines.front()[0], '*');
}

TEST(ModelTable, HoldsTheModelsTheProgramTreatsSpecially)
{
    const std::vector<ModelRow>& rows = model_rows();
    // The predicates compare whole padded fields, so each name below carries its two trailing
    // blanks. The 32 in the first one is the 0x20 that the path list looks for in a station image.
    auto has = [&](const std::function<bool(const ModelRow&)>& p) { return std::any_of(rows.begin(), rows.end(), p); };
    EXPECT_TRUE(has([](const ModelRow& r) { return r.radio_model == "Q33XKR7PB5_T  " && r.code_b == 32; }));
    EXPECT_TRUE(has([](const ModelRow& r) { return r.radio_model == "Q33XKR7PB5_T  " && r.code_b == 20; }));
    EXPECT_TRUE(has([](const ModelRow& r) { return r.radio_model == "Q51XKR9WB5_T  "; }));
    EXPECT_TRUE(has([](const ModelRow& r) { return r.radio_model == "Q35XKR7PB5AT  " && r.flag == 'R'; }));
    EXPECT_TRUE(has([](const ModelRow& r) { return r.radio_model == "Q04XKR7PB5_T  " && r.flag == 'R'; }));
    EXPECT_TRUE(has([](const ModelRow& r) { return r.flag == 'T'; }));
    EXPECT_TRUE(has([](const ModelRow& r) {
        return r.flag == 'T' && r.model_number.substr(6, 4) == "7000" && r.model_number[11] == 'T';
    }));
    // Programming rewrites only code B: both rows share code A, or the
    // rewritten radio would be a model the table does not know.
    std::set<int> q33_code_a;
    // Collects the different A codes over all Q33XKR7PB5_T rows. One value in the set means that
    // changing code B between 20 and 32 stays within the table's rows.
    for (const ModelRow& r : rows) {
        if (r.radio_model == "Q33XKR7PB5_T  ") q33_code_a.insert(r.code_a);
    }
    EXPECT_EQ(q33_code_a.size(), 1u);
}

// Finds the first row with both codes whose repeater mark agrees; null when there is none. A 'T'
// row counts as not repeater, so it fits a single radio but not one in a repeater. The result
// points into `rows`, which must outlive it.
const ModelRow* lookup(const std::vector<ModelRow>& rows, int a, int b, bool repeater)
{
    // Has to be a reference: the address of a loop copy would be invalid after the return.
    for (const ModelRow& r : rows)
        if (r.code_a == a && r.code_b == b && (r.flag == 'R') == repeater) return &r;
    return nullptr;
}

// ------------------------------------------------------------ stations

std::vector<std::string> station_files()
{
    std::vector<std::string> files;
    // Throws when the directory does not exist, so a wrong path fails the test instead of passing
    // with no stations.
    for (const auto& e : std::filesystem::directory_iterator(KORVALIS_SIM_STATIONS))
        if (e.path().extension() == ".stn") files.push_back(e.path().string());
    // The directory gives its entries in no particular order; sorting keeps the order of failures
    // the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Collected as a set over both directions of all modes, so a set of size 4 means that one radio
// uses every kind.
enum class Squelch { csq, tcq, dcq, inv };

struct RadioFacts {
    Role role;
    // 0 is what the table test takes for a band byte that names no band.
    int band = 0;
    int code_a = 0;
    int code_b = 0;
    // Null when the codes fit no row. Otherwise it points into the table kept by model_rows(), so
    // copies of these facts can share it.
    const ModelRow* row = nullptr;
    // Comes from the table row's flag, not from the image, and is false without a row. Code that
    // has seen it true may use `row` without a null test.
    bool trunked = false;
    bool single_form = false;
    std::size_t modes = 0;
    std::set<Squelch> squelch;
    bool grid_625 = false;
    bool accessory_default = false;
    bool subfleets_high_and_low = false;
    // One number for each mode in table order, so position m of the table is element m - 1.
    std::vector<int> mode_numbers;
    bool letters = false;
    bool option_flag = false;
};

struct Facts {
    std::string file;
    sim::StationImage image;
    // Empty when the file did not load. Helpers that take front() must not be called in that case.
    std::vector<RadioFacts> radios;  // transmitter first
    bool repeater = false;
    bool board = false;
    // -1 stands for no board, here and in audio_path, because 0 is a real value for both: a test
    // for audio path 0 must not match a station without a board.
    int board_kind = -1;
    bool board_b = false;
    int audio_path = -1;
};

// In these bands the receive bit 0x20 has the opposite sense: set means DCQ, while elsewhere set
// means INV. The transmit bit 0x10 does not depend on the band.
bool reversed_band(int band) { return band == 2 || band == 3 || band == 12 || band == 13 || band == 14; }

// Adds one mode's squelch kinds to the radio's set. Byte 9 of the record holds receive in bits 2-3
// and transmit in bits 0-1. Take 0x2A: both fields are 2 and bit 0x20 is set, so band 3 gives DCQ
// for receive and band 5 gives INV, while transmit is DCQ in both, as bit 0x10 is clear. A field
// of 3 adds nothing.
void read_squelch(const Memory& m, std::uint16_t rec, int band, RadioFacts& f)
{
    const std::uint8_t bits = m.read(static_cast<std::uint16_t>(rec + 9));
    const int rx = (bits >> 2) & 3;
    const int tx = bits & 3;
    if (rx == 0) f.squelch.insert(Squelch::csq);
    if (rx == 1) f.squelch.insert(Squelch::tcq);
    if (rx == 2) f.squelch.insert(((bits & 0x20) != 0) == reversed_band(band) ? Squelch::dcq : Squelch::inv);
    if (tx == 0) f.squelch.insert(Squelch::csq);
    if (tx == 1) f.squelch.insert(Squelch::tcq);
    if (tx == 2) f.squelch.insert((bits & 0x10) ? Squelch::inv : Squelch::dcq);
    // The two channel words follow the mode number at offsets 1 and 3. 0xFFFF must be excluded by
    // name, because its top bit is set and it would count as a 6.25 kHz channel. From band 9 up
    // the bit is not looked at.
    for (int w : {1, 3}) {
        const std::uint16_t word = sim::read_word(m, static_cast<std::uint16_t>(rec + w));
        if (word != 0xFFFF && (word & 0x8000) && band < 9) f.grid_625 = true;
    }
}

// The six pin words that count as defaults. A trunked radio has its own set whatever its role;
// otherwise role 0 is a single radio, 1 a repeater's transmitter and 2 its receiver. Only role 1
// looks at the first mode: with squelch byte 0x2A the transmit bits are 2 and the last word is
// 0xE000, with 0x08 they are 0 and it is 0xA000.
std::vector<std::uint16_t> expected_pins(bool trunked, int role, std::uint8_t first_mode_bits)
{
    if (trunked) return {0x0000, 0x0000, 0x0000, 0x0000, 0x2002, 0xC001};
    if (role == 0) return {0x2006, 0x2000, 0x2000, 0x2003, 0xA002, 0xA003};
    if (role == 1)
        return {0x2006, 0x2000, 0x2000,
                0x2003, 0x2000, static_cast<std::uint16_t>((first_mode_bits & 3) ? 0xE000 : 0xA000)};
    return {0x2006, 0x2000, 0xA003, 0x2000, 0xA002, 0xA000};
}

Facts facts_of(const std::string& file, const std::vector<ModelRow>& rows)
{
    Facts f;
    f.file = std::filesystem::path(file).filename().string();
    sim::LoadResult r = sim::load_station_file(file);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the facts go back with no radios in them.
    EXPECT_TRUE(r.station) << r.error.text();
    if (!r.station) return f;
    f.image = *r.station;
    // Must be known before the loop, since both the table lookup and the pin defaults depend on
    // it.
    f.repeater = f.image.unit(Role::transmitter) && f.image.unit(Role::receiver);
    // This order puts the transmitter at the front of `radios`, which tx() and the board test rely
    // on.
    for (Role role : {Role::transmitter, Role::receiver}) {
        if (!f.image.unit(role)) continue;
        const Memory& m = *f.image.unit(role);
        RadioFacts rf;
        rf.role = role;
        rf.band = sim::band_code(m.read(sim::radio_map::band));
        rf.code_a = m.read(sim::radio_map::code_a);
        rf.code_b = m.read(sim::radio_map::code_b);
        rf.row = lookup(rows, rf.code_a, rf.code_b, f.repeater);
        rf.trunked = rf.row && rf.row->flag == 'T';
        rf.single_form = m.read(sim::radio_map::first_mode) == 0;
        rf.letters = (m.read(sim::radio_map::layout) & 1) != 0;
        rf.option_flag = (m.read(sim::radio_map::option) & 0x10) != 0;
        const sim::ModeTable t = sim::mode_table(m);
        rf.modes = t.count;
        for (std::size_t k = 0; k < t.count; ++k) {
            // Mode records are 21 bytes apart. With the first at B68D the third is at B68D + 42 =
            // B6B7, the address in the ModeByte case below.
            const auto rec = static_cast<std::uint16_t>(t.first + 21 * k);
            read_squelch(m, rec, rf.band, rf);
            const std::uint8_t n = m.read(rec);
            // 0x2F means that the mode goes by its position, so the third record gets 3. Any other
            // value is the number itself in the low seven bits: 0x85 gives 5.
            rf.mode_numbers.push_back(n == 0x2F ? static_cast<int>(k + 1) : n & 0x7F);
        }
        const int station_role = !f.repeater ? 0 : role == Role::transmitter ? 1 : 2;
        const std::uint16_t block = sim::read_word(m, sim::radio_map::accessory);
        std::vector<std::uint16_t> pins;
        // Pin words start 16 bytes into the block: a block at B500 has its six pins at B510 to
        // B51B.
        for (int i = 0; i < 6; ++i) pins.push_back(sim::read_word(m, static_cast<std::uint16_t>(block + 16 + 2 * i)));
        rf.accessory_default =
            pins == expected_pins(rf.trunked, station_role, m.read(static_cast<std::uint16_t>(t.first + 9)));
        // The defined() test keeps a radio without the trunked table out of the loop. Entries that
        // are 0, or whose record begins with 0 or 0x2F, have no subfleet bytes to look at and are
        // passed over.
        for (std::size_t e = 0; e < 32 && m.defined(sim::radio_map::trunk_table); ++e) {
            const std::uint16_t p = sim::read_word(m, static_cast<std::uint16_t>(sim::radio_map::trunk_table + 2 * e));
            if (p == 0 || m.read(p) == 0 || m.read(p) == 0x2F) continue;
            if (m.read(static_cast<std::uint16_t>(p + 0x14)) && m.read(static_cast<std::uint16_t>(p + 0x15)))
                rf.subfleets_high_and_low = true;
        }
        f.radios.push_back(rf);
    }
    if (const auto& b = f.image.unit(Role::board)) {
        f.board = true;
        f.board_kind = b->read(sim::board_map::type);
        f.board_b = sim::is_version_b(*b);
        f.audio_path = b->read(sim::board_map::audio_path);
    }
    return f;
}

// Loads every station afresh for each caller, so no test can disturb another's images. The rows
// are shared, and the pointers in the result stay good after this function returns.
std::vector<Facts> all_facts()
{
    const std::vector<ModelRow>& rows = model_rows();
    std::vector<Facts> all;
    for (const std::string& file : station_files()) all.push_back(facts_of(file, rows));
    return all;
}

TEST(ShippedStations, AtLeastFiveAndAllReadable)
{
    const std::vector<std::string> files = station_files();
    EXPECT_GE(files.size(), 5u);
    for (const std::string& file : files) {
        const sim::LoadResult r = sim::load_station_file(file);
        EXPECT_TRUE(r.station) << r.error.text();
    }
}

TEST(ShippedStations, EveryImageIsConsistentWithTheMemoryMaps)
{
    for (const std::string& file : station_files()) {
        SCOPED_TRACE(file);
        const sim::LoadResult r = sim::load_station_file(file);
        // Leaves the whole test, so stations after an unreadable one are not looked at in that
        // run.
        ASSERT_TRUE(r.station);
        const std::vector<std::string> findings = sim::check_station(*r.station);
        // Each finding becomes a failure of its own, which shows all that is wrong with an image
        // at once.
        for (const std::string& f : findings) ADD_FAILURE() << f;
        EXPECT_TRUE(r.station->unit(Role::transmitter)) << "every sample has a radio at position 1";
    }
}

TEST(ShippedStations, EveryRadioIsARowOfTheShippedModelTable)
{
    for (const Facts& f : all_facts()) {
        for (const RadioFacts& r : f.radios) {
            SCOPED_TRACE(f.file + " " + sim::role_name(r.role));
            // The row depends on the repeater mark as well as the codes, so the message names it:
            // codes that are right for a single radio can still miss here.
            ASSERT_NE(r.row, nullptr) << "codes " << r.code_a << "/" << r.code_b << (f.repeater ? " with" : " without")
                                      << " the repeater flag";
            // A trunked row goes with the trunked entry table, and only with it.
            EXPECT_EQ(r.trunked, f.image.unit(r.role)->defined(sim::radio_map::trunk_table));
            EXPECT_NE(r.band, 0);
        }
    }
}

TEST(ShippedStations, RepeaterRadiosShareTheirBandAndHaveOneModeEach)
{
    for (const Facts& f : all_facts()) {
        if (!f.repeater) continue;
        SCOPED_TRACE(f.file);
        ASSERT_EQ(f.radios.size(), 2u);
        EXPECT_EQ(f.radios[0].band, f.radios[1].band);
        EXPECT_EQ(f.radios[0].modes, 1u);
        EXPECT_EQ(f.radios[1].modes, 1u);
        EXPECT_FALSE(f.radios[0].trunked);
    }
}

// The two display bytes for a mode number, high position first, with 0 where nothing fits. As
// digits, 42 takes digit[4] and digit[2], 7 takes 0 and digit[7], and 110 takes 0 and digit[0].
// With letters the numbers run in groups of eight: 8 is letter[0] with digit[8], 9 is letter[1]
// with digit[1]; the letters end at 104, so 110 takes 0 and digit[6].
std::pair<std::uint8_t, std::uint8_t> display(int n, bool letters)
{
    static const std::uint8_t digit[10] = {0x7B, 0x41, 0x37, 0x67, 0x4D, 0x6E, 0x7E, 0x43, 0x7F, 0x4F};
    static const std::uint8_t letter[13] = {0x5F, 0x7C, 0x3A, 0x7F, 0x3E, 0x1E, 0x7A,
                                            0x5D, 0x40, 0x61, 0x38, 0x54, 0x74};
    if (letters) {
        const int hi = (n - 1) / 8;
        return {hi < 13 ? letter[hi] : std::uint8_t{0}, digit[(n - 1) % 8 + 1]};
    }
    return {n / 10 == 0 || n / 10 > 9 ? std::uint8_t{0} : digit[n / 10], digit[n % 10]};
}

TEST(ShippedStations, VersionBBoardsHoldWhatTheProgramWritesThere)
{
    for (const Facts& f : all_facts()) {
        if (!f.board || !f.board_b) continue;
        SCOPED_TRACE(f.file);
        const Memory& b = *f.image.unit(Role::board);
        const RadioFacts& tx = f.radios.front();
        const bool extended = tx.row && tx.row->radio_model == "Q51XKR9WB5_T  ";
        // Trunked is asked first, so a trunked radio gives 2 whatever its model name is.
        EXPECT_EQ(b.read(0xB645), tx.trunked ? 2 : extended ? 3 : 1);
        EXPECT_EQ(b.read(0xB647), 2);
        EXPECT_EQ(b.read(0xB648), !tx.trunked && tx.option_flag ? 0x80 : 0x60);
        bool scan_off = false;
        // The number of function bytes from B60A depends on the board: 16 on kind 0, 6 on kind 1
        // and none on the rest. One byte of 23 among them is enough for B6EF to be FF.
        const int functions = f.board_kind == 0 ? 16 : f.board_kind == 1 ? 6 : 0;
        for (int i = 0; i < functions; ++i) scan_off |= b.read(static_cast<std::uint16_t>(0xB60A + i)) == 23;
        EXPECT_EQ(b.read(0xB6EF), scan_off ? 0xFF : 0x00);
        if (tx.trunked) continue;  // trunked modes go by name
        for (std::size_t m = 1; m <= tx.mode_numbers.size(); ++m) {
            if (m == 100) continue;  // its high digit is B6EF, the flag above
            // The pairs lie in two runs around the bytes checked above. Mode 1 is at B624 and mode
            // 16 at B642; mode 17 continues at B627 + 34 = B649, past B645 to B648. Mode 100 would
            // come to B627 + 200 = B6EF, hence the skip.
            const auto at = static_cast<std::uint16_t>(m <= 16 ? 0xB622 + 2 * m : 0xB627 + 2 * m);
            const auto [hi, lo] = display(tx.mode_numbers[m - 1], tx.letters);
            EXPECT_EQ(b.read(at), hi) << "position " << m;
            EXPECT_EQ(b.read(static_cast<std::uint16_t>(at + 1)), lo) << "position " << m;
        }
    }
}

// Between them the samples meet every path the codeplug mapping treats
// specially, and the five stations the simulator promises.
struct Path {
    const char* name;
    // Called only with facts that have at least one radio, so a predicate may use tx() freely.
    std::function<bool(const Facts&)> met;
};

const RadioFacts& tx(const Facts& f) { return f.radios.front(); }
bool single(const Facts& f) { return f.radios.size() == 1; }
bool uhf(int band) { return band >= 4 && band <= 7; }

// Entries are independent and one station may meet several. To drop or change a sample station,
// keep every entry met by some other one; a new special case in the mapping gets a line here.
const Path paths[] = {
    {"VHF_2 single radio with a version B TONE board",
     [](const Facts& f) { return single(f) && tx(f).band == 3 && f.board_kind == 0 && f.board_b; }},
    {"carrier, TCQ, DCQ and INV. DCQ in one radio", [](const Facts& f) { return tx(f).squelch.size() == 4; }},
    {"a 6.25 kHz channel", [](const Facts& f) { return tx(f).grid_625; }},
    {"UHF repeater, one mode each, version A DC board",
     [](const Facts& f) { return f.repeater && uhf(tx(f).band) && f.board_kind == 1 && !f.board_b; }},
    {"trunked T800 radio without a board", [](const Facts& f) { return tx(f).trunked && tx(f).band == 9 && !f.board; }},
    {"UHF radio of 110 modes with a version B DIGITAL board",
     [](const Facts& f) { return uhf(tx(f).band) && tx(f).modes == 110 && f.board_kind == 2 && f.board_b; }},
    {"LOW_2 radio without a board", [](const Facts& f) { return single(f) && tx(f).band == 13 && !f.board; }},
    {"Q33XKR7PB5_T with code B 0x20",
     [](const Facts& f) { return tx(f).row && tx(f).row->radio_model == "Q33XKR7PB5_T  " && tx(f).code_b == 0x20; }},
    {"Q51XKR9WB5_T", [](const Facts& f) { return tx(f).row && tx(f).row->radio_model == "Q51XKR9WB5_T  "; }},
    {"trunked 7000/T model on band T800 (read as T801)",
     [](const Facts& f) {
         // `trunked` is true only with a table row, so `row` can be used without a null test once
         // the first condition holds.
         return tx(f).trunked && tx(f).band == 9 && tx(f).row->model_number.substr(6, 4) == "7000" &&
                tx(f).row->model_number[11] == 'T';
     }},
    {"version B board with 100 or more modes", [](const Facts& f) { return f.board_b && tx(f).modes >= 100; }},
    {"accessory block not at the defaults",
     [](const Facts& f) {
         return std::any_of(f.radios.begin(), f.radios.end(), [](const RadioFacts& r) { return !r.accessory_default; });
     }},
    {"a radio whose byte B624 is 0",
     [](const Facts& f) {
         return std::any_of(f.radios.begin(), f.radios.end(), [](const RadioFacts& r) { return r.single_form; });
     }},
    {"subfleet bits in both +14 and +15 of one system", [](const Facts& f) { return tx(f).subfleets_high_and_low; }},
    {"version B DIGITAL board with audio path 0",
     [](const Facts& f) { return f.board_kind == 2 && f.board_b && f.audio_path == 0; }},
    {"letter-and-digit mode display on a version B board", [](const Facts& f) { return f.board_b && tx(f).letters; }},
    {"trunked radio behind a version B board", [](const Facts& f) { return tx(f).trunked && f.board_b; }},
};

TEST(ShippedStations, MeetEverySpecialPath)
{
    const std::vector<Facts> all = all_facts();
    for (const Path& p : paths) {
        // Stations that failed to load have no radios; they are skipped here because the
        // predicates read the first radio.
        const auto it =
            std::find_if(all.begin(), all.end(), [&](const Facts& f) { return !f.radios.empty() && p.met(f); });
        EXPECT_NE(it, all.end()) << "no sample station has: " << p.name;
    }
}

// ------------------------------------------------------------ the checker

struct Edit {
    const char* name;
    Role role;
    std::uint16_t address;
    std::uint8_t value;
    // A part of the expected message, not the whole of it; it has to be specific enough that
    // another finding does not match.
    const char* finding;
};

void PrintTo(const Edit& c, std::ostream* os) { *os << c.name; }

class BrokenImage : public ::testing::TestWithParam<Edit> {};

TEST_P(BrokenImage, IsFoundByTheChecker)
{
    const Edit& e = GetParam();
    sim::LoadResult r = sim::load_station_file(std::string(KORVALIS_SIM_STATIONS) + "/vhf2_tone_b.stn");
    ASSERT_TRUE(r.station);
    // Without this, a finding that the sample had all along could be mistaken for the effect of
    // the edit.
    ASSERT_TRUE(sim::check_station(*r.station).empty());
    // Changes only the loaded image. The file stays as it is, and each case starts from a fresh
    // load.
    r.station->unit(e.role)->write(e.address, e.value);
    const std::vector<std::string> findings = sim::check_station(*r.station);
    const bool found = std::any_of(findings.begin(), findings.end(),
                                   [&](const std::string& f) { return f.find(e.finding) != std::string::npos; });
    EXPECT_TRUE(found) << ::testing::PrintToString(findings);
}

// Each case changes one byte and leaves the checksum alone, so a value must differ from what the
// sample holds there. The addresses belong to vhf2_tone_b.stn: another layout of that sample moves
// the mode and accessory cases.
const Edit edits[] = {
    {"HeaderByte", Role::transmitter, 0xB600, 0x00, "transmitter: header block B600-B62E: checksum is off"},
    {"HeaderChecksum", Role::transmitter, 0xB62E, 0x00, "header block B600-B62E: checksum is off"},
    {"ModeByte", Role::transmitter, 0xB6B8, 0x00, "transmitter: mode 3 at B6B7: checksum is off"},
    {"AccessoryPin", Role::transmitter, 0xB511, 0x07, "transmitter: accessory block at B500: checksum is off"},
    {"NoBand", Role::transmitter, 0xB63B, 0xFF, "band byte FF names no band"},
    {"UnknownBand", Role::transmitter, 0xB63B, 0x10, "band byte 10 names no band"},
    {"SerialByte", Role::transmitter, 0xB615, 0x01, "serial number: no printable character at B615"},
    {"RaggedModeTable", Role::transmitter, 0xB627, 0x0C, "is not a whole number of mode records"},
    {"BoardLevel", Role::board, 0xB622, 0xFF, "board: line level at B622 is not 1 to 254"},
    {"BoardKind", Role::board, 0xB600, 0x07, "remote type 07"},
    {"BoardFunction", Role::board, 0xB60B, 111, "function 2 is 111"},
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(All, BrokenImage, ::testing::ValuesIn(edits),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ImageCheck, TrunkedEntriesAreChecked)
{
    sim::LoadResult r = sim::load_station_file(std::string(KORVALIS_SIM_STATIONS) + "/t800_trunked.stn");
    ASSERT_TRUE(r.station);
    ASSERT_TRUE(sim::check_station(*r.station).empty());
    Memory& m = *r.station->unit(Role::transmitter);
    // Words are stored high byte first: 70 at 7FC2 and 00 at 7FC3 make the pointer 7000.
    m.write(0x7FC2, 0x70);  // entry 2 now points at 7000, where nothing is
    m.write(0x7FC3, 0x00);
    // The record begins at B6A2, so this spoils its second byte and leaves the entry's pointer
    // intact. The two edits break different entries and must both be reported by the one check
    // below.
    m.write(0xB6A3, 0x00);  // conventional mode 2, entry 7 of the table
    const auto findings = sim::check_station(*r.station);
    for (const char* expected :
         {"trunked entry 2 at 7000 is not there", "trunked entry 7 at B6A2 (a mode): checksum is off"})
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                [&](const std::string& f) { return f.find(expected) != std::string::npos; }))
            << expected << " in " << ::testing::PrintToString(findings);
}

}  // namespace
