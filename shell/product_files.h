// The product data files read once at start-up from the current directory:
// korvalis.dft (defaults of the remote option), korvalis.mdl (the model
// table) and KORVALIS.TTL (the title page). All three are line files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model_table.h"
#include "editor/radio_config.h"

namespace shell {

constexpr const char* kDefaultsFileName = "korvalis.dft";
constexpr const char* kModelFileName = "korvalis.mdl";
constexpr const char* kTitleFileName = "KORVALIS.TTL";

// ---- The model table ----
//
// The table itself lives with the record (editor/model_table.h).
using editor::kMaxModelEntries;
using editor::model_table;
using editor::ModelEntry;

// One table line as the file's columns give it. A digit is its character
// code minus that of "0" (other characters give meaningless codes, an
// absent one counts as a blank); a line shorter than 10 characters is
// neither trunked nor a repeater; a shorter line gives shorter texts.
ModelEntry parse_model_line(std::string_view line);

// Empties the table, then takes one entry per line up to the line starting
// with "*" or the end of the file, at most kMaxModelEntries. A file that
// cannot be read leaves the table empty.
void read_model_file();

// ---- The defaults ----
//
// The eleven values of korvalis.dft: the default receive and transmit line
// levels, each timing parameter's default in milliseconds (in units for the
// line sensitivity) and the default DC delay in milliseconds. A value that
// is missing, not a number or outside its field's range keeps what the
// field held, the built-in default at start-up. False when the file could
// not be opened (nothing changes).
bool read_defaults_file(editor::RadioConfig& record = editor::radio_config);

// ---- The title page ----
//
// Clears the current window in the highlight colour, shows the lines of
// KORVALIS.TTL up to the line starting with "*" (or the end of the file),
// and waits for a key, which is discarded. Without the file the coloured
// screen stays empty and the key is still awaited.
void show_title_page();

}  // namespace shell
