// The codeplug decoders, fed a unit's memory image: a radio's header, mode
// records and trunking table, or the remote option board's memory, any of
// it garbage, and a bus that may fail at any read.
//
// The decoders only read; a failed read fails the decode; every text they
// put into the record stays within its declared length and every
// frequency is a number; a codeplug of more than 55 modes has both its page
// files. A board that decodes is programmed into a copy of its memory and
// read back from it unchanged.
#include <algorithm>
#include <array>
#include <cmath>

#include "archive/mode_page.h"
#include "bus/stx_com.h"
#include "config/config.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "radio/codeplug_decode.h"
#include "radio/remote_board.h"
#include "screen_test_support.h"
#include "shell/product_files.h"

namespace fuzz {

namespace {

using editor::RadioConfig;

// A unit's 64 KiB of memory. Reads can be made to fail from a given one
// on, as a bus that stops answering does.
class ImageMemory final : public radio::CodeplugMemory {
public:
    std::array<uint8_t, 0x10000> bytes{};
    int fail_from = -1;  // the read that fails first; -1 none
    int reads = 0;
    int writes = 0;
    bool failed = false;

    bool read(uint16_t address, std::span<uint8_t> out) override {
        if (fail_from >= 0 && reads++ >= fail_from) {
            failed = true;
            bus::bus_error = bus::kNoAcknowledge;
            return false;
        }
        for (size_t i = 0; i < out.size(); ++i) out[i] = bytes[(address + i) & 0xFFFF];
        bus::bus_error = bus::kBusOk;
        return true;
    }
    bool write(uint16_t address, uint8_t value) override {
        ++writes;
        bytes[address] = value;
        return true;
    }
};

// Rows of the shipped model table: those of the sample stations (a plain,
// a variant, a trunked, a 7000-series, an extended and two repeater
// models) and one more.
const std::vector<shell::ModelEntry>& model_table() {
    static const std::vector<shell::ModelEntry> table = [] {
        std::vector<shell::ModelEntry> t;
        for (const char* line : {
                 "33 032     Q33XKR7PB5_T  KV146-174-C5    ",
                 "33 020     Q33XKR7PB5_T  KV146-174-C5    ",
                 "35 040   R Q35XKR7PB5AT  KV449-470-R5    ",
                 "04 041   R Q04XKR7PB5_T  KV449-470-R4    ",
                 "51 090     Q51XKR9WB5_T  KV403-430-X9    ",
                 "80 101   T Q80XKT8PB5_T  KT806-870-TR    ",
                 "80 102   T Q81XKT8PB5_T  KT8RV-7000-T1   ",
                 "13 051     Q13XKR2PB5_T  KV29-36-C1      ",
                 "21 011     Q21XKR1PB5_T  KV136-162-C1    ",
             })
            t.push_back(shell::parse_model_line(line));
        return t;
    }();
    return table;
}

bool fits(const std::string& text, size_t width) { return text.size() <= width; }

void check_record(const RadioConfig& r) {
    namespace w = editor::width;
    FUZZ_CHECK(fits(r.model_number, w::model_number) && fits(r.radio_model, w::radio_model) &&
               fits(r.serial_number, w::serial_number) && fits(r.remote_version, w::remote_version) &&
               fits(r.remote_board, w::remote_board) && fits(r.rx_audio_path, w::rx_audio_path));
    for (int i = 1; i <= editor::kModeSlots; ++i) {
        FUZZ_CHECK(fits(r.mode_name[i], w::mode_name) && fits(r.system_id[i], w::system_id) &&
                   fits(r.subfleet[i], w::subfleet));
        for (const editor::RadioUnit* unit : {&r.receiver, &r.transmitter}) {
            FUZZ_CHECK(fits(unit->squelch_code[i], w::squelch_code));
            FUZZ_CHECK(std::isfinite(unit->frequency[i]));
        }
    }
}

// The board's fields that programming carries back into its memory.
struct BoardFields {
    int16_t remote_type, rx_level, tx_level, dc_delay;
    std::string remote_version, remote_board, rx_audio_path;
    std::array<uint8_t, editor::kFunctionTones + 1> tone_function;
    std::array<uint8_t, editor::kLineCurrents + 1> dc_function;
    std::array<int16_t, editor::kToneDurations + 1> durations;
    bool operator==(const BoardFields&) const = default;
};

BoardFields board_fields(const RadioConfig& r) {
    BoardFields f{r.remote_type,  r.rx_level,      r.tx_level,      r.dc_delay,    r.remote_version,
                  r.remote_board, r.rx_audio_path, r.tone_function, r.dc_function, {}};
    for (int k = 1; k <= editor::kToneDurations; ++k) f.durations[k] = r.tone_durations[k].value;
    return f;
}

// Runs a decode or encode that may show a warning box (a model the table
// does not know, flat audio on a DIGITAL board): F2 goes on each time.
// False when it asked for more answers than any image could need.
template <class Body>
bool answering_boxes(Body&& body) {
    std::string answers;
    for (int i = 0; i < 8; ++i) answers += std::string{'\0', '\x3C'};
    return test::run_screen(answers, body);
}

enum class Unit { radio, receiver, transmitter, board };

// The read sequence's steps for one unit.
bool decode(Unit unit, RadioConfig& record, ImageMemory& memory) {
    switch (unit) {
    case Unit::radio:
        return radio::read_band(record, memory) && radio::lookup_model(record, memory, model_table()) &&
               radio::read_transceiver(record, memory) && radio::read_board_b_option(record, memory);
    case Unit::receiver: return radio::read_band(record, memory) && radio::read_receiver(record, memory);
    case Unit::transmitter:
        return radio::read_band(record, memory) && radio::lookup_model(record, memory, model_table()) &&
               radio::read_transmitter(record, memory);
    case Unit::board: return radio::read_remote_board(record, memory);
    }
    return false;
}

}  // namespace

// Input: the unit and its station kind, the read that fails (0: none),
// then pieces of memory, each an address (2 bytes), a length and its bytes,
// over memory that holds 0xFF where nothing was given.
void fuzz_codeplug(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;
    config::config.archive_path.set("");  // the page files go to the workspace

    Input in(data, size);
    const uint8_t kind = in.byte();
    const Unit unit = static_cast<Unit>(kind % 4);
    const uint8_t fail = in.byte();
    ImageMemory memory;
    memory.bytes.fill(0xFF);
    memory.fail_from = fail == 0 ? -1 : fail - 1;
    while (!in.empty()) {
        const uint16_t address = static_cast<uint16_t>(in.byte() << 8 | in.byte());
        const uint8_t length = in.byte();
        const auto piece = in.bytes(length);
        for (size_t i = 0; i < piece.size(); ++i) memory.bytes[(address + i) & 0xFFFF] = piece[i];
    }

    RadioConfig record;
    editor::reset_codeplug(record);
    editor::reset_remote_option(record);
    record.repeater = (kind & 0x10) != 0 ? 1 : 0;
    record.trunked = (kind & 0x20) != 0 ? 1 : 0;  // as the model lookup left it for a lone transmitter

    bool decoded = false;
    FUZZ_CHECK(answering_boxes([&] { decoded = decode(unit, record, memory); }));
    FUZZ_CHECK(memory.writes == 0);
    if (memory.failed) FUZZ_CHECK(!decoded);
    check_record(record);
    if (decoded && unit != Unit::board && record.mode_count > editor::kModeSlots &&
        record.mode_count <= editor::kMaxModes) {
        FUZZ_CHECK(file_text(archive::page_file_name(1)).has_value());
        FUZZ_CHECK(file_text(archive::page_file_name(2)).has_value());
    }
    if (!decoded || unit != Unit::board) return;

    // Programmed into a copy of the board and read back.
    ImageMemory copy;
    copy.bytes = memory.bytes;
    bool programmed = false;
    FUZZ_CHECK(answering_boxes([&] { programmed = radio::write_remote_board(record, copy); }));
    FUZZ_CHECK(programmed);
    RadioConfig again;
    editor::reset_codeplug(again);
    editor::reset_remote_option(again);
    bool read_back = false;
    FUZZ_CHECK(answering_boxes([&] { read_back = radio::read_remote_board(again, copy); }));
    FUZZ_CHECK(read_back);
    FUZZ_CHECK(board_fields(again) == board_fields(record));
}

}  // namespace fuzz
