// Writes the sample stations of the simulator from the values below: every
// image field is encoded here, checksums included, and every frequency and
// tone is decoded back before it is written, so a mistake stops the run.
//
//     korvalis-stagen DIRECTORY
//
// The files it writes are the product; this is only how they were made.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/frame.h"
#include "sim/hex.h"
#include "sim/image_check.h"
#include "sim/memory.h"

namespace {

using sim::Bytes;
using sim::hex2;
using sim::hex4;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

// The noreturn mark lets a function with a result end in die() without a return, as band_bits
// does.
[[noreturn]] void die(const std::string& why)
{
    std::fprintf(stderr, "korvalis-stagen: %s\n", why.c_str());
    std::exit(1);
}

// Five decimals show a 6.25 kHz channel in full: 155.00625.
std::string mhz(double f)
{
    char t[32];
    std::snprintf(t, sizeof t, "%.5f", f);
    return t;
}

// ---------------------------------------------------------------- bands

enum Band { VHF_1 = 2, VHF_2, UHF_1, UHF_2, UHF_3, UHF_4, T800 = 9, T801, T900, LOW_1, LOW_2, LOW_3, LOW_4 };

const char* band_name(Band b)
{
    static const std::map<int, const char*> names{
        {VHF_1, "VHF_1"}, {VHF_2, "VHF_2"}, {UHF_1, "UHF_1"}, {UHF_2, "UHF_2"}, {UHF_3, "UHF_3"},
        {UHF_4, "UHF_4"}, {T800, "T800"},   {T801, "T801"},   {T900, "T900"},   {LOW_1, "LOW_1"},
        {LOW_2, "LOW_2"}, {LOW_3, "LOW_3"}, {LOW_4, "LOW_4"}};
    return names.at(b);
}

// The low two bits give the band family and bits 3 and 4 the part of it, so no value goes outside
// the mask 1B. T800 and T801 share 02: the band byte alone cannot tell them apart.
u8 band_bits(Band b)
{
    switch (b) {
    case VHF_1: return 0x00;
    case VHF_2: return 0x08;
    case UHF_1: return 0x01;
    case UHF_2: return 0x09;
    case UHF_3: return 0x11;
    case UHF_4: return 0x19;
    case T800:
    case T801: return 0x02;
    case T900: return 0x0A;
    case LOW_1: return 0x03;
    case LOW_2: return 0x0B;
    case LOW_3: return 0x13;
    case LOW_4: return 0x1B;
    }
    die("no band bits");
}

// A range test that relies on the order of the enumerators; a band inserted between UHF_1 and
// UHF_4 would count as UHF.
bool is_uhf(Band b) { return b >= UHF_1 && b <= UHF_4; }
bool is_trunk_band(Band b) { return b == T800 || b == T801 || b == T900; }
// The bands that read the receive inversion bit the other way round.
bool in_reversed_set(Band b) { return b == VHF_1 || b == VHF_2 || b == LOW_1 || b == LOW_2 || b == LOW_3; }
// For these bands mode_record sets the harmonic bit without a calculation; the others go through
// harmonic().
bool harmonic_forced(Band b) { return b == VHF_1 || b == VHF_2 || b == LOW_2 || b == LOW_3; }

// A channel's frequency is base + channel * step.
struct Grid {
    long step;  // Hz
    long base;  // Hz
};

// `second` is the grid that bit 15 of a frequency word selects. The trunked bands have a single
// grid and ignore it. On UHF the second grid changes the base as well as the step, so a channel
// number means nothing without its bit.
Grid grid_of(Band b, bool second)
{
    if (is_trunk_band(b)) return {12500, b == T900 ? 894400000L : 804862500L};
    if (b == VHF_1 || b == VHF_2) return {second ? 6250L : 5000L, 136000000L};
    if (is_uhf(b)) return {second ? 6250L : 5000L, second ? 402431250L : 402590000L};
    return {second ? 6250L : 5000L, 0};
}

u16 encode_frequency(double f_mhz, Band band)
{
    // FFFF is the word for "no frequency", used for a mode that does not transmit.
    if (f_mhz == 0.0) return 0xFFFF;
    // Rounding to whole hertz first removes the error of the binary fraction, so the remainders
    // below are exact.
    const long n = std::lround(f_mhz * 1e6);
    const Grid g1 = grid_of(band, false);
    // The 5 kHz grid is tried first, and a frequency that lies on both grids takes it. On VHF,
    // 146.52 gives (146520000 - 136000000) / 5000 = 2104, word 0838. 155.00625 leaves 1250 Hz
    // over, so it goes to the second grid: 19006250 / 6250 = 3041 = 0BE1, and with bit 15 the word
    // is 8BE1.
    const bool second = n % g1.step != 0;
    const Grid g = grid_of(band, second);
    // A frequency below the base must be stopped here, as its channel would be negative and turn
    // into an unrelated word in the cast.
    if (n % g.step != 0 || n < g.base || (n - g.base) % g.step != 0)
        die(mhz(f_mhz) + " MHz is on no channel grid of " + band_name(band));
    const long channel = (n - g.base) / g.step;
    // Channel 7FFF is kept out because with bit 15 set it would be FFFF, the word for no
    // frequency.
    if (channel > 0x7FFE) die(mhz(f_mhz) + " MHz is beyond the channel range");
    const auto word = static_cast<u16>(channel | (second && !is_trunk_band(band) ? 0x8000 : 0));
    // Decode it again as the program will.
    const Grid back = grid_of(band, (word & 0x8000) != 0);
    // The result is in kHz, which is why the comparison below multiplies f_mhz by 1000. Its limit
    // of 1e-6 kHz is a thousandth of a hertz: room for rounding in the doubles, far less than one
    // channel.
    const double f =
        ((word & 0x7FFF) * (static_cast<double>(back.step) / 1000.0) / 1000.0 + static_cast<double>(back.base) / 1e6) *
        1000.0;
    if (std::fabs(f - f_mhz * 1000.0) > 1e-6) die("frequency word " + hex4(word) + " does not decode to " + mhz(f_mhz));
    return word;
}

// The harmonic test on the receive side, in 32-bit arithmetic.
bool harmonic(double f, u16 c)
{
    // h is the frequency in Hz rebuilt from the word c, and w the width allowed on either side.
    // The argument f only selects the range; h does not come from it.
    std::int32_t h = 0;
    std::int32_t w = 0;
    if (f >= 22.5 && f <= 50.005) {
        h = static_cast<std::int32_t>(5000u * c);
        w = 10000;
    } else if (f >= 136.0 && f <= 174.0) {
        h = static_cast<std::int32_t>(5000u * c + 136000000u);
        w = 15000;
    } else if (f >= 403.0 && f <= 470.0) {
        h = 5000 * static_cast<std::int16_t>(c) + 402590000;
        w = 12500;
    } else {
        // Outside the three ranges the answer is no, so a trunked mode such as 851.0125 MHz never
        // gets the bit.
        return false;
    }
    // q counts the whole multiples of 1.944 MHz in h. The test is true when h, give or take w,
    // touches the q-th multiple or the next one, each widened by 194 Hz per multiple. For 406.25
    // MHz q is 208; the next multiple begins at 209 * 1943806 = 406255454, and h + w = 406262500
    // reaches it, so the bit is set.
    const std::int32_t q = h / 1944000;
    return h - w <= q * 1944194 || (q + 1) * 1943806 <= h + w;
}

// ---------------------------------------------------------------- squelch

enum class Sq { csq, tcq, dcq, inv };

struct Squelch {
    Sq type = Sq::csq;
    double tone = 0;        // TCQ, Hz
    // Only the pointer is kept, so the text must outlive the Squelch; the callers pass literals or
    // entries of dcq_list.
    const char* code = "";  // DCQ and INV. DCQ: three octal digits
};

Squelch csq() { return {}; }
Squelch tcq(double t) { return {Sq::tcq, t, ""}; }
Squelch dcq(const char* c) { return {Sq::dcq, 0, c}; }
Squelch inv(const char* c) { return {Sq::inv, 0, c}; }

// In tenths of a hertz, so that tones compare as whole numbers. Neighbours are at least 2.3 Hz
// apart, so a value one tenth off can match only one of them.
const int tone_list[41] = {670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035,
                           1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1622, 1679,
                           1738, 1799, 1862, 1928, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503};
// The 110-mode station picks its codes from here. encode_code checks the digits of a code but not
// that it is in this list.
const char* const dcq_list[83] = {"023", "025", "026", "031", "032", "043", "047", "051", "054", "065", "071", "072",
                                  "073", "074", "114", "115", "116", "125", "131", "132", "134", "143", "152", "155",
                                  "156", "162", "165", "172", "174", "205", "223", "226", "243", "244", "245", "251",
                                  "261", "263", "265", "271", "306", "311", "315", "331", "343", "346", "351", "364",
                                  "365", "371", "411", "412", "413", "423", "431", "432", "445", "464", "465", "466",
                                  "503", "506", "516", "532", "546", "565", "606", "612", "624", "627", "631", "632",
                                  "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};

bool in_tone_list(long t)
{
    for (int x : tone_list)
        if (x == t) return true;
    return false;
}

std::string describe(const Squelch& s)
{
    char t[32];
    switch (s.type) {
    case Sq::csq: return "CSQ";
    case Sq::tcq: std::snprintf(t, sizeof t, "TCQ %.1f", s.tone); return t;
    case Sq::dcq: return std::string("DCQ ") + s.code;
    case Sq::inv: return std::string("INV. DCQ ") + s.code;
    }
    return "?";
}

// Gives the code word of one direction. CSQ is 0, DCQ and INV. DCQ give the code itself, TCQ gives
// a divisor. The word does not say which kind it is, nor whether a code is inverted; that is left
// to type_bits.
u16 encode_code(const Squelch& s, bool receive)
{
    if (s.type == Sq::csq) return 0;
    if (s.type == Sq::dcq || s.type == Sq::inv) {
        unsigned v = 0;
        // The three digits are read as octal: "023" gives 2 * 8 + 3 = 19, word 0013. A code that
        // is too short fails here too, since its closing NUL is below '0'.
        for (int i = 0; i < 3; ++i) {
            if (s.code[i] < '0' || s.code[i] > '7') die(std::string("bad DCQ code ") + s.code);
            v = v * 8 + static_cast<unsigned>(s.code[i] - '0');
        }
        return static_cast<u16>(v);
    }
    // The receive constant is twice the transmit one, so the same tone has two words. At 88.5 Hz
    // the receive word is 5492 (486000 / 88.5 = 5491.53) and the transmit word 2746 (243000 / 88.5
    // = 2745.76). Swapping the flag would double or halve the decoded tone.
    const double k = receive ? 486000.0 : 243000.0;
    // The added half, together with the rounding below, takes the quotient to the next whole
    // number above it. A tone that divides the constant without remainder lands on an exact half:
    // 486000 / 100.0 = 4860 gives 4860.5, so 100.0 Hz is refused.
    const double raw = k / s.tone + 0.5;
    // An exact half would leave the rounding to the implementation.
    if (std::fabs(raw - std::floor(raw) - 0.5) < 1e-6) die("tone " + describe(s) + " divides evenly");
    const auto word = static_cast<u16>(std::lround(raw));
    // Decode as the program does: the tone list catches a tenth off.
    long t = std::lround(k / word * 10.0 + 0.5);
    // The word lies above the true quotient, so the decoded tone comes out a little low, and at
    // high tones by more than a tenth. Transmit 233.6 Hz gives word 1041, which decodes to 2335;
    // that is not in the list, but 2336 is, and t moves up to it.
    if (!in_tone_list(t)) {
        if (in_tone_list(t - 1))
            --t;
        else if (in_tone_list(t + 1))
            ++t;
    }
    // This also refuses a tone that is not in the list, unless its word happens to decode to it
    // unaided.
    if (t != std::lround(s.tone * 10.0)) die("tone " + describe(s) + " does not decode back");
    return word;
}

// Packs the squelch types of both directions into the low six bits; bit 6 is left for the harmonic
// flag of mode_record. Bit 5 is the receive inversion and bit 4 the transmit inversion. Only the
// receive side depends on the band: DCQ both ways is 2A on VHF_2 but 0A on UHF_1.
u8 type_bits(const Squelch& rx, const Squelch& tx, Band band)
{
    unsigned bits = 0;
    switch (rx.type) {
    case Sq::csq: break;
    case Sq::tcq: bits |= 0x04; break;
    case Sq::dcq: bits |= in_reversed_set(band) ? 0x28u : 0x08u; break;
    case Sq::inv: bits |= in_reversed_set(band) ? 0x08u : 0x28u; break;
    }
    switch (tx.type) {
    case Sq::csq: break;
    case Sq::tcq: bits |= 0x01; break;
    case Sq::dcq: bits |= 0x02; break;
    case Sq::inv: bits |= 0x12; break;
    }
    return static_cast<u8>(bits);
}

// ---------------------------------------------------------------- images

// An image being built: regions of bytes with their comments, written in
// address order. Regions may not overlap.
class Image {
public:
    // The one way into an image, filling two views of it: memory_ for the checks and regions_ for
    // the text. The check goes byte by byte, so a partial overlap stops the run as well as a
    // repeated address.
    void put(u16 address, const Bytes& bytes, const std::string& note, const std::string& heading = {})
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto a = static_cast<u16>(address + i);
            if (memory_.defined(a)) die("address " + hex4(a) + " given twice (" + note + ")");
            memory_.write(a, bytes[i]);
        }
        regions_[address] = Region{bytes, note, heading, false};
    }
    void put_text(u16 address, const std::string& text, const std::string& note)
    {
        put(address, Bytes(text.begin(), text.end()), note);
        // Must follow put(), which stores the region with the flag off.
        regions_[address].text = true;
    }
    void put_byte(u16 address, u8 value, const std::string& note, const std::string& heading = {})
    {
        put(address, Bytes{value}, note, heading);
    }
    u8 read(u16 a) const { return memory_.read(a); }
    const sim::Memory& memory() const { return memory_; }

