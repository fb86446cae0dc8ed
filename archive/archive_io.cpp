/*
 * Reads an open line file to its end, sweeps leftovers from the save directories and shows results
 * on the status lines.
 */
#include "archive/archive_io.h"

#include "archive/line_file.h"
#include "archive/mode_page.h"
#include "config/config.h"
#include "platform/files.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace archive {

std::vector<std::string> read_line_values() {
    std::vector<std::string> values;
    for (;;) {
        std::string value = line_read();
        // Tested after the read and before the value is kept, so what a read past the end returned
        // is not stored.
        if (line_end_of_file()) break;
        values.push_back(std::move(value));
    }
    return values;
}

void sweep_save_directories() {
    for (const std::string& dir :
         {std::string(), config::config.archive_path.text(), config::config.backup_path.text()}) {
        platform::remove_stale_temporaries(dir);
        sweep_stale_pages(dir, true);
    }
}

void show_archive_status(std::string_view line1, std::string_view line2, bool with_beep) {
    ui::status_lines = {std::string(line1), std::string(line2)};
    ui::show_status(false, false, -1);
    if (with_beep) ui::beep();
}

}  // namespace archive
