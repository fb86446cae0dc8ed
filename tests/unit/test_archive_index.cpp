// The archive index KORVALIS.ARC, its table, and the names of archive files.
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <vector>

#include "archive/archive_index.h"
#include "archive/index_update.h"
#include "archive_test_support.h"
#include "platform/files.h"
#include "ui/messages.h"
#include "ui/screen.h"

using namespace archive;
using test::slurp;
using test::spit;

namespace {

// Tests that touch files use this fixture, whose base gives them arc_, the directory that "C:\ARC"
// stands for. Tests of decoding and of names use plain TEST and need no file.
class ArchiveIndexTest : public test::ArchiveTest {};

// An entry whose texts fill their columns as the reader pads them.
ArchiveEntry entry_for(int n) {
    // The texts vary on different cycles, so a run of entries mixes blank and filled columns:
    // entry 1 has no customer and no remote text, while entry 12 has "CUSTOMER 12", "REPEATER" and
    // "DIGITAL".
    ArchiveEntry e;
    e.file_name = make_archive_name("SER" + std::to_string(n));
    e.model = "KV" + std::to_string(n);
    e.serial = "SER" + std::to_string(n);
    e.customer = n % 2 == 0 ? "CUSTOMER " + std::to_string(n) : "";
    e.date = "07-Mar-2024";
    e.station_text = n % 3 == 0 ? "REPEATER" : "KORVALIS";
    e.band_text = "UHF 449-470 MHz";
    e.remote_text = n % 4 == 0 ? "DIGITAL" : "";
    // An entry read back can then be compared as a whole. The file name, serial and date stay
    // unpadded because the reader leaves them so.
    e.model.resize(17, ' ');
    e.customer.resize(15, ' ');
    e.station_text.resize(17, ' ');
    e.band_text.resize(17, ' ');
    e.remote_text.resize(17, ' ');
    return e;
}

// Gives the values in the form decode_archive_index takes: the count line, then eight values per
// entry, so three entries make 25 values. The count line is not checked against entries, which
// lets a test make the two disagree.
std::vector<std::string> index_values(const std::string& count_line, int entries) {
    std::vector<std::string> values{count_line};
    for (int n = 1; n <= entries; ++n) {
        const ArchiveEntry e = entry_for(n);
        // The order of this list is the order of the lines in the file.
        for (const std::string* s :
             {&e.file_name, &e.model, &e.serial, &e.customer, &e.date, &e.station_text, &e.band_text, &e.remote_text})
            values.push_back(*s);
    }
    return values;
}

TEST_F(ArchiveIndexTest, HandWrittenIndexReadsFieldByField) {
    copy_fixture("KORVALIS.ARC");
    archive_index.entry[5].file_name = "LEFT.OVR";  // from an earlier index
    ASSERT_EQ(read_archive_index("C:\\ARC"), 3);
    EXPECT_EQ(archive_index.count, 3);

    const ArchiveEntry& a = archive_index.entry[1];
    EXPECT_EQ(a.file_name, "B123ABC4.567");
    EXPECT_EQ(a.model, "KV450-470-C5     ");
    EXPECT_EQ(a.serial, "123ABC4567");
    EXPECT_EQ(a.customer, "CITY WATER     ");
    EXPECT_EQ(a.date, "07-Mar-2024");
    EXPECT_EQ(a.station_text, "KORVALIS         ");
    EXPECT_EQ(a.band_text, "UHF 449-470 MHz  ");
    EXPECT_EQ(a.remote_text, "TONE             ");

    // The empty lines of a blank customer and a blank remote text.
    const ArchiveEntry& b = archive_index.entry[2];
    EXPECT_EQ(b.file_name, "BTRK0001.XXX");
    EXPECT_EQ(b.serial, "TRK0001");
    EXPECT_EQ(b.customer, std::string(15, ' '));
    EXPECT_EQ(b.date, "19-Dec-1996");
    EXPECT_EQ(b.band_text, "COVERTEL 800     ");
    EXPECT_EQ(b.remote_text, std::string(17, ' '));

    // A customer longer than its column is cut to it.
    const ArchiveEntry& c = archive_index.entry[3];
    EXPECT_EQ(c.customer, "A VERY LONG CUS");
    EXPECT_EQ(c.station_text, "REPEATER         ");
    EXPECT_EQ(c.remote_text, "DC               ");

    // Slot 5 lies past the count of 3. Reading must reset such slots too, or "LEFT.OVR" would
    // survive from the entry set above.
    EXPECT_EQ(archive_index.entry[5], ArchiveEntry{});
}

TEST(ArchiveIndexForm, ACountLineThatIsNoCountListsTheWholeEntriesAndIsNotWhole) {
    // The file holds 45 entries' lines after its count line.
    struct Case {
        const char* count_line;
        int count;
        bool whole;
    } cases[] = {
        {"  0", 0, true},   {"  7", 7, true},  {" 40", 40, true},     {" 41", 40, false},   {"32767", 40, false},
        {"-1", 40, false},  {"-3", 40, false}, {"-32767", 40, false}, {"99999", 40, false}, {"x7", 40, false},
        {"abc", 40, false}, {"", 40, false},   {"4 0", 40, false},
    };
    // A count from 0 to 40 is accepted. With anything else, such as " 41", "-3" or "4 0", the
    // decoder goes by the lines themselves: the 45 entries present are cut to the 40 slots, and
    // unread_why says that the index is not whole.
    for (const Case& c : cases) {
        const ArchiveIndex index = decode_archive_index(index_values(c.count_line, 45));
        EXPECT_EQ(index.count, c.count) << '"' << c.count_line << '"';
        EXPECT_EQ(index.unread_why.empty(), c.whole) << '"' << c.count_line << '"';
        EXPECT_EQ(index.unread_why, c.whole ? "" : kIndexCountDamaged);
        for (int slot = 1; slot <= kArchiveSlots; ++slot)
            EXPECT_EQ(index.entry[slot], slot <= c.count ? entry_for(slot) : ArchiveEntry{}) << slot;
    }
    // A damaged count line over a shorter file: the entries it holds whole.
    std::vector<std::string> values = index_values("x7", 7);
    // Leaves 52 values: the count line, six whole entries and three of the eight lines of entry 7.
    // The partial entry is dropped, so the count is 6.
    values.resize(1 + 8 * 6 + 3);
    const ArchiveIndex index = decode_archive_index(values);
    EXPECT_EQ(index.count, 6);
    EXPECT_EQ(index.entry[6], entry_for(6));
    EXPECT_EQ(index.unread_why, kIndexCountDamaged);
}

TEST(ArchiveIndexForm, IndexEndingEarlyKeepsTheWholeEntries) {
    std::vector<std::string> values = index_values("  3", 3);
    // Leaves 22 values: the count line, two whole entries and five lines of the third. The count
    // line itself is good, so the reason is the early end and not a damaged count.
    values.resize(1 + 8 * 2 + 5);
    const ArchiveIndex index = decode_archive_index(values);
    EXPECT_EQ(index.count, 2);
    EXPECT_EQ(index.entry[2], entry_for(2));
    EXPECT_EQ(index.entry[3], ArchiveEntry{});
    EXPECT_EQ(index.unread_why, kIndexEndsEarly);
    // An empty file is an empty index, read whole.
    EXPECT_EQ(decode_archive_index({}).count, 0);
    EXPECT_EQ(decode_archive_index({}).unread_why, "");
}

TEST_F(ArchiveIndexTest, AnIndexNotReadWholeIsNeverWrittenBack) {
    struct Case {
        const char* count_line;
        int entries;  // entries' lines the file holds
        const char* why;
    } cases[] = {
        {" x7", 7, kIndexCountDamaged},
        {" -3", 3, kIndexCountDamaged},
        {"  9", 7, kIndexEndsEarly},
    };
    for (const Case& c : cases) {
        std::string file;
        // The file is built by hand, with a semicolon and CR LF after each value, because its
        // count line has to be damaged or disagree with the entries.
        for (const std::string& value : index_values(c.count_line, c.entries)) file += value + ";\r\n";
        spit(arc_ / "KORVALIS.ARC", file);
        // Listed as far as read, not as empty.
        EXPECT_EQ(read_archive_index("C:\\ARC"), c.entries) << c.count_line;
        // The incomplete read leaves its directory here, and write_archive_index refuses that
        // directory. The write to "C:\" at the end of the loop succeeds because the path differs.
        EXPECT_EQ(archive_index.unread_path, "C:\\ARC");
        // One more entry makes the list differ from the file, so a write that went through would
        // change the bytes compared below.
        archive_index.entry[++archive_index.count] = entry_for(30);
        std::string why;
        EXPECT_FALSE(write_archive_index("C:\\ARC", &why)) << c.count_line;
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), file) << c.count_line;
        // Another directory's index is written as ever.
        EXPECT_TRUE(write_archive_index("C:\\", &why));
    }
}

