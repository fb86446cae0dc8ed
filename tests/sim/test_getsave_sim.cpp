// The GET/SAVE/PROGRAM menu's READ and PROGRAM against the station
// simulator: one table of cases for each (station, simulator commands,
// keys; the boxes on the way, the result, the flags and the record), and
// the paths around them: the read-back verify, the safety copy, the mode
// numbers' checksums.
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <numeric>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/get_screen.h"
#include "archive/mode_page.h"
#include "archive/save_screen.h"
#include "bus/stx_com.h"
#include "editor/radio_config.h"
#include "getsave_sim_support.h"
#include "platform/files.h"
#include "radio/getsave_menu.h"
#include "radio/program_sequence.h"
#include "radio/read_sequence.h"
#include "radio/safety_copy.h"
#include "ui/popwarn.h"

namespace {

using namespace editor;
using test::StationEdit;

const std::string kPos1 = "PLEASE TURN SELECTOR TO POSITION NO. 1";
const std::string kPos2 = "PLEASE TURN SELECTOR TO POSITION NO. 2";
const std::string kPos3 = "PLEASE TURN SELECTOR TO POSITION NO. 3";

std::vector<std::string> first_lines(const std::vector<std::string>& boxes) {
    std::vector<std::string> out;
    for (const std::string& b : boxes) out.push_back(b.substr(0, b.find('|')));
    return out;
}

struct ReadCase {
    const char* name;
    const char* station;
    std::vector<StationEdit> edits;
    std::vector<std::string> keys;   // with simulator commands
    std::vector<std::string> boxes;  // first lines, in order
    bool from_radio;
    bool exit_menu;      // KEY_EXIT left for the menu
    std::string serial;  // radio_config.serial_number after
    int repeater = 0;
    int remote_installed = 0;
    bool repeater_trunked_row = false;  // a model row both repeater and trunked
};
// Printed as its name: test output without memory addresses.
inline void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadOnSim : public test::GetSaveOnSim, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadOnSim, BoxesResultFlagsAndRecord) {
    const ReadCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.station, c.edits));
    if (c.repeater_trunked_row) {
        ModelEntry row = *find_model(model_table, 35, 40, true);
        row.trunked = 1;
        model_table.insert(model_table.begin(), row);
    }
    // As after a GET: a codeplug from the archive, with its serial and its
    // customer. The index knows one of the stations.
    codeplug_from_archive = true;
    radio_config.serial_number = "OLDSERIAL";
    archive::save_customer = "CITY FIRE";
    archive::reset_archive_index();
    archive::archive_index.count = 1;
    archive::archive_index.entry[1].file_name = archive::make_archive_name("23V0410057");
    archive::archive_index.entry[1].serial = "23V0410057";
    archive::archive_index.entry[1].customer = "HARBOUR";
    ASSERT_TRUE(archive::write_archive_index(archive::archive_directory()));
    ui::current_key = ui::KEY_NONE;

    EXPECT_TRUE(run(c.keys, [] { radio::read_codeplug(radio::kGetSaveRow); }));
    // The customer offered for the next SAVE is the index's for the serial
    // read, else none: never the previous station's.
    EXPECT_EQ(archive::save_customer, c.serial == "23V0410057" ? "HARBOUR" : "");
    // The bus's progress notice does not outstay the read.
    EXPECT_NE(ui::status_lines.line1, "Accessing Serial Bus.");
    EXPECT_EQ(first_lines(boxes), c.boxes);
    EXPECT_EQ(codeplug_from_radio, c.from_radio);
    // Only a declined first prompt keeps the archive's codeplug.
    EXPECT_EQ(codeplug_from_archive, c.serial == "OLDSERIAL");
    EXPECT_EQ(ui::current_key == ui::KEY_EXIT, c.exit_menu);
    EXPECT_EQ(radio_config.serial_number, c.serial);
    if (c.from_radio) {
        EXPECT_EQ(radio_config.repeater, c.repeater);
        EXPECT_EQ(radio_config.remote_installed, c.remote_installed);
    }
    // The progress box and every box over it are closed, the screen left.
    EXPECT_EQ(ui::open_popup_count(), 0);
    EXPECT_EQ(ui::screen_title, "");
}

