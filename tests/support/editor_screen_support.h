// Screen tests of the codeplug editor: running a screen on scripted keys and
// reading its body back.
#pragma once
#include <string>

#include "platform/keyboard.h"
#include "screen_test_support.h"

namespace test {

// Runs the screen on the keys. True when the keys ran out inside it (the
// screen then stands as the last key left it), false when it returned.
template <class Screen>
bool run_on_keys(const std::string& keys, Screen screen) {
    return !run_screen(keys, screen);
}

inline std::string key_up() { return ext(platform::scan::kUp); }
inline std::string key_down() { return ext(platform::scan::kDown); }
inline std::string key_home() { return ext(platform::scan::kHome); }
inline std::string key_end() { return ext(platform::scan::kEnd); }
inline std::string key_backtab() { return ext(platform::scan::kBackTab); }
inline const std::string kTab = "\t";

// Typed over a field of `width` from its first position: the text, then Del
// for every position after it, so nothing of the old text stays.
inline std::string typed(const std::string& text, size_t width) {
    std::string keys = text;
    for (size_t i = text.size(); i < width; ++i) keys += ext(platform::scan::kDel);
    return keys;
}

// The body window starts at screen column 2, row 7.
inline std::string body_text(int col, int row, size_t length) { return text_at(col + 1, row + 6, length); }
inline uint8_t body_attr(int col, int row) { return attr_at(col + 1, row + 6); }

// The status and message lines as shown.
inline std::string status_line(int n) { return rstrip(text_at(42, 3 + n, 38)); }
inline std::string message_line(int n) { return rstrip(text_at(42, 1 + n, 38)); }

}  // namespace test
