// Screen and keyboard primitives: the current window and text attribute,
// the fixed screen layout with its numbered windows, the colour slots, the
// program's key codes, the speaker, waits and the file-existence test.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

// Key codes: one byte naming a key or a program event.
enum KeyCode : uint8_t {
    KEY_UP = 0x00,
    KEY_DOWN = 0x01,
    KEY_RIGHT = 0x02,
    KEY_LEFT = 0x03,
    KEY_EXIT = 0x06,
    KEY_ENTER = 0x07,
    KEY_TIMEOUT = 0x0B,
    KEY_SHIFT_F1 = 0x0C,
    KEY_F1 = 0x0E,
    KEY_F2 = 0x0F,
    KEY_F3 = 0x10,
    KEY_F4 = 0x11,
    KEY_F5 = 0x12,
    KEY_F6 = 0x13,
    KEY_F7 = 0x14,
    KEY_F8 = 0x15,
    KEY_F9 = 0x16,
    KEY_F10 = 0x17,
    KEY_EIGHT = 0x18,
    KEY_TWO = 0x19,
    KEY_NONE = 0x1A,
    KEY_TAB = 0x1B,
    KEY_BACKTAB = 0x1C,
    KEY_ESC = 0x1D,
    KEY_HOME = 0x1E,
    KEY_PGUP = 0x1F,
    KEY_PGDN = 0x20,
    KEY_END = 0x21,
};

// The last key read, or a code a screen placed there.
extern uint8_t current_key;

// The current window, 0-based inclusive screen coordinates.
struct Window {
    int left, top, right, bottom;
};
extern Window window;
// bits 0-2 foreground, 3 intensity, 4-6 background, 7 blink
extern uint8_t text_attr;

// Numbered windows.
constexpr int kStatusWindow = 1;
constexpr int kMessageWindow = 2;
constexpr int kModelWindow = 3;
constexpr int kTitleWindow = 4;
constexpr int kKeyBarWindow = 5;
constexpr int kBodyWindow = 9;
constexpr int kFullWindow = 10;

// Drawing; positions are 1-based and relative to the current window.
void goto_xy(int col, int row);
void clear_window();
void write_str(std::string_view text);
void write_line(std::string_view text);
void write_corner(char ch);
void set_colour(int foreground, int background);
void plain_colour();
void text_colour();
void highlight_colour();
void set_border();
void select_window(int number);
void set_window(int left, int top, int right, int bottom);  // 1-based
void show_cursor(bool on);
bool is_monochrome();
void draw_outline();
void save_video();
void restore_video();

// The attribute set_colour gives, for tests and for cells drawn directly.
uint8_t colour_attr(int foreground, int background);

// Keyboard. The menu variant refuses End; the editor variant accepts it.
enum class KeyVariant { Menu, Editor };
uint8_t read_key(KeyVariant variant = KeyVariant::Menu);
// The key code of a keystroke (extended: 0 + scan code), or none when the
// key has no code and is refused.
std::optional<uint8_t> translate_key(bool extended, uint8_t code, KeyVariant variant);
void flush_keyboard();
char upcase(char c);

// Sound and time.
void beep();
int beep_count();  // beeps so far, for tests
void delay(int ms);

// True when the file can be opened for reading; never raises an error box.
bool exist(std::string_view file_name);

constexpr std::string_view kProgramTitle = "HALVERON Radio Service Software        ";

}  // namespace ui
