/*
 * Walks a unit's memory image by the addresses in the maps and collects a text for what breaks
 * them; an empty list means nothing was found. check_station picks the board or the radio check
 * for each unit present and puts the unit's name before its findings. Both checks go on after a
 * finding, so one run can report several.
 */
#include "sim/image_check.h"

#include "sim/hex.h"

namespace sim {

namespace {

// First address of [first, first + count) that holds no byte, if any.
std::optional<std::uint16_t> hole(const Memory& m, std::size_t first, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const auto a = static_cast<std::uint16_t>(first + i);
        if (!m.defined(a)) return a;
    }
    return std::nullopt;
}

unsigned sum_of(const Memory& m, std::size_t first, std::size_t count)
{
    // The sum counts modulo 256: with a two's complement checksum in the range, hex bytes 10, 20
    // and D0 make 0x100 and give 0.
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += m.read(static_cast<std::uint16_t>(first + i));
    return sum & 0xFF;
}

// A range that must be there and sum to 0 with its checksum.
void check_summed(const Memory& m, std::size_t first, std::size_t count, const std::string& what,
                  std::vector<std::string>& findings)
{
    // The order matters: the range test keeps the 16-bit addresses from wrapping to 0000, and the
    // sum means something only when no byte is missing. A range yields at most one finding.
    if (first + count > Memory::size) {
        findings.push_back(what + " runs past address FFFF");
    } else if (auto h = hole(m, first, count)) {
        findings.push_back(what + " has no byte at " + hex4(*h));
    } else if (unsigned sum = sum_of(m, first, count); sum != 0) {
        findings.push_back(what + ": checksum is off (the bytes sum to " + hex2(sum) + ")");
    }
}

void check_defined(const Memory& m, std::size_t first, std::size_t count, const std::string& what,
                   std::vector<std::string>& findings)
{
    if (auto h = hole(m, first, count)) findings.push_back(what + " has no byte at " + hex4(*h));
}

// Follows the 32 two-byte pointers at 7FC0 to 7FFE; the first byte of an entry decides which of
// its other bytes are looked at.
void check_trunk_table(const Memory& m, std::vector<std::string>& findings)
{
    using namespace radio_map;
    for (std::size_t e = 0; e < trunk_entries; ++e) {
        const auto slot = static_cast<std::uint16_t>(trunk_table + 2 * e);
        const std::uint16_t p = read_word(m, slot);
        // A zero pointer is passed over without a finding, and so is an entry whose first byte is
        // 0.
        if (p == 0) continue;
        const std::string what = "trunked entry " + std::to_string(e + 1) + " at " + hex4(p);
        if (!m.defined(p)) {
            findings.push_back(what + " is not there");
            continue;
        }
        const std::uint8_t b = m.read(p);
        if (b == 0) continue;
        if (b == 0x2F) {
            check_summed(m, p, mode_size, what + " (a mode)", findings);
            continue;
        }
        check_defined(m, p, 0x16, what + " (a system)", findings);
        if (b == 0x1F) continue;
        unsigned offset = 0;
        if (b == 0x21) {
            offset = m.read(static_cast<std::uint16_t>(p + 0x20));
        } else {
            // Puts the offset together from the low two bits of four bytes, highest pair first: 1,
            // 0, 2, 3 give ((1*4+0)*4+2)*4+3 = 75. It stays within 0 to 255.
            for (unsigned k : {0x21u, 0x23u, 0x25u, 0x27u})
                offset = offset * 4 + (m.read(static_cast<std::uint16_t>(p + k)) & 3u);
            check_defined(m, p + 0x21, 7, what + " (its ID offset)", findings);
        }
        check_defined(m, p + offset + 5, 1, what + " (its ID high byte)", findings);
    }
}

}  // namespace

// High byte first: B6 followed by 8D gives B68D. Address FFFF takes its second byte from 0000.
std::uint16_t read_word(const Memory& m, std::uint16_t address)
{
    return static_cast<std::uint16_t>((m.read(address) << 8) | m.read(static_cast<std::uint16_t>(address + 1)));
}

ModeTable mode_table(const Memory& radio)
{
    using namespace radio_map;
    // A zero high byte in the first pointer selects the single mode at its fixed address.
    if (radio.read(first_mode) == 0) return ModeTable{single_mode, 1};
    const std::uint16_t first = read_word(radio, first_mode);
    const std::uint16_t end = read_word(radio, end_mode);
    // The end address is exclusive and a remainder is dropped: 50 bytes give 50 / 21 = 2 records.
    // An end before the start gives 0, not a huge unsigned count.
    return ModeTable{first, end >= first ? std::size_t(end - first) / mode_size : 0};
}

int band_code(std::uint8_t band_byte)
{
    // FF has to be caught first, since FF & 1B is 1B and would come out as 15.
    if (band_byte == 0xFF) return 0;
    // Bits 2, 5, 6 and 7 do not count, so 0C is looked up as 08 and gives 3. Patterns with bit 4
    // set and bit 0 clear have no band.
    switch (band_byte & 0x1B) {
    case 0x00: return 2;
    case 0x08: return 3;
    case 0x01: return 4;
    case 0x09: return 5;
    case 0x11: return 6;
    case 0x19: return 7;
    case 0x02: return 9;
    case 0x0A: return 11;
    case 0x03: return 12;
    case 0x0B: return 13;
    case 0x13: return 14;
    case 0x1B: return 15;
    default: return 0;
    }
}

