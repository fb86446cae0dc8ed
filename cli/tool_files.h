// The archive tool's files: named as on the command line (host paths),
// found and read through the program's own file layer, so a name matches
// an existing file without regard to case as in the program; only regular
// files are read, and none past the largest size its kind can have.
// Written files are replaced whole or not at all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A failure the tool reports on one line and ends with its trouble status.
struct ToolFailure {
    std::string message;
};

// The largest archive file: every line of the most modes, each of the
// longest value a line gives.
size_t archive_file_max_bytes();
// The largest index: the count and eight lines for each of 40 entries.
size_t index_file_max_bytes();

// The program's file layer's name of a host path.
std::string dos_path_of(std::string_view host_path);

// The bytes of the file; a ToolFailure naming it ("PATH: is a directory",
// "PATH: not a regular file", "PATH: larger than any archive file") when
// it cannot be read whole.
std::vector<uint8_t> read_tool_file(const std::string& host_path, size_t max_bytes, const char* kind);

// The values of a line file read so: a file with bytes no line file holds
// (a binary file) is a ToolFailure naming its line.
std::vector<std::string> read_line_file(const std::string& host_path, size_t max_bytes, const char* kind);

// The name of the file a path names as the file layer finds it (in the
// case the directory holds it), else the path's last component.
std::string found_name(const std::string& host_path);

// A file's last path component and its directory ("." for none).
std::string base_name(const std::string& path);
std::string directory_of(const std::string& path);

// Writes the output: to standard output for "" or "-", else through a
// replacement of the file, which stands as it was on any failure.
void write_output(const std::string& host_path, const std::string& bytes);

// Texts of the files are code page 437; the tool speaks UTF-8.
std::string utf8_of_cp437(std::string_view text);
// The code page 437 bytes of a UTF-8 text; false (with `*bad` the
// offending character's description) for malformed UTF-8 or a character
// the code page does not have.
bool cp437_of_utf8(std::string_view text, std::string& out, std::string* bad);

}  // namespace cli
