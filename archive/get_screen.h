// The GET screen of the GET/SAVE/PROGRAM menu: lists the archive index by
// serial number and reads the selected archive file into the codeplug in
// memory.
#pragma once
#include "archive/archive_list.h"

namespace archive {

// The screen; `row` is the caller's function-key row, restored on leaving.
void get_screen(int row);

// The F8 action on the selected entry of archive_index. True when the
// codeplug in memory is now that archive file's (the screen is then left).
bool get_selected(const ArchiveList& list);

}  // namespace archive