bool is_version_b(const Memory& board) { return board.read(board_map::version + 4) >= '2'; }

std::vector<std::string> check_radio(const Memory& m)
{
    using namespace radio_map;
    std::vector<std::string> findings;
    check_summed(m, header_first, header_checksum - header_first + 1u, "header block B600-B62E", findings);
    for (std::size_t i = 0; i < serial_size; ++i) {
        const auto a = static_cast<std::uint16_t>(serial + i);
        const std::uint8_t c = m.read(a);
        if (!m.defined(a) || c < 0x20 || c > 0x7E) {
            findings.push_back("serial number: no printable character at " + hex4(a));
            break;
        }
    }
    for (std::uint16_t a : {option, layout, accessory, static_cast<std::uint16_t>(accessory + 1), band})
        check_defined(m, a, 1, "configuration byte", findings);
    // Tested only when present, because the loop above has already reported a missing byte.
    if (m.defined(band) && band_code(m.read(band)) == 0)
        findings.push_back("band byte " + hex2(m.read(band)) + " names no band");

    // mode_table() turns a reversed or uneven table into a plain count, so both cases have to be
    // found from the raw pointers here.
    if (m.read(first_mode) != 0) {
        const std::uint16_t first = read_word(m, first_mode);
        const std::uint16_t end = read_word(m, end_mode);
        if (end < first)
            findings.push_back("mode table ends (" + hex4(end) + ") before it starts (" + hex4(first) + ")");
        else if ((end - first) % mode_size != 0)
            findings.push_back("mode table " + hex4(first) + "-" + hex4(end) +
                               " is not a whole number of mode records");
    }
    const ModeTable table = mode_table(m);
    if (table.count == 0) findings.push_back("the radio has no mode");
    if (table.count > max_modes) findings.push_back("more than 110 modes");
    for (std::size_t k = 0; k < table.count && k < max_modes; ++k)
        check_summed(m, table.first + k * mode_size, mode_size,
                     "mode " + std::to_string(k + 1) + " at " + hex4(unsigned(table.first + k * mode_size)), findings);

    // The block's length comes from its own bytes 1 and 2: 3 and 4 there give 3 * 4 + 16 = 28
    // bytes, checksum included.
    const std::uint16_t block = read_word(m, accessory);
    const unsigned n = m.read(static_cast<std::uint16_t>(block + 1));
    const unsigned size = m.read(static_cast<std::uint16_t>(block + 2));
    check_summed(m, block, n * size + 16, "accessory block at " + hex4(block), findings);

    if (m.defined(trunk_table)) check_trunk_table(m, findings);
    return findings;
}

std::vector<std::string> check_board(const Memory& m)
{
    using namespace board_map;
    std::vector<std::string> findings;
    check_defined(m, type, 1, "remote type byte", findings);
    const std::uint8_t kind = m.read(type);
    if (m.defined(type) && kind > 2) findings.push_back("remote type " + hex2(kind) + " is none of TONE, DC, DIGITAL");
    for (std::size_t i = 0; i < version_size; ++i) {
        const auto a = static_cast<std::uint16_t>(version + i);
        const std::uint8_t c = m.read(a);
        if (!m.defined(a) || c < 0x20 || c > 0x7E) {
            findings.push_back("version text: no printable character at " + hex4(a));
            break;
        }
    }
    for (std::uint16_t a : {rx_level, tx_level}) {
        const std::uint8_t level = m.read(a);
        if (!m.defined(a) || level < 1 || level > 254)
            findings.push_back("line level at " + hex4(a) + " is not 1 to 254");
    }
    if (kind == 0) {
        check_defined(m, functions, 16, "tone functions", findings);
        for (std::uint16_t a : durations) check_defined(m, a, 1, "tone durations", findings);
    }
    if (kind == 1) check_defined(m, functions, 6, "DC functions", findings);
    // Compares sixteen functions for kind 0, six for kind 1 and none for a higher kind, like the
    // ranges above. The value 110 itself still passes.
    for (unsigned i = 0; i < 16 && kind <= 1; ++i) {
        if (kind == 1 && i >= 6) break;
        const std::uint8_t f = m.read(static_cast<std::uint16_t>(functions + i));
        if (f > 110)
            findings.push_back("function " + std::to_string(i + 1) + " is " + std::to_string(f) + ", beyond the list");
    }
    // A board of another version may leave these bytes out without a finding.
    if (is_version_b(m)) {
        check_defined(m, audio_path, last_b_byte - audio_path + 1u, "version B settings", findings);
        check_defined(m, scan_off, 1, "version B SCAN OFF flag", findings);
    }
    return findings;
}

std::vector<std::string> check_station(const StationImage& station)
{
    std::vector<std::string> all;
    for (Role r : all_roles) {
        const auto& m = station.unit(r);
        if (!m) continue;
        for (const std::string& f : r == Role::board ? check_board(*m) : check_radio(*m))
            all.push_back(std::string(role_name(r)) + ": " + f);
    }
    return all;
}

}  // namespace sim