    std::string text() const
    {
        std::string out;
        // The map is sorted by address, so the order of the put calls does not matter to the file.
        for (const auto& [address, r] : regions_) {
            if (!r.heading.empty()) out += "\n# " + r.heading + "\n";
            std::string data = hex4(address) + ":";
            if (r.text) {
                // Over 21, so that a mode record, which has exactly 21 bytes, stays on one line.
                data += " \"" + std::string(r.bytes.begin(), r.bytes.end()) + "\"";
            } else if (r.bytes.size() > 21) {
                // Long regions: the note above, rows of 16 below.
                if (!r.note.empty()) out += "# " + r.note + "\n";
                for (std::size_t i = 0; i < r.bytes.size(); i += 16) {
                    // Rows count from the start of the region, not from a multiple of 16; the last
                    // one may be shorter.
                    std::string row = hex4(unsigned(address + i)) + ":";
                    for (std::size_t k = i; k < i + 16 && k < r.bytes.size(); ++k) row += " " + hex2(r.bytes[k]);
                    out += row + "\n";
                }
                // The note and the rows are already out, so the common ending below must be
                // skipped.
                continue;
            } else {
                for (u8 b : r.bytes) data += " " + hex2(b);
            }
            // Notes line up at one column. An address with its colon takes 5 characters and each
            // byte 3, so 11 bytes make 38 and keep the note beside them, while 12 make 41 and send
            // it to the line above. The limit of 40 also keeps 41 - data.size() at 1 or more.
            if (r.note.empty()) {
                out += data + "\n";
            } else if (data.size() > 40) {
                out += "# " + r.note + "\n" + data + "\n";
            } else {
                out += data + std::string(41 - data.size(), ' ') + "# " + r.note + "\n";
            }
        }
        return out;
    }

private:
    struct Region {
        Bytes bytes;
        std::string note;
        std::string heading;
        // Set for data that is written in quotes instead of as hex.
        bool text;
    };
    std::map<u16, Region> regions_;
    sim::Memory memory_;
};

