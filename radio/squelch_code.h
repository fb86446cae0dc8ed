// Squelch types and squelch code words of the mode records.
//
// Byte 9 of a mode record holds both sides' types: bits 0-1 the transmit
// type (00 carrier, 01 TCQ, 10 digital) with bit 4 its inversion, bits 2-3
// the receive type with bit 5 its inversion, whose sense the band decides.
// A code word is the DCQ code in three octal digits (bits 8-0), a TCQ
// divisor of 486000 (receive) or 243000 (transmit) giving the tone in Hz,
// or 0 for carrier squelch.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/freqtab.h"

namespace radio {

using editor::Side;

// The bands on which a receive digital code with bit 5 clear is INV. DCQ.
// Not the bands that force the harmonic flag.
bool in_band_set_s(int band);

// The squelch types of byte 9 (0xFF, an unwritten byte, counts as 0). The
// value 11 in a side's two type bits is never written: it decodes as 0, an
// unknown type.
uint8_t decode_squelch_type(Side side, uint8_t flags, int band);

// A side's bits of byte 9; none for a type outside 1-4.
std::optional<uint8_t> squelch_type_bits(Side side, uint8_t type, int band);

// The code text of a word: "023 " (three octal digits and a blank) for DCQ
// and INV. DCQ; a tone of one decimal in 5 characters, taken to the table
// tone a tenth away when there is one, "9999" above 3276.7 Hz, for TCQ;
// "0000" for carrier squelch or no type; "9999" for any other type.
std::string decode_squelch_code(Side side, uint8_t type, uint16_t word);

// The word of a code text. DCQ: the first three characters as octal digits
// ("0" to "7"; ">" and "?" count as 14 and 15; anything else as 0). TCQ:
// the tone's divisor, 0 below 20 Hz. Carrier: 0. None for a type outside
// 1-4.
std::optional<uint16_t> encode_squelch_code(Side side, uint8_t type, std::string_view text);

}  // namespace radio
