// The product data files read once at start-up from the current directory:
// korvalis.dft (defaults of the remote option), korvalis.mdl (the model
// table) and KORVALIS.TTL (the title page). All three are line files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/radio_config.h"

namespace shell {

constexpr const char* kDefaultsFileName = "korvalis.dft";
constexpr const char* kModelFileName = "korvalis.mdl";
constexpr const char* kTitleFileName = "KORVALIS.TTL";

// ---- The model table ----
//
// The radio models the read sequence recognises, in file order: entry k
// (counting from 1) is model_table[k - 1]. The model lookup takes the first
// entry whose codes equal the radio's and whose repeater flag agrees with
// `repeater`, and copies its texts into the record.
struct ModelEntry {
    char repeater_flag = ' ';   // 'R': a repeater model, else a blank
    uint16_t code_a = 0;        // file columns 1-2
    uint16_t code_b = 0;        // file columns 4-6
    uint8_t trunked = 0;        // 1: column 10 holds "T"
    std::string radio_model;    // columns 12-25, for `radio_model`
    std::string model_number;   // columns 26-41, for `model_number`
};

constexpr size_t kMaxModelEntries = 44;

extern std::vector<ModelEntry> model_table;
// Program-wide state here: model_table. Back to empty.
void reset_product_tables();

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
