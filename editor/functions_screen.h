// The function screens of the remote option: which function each function
// tone of a tone remote and each line current of a DC remote carries, and
// the selector both use.
#pragma once
#include <cstdint>

namespace editor {

// Shows the function `index` names at (column, row) of the body window, in
// a field of 14 positions. Not editable: drawn in the text colour, KEY_NONE.
// Editable: highlighted while Up and Down step through the functions the
// station offers; Enter, Tab, Shift-Tab, F1 .. F10, Shift-F1, Esc (and with
// `home_end` also Home and End) end the selection and are returned. Other
// keys are ignored. The index is stored at every step.
uint8_t select_function(uint8_t& index, int column, int row, bool editable, bool home_end = false);

// Function tones 1..15 (2050 Hz down to 650 Hz); tone 16 is kept, not shown.
void tone_functions_screen(int caller_row);
// The six line currents, +12.5 mA down to -12.5 mA.
void dc_functions_screen(int caller_row);

}  // namespace editor
