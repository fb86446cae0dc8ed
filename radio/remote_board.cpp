/*
 * Reads the remote option board's bytes into a RadioConfig and writes them back, and works out the
 * seven-segment codes the board shows for the modes. The type byte is read first because it
 * decides how many functions there are; the version then decides whether the extra version B bytes
 * are handled. read_remote_board_targets lists the addresses write_remote_board may write, so the
 * two must be changed together. All traffic goes through CodeplugMemory, and work stops at the
 * first access that fails.
 */
#include "radio/remote_board.h"

#include <algorithm>
#include <string>
#include <vector>

#include "radio/mode_pages.h"
#include "radio/progress.h"
#include "radio/read_plan.h"

namespace radio {

namespace {

using editor::RadioConfig;

constexpr uint8_t kDigitPatterns[10] = {0x7B, 0x41, 0x37, 0x67, 0x4D, 0x6E, 0x7E, 0x43, 0x7F, 0x4F};
constexpr uint8_t kLetterPatterns[13] = {0x5F, 0x7C, 0x3A, 0x7F, 0x3E, 0x1E, 0x7A, 0x5D, 0x40, 0x61, 0x38, 0x54, 0x74};

// Both bases are set so that a position counted from 1 can be doubled and added: position 1 lands
// on 0xB624, position 16 on 0xB642 and position 17 on 0xB649. The five bytes 0xB644 to 0xB648
// between the two runs hold no display codes.
constexpr uint16_t kFirstCodes = 0xB622;  // + 2m for positions 1-16
constexpr uint16_t kLaterCodes = 0xB627;  // + 2m for positions 17-110
constexpr int kFirstCodePositions = 16;

// Station kinds the board is told.
constexpr uint8_t kPlainStation = 1;
constexpr uint8_t kTrunkedStation = 2;
constexpr uint8_t kExtendedStation = 3;

bool version_b(const RadioConfig& record) { return record.remote_board == "B"; }
bool trunked(const RadioConfig& record) { return (record.trunked & 1) != 0; }

}  // namespace

bool flat_digital_audio(const RadioConfig& record) {
    return version_b(record) && record.remote_type == editor::REMOTE_DIGITAL && record.rx_audio_path == "0";
}

namespace {

uint8_t low_byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

// The functions the board type carries: 16 tone functions, 6 DC ones.
int function_count(int remote_type) {
    if (remote_type == editor::REMOTE_TONE) return editor::kFunctionTones;
    if (remote_type == editor::REMOTE_DC) return editor::kLineCurrents;
    return 0;
}

// k counts from 1. Any type but TONE falls to the DC array, but function_count gives 0 for a type
// that is neither, so the loops never get here for it.
uint8_t* function_of(RadioConfig& record, int k) {
    return record.remote_type == editor::REMOTE_TONE ? &record.tone_function[k] : &record.dc_function[k];
}

bool write_display_codes(RadioConfig& record, CodeplugMemory& memory) {
    return walk_modes(record, record.mode_count, PageUse::encode, [&](int position, int slot) {
        const DisplayCodes codes = display_codes(record.mode_number[slot], record.mode_layout_flag);
        const uint16_t at = display_code_address(position);
        return memory.write(at, codes.high) && memory.write(static_cast<uint16_t>(at + 1), codes.low);
    });
}

}  // namespace

DisplayCodes display_codes(int mode_number, bool letter_layout) {
    // From a file a mode number may be anything 16 bits hold.
    const int n = static_cast<uint16_t>(mode_number);
    if (letter_layout) {
        // Mode 9 gives (9 - 1) / 8 = 1, the second letter, and 8 % 8 + 1 = digit 1. Mode 104 is
        // the last with a letter; 105 gives letter index 13, past the table, so the high digit
        // goes blank and only the 1 shows.
        if (n < 1) return {};
        const int letter = (n - 1) / 8;
        return {letter < 13 ? kLetterPatterns[letter] : uint8_t{0}, kDigitPatterns[(n - 1) % 8 + 1]};
    }
    // Mode 7 has tens 0 and mode 100 has tens 10; both leave the high digit blank, so 100 shows
    // only a 0.
    const int tens = n / 10;
    return {tens >= 1 && tens <= 9 ? kDigitPatterns[tens] : uint8_t{0}, kDigitPatterns[n % 10]};
}

uint16_t display_code_address(int position) {
    const uint16_t base = position <= kFirstCodePositions ? kFirstCodes : kLaterCodes;
    return static_cast<uint16_t>(base + 2 * position);
}

Decoded read_remote_board(RadioConfig& record, CodeplugMemory& memory) {
    Decoded decoded;
    // The type must be known before the plan is made, since the planned addresses depend on the
    // function count.
    const std::optional<uint8_t> type = read_u8(memory, board_map::type);
    if (!type) return decoded;
    record.remote_type = *type;
    memory.plan(board_addresses(record, function_count(record.remote_type)));

    uint8_t version[board_map::version_length] = {};
    if (!memory.read(board_map::version, version)) return decoded;
    record.remote_version = std::string(version, version + sizeof version);
    // remote_board has to be set before version_b or flat_digital_audio is asked, as both test
    // this string.
    record.remote_board =
        version[board_map::version_mark - board_map::version] >= board_map::version_b_mark ? "B" : "A";

    uint8_t levels[2] = {};
    if (!memory.read(board_map::rx_level, levels)) return decoded;
    record.rx_level = levels[0];
    record.tx_level = levels[1];

    const int functions = function_count(record.remote_type);
    uint8_t bytes[editor::kFunctionTones] = {};
    if (functions > 0 && !memory.read(board_map::functions, {bytes, static_cast<size_t>(functions)})) return decoded;
    // The bytes count from 0 and the record's functions from 1, so bytes[0] goes to entry 1.
    for (int k = 1; k <= functions; ++k) *function_of(record, k) = bytes[k - 1];
    if (record.remote_type == editor::REMOTE_TONE) {
        for (int k = 1; k <= editor::kToneDurations; ++k) {
            editor::ToneDuration& d = record.tone_durations[k];
            const std::optional<uint8_t> value = read_u8(memory, d.radio_address);
            if (!value) return decoded;
            d.value = *value;
        }
    }

    // A version A board is complete here; rx_audio_path and dc_delay keep what the record held.
    decoded.ok = !version_b(record);
    if (decoded.ok) return decoded;
    uint8_t b_bytes[3] = {};  // audio path, station kind, DC delay
    if (!memory.read(board_map::audio_path, b_bytes)) return decoded;
    record.rx_audio_path = b_bytes[0] == 0 ? "0" : "1";
    if (flat_digital_audio(record)) decoded.warnings.push_back(DecodeWarning::flat_digital_audio);
    record.dc_delay =
        static_cast<int16_t>(b_bytes[board_map::dc_delay - board_map::audio_path] * board_map::dc_delay_unit_ms);
    decoded.ok = true;
    return decoded;
}

bool read_remote_board_targets(const RadioConfig& record, CodeplugMemory& memory) {
    std::vector<uint16_t> addresses;
    for (int k = 1; k <= function_count(record.remote_type); ++k)
        addresses.push_back(static_cast<uint16_t>(board_map::functions + k - 1));
    if (record.remote_type == editor::REMOTE_TONE)
        for (int k = 1; k <= editor::kToneDurations; ++k) addresses.push_back(record.tone_durations[k].radio_address);
    addresses.push_back(board_map::rx_level);
    addresses.push_back(board_map::tx_level);
    if (version_b(record)) {
        for (const uint16_t a : {board_map::audio_path, board_map::station_kind, board_map::dc_delay})
            addresses.push_back(a);
        // The cap keeps an oversized mode count from running past the last position's address.
        for (int position = 1; position <= std::min<int>(record.mode_count, editor::kMaxModes); ++position) {
            const uint16_t at = display_code_address(position);
            addresses.push_back(at);
            addresses.push_back(static_cast<uint16_t>(at + 1));
        }
        for (const uint16_t a : {board_map::fixed_two, board_map::option, board_map::scan_off}) addresses.push_back(a);
    }
    memory.plan(addresses);
    // The plan was given these addresses beforehand, so the single reads can be served by grouped
    // requests. The values are dropped here; having them read is what matters.
    for (const uint16_t address : addresses)
        if (!read_u8(memory, address)) return false;
    return true;
}

bool write_remote_board(RadioConfig& record, CodeplugMemory& memory, bool station_facts_known) {
    // Display codes go first because position 100's high digit and the SCAN OFF flag share 0xB627
    // + 200 = 0xB6EF; writing the flag at the end lets it win.
    if (version_b(record) && !write_display_codes(record, memory)) return false;

    const int functions = function_count(record.remote_type);
    bool scan_off = false;
    for (int k = 1; k <= functions; ++k) {
        const uint8_t function = *function_of(record, k);
        scan_off = scan_off || function == board_map::scan_off_function;
        if (!memory.write(static_cast<uint16_t>(board_map::functions + k - 1), function)) return false;
    }
    if (record.remote_type == editor::REMOTE_TONE) {
        for (int k = 1; k <= editor::kToneDurations; ++k) {
            const editor::ToneDuration& d = record.tone_durations[k];
            if (!memory.write(d.radio_address, low_byte(d.value))) return false;
        }
    }
    if (!memory.write(board_map::rx_level, low_byte(record.rx_level)) ||
        !memory.write(board_map::tx_level, low_byte(record.tx_level)))
        return false;
    if (!version_b(record)) return true;

    const bool flat = record.rx_audio_path == "0";
    const uint8_t kind = trunked(record) ? kTrunkedStation : record.extended_model ? kExtendedStation : kPlainStation;
    const uint8_t option = !trunked(record) && record.tx_option_flag != 0 ? 0x80 : 0x60;
    // The order of this table is the order of writing, so scan_off must stay last. The delay is
    // divided back to board units, which drops a remainder.
    const std::pair<uint16_t, uint8_t> writes[] = {
        {board_map::audio_path, flat ? uint8_t{0} : uint8_t{1}},
        {board_map::station_kind, kind},
        {board_map::dc_delay, low_byte(record.dc_delay / board_map::dc_delay_unit_ms)},
        {board_map::fixed_two, 2},
        {board_map::option, option},
        {board_map::scan_off, scan_off ? uint8_t{0xFF} : uint8_t{0}},
    };
    for (const auto& [address, value] : writes) {
        // The station kind and the option byte say what the radios are:
        // without them read, the board keeps its own.
        const bool from_radio = address == board_map::station_kind || address == board_map::option;
        if (from_radio && !station_facts_known) continue;
        if (!memory.write(address, value)) return false;
    }
    return true;
}

}  // namespace radio