u8 checksum(const Bytes& bytes) { return sim::checksum_of(bytes); }

// Words are stored high byte first: 0838 becomes 08 38.
Bytes word_bytes(u16 w) { return {static_cast<u8>(w >> 8), static_cast<u8>(w & 0xFF)}; }

// ---------------------------------------------------------------- radios

struct Mode {
    double rx = 0;  // MHz
    double tx = 0;  // MHz; 0 = does not transmit
    Squelch rx_sq;
    Squelch tx_sq;
    // A number given here is stored with bit 7 set. numbers_of applies the same rule for 0, so
    // that the board shows what the radio holds.
    int number = 0;  // 0: numbered by its position
};

// A kind of 0 makes an entry to be skipped, and only its address is used. In the subfleet bytes
// bit 0 is the first letter: 0B in the low byte means A, B and D, and 80 in the high byte means P.
struct System {
    u16 address;
    u8 kind;  // 0x1F type I, 0x21 type II with its ID offset stored, other: type II computed
    u16 id;
    u8 subfleets_low;   // subfleets 1-8
    u8 subfleets_high;  // subfleets 9-16
};

struct Accessory {
    u8 entries = 0x50;
    u8 entry_size = 2;
    // Copied from offset 3 onwards. Twelve bytes reach offset 14, the last before the checksum; a
    // longer list would run into fields that are written afterwards. A list that is not empty also
    // turns on the fill pattern behind the pin words.
    Bytes head_extra;  // offsets 3-6 when not the defaults
    u16 pins[6] = {};
};

// Several members have no initializer, so the stations start from `RadioValues r{}`; what a
// station leaves out is then 0 or false.
struct RadioValues {
    Band band;
    // Goes into the band byte by OR, so it must stay clear of the bits in 1B or it would turn the
    // band into another one. Nothing checks this.
    u8 band_extra_bits;  // bits the band mask drops
    std::string serial;
    int code_a;
    int code_b;
    u8 option;  // B62F; bit 4 is the option flag
    u8 layout;  // B632; bit 0 is the letter-and-digit numbering
    bool trunked;
    bool single_mode_form;  // B624 = 0: one mode at B68D
    // Stored in one byte of every mode record, so 255 is the most it can hold.
    int timeout;
    std::vector<Mode> modes;
    Accessory accessory;
    // Trunked: the table words in order; 0 is an empty slot, -k the
    // conventional mode k of `modes`, anything else an entry address.
    std::vector<int> table;
    std::vector<System> systems;
};

constexpr u16 accessory_address = 0xB500;

// Role 0 is a single radio, 1 a repeater's transmitter and any other value its receiver. A trunked
// radio has one set of pins whatever its role, and `first` counts only for the transmitter.
Accessory default_accessory(bool trunked, int role, const Mode& first)
{
    Accessory a;
    if (trunked) {
        const u16 p[6] = {0x0000, 0x0000, 0x0000, 0x0000, 0x2002, 0xC001};
        std::copy(p, p + 6, a.pins);
    } else if (role == 0) {
        const u16 p[6] = {0x2006, 0x2000, 0x2000, 0x2003, 0xA002, 0xA003};
        std::copy(p, p + 6, a.pins);
    } else if (role == 1) {
        // The last pin word follows the transmit squelch of the first mode: the repeater's
        // transmitter sends TCQ 123.0, so it gets E000, where plain carrier would give A000.
        const bool transmits_coded = first.tx_sq.type != Sq::csq;
        const u16 p[6] = {0x2006, 0x2000, 0x2000, 0x2003, 0x2000, static_cast<u16>(transmits_coded ? 0xE000 : 0xA000)};
        std::copy(p, p + 6, a.pins);
    } else {
        const u16 p[6] = {0x2006, 0x2000, 0xA003, 0x2000, 0xA002, 0xA000};
        std::copy(p, p + 6, a.pins);
    }
    return a;
}

// The reserved header bytes: nothing reads them, but they are not zero, so
// a program reading the wrong address does not find a lucky 00.
const u8 firmware_block[19] = {0x4B, 0x56, 0x03, 0x12, 0x07, 0x1C, 0x00, 0x5A, 0x01, 0x33,
                               0x90, 0x0E, 0x00, 0x00, 0x2A, 0x10, 0x04, 0xC8, 0x00};

// Builds the 21 bytes of one mode. The position goes only into the note, which is handed back
// through the last parameter; in the record itself a mode numbered by position just holds 2F.
Bytes mode_record(const Mode& m, int position, Band band, int timeout, std::string& note)
{
    const u16 rx = encode_frequency(m.rx, band);
    const u16 tx = encode_frequency(m.tx, band);
    u8 flags = type_bits(m.rx_sq, m.tx_sq, band);
    // The forced bands are asked first. harmonic() gets the receive word as well as the frequency,
    // since its sum is made from the word.
    if (harmonic_forced(band) || harmonic(m.rx, rx)) flags |= 0x40;
    Bytes r;
    // Number 5 is stored as 85. The number must fit in seven bits.
    r.push_back(m.number == 0 ? u8{0x2F} : static_cast<u8>(0x80 | m.number));
    // The flag passed to encode_code selects the constant of each direction, so the two code words
    // differ even when both sides use the same tone.
    for (u16 w : {rx, tx, encode_code(m.rx_sq, true), encode_code(m.tx_sq, false)}) {
        const Bytes b = word_bytes(w);
        r.insert(r.end(), b.begin(), b.end());
    }
    r.push_back(flags);
    r.push_back(0x03);  // bytes 10 and 11: the radio's own, never touched
    r.push_back(0x1E);
    r.push_back(static_cast<u8>(timeout));
    for (int i = 0; i < 7; ++i) r.push_back(0x00);
    // Must come last: it covers the twenty bytes before it.
    r.push_back(checksum(r));
    note = "mode " + std::to_string(position) +
           (m.number == 0 ? " (numbered by position)" : " (number " + std::to_string(m.number) + ")") + ": RX " +
           mhz(m.rx) + " " + describe(m.rx_sq) + ", TX " + (m.tx == 0.0 ? std::string("none") : mhz(m.tx)) + " " +
           describe(m.tx_sq);
    return r;
}

