/*
 * Lays out and draws the function-key bar. The table of label rows is turned into finished text
 * lines once, at the first lookup, and later lookups only search those lines. A lookup combines
 * the row number with the current label_set, so the set has to be selected before a row of it is
 * drawn or read. Boxes with keys of their own go through the same layout and drawing, but their
 * lines are built at each call and do not enter the table.
 */
#include "ui/fkeys.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/video.h"
#include "ui/screen.h"

namespace ui {

// Half of the lookup key: the same row number names different labels in set 0 and set 9.
int label_set = 0;
// The row last passed to draw_fkey_bar, stored even when the table has no such row; 0 after a
// box's own bar.
int fkey_row = 0;

namespace {

// Where each key number stands on the key-number line (1-based column) and
// how wide it is.
constexpr int kKeyColumn[10] = {2, 11, 20, 28, 36, 44, 52, 60, 68, 76};
// "F10" has three characters, the other key names two. The width matters because labels are
// centred on it.
constexpr int key_width(int key) { return key == 10 ? 3 : 2; }

// One label: its upper and lower text, standing under key `first` or, for a
// label that sits between two key numbers, under the span first..last.
struct Label {
    // Both are key numbers 1..10 and index kKeyColumn after subtracting 1, so any other number
    // would read outside the array.
    int first;
    int last;
    // Views, not copies: the texts must live until lay_out has copied their characters into a
    // line.
    std::string_view upper;
    std::string_view lower;
};

struct Row {
    KeyRow row;
    std::vector<Label> labels;
};

Label key(int k, std::string_view upper, std::string_view lower = "") { return {k, k, upper, lower}; }

// Layout rule for every row: a label is centred under its key number (or
// under the span of key numbers it names), half a column to the right when
// it cannot be centred exactly; where two labels on one line would touch or
// overlap, the left one moves left until one blank separates them. A lower
// line that reaches column 80 keeps its 80th character apart: the bar
// writes it into the bottom-right corner so that the bar does not scroll.
const std::vector<Row>& label_table() {
    // Built at the first call and kept for the life of the program. Labels are given in key order
    // except for spans such as {4, 5}, and lay_out sorts them by column anyway.
    static const std::vector<Row> table = {
        {KeyRow::Help,
         {key(2, "KEYBOARD", "HELP"), key(5, "PRINT", "HELP"), key(9, "STATUS", "HELP"), key(10, "EXIT", "HELP")}},
        {KeyRow::HelpPrintExit, {key(1, "HELP"), key(5, "PRINT", "SCREEN"), key(10, "EXIT")}},
        {KeyRow::MainMenu,
         {key(1, "HELP"), key(2, "ALIGN", "REMOTE"), key(3, "GET", "SAVE"), key(4, "CHANGE", "VIEW"), key(5, "PRINT"),
          key(6, "FILE", "MAINT."), key(9, "SETUP"), key(10, "EXIT", "TO DOS")}},
        {KeyRow::Mode,
         {key(1, "HELP"), key(3, "PREVIOUS", "PERSONAL"), key(4, "NEXT", "PERSONAL"), key(5, "PRINT", "SCREEN"),
          key(10, "EXIT")}},
        {KeyRow::GetSave,
         {key(1, "HELP"), key(2, "READ", "CODE"), key(3, "GET", "FILE"), key(7, "SAVE", "FILE"),
          key(8, "PROGRAM", "CODE"), key(10, "EXIT")}},
        {KeyRow::SaveFile,
         {key(1, "HELP"), key(4, "CHANGE", "ARCHIVE"), key(5, "PRINT", "SCREEN"), key(8, "SAVE", "SELECTED"),
          key(10, "EXIT")}},
        {KeyRow::GetFile,
         {key(1, "HELP"), key(4, "CHANGE", "ARCHIVE"), key(5, "PRINT", "SCREEN"), key(8, "GET", "SELECTED"),
          key(10, "EXIT")}},
        {KeyRow::ChangeView,
         {key(1, "HELP"), key(2, "TIMEOUT"), key(5, "MODE"), key(7, "REMOTE", "OPTION"), key(10, "EXIT")}},
        {KeyRow::ToneRemoteBoardB,
         {key(1, "HELP"),
          key(2, "DURATION", "PARAMETERS"),
          key(4, "TONE", "PARAMETERS"),
          {4, 5, "PRINT", "SCREEN"},
          key(6, "DEFAULT"),
          key(10, "EXIT")}},
        {KeyRow::PrintDefault, {key(1, "HELP"), key(5, "PRINT", "SCREEN"), key(6, "DEFAULT"), key(10, "EXIT")}},
        {KeyRow::ToneRemote,
         {key(1, "HELP"),
          key(2, "DURATION", "PARAMETERS"),
          key(4, "TONE", "PARAMETERS"),
          {4, 5, "PRINT", "SCREEN"},
          key(10, "EXIT")}},
        {KeyRow::AlignRemote,
         {key(1, "HELP"), key(5, "PRINT", "SCREEN"), key(6, "DEFAULT"), key(8, "PROGRAM", "VALUE"),
          key(9, "ALIGN", "REMOTE"), key(10, "EXIT")}},
        {KeyRow::Alignment,
         {key(1, "HELP"), key(3, "RESEND", "VALUE"), key(5, "PRINT", "SCREEN"), key(8, "PROGRAM", "VALUE"),
          key(10, "EXIT")}},
        {KeyRow::DcFunctions, {key(1, "HELP"), key(5, "PRINT", "SCREEN"), key(6, "DEFAULT"), key(10, "EXIT")}},
        {KeyRow::DcRemoteBoardB,
         {key(1, "HELP"), key(2, "DC DELAY"), key(4, "DC", "PARAMETERS"), key(5, "PRINT", "SCREEN"), key(6, "DEFAULT"),
          key(10, "EXIT")}},
        {KeyRow::ReadUpdateCodeplug, {key(2, "READ", "CODEPLUG"), key(7, "UPDATE", "CODEPLUG"), key(10, "EXIT")}},
        {KeyRow::DcRemote, {key(1, "HELP"), key(4, "DC", "PARAMETERS"), key(5, "PRINT", "SCREEN"), key(10, "EXIT")}},
        {KeyRow::FileMaintenance,
         {key(1, "HELP"), key(4, "CREATE", "PATH"), key(6, "DELETE", "ARCHIVE"), key(7, "RESTORE", "ARCHIVE"),
          key(8, "UPDATE", "BACKUP"), key(10, "EXIT")}},
        {KeyRow::DeleteArchive,
         {key(1, "HELP"), key(3, "CHANGE", "ARCHIVE"), key(5, "PRINT", "SCREEN"), key(7, "DELETE", "FILE"),
          key(10, "EXIT")}},
        {KeyRow::RestoreArchive,
         {key(1, "HELP"), key(3, "CHANGE", "SOURCE"), key(4, "CHANGE", "TARGET"), key(5, "PRINT", "SCREEN"),
          key(7, "RESTORE", "FILE"), key(10, "EXIT")}},
        {KeyRow::UpdateBackup,
         {key(1, "HELP"), key(3, "CHANGE", "SOURCE"), key(4, "CHANGE", "TARGET"), key(5, "PRINT", "SCREEN"),
          key(7, "UPDATE", "BACKUP"), key(10, "EXIT")}},
        {KeyRow::SetupHelp,
         {key(2, "KEYBOARD", "HELP"), key(5, "PRINT", "HELP"), key(9, "STATUS", "HELP"), key(10, "EXIT", "HELP")}},
        {KeyRow::Setup, {key(1, "HELP"), key(3, "PC", "CONFIG"), key(7, "SCREEN", "COLOR"), key(10, "EXIT")}},
        {KeyRow::PcConfig,
         {key(1, "HELP"), key(3, "COMM", "TEST"), key(5, "PRINT", "SCREEN"), key(8, "SAVE"), key(9, "RESET", "DEFAULT"),
          key(10, "EXIT")}},
        {KeyRow::Colours,
         {key(1, "HELP"), key(5, "PRINT", "SCREEN"), key(8, "SAVE"), key(9, "RESET", "DEFAULT"), key(10, "EXIT")}},
    };
    return table;
}

// Halves rounding down for negative numbers too: -5 gives -3, where plain division gives -2.
// lay_out needs this for labels narrower than their span, so that an inexact centring still falls
// to the right.
int floor_half(int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }

// Lays out one label line (80 columns) by the rule above.
std::string lay_out(const std::vector<Label>& labels, bool upper) {
    struct Placed {
        int start;
        std::string_view text;
    };
    std::vector<Placed> placed;
    for (const Label& label : labels) {
        const std::string_view text = upper ? label.upper : label.lower;
        if (text.empty()) continue;
        const int span_start = kKeyColumn[label.first - 1];
        // Columns from the start of the first key name to the end of the last: keys 4..5 give 36 +
        // 2 - 28 = 10.
        const int span_width = kKeyColumn[label.last - 1] + key_width(label.last) - span_start;
        const int len = static_cast<int>(text.size());
        // "TO DOS" under F10 has 6 characters over 3, so it starts at 76 - 1 = 75 and ends in
        // column 80. "PRINT" over the 10 columns of keys 4..5 starts at 28 + 3 = 31, half a column
        // right of centre.
        placed.push_back({span_start - floor_half(len - span_width), text});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.start < b.start; });
    // Runs from right to left so that a label already moved sets the limit for its own left
    // neighbour. The condition ends the loop at i = 1 and skips it for no label or a single one.
    // It relies on the sort above.
    for (size_t i = placed.size(); i-- > 1;) {
        const int limit = placed[i].start - 2;  // last column the left label may use
        Placed& left = placed[i - 1];
        const int end = left.start + static_cast<int>(left.text.size()) - 1;
        // With "PRINT" at 31 the limit is 29. "TONE" under F4 starts at 27 and ends at 30, so it
        // moves one column to 26..29 and column 30 stays blank.
        if (end > limit) left.start -= end - limit;
    }
    std::string line(80, ' ');
    for (const Placed& p : placed)
        for (size_t i = 0; i < p.text.size(); ++i) {
            const int col = p.start + static_cast<int>(i);
            // Labels pushed past either edge lose the characters outside the line instead of
            // writing beyond the string.
            if (col >= 1 && col <= 80) line[col - 1] = p.text[i];
        }
    return line;
}

std::string trim_right(std::string s) {
    // For an all-blank text find_last_not_of returns npos, and npos + 1 is 0, so the whole string
    // is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A row in the form the bar writes it, with trailing blanks removed. It owns its text, so it does
// not depend on the labels it was made from.
struct Lines {
    std::string upper;
    std::string lower;  // at most 79 characters
    char corner = ' ';  // the 80th character of the lower line
};

Lines lines_of(const std::vector<Label>& labels) {
    Lines lines;
    // Column 80 of the upper line is dropped; only the lower line keeps that character, as corner.
    lines.upper = trim_right(lay_out(labels, true).substr(0, 79));
    const std::string lower = lay_out(labels, false);
    lines.lower = trim_right(lower.substr(0, 79));
    // Index 79 is always present because lay_out returns exactly 80 characters. In the main menu
    // row this is the "S" of "TO DOS".
    lines.corner = lower[79];
    return lines;
}

const Lines* find_row(int set, int row) {
    // The lines are kept for the life of the program, so the returned pointer stays valid and
    // callers need not copy or free anything.
    static const auto built = [] {
        std::vector<std::pair<KeyRow, Lines>> rows;
        for (const Row& r : label_table()) rows.push_back({r.row, lines_of(r.labels)});
        return rows;
    }();
    for (const auto& [where, lines] : built)
        if (label_set_of(where) == set && row_number(where) == row) return &lines;
    return nullptr;
}

}  // namespace

// Changes later lookups only. The bar on the screen keeps its labels until it is drawn again.
void select_label_set(int set) { label_set = set; }

void reset_fkey_state() {
    label_set = 0;
    fkey_row = 0;
}

// lower comes without the corner character, so the main menu's lower line ends in "TO DO" here.
void get_fkey_labels(int row, std::string& upper, std::string& lower) {
    const Lines* lines = find_row(label_set, row);
    upper = lines ? lines->upper : std::string();
    lower = lines ? lines->lower : std::string();
}

namespace {

// Without lines only the key numbers are drawn, which is how a row missing from the table appears.
// The caller's text attribute is put back, but the body window is selected afterwards whatever
// window was current before.
void draw_bar(const Lines* lines) {
    const uint8_t saved = text_attr;
    select_window(kKeyBarWindow);
    plain_colour();
    clear_window();
    goto_xy(1, 1);
    write_str(kKeyNumberLine);
    if (lines) {
        goto_xy(1, 2);
        write_str(lines->upper);
        goto_xy(1, 3);
        write_str(lines->lower);
        if (lines->corner != ' ') write_corner(lines->corner);
    }
    text_attr = saved;
    select_window(kBodyWindow);
}

}  // namespace

void draw_fkey_bar(int row) {
    draw_bar(find_row(label_set, row));
    fkey_row = row;
}

void draw_key_labels(const std::vector<KeyLabel>& labels) {
    std::vector<Label> laid;
    for (const KeyLabel& l : labels)
        if (l.key >= 1 && l.key <= 10) laid.push_back(key(l.key, l.upper, l.lower));
    // laid holds views into the caller's strings; lines_of copies the characters, so nothing
    // points at them once this returns.
    const Lines lines = lines_of(laid);
    draw_bar(&lines);
    fkey_row = 0;
}

}  // namespace ui
