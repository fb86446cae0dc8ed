// The line-file reader: any bytes as a line file.
//
// Every line of the file (up to a Ctrl-Z) gives exactly one value of at
// most 77 characters without a line end, and the end of the file is told
// only by the read past the last line. The values written back (the same
// file replaced while it is still open for reading) read back as they were,
// but for the trailing blanks the writer drops.
#include <algorithm>

#include "archive/line_file.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"

namespace fuzz {

namespace {

constexpr const char* kName = "LINES.TXT";

// The lines a line file holds: those ended by a line feed and a last one
// without it, all before the first Ctrl-Z.
size_t line_count(std::string_view text) {
    text = text.substr(0, text.find('\x1A'));
    const auto feeds = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

std::vector<std::string> read_values(size_t limit) {
    std::vector<std::string> values;
    FUZZ_CHECK(archive::line_open_read("", kName) == archive::kLineOpened);
    for (size_t reads = 0;; ++reads) {
        FUZZ_CHECK(reads <= limit);
        FUZZ_CHECK(!archive::line_end_of_file());
        std::string value = archive::line_read();
        if (archive::line_end_of_file()) {
            FUZZ_CHECK(value.empty());
            break;
        }
        values.push_back(std::move(value));
    }
    // Reading on past the end keeps giving empty values.
    FUZZ_CHECK(archive::line_read().empty() && archive::line_end_of_file());
    return values;
}

std::string without_trailing_blanks(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

void fuzz_line_file(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;

    put_file(kName, {data, size});
    const std::vector<std::string> values = read_values(size + 1);
    FUZZ_CHECK(values.size() == line_count(as_text({data, size})));
    for (const std::string& value : values) {
        FUZZ_CHECK(value.size() <= archive::kLineValueMax);
        FUZZ_CHECK(value.find('\n') == std::string::npos);
        FUZZ_CHECK(value.find('\x1A') == std::string::npos);
    }

    // Replace the file while the reader still holds it open.
    FUZZ_CHECK(archive::line_open_read("", kName) == archive::kLineOpened);
    FUZZ_CHECK(archive::line_open_write("", kName) == archive::kLineOpened);
    std::string expected_file;
    for (const std::string& value : values) {
        FUZZ_CHECK(archive::line_write(value));
        expected_file += archive::line_text(value);
    }
    FUZZ_CHECK(archive::line_close_write());
    archive::line_close_read();
    FUZZ_CHECK(file_text(kName) == expected_file);
    FUZZ_CHECK(workspace_entries() == std::vector<std::string>{kName});

    const std::vector<std::string> again = read_values(values.size() + 1);
    FUZZ_CHECK(again.size() == values.size());
    for (size_t i = 0; i < values.size() && i < again.size(); ++i)
        FUZZ_CHECK(again[i] == without_trailing_blanks(values[i]));
    archive::reset_line_files();
}

}  // namespace fuzz