// An index that is there but cannot be read is no empty index: it is
// never written back, nor changed, and the system's reason says why.
TEST_F(ArchiveIndexTest, AnIndexThatCannotBeReadIsNeverWrittenBack) {
    copy_fixture("KORVALIS.ARC");
    const std::string before = slurp(arc_ / "KORVALIS.ARC");
    struct Case {
        const char* what;
        int errno_value;
        platform::FileOp op;
    } cases[] = {
        {"open refused", EACCES, platform::FileOp::open},
        {"read failed", EIO, platform::FileOp::read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::inject_file_error(c.errno_value, 1, c.op);
        EXPECT_EQ(read_archive_index("C:\\ARC"), 0);
        // With the injected error gone, the write below could reach the disk. It is refused
        // because of what the failed read left in unread_path.
        platform::inject_file_error(0, 0);
        EXPECT_EQ(archive_index.unread_path, "C:\\ARC");
        EXPECT_EQ(archive_index.unread_why, std::generic_category().message(c.errno_value).substr(0, 38));
        EXPECT_FALSE(write_archive_index("C:\\ARC"));
        // A change under the lock (SAVE, file maintenance) refuses too.
        platform::inject_file_error(c.errno_value, 1, c.op);
        // The callback notes whether it ran. update_archive_index must meet the read error and
        // return before calling it, or a change would be built on a list that lacks the entries on
        // disk.
        bool changed = false;
        EXPECT_EQ(update_archive_index("C:\\ARC",
                                       [&](ArchiveIndex&) {
                                           changed = true;
                                           return true;
                                       }),
                  IndexUpdate::unreadable);
        platform::inject_file_error(0, 0);
        EXPECT_FALSE(changed);
        EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), before);
    }
}

