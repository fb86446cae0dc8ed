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
// Status entry n; blinking when `blink`; `timed`: shown for 2 s, then blanked
// (the buffers keep it). A repeat of the entry last shown is not drawn again.
void show_status(bool blink, bool timed, int n);
// As show_status, but a repeat of the entry last shown this way is skipped.
void show_status_once(bool blink, bool timed, int n);

// The forms the screens use, by name.
inline void show_status_steady(int n) { show_status(false, false, n); }
inline void show_status_blinking(int n) { show_status(true, false, n); }
inline void show_status_timed(int n) { show_status(false, true, n); }
// Shows texts that are not in the catalogue (a file's own error, a port's
// device name) on the status lines, cut to the lines' 38 characters.
void show_status_text(const std::string& line1, const std::string& line2, bool blink = false);
// Shows texts of a screen's own on the message lines, cut to 38 characters.
void show_message_text(const std::string& line1, const std::string& line2);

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