void put_accessory(Image& img, const Accessory& a, bool trunked, const std::string& what)
{
    // A head of 16 bytes and then the entries: 16 + 80 * 2 = 176 bytes by default, 16 + 32 * 4 =
    // 144 for the block with a head of its own. The entries must take at least 12 bytes, since the
    // six pin words are written at offsets 16-27 whatever the sizes.
    Bytes block(16u + a.entries * a.entry_size, 0x00);
    block[0] = 0x41;
    block[1] = a.entries;
    block[2] = a.entry_size;
    if (a.head_extra.empty()) {
        block[7] = trunked ? 1 : 5;
        block[8] = 0x0C;
        block[9] = trunked ? 0x00 : 0x80;
    } else {
        std::copy(a.head_extra.begin(), a.head_extra.end(), block.begin() + 3);
    }
    for (int i = 0; i < 6; ++i) {
        block[16 + 2 * i] = static_cast<u8>(a.pins[i] >> 8);
        block[17 + 2 * i] = static_cast<u8>(a.pins[i] & 0xFF);
    }
    // Offset 28 is the first byte after the pin words. The pattern is the low byte of three times
    // the offset: 54 at offset 28, 2C at offset 100.
    if (!a.head_extra.empty())
        for (std::size_t i = 28; i < block.size(); ++i) block[i] = static_cast<u8>(i * 3);
    // The sum runs over the whole block, its own slot included, so the slot must be 0 while it is
    // taken and no byte may change after it.
    block[15] = 0;
    block[15] = checksum(block);
    char pins[96];
    std::snprintf(pins, sizeof pins, "%04X %04X %04X %04X %04X %04X", a.pins[0], a.pins[1], a.pins[2], a.pins[3],
                  a.pins[4], a.pins[5]);
    img.put(accessory_address, block,
            std::to_string(a.entries) + " entries of " + std::to_string(a.entry_size) +
                " bytes; checksum at offset 15; pin words " + pins,
            "accessory connector block (" + what + ")");
}

void put_system(Image& img, const System& s, int number)
{
    // A skipped entry takes 16 bytes instead of 48 and leaves before the ID and subfleets are
    // looked at.
    if (s.kind == 0) {
        img.put(s.address, Bytes(0x10, 0x00), "an entry whose first byte is 00: skipped");
        return;
    }
    Bytes e(0x30, 0x00);
    e[0] = s.kind;
    e[0x14] = s.subfleets_low;
    e[0x15] = s.subfleets_high;
    std::string form;
    if (s.kind == 0x1F) {
        // Type I: the ID is the low six bits; the top two are the radio's own.
        e[1] = static_cast<u8>(0xC0 | (s.id & 0x3F));
        if (s.id > 0x3F) die("a type I system ID has six bits");
        form = "type I";
    } else {
        // A type II ID is split: the low byte is here, and the high byte sits five past an offset
        // that the entry itself gives. ID 2A51 with offset 24 puts 51 at +01 and 2A at +29.
        e[1] = static_cast<u8>(s.id & 0xFF);
        unsigned offset = 0x24;
        if (s.kind == 0x21) {
            e[0x20] = static_cast<u8>(offset);
            form = "type II, ID offset at +20";
        } else {
            // The offset spread over the low bits of four bytes.
            offset = 0x26;
            // The low two bits of each fill byte are 0 and take two bits of the offset, highest
            // pair first. 26 splits into 0, 2, 1, 2, so the bytes become 5C, 3A, 45 and 1E.
            const u8 fill[4] = {0x5C, 0x38, 0x44, 0x1C};
            for (int k = 0; k < 4; ++k) e[0x21 + 2 * k] = static_cast<u8>(fill[k] | ((offset >> (6 - 2 * k)) & 3));
            form = "type II, ID offset in +21/+23/+25/+27";
        }
        e[offset + 5] = static_cast<u8>(s.id >> 8);
    }
    std::string subfleets;
    // Bits 0-15 over both bytes become the letters A-P behind the system's number: for system 3,
    // 05 and 80 give 3A 3C 3P.
    for (int j = 0; j < 16; ++j) {
        const u8 bits = j < 8 ? s.subfleets_low : s.subfleets_high;
        if (bits & (1 << (j % 8))) subfleets += " " + std::to_string(number) + static_cast<char>('A' + j);
    }
    char id[8];
    std::snprintf(id, sizeof id, "%X", s.id);
    // The heading hangs on system 1, so that system needs the lowest address or the heading would
    // land in the middle of the list.
    img.put(s.address, e, "system " + std::to_string(number) + ": " + form + ", ID " + id + ", subfleets" + subfleets,
            number == 1 ? "trunked systems" : "");
}