TEST_F(ArchiveIndexTest, WrittenAndReadBack) {
    // Empty: the single count line.
    EXPECT_TRUE(write_archive_index("C:\\ARC"));
    // The count is right-justified to three characters, so zero gives "  0;" and a full index "
    // 40;".
    EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), "  0;\r\n");

    archive_index.count = kArchiveSlots;
    for (int slot = 1; slot <= kArchiveSlots; ++slot) archive_index.entry[slot] = entry_for(slot);
    const ArchiveIndex written = archive_index;
    ASSERT_TRUE(write_archive_index("C:\\ARC"));
    const std::string bytes = slurp(arc_ / "KORVALIS.ARC");
    // The padding is not written: "CUSTOMER 2" and its blanks.
    EXPECT_EQ(bytes.substr(0, 6), " 40;\r\n");
    EXPECT_NE(bytes.find("\r\nCUSTOMER 2;\r\n"), std::string::npos);
    // No blank stands before a semicolon, so a customer of 15 blanks is written as a bare ";". The
    // reader puts the padding back, which is why the entries still compare equal.
    EXPECT_EQ(bytes.find(" ;"), std::string::npos);

    // Clearing the index first makes sure that the entries compared below came from the file and
    // not from memory.
    reset_archive_index();
    ASSERT_EQ(read_archive_index("C:\\ARC"), kArchiveSlots);
    EXPECT_TRUE(archive_index == written);
    EXPECT_EQ(arc_files(), std::vector<std::string>{"KORVALIS.ARC"});
}

TEST_F(ArchiveIndexTest, MissingIndexIsEmpty) {
    // These leftovers stand for an index read earlier. A missing file must clear them and return
    // 0, and a missing directory or an unmapped drive counts as a missing file.
    archive_index.count = 2;
    archive_index.entry[1] = entry_for(1);
    EXPECT_EQ(read_archive_index("C:\\ARC"), 0);
    EXPECT_EQ(archive_index.entry[1], ArchiveEntry{});
    EXPECT_EQ(read_archive_index("C:\\NOWHERE"), 0);
    EXPECT_EQ(read_archive_index("Q:\\"), 0);  // a drive with no mapping
}

TEST_F(ArchiveIndexTest, FullDiskDuringWriteLeavesTheOldIndex) {
    copy_fixture("KORVALIS.ARC");
    const std::string before = slurp(arc_ / "KORVALIS.ARC");
    ASSERT_EQ(read_archive_index("C:\\ARC"), 3);
    archive_index.count = 4;
    archive_index.entry[4] = entry_for(4);
    // The fourth entry gives the write new contents, and the full disk must keep them from
    // replacing any part of the old file. No partly written file may stay beside it either.
    platform::inject_file_error(ENOSPC, 1, platform::FileOp::write);
    ui::status_lines = {"before", "before"};
    std::string why;
    EXPECT_FALSE(write_archive_index("C:\\ARC", &why));
    EXPECT_EQ(slurp(arc_ / "KORVALIS.ARC"), before);
    EXPECT_EQ(why, platform::last_file_error().substr(0, 38));
    EXPECT_EQ(why, std::generic_category().message(ENOSPC).substr(0, 38));
    EXPECT_EQ(ui::status_lines.line2, "before");  // its caller shows it
    EXPECT_EQ(arc_files(), std::vector<std::string>{"KORVALIS.ARC"});
}

