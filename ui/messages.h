// The two message lines (what to do next) and the two status lines (what
// has just happened) in the right half of the title panel.
#pragma once
#include <string>

namespace ui {

// What the lines currently show. Pop-up boxes save and put back the
// message buffers.
struct LineBuffers {
    std::string line1;
    std::string line2;
};
extern LineBuffers message_lines;
extern LineBuffers status_lines;

// The "nothing shown yet" mark: a number no entry has.
constexpr int kNothingShown = -9999;
extern int last_status_number;
extern int last_once_status_number;
extern int last_field_message;

// n > 0: entry n; n = 0: blank; n < 0: the buffers as they are. Always redraws.
void show_message(int n);
void show_status(bool blink, bool timed, int n);
void show_status_once(int n, bool blink, bool timed);
void message_text(int n, std::string& line1, std::string& line2);
void status_text(int n, std::string& line1, std::string& line2);

// Draw the buffers as they stand.
void draw_message_lines();
void draw_status_lines(bool blink = false);
// Empties the status buffers and blanks the lines; they then show entry 0.
void clear_status_lines();
// After a screen change: the next requests are drawn even if they repeat.
void forget_shown_lines();

// Back to the start-up state (empty buffers, nothing shown), for tests.
void reset_message_state();

}  // namespace ui
