// The printer primitives: everything printed goes to LPT1 one character at a
// time, with a left margin of two blanks on every line and F10 to abort.
// A print runs from printer_ready to print_done; in between the report, the
// help print and the screen print send their lines.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace print {

constexpr int kLpt1 = 0;
// print_status when the user stopped printing with F10.
constexpr uint16_t kUserAborted = 2;

// 0 while printing goes well; otherwise why it stopped: the printer status
// bits (0x01 time-out, 0x08 I/O error, 0x20 out of paper) or kUserAborted.
// Once it is not 0 nothing more is sent, and the print runs to its end
// without output.
extern uint16_t print_status;
// Column of the next character on the current line, 1-based.
extern uint16_t print_column;

// The printer's status (port 0 is LPT1), AND 0x29.
uint16_t printer_status(int port);
// Sends one character to LPT1; the status after it, AND 0x29.
uint16_t printer_write(uint8_t ch);

// One character (0 goes as a blank). A key waiting is taken: F10 stops the
// print and ejects the page, any other key is swallowed.
void print_char(uint8_t ch);
// Margin, then count times ch.
void print_repeat(int count, char ch);
// Blanks up to the column; nothing when it is already reached.
void print_tab(int column);
// Margin, then the text.
void print_text(std::string_view text);
// n line ends (CR LF).
void print_newlines(int n);
void print_form_feed();
// A line end, 77 "-", a line end.
void print_rule();
// The standard page header with the date and time of the moment, the
// radio's identity, the title and the subtitle.
void print_header(const std::string& title, const std::string& subtitle);

// Before printing: keeps the prompt lines, looks at the printer (twice, 5
// seconds apart, when it is not ready) and, when it is ready, says so and
// shows the F10 prompt and key row 10. False when it is not.
bool printer_ready();
// After printing: ends the job, tells how it went and gives back the
// prompt lines and the caller's key row.
void print_done(int row);

// Back to the start-up state, for tests.
void reset_printer_state();

}  // namespace print
