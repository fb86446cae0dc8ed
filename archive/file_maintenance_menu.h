// FILE MAINT of the main menu: create an archive directory; delete from
// the working archive; restore the working archive from the backup; update
// the backup from the working archive.
#pragma once

namespace archive {

// The menu; `row` is the main menu's function-key row, restored on leaving.
void file_maintenance_menu(int row);

}  // namespace archive
