// The product data files: any bytes as korvalis.mdl, korvalis.dft and
// KORVALIS.TTL, read as at start-up.
#include <algorithm>

#include "archive/line_file.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen_test_support.h"
#include "shell/product_files.h"
#include "ui/screen.h"

namespace fuzz {

namespace {

// The values of a workspace file, by the line-file reader.
std::vector<std::string> values_of(const char* name) {
    std::vector<std::string> values;
    if (archive::line_open_read("", name) != archive::kLineOpened) return values;
    for (;;) {
        std::string value = archive::line_read();
        if (archive::line_end_of_file()) break;
        values.push_back(std::move(value));
    }
    archive::line_close_read();
    return values;
}

// The lines the reader takes: those before the "*" line.
std::vector<std::string> lines_before_end_mark(const std::vector<std::string>& values) {
    const auto end =
        std::find_if(values.begin(), values.end(), [](const std::string& v) { return !v.empty() && v[0] == '*'; });
    return {values.begin(), end};
}

}  // namespace

// The model table holds one entry per line before the "*" line, at most
// 44, each exactly as its line gives it, its texts within their columns.
void fuzz_model_file(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;
    put_file(shell::kModelFileName, {data, size});

    shell::model_table.assign(3, shell::ModelEntry{'R', 1, 2, 1, "OLD", "OLD"});
    shell::read_model_file();
    std::vector<std::string> lines = lines_before_end_mark(values_of(shell::kModelFileName));
    if (lines.size() > shell::kMaxModelEntries) lines.resize(shell::kMaxModelEntries);

    FUZZ_CHECK(shell::model_table.size() == lines.size());
    for (size_t i = 0; i < lines.size() && i < shell::model_table.size(); ++i) {
        const shell::ModelEntry& entry = shell::model_table[i];
        const shell::ModelEntry expected = shell::parse_model_line(lines[i]);
        FUZZ_CHECK(entry.repeater_flag == expected.repeater_flag && entry.code_a == expected.code_a &&
                   entry.code_b == expected.code_b && entry.trunked == expected.trunked &&
                   entry.radio_model == expected.radio_model && entry.model_number == expected.model_number);
        FUZZ_CHECK(entry.repeater_flag == ' ' || entry.repeater_flag == 'R');
        FUZZ_CHECK(entry.trunked <= 1);
        FUZZ_CHECK(entry.radio_model.size() <= 14 && entry.model_number.size() <= 16);
    }
    // Nothing is left open for the next reader.
    FUZZ_CHECK(archive::line_read().empty() && archive::line_end_of_file());
}

// Every default either stays as it was or takes a value inside its field's
// range; nothing else of the record changes.
void fuzz_defaults_file(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;
    put_file(shell::kDefaultsFileName, {data, size});

    editor::RadioConfig record;
    const editor::RadioConfig before = record;
    FUZZ_CHECK(shell::read_defaults_file(record));

    auto kept_or_within = [](int now, int was, int low, int high, int step) {
        return now == was || (now >= low && now <= high && now % step == 0);
    };
    FUZZ_CHECK(kept_or_within(record.default_rx_level, before.default_rx_level, 1, 254, 1));
    FUZZ_CHECK(kept_or_within(record.default_tx_level, before.default_tx_level, 1, 254, 1));
    FUZZ_CHECK(kept_or_within(record.default_dc_delay, before.default_dc_delay, 10, 400, 5));
    for (int k = 1; k <= editor::kToneDurations; ++k) {
        const editor::ToneDuration& d = record.tone_durations[k];
        const editor::ToneDuration& was = before.tone_durations[k];
        FUZZ_CHECK(kept_or_within(d.file_default, was.file_default, was.min_ms, was.max_ms, 1));
    }

    editor::RadioConfig others = record;
    others.default_rx_level = before.default_rx_level;
    others.default_tx_level = before.default_tx_level;
    others.default_dc_delay = before.default_dc_delay;
    for (int k = 1; k <= editor::kToneDurations; ++k)
        others.tone_durations[k].file_default = before.tone_durations[k].file_default;
    FUZZ_CHECK(others == before);
    FUZZ_CHECK(archive::line_read().empty() && archive::line_end_of_file());
}

// The title page draws inside the window it was given, whatever the file
// holds, and takes exactly the one key it waits for.
void fuzz_title_file(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;
    put_file(shell::kTitleFileName, {data, size});

    // Marks around the body window, which must survive.
    constexpr uint8_t kMark = 0xB1;
    for (int row = 0; row < platform::kScreenRows; ++row)
        for (int col = 0; col < platform::kScreenCols; ++col) platform::put_cell(col, row, kMark, 0x17);
    ui::select_window(ui::kBodyWindow);
    const ui::Window body = ui::window;

    uint8_t next_key = 0;
    FUZZ_CHECK(test::run_screen("xy", [&] {
        shell::show_title_page();
        next_key = platform::key_read_char();
    }));
    FUZZ_CHECK(next_key == 'y');
    for (int row = 0; row < platform::kScreenRows; ++row)
        for (int col = 0; col < platform::kScreenCols; ++col) {
            const bool inside = col >= body.left && col <= body.right && row >= body.top && row <= body.bottom;
            if (!inside) FUZZ_CHECK(platform::screen_cell(col, row).ch == kMark);
        }
    FUZZ_CHECK(platform::cursor_col() >= body.left && platform::cursor_col() <= body.right);
    FUZZ_CHECK(platform::cursor_row() >= body.top && platform::cursor_row() <= body.bottom);
    FUZZ_CHECK(archive::line_read().empty() && archive::line_end_of_file());
}

}  // namespace fuzz
