#include "editor/model_table.h"

namespace editor {

std::vector<ModelEntry> model_table;

void reset_model_table() { model_table.clear(); }

const ModelEntry* find_model(const std::vector<ModelEntry>& table, unsigned code_a, unsigned code_b, bool repeater) {
    for (const ModelEntry& entry : table)
        if (entry.code_a == code_a && entry.code_b == code_b && (entry.repeater_flag == 'R') == repeater) return &entry;
    return nullptr;
}

}  // namespace editor
