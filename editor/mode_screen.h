// The mode configuration screen ("CHANGE/VIEW:Mode"): one mode of the
// codeplug at a time under a header naming the station's radios; per mode
// the name (mode number), the receive and transmit frequencies and the
// receive and transmit squelch types and codes. A trunked station's modes
// are shown only. A codeplug of more than 55 modes is paged through its page
// files, one page of 55 slots in memory at a time.
#pragma once

namespace editor {

void mode_screen(int caller_row);

}  // namespace editor
