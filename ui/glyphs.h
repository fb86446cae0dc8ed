// The code page 437 characters the screens draw with, by name. Drawings
// use these, never raw character codes.
#pragma once

namespace ui::glyph {

// Single lines.
inline constexpr char kHorizontal = '\xC4';   // ─
inline constexpr char kVertical = '\xB3';     // │
inline constexpr char kTopLeft = '\xDA';      // ┌
inline constexpr char kTopRight = '\xBF';     // ┐
inline constexpr char kBottomLeft = '\xC0';   // └
inline constexpr char kBottomRight = '\xD9';  // ┘

// Double lines and their joints, as the screen outline uses them.
inline constexpr char kDoubleHorizontal = '\xCD';           // ═
inline constexpr char kDoubleVertical = '\xBA';             // ║
inline constexpr char kDoubleTopLeft = '\xC9';              // ╔
inline constexpr char kDoubleTopRight = '\xBB';             // ╗
inline constexpr char kDoubleTeeDown = '\xCB';              // ╦
inline constexpr char kDoubleTeeRight = '\xCC';             // ╠
inline constexpr char kDoubleTeeLeft = '\xB9';              // ╣
inline constexpr char kDoubleTeeUp = '\xCA';                // ╩
inline constexpr char kDoubleVerticalBottomLeft = '\xD3';   // ╙
inline constexpr char kDoubleVerticalBottomRight = '\xBD';  // ╜

// Shades and blocks, for bars and scales.
inline constexpr char kLightShade = '\xB0';   // ░
inline constexpr char kMediumShade = '\xB1';  // ▒
inline constexpr char kDarkShade = '\xB2';    // ▓
inline constexpr char kFullBlock = '\xDB';    // █

}  // namespace ui::glyph
