// The radio model table: the models the read sequence recognises, as the
// model file korvalis.mdl lists them (read by the shell at start-up).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace editor {

// Entry k (counting from 1) is model_table[k - 1]. The model lookup takes
// the first entry whose codes equal the radio's and whose repeater flag
// agrees, and copies its texts into the record.
struct ModelEntry {
    char repeater_flag = ' ';  // 'R': a repeater model, else a blank
    uint16_t code_a = 0;       // file columns 1-2
    uint16_t code_b = 0;       // file columns 4-6
    uint8_t trunked = 0;       // 1: column 10 holds "T"
    std::string radio_model;   // columns 12-25, for `radio_model`
    std::string model_number;  // columns 26-41, for `model_number`
};

constexpr size_t kMaxModelEntries = 44;

// Program-wide state here: model_table. Back to empty with
// reset_model_table.
extern std::vector<ModelEntry> model_table;
void reset_model_table();

// The first entry with these codes whose repeater flag agrees; none.
const ModelEntry* find_model(const std::vector<ModelEntry>& table, unsigned code_a, unsigned code_b, bool repeater);

}  // namespace editor
