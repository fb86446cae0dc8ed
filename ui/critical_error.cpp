#include "ui/critical_error.h"

#include <cstdio>
#include <string>

#include "config/config.h"
#include "platform/video.h"
#include "ui/fkeys.h"
#include "ui/glyphs.h"
#include "ui/popwarn.h"
#include "ui/screen.h"

namespace ui {
namespace {

using platform::CriticalAnswer;
using platform::CriticalError;

constexpr int kRed = 4;
constexpr int kCentre = 26;    // of the box's 50-column inside
constexpr int kLegendRow = 9;  // and the bottom border below it

// What the box offers for an error: F2 and F10.
enum class Keys {
    retry_or_fail,       // F2 retry, F10 fail
    fail_or_dos,         // F2 fail, F10 return to DOS
    return_to_dos_only,  // F10 return to DOS
};

struct Line {
    int row;
    const char* text;
};

struct Explained {
    int code;
    Line lines[3];
};

constexpr const char* kFormatted = "Insert a FORMATTED Disk Into Disk Drive";
constexpr const char* kAndRetry = "And Retry Operation.";

// The errors the user can put right; each is answered with retry or fail.
constexpr Explained kExplained[] = {
    {19,
     {{6, "Attempt to Write to WRITE PROTECTED Disk !"},
      {7, "Remove Write Protect Tab, Re-Insert"},
      {8, "Disk Into Disk DriveAnd Retry Operation."}}},
    {21, {{6, "Disk Drive Not Ready !"}, {7, "Insert Disk Into Appropriate Disk Drive"}, {8, kAndRetry}}},
    {25, {{6, "Head Seek Error !!"}, {7, "Retry or Abort Operation."}, {0, nullptr}}},
    {26, {{6, "Unknown Disk Type !"}, {7, kFormatted}, {8, kAndRetry}}},
    {27, {{6, "Sector Not Found !"}, {7, kFormatted}, {8, kAndRetry}}},
    {28, {{6, "Printer Out Of Paper !"}, {7, "Load Paper into Printer."}, {8, kAndRetry}}},
};

const Explained* explained(int code) {
    for (const Explained& e : kExplained)
        if (e.code == code) return &e;
    return nullptr;
}

void write_centred(int row, const std::string& text) {
    goto_xy(kCentre - static_cast<int>(text.size() / 2), row);
    write_str(text);
}

struct Legend {
    const char* upper;
    const char* lower;
};

// The answers on the key bar while the box is open.
std::vector<KeyLabel> answers_of(Keys keys) {
    switch (keys) {
    case Keys::retry_or_fail: return {{2, "RETRY", ""}, {10, "ABORT", ""}};
    case Keys::fail_or_dos: return {{2, "ABORT", ""}, {10, "RETURN", "TO DOS"}};
    case Keys::return_to_dos_only: break;
    }
    return {{10, "RETURN", "TO DOS"}};
}

Legend legend_of(Keys keys) {
    switch (keys) {
    case Keys::retry_or_fail: return {"        F2           F10        ", "      RETRY         ABORT       "};
    // On the screen ABORT answers fail, as in the retry box.
    case Keys::fail_or_dos: return {"        F2           F10        ", "      ABORT     RETURN TO DOS   "};
    case Keys::return_to_dos_only: break;
    }
    return {" F10 ", " RETURN TO DOS "};
}

void draw_texts(const CriticalError& error, Keys keys) {
    const Explained* known = explained(error.code);
    write_centred(
        1, error.code == platform::kDosGeneralFailure ? " GENERAL SYSTEM FAILURE ! " : "A SYSTEM ERROR HAS OCCURRED !");
    goto_xy(11, 2);
    write_str(std::string(30, glyph::kHorizontal));
    char code[8];
    std::snprintf(code, sizeof code, "%3d", error.code % 1000);
    write_centred(4, std::string("Error Code - ") + code);

    if (known != nullptr) {
        for (const Line& line : known->lines)
            if (line.text != nullptr) write_centred(line.row, line.text);
    } else {
        write_centred(2, "Record The Error Code, Class, & Locus And");
        write_centred(3, "Contact HALVERON");
        write_centred(5, "Error Class - " + std::to_string(error.error_class));
        write_centred(6, "Recommended Action - " + std::to_string(error.action));
        write_centred(7, "Locus - " + std::to_string(error.locus));
    }

    const Legend legend = legend_of(keys);
    plain_colour();
    write_centred(kLegendRow, legend.upper);
    write_centred(kLegendRow + 1, legend.lower);  // over the bottom border
}

Keys keys_for(int code) {
    if (explained(code) != nullptr) return Keys::retry_or_fail;
    // An I/O error must not end the program and lose the codeplug in
    // memory: the general failure can also be let fail.
    if (code == platform::kDosGeneralFailure) return Keys::fail_or_dos;
    return Keys::return_to_dos_only;
}

}  // namespace

CriticalAnswer critical_error_box(const CriticalError& error) {
    // The error comes in the middle of someone else's drawing or printing:
    // everything it was using is put back as it was.
    const Keys keys = keys_for(error.code);
    const int remembered_row = fkey_row;
    const uint8_t saved_attr = text_attr;
    const Window saved_window = window;
    const int saved_col = platform::cursor_col();
    const int saved_row = platform::cursor_row();
    draw_key_labels(answers_of(keys));

    draw_box(14, 9, 66, 20);
    set_colour(config::config.highlight_colour, kRed);
    clear_window();
    draw_texts(error, keys);

    CriticalAnswer answer;
    for (;;) {
        const uint8_t key = read_key();
        if (key == KEY_F2 && keys != Keys::return_to_dos_only) {
            answer = keys == Keys::retry_or_fail ? CriticalAnswer::retry : CriticalAnswer::fail;
            break;
        }
        if (key == KEY_F10) {
            answer = keys == Keys::retry_or_fail ? CriticalAnswer::fail : CriticalAnswer::return_to_dos;
            break;
        }
        beep();
    }

    close_popup();
    // Going back to DOS, the shut-down repaints everything anyway.
    if (answer != CriticalAnswer::return_to_dos) draw_fkey_bar(remembered_row);
    window = saved_window;
    text_attr = saved_attr;
    platform::set_cursor(saved_col, saved_row);
    return answer;
}

void install_critical_handler() { platform::set_critical_handler(critical_error_box); }

}  // namespace ui
