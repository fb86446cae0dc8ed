// CREATE PATH of file maintenance: makes a new archive directory holding an
// empty archive index. The configured paths are not changed.
#pragma once

namespace archive {

void create_path_screen(int row);

}  // namespace archive
