/*
 * Reads station files into memory images and writes such images back as text. Parser takes the
 * text one line at a time, remembers which unit the data lines belong to, and stops at the first
 * refusal, recording where it was. Nothing half-read is handed out: a result carries either a
 * station or an error. Saving formats the whole text first, then writes it to a temporary file,
 * syncs it and renames it over the target.
 */
#include "sim/station_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "sim/hex.h"

namespace sim {

namespace {

constexpr std::size_t max_file_size = 4 * 1024 * 1024;

bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Refusing more than max_digits rules out overflow and keeps the value in range: four digits give
// at most FFFF. A sign or a 0x prefix is refused too; "1F" gives 1 * 16 + 15 = 31.
std::optional<unsigned> parse_hex(std::string_view s, std::size_t max_digits)
{
    if (s.empty() || s.size() > max_digits) return std::nullopt;
    unsigned value = 0;
    for (char c : s) {
        const int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(d);
    }
    return value;
}

// One station file being read: the lines, the units so far, where each
// address was first given (for the "given twice" refusal).
class Parser {
public:
    explicit Parser(std::string file) : file_(std::move(file)) {}

    LoadResult run(std::string_view text);

private:
    // Each step returns false after setting error_.
    bool line(std::string_view raw);
    bool unit_line(std::string_view rest);
    bool data_line(std::string_view address, std::string_view rest);
    bool put(unsigned address, std::uint8_t value);
    bool fail(std::string reason)
    {
        error_ = LoadError{file_, line_no_, std::move(reason)};
        return false;
    }

    std::string file_;
    int line_no_ = 0;
    LoadError error_;
    StationImage station_;
    int title_line_ = 0;
    // Line of each unit's heading, indexed by Role; 0 means not seen, as line numbers start at 1.
    // It serves both the duplicate check and the report of a unit without bytes.
    std::array<int, 3> unit_line_{};
    // Unset until the first unit line; data_line() refuses bytes before then, so put() can
    // dereference it.
    std::optional<Role> current_;
    std::vector<int> given_on_;  // per address of the current unit; 0 = not yet
};

LoadResult Parser::run(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ++line_no_;
        if (!line(raw)) return LoadResult{std::nullopt, error_};
        pos = end + 1;
    }
    // Whether a unit stayed empty can only be judged now, since its bytes may come at any point up
    // to the next unit line or the end of the text.
    bool any = false;
    for (Role r : all_roles) {
        const auto& m = station_.unit(r);
        if (!m) continue;
        any = true;
        if (m->empty()) {
            // Points the message at the unit's own heading rather than at the last line read.
            line_no_ = unit_line_[static_cast<std::size_t>(r)];
            fail(std::string("unit ") + role_name(r) + " has no bytes");
            return LoadResult{std::nullopt, error_};
        }
    }
    if (!any) {
        fail("the file holds no unit (expected 'unit transmitter', 'unit receiver' or 'unit board')");
        return LoadResult{std::nullopt, error_};
    }
    return LoadResult{std::move(station_), {}};
}

bool Parser::line(std::string_view raw)
{
    // Cut the comment; a '#' inside a quoted text is part of the text.
    bool quoted = false;
    std::size_t cut = raw.size();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // There is no escape: each quote toggles the state, so a quoted text can't contain one.
        // After an unclosed quote a '#' no longer starts a comment.
        if (raw[i] == '"') quoted = !quoted;
        if (raw[i] == '#' && !quoted) {
            cut = i;
            break;
        }
    }
    const std::string_view content = trim(raw.substr(0, cut));
    for (char c : content) {
        const auto u = static_cast<unsigned char>(c);
        // Only printable ASCII and tab pass, inside quotes as well. The unsigned copy makes bytes
        // from 0x80 up compare as large values even where char is signed.
        if ((u < 0x20 && c != '\t') || u >= 0x7F) {
            char why[64];
            std::snprintf(why, sizeof why, "character 0x%02X is not allowed outside a comment", u);
            return fail(why);
        }
    }
    if (content.empty()) return true;

