// The PC's character set against Unicode.
#include <clocale>
#include <cwchar>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "platform/cp437.h"

namespace {

using platform::cp437_to_unicode;
using platform::unicode_to_cp437;

TEST(Cp437, GlyphsOfTheScreen) {
    struct Glyph {
        uint8_t ch;
        char32_t cp;
    };
    // Bytes 0x00 and 0x20 both give a blank. The low bytes give the pictures the screen shows, not
    // control characters: 0x0D is a note and 0x1B an arrow.
    const Glyph kGlyphs[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x03, U'♥'}, {0x0D, U'♪'}, {0x10, U'►'}, {0x1B, U'←'},      {0x1F, U'▼'},
        {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'},      {0xB0, U'░'},
        {0xB1, U'▒'}, {0xB2, U'▓'}, {0xB3, U'│'}, {0xB4, U'┤'}, {0xB9, U'╣'}, {0xBA, U'║'},      {0xBB, U'╗'},
        {0xBD, U'╜'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xC3, U'├'}, {0xC4, U'─'}, {0xC5, U'┼'},      {0xC9, U'╔'},
        {0xCA, U'╩'}, {0xCB, U'╦'}, {0xCC, U'╠'}, {0xCD, U'═'}, {0xD3, U'╙'}, {0xD9, U'┘'},      {0xDA, U'┌'},
        {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF8, U'°'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Glyph& g : kGlyphs)
        EXPECT_EQ(static_cast<uint32_t>(cp437_to_unicode(g.ch)), static_cast<uint32_t>(g.cp)) << "byte " << int{g.ch};
}

TEST(Cp437, EveryByteHasItsOwnGlyph) {
    std::set<char32_t> seen;
    // Starts at 1 because byte 0 is a blank like 0x20; with 0 in the loop, inserting the blank of
    // 0x20 would fail.
    for (int ch = 1; ch < 256; ++ch)
        EXPECT_TRUE(seen.insert(cp437_to_unicode(static_cast<uint8_t>(ch))).second) << "byte " << ch;
}

// A glyph that took two columns, or none, would shift the rest of its row.
TEST(Cp437, EveryGlyphTakesOneColumn) {
    // With nullptr, setlocale only asks. The name is copied because the next setlocale call may
    // overwrite the string it returned.
    const std::string old_ctype = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    // wcwidth goes by LC_CTYPE and returns -1 for a character the locale cannot print, so the loop
    // needs the UTF-8 locale set above.
    for (int ch = 0; ch < 256; ++ch)
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp437_to_unicode(static_cast<uint8_t>(ch)))), 1) << "byte " << ch;
    std::setlocale(LC_CTYPE, old_ctype.c_str());
}

TEST(Cp437, TypedCharactersBecomeTheirBytes) {
    // Bytes below 0x20 are left out because their glyphs do not turn back into bytes, as the table
    // below shows for ☺ and ←.
    for (int ch = 0x20; ch < 256; ++ch)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(ch))), ch) << "byte " << ch;
    struct Typed {
        char32_t cp;
        std::optional<uint8_t> ch;
    };
    // β becomes 0xE1, the byte whose own glyph is ß, so typing accepts characters that the
    // opposite direction does not return.
    const Typed kTyped[] = {
        {U'β', 0xE1},         {U'Ω', 0xEA},         {U'é', 0x82},
        {U'€', std::nullopt}, {U'☺', std::nullopt}, {U'←', std::nullopt},  // control bytes are keys
        {U'♪', std::nullopt}, {0x1B, std::nullopt}, {U'\u0301', std::nullopt},
    };
    for (const Typed& t : kTyped)
        EXPECT_EQ(unicode_to_cp437(t.cp), t.ch) << "U+" << std::hex << static_cast<uint32_t>(t.cp);
}

}  // namespace
