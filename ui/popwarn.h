// Pop-up areas drawn over the screen, which keep the cells beneath them, and
// the standard warning box with up to four centred lines and a key legend.
// Areas nest: each keeps its own saved cells, so a box opened over another
// box (an error over help, a question over a progress box) gives the outer
// one back intact.
#pragma once
#include <cstdint>
#include <string>

namespace ui {

// Corners: 0-based column/row of the top-left cell, and the 0-based
// column/row just past the bottom-right cell.
void open_popup(int left, int top, int right, int bottom);
void close_popup();
int open_popup_count();
// Program-wide state here: the stack of open areas. Forgets them all
// without drawing (start-up and tests).
void reset_popups();
void draw_box(int left, int top, int right, int bottom);

// The box kinds by their key legends; the numbers are the kinds' own.
enum class BoxKind : int {
    ContinueQuit = -1,  // F2 CONTINUE / F10 QUIT
    Continue = 0,       // F2 CONTINUE only
    ContinueAbort = 1,  // F2 CONTINUE / F10 ABORT
    RetryAbort = 2,     // F2 RETRY / F10 ABORT
};

// Leaves KEY_F2 or KEY_F10 in current_key and draws key row `row` when it
// closes. Esc (and Ctrl-C) answers as F10 where F10 is an answer, unless
// `escape` is EscapeAnswers::nothing: a box whose F10 ends the program
// must not be answered by a key pressed to back out.
enum class EscapeAnswers : bool { as_f10 = true, nothing = false };
void popwarn(const std::string& line1, const std::string& line2, const std::string& line3, const std::string& line4,
             BoxKind kind, int row, EscapeAnswers escape = EscapeAnswers::as_f10);
void no_memory(int row);

// A box of the popwarn's geometry and colours with a key legend of its
// own: while open the message lines show `message` and an empty line, and
// it takes only F2 and `second_key`, which it leaves in current_key.
struct OwnKeys {
    const char* upper;  // the legend's two lines
    const char* lower;
    const char* message;
    uint8_t second_key;
};
void popwarn_own_keys(const std::string& line1, const std::string& line2, const std::string& line3,
                      const std::string& line4, const OwnKeys& keys, int row);

}  // namespace ui
