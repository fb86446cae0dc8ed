// The screen colours: the monitor type and six of the configured colours,
// stepped with the arrows and shown at once on the screen itself.
#pragma once

namespace setup {

// F7 of the setup menu.
void colour_screen(int caller_row);

}  // namespace setup
