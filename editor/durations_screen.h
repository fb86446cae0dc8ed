// The timing parameters of a tone remote and its line sensitivity.
#pragma once

namespace editor {

// Each parameter's value in milliseconds (the sensitivity in units), typed
// or stepped with Up and Down within its range; DEFAULT sets the defaults
// file's values.
void durations_screen(int caller_row);

}  // namespace editor