// ---- Names ----

TEST(ArchiveName, TemplateRule) {
    using namespace std::string_literals;
    // The serial fills "BXXXXXXX.XXX" from the left, seven characters before the dot and three
    // after, and X stays where the serial ends. Unfit characters become underscores, the dot
    // included, so "../../etc" gives "B______e.tcX".
    struct Case {
        // A std::string, because some serials hold NULs that would end a C string early. Trimming
        // comes before the cut to ten: in "123456789 A" the blank is not trailing, so it stays as
        // the tenth character and becomes an underscore.
        std::string serial;
        const char* name;
    } cases[] = {
        {"123ABC4567", "B123ABC4.567"},
        {"12345", "B12345XX.XXX"},
        {"123ABC4567XY", "B123ABC4.567"},  // only the first 10 count
        {"", "BXXXXXXX.XXX"},
        {"1234567", "B1234567.XXX"},
        {"12345678", "B1234567.8XX"},
        // Trailing blanks and NULs are no characters.
        {"12345   ", "B12345XX.XXX"},
        {"12345\0\0 \0"s, "B12345XX.XXX"},
        {"123456789 A", "B1234567.89_"},
        // Characters that would change the path, or are not safe in a name.
        {"../../etc", "B______e.tcX"},
        {"A\\B:C*D?E", "BA_B_C_D._EX"},
        {"\"<>|", "B____XXX.XXX"},
        {"1 2", "B1_2XXXX.XXX"},
        {"\0\0ABC"s, "B__ABCXX.XXX"},
        {"\x01\x1F\x7F\x80\xC4\xFF", "B______X.XXX"},
        {"C:", "BC_XXXXX.XXX"},
        {"abc123", "Babc123X.XXX"},
    };
    for (const Case& c : cases) EXPECT_EQ(make_archive_name(c.serial), c.name) << c.serial;
}

TEST(ArchiveName, EveryByteGivesAPlainTwelveCharacterName) {
    for (int byte = 0; byte < 256; ++byte) {
        // The lengths meet the edges of the template: one character leaves nine X, seven end at
        // the dot, ten fill it and twelve run past it. A serial of blanks or NULs is trimmed away
        // and gives "BXXXXXXX.XXX".
        for (size_t length : {1u, 7u, 10u, 12u}) {
            const std::string serial(length, static_cast<char>(byte));
            const std::string name = make_archive_name(serial);
            ASSERT_EQ(name.size(), 12u) << byte;
            EXPECT_TRUE(platform::is_plain_file_name(name)) << byte;
            EXPECT_TRUE(is_archive_file_name(name)) << byte;
            EXPECT_EQ(name[0], 'B');
            // The first and the last dot both at index 8 mean there is just one, even for a serial
            // made of dots.
            EXPECT_EQ(name.find('.'), 8u) << byte;
            EXPECT_EQ(name.rfind('.'), 8u) << byte;
            EXPECT_NE(name.back(), ' ') << byte;  // the index must name it whole
            for (char ch : name) EXPECT_TRUE(ch > 0x20 && ch < 0x7F) << byte;
            EXPECT_EQ(make_archive_name(serial), name);  // always the same way
        }
    }
}

