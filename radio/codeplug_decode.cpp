/*
 * Turns bytes of a radio's memory image into fields of the configuration record, testing the
 * result of its reads so that a failure ends the decode. read_band has to come first, since
 * frequency words and squelch flags are decoded by record.band; lookup_model then sets trunked,
 * which decides how read_transmitter goes on. A conventional radio's modes are walked in table
 * order by walk_modes. A trunked radio's entries yield a varying number of modes, so TrunkedSlots
 * hands out slots for them and swaps pages, the record holding one page of mode slots at a time.
 */
#include "radio/codeplug_decode.h"

#include <cstdio>
#include <string>
#include <utility>

#include "archive/mode_page.h"
#include "radio/frequency_code.h"
#include "radio/mode_pages.h"
#include "radio/progress.h"
#include "radio/read_plan.h"
#include "radio/squelch_code.h"
#include "ui/field_value.h"

namespace radio {

namespace {

using editor::RadioConfig;
using editor::RadioUnit;

// Longer text loses its end; shorter text is not padded.
std::string cut(std::string text, size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

// High byte first: 0x12, 0x34 gives 0x1234.
uint16_t word_at(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

// record.band must be set before this runs, because the word is converted by it; a band changed
// later does not correct the stored frequency.
void take_frequency(RadioConfig& record, RadioUnit& unit, int slot, uint16_t word) {
    unit.frequency[slot] = decode_frequency(word, record.band);
}

// The type is decoded first because the code word is read according to it. Both sides share one
// flags byte, from which the side picks its own bits.
void take_squelch(RadioConfig& record, Side side, int slot, uint8_t flags, uint16_t code_word) {
    RadioUnit& unit = side == Side::receive ? record.receiver : record.transmitter;
    const uint8_t type = decode_squelch_type(side, flags, record.band);
    unit.squelch_type[slot] = type;
    unit.squelch_code[slot] = cut(decode_squelch_code(side, type, code_word), editor::width::squelch_code);
}

// Finds the mode table and takes from it what holds for the whole radio. The new mode_count stays
// in the record even if the timeout read after it fails.
bool read_mode_header(RadioConfig& record, CodeplugMemory& memory, ModeTable& table, ModeSides sides) {
    const std::optional<ModeTable> t = read_mode_table(memory);
    if (!t) return false;
    table = *t;
    // The table's place and length must be known before the addresses can be planned, and the plan
    // must be in before the mode records are read.
    memory.plan(mode_side_addresses(table, sides));
    record.mode_count = static_cast<int16_t>(table.count);
    const std::optional<uint8_t> timeout = read_u8(memory, static_cast<uint16_t>(table.first + mode_record::timeout));
    if (!timeout) return false;
    record.timeout_timer = *timeout;
    return true;
}

// Bytes 1-9 of a record: the receive word and, with byte 9, its squelch.
// Two requests, the frequency taken after the first.
bool read_receive_side(RadioConfig& record, CodeplugMemory& memory, uint16_t address, int slot) {
    // Byte 0 is not read here; the array still starts at it so that the mode_record offsets index
    // it directly.
    uint8_t bytes[10] = {};  // by record offset
    if (!memory.read(static_cast<uint16_t>(address + 1), {&bytes[1], 8})) return false;
    take_frequency(record, record.receiver, slot, word_at(&bytes[mode_record::rx_word]));
    // If this second read fails, the slot keeps its new frequency beside its old squelch values.
    if (!memory.read(static_cast<uint16_t>(address + 9), {&bytes[9], 1})) return false;
    take_squelch(record, Side::receive, slot, bytes[mode_record::flags], word_at(&bytes[mode_record::rx_code]));
    return true;
}

// The marker 0x2F means the number equals the position; otherwise bit 7 is dropped, so 0x8C gives
// 12. Mode 47, which is 0x2F itself, is told from the marker by its bit 7: 0xAF gives 47.
int mode_number_of(uint8_t byte, int position) { return byte == mode_record::by_position ? position : (byte & 0x7F); }

// Bytes 0-9 of a record: its number, the transmit word and, with bytes 8
// and 9, the transmit squelch.
bool read_transmit_side(RadioConfig& record, CodeplugMemory& memory, uint16_t address, int position, int slot) {
    uint8_t bytes[10] = {};  // by record offset
    // Eight bytes from offset 0 hold the number and the transmit word, so both are stored even if
    // the read of bytes 8 and 9 then fails.
    if (!memory.read(address, {bytes, 8})) return false;
    record.mode_number[slot] = static_cast<int16_t>(mode_number_of(bytes[mode_record::number], position));
    take_frequency(record, record.transmitter, slot, word_at(&bytes[mode_record::tx_word]));
    if (!memory.read(static_cast<uint16_t>(address + 8), {&bytes[8], 2})) return false;
    take_squelch(record, Side::transmit, slot, bytes[mode_record::flags], word_at(&bytes[mode_record::tx_code]));
    return true;
}

bool read_conventional_transmitter(RadioConfig& record, CodeplugMemory& memory) {
    ModeTable table;
    if (!read_mode_header(record, memory, table, ModeSides::transmit)) return false;
    const std::optional<uint8_t> layout = read_u8(memory, radio_map::layout);
    if (!layout) return false;
    record.mode_layout_flag = (*layout & radio_map::layout_bit) != 0;
    // The position counts through the whole table and gives the record's address and default
    // number; the slot is the place in the page now in memory. The two must not be swapped.
    return walk_modes(record, table.count, PageUse::decode, [&](int position, int slot) {
        return read_transmit_side(record, memory, mode_address(table.first, position), position, slot);
    });
}

// ---- Trunked radios ----

// A slot a trunked table fills starts from its reset values: what an
// earlier pass over the radio's conventional table put there belongs to
// another mode. (The enable flag is the codeplug's, not the radio's.)
void reset_slot(RadioConfig& record, int slot) {
    // A default-constructed record, built once, supplies the reset values, so a changed default in
    // RadioConfig is followed here without an edit.
    static const RadioConfig fresh;
    record.mode_number[slot] = fresh.mode_number[slot];
    record.mode_name[slot] = fresh.mode_name[slot];
    record.mode_type[slot] = fresh.mode_type[slot];
    record.system_id[slot] = fresh.system_id[slot];
    record.subfleet[slot] = fresh.subfleet[slot];
    // Pairs of pointers let one loop reset both units in place; pairs of values would reset
    // copies.
    for (auto [unit, fresh_unit] :
         {std::pair{&record.receiver, &fresh.receiver}, std::pair{&record.transmitter, &fresh.transmitter}}) {
        unit->frequency[slot] = fresh_unit->frequency[slot];
        unit->squelch_type[slot] = fresh_unit->squelch_type[slot];
        unit->squelch_code[slot] = fresh_unit->squelch_code[slot];
    }
}

// The slots a trunked entry table fills, one after another, page 2 after
// 55 of them, never more than 110.
class TrunkedSlots {
public:
    // mode_count restarts at 0 because next() counts up the modes it hands out, whatever count a
    // conventional pass left behind.
    explicit TrunkedSlots(RadioConfig& record) : record_(record) {
        record_.mode_count = 0;
        load_page(1, record_);
    }

    // The slot of one more mode, at its reset values: 0 when the codeplug
    // is full (the mode is left out), -1 when page 1 could not be stored.
    int next() {
        // This test must precede the page change: after 110 modes slot_ is 55 again, and the next
        // branch would store page 2's modes as page 1.
        if (record_.mode_count >= editor::kMaxModes) return 0;
        if (slot_ == editor::kModeSlots) {
            if (!store_page(1, record_)) return -1;
            // Without a page 2 to load, the arrays still hold page 1's modes, so they are cleared.
            // Mode 56 then goes to slot 1 of page 2.
            if (!load_page(2, record_)) archive::clear_mode_slots(record_);
            slot_ = 0;
        }
        // The mode counts from here on, even if reading its record fails afterwards.
        ++record_.mode_count;
        reset_slot(record_, ++slot_);
        return slot_;
    }

    // Page 2, when there is one, to its file; page 1 back in memory.
    bool finish(bool decoded) {
        // Up to 55 modes never left page 1, which is still in memory, so there is nothing to store
        // or load.
        if (record_.mode_count <= editor::kModeSlots) return decoded;
        // Both page calls run before the results are combined. Joined in one && chain, a failed
        // decode would skip them and leave page 2 in memory.
        const bool stored = store_page(2, record_);
        const bool back = load_page(1, record_);
        return decoded && stored && back;
    }

private:
    RadioConfig& record_;
    // The slot last handed out on the page in memory; 0 before the first.
    int slot_ = 0;
};

// A conventional mode of the table: its record at p.
bool read_trunked_conventional(RadioConfig& record, CodeplugMemory& memory, uint16_t p, int slot, int counter) {
    uint8_t bytes[13] = {};  // record bytes 0..12; byte 0 is already known
    // One request for offsets 1 to 12 covers both sides and the timeout, the last byte needed.
    if (!memory.read(static_cast<uint16_t>(p + 1), {&bytes[1], 12})) return false;
    char name[8];
    // The name is the running number of the conventional mode, two characters wide: 7 gives " 7",
    // and 105 wraps to " 5".
    std::snprintf(name, sizeof name, "%2d", counter % 100);
    record.mode_name[slot] = name;
    record.mode_type[slot] = 0;
    // The record has one timer for the whole radio, so each conventional mode overwrites it and
    // the last one read stays.
    record.timeout_timer = bytes[mode_record::timeout];
    take_frequency(record, record.transmitter, slot, word_at(&bytes[mode_record::tx_word]));
    take_frequency(record, record.receiver, slot, word_at(&bytes[mode_record::rx_word]));
    take_squelch(record, Side::transmit, slot, bytes[mode_record::flags], word_at(&bytes[mode_record::tx_code]));
    take_squelch(record, Side::receive, slot, bytes[mode_record::flags], word_at(&bytes[mode_record::rx_code]));
    return true;
}

// First bytes of an entry that select how its system ID is stored; another nonzero value, apart
// from the conventional marker, takes the spread form.
constexpr uint8_t kTypeOneSystem = 0x1F;
constexpr uint8_t kStoredOffsetSystem = 0x21;

// The low byte is at +1 in every form. Type one keeps its low six bits as the whole ID, so 0xC5
// gives 5. Otherwise an offset is found first and the high byte read at offset + 5; high 0x12 and
// low 0x34 give 0x1234.
std::optional<unsigned> read_system_id(CodeplugMemory& memory, uint16_t p, uint8_t b) {
    auto at = [p](unsigned offset) { return static_cast<uint16_t>(p + offset); };
    const std::optional<uint8_t> low = read_u8(memory, at(1));
    if (!low) return std::nullopt;
    if (b == kTypeOneSystem) return *low & 0x3Fu;
    unsigned offset = 0;
    if (b == kStoredOffsetSystem) {
        const std::optional<uint8_t> stored = read_u8(memory, at(0x20));
        if (!stored) return std::nullopt;
        offset = *stored;
    } else {
        // Spread over the low two bits of every other byte from +0x21.
        uint8_t spread[7] = {};
        if (!memory.read(at(0x21), spread)) return std::nullopt;
        // The first pair is the highest. Low bits 0, 1, 2, 3 give 0 + 16 + 8 + 3 = 27, so the high
        // byte is read at p + 32. The bytes between are fetched just to keep it one read.
        offset = (spread[0] & 3u) << 6 | (spread[2] & 3u) << 4 | (spread[4] & 3u) << 2 | (spread[6] & 3u);
    }
    const std::optional<uint8_t> high = read_u8(memory, at(offset + 5));
    if (!high) return std::nullopt;
    return *high * 256u + *low;
}

// A trunked system of the table at p: one mode per subfleet it has.
bool read_trunked_system(RadioConfig& record, CodeplugMemory& memory, TrunkedSlots& slots, uint16_t p, uint8_t b,
                         int number) {
    // The ID and the subfleet bits are read before a slot is taken, so a failure here adds no
    // modes.
    const std::optional<unsigned> id = read_system_id(memory, p, b);
    if (!id) return false;
    uint8_t subfleets[2] = {};
    if (!memory.read(static_cast<uint16_t>(p + 0x14), subfleets)) return false;

    char id_text[8];
    std::snprintf(id_text, sizeof id_text, "%X", *id);
    const std::string number_text = std::to_string(number);
    const int16_t type = b == kTypeOneSystem ? 1 : 2;
    int count = 0;
    for (int j = 0; j < 16; ++j) {
        // One bit per subfleet, lowest bit of the first byte first: j = 9 is bit 1 of the second
        // byte and gets the letter J.
        if ((subfleets[j / 8] >> (j % 8) & 1) == 0) continue;
        const int slot = slots.next();
        if (slot < 0) return false;
        // A full codeplug is no failure: the remaining subfleets are passed over and the decode
        // still succeeds.
        if (slot == 0) continue;
        // The letter follows the bit, the subfleet number follows the count. System 1 with bits 0
        // and 3 set gives "1A" with subfleet 1 and "1D" with subfleet 2.
        ++count;
        record.mode_name[slot] = cut(number_text + static_cast<char>('A' + j), editor::width::mode_name);
        record.system_id[slot] = cut(id_text, editor::width::system_id);
        record.subfleet[slot] = std::to_string(count);
        record.mode_type[slot] = type;
    }
    return true;
}

// Follows the table's two-byte addresses in order. An address of 0 or an entry whose first byte is
// 0 is skipped without ending the table, so later entries are still read.
bool read_trunked_table(RadioConfig& record, CodeplugMemory& memory, TrunkedSlots& slots) {
    uint8_t table[2 * radio_map::trunk_entries] = {};
    if (!memory.read(radio_map::trunk_table, table)) return false;
    int conventional = 0;
    int systems = 0;
    // One entry of the table; false on a failed read.
    auto read_entry = [&](uint16_t p) {
        if (p == 0) return true;
        const std::optional<uint8_t> b = read_u8(memory, p);
        if (!b) return false;
        if (*b == 0) return true;
        if (*b == mode_record::by_position) {
            const int slot = slots.next();
            if (slot < 0) return false;
            // Conventional modes and systems are numbered apart, each from 1 in table order. The
            // count goes up even when no slot was left.
            ++conventional;
            return slot == 0 || read_trunked_conventional(record, memory, p, slot, conventional);
        }
        // A system takes its number before it is read, so one without subfleets still uses a
        // number up.
        return read_trunked_system(record, memory, slots, p, *b, ++systems);
    };
    for (int e = 0; e < radio_map::trunk_entries; ++e) {
        if (!read_entry(word_at(&table[2 * e]))) return false;
        report_progress("trunked entry", e + 1, radio_map::trunk_entries);
    }
    return true;
}

bool read_trunked_transmitter(RadioConfig& record, CodeplugMemory& memory) {
    TrunkedSlots slots(record);
    // The result is kept instead of returned at once, because finish must run after a failed read
    // too, to bring page 1 back.
    const bool decoded = read_trunked_table(record, memory, slots);
    return slots.finish(decoded);
}

// Shared by read_receiver and read_transceiver; sides affects just the addresses planned, since
// the walk decodes the receive side in either case.
bool read_receive_pass(RadioConfig& record, CodeplugMemory& memory, ModeSides sides) {
    record.transmitter.unit_band = record.band;
    ModeTable table;
    if (!read_mode_header(record, memory, table, sides)) return false;
    return walk_modes(record, table.count, PageUse::decode, [&](int position, int slot) {
        return read_receive_side(record, memory, mode_address(table.first, position), slot);
    });
}

}  // namespace

bool read_band(RadioConfig& record, CodeplugMemory& memory) {
    const std::optional<uint8_t> byte = read_u8(memory, radio_map::band);
    // Tested before the mask: 0xFF would mask to LOW_4.
    if (!byte || *byte == radio_map::no_band) return false;
    // Bits outside the mask are ignored: 0x0D masks to 0x09 and gives UHF_2. A masked value
    // without a row gives band 0, which is not treated as a failure here.
    record.band = band_of_byte(*byte);
    // The band gives the channel steps, whether or not any mode holds a
    // programmed frequency word: the editor validates and steps with them.
    const ChannelSteps steps = channel_steps_of(record.band);
    record.channel_step_1 = steps.step_1;
    record.channel_step_2 = steps.step_2;
    return true;
}

bool read_receiver(RadioConfig& record, CodeplugMemory& memory) {
    return read_receive_pass(record, memory, ModeSides::receive);
}

bool read_transmitter(RadioConfig& record, CodeplugMemory& memory) {
    record.receiver.unit_band = record.band;
    uint8_t serial[10] = {};
    if (!memory.read(radio_map::serial_number, serial)) return false;
    // Built from a pointer range, so the text has ten characters even if some of the bytes are 0.
    record.serial_number = std::string(serial, serial + sizeof serial);
    if ((record.trunked & 1) != 0) return read_trunked_transmitter(record, memory);
    return read_conventional_transmitter(record, memory);
}

bool read_transceiver(RadioConfig& record, CodeplugMemory& memory) {
    // A conventional radio's transmit pass reads the same records again.
    const ModeSides sides = (record.trunked & 1) != 0 ? ModeSides::receive : ModeSides::both;
    // For a trunked radio the receive pass fills slots from the conventional table first; the
    // transmit pass then restarts the count and resets the slots it uses, so the order matters.
    return read_receive_pass(record, memory, sides) && read_transmitter(record, memory);
}

bool read_board_b_option(RadioConfig& record, CodeplugMemory& memory) {
    const std::optional<uint8_t> option = read_u8(memory, radio_map::option);
    if (!option) return false;
    record.tx_option_flag = (*option & radio_map::option_flag_bit) != 0 ? 1 : 0;
    return true;
}

namespace {
// The blanks around the radio model do not count: an archive file keeps
// the text without them.
bool is_model_variant(const RadioConfig& record, uint8_t code_b) {
    return ui::trimmed(record.radio_model) == ui::trimmed(kVariantRadioModel) && code_b == kVariantCodeB;
}
}  // namespace

// Both reads come before model_variant is set, and the option flag changes after the last of them,
// so a failure leaves both fields as they were.
bool read_station_facts(RadioConfig& record, CodeplugMemory& memory) {
    const std::optional<uint8_t> code_b = read_u8(memory, radio_map::code_b);
    if (!code_b) return false;
    if (record.remote_board == "B" && !read_board_b_option(record, memory)) return false;
    record.model_variant = is_model_variant(record, *code_b) ? 1 : 0;
    return true;
}

bool is_7000_series(std::string_view model_number) {
    // The length test comes first: it keeps substr and the index 11 inside the text.
    // "ABCDEF7000XT" passes.
    return model_number.size() >= 12 && model_number.substr(6, 4) == "7000" && model_number[11] == 'T';
}

// Expects the bands to be in the record already, since its last step rewrites them. Until that end
// is reached decoded.ok stays false, so the early returns report failure.
Decoded lookup_model(RadioConfig& record, CodeplugMemory& memory, const std::vector<editor::ModelEntry>& table) {
    Decoded decoded;
    const std::optional<uint8_t> code_a = read_u8(memory, radio_map::code_a);
    if (!code_a) return decoded;
    const std::optional<uint8_t> code_b = read_u8(memory, radio_map::code_b);
    if (!code_b) return decoded;

    if (const editor::ModelEntry* entry = find_model(table, *code_a, *code_b, record.repeater != 0)) {
        record.model_number = cut(entry->model_number, editor::width::model_number);
        record.radio_model = cut(entry->radio_model, editor::width::radio_model);
        record.trunked = entry->trunked;
    } else {
        // An unknown model is a finding, not a failure: the fields get conventional values and ok
        // still becomes true.
        decoded.warnings.push_back(DecodeWarning::model_not_in_table);
        record.trunked = 0;
        record.model_number = "         ";
        record.radio_model = "         ";
    }
    // Must follow the assignment of radio_model above, which it compares.
    record.model_variant = is_model_variant(record, *code_b) ? 1 : 0;
    record.extended_model = record.radio_model == kExtendedRadioModel ? 1 : 0;
    // The band byte never yields T801, so this is where it comes from. The unit bands are changed
    // along with record.band, or a comparison between them could see a difference that is not
    // there.
    if (is_7000_series(record.model_number)) {
        for (uint8_t* band : {&record.band, &record.transmitter.unit_band, &record.receiver.unit_band})
            if (*band == editor::T800) *band = editor::T801;
    }
    decoded.ok = true;
    return decoded;
}

}  // namespace radio
