// The CHANGE/VIEW menu: the entry to the codeplug editor's screens (the
// timeout timer, the modes, the remote option). It opens only once a
// codeplug has been read from the station or taken from the archive.
#pragma once

namespace editor {

void change_view_menu(int caller_row);

}  // namespace editor