    std::size_t word_end = 0;
    while (word_end < content.size() && !is_space(content[word_end]) && content[word_end] != ':') ++word_end;
    // The word stops at a colon as well as at a blank, so "B600:5A" and "B600 : 5A" both give the
    // word B600 and a rest that begins with ':'.
    const std::string_view word = content.substr(0, word_end);
    const std::string_view rest = trim(content.substr(word_end));

    if (word == "station") {
        if (title_line_ != 0)
            return fail("a second station line (the first is on line " + std::to_string(title_line_) + ")");
        if (rest.empty()) return fail("the station line has no title");
        station_.title = std::string(rest);
        title_line_ = line_no_;
        return true;
    }
    if (word == "unit") return unit_line(rest);
    if (!rest.empty() && rest.front() == ':') return data_line(word, rest.substr(1));
    return fail("expected 'station TITLE', 'unit NAME' or 'ADDRESS: bytes', found '" +
                std::string(content.substr(0, 40)) + "'");
}

bool Parser::unit_line(std::string_view rest)
{
    std::size_t name_end = 0;
    while (name_end < rest.size() && !is_space(rest[name_end])) ++name_end;
    const std::string_view name = rest.substr(0, name_end);
    if (name.empty()) return fail("the unit line names no unit");
    // Files spell the units out; the short forms are for typed commands.
    const std::optional<Role> role = parse_role(name);
    if (!role || name == "tx" || name == "rx")
        return fail("unknown unit '" + std::string(name) + "' (transmitter, receiver or board)");
    if (!trim(rest.substr(name_end)).empty()) return fail("unexpected text after the unit name");
    const auto index = static_cast<std::size_t>(*role);
    if (unit_line_[index] != 0)
        return fail(std::string("unit ") + role_name(*role) + " given twice (first on line " +
                    std::to_string(unit_line_[index]) + ")");
    unit_line_[index] = line_no_;
    station_.unit(*role).emplace();
    current_ = role;
    // The table covers one unit only, so two units may use the same address. Starting afresh loses
    // nothing, since a unit can't be opened a second time.
    given_on_.assign(Memory::size, 0);
    return true;
}

bool Parser::data_line(std::string_view address_text, std::string_view rest)
{
    const std::optional<unsigned> start = parse_hex(address_text, 4);
    if (!start) return fail("bad address '" + std::string(address_text) + "' (one to four hex digits expected)");
    if (!current_) return fail("bytes before the first unit line");
    rest = trim(rest);
    if (rest.empty()) return fail("no bytes after the address");

    // Kept wider than 16 bits so that running past FFFF gives 10000 and is refused in put()
    // instead of wrapping round to 0.
    unsigned address = *start;
    std::size_t i = 0;
    while (i < rest.size()) {
        if (is_space(rest[i])) {
            ++i;
            continue;
        }
        if (rest[i] == '"') {
            const std::size_t close = rest.find('"', i + 1);
            if (close == std::string_view::npos) return fail("a quoted text is not closed");
            if (close == i + 1) return fail("an empty quoted text");
            for (std::size_t k = i + 1; k < close; ++k)
                if (!put(address++, static_cast<std::uint8_t>(rest[k]))) return false;
            // No blank is needed after the closing quote, so "AB"5A gives 41 42 5A. A quote right
            // after a byte, as in 5A"AB", is read as part of one bad token.
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < rest.size() && !is_space(rest[end])) ++end;
        const std::string_view token = rest.substr(i, end - i);
        // parse_hex() would accept a single digit, so the size is checked first: "5" is refused,
        // not taken as 05.
        const std::optional<unsigned> value = token.size() == 2 ? parse_hex(token, 2) : std::nullopt;
        if (!value) return fail("bad byte '" + std::string(token.substr(0, 20)) + "' (two hex digits expected)");
        if (!put(address++, static_cast<std::uint8_t>(*value))) return false;
        i = end;
    }
    return true;
}