Image build_radio(const RadioValues& r, const std::string& role_text)
{
    using namespace sim::radio_map;
    Image img;
    // The serial fills a field of fixed size; a shorter one must be padded with blanks by the
    // station, as low2_plain does.
    if (r.serial.size() != 10) die("a serial number has 10 characters");
    if (r.modes.empty() || r.modes.size() > 110) die("1 to 110 modes");
    if (r.single_mode_form && r.modes.size() != 1) die("the single-mode form holds one mode");

    const u16 first = single_mode;
    // The address just past the last record, so (end - first) / 21 is the number of modes: six
    // modes from B68D end at B70B.
    const auto end = static_cast<u16>(first + r.modes.size() * mode_size);
    // The header is put together here first, because its checksum needs all its bytes before any
    // of them is put into the image.
    Bytes header(header_checksum - header_first + 1u, 0x00);
    // Lets the lines below use the radio's own addresses as indexes into the buffer. It does no
    // range check, so it is only for addresses B600-B62E.
    auto at = [&](u16 a) -> u8& { return header[a - header_first]; };
    std::copy(firmware_block, firmware_block + 19, header.begin());
    for (std::size_t i = 0; i < serial_size; ++i) at(static_cast<u16>(serial + i)) = static_cast<u8>(r.serial[i]);
    at(code_a) = static_cast<u8>(r.code_a);
    at(code_b) = static_cast<u8>(r.code_b);
    // Left out for the single-mode form: both addresses then stay 0, and the first byte 00 is what
    // marks that form.
    if (!r.single_mode_form) {
        at(first_mode) = static_cast<u8>(first >> 8);
        at(first_mode + 1) = static_cast<u8>(first & 0xFF);
        at(end_mode) = static_cast<u8>(end >> 8);
        at(end_mode + 1) = static_cast<u8>(end & 0xFF);
    }
    header.back() = 0;
    // Taken over everything but the last byte, so every header field must be set before this line.
    header.back() = checksum(Bytes(header.begin(), header.end() - 1));

    const std::string head = "radio header block B600-B62E (" + role_text + "); B62E makes it sum to 00";
    // The header now goes out in pieces, so that each field gets a note. Pieces written as plain
    // zeros must agree with the buffer the checksum was taken from: another value at B620, B628 or
    // B62D needs setting in the buffer too.
    img.put(0xB600, Bytes(header.begin(), header.begin() + 19), "reserved", head);
    img.put_text(serial, r.serial, "serial number");
    img.put(0xB61D, {at(0xB61D), at(0xB61E)}, "reserved");
    char code[40];
    std::snprintf(code, sizeof code, "model code A (%02d)", r.code_a);
    img.put_byte(code_a, at(code_a), code);
    img.put(0xB620, {0, 0, 0, 0}, "reserved");
    if (r.single_mode_form) {
        img.put(first_mode, {0, 0, 0, 0}, "first byte 00: a single mode at B68D");
    } else {
        img.put(first_mode, word_bytes(first), "first mode record");
        img.put(end_mode, word_bytes(end),
                "just past the last: " + std::to_string(r.modes.size()) + (r.modes.size() == 1 ? " mode" : " modes"));
    }
    img.put(0xB628, {0, 0, 0, 0}, "reserved");
    std::snprintf(code, sizeof code, "model code B (%03d)", r.code_b);
    img.put_byte(code_b, at(code_b), code);
    img.put_byte(0xB62D, 0x00, "reserved");
    img.put_byte(header_checksum, header.back(), "header checksum");

    // From B62F on the bytes lie outside the header checksum.
    img.put_byte(option, r.option,
                 std::string("option byte: bit 4 (option flag) ") + ((r.option & 0x10) ? "set" : "clear"),
                 "configuration");
    img.put(0xB630, {0x00, 0x00}, "reserved");
    img.put_byte(layout, r.layout,
                 std::string("bit 0: ") + ((r.layout & 1) ? "letter-and-digit" : "two-digit") + " mode display");
    // `accessory` is the address from the radio map, not r.accessory; the word stored there points
    // to the block at B500.
    img.put(accessory, word_bytes(accessory_address), "accessory connector block");
    img.put(0xB635, {0, 0, 0, 0, 0, 0}, "reserved");
    img.put_byte(band, static_cast<u8>(band_bits(r.band) | r.band_extra_bits),
                 std::string("band byte: ") + band_name(r.band) + " under the mask 1B");

    // The records follow one another without a gap from B68D, in the order of `modes`, so the
    // position of a mode is its index plus 1.
    for (std::size_t k = 0; k < r.modes.size(); ++k) {
        std::string note;
        const Bytes rec = mode_record(r.modes[k], static_cast<int>(k + 1), r.band, r.timeout, note);
        img.put(static_cast<u16>(first + k * mode_size), rec, note,
                k == 0 ? "mode records, 21 bytes each: number, RX word, TX word, RX code, TX code, "
                         "squelch bits, -, -, timeout, 7 x -, checksum"
                       : "");
    }

    put_accessory(img, r.accessory, r.trunked, role_text);

    if (r.trunked) {
        // Slots after the end of r.table stay 0000. The table may have at most trunk_entries
        // values, which the loop below does not check.
        Bytes table(2 * trunk_entries, 0x00);
        std::string list;
        for (std::size_t e = 0; e < r.table.size(); ++e) {
            const int v = r.table[e];
            // -1 gives the first mode record, B68D, and -2 the one 21 bytes on, B6A2. An entry
            // address is stored unchanged and must match the address of one of r.systems.
            const u16 p =
                v < 0 ? static_cast<u16>(first + static_cast<std::size_t>(-v - 1) * mode_size) : static_cast<u16>(v);
            table[2 * e] = static_cast<u8>(p >> 8);
            table[2 * e + 1] = static_cast<u8>(p & 0xFF);
        }
        img.put(trunk_table, table, "32 entry addresses, 0000 for none", "trunked entry table");
        int number = 0;
        // Skipped entries do not use up a number, so the system after one continues the count: in
        // t800_trunked the entry at 7CC0 is system 4.
        for (const System& s : r.systems) put_system(img, s, s.kind == 0 ? 0 : ++number);
    }
    // Runs on the finished image, and the first finding ends the program.
    const std::vector<std::string> findings = sim::check_radio(img.memory());
    for (const std::string& f : findings) die(role_text + ": " + f);
    return img;
}

// ---------------------------------------------------------------- boards

const u8 digit_pattern[10] = {0x7B, 0x41, 0x37, 0x67, 0x4D, 0x6E, 0x7E, 0x43, 0x7F, 0x4F};
// One letter for each group of eight mode numbers, so the letters last up to number 13 * 8 = 104.
const u8 letter_pattern[13] = {0x5F, 0x7C, 0x3A, 0x7F, 0x3E, 0x1E, 0x7A, 0x5D, 0x40, 0x61, 0x38, 0x54, 0x74};

// A digit or letter beyond the board's patterns shows blank.
std::pair<u8, u8> display_codes(int n, bool letters)
{
    // Number 12 shows the second letter and the digit 4: 11 / 8 = 1 and 11 % 8 + 1 = 4. Above 104
    // the letter is blank and the digit stays; number 0 is blank in both places.
    if (letters) {
        const int high = (n - 1) / 8;
        const int low = (n - 1) % 8 + 1;
        return {n >= 1 && high < 13 ? letter_pattern[high] : u8{0}, n >= 1 ? digit_pattern[low] : u8{0}};
    }
    // A leading zero is blank, so 5 shows as a lone digit; from 100 up the tens are blank as well
    // and only the last digit is left. Number 0 shows a single 0.
    const int high = n / 10;
    return {high == 0 || high > 9 ? u8{0} : digit_pattern[high], digit_pattern[n % 10]};
}

struct BoardValues {
    int type;  // 0 TONE, 1 DC, 2 DIGITAL
    std::string version;
    std::vector<int> functions;  // 16 for TONE, 6 for DC
    // The first seven lie together in the board's memory. The eighth, the sensitivity, has a place
    // of its own and is written separately.
    int durations[8];            // units: 5 ms, the sensitivity in 1
    int rx_level;
    int tx_level;
    // Version B:
    int audio_path;
    int station_kind;
    int dc_delay_ms;
    bool wide_option;               // B648 = 80
    std::vector<int> mode_numbers;  // the radio's, in position order
    bool letters;
};

