// The text forms numbers take in the archive's files, and a cursor over the
// values of a line file already read.
//
// Everything here is locale-free: a file written on one machine reads the
// same on every other.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace archive {

// The value in decimal, right-justified in `width` columns (more digits
// when needed): 7 in 3 columns is "  7".
std::string right_justified(long value, int width);

// A decimal integer, blanks around it allowed, a sign before it allowed;
// none when the text is not one or lies outside low..high.
std::optional<long> decode_integer(std::string_view text, long low, long high);

// The number lines of the files: a signed 16-bit line (-32767..32767) and an
// unsigned 16-bit line (0..65535). A line that is not such a number gives 0.
int decode_signed(std::string_view text);
uint16_t decode_unsigned(std::string_view text);

// A real number, blanks around it allowed; 0.0 when the text is not a
// finite number.
double decode_real(std::string_view text);

// A frequency in kHz as the files keep it: in MHz with five decimals, at
// least 3 characters wide (453125 kHz is "453.12500").
std::string frequency_text(double khz);
// And back. The text carries the frequency to 10 Hz; the value is taken to
// that resolution, so a frequency read back equals the one written.
double decode_frequency(std::string_view text);

// The first `width` characters.
std::string cut(std::string_view text, size_t width);

// The date of a save as the index keeps it: DD-Mon-YYYY, 11 characters
// ("07-Mar-2024").
std::string date_text(const platform::DosDate& date);

// The values of a line file, one after another. Taking a value past the
// last one gives an empty text and marks the file as ended early.
class LineCursor {
public:
    explicit LineCursor(std::span<const std::string> values) : values_(values) {}

    // The next value cut to `width` characters.
    std::string take(size_t width = std::string::npos);
    // True once a take has gone past the last value.
    bool past_end() const { return past_end_; }

private:
    std::span<const std::string> values_;
    size_t next_ = 0;
    bool past_end_ = false;
};

}  // namespace archive
