// The remote option screen of CHANGE/VIEW: the board's kind and version,
// the receive audio path of a "B" board, and the way to the parameter
// screens of a tone or DC remote.
#pragma once

namespace editor {

// Opened by the CHANGE/VIEW menu when a remote option board is installed.
void remote_screen(int caller_row);

}  // namespace editor
