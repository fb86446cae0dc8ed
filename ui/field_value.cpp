#include "ui/field_value.h"

#include <charconv>

#include "platform/video.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {

std::string right_aligned(long value, int width) {
    std::string text = std::to_string(value);
    if (text.size() < static_cast<size_t>(width)) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::optional<unsigned long> field_number(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view digits = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string value_range_text(long low, long high) {
    return " VALUE is " + right_aligned(low, 3) + " to " + right_aligned(high, 3);
}

void refuse_value(const std::string& hint) {
    show_status_text(hint, "");
    beep();
    platform::tty_write("\a");
}

}  // namespace ui