Image build_board(const BoardValues& b)
{
    using namespace sim::board_map;
    Image img;
    const char* kinds[] = {"TONE", "DC", "DIGITAL"};
    if (b.version.size() != 9) die("a version text has 9 characters");
    // "VER 1.40 " has '1' at index 4 and is version A; "VER 2.10 " and "VER 3.02 " are version B.
    const bool version_b = b.version[4] >= '2';
    img.put_byte(type, static_cast<u8>(b.type), std::string("remote type: ") + kinds[b.type], "remote option board");
    img.put_text(version, b.version,
                 std::string("version text: fifth character makes it version ") + (version_b ? "B" : "A"));
    // Functions a board does not have stay 0. The list may hold at most 16.
    Bytes functions_bytes(16, 0x00);
    for (std::size_t i = 0; i < b.functions.size(); ++i) functions_bytes[i] = static_cast<u8>(b.functions[i]);
    img.put(functions, functions_bytes,
            b.type == 0   ? "functions of tones 1-16"
            : b.type == 1 ? "functions of the six DC line currents, then unused"
                          : "no functions on a DIGITAL board");
    Bytes d;
    for (int k = 0; k < 7; ++k) d.push_back(static_cast<u8>(b.durations[k]));
    // `durations` is the array of addresses in the board map; the values are b.durations.
    img.put(durations[0], d, b.type == 0 ? "tone durations 1-7, in 5 ms" : "tone durations (unused)");
    img.put_byte(rx_level, static_cast<u8>(b.rx_level), "receive line level");
    img.put_byte(tx_level, static_cast<u8>(b.tx_level), "transmit line level");
    img.put_byte(durations[7], static_cast<u8>(b.durations[7]),
                 b.type == 0 ? "line sensitivity" : "line sensitivity (unused)");
    // A version A image ends here, so the members under "Version B" have no effect on it and
    // check_board below sees version B only.
    if (!version_b) return img;

    // Two bytes for each of 110 positions, split into 16 and 94 because the two parts are not next
    // to each other: B644-B648 lie between them. Positions without a mode stay 00.
    Bytes first16(32, 0x00);
    Bytes rest(2 * 94, 0x00);
    for (std::size_t m = 1; m <= b.mode_numbers.size(); ++m) {
        const auto [high, low] = display_codes(b.mode_numbers[m - 1], b.letters);
        Bytes& into = m <= 16 ? first16 : rest;
        // Position 17 starts the second part again at index 0, which is address B649.
        const std::size_t at = m <= 16 ? 2 * (m - 1) : 2 * (m - 17);
        into[at] = high;
        into[at + 1] = low;
    }
    img.put(0xB624, first16, "display codes (high, low) of the modes in positions 1-16");
    img.put_byte(audio_path, static_cast<u8>(b.audio_path),
                 b.audio_path ? "receive audio path: filtered" : "receive audio path: flat");
    img.put_byte(0xB645, static_cast<u8>(b.station_kind), "station kind: 1 plain, 2 trunked, 3 extended model");
    // Whole steps of 5 ms: 100 ms is stored as 14 hex.
    img.put_byte(0xB646, static_cast<u8>(b.dc_delay_ms / 5),
                 "DC delay in 5 ms: " + std::to_string(b.dc_delay_ms) + " ms");
    img.put_byte(0xB647, 0x02, "always 02");
    img.put_byte(0xB648, b.wide_option ? 0x80 : 0x60, "80: option flag set and not trunked, else 60");
    // B6EF is both position 100's high digit and the SCAN OFF flag; the flag
    // is written last, so it is what the board holds.
    const std::size_t flag_at = 0xB6EF - 0xB649;
    // Function 23 is SCAN OFF. A DIGITAL board has no functions, so its flag stays clear.
    bool has_scan_off = false;
    for (std::size_t i = 0; i < b.functions.size() && b.type <= 1; ++i)
        if (b.functions[i] == 23) has_scan_off = true;
    // The flag's index is A6 = 166 = 2 * (100 - 17), the high digit of position 100. The codes go
    // out in two pieces around it, because put() would refuse the address a second time.
    img.put(0xB649, Bytes(rest.begin(), rest.begin() + static_cast<long>(flag_at)),
            "display codes of the modes in positions 17-99");
    img.put_byte(scan_off, has_scan_off ? 0xFF : 0x00,
                 std::string("SCAN OFF flag: ") + (has_scan_off ? "a function is SCAN OFF" : "no SCAN OFF"));
    img.put(0xB6F0, Bytes(rest.begin() + static_cast<long>(flag_at) + 1, rest.end()),
            "display codes: low digit of position 100, then positions 101-110");
    const std::vector<std::string> findings = sim::check_board(img.memory());
    for (const std::string& f : findings) die("board: " + f);
    return img;
}

// ---------------------------------------------------------------- stations

struct StationOut {
    std::string file;
    std::string title;
    std::vector<std::string> about;
    // A unit without a value is left out of the file altogether.
    std::optional<Image> transmitter;
    std::optional<Image> receiver;
    std::optional<Image> board;
};

void write_station(const std::string& dir, const StationOut& s)
{
    std::string text;
    // An empty line becomes a bare "#", without a blank at its end.
    for (const std::string& line : s.about) text += line.empty() ? "#\n" : "# " + line + "\n";
    text += "\nstation " + s.title + "\n";
    auto unit = [&text](const char* name, const char* position, const std::optional<Image>& img) {
        if (!img) return;
        text += "\n# ==== " + std::string(position) + "\nunit " + name + "\n" + img->text();
    };
    unit("transmitter", "selector position 1", s.transmitter);
    unit("receiver", "selector position 2", s.receiver);
    unit("board", "selector position 3", s.board);
    const std::string path = dir + "/" + s.file;
    // Binary mode keeps the line ends as they are on every platform, and an older file of the same
    // name is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) die("cannot write " + path);
    std::printf("%s\n", path.c_str());
}

std::vector<int> positions(std::size_t count)
{
    std::vector<int> n;
    for (std::size_t i = 1; i <= count; ++i) n.push_back(static_cast<int>(i));
    return n;
}

// Gives the numbers that the board shows, in position order. The VHF_2 station has 0, 0, 5, 12, 9,
// 0 in its modes, which become 1, 2, 5, 12, 9, 6.
std::vector<int> numbers_of(const std::vector<Mode>& modes)
{
    std::vector<int> n;
    for (std::size_t i = 0; i < modes.size(); ++i) n.push_back(modes[i].number ? modes[i].number : int(i + 1));
    return n;
}

StationOut vhf2_tone_b()
{
    RadioValues r{};
    r.band = VHF_2;
    r.band_extra_bits = 0x40;
    r.serial = "23V0410057";
    r.code_a = 33;
    r.code_b = 32;  // 0x20: the variant whose header the program rewrites
    r.option = 0x31;
    // Bit 0 set means letter-and-digit numbers. The board's `letters` must be set to match, since
    // nothing compares the two images.
    r.layout = 0x41;
    r.timeout = 60;
    r.modes = {
        {146.52, 146.52, csq(), csq(), 0},
        {151.625, 151.625, tcq(88.5), tcq(88.5), 0},
        {155.00625, 155.00625, dcq("023"), dcq("023"), 5},
        {158.115, 158.115, inv("311"), inv("311"), 12},
        {162.475, 162.475, dcq("051"), tcq(131.8), 9},
        {172.35, 0.0, tcq(192.8), csq(), 0},
    };
    // Has to follow the modes, as the first one is passed in.
    r.accessory = default_accessory(false, 0, r.modes[0]);

    BoardValues b{};
    b.type = 0;
    b.version = "VER 2.10 ";
    b.functions = {17, 1, 2, 5, 12, 23, 22, 9, 6, 20, 21, 25, 0, 0, 0, 0};
    const int durations[8] = {20, 30, 8, 12, 30, 2, 4, 40};
    std::copy(durations, durations + 8, b.durations);
    b.rx_level = 150;
    b.tx_level = 170;
    b.audio_path = 1;
    b.station_kind = 1;
    b.dc_delay_ms = 100;
    // Agrees with bit 4 of the option byte 31 on a radio that is not trunked, and gives 80 at
    // B648.
    b.wide_option = true;
    b.mode_numbers = numbers_of(r.modes);
    b.letters = true;

    return {"vhf2_tone_b.stn",
            "VHF_2 radio, 6 modes, TONE remote board version B",
            {"A single VHF_2 radio (146-174 MHz) with a TONE remote option board, version B.", "",
             "- modes mix carrier, TCQ, DCQ and INV. DCQ squelch; mode 3 is a 6.25 kHz",
             "  channel (bit 15 of its frequency words); mode 6 receives only",
             "- mode numbers 1, 2, 5, 12, 9, 6 (some by position, some given), shown",
             "  as letter and digit on the board (B632 bit 0)",
             "- model Q33XKR7PB5_T with model code B 032 (0x20): programming rewrites",
             "  B62C to 0x14, which the table knows as code B 020",
             "- option flag set (B62F bit 4); a tone function is SCAN OFF (B6EF = FF)",
             "- read at selector position 3; the radio answers behind the board as",
             "  the transmitter (there is no receiver)"},
            build_radio(r, "the single radio"),
            std::nullopt,
            build_board(b)};
}

