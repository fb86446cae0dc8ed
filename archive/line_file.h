// Line files: the text form of the archive index, the archive and page
// files and the product data files. Each value stands on a line of its own,
// ended by ";" and CR LF.
//
// At most one line file is open for reading and one for writing; the two
// may be open together. A file being written replaces the old one only when
// line_close_write completes it; until then, and after any failure, the old
// file stands.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// line_open_read results.
constexpr int kLineOpened = 0;
constexpr int kLineCannotOpen = 1;
constexpr int kLineDiskFull = 2;  // fewer than 2 free clusters on the drive

// Longest value a line gives; the rest of a longer line is dropped.
constexpr size_t kLineValueMax = 77;
// Longest error text a failed write hands back to its caller.
constexpr size_t kLineErrorTextMax = 38;

// The system's error text of the last failed file operation, cut to
// kLineErrorTextMax: what a failed write hands back for its caller to show.
std::string line_error_text();

// The path, a "\" unless the path is empty or already ends in one, and the
// name. Blanks at the end of the path (paths are stored padded) are not
// part of it.
std::string line_full_name(std::string_view path, std::string_view name);

// The value one line gives, the line taken without its LF: a CR before the
// LF goes too; a line shorter than 2 characters is empty; otherwise a final
// ";" goes and at most kLineValueMax characters stay.
std::string line_value(std::string_view line);

// Every value of a line file's bytes, in order: up to a Ctrl-Z, split at
// each LF, each line through line_value. A final line without its LF counts.
std::vector<std::string> line_values(std::span<const uint8_t> bytes);

// The line a value is written as: without trailing blanks, then ";" CR LF.
std::string line_text(std::string_view value);

// ---- Reading ----

// Opens path\name for reading: kLineOpened, kLineCannotOpen, or
// kLineDiskFull (the drive has fewer than 2 free clusters; nothing is
// opened). Closes a file still open for reading.
int line_open_read(std::string_view path, std::string_view name);
// The next value; past the last line (or with no file open) an empty one.
std::string line_read();
// True once a line_read since the open has gone past the last line: the
// file ended early.
bool line_end_of_file();
void line_close_read();

// ---- Writing ----

// Starts a new path\name: kLineOpened or kLineCannotOpen, which puts the
// system's error text (line_error_text) in `*error_text` when the caller
// gives one. A file still open for writing is dropped unfinished.
// Temporaries that killed saves left in the path are removed first.
int line_open_write(std::string_view path, std::string_view name, std::string* error_text = nullptr);
// Adds one value; false once the file can no longer be written (it will
// then not replace the old one).
bool line_write(std::string_view text);
// Completes the file: true when it now holds every value written. On false
// the old file stands.
[[nodiscard]] bool line_close_write();
// Drops the file being written; the old file stands.
void line_abandon_write();

// Tests: both files closed, the one being written dropped.
void reset_line_files();

}  // namespace archive
