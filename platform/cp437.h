// Code page 437, the PC's character set, against Unicode: the screen shows
// each character byte as its PC glyph, and typed characters become bytes.
#pragma once
#include <cstdint>
#include <optional>

namespace platform {

// The glyph the PC shows for a character byte. 0x00 shows blank; 0x01-0x1F
// and 0x7F are the PC's symbols (☺ ♥ ♪ ► ← ⌂ ...), not control characters.
char32_t cp437_to_unicode(uint8_t ch);

// The character byte for a typed character, or nothing when code page 437
// has none. Never 0x00-0x1F: in the DOS key stream those bytes are keys
// (8 Backspace, 13 Enter, 27 Esc), so a typed ◘, ♪ or ← must not act as one.
std::optional<uint8_t> unicode_to_cp437(char32_t cp);

}  // namespace platform