bool Parser::put(unsigned address, std::uint8_t value)
{
    // The bound must be tested before given_on_ is indexed, as the table has exactly 0x10000
    // entries.
    if (address > 0xFFFF) return fail("bytes run past address FFFF");
    // Holds the line that first gave this address, so a second one is refused even when both bytes
    // are equal.
    int& first = given_on_[address];
    if (first != 0)
        return fail("address " + hex4(address) + " of the " + role_name(*current_) + " given twice (first on line " +
                    std::to_string(first) + ")");
    first = line_no_;
    station_.unit(*current_)->write(static_cast<std::uint16_t>(address), value);
    return true;
}

}  // namespace

const char* role_name(Role role)
{
    switch (role) {
    case Role::transmitter: return "transmitter";
    case Role::receiver: return "receiver";
    case Role::board: return "board";
    }
    return "?";
}

std::optional<Role> parse_role(std::string_view text)
{
    if (text == "transmitter" || text == "tx") return Role::transmitter;
    if (text == "receiver" || text == "rx") return Role::receiver;
    if (text == "board") return Role::board;
    return std::nullopt;
}

std::string LoadError::text() const
{
    if (line == 0) return file + ": " + reason;
    return file + ":" + std::to_string(line) + ": " + reason;
}

LoadResult parse_station(std::string_view text, const std::string& file_name) { return Parser(file_name).run(text); }

LoadResult load_station_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadResult{std::nullopt, LoadError{path, 0, std::string("cannot read: ") + std::strerror(errno)}};
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return LoadResult{std::nullopt, LoadError{path, 0, "read error"}};
    const std::string text = content.str();
    if (text.size() > max_file_size)
        return LoadResult{std::nullopt, LoadError{path, 0, "larger than a station file can be"}};
    return parse_station(text, path);
}

std::string format_station(const StationImage& station, const std::string& comment)
{
    std::ostringstream out;
    std::istringstream lines(comment);
    for (std::string l; std::getline(lines, l);) out << "# " << l << '\n';
    if (!station.title.empty()) out << "station " << station.title << '\n';
    for (Role r : all_roles) {
        const auto& memory = station.unit(r);
        if (!memory) continue;
        out << "\nunit " << role_name(r) << '\n';
        for (const Memory::Run& run : memory->runs()) {
            unsigned address = run.start;
            std::size_t i = 0;
            while (i < run.bytes.size()) {
                // A run that starts at B613 gets a first line of 13 bytes, up to B61F; the next
                // line begins at B620.
                out << hex4(address) << ':';
                // Lines break at 16-byte boundaries so dumps line up.
                do {
                    char b[4];
                    std::snprintf(b, sizeof b, " %02X", run.bytes[i]);
                    out << b;
                    ++i;
                    ++address;
                } while (i < run.bytes.size() && address % 16 != 0);
                out << '\n';
            }
        }
    }
    return out.str();
}

std::string save_station_file(const std::string& path, const StationImage& station, const std::string& comment)
{
    const std::string text = format_station(station, comment);
    const std::size_t slash = path.rfind('/');
    // The slash is kept so that "/a" yields "/" and not an empty name. A path without a slash
    // means the current directory.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that already exists, such as one left by an earlier run, so up to 100
    // names are tried. An error other than EEXIST ends the search, because another name wouldn't
    // help.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The name extends the target's own path, which keeps both in one directory; rename()
        // can't move a file to another file system.
        temp = path + ".saving" + std::to_string(getpid()) + "_" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return std::string("cannot create a file beside it: ") + std::strerror(errno);
    std::size_t done = 0;
    // write() may take only part of the text, so the loop goes on from done until the whole of it
    // is accepted.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return "write failed: " + why;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the target's name
    // on an incomplete file.
    const bool synced = ::fsync(fd) == 0;
    // Kept because close() may overwrite errno before the failure is reported.
    const int sync_errno = errno;
    // close() stands first in the condition so that the descriptor is released even when the sync
    // failed.
    if (::close(fd) != 0 || !synced) {
        const std::string why = std::strerror(synced ? errno : sync_errno);
        ::unlink(temp.c_str());
        return "write failed: " + why;
    }
    // If path is a symbolic link, rename() replaces the link itself, not the file it points to.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return "cannot replace the file: " + why;
    }
    // A lost directory entry after a power cut would lose the save; errors
    // of this last step change nothing for the caller.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

}  // namespace sim