StationOut uhf_repeater_dc_a()
{
    const double input = 458.525;  // what the receiver hears
    RadioValues tx{};
    tx.band = UHF_2;
    tx.band_extra_bits = 0x20;
    tx.serial = "35U0611203";
    tx.code_a = 35;
    tx.code_b = 40;
    tx.timeout = 180;
    // The transmitter keeps the receiver's frequency plus 100 kHz as its own.
    tx.modes = {{input + 0.1, 453.525, tcq(123.0), tcq(123.0), 0}};
    tx.accessory = default_accessory(false, 1, tx.modes[0]);

    RadioValues rx{};
    rx.band = UHF_2;
    rx.band_extra_bits = 0x00;
    rx.serial = "04U0611204";
    rx.code_a = 4;
    rx.code_b = 41;
    rx.timeout = 180;
    rx.single_mode_form = true;
    // Receive only: the TX word becomes FFFF, but the transmit tone is still encoded and its type
    // bit set.
    rx.modes = {{input, 0.0, tcq(123.0), tcq(123.0), 0}};
    rx.accessory = default_accessory(false, 2, rx.modes[0]);

    BoardValues b{};
    b.type = 1;
    b.version = "VER 1.40 ";
    // One for each of the six line currents. The durations are not given and stay 0.
    b.functions = {1, 18, 19, 17, 0, 0};
    b.rx_level = 140;
    b.tx_level = 160;

    return {
        "uhf_repeater_dc_a.stn",
        "UHF_2 repeater, transmitter and receiver of one mode each, DC remote board version A",
        {"A UHF_2 repeater: a transmitter radio (position 1) and a receiver radio",
         "(position 2) of one mode each, with a DC remote option board, version A.", "",
         "- both radios' model rows carry the repeater flag R: Q35XKR7PB5AT (the",
         "  transmitter, whose codes the program looks up) and Q04XKR7PB5_T",
         "- the receiver keeps its mode table in the short form: B624 = 00, one",
         "  mode at B68D; the transmitter has a table of one record",
         "- the accessory blocks are the defaults for the transmitter (coded",
         "  transmit squelch) and for the receiver", "- DC functions CHANNEL 1, REPEATER ON, REPEATER OFF, MONITOR"},
        build_radio(tx, "the repeater's transmitter"),
        build_radio(rx, "the repeater's receiver"),
        build_board(b)};
}

StationOut t800_trunked()
{
    RadioValues r{};
    r.band = T800;
    r.band_extra_bits = 0x80;
    r.serial = "80T0902211";
    r.code_a = 80;
    r.code_b = 101;
    r.option = 0x00;
    r.trunked = true;
    r.timeout = 0;
    r.modes = {
        {851.0125, 806.0125, csq(), csq(), 0},
        {852.5375, 807.5375, tcq(156.7), tcq(156.7), 0},
    };
    r.accessory = default_accessory(true, 0, r.modes[0]);
    // The addresses must be those in r.systems, where they lie 30 hex apart, the size of a full
    // entry. The order here is the order of the modes: 1 conventional, 3, 2 and 3 subfleets, 1
    // conventional and 10 subfleets, 20 in all.
    r.table = {-1, 0x7C00, 0, 0x7C30, 0x7C60, 0x7C90, -2, 0x7CC0};
    r.systems = {
        {0x7C00, 0x21, 0x2A51, 0x0B, 0x00}, {0x7C30, 0x1F, 0x17, 0x00, 0x03},
        {0x7C60, 0x22, 0x000C, 0x05, 0x80}, {0x7C90, 0x00, 0, 0, 0},
        {0x7CC0, 0x21, 0x01F3, 0x81, 0xFF},
    };

    return {"t800_trunked.stn",
            "800 MHz trunked radio, 4 systems with subfleets and 2 conventional modes, no board",
            {"A trunked 800 MHz radio (band byte T800) without a remote option board,",
             "read at selector positions 2 (nothing there) and 1.", "",
             "Entry table at 7FC0, in order: conventional mode 1; system 1 (type II,",
             "ID 2A51, its ID offset stored at +20, subfleets 1A 1B 1D); a 0000 slot;",
             "system 2 (type I, ID 17, subfleets 2I 2J from +15); system 3 (type II,",
             "ID C, the offset spread over +21..+27, subfleets 3A 3C 3P from +14 and",
             "+15); an entry whose first byte is 00 (skipped); conventional mode 2;",
             "system 4 (type II, ID 1F3, subfleets 4A 4H and 4I-4P). 20 modes in all.", "",
             "- model Q80XKT8PB5_T, a trunked row (T) of the model table", "- accessory block at the trunked defaults"},
            build_radio(r, "the trunked radio"),
            std::nullopt,
            std::nullopt};
}

