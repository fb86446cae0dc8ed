/*
 * Reads and writes the tools' files by host path, and converts text between code page 437 and
 * UTF-8. Paths pass through dos_path_of, which sets up the drive mapping before the file layer
 * sees them. Reading checks type and size before opening, and read_line_file adds a scan for
 * binary data before splitting into values. File failures are thrown as ToolFailure with the path
 * in the message, while cp437_of_utf8 reports bad text by returning false.
 */
#include "cli/tool_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive_file.h"
#include "archive/line_file.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace cli {

namespace {

// The drive the file layer maps to the host's root, for absolute paths;
// relative ones are on drive C:, the current directory.
constexpr char kRootDrive = 'Z';

// The static initializer runs the lambda once, on the first path converted. Both variables are
// forced, so values inherited from the environment cannot redirect the paths given here.
void map_drives() {
    static const bool mapped = [] {
        ::setenv("KORVALIS_DRIVE_Z", "/", 1);
        ::unsetenv("KORVALIS_DRIVE_C");
        return true;
    }();
    (void)mapped;
}

constexpr size_t kLineBytes = archive::kLineValueMax + 3;  // the value, ";", CR LF
constexpr size_t kModeLines = 9;                           // a conventional mode
constexpr size_t kIndexEntries = 40;
constexpr size_t kIndexEntryLines = 8;

// Expects a mode already known not to be a regular file; the last line covers types none of the
// tests match. Links do not show up here, since the caller's stat() follows them.
std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Every byte by the glyph the program shows for it: the inverse of the one
// table, so each text of a file goes out and comes back the same, the
// PC's symbols of the bytes below 0x20 included (unlike typed keys, a
// text in a file may hold them).
const std::map<char32_t, uint8_t>& byte_of_glyph() {
    static const std::map<char32_t, uint8_t> table = [] {
        std::map<char32_t, uint8_t> t;
        // Byte 0 is entered by hand to match utf8_of_cp437, which passes NUL through. emplace
        // keeps the first entry for a key, so were two bytes to share a glyph, the lower would
        // win.
        t.emplace(U'\0', 0);
        for (int b = 1; b <= 0xFF; ++b)
            t.emplace(platform::cp437_to_unicode(static_cast<uint8_t>(b)), static_cast<uint8_t>(b));
        return t;
    }();
    return table;
}

}  // namespace

// An upper bound, not an exact size: each line is counted at its greatest length.
size_t archive_file_max_bytes() {
    return (archive::kHeaderLines + editor::kMaxModes * kModeLines + archive::kTrailerLines) * kLineBytes;
}

// One line plus 40 entries of 8 lines, 321 lines at full length.
size_t index_file_max_bytes() { return (1 + kIndexEntries * kIndexEntryLines) * kLineBytes; }

// "/tmp/a" becomes "Z:/tmp/a" and "a" becomes "C:a".
std::string dos_path_of(std::string_view host_path) {
    map_drives();
    if (!host_path.empty() && host_path.front() == '/')
        return std::string(1, kRootDrive) + ":" + std::string(host_path);
    return "C:" + std::string(host_path);
}

std::vector<uint8_t> read_tool_file(const std::string& host_path, size_t max_bytes, const char* kind) {
    const std::string dos = dos_path_of(host_path);
    const std::optional<std::string> host = platform::host_path(dos);
    struct stat st {};
    // When the path maps to no host file, stat() was not called and errno means nothing, so ENOENT
    // stands in.
    if (!host || ::stat(host->c_str(), &st) != 0)
        throw ToolFailure{host_path + ": cannot be read (" + std::strerror(host ? errno : ENOENT) + ")"};
    // Checked before opening, because opening a FIFO for reading can block until a writer appears.
    if (!S_ISREG(st.st_mode)) throw ToolFailure{host_path + ": " + kind_of(st.st_mode)};
    if (static_cast<unsigned long long>(st.st_size) > max_bytes)
        throw ToolFailure{host_path + ": larger than any " + kind + " (" + std::to_string(st.st_size) +
                          " bytes, at most " + std::to_string(max_bytes) + ")"};
    // One byte more than the most, so a file that grew meanwhile is seen.
    const auto bytes = platform::read_file(dos, max_bytes + 1);
    if (!bytes) throw ToolFailure{host_path + ": cannot be read (" + platform::last_file_error() + ")"};
    if (bytes->size() > max_bytes) throw ToolFailure{host_path + ": larger than any " + std::string(kind)};
    return *bytes;
}

