/*
 * Maps between character bytes and Unicode with one 256-entry table indexed by byte. Going to
 * Unicode is a plain lookup; going back tries printable ASCII, then searches the table from 0x7F
 * up, then the look-alikes in kAliases. The two directions are not exact inverses: two code points
 * can give one byte, and the symbols at 0x01-0x1F have no way back.
 */
#include "platform/cp437.h"

#include <array>

namespace platform {
namespace {

// clang-format off
constexpr std::array<char16_t, 256> kGlyphs = {
    u' ',    u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►',    u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
    u' ',    u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0',    u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@',    u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P',    u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`',    u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p',    u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~', u'⌂',
    u'Ç',    u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É',    u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á',    u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░',    u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└',    u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨',    u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α',    u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡',    u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};
// clang-format on

// Characters that look like a code-page glyph but have their own code point
// (the PC's 0xE1 served as German sharp s and Greek beta alike).
struct Alias {
    char32_t cp;
    uint8_t ch;
};
// Consulted only after the table, so an entry here cannot override a glyph's own byte. β gives
// 0xE1, which converts back to ß.
constexpr std::array<Alias, 4> kAliases = {{
    {U'\u03B2', 0xE1},  // β
    {U'\u03BC', 0xE6},  // μ (Greek mu beside the micro sign)
    {U'\u2126', 0xEA},  // Ω (ohm sign)
    {U'\u2205', 0xED},  // ∅
}};

}  // namespace

char32_t cp437_to_unicode(uint8_t ch) { return kGlyphs[ch]; }

std::optional<uint8_t> unicode_to_cp437(char32_t cp) {
    // These bytes equal their ASCII codes. 0x7F is left out because that byte shows ⌂, so U+007F
    // ends up with no byte.
    if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
    // Starting at 0x7F keeps the bytes 0x00-0x1F from being returned: é is found at 0x82, while ◘,
    // which sits at 0x08, matches nothing.
    for (unsigned ch = 0x7F; ch < kGlyphs.size(); ++ch)
        if (kGlyphs[ch] == cp) return static_cast<uint8_t>(ch);
    for (const Alias& alias : kAliases)
        if (alias.cp == cp) return alias.ch;
    return std::nullopt;
}

}  // namespace platform
