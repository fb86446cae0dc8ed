// The PC configuration: the archive path, the LNK port with its line test
// and the port's diagnosis, RESET DEFAULT and SAVE.
#pragma once

namespace setup {

// F3 of the setup menu.
void pc_configuration_screen(int caller_row);

}  // namespace setup