TEST(ArchiveName, OnlyNamesOfTheSerialRuleAreArchiveFileNames) {
    struct Case {
        // The rule goes by form: a capital B, one dot at index 8, twelve characters once trailing
        // blanks are dropped, and no blank, separator or control character inside. The last name
        // is split into two literals because "\x017" would be read as a single hex escape.
        const char* name;
        bool archive;
    } cases[] = {
        {"B123ABC4.567", true},
        {"BXXXXXXX.XXX", true},
        {"B______e.tcX", true},
        {"B123ABC4.567  ", true},
        {"KORVALIS.ARC", false},
        {"korvalis.arc", false},
        {"KORVALS1.TMP", false},
        {"korvals2.tmp", false},
        {"KORVALIS.CFG", false},
        {"KORVALIS.TTL", false},
        {"korvalis.dft", false},
        {"korvalis.mdl", false},
        {"KORVALIS.HLP", false},
        {"KORVALS2.EXE", false},
        {".. ", false},
        {". ", false},
        {"   ", false},
        {"", false},
        {"b123abc4.567", false},
        {"B123ABC4.56", false},
        {"B123ABC4.5678", false},
        {"B123ABC45678", false},
        {"B12.ABC4.567", false},
        {"B1 3ABC4.567", false},
        {"B123ABC4.5/7", false},
        {"B123\\BC4.567", false},
        {"B123ABC4.5\x01"
         "7",
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_archive_file_name(c.name), c.archive) << c.name;
}

TEST(ArchiveName, SameSerialIgnoresTrailingBlanksAndNuls) {
    using namespace std::string_literals;
    EXPECT_TRUE(same_serial("123ABC4567", "123ABC4567   "));
    EXPECT_TRUE(same_serial("123ABC4567\0\0"s, "123ABC4567 \0"s));
    EXPECT_TRUE(same_serial("", "   "));
    EXPECT_FALSE(same_serial(" 12345", "12345"));
    EXPECT_FALSE(same_serial("abc", "ABC"));
    // Both serials give the file name "B12_34XX.XXX", yet they are different: the serials
    // themselves are compared, not the names made from them.
    EXPECT_FALSE(same_serial("12.34", "12_34"));
}

TEST(ArchiveName, TwoSerialsSharingOneNameAreToldApart) {
    using namespace std::string_literals;
    ArchiveIndex index;
    index.count = 3;
    index.entry[1].file_name = make_archive_name("12.34");
    index.entry[1].serial = "12.34";
    index.entry[2].file_name = make_archive_name("123ABC4567A");
    index.entry[2].serial = "123ABC4567A";
    index.entry[3].file_name = make_archive_name("abc");
    index.entry[3].serial = "abc";
    index.entry[4].file_name = make_archive_name("ZZZ");  // past the count
    index.entry[4].serial = "ZZZ";
    struct Case {
        std::string serial;
        // The slot of an entry with the same file name but another serial, or 0 if there is none.
        // "12_34" meets slot 1, while "12.34" gives 0 because an entry does not clash with its own
        // serial.
        int slot;
    } cases[] = {
        {"12_34", 1},       {"12:34", 1},        {"12.34", 0}, {"12.34  \0"s, 0}, {"123ABC4567B", 2},
        {"123ABC4567A", 0}, {"123ABC4567A ", 0}, {"ABC", 3},  // the same file wherever names ignore case
        {"ZZZ", 0},         {"NEW", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_clash_slot(index, make_archive_name(c.serial), c.serial), c.slot) << c.serial;
}

TEST(ArchiveName, ClashRefusalNamesTheOtherSerial) {
    test::reset_program_state();
    ArchiveIndex index;
    index.count = 1;
    index.entry[1].serial = "12.34  ";
    // The beep is counted from the value before the call, so the test does not depend on where the
    // counter starts.
    const int beeps = ui::beep_count();
    show_name_clash(index, 1);
    EXPECT_EQ(ui::status_lines.line1, "File Name Taken By Serial");
    EXPECT_EQ(ui::status_lines.line2, "12.34");
    EXPECT_EQ(ui::beep_count(), beeps + 1);
}

TEST(ArchiveEntryText, DescriptionsOfACodeplug) {
    editor::RadioConfig r = test::reset_record();
    r.model_number = "KV146-174-C5";
    r.band = editor::VHF_2;
    // The texts come unpadded here, unlike those the index reader returns. A text that does not
    // apply is a single blank, not an empty string, as remote_text shows.
    ArchiveEntry e = describe_codeplug(r);
    EXPECT_EQ(e.model, "KV146-174-C5");
    EXPECT_EQ(e.station_text, "KORVALIS");
    EXPECT_EQ(e.band_text, "VHF 146-174 MHz");
    EXPECT_EQ(e.remote_text, " ");

    r.repeater = 1;
    r.trunked = 1;
    r.band = editor::T801;
    r.remote_installed = 1;
    struct Case {
        // Types 0 to 2 have names, and the values just outside on either side give a blank. With
        // trunked set above, the band goes by its COVERTEL name.
        int16_t type;
        const char* text;
    } cases[] = {{0, "TONE"}, {1, "DC"}, {2, "DIGITAL"}, {3, " "}, {-1, " "}};
    for (const Case& c : cases) {
        r.remote_type = c.type;
        e = describe_codeplug(r);
        EXPECT_EQ(e.remote_text, c.text) << c.type;
        EXPECT_EQ(e.station_text, "REPEATER");
        EXPECT_EQ(e.band_text, "COVERTEL 801");
    }
    r.band = 0;
    EXPECT_EQ(describe_codeplug(r).band_text, " ");
    EXPECT_EQ(save_date_text().size(), 11u);
}

}  // namespace
