// The function-key bar: the fixed key-number line and the table of label
// rows, two label lines each, in two label sets (0 everywhere, 9 in setup).
//
// A row is named by a KeyRow; the bar and its callers pass the row's number
// within its set (row_number), as fkey_row holds it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ui {

constexpr std::string_view kKeyNumberLine =
    " F1       F2       F3      F4      F5      F6      F7      F8      F9      F10";

// Every row of the label table. A setup row's value is 900 + its number in
// set 9; the others are their number in set 0.
enum class KeyRow : int {
    None = 0,           // no row of the table (a box's own bar)
    Help = 1,           // the help viewer: KEYBOARD HELP, PRINT HELP, STATUS HELP, EXIT HELP
    HelpPrintExit = 2,  // HELP, PRINT SCREEN, EXIT
    MainMenu = 3,
    Mode = 4,  // HELP, PREVIOUS, NEXT, PRINT SCREEN, EXIT
    GetSave = 5,
    SaveFile = 6,
    GetFile = 7,
    ChangeView = 8,        // HELP, TIMEOUT, MODE, REMOTE OPTION, EXIT
    ToneRemoteBoardB = 9,  // HELP, DURATION and TONE PARAMETERS, PRINT SCREEN, DEFAULT, EXIT
    PrintDefault = 10,     // HELP, PRINT SCREEN, DEFAULT, EXIT
    ToneRemote = 11,       // HELP, DURATION and TONE PARAMETERS, PRINT SCREEN, EXIT
    AlignRemote = 12,
    Alignment = 13,
    DcFunctions = 14,         // HELP, PRINT SCREEN, DEFAULT, EXIT
    DcRemoteBoardB = 15,      // HELP, DC DELAY, DC PARAMETERS, PRINT SCREEN, DEFAULT, EXIT
    ReadUpdateCodeplug = 16,  // READ CODEPLUG, UPDATE CODEPLUG, EXIT
    DcRemote = 17,            // HELP, DC PARAMETERS, PRINT SCREEN, EXIT
    FileMaintenance = 18,
    DeleteArchive = 19,
    RestoreArchive = 20,
    UpdateBackup = 21,
    SetupHelp = 901,  // set 9's help viewer row, the same as row 1
    Setup = 902,
    PcConfig = 904,
    Colours = 905,
};

constexpr int kSetupRowBase = 900;
// The row's number within its label set, and the set it belongs to.
constexpr int row_number(KeyRow row) { return static_cast<int>(row) % kSetupRowBase; }
constexpr int label_set_of(KeyRow row) { return static_cast<int>(row) >= kSetupRowBase ? 9 : 0; }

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
