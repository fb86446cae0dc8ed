#include "archive/text_form.h"

#include <array>
#include <charconv>
#include <cmath>

namespace archive {

namespace {

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string two_digits(int value) {
    std::string text = std::to_string(value % 100);
    if (text.size() < 2) text.insert(0, 1, '0');
    return text;
}

}  // namespace

std::string right_justified(long value, int width) {
    std::string text = std::to_string(value);
    if (text.size() < static_cast<size_t>(width)) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::optional<long> decode_integer(std::string_view text, long low, long high) {
    std::string_view t = trimmed(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        // Just one sign is taken off; a second one, as in "+-5", then fails the digits test.
        t.remove_prefix(1);
    }
    if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    long magnitude = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    // Digits too many for a long end here as an error, not as a wrapped value.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    const long value = negative ? -magnitude : magnitude;
    if (value < low || value > high) return std::nullopt;
    return value;
}

int decode_signed(std::string_view text) { return static_cast<int>(decode_integer(text, -32767, 32767).value_or(0)); }

uint16_t decode_unsigned(std::string_view text) {
    return static_cast<uint16_t>(decode_integer(text, 0, 65535).value_or(0));
}

double decode_real(std::string_view text) {
    const std::string_view t = trimmed(text);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return 0.0;
    return value;
}

std::string frequency_text(double khz) {
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, khz / 1000.0, std::chars_format::fixed, 5);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0.00000");
    if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
    return text;
}

double decode_frequency(std::string_view text) {
    // Tens of hertz, whole, then kHz: 851.0125 MHz becomes 851012.5 exactly.
    return std::round(decode_real(text) * 100'000.0) / 100.0;
}

std::string cut(std::string_view text, size_t width) { return std::string(text.substr(0, width)); }

std::string date_text(const platform::DosDate& date) {
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = date.month >= 1 && date.month <= 12 ? date.month : 1;
    // At most four digits remain, so the padding count below cannot wrap.
    const int year = date.year < 0 ? 0 : date.year % 10000;
    std::string year_text = std::to_string(year);
    year_text.insert(0, 4 - year_text.size(), '0');
    return two_digits(date.day < 0 ? 0 : date.day) + "-" + kMonths[month - 1] + "-" + year_text;
}

std::string LineCursor::take(size_t width) {
    // An empty line inside the file also gives an empty text, but leaves the mark unset.
    if (next_ >= values_.size()) {
        past_end_ = true;
        return {};
    }
    return cut(values_[next_++], width);
}

}  // namespace archive
