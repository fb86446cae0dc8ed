// The DC delay of a DC remote on a "B" board.
#pragma once

namespace editor {

// The delay in milliseconds, stepped by 5 with Up and Down (400 goes round
// to 10 and 10 to 400), never typed; DEFAULT sets the defaults file's delay.
void dc_delay_screen(int caller_row);

}  // namespace editor
