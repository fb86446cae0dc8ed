// What the archive's file operations share: reading a whole line file and
// telling the user how an operation went.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// Every value of the line file open for reading, to its end.
std::vector<std::string> read_line_values();

// The two status lines show the texts, with a beep when asked.
void show_archive_status(std::string_view line1, std::string_view line2, bool with_beep);

// Removes the temporaries that killed saves left, and the page files of
// programs of this host that have ended, in every directory the program
// saves into: the program directory, the archive directory and the backup
// directory of the configuration. For the start-up; each save sweeps its
// own directory as well.
void sweep_save_directories();

}  // namespace archive