const std::string kNone = "none";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnSim,
    ::testing::Values(
        ReadCase{"BoardAndTransceiver",
                 "vhf2_tone_b.stn",
                 {},
                 {"sim:selector 3", "F2"},
                 {kPos3},
                 true,
                 false,
                 "23V0410057",
                 0,
                 1},
        ReadCase{
            "DeclinedFirstPromptChangesNothing", "vhf2_tone_b.stn", {}, {"F10"}, {kPos3}, false, false, "OLDSERIAL"},
        ReadCase{"BoardAndRepeater",
                 "uhf_repeater_dc_a.stn",
                 {},
                 {"sim:selector 3", "F2"},
                 {kPos3},
                 true,
                 false,
                 "35U0611203",
                 1,
                 1},
        ReadCase{"NoBoardOneRadio",
                 "low2_plain.stn",
                 {},
                 {"sim:unplug", "F2", "F2", "sim:plug", "sim:selector 1", "F2"},
                 {kPos3, kPos2, kPos1},
                 true,
                 false,
                 "13L0307   ",
                 0,
                 0},
        ReadCase{"NoBoardTrunkedRadio",
                 "t800_trunked.stn",
                 {},
                 {"sim:unplug", "F2", "F2", "sim:plug", "sim:selector 1", "F2"},
                 {kPos3, kPos2, kPos1},
                 true,
                 false,
                 "80T0902211",
                 0,
                 0},
        ReadCase{"NoBoardRepeater",
                 "uhf_repeater_dc_a.stn",
                 {},
                 {"sim:unplug", "F2", "sim:plug", "sim:selector 2", "F2", "sim:selector 1", "F2"},
                 {kPos3, kPos2, kPos1},
                 true,
                 false,
                 "35U0611203",
                 1,
                 0},
        ReadCase{"DeclinedAtPosition2",
                 "low2_plain.stn",
                 {},
                 {"sim:unplug", "F2", "F10"},
                 {kPos3, kPos2},
                 false,
                 true,
                 kNone},
        ReadCase{"DeclinedAtPosition1",
                 "low2_plain.stn",
                 {},
                 {"sim:unplug", "F2", "F2", "F10"},
                 {kPos3, kPos2, kPos1},
                 false,
                 true,
                 kNone},
        ReadCase{"NothingToRead",
                 "low2_plain.stn",
                 {},
                 {"sim:unplug", "F2", "F2", "F2", "F2"},
                 {kPos3, kPos2, kPos1, "NOTHING TO READ !!!!!!"},
                 false,
                 true,
                 kNone},
        ReadCase{"BandByteFFWithoutBoard",
                 "low2_plain.stn",
                 {{"transmitter", "B63B: FF"}},
                 {"sim:unplug", "F2", "F2", "sim:plug", "sim:selector 1", "F2", "F2"},
                 {kPos3, kPos2, kPos1, "NOTHING TO READ !!!!!!"},
                 false,
                 true,
                 kNone},
        ReadCase{"OnlyReceiver",
                 "uhf_repeater_dc_a.stn",
                 {},
                 {"sim:unplug", "F2", "sim:plug", "sim:selector 2", "F2", "sim:unplug", "F2", "F2"},
                 {kPos3, kPos2, kPos1, "ONLY RECEIVER WAS READ."},
                 false,
                 true,
                 kNone},
        ReadCase{"BandConflictWithoutBoard",
                 "uhf_repeater_dc_a.stn",
                 {{"receiver", "B63B: 08"}},
                 {"sim:unplug", "F2", "sim:plug", "sim:selector 2", "F2", "sim:selector 1", "F2", "F2"},
                 {kPos3, kPos2, kPos1, "Band Conflict between"},
                 false,
                 true,
                 kNone},
        ReadCase{"ReadConflictTrunkedRepeater",
                 "uhf_repeater_dc_a.stn",
                 {},
                 {"sim:unplug", "F2", "sim:plug", "sim:selector 2", "F2", "sim:selector 1", "F2", "F2"},
                 {kPos3, kPos2, kPos1, "Read Conflict between"},
                 false,
                 true,
                 kNone,
                 0,
                 0,
                 true},
        ReadCase{"BandConflictBehindBoard",
                 "uhf_repeater_dc_a.stn",
                 {{"receiver", "B63B: 08"}},
                 {"sim:selector 3", "F2", "F2"},
                 {kPos3, "Band Conflict between"},
                 false,
                 false,
                 kNone},
        ReadCase{"TransmitterWithoutBand",
                 "vhf2_tone_b.stn",
                 {{"transmitter", "B63B: FF"}},
                 {"sim:selector 3", "F2", "F2"},
                 {kPos3, "Transmitter does not"},
                 false,
                 false,
                 kNone},
        ReadCase{"ModelNotInTable",
                 "vhf2_tone_b.stn",
                 {{"transmitter", "B61F: 7F"}},
                 {"sim:selector 3", "F2", "F2"},
                 {kPos3, "!!! WARNING !!!"},
                 true,
                 false,
                 "23V0410057",
                 0,
                 1},
        ReadCase{"BoardOnlyQuit",
                 "vhf2_tone_b.stn",
                 {},
                 {"sim:selector 3", "sim:off tx", "F2", "F10"},
                 {kPos3, "ONLY REMOTE OPTION !!!"},
                 true,
                 true,
                 kNone,
                 0,
                 1},
        ReadCase{"BoardAndReceiverOnly",
                 "uhf_repeater_dc_a.stn",
                 {},
                 {"sim:selector 3", "sim:off tx", "F2", "F2"},
                 {kPos3, "ONLY REMOTE OPTION PLUS"},
                 true,
                 true,
                 kNone,
                 0,
                 1}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

// ---- A read cut off on the bus ----

class CutOffReadOnSim : public test::GetSaveOnSim {
protected:
    // The title panel's model line, as drawn.
    static std::string title_model() { return test::rstrip(test::text_at(17, 3, 30)); }
};

TEST_F(CutOffReadOnSim, AnUnplugInTheTransmittersReadIsABusFailureAndTheNextReadWorksAtOnce) {
    // The model is not in the table: its warning stops the read after the
    // transmitter's connection is open, and the box is unplugged there.
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn", {{"transmitter", "B61F: 7F"}}));
    radio_config.model_number = "KV-BEFORE";
    ui::draw_model(editor::radio_config.model_text, editor::radio_config.model_number);
    ui::current_key = ui::KEY_NONE;
    EXPECT_TRUE(run({"sim:selector 3", "F2", "sim:unplug", "F2", "sim:plug", "F2"},
                    [] { radio::read_codeplug(radio::kGetSaveRow); }));
    EXPECT_EQ(first_lines(boxes),
              (std::vector<std::string>{kPos3, "!!! WARNING !!!", "READ FAILED: SERIAL BUS ERROR"}));
    EXPECT_NE(radio::read_bus_failure(), 0);
    EXPECT_EQ(boxes.back(),
              "READ FAILED: SERIAL BUS ERROR|" + bus::bus_error_text(radio::read_bus_failure()).substr(1));
    EXPECT_EQ(radio::sequence_result(), radio::phase_a::bus_failure);
    EXPECT_FALSE(codeplug_from_radio);
    EXPECT_NE(ui::current_key, ui::KEY_EXIT);  // READ again from the menu
    EXPECT_EQ(radio_config.serial_number, kNone);
    EXPECT_EQ(title_model(), "Model: " + radio_config.model_number);
    EXPECT_EQ(ui::open_popup_count(), 0);
    // The CLOSE was lost in the unplug: the transmitter is still in its
    // connection, the board passing the bus through to it.
    ASSERT_NE(sim.command("status").find("in a connection"), std::string::npos) << sim.command("status");

    // The next READ reaches the board and the transmitter at once.
    ui::current_key = ui::KEY_NONE;
    EXPECT_TRUE(run({"F2", "F2"}, [] { radio::read_codeplug(radio::kGetSaveRow); }));
    EXPECT_EQ(first_lines(boxes), (std::vector<std::string>{kPos3, "!!! WARNING !!!"}));
    EXPECT_EQ(radio::sequence_result(), radio::phase_a::board_transceiver);
    EXPECT_TRUE(codeplug_from_radio);
    EXPECT_EQ(radio_config.serial_number, "23V0410057");
    EXPECT_EQ(radio::read_bus_failure(), 0);
    EXPECT_EQ(sim.command("status").find("in a connection"), std::string::npos) << sim.command("status");
}

TEST_F(CutOffReadOnSim, ARadioLeftInAConnectionAtItsPositionIsReadAtOnce) {
    // No board: a connection to the single radio at position 1 that a cut
    // off transfer never closed. The box is unplugged until position 1, so
    // only the close there can reach the radio.
    ASSERT_NO_FATAL_FAILURE(start("low2_plain.stn", {}));
    ASSERT_EQ(sim.command("selector 1"), "");
    ASSERT_TRUE(bus::open_connection());
    ASSERT_NE(sim.command("status").find("in a connection"), std::string::npos);
    ui::current_key = ui::KEY_NONE;
    EXPECT_TRUE(run({"sim:unplug", "F2", "F2", "sim:plug", "F2"}, [] { radio::read_codeplug(radio::kGetSaveRow); }));
    EXPECT_EQ(first_lines(boxes), (std::vector<std::string>{kPos3, kPos2, kPos1}));
    EXPECT_EQ(radio::sequence_result(), radio::phase_b::one_radio);
    EXPECT_TRUE(codeplug_from_radio);
    EXPECT_NE(radio_config.serial_number, kNone);
}

// ---- PROGRAM ----

struct ProgramCase {
    const char* name;
    const char* station;
    std::vector<StationEdit> edits;
    std::vector<std::string> keys;   // with simulator commands
    std::vector<std::string> boxes;  // both first lines, in order, the result's box last
    int result;
    std::function<void()> change = {};  // to the record before programming
    const char* logged = "success";     // the result in the operation log
};
// Printed as its name: test output without memory addresses.
inline void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

const std::string kPos1Box = kPos1 + "|Press F2 to Continue Program";
const std::string kPos3Box = kPos3 + "|Press F2 to Continue Program";
const std::string kAccessory = "Accessory connector data differs from|default setting for this radio";
const std::string kSerial = "SERIAL NUMBER DOES NOT MATCH KORVALIS|PROGRAMMING IS INHIBITED";
const std::string kDuplicates = "!!! WARNING !!!|You have duplicated mode names";
const std::string kTxModes = "Number of TX MODES must be 1|Use MOBILE RSS to reduce,";
const std::string kSuccess = "PROGRAMMING WAS|SUCCESSFULL";
const std::string kRadios = "FAILED TO PROGRAM|RADIOS !!!!!!!!!!";
const std::string kReceiver = "FAILED TO PROGRAM|RECEIVER !!!!!!!!";
const std::string kRemote = "FAILED TO PROGRAM|REMOTE OPTION";

class ProgramOnSim : public test::GetSaveOnSim, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramOnSim, BoxesResultWordAndFlags) {
    const ProgramCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.station, c.edits));
    ASSERT_NO_FATAL_FAILURE(read_station());
    if (c.change) c.change();
    codeplug_modified = true;
    ui::current_key = ui::KEY_NONE;
    EXPECT_TRUE(run(c.keys, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(radio::sequence_result(), c.result);
    // Only a whole success clears the flag; a declined prompt ends the menu.
    EXPECT_EQ(codeplug_modified, c.result != 0);
    EXPECT_EQ(ui::current_key == ui::KEY_EXIT, c.result == radio::kProgramDeclined);
    EXPECT_EQ(ui::open_popup_count(), 0);
    EXPECT_EQ(ui::screen_title, "");
    // The log's last line is this PROGRAM's.
    const std::string log = test::slurp(drive_ / "korvalis.log");
    const std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
    EXPECT_NE(last.find("\"operation\":\"program\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"result\":\"" + std::string(c.logged) + "\""), std::string::npos) << last;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOnSim,
    ::testing::Values(
        ProgramCase{"RemotePath", "vhf2_tone_b.stn", {}, {"F2", "F2"}, {kPos3Box, kSuccess}, 0},
        ProgramCase{"DeclinedAtPosition3", "vhf2_tone_b.stn", {}, {"F10"}, {kPos3Box}, -1, {}, "cancelled"},
        ProgramCase{"SerialMismatch",
                    "vhf2_tone_b.stn",
                    {},
                    {"F2", "F2", "F2"},
                    {kPos3Box, kSerial, kRadios},
                    1,
                    [] { radio_config.serial_number = "23V0410058"; },
                    "refused"},
        // The serial as GET gives it back, without the radio's trailing blanks.
        ProgramCase{"SerialWithoutTrailingBlanks",
                    "low2_plain.stn",
                    {},
                    {"F2", "F2", "F2"},
                    {kPos1Box, kAccessory, kSuccess},
                    0,
                    [] { radio_config.serial_number = "13L0307"; }},
        ProgramCase{"SwitchedOffTransmitterBehindBoard",
                    "vhf2_tone_b.stn",
                    {},
                    {"sim:off tx", "F2", "F2"},
                    {kPos3Box, kRadios},
                    1,
                    {},
                    "failed"},
        ProgramCase{
            "BoardFailure", "vhf2_tone_b.stn", {}, {"sim:off board", "F2", "F2"}, {kPos3Box, kRemote}, 4, {}, "failed"},
        ProgramCase{"RepeaterBehindBoard", "uhf_repeater_dc_a.stn", {}, {"F2", "F2"}, {kPos3Box, kSuccess}, 0},
        ProgramCase{"SwitchedOffReceiverBehindBoard",
                    "uhf_repeater_dc_a.stn",
                    {},
                    {"sim:off rx", "F2", "F2"},
                    {kPos3Box, kReceiver},
                    2,
                    {},
                    "failed"},
        ProgramCase{"TransmitterOfTwoModesQuit",
                    "uhf_repeater_dc_a.stn",
                    {{"transmitter", "B626: B6 B7"}},
                    {"F2", "F10", "F2"},
                    {kPos3Box, kTxModes, kRadios},
                    1,
                    {},
                    "failed"},
        ProgramCase{"TransmitterOfTwoModesContinue",
                    "uhf_repeater_dc_a.stn",
                    {{"transmitter", "B626: B6 B7"}},
                    {"F2", "F2", "F2"},
                    {kPos3Box, kTxModes, kSuccess},
                    0},
        ProgramCase{
            "SelectorPathAccessoryKept", "low2_plain.stn", {}, {"F2", "F2", "F2"}, {kPos1Box, kAccessory, kSuccess}, 0},
        ProgramCase{"SelectorPathAccessoryDefault",
                    "low2_plain.stn",
                    {},
                    {"F2", "F8", "F2"},
                    {kPos1Box, kAccessory, kSuccess},
                    0},
        ProgramCase{"SelectorPathDeclined", "low2_plain.stn", {}, {"F10"}, {kPos1Box}, -1, {}, "cancelled"},
        ProgramCase{
            "SwitchedOffRadio", "low2_plain.stn", {}, {"sim:off tx", "F2", "F2"}, {kPos1Box, kRadios}, 1, {}, "failed"},
        ProgramCase{"TrunkedRadio", "t800_trunked.stn", {}, {"F2", "F2"}, {kPos1Box, kSuccess}, 0},
        ProgramCase{"DuplicateModesAbort",
                    "vhf2_tone_b.stn",
                    {},
                    {"F10"},
                    {kDuplicates},
                    -1,
                    [] { radio_config.mode_number[2] = radio_config.mode_number[1]; },
                    "cancelled"},
        ProgramCase{"DuplicateModesContinue",
                    "vhf2_tone_b.stn",
                    {},
                    {"F2", "F2", "F2"},
                    {kDuplicates, kPos3Box, kSuccess},
                    0,
                    [] { radio_config.mode_number[2] = radio_config.mode_number[1]; }},
        // The board switched off at the receiver's accessory box: the
        // receiver's writes through it fail, and so does the board: no box.
        ProgramCase{"ReceiverAndBoardFail",
                    "uhf_repeater_dc_a.stn",
                    {{"receiver", "B510: 20 06 20 00 A0 03 20 00 A0 02 A0 01 00 00 00 00"}},
                    {"F2", "sim:off board", "F2"},
                    {kPos3Box, kAccessory},
                    6,
                    {},
                    "failed"}),
    [](const ::testing::TestParamInfo<ProgramCase>& p) { return std::string(p.param.name); });

class GetSaveMenuOnSim : public test::GetSaveOnSim {};

TEST_F(GetSaveMenuOnSim, NoCodeplugNoProgramAndNoSave) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    std::string third;
    platform::key_push_action([&] { third = test::rstrip(test::text_at(21, 15, 40)); });
    EXPECT_TRUE(run({"F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    EXPECT_EQ(boxes, (std::vector<std::string>{"A CodePlug Must Be READ|Via GET/SAVE Function"}));
    EXPECT_NE(third.find("Before PROGRAM"), std::string::npos);
    bool ready = true;
    platform::key_push_action([&] { third = test::rstrip(test::text_at(21, 15, 40)); });
    EXPECT_TRUE(run({"F2"}, [&] { ready = radio::codeplug_ready_to_save(); }));
    EXPECT_FALSE(ready);
    EXPECT_NE(third.find("Before file is archived"), std::string::npos);
    EXPECT_EQ(sim.command("status").find("OPEN_1 seen"), std::string::npos) << "nothing went out on the bus";
}

}  // namespace

namespace {

// The first three text rows of the warning box on the screen, trimmed.
std::vector<std::string> box_rows() {
    std::vector<std::string> rows;
    for (int row = 13; row <= 15; ++row) {
        std::string text = test::rstrip(test::text_at(21, row, 40));
        text.erase(0, text.find_first_not_of(' '));
        rows.push_back(text);
    }
    return rows;
}

class VerifyOnSim : public test::GetSaveOnSim {};

TEST_F(VerifyOnSim, AWriteTheRadioDidNotTakeFailsTheUnitNamingItsField) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    ASSERT_NO_FATAL_FAILURE(read_station());
    // Mode 2 (record B6A2) moves 25 kHz: its TX word's low byte (B6A6)
    // changes, and the radio keeps the old one.
    radio_config.transmitter.frequency[2] += 25.0;
    ASSERT_EQ(sim.command("ignore tx B6A6"), "");
    codeplug_modified = true;
    std::vector<std::string> verify_box;
    platform::key_push(test::fkey(2));
    platform::key_push_action([&] { verify_box = box_rows(); });
    EXPECT_TRUE(run({"F2", "F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    EXPECT_EQ(verify_box,
              (std::vector<std::string>{"VERIFY FAILED: READ-BACK DIFFERS", "TRANSMITTER mode 2 TX frequency", ""}));
    // The transmitter took some of its writes: a partial program, told.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1],
              "STOPPED. SAFETY COPY " + radio::last_program_report().safety_copy + "|TRANSMITTER: PARTLY PROGRAMMED");
    EXPECT_EQ(radio::sequence_result(), 1);
    EXPECT_TRUE(codeplug_modified);
    EXPECT_EQ(sim.dump("tx", 0xB6A5, 2), (std::vector<uint8_t>{0x0C, 0x35}));
}

TEST_F(VerifyOnSim, AChangedModeNumberLeavesEveryRecordsChecksumRight) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    ASSERT_NO_FATAL_FAILURE(read_station());
    ASSERT_EQ(radio_config.mode_number[3], 5);
    radio_config.mode_number[3] = 7;
    radio_config.mode_number[1] = 3;  // was numbered by its position
    EXPECT_TRUE(run({"F2", "F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    ASSERT_EQ(radio::sequence_result(), 0);
    const std::vector<uint8_t> records = sim.dump("tx", 0xB68D, 6 * 21);
    ASSERT_EQ(records.size(), 6u * 21);
    for (int k = 0; k < 6; ++k) {
        const auto begin = records.begin() + 21 * k;
        EXPECT_EQ(std::accumulate(begin, begin + 21, 0) % 256, 0) << "record " << k + 1;
    }
    EXPECT_EQ(records[0], 0x83);
    EXPECT_EQ(records[2 * 21], 0x87);
    EXPECT_EQ(records[1 * 21], 0x2F) << "numbered by its position, as before";
}

// ---- The safety copy ----

class SafetyCopyOnSim : public test::GetSaveOnSim, public ::testing::WithParamInterface<const char*> {
protected:
    std::filesystem::path safety() const { return drive_ / "ARC" / "SAFETY"; }
};

TEST_P(SafetyCopyOnSim, GotBackItIsTheCodeplugTheStationHeld) {
    // A copy is kept only when a write follows: the trunked radio, which
    // gets no modes, is given an accessory checksum to put right.
    std::vector<StationEdit> edits;
    if (std::string(GetParam()) == "t800_trunked.stn")
        edits.push_back({"transmitter", "B500: 41 50 02 00 00 00 00 01 0C 00 00 00 00 00 00 00"});
    ASSERT_NO_FATAL_FAILURE(start(GetParam(), edits));
    ASSERT_NO_FATAL_FAILURE(read_station());
    const std::string serial = radio_config.serial_number;
    // What the station held, as an archive file gives it.
    RadioConfig second = radio_config;
    const bool two_pages = radio_config.mode_count > kModeSlots;
    if (two_pages) {
        ASSERT_EQ(archive::read_mode_page(2, second), archive::PageRead::loaded);
    }
    const std::vector<std::string> held = archive::encode_archive_file(radio_config, second);
    const std::string page1 = test::slurp(drive_ / "ARC" / archive::page_file_name(1));
    const std::string page2 = test::slurp(drive_ / "ARC" / archive::page_file_name(2));

    // Changed before programming: the copy holds the old values.
    radio_config.transmitter.frequency[1] += 5.0;
    radio_config.rx_level = 200;
    const bool repeater = radio_config.repeater == 1;
    std::vector<std::string> keys{"F2", "F2"};
    // Programming a DIGITAL board with flat audio warns about it.
    if (radio_config.remote_type == REMOTE_DIGITAL && radio_config.rx_audio_path == "0") keys.push_back("F2");
    EXPECT_TRUE(run(keys, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    ASSERT_EQ(radio::sequence_result(), 0);

    const std::string name = radio::last_program_report().safety_copy;
    const std::filesystem::path folder = safety() / archive::make_archive_name(serial);
    std::vector<std::string> lines;
    {
        std::ifstream in(folder / name);
        ASSERT_TRUE(in) << name;
        for (std::string line; std::getline(in, line);) lines.push_back(archive::line_value(line));
    }
    std::vector<std::string> expected;
    for (const std::string& line : held) {
        std::string text = archive::line_text(line);
        text.pop_back();  // the LF
        expected.push_back(archive::line_value(text));
    }
    EXPECT_EQ(lines, expected);
    // The codeplug's own page files are untouched.
    EXPECT_EQ(test::slurp(drive_ / "ARC" / archive::page_file_name(1)), page1);
    EXPECT_EQ(test::slurp(drive_ / "ARC" / archive::page_file_name(2)), page2);

    // Its own index names it; GET reads it.
    const std::string directory = radio::safety_directory("C:\\ARC", serial);
    ASSERT_EQ(archive::read_archive_index(directory), 1);
    EXPECT_EQ(archive::archive_index.entry[1].file_name, name);
    EXPECT_TRUE(archive::same_serial(archive::archive_index.entry[1].serial, serial));
    EXPECT_EQ(test::rstrip(archive::archive_index.entry[1].customer).substr(0, 7), "SAFETY ");
    RadioConfig got = radio_config;
    ASSERT_TRUE(archive::read_archive_file(directory, name, got));
    EXPECT_EQ(got.rx_level, second.rx_level);
    EXPECT_EQ(got.mode_count, repeater ? 1 : second.mode_count);
}

INSTANTIATE_TEST_SUITE_P(Stations, SafetyCopyOnSim,
                         // Two mode pages: test_safety_copy (the bus takes
                         // a minute over 110 modes).
                         ::testing::Values("vhf2_tone_b.stn", "uhf_repeater_dc_a.stn", "t800_trunked.stn"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             std::string name = p.param;
                             return name.substr(0, name.find('_'));
                         });

TEST_F(SafetyCopyOnSim, ACopyThatCannotBeWrittenAsksFirst) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    ASSERT_NO_FATAL_FAILURE(read_station());
    radio_config.transmitter.frequency[1] += 5.0;
    const std::vector<uint8_t> before = sim.dump("tx", 0xB68D, 21);
    const std::string question = "SAFETY COPY CANNOT BE WRITTEN";

    platform::inject_file_error(ENOSPC, 1000, platform::FileOp::write);
    EXPECT_TRUE(run({"F2", "F10"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    EXPECT_EQ(first_lines(boxes), (std::vector<std::string>{kPos3, question}));
    EXPECT_EQ(radio::sequence_result(), -1);
    EXPECT_EQ(sim.dump("tx", 0xB68D, 21), before) << "nothing written without the copy";

    // Asked once, before the first write: the station's copy is one.
    EXPECT_TRUE(run({"F2", "F2", "F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    platform::inject_file_error(0, 0);
    EXPECT_EQ(first_lines(boxes), (std::vector<std::string>{kPos3, question, "PROGRAMMING WAS"}));
    EXPECT_EQ(radio::sequence_result(), 0);
    EXPECT_NE(sim.dump("tx", 0xB68D, 21), before);
}

}  // namespace

namespace {

class AfterImageOnSim : public test::GetSaveOnSim {
protected:
    // "B6A6: 35 -> 3A" for each byte of the unit that differs from the
    // station's after-image.
    std::vector<std::string> differences_from_after_image(const std::string& unit, const std::string& sim_unit,
                                                          uint16_t from, uint16_t to) {
        const test::ImageMemory after =
            test::station_unit(test::SimProcess::stations_dir() + "/vhf2_tone_b.after", unit);
        const uint16_t kFrom = from;
        const int kCount = to - from;
        const std::vector<uint8_t> got = sim.dump(sim_unit, kFrom, kCount);
        EXPECT_EQ(got.size(), static_cast<size_t>(kCount));
        std::vector<std::string> differing;
        for (int i = 0; i < kCount && i < static_cast<int>(got.size()); ++i) {
            const auto address = static_cast<uint16_t>(kFrom + i);
            if (got[static_cast<size_t>(i)] != after.at(address)) {
                char text[32];
                std::snprintf(text, sizeof text, "%04X: %02X -> %02X", address, after.at(address),
                              got[static_cast<size_t>(i)]);
                differing.push_back(text);
            }
        }
        return differing;
    }
};

// The station read, saved, its archive file changed by hand in one mode's
// transmit frequency, got back and programmed: against the station's
// after-image only that frequency's bytes and that record's checksum
// differ. What the file does not carry and the station says of itself (the
// Q33 header variant, the board's option flag) is taken from the station
// while programming, as after a READ.
TEST_F(AfterImageOnSim, OneModeChangedInTheArchiveFileChangesOnlyItsFrequencyAndChecksum) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    ASSERT_NO_FATAL_FAILURE(read_station());
    ASSERT_EQ(radio_config.model_variant, 1);
    ASSERT_EQ(radio_config.tx_option_flag, 1);
    EXPECT_TRUE(run({"F8", "F2"}, [] { archive::save_screen(5); }));
    ASSERT_FALSE(editor::codeplug_modified);

    // Mode 2's M5 line: header lines 1-47, nine lines per conventional mode.
    const std::filesystem::path file = drive_ / "ARC" / archive::make_archive_name(radio_config.serial_number);
    std::vector<std::string> lines;
    {
        std::istringstream in(test::slurp(file));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    constexpr size_t kModeTwoTxLine = 47 + 9 + 5;
    ASSERT_GT(lines.size(), kModeTwoTxLine);
    ASSERT_EQ(lines[kModeTwoTxLine - 1], "151.62500;\r");
    lines[kModeTwoTxLine - 1] = "151.65000;\r";  // word 0C35 -> 0C3A
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    test::spit(file, text);

    EXPECT_TRUE(run({"F8", "F2"}, [] { archive::get_screen(5); }));
    ASSERT_TRUE(editor::codeplug_from_archive);
    EXPECT_EQ(radio_config.transmitter.frequency[2], 151650.0);
    EXPECT_TRUE(run({"F2", "F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    ASSERT_EQ(radio::sequence_result(), 0);

    // Mode 2 is the record at B6A2: its TX word's low byte and its checksum.
    EXPECT_EQ(differences_from_after_image("transmitter", "tx", 0xB500, 0xB70B),
              (std::vector<std::string>{"B6A6: 35 -> 3A", "B6B6: 60 -> 5B"}));
    EXPECT_EQ(differences_from_after_image("board", "board", 0xB600, 0xB705), std::vector<std::string>{});
}

}  // namespace

namespace {

class ModeCountOnSim : public test::GetSaveOnSim {};

// A codeplug of more modes than the radio has: only the radio's own
// records are written; the bytes after its table stay as they were.
TEST_F(ModeCountOnSim, NoRecordPastTheRadiosOwnTableIsWritten) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn", {{"transmitter", "B626: B6 F6"}}));
    ASSERT_NO_FATAL_FAILURE(read_station());
    ASSERT_EQ(radio_config.mode_count, 5);
    const std::vector<uint8_t> sixth = sim.dump("tx", 0xB6F6, 21);
    const std::vector<uint8_t> fifth = sim.dump("tx", 0xB6E1, 21);
    radio_config.mode_count = 6;
    radio_config.receiver.frequency[6] = radio_config.receiver.frequency[1];
    radio_config.transmitter.frequency[6] = radio_config.transmitter.frequency[1];
    radio_config.receiver.squelch_type[6] = radio_config.transmitter.squelch_type[6] = SQUELCH_CARRIER;
    radio_config.mode_number[6] = 6;
    radio_config.transmitter.frequency[5] += 5.0;  // so that the radio's own records are written anew
    EXPECT_TRUE(run({"F2", "F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    EXPECT_EQ(radio::sequence_result(), 0);
    EXPECT_EQ(sim.dump("tx", 0xB6F6, 21), sixth);
    EXPECT_NE(sim.dump("tx", 0xB6E1, 21), fifth) << "the radio's last record was written";
}

}  // namespace

namespace {

// ---- Only what differs is written ----

// Programming with the safety copy, whose read of the unit shows which
// bytes already hold their values: those are not written again, and the
// read-back still proves every one of them. The station is programmed once
// first, so that it holds the codeplug in the record byte for byte.
class WriteWhatDiffersOnSim : public test::GetSaveOnSim {
protected:
    void start_programmed(const std::string& file) {
        trace_ = drive_ / "sim.trace";
        ASSERT_NO_FATAL_FAILURE(start(file, {}, {"--trace", trace_.string()}));
        ASSERT_NO_FATAL_FAILURE(read_station());
        ASSERT_EQ(program(), 0);
        ASSERT_FALSE(sent("WRITE_BYTE").empty());
    }
    int program() {
        EXPECT_TRUE(run({"F2", "F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
        return radio::sequence_result();
    }
    // What the station's run sent of one request kind, without the line
    // speed: "WRITE_BYTE B6A6 = 3A".
    std::vector<std::string> sent(const std::string& kind) const {
        std::vector<std::string> found;
        for (const std::string& request : test::SimProcess::traced_requests(trace_.string())) {
            const std::string what = request.substr(request.find(' ') + 1);
            if (what.rfind(kind, 0) == 0) found.push_back(what);
        }
        return found;
    }
    // What it sent of that kind after the first `before` of them.
    std::vector<std::string> sent_after(const std::string& kind, size_t before) const {
        std::vector<std::string> found = sent(kind);
        found.erase(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(std::min(before, found.size())));
        return found;
    }

    std::filesystem::path trace_;
};

TEST_F(WriteWhatDiffersOnSim, TheCodeplugTheStationHoldsSendsNoWriteAndVerifiesClean) {
    ASSERT_NO_FATAL_FAILURE(start_programmed("vhf2_tone_b.stn"));
    const std::vector<uint8_t> before = sim.dump("tx", 0xB500, 0x300);
    const size_t writes = sent("WRITE_BYTE").size();
    const size_t reads = sent("READ_BYTES").size();
    EXPECT_EQ(program(), 0);
    EXPECT_EQ(first_lines(boxes),
              (std::vector<std::string>{"PLEASE TURN SELECTOR TO POSITION NO. 3", "PROGRAMMING WAS"}))
        << "no verify box";
    EXPECT_EQ(sent_after("WRITE_BYTE", writes), std::vector<std::string>{});
    EXPECT_FALSE(sent_after("READ_BYTES", reads).empty()) << "the safety copy and the read-back still read";
    EXPECT_EQ(sim.dump("tx", 0xB500, 0x300), before);
}

TEST_F(WriteWhatDiffersOnSim, OneChangedModeWritesOnlyItsBytesAndItsChecksum) {
    ASSERT_NO_FATAL_FAILURE(start_programmed("vhf2_tone_b.stn"));
    const size_t writes = sent("WRITE_BYTE").size();
    radio_config.transmitter.frequency[2] += 25.0;  // mode 2 (record B6A2): word 0C35 -> 0C3A
    EXPECT_EQ(program(), 0);
    EXPECT_EQ(sent_after("WRITE_BYTE", writes),
              (std::vector<std::string>{"WRITE_BYTE B6A6 = 3A", "WRITE_BYTE B6B6 = 5B"}));
}

// A codeplug READ from the station and PROGRAMmed with only the board's
// receive level changed: the board gets that one byte, and the transmitter
// only what the program sets on every such radio, the Q33 header variant
// (model code B 20 -> 14 and the header's checksum), which the read does not
// count as a change. Read back, the station is then the codeplug: a READ
// and a PROGRAM with nothing changed send no write to any unit.
TEST_F(WriteWhatDiffersOnSim, OnlyTheBoardsReceiveLevelChangedWritesItAndTheHeaderVariant) {
    trace_ = drive_ / "sim.trace";
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn", {}, {"--trace", trace_.string()}));
    // Each unit's writes: "7680 WRITE_BYTE B62C = 14" at a radio's rate,
    // "9600 ..." at the board's.
    auto writes = [this] {
        std::vector<std::string> found;
        for (const std::string& request : test::SimProcess::traced_requests(trace_.string()))
            if (request.find(" WRITE_BYTE ") != std::string::npos) found.push_back(request);
        return found;
    };
    ASSERT_NO_FATAL_FAILURE(read_station());
    ASSERT_EQ(radio_config.model_variant, 1);
    ASSERT_EQ(radio_config.rx_level, 0x96);
    radio_config.rx_level = 0x97;
    EXPECT_EQ(program(), 0);
    EXPECT_EQ(writes(), (std::vector<std::string>{"7680 WRITE_BYTE B62C = 14", "7680 WRITE_BYTE B62E = 9F",
                                                  "9600 WRITE_BYTE B621 = 97"}));

    const size_t before = writes().size();
    ASSERT_NO_FATAL_FAILURE(read_station());
    EXPECT_EQ(radio_config.model_variant, 0);
    EXPECT_EQ(radio_config.rx_level, 0x97);
    EXPECT_EQ(program(), 0);
    EXPECT_EQ(writes().size(), before) << "nothing changed, nothing written";
}

// The plain program, without the safety copy, writes every byte as ever.
TEST_F(WriteWhatDiffersOnSim, WithoutTheSafetyCopyEveryByteIsWritten) {
    ASSERT_NO_FATAL_FAILURE(start_programmed("vhf2_tone_b.stn"));
    const size_t writes = sent("WRITE_BYTE").size();
    int result = -99;
    EXPECT_TRUE(run({"F2", "F2"}, [&] { result = radio::program_sequence({.safety_copy = false, .verify = false}); }));
    EXPECT_EQ(result, 0);
    // Five records of 21 bytes at least, and the board's bytes.
    EXPECT_GT(sent_after("WRITE_BYTE", writes).size(), 5u * 21);
}

// The plain program without the read cache, the baseline the programming
// benchmark measures against: every read goes to the wire as asked, and
// the writes and the memory they leave are those of the cached program.
TEST_F(WriteWhatDiffersOnSim, WithoutTheReadCacheTheSameWritesAndMoreReads) {
    ASSERT_NO_FATAL_FAILURE(start_programmed("vhf2_tone_b.stn"));
    radio_config.transmitter.frequency[2] += 25.0;
    struct Pass {
        std::vector<std::string> writes;
        size_t reads = 0;
        std::vector<uint8_t> radio;
    };
    auto pass = [this](bool read_cache) {
        const size_t writes = sent("WRITE_BYTE").size();
        const size_t reads = sent("READ_BYTES").size();
        int result = -99;
        EXPECT_TRUE(run({"F2"}, [&] {
            result = radio::program_sequence({.safety_copy = false, .verify = false, .read_cache = read_cache});
        }));
        EXPECT_EQ(result, 0);
        return Pass{sent_after("WRITE_BYTE", writes), sent("READ_BYTES").size() - reads, sim.dump("tx", 0xB500, 0x300)};
    };
    const Pass cached = pass(true);
    const Pass wire = pass(false);
    EXPECT_EQ(wire.writes, cached.writes);
    EXPECT_EQ(wire.radio, cached.radio);
    EXPECT_GT(wire.reads, cached.reads);
}

}  // namespace

namespace {

// ---- What a PROGRAM leaves: the station's memory, its safety copies, the box ----

struct StationCase {
    const char* name;
    const char* station;
    std::vector<StationEdit> edits;
    // After the station is read: simulator commands, a SAVE and GET, a
    // READ of its own; the codeplug then is what the station held.
    std::function<void(test::GetSaveOnSim&)> prepare;
    std::function<void()> change;   // to the codeplug before programming
    std::vector<std::string> keys;  // the last answers the result's box
    std::vector<std::string> box;   // that box's four rows; "@" the safety copy's name
    int result;
    std::string changed;                    // the units whose memory the program changed
    int generations;                        // of the station, after
    std::vector<uint16_t> board_kept = {};  // board bytes that must keep their value
};
// Printed as its name: test output without memory addresses.
inline void PrintTo(const StationCase& c, std::ostream* os) { *os << c.name; }

class ProgramStationOnSim : public test::GetSaveOnSim, public ::testing::WithParamInterface<StationCase> {
public:
    void command(const std::string& c) { EXPECT_EQ(sim.command(c), "") << c; }
    template <class Body>
    void answer(const std::vector<std::string>& keys, Body&& body) {
        EXPECT_TRUE(run(keys, body)) << ::testing::PrintToString(boxes);
    }

protected:
    struct Memory {
        std::vector<uint8_t> tx, rx, board;
    };
    Memory memory() {
        Memory m;
        m.tx = sim.dump("tx", 0xB500, 0x300);
        if (sim.has("receiver")) m.rx = sim.dump("rx", 0xB500, 0x300);
        if (sim.has("board")) m.board = sim.dump("board", 0xB600, 0x110);
        return m;
    }
    static std::vector<std::string> four_rows() {
        std::vector<std::string> rows;
        for (int row = 13; row <= 16; ++row) {
            std::string text = test::rstrip(test::text_at(21, row, 40));
            text.erase(0, text.find_first_not_of(' '));
            rows.push_back(text);
        }
        return rows;
    }
    int generations(const std::string& serial) {
        const archive::ArchiveIndex kept = archive::archive_index;
        const int count = archive::read_archive_index(radio::safety_directory("C:\\ARC", serial));
        archive::archive_index = kept;
        return count;
    }
};

std::string archive_text(const RadioConfig& record) {
    std::string text;
    for (const std::string& line : archive::encode_archive_file(record, record)) text += archive::line_text(line);
    return text;
}

TEST_P(ProgramStationOnSim, MemoryCopiesAndBox) {
    const StationCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.station, c.edits));
    ASSERT_NO_FATAL_FAILURE(read_station());
    if (c.prepare) c.prepare(*this);
    const std::string serial = radio_config.serial_number;
    const std::string held = archive_text(radio_config);
    if (c.change) c.change();
    codeplug_modified = true;
    const Memory before = memory();

    std::vector<std::string> rows;
    boxes.clear();
    script(std::vector<std::string>(c.keys.begin(), c.keys.end() - 1));
    platform::key_push_action([&] { rows = four_rows(); });
    script({c.keys.back()});
    bool returned = true;
    try {
        radio::program_codeplug(radio::kGetSaveRow);
    } catch (const platform::KeyboardScriptEnded&) {
        returned = false;
    }
    platform::key_clear();
    EXPECT_TRUE(returned) << "the script ran dry";

    const std::string copy = radio::last_program_report().safety_copy;
    std::vector<std::string> expected = c.box;
    for (std::string& row : expected)
        if (const size_t at = row.find('@'); at != std::string::npos) row.replace(at, 1, copy);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(radio::sequence_result(), c.result);
    EXPECT_EQ(codeplug_modified, c.result != 0);

    const Memory after = memory();
    auto changed = [&](const char* unit) { return c.changed.find(unit) != std::string::npos; };
    EXPECT_EQ(after.tx != before.tx, changed("tx")) << "transmitter";
    EXPECT_EQ(after.rx != before.rx, changed("rx")) << "receiver";
    EXPECT_EQ(after.board != before.board, changed("board")) << "board";
    for (const uint16_t address : c.board_kept)
        EXPECT_EQ(after.board.at(address - 0xB600u), before.board.at(address - 0xB600u)) << std::hex << address;

    // Each generation is the station as it was, GET-able from its directory.
    EXPECT_EQ(generations(serial), c.generations);
    EXPECT_EQ(copy.empty(), c.generations == 0);
    if (!copy.empty()) {
        RadioConfig got = radio_config;
        ASSERT_TRUE(archive::read_archive_file(radio::safety_directory("C:\\ARC", serial), copy, got))
            << ui::status_lines.line1 << " / " << ui::status_lines.line2;
        got.serial_number = serial;
        got.tx_option_flag = radio_config.tx_option_flag;  // not archived
        EXPECT_EQ(archive_text(got), held);
    }
}

const std::vector<std::string> kRadiosBox{"FAILED TO PROGRAM", "RADIOS !!!!!!!!!!", "CHECK EQUIPMENT",
                                          "TO CONTINUE PRESS F2"};
void save_and_get(test::GetSaveOnSim& s) {
    auto& station = static_cast<ProgramStationOnSim&>(s);
    station.answer({"F8", "F2"}, [] { archive::save_screen(5); });
    station.answer({"F8", "F2"}, [] { archive::get_screen(5); });
    ASSERT_TRUE(codeplug_from_archive);
}
// Another codeplug for the board than the one it holds.
void board_values() {
    radio_config.rx_level = 200;
    radio_config.tone_function[3] = 4;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramStationOnSim,
    ::testing::Values(
        // Station A's codeplug, station B at the bench: nothing is written,
        // no copy is kept under either serial.
        StationCase{"SerialMismatchWithBoard",
                    "vhf2_tone_b.stn",
                    {},
                    {},
                    [] {
                        radio_config.serial_number = "23V0410058";
                        board_values();
                    },
                    {"F2", "F2", "F2"},
                    kRadiosBox,
                    1,
                    "",
                    0},
        // The board does not answer its probe: no unit is written.
        StationCase{"BoardProbeFails",
                    "vhf2_tone_b.stn",
                    {},
                    [](test::GetSaveOnSim& s) { static_cast<ProgramStationOnSim&>(s).command("off board"); },
                    [] {
                        radio_config.transmitter.frequency[2] += 25.0;
                        board_values();
                    },
                    {"F2", "F2"},
                    {"FAILED TO PROGRAM", "REMOTE OPTION", "NOTHING WAS PROGRAMMED", "CHECK EQUIPMENT"},
                    4,
                    "",
                    0},
        // After a GET the transmitter gives the station's facts: switched
        // off, nothing is written, the board's option byte least of all.
        StationCase{"TransmitterOffAfterGet",
                    "vhf2_tone_b.stn",
                    {},
                    [](test::GetSaveOnSim& s) {
                        save_and_get(s);
                        static_cast<ProgramStationOnSim&>(s).command("off tx");
                    },
                    board_values,
                    {"F2", "F2"},
                    kRadiosBox,
                    1,
                    "",
                    0},
        // A READ with the transmitter off gives the board alone: its
        // codeplug programs that board, and leaves what the radio decides.
        StationCase{"BoardReadAloneProgramsItsBoard",
                    "vhf2_tone_b.stn",
                    {},
                    [](test::GetSaveOnSim& s) {
                        auto& station = static_cast<ProgramStationOnSim&>(s);
                        station.command("off tx");
                        station.answer({"F2", "F2"}, [] { radio::read_codeplug(radio::kGetSaveRow); });
                        ASSERT_EQ(radio::sequence_result(), radio::phase_a::board_only);
                    },
                    board_values,
                    {"F2", "F2"},
                    {"PROGRAMMING WAS", "SUCCESSFULL", "TO CONTINUE PRESS F2", ""},
                    0,
                    "board",
                    1,
                    {radio::board_map::station_kind, radio::board_map::option}},
        // F10 at the receiver's question, the transmitter written: told.
        StationCase{"DeclinedAtTheReceiverAfterTheTransmitter",
                    "uhf_repeater_dc_a.stn",
                    {{"receiver", "B624: B6 8D B6 B7"}},
                    {},
                    [] { radio_config.transmitter.frequency[1] += 5.0; },
                    {"F2", "F10", "F2"},
                    {"STOPPED. SAFETY COPY @", "TRANSMITTER: PROGRAMMED", "RECEIVER: NOT PROGRAMMED",
                     "REMOTE OPTION: PROGRAMMED"},
                    2,
                    "tx",
                    1},
        // The transmitter keeps one byte: partly programmed, told; the
        // board still gets its codeplug.
        StationCase{"FailedVerify",
                    "vhf2_tone_b.stn",
                    {},
                    [](test::GetSaveOnSim& s) { static_cast<ProgramStationOnSim&>(s).command("ignore tx B6A6"); },
                    [] {
                        radio_config.transmitter.frequency[2] += 25.0;
                        board_values();
                    },
                    {"F2", "F2", "F2"},
                    {"STOPPED. SAFETY COPY @", "TRANSMITTER: PARTLY PROGRAMMED", "REMOTE OPTION: PROGRAMMED", ""},
                    1,
                    "tx board",
                    1}),
    [](const ::testing::TestParamInfo<StationCase>& p) { return std::string(p.param.name); });

// Programmed twice: two generations, the older the station before the
// first program, the newer the station between the two.
TEST_F(ProgramStationOnSim, TwoProgramsKeepTwoGenerationsEachTheStationAsItWas) {
    ASSERT_NO_FATAL_FAILURE(start("vhf2_tone_b.stn"));
    ASSERT_NO_FATAL_FAILURE(read_station());
    const std::string serial = radio_config.serial_number;
    const std::string first = archive_text(radio_config);
    radio_config.transmitter.frequency[2] += 25.0;
    radio_config.rx_level = 200;
    EXPECT_TRUE(run({"F2", "F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    ASSERT_EQ(radio::sequence_result(), 0);
    const std::string older = radio::last_program_report().safety_copy;
    const std::string second = archive_text(radio_config);
    radio_config.tone_function[3] = 4;
    EXPECT_TRUE(run({"F2", "F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    ASSERT_EQ(radio::sequence_result(), 0);
    const std::string newer = radio::last_program_report().safety_copy;
    ASSERT_LT(older, newer);
    EXPECT_EQ(generations(serial), 2);

    // The older one brought back as a technician does: GET from the
    // station's safety directory, then PROGRAM.
    const std::string directory = radio::safety_directory("C:\\ARC", serial);
    for (const auto& [name, text] : {std::pair{older, first}, std::pair{newer, second}}) {
        RadioConfig got = radio_config;
        ASSERT_TRUE(archive::read_archive_file(directory, name, got));
        got.serial_number = serial;
        got.tx_option_flag = radio_config.tx_option_flag;
        EXPECT_EQ(archive_text(got), text) << name;
    }
    ASSERT_TRUE(archive::read_archive_file(directory, older, radio_config));
    radio_config.serial_number = serial;
    codeplug_from_radio = false;
    codeplug_from_archive = true;
    EXPECT_TRUE(run({"F2", "F2"}, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    ASSERT_EQ(radio::sequence_result(), 0);
    EXPECT_EQ(generations(serial), 3) << "the station, as it was, kept first";
    RadioConfig now_held = radio_config;
    radio_config = RadioConfig{};
    reset_codeplug();
    reset_remote_option();
    ASSERT_NO_FATAL_FAILURE(read_station());
    EXPECT_EQ(archive_text(radio_config), first) << "the station holds what it held before the first program";
}

// A codeplug got back from a safety copy that could not read a unit (and
// had no earlier copy of it) holds reset values there: programming it
// never writes that unit, tells it as not programmed and says why.
struct NotHeldCase {
    const char* name;
    const char* station;
    editor::HeldUnits held;
    std::vector<std::string> keys;
    std::vector<std::string> box;  // "@" the safety copy's name
    std::string changed;
    std::string not_held;
};

class ProgramCopyLackingOnSim : public ProgramStationOnSim {
protected:
    void program_copy(const NotHeldCase& c) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start(c.station));
        ASSERT_NO_FATAL_FAILURE(read_station());
        const std::string serial = radio_config.serial_number;
        radio_config.transmitter.frequency[1] += 5.0;
        board_values();
        const std::string directory = radio::safety_directory("C:\\ARC", serial);
        std::string kept;
        std::string why;
        ASSERT_TRUE(radio::write_generation(directory, serial, radio_config, radio_config, std::time(nullptr) - 3600,
                                            kept, why, c.held))
            << why;
        // Brought back as a technician does: GET from the station's
        // safety directory.
        config::config.archive_path.set(directory);
        answer({"F8", "F2"}, [] { archive::get_screen(5); });
        ASSERT_TRUE(codeplug_from_archive);
        ASSERT_EQ(editor::codeplug_held, c.held);
        codeplug_modified = true;
        const Memory before = memory();

        std::vector<std::string> rows;
        script(std::vector<std::string>(c.keys.begin(), c.keys.end() - 1));
        platform::key_push_action([&] { rows = four_rows(); });
        script({c.keys.back()});
        bool returned = true;
        try {
            radio::program_codeplug(radio::kGetSaveRow);
        } catch (const platform::KeyboardScriptEnded&) {
            returned = false;
        }
        platform::key_clear();
        EXPECT_TRUE(returned) << "the script ran dry";
        std::vector<std::string> expected = c.box;
        for (std::string& row : expected)
            if (const size_t at = row.find('@'); at != std::string::npos)
                row.replace(at, 1, radio::last_program_report().safety_copy);
        EXPECT_EQ(rows, expected);
        EXPECT_NE(radio::sequence_result(), 0);
        EXPECT_TRUE(codeplug_modified);
        EXPECT_EQ(ui::status_lines.line1, "Not Held By The Copy, Not Programmed:");
        EXPECT_EQ(ui::status_lines.line2, c.not_held);

        const Memory after = memory();
        auto changed = [&](const char* unit) { return c.changed.find(unit) != std::string::npos; };
        EXPECT_EQ(after.tx != before.tx, changed("tx")) << "transmitter";
        EXPECT_EQ(after.rx != before.rx, changed("rx")) << "receiver";
        EXPECT_EQ(after.board != before.board, changed("board")) << "board";
    }
};

TEST_F(ProgramCopyLackingOnSim, TheBoardIsNotWritten) {
    program_copy({"NoBoard",
                  "vhf2_tone_b.stn",
                  {true, true, false},
                  {"F2", "F2"},
                  {"STOPPED. SAFETY COPY @", "TRANSMITTER: PROGRAMMED", "REMOTE OPTION: NOT PROGRAMMED", ""},
                  "tx",
                  "REMOTE OPTION"});
}

// SAVE of such a codeplug into the archive keeps saying what it lacks:
// GET of the saved file gives the same units held.
TEST_F(ProgramCopyLackingOnSim, ASaveOfItKeepsTheUnitsItLacks) {
    radio_config.serial_number = "23V0410057";
    const std::string directory = radio::safety_directory("C:\\ARC", radio_config.serial_number);
    const editor::HeldUnits no_board{true, true, false};
    std::string kept;
    std::string why;
    ASSERT_TRUE(radio::write_generation(directory, radio_config.serial_number, radio_config, radio_config,
                                        std::time(nullptr), kept, why, no_board))
        << why;
    config::config.archive_path.set(directory);
    answer({"F8", "F2"}, [] { archive::get_screen(5); });
    ASSERT_EQ(editor::codeplug_held, no_board);
    config::config.archive_path.set("C:\\ARC");
    answer({"F8", "F2"}, [] { archive::save_screen(5); });
    editor::codeplug_held = {};
    answer({"F8", "F2"}, [] { archive::get_screen(5); });
    EXPECT_TRUE(codeplug_from_archive);
    EXPECT_EQ(editor::codeplug_held, no_board);
    // Saved whole again (after a READ), the record goes.
    editor::codeplug_held = {};
    answer({"F8", "F2", "F2"}, [] { archive::save_screen(5); });
    answer({"F8", "F2"}, [] { archive::get_screen(5); });
    EXPECT_EQ(editor::codeplug_held, editor::HeldUnits{});
}

// A repeater's transmitter takes its receive side from the receiver's
// part: without it no radio is written, nor the board after them.
TEST_F(ProgramCopyLackingOnSim, WithoutTheReceiverNoUnitIsWritten) {
    program_copy({"NoReceiver", "uhf_repeater_dc_a.stn", {true, false, true}, {"F2"}, kRadiosBox, "", "RECEIVER"});
}

}  // namespace

namespace {

// ---- A unit that does not answer ----

// A unit that is not there, or switched off, is asked its probe (OPEN_1
// with its retries) and closed, and nothing else: no OPEN_2, SET_RATE or
// read goes to it. Its trace lines are those naming it: "PC>rx" for a
// switched-off receiver, "no receiver behind the board" for none at all.
// A CLOSE the board hears takes the bus back from the radio behind it, so
// the retries of that CLOSE go to the board.
struct AbsentUnitCase {
    const char* name;
    const char* station;
    bool program;                       // a PROGRAM of the station read first, else a READ
    std::vector<std::string> keys;      // with simulator commands
    std::string unit;                   // text of the trace lines of requests to the absent unit
    std::vector<std::string> requests;  // what went to it: line speed and request
    std::vector<std::string> boxes;     // first lines, in order
    int result;                         // the sequence's result word
};

const std::vector<std::string> kProbe{"952 OPEN_1", "952 OPEN_1", "952 OPEN_1"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class AbsentUnitOnSim : public test::GetSaveOnSim, public ::testing::WithParamInterface<AbsentUnitCase> {
protected:
    // The requests of the trace's last run whose line holds `unit`, as
    // line speed and what: "952 OPEN_1".
    std::vector<std::string> requests_to(const std::string& unit) const {
        std::vector<std::string> found;
        std::ifstream in(trace_);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("# korvalis-sim, run of", 0) == 0) found.clear();
            std::istringstream words(line);
            std::string seconds, baud, who, what;
            if (!(words >> seconds >> baud >> who >> what) || who.rfind("PC>", 0) != 0) continue;
            const size_t note = line.find("  [");
            if ((who + " " + (note == std::string::npos ? "" : line.substr(note))).find(unit) == std::string::npos)
                continue;
            found.push_back(baud + " " + what);
        }
        return found;
    }
    std::filesystem::path trace_;
};

TEST_P(AbsentUnitOnSim, GetsItsProbeAndTheCloseAndNothingElse) {
    const AbsentUnitCase& c = GetParam();
    trace_ = drive_ / "sim.trace";
    ASSERT_NO_FATAL_FAILURE(start(c.station, {}, {"--trace", trace_.string()}));
    if (c.program) {
        ASSERT_NO_FATAL_FAILURE(read_station());
    }
    const size_t before = requests_to(c.unit).size();
    if (c.program)
        EXPECT_TRUE(run(c.keys, [] { radio::program_codeplug(radio::kGetSaveRow); }));
    else
        EXPECT_TRUE(run(c.keys, [] { radio::read_codeplug(radio::kGetSaveRow); }));
    EXPECT_EQ(first_lines(boxes), c.boxes);
    EXPECT_EQ(radio::sequence_result(), c.result);
    std::vector<std::string> sent = requests_to(c.unit);
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(std::min(before, sent.size())));
    EXPECT_EQ(sent, c.requests);
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsentUnitOnSim,
                         ::testing::Values(AbsentUnitCase{"ReadBoardWithoutReceiver",
                                                          "vhf2_tone_b.stn",
                                                          false,
                                                          {"sim:selector 3", "F2"},
                                                          "no receiver behind the board",
                                                          kProbe + std::vector<std::string>{"7680 CLOSE"},
                                                          {kPos3},
                                                          radio::phase_a::board_transceiver},
                                           AbsentUnitCase{"ReadReceiverSwitchedOffBehindBoard",
                                                          "uhf_repeater_dc_a.stn",
                                                          false,
                                                          {"sim:selector 3", "sim:off rx", "F2"},
                                                          "PC>rx ",
                                                          kProbe + std::vector<std::string>{"7680 CLOSE"},
                                                          {kPos3},
                                                          radio::phase_a::board_transceiver},
                                           AbsentUnitCase{
                                               "ReadWithoutBoardOrReceiver",
                                               "low2_plain.stn",
                                               false,
                                               {"sim:selector 3", "F2", "sim:selector 2", "F2", "sim:selector 1", "F2"},
                                               "no receiver at position 2",
                                               kProbe + std::vector<std::string>(3, "7680 CLOSE"),
                                               {kPos3, kPos2, kPos1},
                                               radio::phase_b::one_radio},
                                           AbsentUnitCase{"ReadSwitchedOffStation",
                                                          "low2_plain.stn",
                                                          false,
                                                          {"sim:off tx", "sim:selector 3", "F2", "sim:selector 2", "F2",
                                                           "sim:selector 1", "F2", "F2"},
                                                          "PC>tx ",
                                                          kProbe + std::vector<std::string>(3, "7680 CLOSE"),
                                                          {kPos3, kPos2, kPos1, "NOTHING TO READ !!!!!!"},
                                                          radio::phase_b::nothing},
                                           AbsentUnitCase{"ProgramRepeaterReceiverSwitchedOff",
                                                          "uhf_repeater_dc_a.stn",
                                                          true,
                                                          {"sim:selector 3", "sim:off rx", "F2", "F2"},
                                                          "PC>rx ",
                                                          kProbe + std::vector<std::string>{"7680 CLOSE", "9600 CLOSE"},
                                                          {kPos3, "FAILED TO PROGRAM"},
                                                          radio::kReceiverFailed},
                                           AbsentUnitCase{"ProgramTransmitterSwitchedOff",
                                                          "low2_plain.stn",
                                                          true,
                                                          {"sim:off tx", "sim:selector 1", "F2", "F2"},
                                                          "PC>tx ",
                                                          kProbe + std::vector<std::string>(3, "7680 CLOSE"),
                                                          {kPos1, "FAILED TO PROGRAM"},
                                                          radio::kTransmitterFailed}),
                         [](const ::testing::TestParamInfo<AbsentUnitCase>& p) { return std::string(p.param.name); });

// Message line 2 says which unit did not answer, as it fails; a unit that
// answers is opened as ever.
TEST_F(AbsentUnitOnSim, MessageLine2NamesTheUnitThatDidNotAnswer) {
    trace_ = drive_ / "sim.trace";
    ASSERT_NO_FATAL_FAILURE(start("low2_plain.stn"));
    sim.command("selector 2");
    EXPECT_FALSE(radio::open_unit_connection("RECEIVER"));
    EXPECT_FALSE(bus::probe_answered);
    EXPECT_EQ(bus::bus_error, bus::kNoAcknowledge);
    EXPECT_EQ(ui::message_lines.line2, "RECEIVER Not Answering");
    bus::close_connection();

    sim.command("selector 1");
    ui::message_lines.line2.clear();
    EXPECT_TRUE(radio::open_unit_connection("TRANSMITTER"));
    EXPECT_TRUE(bus::probe_answered);
    EXPECT_EQ(ui::message_lines.line2, "");
    bus::close_connection();
    EXPECT_EQ(bus::bus_error, 0);
}

}  // namespace