std::vector<std::string> read_line_file(const std::string& host_path, size_t max_bytes, const char* kind) {
    const std::vector<uint8_t> bytes = read_tool_file(host_path, max_bytes, kind);
    size_t line = 1;
    for (uint8_t b : bytes) {
        if (b == 0x1A) break;
        if (b == '\n') ++line;
        if (b == 0 || (b < 0x20 && b != '\r' && b != '\n' && b != '\t'))
            throw ToolFailure{host_path + ":" + std::to_string(line) + ": not a line file (binary data)"};
    }
    return archive::line_values(bytes);
}

// The last part of the path as the file layer resolved it, which may differ from the one given;
// without a resolution the given path serves.
std::string found_name(const std::string& host_path) {
    const std::optional<std::string> host = platform::host_path(dos_path_of(host_path));
    return base_name(host ? *host : host_path);
}

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a/b" gives "a", "b" gives "." and "/b" gives "/", so the result is never empty.
std::string directory_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void write_output(const std::string& host_path, const std::string& bytes) {
    if (host_path.empty() || host_path == "-") {
        std::cout << bytes << std::flush;
        // Tested after the flush, since a write error may not show while the bytes are still
        // buffered.
        if (!std::cout) throw ToolFailure{"standard output: cannot be written"};
        return;
    }
    platform::ReplacementFile file(dos_path_of(host_path));
    // The short circuit matters: commit() is reached only after the file opened and the write
    // succeeded.
    if (!file.opened() || !file.write(std::string_view(bytes)) || !file.commit())
        throw ToolFailure{host_path + ": cannot be written (" + platform::last_file_error() + ")"};
}

std::string utf8_of_cp437(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // NUL, which the screen shows blank, stays NUL.
        const char32_t u = c == '\0' ? U'\0' : platform::cp437_to_unicode(static_cast<uint8_t>(c));
        // Two and three bytes suffice because the code page's characters all lie below U+10000.
        // Byte 0x82 is U+00E9 and becomes C3 A9; byte 0xC4 is U+2500 and becomes E2 94 80.
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// On false, out holds what was converted before the bad character, so callers must not take it as
// the result. bad may be null.
bool cp437_of_utf8(std::string_view text, std::string& out, std::string* bad) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t length = lead < 0x80             ? 1
                              : (lead & 0xE0) == 0xC0 ? 2
                              : (lead & 0xF0) == 0xE0 ? 3
                              : (lead & 0xF8) == 0xF0 ? 4
                                                      : 0;
        // Length 0 marks a byte that cannot start a character; the second test catches a sequence
        // cut off by the end of the text, before the loop reads past it.
        if (length == 0 || i + length > text.size()) {
            if (bad) *bad = "malformed UTF-8";
            return false;
        }
        // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For C3 A9 that gives 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                if (bad) *bad = "malformed UTF-8";
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Indexed by length, the smallest value that needs that many bytes. It refuses overlong
        // forms such as C0 80, which decodes to 0 in two bytes.
        const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < lowest[length]) {
            if (bad) *bad = "malformed UTF-8";
            return false;
        }
        const auto found = byte_of_glyph().find(cp);
        // Else a character the keyboard takes for one of the code page's.
        const std::optional<uint8_t> byte =
            found != byte_of_glyph().end() ? std::optional<uint8_t>(found->second) : platform::unicode_to_cp437(cp);
        if (!byte) {
            if (bad) {
                char name[16];
                std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
                *bad = std::string("the character ") + name + " is not in code page 437";
            }
            return false;
        }
        out += static_cast<char>(*byte);
        i += length;
    }
    return true;
}

}  // namespace cli
