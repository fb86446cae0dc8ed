/*
 * Turns the text of an edited field into a number, or into nothing when it cannot be accepted, and
 * formats numbers back for display. typed_number does the reading: it strips blanks, vets the
 * characters, converts and then checks the range. The whole-number and OFF readers are built on
 * it, so they share its refusals. A refusal is returned as an empty optional; putting hint lines
 * and sound before the user is left to a separate call to refuse_value.
 */
#include "ui/field_value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/video.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {

std::string right_aligned(long value, int width) {
    std::string text = std::to_string(value);
    if (text.size() < static_cast<size_t>(width)) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::optional<double> typed_number(std::string_view typed, double low, double high, Decimals decimals) {
    const std::string_view t = trimmed(typed);
    // A minus sign is read so that the range can refuse the number.
    const bool negative = !t.empty() && t.front() == '-';
    const std::string_view body = negative ? t.substr(1) : t;
    const std::string_view allowed = decimals == Decimals::allowed ? "0123456789." : "0123456789";
    // The character test comes first because from_chars alone would also take "inf" and "nan". Two
    // points or a point without a digit are refused here too, while "5." and ".5" go on to the
    // conversion.
    if (body.empty() || body.find_first_not_of(allowed) != std::string_view::npos ||
        body.find('.') != body.rfind('.') || body.find_first_of("0123456789") == std::string_view::npos)
        return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
    // A number too large for a double comes back with an error code, so a very long row of digits
    // gives none.
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
    if (negative) {
        // -0.0 compares equal to 0, so without this "-0" would pass a range that starts at 0.
        if (value == 0.0) return std::nullopt;
        value = -value;
    }
    if (!(value >= low && value <= high)) return std::nullopt;
    return value;
}

std::optional<double> parse_real(std::string_view typed) {
    return typed_number(typed, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
                        Decimals::allowed);
}

std::optional<long> typed_whole(std::string_view typed, long low, long high) {
    const auto value = typed_number(typed, static_cast<double>(low), static_cast<double>(high), Decimals::none);
    if (!value) return std::nullopt;
    // The cast drops nothing, since Decimals::none has already refused a decimal point.
    return static_cast<long>(*value);
}

std::optional<unsigned long> field_number(std::string_view text) {
    // The lower bound of 0 refuses "-1".
    const auto value = typed_whole(text, 0, 4'294'967'295L);
    if (!value) return std::nullopt;
    return static_cast<unsigned long>(*value);
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    // An empty or all-blank text leaves here, before the length below is computed from npos.
    if (first == std::string_view::npos) return {};
    // For "  60 " first is 2 and the last non-blank is 3, which gives length 2. The result is a
    // view into the caller's characters and must not outlive them.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string off_or_number_text(int value, int width) {
    return value == 0 ? std::string("OFF") : right_aligned(value, width);
}

std::optional<int> parse_off_or_number(std::string_view typed, int low, int high) {
    // OFF gives 0 even when low is above 0, whereas a typed "0" has to lie within the range.
    // Lower-case "off" does not match.
    if (trimmed(typed) == "OFF") return 0;
    const auto value = typed_whole(typed, low, high);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

bool acts_unchecked(uint8_t key, std::string_view text, std::string_view shown) {
    // Both sides are trimmed so that the blanks a field is padded with do not count as a change.
    return (key == KEY_F6 || key == KEY_F10 || key == KEY_ESC) && trimmed(text) == trimmed(shown);
}

std::string value_range_text(long low, long high) {
    return " VALUE is " + right_aligned(low, 3) + " to " + right_aligned(high, 3);
}

void refuse_value(const std::string& line1, const std::string& line2, Ring ring) {
    show_status_text(line1, line2);
    if (ring != Ring::bell_only) beep();
    if (ring != Ring::beep_only) platform::tty_write("\a");
}

}  // namespace ui
