// The function-key bar: the fixed key-number line and the table of label
// rows, two label lines each, in two label sets (0 everywhere, 9 in setup).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ui {

constexpr std::string_view kKeyNumberLine =
    " F1       F2       F3      F4      F5      F6      F7      F8      F9      F10";
constexpr int kLabelSet0Rows = 22;
constexpr int kLabelSet9Rows = 10;

extern int label_set;
extern int fkey_row;

void select_label_set(int set);
// Program-wide state here: label_set and fkey_row; back to set 0, no row.
void reset_fkey_state();
// The two label lines of a row of the current set; rows outside the set
// are empty.
void get_fkey_labels(int row, std::string& upper, std::string& lower);
void draw_fkey_bar(int row);

// A bar of its own, for a box that answers only a few keys: each key
// number 1..10 with its upper and lower label, laid out as the table's rows
// are. fkey_row becomes 0 (no row of the table).
struct KeyLabel {
    int key;
    std::string upper;
    std::string lower;
};
void draw_key_labels(const std::vector<KeyLabel>& labels);

}  // namespace ui
