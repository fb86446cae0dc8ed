// The field editor: shows a text at its place in the current window, lets
// the user change it in place with the arrows, Ins, Del and Backspace, and
// returns the key code that ended the edit for the screen to act on. The
// screen validates the text itself.
#pragma once
#include <cstdint>
#include <string>

#include "ui/screen.h"

namespace ui {

// Edits text in a field of width positions at (column, row), 1-based in the
// current window.
// - The text is padded with blanks to width and keeps them (callers trim);
//   a longer text is not cut, its extra characters are edited too.
// - show false draws the field as blanks while the typed text is still stored.
// - upper_case upper-cases letters as they are typed.
// - editable false makes every editing key beep: the field then answers only
//   navigation and function keys, and "8" / "2" (the numeric pad with Num
//   Lock) end the edit with KEY_EIGHT / KEY_TWO, for value-cycling fields.
// - The editor variant, for the codeplug editor and the alignment screen,
//   also ends on End (KEY_END) and empties the status lines at the first key,
//   so that a range hint shown for the field goes as soon as the user types.
// - The cursor starts on the first position, or with CursorStart::after_text
//   just after the text's last non-blank character, where a refused text is
//   taken up again.
// While the radio link's time limit runs, its running out ends the edit with
// KEY_TIMEOUT and stops the limit.
enum class CursorStart { first, after_text };
uint8_t edit_field(std::string& text, bool show, bool upper_case, bool editable, int width, int column, int row,
                   KeyVariant variant = KeyVariant::Menu, CursorStart start = CursorStart::first);

}  // namespace ui
