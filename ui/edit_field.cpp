#include "ui/edit_field.h"

#include <algorithm>
#include <optional>

#include "platform/keyboard.h"
#include "ui/link_timer.h"
#include "ui/messages.h"

namespace ui {
namespace {

// How long one wait for a key lasts while the link time limit runs.
constexpr int kWaitSliceMs = 100;

struct Keystroke {
    bool extended;
    uint8_t code;
};

struct Field {
    std::string& text;
    bool show;
    bool editable;
    int width;
    int column;
    int row;
    int cursor = 1;  // 1 .. length + 1

    int length() const { return static_cast<int>(text.size()); }
};

void draw(const Field& field) {
    show_cursor(false);
    plain_colour();
    goto_xy(field.column, field.row);
    write_str(field.show ? field.text : std::string(static_cast<size_t>(field.width), ' '));
    goto_xy(field.column + field.cursor - 1, field.row);
    text_colour();
    if (field.editable) show_cursor(true);
}

// The next keystroke; nothing when the link time limit runs out first. A key
// already typed is taken before the limit is looked at. Without a limit the
// wait blocks on the keyboard.
std::optional<Keystroke> next_keystroke() {
    while (link_timer_running() && !platform::key_available()) {
        if (link_timer_expired()) return std::nullopt;
        platform::key_wait(std::min(link_timer_remaining_ms(), kWaitSliceMs));
    }
    const uint8_t ch = platform::key_read_char();
    if (ch != 0) return Keystroke{false, ch};
    // A 0 whose scan code never came is taken as an extended key without a
    // meaning, never typed into the text.
    return Keystroke{true, platform::key_available() ? platform::key_read_char() : uint8_t{0}};
}

// The status lines are drawn in their own window; the field's window stays.
void empty_status_lines() {
    const Window kept = window;
    clear_status_lines();
    window = kept;
}

// Acts on an extended key; KEY_NONE while the edit goes on.
uint8_t act_extended(Field& field, uint8_t scan_code, KeyVariant variant) {
    std::string& text = field.text;
    const bool editable = field.editable;
    switch (scan_code) {
    case platform::scan::kLeft:
        if (editable && field.cursor > 1)
            --field.cursor;
        else
            beep();
        return KEY_NONE;
    case platform::scan::kRight:
        if (editable && field.cursor <= field.length())
            ++field.cursor;
        else
            beep();
        return KEY_NONE;
    case platform::scan::kIns:
        // Opens a blank at the cursor for the next character to replace;
        // the field keeps its length, so the character at its last
        // position falls out.
        if (editable && field.cursor < field.width) {
            if (field.length() >= field.width) text.erase(static_cast<size_t>(field.width - 1), 1);
            text.insert(static_cast<size_t>(field.cursor - 1), 1, ' ');
        } else {
            beep();
        }
        return KEY_NONE;
    case platform::scan::kDel:
        if (editable && field.cursor <= field.length()) {
            text.erase(static_cast<size_t>(field.cursor - 1), 1);
            text += ' ';
        } else {
            beep();
        }
        return KEY_NONE;
    default:
        // Up, Down, Home, PgUp, PgDn, the function keys, Shift-Tab (and
        // End in the editor variant) end the edit with their key codes.
        if (const auto key = translate_key(true, scan_code, variant)) return *key;
        beep();
        return KEY_NONE;
    }
}

// Acts on a plain character; KEY_NONE while the edit goes on.
uint8_t act_plain(Field& field, char ch) {
    std::string& text = field.text;
    switch (ch) {
    case '\t': return KEY_TAB;
    case '\r': return KEY_ENTER;
    case '\x1B':
    case '\x03':  // Ctrl-C answers as Esc does
        return KEY_ESC;
    case '\b':
        if (field.editable && field.cursor > 1) {
            text.erase(static_cast<size_t>(field.cursor - 2), 1);
            text += ' ';
            --field.cursor;
        } else {
            beep();
        }
        return KEY_NONE;
    case '8':
        if (!field.editable) return KEY_EIGHT;
        break;
    case '2':
        if (!field.editable) return KEY_TWO;
        break;
    default: break;
    }
    // Other control characters are refused: a CR or LF typed into a name or
    // a serial number would split the line files the text is written to.
    if (static_cast<unsigned char>(ch) < 0x20) {
        beep();
        return KEY_NONE;
    }
    // Typing replaces; there is no insert mode. The text is at least width
    // long, so every position up to width holds a character.
    if (field.editable && field.cursor <= field.width) {
        text[static_cast<size_t>(field.cursor - 1)] = ch;
        ++field.cursor;
    } else {
        beep();
    }
    return KEY_NONE;
}

}  // namespace

uint8_t edit_field(std::string& text, bool show, bool upper_case, bool editable, int width, int column, int row,
                   KeyVariant variant, CursorStart start) {
    uint8_t result = KEY_NONE;
    flush_keyboard();
    if (static_cast<int>(text.size()) < width) text.resize(static_cast<size_t>(width), ' ');
    Field field{text, show, editable, width, column, row};
    if (start == CursorStart::after_text && editable) {
        const size_t last = text.find_last_not_of(' ');
        const int after = last == std::string::npos ? 1 : static_cast<int>(last) + 2;
        // A text that fills the field keeps the cursor on its last position.
        field.cursor = std::min(after, std::max(width, 1));
    }
    draw(field);
    bool first_key = true;
    while (result == KEY_NONE) {
        const std::optional<Keystroke> key = next_keystroke();
        if (!key) {
            stop_link_timer();
            result = KEY_TIMEOUT;
        } else {
            if (first_key && variant == KeyVariant::Editor) empty_status_lines();
            first_key = false;
            if (key->extended)
                result = act_extended(field, key->code, variant);
            else
                result =
                    act_plain(field, upper_case ? upcase(static_cast<char>(key->code)) : static_cast<char>(key->code));
        }
        draw(field);
    }
    show_cursor(false);
    flush_keyboard();
    return result;
}

}  // namespace ui