// The 110-mode station; a second one of the same kind, with a serial and
// frequencies of its own, lets two programs each read one.
StationOut uhf1_110_digital(const char* file, const char* serial, double base_mhz, const char* second_line)
{
    RadioValues r{};
    r.band = UHF_1;
    r.band_extra_bits = 0x80;
    r.serial = serial;
    r.code_a = 51;
    r.code_b = 90;
    r.option = 0x20;
    r.layout = 0x00;
    r.timeout = 30;
    for (int k = 1; k <= 110; ++k) {
        // Steps of 125 kHz: from 406.0 MHz the last mode lies at 419.625.
        double rx = base_mhz + 0.125 * (k - 1);
        // Takes the mode off the 5 kHz grid. Mode 9 is 407.00625 MHz; on the second UHF grid that
        // is channel 4575000 / 6250 = 732, word 82DC.
        if (k % 9 == 0) rx += 0.00625;  // now and then a 6.25 kHz channel
        Mode m{rx, rx + 5.0, csq(), csq(), 0};
        // The two factors only spread the tones and codes over the modes, and the remainders keep
        // both indexes inside their lists.
        const double tone = tone_list[(k * 3) % 41] / 10.0;
        const char* code = dcq_list[(k * 7) % 83];
        // The squelch repeats every four modes: TCQ both ways, DCQ both ways, DCQ in with TCQ out,
        // and plain carrier for multiples of 4.
        switch (k % 4) {
        case 1:
            m.rx_sq = tcq(tone);
            m.tx_sq = tcq(tone);
            break;
        case 2:
            m.rx_sq = dcq(code);
            m.tx_sq = dcq(code);
            break;
        case 3:
            m.rx_sq = dcq(code);
            m.tx_sq = tcq(tone);
            break;
        default: break;
        }
        // encode_code refuses 100.0 Hz because it divides the constants evenly. Index 12 of the
        // list comes up for modes 4, 45 and 86, and of these only 45 uses TCQ. A new order of
        // tones or squelch types could bring it up in a mode with TCQ on transmit alone, which
        // this test does not catch.
        if (tone == 100.0 && m.rx_sq.type == Sq::tcq) m.rx_sq.tone = m.tx_sq.tone = 103.5;
        r.modes.push_back(m);
    }
    r.accessory = default_accessory(false, 0, r.modes[0]);

    BoardValues b{};
    b.type = 2;
    b.version = "VER 3.02 ";
    b.rx_level = 144;
    b.tx_level = 160;
    b.audio_path = 0;
    b.station_kind = 3;
    b.dc_delay_ms = 150;
    b.wide_option = false;
    b.mode_numbers = positions(r.modes.size());
    b.letters = false;

    return {file,
            "UHF_1 radio with 110 modes (extended model), DIGITAL remote board version B",
            {"A UHF_1 radio (403-430 MHz) with the full 110 modes and a DIGITAL remote", second_line, "",
             "- model Q51XKR9WB5_T, the extended model (CHANNEL 17-99, no INV. DCQ,", "  station kind 3 on the board)",
             "- 110 modes numbered by position: two mode pages; every 9th mode is a", "  6.25 kHz channel",
             "- display codes for all 110 positions; positions 100-110 have a blank",
             "  high digit, and B6EF (position 100's high digit) is the SCAN OFF flag",
             "- receive audio path flat (B644 = 00) on a DIGITAL board: the program",
             "  warns that filtered audio is recommended"},
            build_radio(r, "the single radio"),
            std::nullopt,
            build_board(b)};
}

StationOut uhf1_110_digital_b()
{
    return uhf1_110_digital("uhf1_110_digital_b.stn", "51U1004470", 406.0, "option board, version B.");
}

StationOut uhf1_110_digital_b_second()
{
    return uhf1_110_digital("uhf1_110_digital_b_second.stn", "51U1004471", 407.5,
                            "option board, version B: a second one, another serial, modes from 407.5 MHz.");
}

StationOut low2_plain()
{
    RadioValues r{};
    r.band = LOW_2;
    r.band_extra_bits = 0x40;
    // Three blanks bring the serial to the ten characters that build_radio demands.
    r.serial = "13L0307   ";
    r.code_a = 13;
    r.code_b = 51;
    r.timeout = 120;
    r.modes = {
        {30.54, 30.54, csq(), csq(), 0},
        {33.12, 33.12, tcq(151.4), tcq(151.4), 0},
        {35.00625, 35.00625, dcq("245"), inv("245"), 0},
    };
    r.accessory.entries = 0x20;
    r.accessory.entry_size = 4;
    // Twelve bytes for offsets 3-14, the whole head between the sizes and the checksum.
    r.accessory.head_extra = {0x01, 0x02, 0x00, 0x00, 0x05, 0x0C, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00};
    const u16 pins[6] = {0x2006, 0x2000, 0x2001, 0x2003, 0x2002, 0x8003};
    std::copy(pins, pins + 6, r.accessory.pins);

    return {"low2_plain.stn",
            "LOW_2 radio, 3 modes, no board, accessory block not at the defaults",
            {"A single LOW_2 radio (29.7-36 MHz) without a remote option board, read",
             "at selector positions 2 (nothing there) and 1.", "",
             "- the accessory connector block differs from the defaults (32 entries of",
             "  4 bytes, pin words 3, 5 and 6 not the single radio's): programming",
             "  shows the accessory box; F8 rewrites the block",
             "- the serial number ends in three blanks (\"13L0307   \")",
             "- mode 3 is a 6.25 kHz channel with DCQ receive and INV. DCQ transmit"},
            build_radio(r, "the single radio"),
            std::nullopt,
            std::nullopt};
}

StationOut t801_trunked_tone_b()
{
    RadioValues r{};
    // Written as T800: T801 has the same band bits, and the difference lies in the model number,
    // which is not in the image.
    r.band = T800;
    r.band_extra_bits = 0x00;
    r.serial = "80T0903318";
    r.code_a = 80;
    r.code_b = 102;
    r.option = 0x10;
    r.trunked = true;
    r.timeout = 0;
    // The 7000 series swaps the 800 MHz halves: receive low, transmit high.
    r.modes = {{806.5125, 851.5125, csq(), tcq(107.2), 0}};
    r.accessory = default_accessory(true, 0, r.modes[0]);
    r.table = {0x7C00, -1, 0x7C30};
    r.systems = {
        {0x7C00, 0x1F, 0x2C, 0x0F, 0x00},
        {0x7C30, 0x21, 0x0B4E, 0x01, 0x10},
    };

    BoardValues b{};
    b.type = 0;
    b.version = "VER 2.10 ";
    b.functions = {17, 24, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int durations[8] = {18, 28, 8, 12, 30, 2, 4, 32};
    std::copy(durations, durations + 8, b.durations);
    b.rx_level = 128;
    b.tx_level = 176;
    b.audio_path = 1;
    b.station_kind = 2;
    b.dc_delay_ms = 100;
    b.wide_option = false;
    // Trunked modes go by name; their numbers stay 0.
    b.mode_numbers = std::vector<int>(7, 0);
    b.letters = false;

    return {"t801_trunked_tone_b.stn",
            "800 MHz trunked radio of the 7000 series (read as T801), TONE remote board version B",
            {"A trunked 800 MHz radio whose model number has 7000 in characters 7-10",
             "and T in character 12, so its band T800 is taken as T801, with a TONE", "remote option board, version B.",
             "", "- model Q81XKT8PB5_T, model number KT8RV-7000-T1",
             "- entry table: system 1 (type I, ID 2C, subfleets 1A-1D), conventional",
             "  mode 1, system 2 (type II, ID B4E, subfleets 2A 2M); 7 modes",
             "- read at selector position 3 through the board (no receiver)",
             "- tone functions MONITOR, PTTIGD, PTTIGD; station kind 2 (trunked); the",
             "  option flag is set but a trunked station writes B648 = 60"},
            build_radio(r, "the trunked radio"),
            std::nullopt,
            build_board(b)};
}

}  // namespace

int main(int argc, char** argv)
{
    // Wrong usage ends with 2, so a caller can tell it from the 1 of die().
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvalis-stagen DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The braces build all seven stations before the loop starts, so a value that fails to encode
    // or check stops the run before any file is written. Only a write error can leave part of the
    // set behind.
    for (const StationOut& s : {vhf2_tone_b(), uhf_repeater_dc_a(), t800_trunked(), uhf1_110_digital_b(),
                                uhf1_110_digital_b_second(), low2_plain(), t801_trunked_tone_b()})
        write_station(dir, s);
    return 0;
}
