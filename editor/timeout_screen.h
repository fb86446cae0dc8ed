// The timeout timer screen ("CHANGE/VIEW:Timeout"): shows and changes the
// transmitter timeout timer of the codeplug, 1..255 or OFF. A trunked
// station's timer is set elsewhere; the screen says so.
#pragma once

namespace editor {

void timeout_screen(int caller_row);

}  // namespace editor
