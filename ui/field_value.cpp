/*
 * Converts between numbers and the blank-padded text of a field, and announces a refused value.
 * The parsers drop the outer blanks, check the characters against an allowed set and only then
 * call from_chars, which on its own would stop at the first foreign character and accept the
 * digits before it. Failure comes back as nullopt, so that a real 0 stays distinct from it; the
 * caller then decides whether to call refuse_value.
 */
#include "ui/field_value.h"

#include <charconv>
#include <cmath>

#include "platform/video.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {

std::string right_aligned(long value, int width) {
    std::string text = std::to_string(value);
    // The size test must come first: both sizes are unsigned, so 3 minus 4 would wrap to a huge
    // blank count. width must not be negative, for the same reason.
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

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // The result is a view into the caller's text and lasts only as long as that text.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string off_or_number_text(int value, int width) {
    return value == 0 ? std::string("OFF") : right_aligned(value, width);
}

std::optional<int> parse_off_or_number(std::string_view typed, int low, int high) {
    const std::string_view t = trimmed(typed);
    // OFF skips the range test: with 10..60, "OFF" gives 0 but a typed "0" is refused. Only
    // capitals match.
    if (t == "OFF") return 0;
    if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<double> parse_real(std::string_view typed) {
    const std::string_view t = trimmed(typed);
    if (t.empty()) return std::nullopt;
    // Digits, one decimal point and a leading sign only: no exponents, no
    // "inf" or "nan".
    const std::string_view body = t.front() == '-' || t.front() == '+' ? t.substr(1) : t;
    // "5." and ".5" pass; "1.2.3", "+-5" and "-." do not.
    if (body.empty() || body.find_first_not_of("0123456789.") != std::string_view::npos ||
        body.find('.') != body.rfind('.') || body == ".")
        return std::nullopt;
    double value = 0.0;
    // from_chars takes a minus but no leading plus, so the plus is stepped over.
    const char* first = t.front() == '+' ? t.data() + 1 : t.data();
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string value_range_text(long low, long high) {
    return " VALUE is " + right_aligned(low, 3) + " to " + right_aligned(high, 3);
}

void refuse_value(const std::string& line1, const std::string& line2, bool bell) {
    show_status_text(line1, line2);
    beep();
    if (bell) platform::tty_write("\a");
}

}  // namespace ui
