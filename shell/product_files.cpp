#include "shell/product_files.h"

#include <optional>

#include "archive/line_file.h"
#include "editor/remote_params.h"
#include "platform/keyboard.h"
#include "ui/screen.h"

namespace shell {

namespace {

using archive::line_close_read;
using archive::line_end_of_file;
using archive::line_open_read;
using archive::line_read;

// The product files live in the current directory.
constexpr std::string_view kHere;

bool is_end_line(const std::string& value) { return !value.empty() && value[0] == '*'; }

// Character of a 1-based column, a blank past the end of the line.
char column(std::string_view line, size_t col) { return col <= line.size() ? line[col - 1] : ' '; }

int digit(std::string_view line, size_t col) { return column(line, col) - '0'; }

// Both columns are 1-based and inclusive. The test keeps substr from throwing on a start past the
// end; a last column past the end is simply cut.
std::string columns(std::string_view line, size_t first, size_t last) {
    if (first > line.size()) return {};
    return std::string(line.substr(first - 1, last - first + 1));
}

// A plain decimal number, blanks around it allowed.
std::optional<int> decimal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Five digits bound the value at 99999, so the sum below cannot overflow. A sign is refused
    // like any other non-digit.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The defaults file's values are taken only inside the range the field
// keeps to, so DEFAULT never sets what the editor would refuse.
void take_value(int16_t& field, const std::string& text, int min, int max, int step = 1) {
    const auto value = decimal(text);
    if (value && *value >= min && *value <= max && *value % step == 0) field = static_cast<int16_t>(*value);
}

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 254;
using editor::kDcDelayStep;
using editor::kMaxDcDelay;
using editor::kMinDcDelay;

}  // namespace

// ---- The model table ----

ModelEntry parse_model_line(std::string_view line) {
    ModelEntry entry;
    // "12 345   T" gives code_a 12, code_b 345 and trunked 1. A blank digit counts as -16, so an
    // empty line gives -176, which the cast wraps to 65360.
    entry.code_a = static_cast<uint16_t>(10 * digit(line, 1) + digit(line, 2));
    entry.code_b = static_cast<uint16_t>(100 * digit(line, 4) + 10 * digit(line, 5) + digit(line, 6));
    entry.trunked = column(line, 10) == 'T' ? 1 : 0;
    entry.repeater_flag = column(line, 10) == 'R' ? 'R' : ' ';
    entry.radio_model = columns(line, 12, 25);
    entry.model_number = columns(line, 26, 41);
    return entry;
}

void read_model_file() {
    model_table.clear();
    if (line_open_read(kHere, kModelFileName) != archive::kLineOpened) return;
    while (model_table.size() < kMaxModelEntries) {
        const std::string line = line_read();
        // The end is tested after the read, so the text of the read that meets it is dropped.
        if (line_end_of_file() || is_end_line(line)) break;
        model_table.push_back(parse_model_line(line));
    }
    line_close_read();
}

// ---- The defaults ----

bool read_defaults_file(editor::RadioConfig& record) {
    if (line_open_read(kHere, kDefaultsFileName) != archive::kLineOpened) return false;
    // After the end of the file this yields empty text, which take_value ignores. Each call uses
    // up one line even when its value is refused, so the order of the calls below decides which
    // field a line belongs to.
    auto next = [] {
        std::string value = line_read();
        return line_end_of_file() ? std::string() : value;
    };
    take_value(record.default_rx_level, next(), kMinLevel, kMaxLevel);
    take_value(record.default_tx_level, next(), kMinLevel, kMaxLevel);
    for (int k = 1; k <= editor::kToneDurations; ++k) {
        editor::ToneDuration& d = record.tone_durations[k];
        take_value(d.file_default, next(), d.min_ms, d.max_ms);
    }
    take_value(record.default_dc_delay, next(), kMinDcDelay, kMaxDcDelay, kDcDelayStep);
    line_close_read();
    return true;
}

// ---- The title page ----

void show_title_page() {
    const bool opened = line_open_read(kHere, kTitleFileName) == archive::kLineOpened;
    ui::highlight_colour();
    ui::clear_window();
    while (opened) {
        const std::string line = line_read();
        if (line_end_of_file() || is_end_line(line)) break;
        ui::write_line(line);
    }
    line_close_read();
    ui::text_colour();
    platform::key_read_char();
}

}  // namespace shell
