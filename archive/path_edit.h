// Archive paths on screen: the existence test of a typed path and the path
// edit that the SAVE, GET and file maintenance screens share (the setup
// screen uses the test too).
#pragma once
#include <string>
#include <string_view>

#include "config/config.h"

namespace archive {

// The directory test of every path edit: an empty path and "\" exist; a
// path holding "/" or two "\" in a row does not; "X:" is taken as "X:\";
// one trailing "\" goes unless it follows ":"; then the path exists when it
// names a directory. Trailing blanks (paths are stored padded) are no part
// of the path.
bool path_exists(std::string_view typed);

// The path text a screen shows: without its padding.
std::string shown_path(const config::ConfigPath& path);

// How a path edit treats keys other than F10 and Enter.
struct PathEditKeys {
    int help_topic = 0;  // F1 / Shift-F1 open this help (0: undefined keys)
    int key_row = 0;     // the screen's key row, for the help
};

// Edits `path` (up to 64 characters, upper case) at column 15 of body row
// `row` until it names an existing directory, whatever key ended the edit
// then. F10 ends the edit at once and leaves KEY_EXIT in current_key; Enter
// on a path that does not exist shows "Path Does Not Exist." and edits
// again; any other key shows "Key Not Defined.  See Menu Below.". The path
// stays as last typed and is drawn again at its place.
void edit_path(config::ConfigPath& path, int row, PathEditKeys keys = {});

// Writes the path at column 15 of body row `row`, over the whole field.
void draw_path(const config::ConfigPath& path, int row);

}  // namespace archive
