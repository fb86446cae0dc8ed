/*
 * Reads and writes line files through one reader and one writer held at file scope, so opening a
 * second file of either kind ends the first. Opening for reading loads and splits the whole file
 * at once, and line_read then only steps through memory. Writing goes to a replacement file that
 * takes the old one's place when line_close_write commits it.
 */
#include "archive/line_file.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace archive {

namespace {

// DOS text files may end in a Ctrl-Z; nothing after it is read.
constexpr uint8_t kEndOfText = 0x1A;
constexpr uint64_t kMinFreeClusters = 2;

// Line files are a few kilobytes; a reader keeps the whole file's values.
struct Reader {
    bool open = false;
    std::vector<std::string> values;
    size_t next = 0;
    // Set by a read beyond the last value, not by reading the last one: with three values, the
    // fourth line_read sets it.
    bool past_end = false;
};

Reader reader;
std::unique_ptr<platform::ReplacementFile> writer;

std::string_view without_trailing_blanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::string line_full_name(std::string_view path, std::string_view name) {
    const std::string_view dir = without_trailing_blanks(path);
    std::string full(dir);
    if (!dir.empty() && dir.back() != '\\') full += '\\';
    full += name;
    return full;
}

std::string line_value(std::string_view line) {
    // The CR must go first, or the ";" would not be the last character: "AB;" with a CR gives
    // "AB".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A lone ";" is the written form of an empty value and ends here; "A;" passes and gives "A".
    if (line.size() < 2) return {};
    if (line.back() == ';') line.remove_suffix(1);
    // Cut after the ";" is gone, so a value of exactly kLineValueMax characters survives whole.
    return std::string(line.substr(0, kLineValueMax));
}

std::vector<std::string> line_values(std::span<const uint8_t> bytes) {
    size_t size = bytes.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == kEndOfText) {
            size = i;
            break;
        }
    }
    std::vector<std::string> values;
    size_t next = 0;
    while (next < size) {
        size_t end = next;
        while (end < size && bytes[end] != '\n') ++end;
        values.push_back(line_value({reinterpret_cast<const char*>(bytes.data()) + next, end - next}));
        // Steps over the LF. When that LF was the last byte, next equals size and the loop ends
        // without adding an extra empty value.
        next = end < size ? end + 1 : end;
    }
    return values;
}

std::string line_text(std::string_view value) {
    std::string text(without_trailing_blanks(value));
    text += ";\r\n";
    return text;
}

std::string line_error_text() { return platform::last_file_error().substr(0, kLineErrorTextMax); }

// ---- Reading ----

int line_open_read(std::string_view path, std::string_view name) {
    // Closing first means a failed open leaves nothing to read: line_read then gives empty values
    // and line_end_of_file turns true.
    line_close_read();
    const std::string full = line_full_name(path, name);
    // A drive that cannot be asked is left to the open to refuse.
    if (const auto free = platform::free_clusters(full); free && *free < kMinFreeClusters) return kLineDiskFull;
    const auto bytes = platform::read_file(full);
    if (!bytes) return kLineCannotOpen;
    reader.open = true;
    reader.values = line_values(*bytes);
    return kLineOpened;
}

std::string line_read() {
    if (!reader.open || reader.next >= reader.values.size()) {
        reader.past_end = true;
        return {};
    }
    return reader.values[reader.next++];
}

bool line_end_of_file() { return reader.past_end; }

// Also clears past_end, so ask line_end_of_file before closing.
void line_close_read() { reader = Reader{}; }

// ---- Writing ----

int line_open_write(std::string_view path, std::string_view name, std::string* error_text) {
    line_abandon_write();
    platform::remove_stale_temporaries(without_trailing_blanks(path));
    // Held locally until it is known to be open; after a failure writer stays null and line_write
    // and line_close_write return false.
    auto file = std::make_unique<platform::ReplacementFile>(line_full_name(path, name));
    if (!file->opened()) {
        if (error_text) *error_text = line_error_text();
        return kLineCannotOpen;
    }
    writer = std::move(file);
    return kLineOpened;
}

bool line_write(std::string_view text) {
    if (!writer) return false;
    return writer->write(line_text(text));
}

bool line_close_write() {
    if (!writer) return false;
    const bool complete = writer->commit();
    // Dropped whether or not the commit succeeded, so a second close returns false.
    writer.reset();
    return complete;
}

void line_abandon_write() { writer.reset(); }

void reset_line_files() {
    line_close_read();
    line_abandon_write();
}

}  // namespace archive
