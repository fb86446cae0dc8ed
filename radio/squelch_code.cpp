/*
 * Translates squelch types and codes between their stored form in a mode record and the editor's
 * types and texts. Types and codes are handled apart, but a code word can only be read or made
 * with its type known, so decode_squelch_type comes first when a record is read. Each decoder has
 * an encoder that applies the same rules backwards, and both directions must change together.
 * Nothing is kept between calls.
 */
#include "radio/squelch_code.h"

#include <charconv>
#include <cmath>

#include "editor/radio_config.h"
#include "editor/tones.h"

namespace radio {

namespace {

using namespace editor;

constexpr double kReceiveDividend = 486000.0;
constexpr double kTransmitDividend = 243000.0;

double dividend(Side side) { return side == Side::receive ? kReceiveDividend : kTransmitDividend; }

// A side's two type bits and its inversion bit within byte 9.
struct SideBits {
    int shift;
    uint8_t invert;
};
// Receive takes bits 2-3 and 0x20, transmit bits 0-1 and 0x10, so the two sides never share a bit.
SideBits bits_of(Side side) { return side == Side::receive ? SideBits{2, 0x20} : SideBits{0, 0x10}; }

enum TypeField : uint8_t { kCarrierField = 0, kToneField = 1, kDigitalField = 2 };

bool in_tone_table(int64_t tenths) {
    // The table is counted from 1 to kToneCount inclusive; its values are tenths of a hertz.
    for (int k = 1; k <= kToneCount; ++k)
        if (tone_table[k] == tenths) return true;
    return false;
}

// The text's value as a number, blanks around it allowed; anything else 0.
double number_of(std::string_view text) {
    // from_chars does not skip blanks, so they are trimmed first.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0.0;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the number makes the whole text 0. from_chars also accepts "inf" and
    // "nan"; a NaN would slip past the caller's "below 20" test, so both become 0 here.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0;
    return value;
}

int octal_digit(char c) {
    if (c >= '0' && c <= '7') return c - '0';
    // ">" and "?" count as their distance from "0" too: 14 and 15.
    if (c == '>' || c == '?') return c - '0';
    return 0;
}

}  // namespace

bool in_band_set_s(int band) {
    return band == VHF_1 || band == VHF_2 || band == LOW_1 || band == LOW_2 || band == LOW_3;
}

uint8_t decode_squelch_type(Side side, uint8_t flags, int band) {
    // The whole byte is tested, so an unwritten byte reads as carrier on both sides.
    if (flags == 0xFF) flags = 0;
    const SideBits bits = bits_of(side);
    const bool inverted_bit = (flags & bits.invert) != 0;
    switch ((flags >> bits.shift) & 3) {
    case kCarrierField: return kSquelchCarrier;
    case kToneField: return kSquelchTcq;
    case kDigitalField: {
        // The receive bit reads the other way round on the bands of S.
        const bool inverted = side == Side::receive && in_band_set_s(band) ? !inverted_bit : inverted_bit;
        return inverted ? kSquelchInvDcq : kSquelchDcq;
    }
    default: return 0;
    }
}

// Gives one side's bits with the other side's left 0, so the results of two calls can be combined
// with OR. Receive DCQ on a band of S gives 0x08 | 0x20 = 0x28; on another band it gives 0x08.
// Carrier gives 0, which is a value and not the same as none.
std::optional<uint8_t> squelch_type_bits(Side side, uint8_t type, int band) {
    const SideBits bits = bits_of(side);
    auto field = [&](uint8_t value) { return static_cast<uint8_t>(value << bits.shift); };
    switch (type) {
    case kSquelchCarrier: return field(kCarrierField);
    case kSquelchTcq: return field(kToneField);
    case kSquelchDcq:
    case kSquelchInvDcq: {
        bool inverted = type == kSquelchInvDcq;
        if (side == Side::receive && in_band_set_s(band)) inverted = !inverted;
        return static_cast<uint8_t>(field(kDigitalField) | (inverted ? bits.invert : 0));
    }
    default: return std::nullopt;
    }
}

std::string decode_squelch_code(Side side, uint8_t type, uint16_t word) {
    switch (type) {
    case 0:
    case kSquelchCarrier: return "0000";
    case kSquelchDcq:
    case kSquelchInvDcq: {
        // Three bits to a digit: word 19 is octal 023 and gives "023 ".
        const unsigned code = word & 0x1FF;
        return {static_cast<char>('0' + (code >> 6 & 7)), static_cast<char>('0' + (code >> 3 & 7)),
                static_cast<char>('0' + (code & 7)), ' '};
    }
    case kSquelchTcq: {
        // A zero word is kept out of the division, which would give infinity and so the text
        // "9999".
        const double tone = word == 0 ? 0.0 : dividend(side) / word;
        const double x = tone * 10.0 + 0.5;
        if (std::fabs(x) > 32767.0) return "9999";
        int64_t t = round_nearest(x);
        // A divisor is whole, so the tone lands a tenth off now and then.
        if (!in_tone_table(t)) {
            if (in_tone_table(t - 1))
                --t;
            else if (in_tone_table(t + 1))
                ++t;
        }
        return tone_text(static_cast<int>(t));
    }
    default: return "9999";
    }
}

std::optional<uint16_t> encode_squelch_code(Side side, uint8_t type, std::string_view text) {
    switch (type) {
    case kSquelchCarrier: return 0;
    case kSquelchDcq:
    case kSquelchInvDcq: {
        int digits[3] = {0, 0, 0};
        // A short text is filled with zeros on the right: "23" is taken as 230, word 152.
        for (size_t i = 0; i < 3 && i < text.size(); ++i) digits[i] = octal_digit(text[i]);
        return static_cast<uint16_t>(64 * digits[0] + 8 * digits[1] + digits[2]);
    }
    case kSquelchTcq: {
        const double tone = number_of(text);
        if (tone < 20.0) return 0;
        // Rounded twice: the divisors already in the radios were made so,
        // now and then one above the nearest.
        const double divisor = dividend(side) / tone + 0.5;
        if (divisor > 65535.0) return std::nullopt;
        return static_cast<uint16_t>(round_nearest(divisor));
    }
    default: return std::nullopt;
    }
}

}  // namespace radio
