/*
 * Sends text to the printer one character at a time and tracks the column for margins and tabs.
 * Every print call ends in print_char, which polls for F10 and stops sending as soon as
 * print_status is not 0, so callers may go on printing without checking. printer_ready starts a
 * job and clears the state left by the last one; print_done must follow it, whatever it returned,
 * to close the job and restore the prompt.
 */
#include "print/printer.h"

#include <cstdio>

#include "editor/radio_config.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "ui/catalogue.h"
#include "ui/fkeys.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace print {

uint16_t print_status = 0;
uint16_t print_column = 1;

namespace {

constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kScanF10 = 0x44;
constexpr int kMargin = 3;  // first text column: two blanks before it
constexpr int kRuleLength = 77;
constexpr int kSecondLookMs = 5000;

// The prompt lines of the screen that prints, given back when it is done.
ui::LineBuffers saved_prompt;

// Acts only in columns 1 and 2, so a second text on the same line gets no margin. print_char does
// not count columns; its callers do.
void margin() {
    while (print_column < kMargin) {
        print_char(' ');
        ++print_column;
    }
}

std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

}  // namespace

// Any other port reports an I/O error, which callers treat as not ready.
uint16_t printer_status(int port) {
    if (port != kLpt1) return platform::kPrinterIoError;
    return platform::lpt_status() & platform::kPrinterStatusMask;
}

uint16_t printer_write(uint8_t ch) { return platform::lpt_write(ch) & platform::kPrinterStatusMask; }

void print_char(uint8_t ch) {
    if (ch == 0) ch = ' ';
    if (print_status == 0 && platform::key_available()) {
        // An extended key arrives as 0 and then its scan code, so F10 is two reads. The second
        // read also takes the scan code of other extended keys, which would otherwise be left
        // waiting as a character.
        const bool extended = platform::key_read_char() == 0;
        if (extended && platform::key_available() && platform::key_read_char() == kScanF10) {
            print_status = kUserAborted;
            // Sent directly because print_char no longer sends once print_status is set; the
            // result is dropped so that the abort stays the recorded reason.
            printer_write(kFormFeed);  // ejects the page
        }
    }
    if (print_status == 0) print_status = printer_write(ch);
}

void print_repeat(int count, char ch) {
    margin();
    for (int i = 0; i < count; ++i) print_char(static_cast<uint8_t>(ch));
    print_column = static_cast<uint16_t>(print_column + count);
}

void print_tab(int column) {
    while (print_column < column) {
        print_char(' ');
        ++print_column;
    }
}

void print_text(std::string_view text) {
    margin();
    for (char ch : text) print_char(static_cast<uint8_t>(ch));
    print_column = static_cast<uint16_t>(print_column + text.size());
}

void print_newlines(int n) {
    for (int i = 0; i < n; ++i) {
        print_char('\r');
        print_char('\n');
    }
    print_column = 1;
}

void print_form_feed() {
    print_char(kFormFeed);
    print_column = 1;
}

void print_rule() {
    print_newlines(1);
    print_repeat(kRuleLength, '-');
    print_newlines(1);
}

void print_header(const std::string& title, const std::string& subtitle) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const platform::DosDate date = platform::dos_date();
    const platform::DosTime time = platform::dos_time();
    const editor::RadioConfig& radio = editor::radio_config;

    print_newlines(1);
    print_text("HALVERON Radio Service Software");
    // The 31-character line above starts in column 3 and ends before column 34, so 37 blanks
    // follow. The nine-character date then ends in column 79, as do the time and the rule.
    print_tab(71);
    print_text(two_digits(date.day) + " " + kMonths[(date.month - 1) % 12] + " " + two_digits(date.year));
    print_newlines(1);
    print_text("Korvalis model: " + radio.model_number);
    print_tab(75);
    print_text(two_digits(time.hour) + ":" + two_digits(time.minute));
    print_newlines(1);
    print_text("Serial number:  " + radio.serial_number);
    print_newlines(1);
    print_text(radio.model_text);
    print_rule();
    print_text(title);
    print_tab(60);
    print_text(subtitle);
    print_rule();
}

bool printer_ready() {
    // Must come before show_message below, which puts the F10 prompt in place of the caller's
    // lines.
    saved_prompt = ui::message_lines;
    // A job starts here; one left open by a print that never finished is over.
    platform::lpt_end_job();
    print_column = 1;
    print_status = printer_status(kLpt1);
    if (print_status != 0) {
        ui::show_status(false, false, ui::st::kPrinterNotReady);
        ui::beep();
        ui::delay(kSecondLookMs);
        print_status = printer_status(kLpt1);
        if (print_status != 0) {
            platform::lpt_end_job();
            return false;
        }
    }
    ui::show_status(false, false, ui::st::kPrinting);
    ui::show_message(ui::msg::kF10Abort);
    // While it prints, F10 is the one key that acts.
    ui::draw_key_labels({{10, "ABORT", ""}});
    return true;
}

void print_done(int row) {
    // A command that failed did not print, whatever it was sent.
    const uint16_t ended = platform::lpt_end_job();
    // The job's own result counts only if nothing went wrong earlier, so an abort or printer error
    // keeps its reason.
    if (print_status == 0) print_status = ended;

    // Aborted is the answer for F10 and for errors below the paper bit: 0x08 alone shows as
    // aborted, 0x28 as out of paper.
    int status = ui::st::kPrintAborted;
    if (print_status == 0)
        status = ui::st::kPrintComplete;
    else if (print_status != kUserAborted && print_status >= platform::kPrinterOutOfPaper)
        status = ui::st::kPrinterOutOfPaper;
    ui::show_status(false, false, status);

    ui::message_lines = saved_prompt;
    ui::draw_message_lines();
    ui::draw_fkey_bar(row);
}

void reset_printer_state() {
    platform::lpt_end_job();
    print_status = 0;
    print_column = 1;
    saved_prompt = ui::LineBuffers{};
}

}  // namespace print
