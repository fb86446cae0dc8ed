/*
 * Writes each operation as one JSON object on a line of its own, appends it to a log shared
 * between programs, and prints the log back. Strings go through append_string, which escapes
 * control characters and turns stray bytes into valid UTF-8, so a value can never break a line in
 * two. append_operation locks the log, checks that the name still leads to the locked file, and
 * moves a full log to numbered parts before it appends. print_operation_log goes through the same
 * parts from the highest number down, so the output runs from oldest to newest.
 */
#include "archive/operation_log.h"

#include <cstdio>
#include <memory>
#include <openssl/evp.h>

#include "platform/append_file.h"

namespace archive {

// There is no default case; the return after the switch serves only a value that is none of the
// enumerators. result_name is built the same way and answers "failed".
const char* operation_name(Operation op) {
    switch (op) {
    case Operation::read: return "read";
    case Operation::save: return "save";
    case Operation::get: return "get";
    case Operation::program: return "program";
    case Operation::restore: return "restore";
    }
    return "read";
}

const char* result_name(OperationResult result) {
    switch (result) {
    case OperationResult::success: return "success";
    case OperationResult::failed: return "failed";
    case OperationResult::refused: return "refused";
    case OperationResult::partial: return "partial";
    case OperationResult::cancelled: return "cancelled";
    }
    return "failed";
}

namespace {

// The length of the valid UTF-8 sequence at text[i] (shortest form, no
// surrogates, at most U+10FFFF), or 0 when there is none.
size_t utf8_sequence(std::string_view text, size_t i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    size_t length = 0;
    // C0 and C1 could only begin overlong forms, so two-byte sequences start at C2 and need no
    // check for them further down.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
        // Each following byte adds six bits: E2 82 AC gives 2, then 82 hex, then 20AC hex, the
        // euro sign.
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // E0 80 80 would give 0 in three bytes and is refused as overlong; F4 90 80 80 would give
    // 110000 hex, past the last code point. `cp` has been changed by then, so it means something
    // only when the result is not 0.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return length;
}

void append_escaped_code(std::string& out, unsigned code) {
    // The text is six characters and its end mark for any code up to FFFF hex, which fits the
    // eight bytes.
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\u%04x", code);
    out += hex;
}

void append_utf8(std::string& out, char32_t cp) {
    // A stray byte E9 becomes the two bytes C3 A9: its upper two bits go into the first and its
    // lower six into the second.
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

void append_string(std::string& out, std::string_view text) {
    out += '"';
    // Each branch moves `i` on by what it consumed, at least one byte, so the loop ends on any
    // input.
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
            ++i;
        } else if (b < 0x20 || b == 0x7F) {
            append_escaped_code(out, b);
            ++i;
        } else if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (char32_t cp = 0; const size_t length = utf8_sequence(text, i, cp)) {
            if (cp <= 0x9F)
                append_escaped_code(out, static_cast<unsigned>(cp));  // C1 controls
            else
                out.append(text.substr(i, length));
            i += length;
        } else {
            // A byte of no UTF-8 sequence: the code point of its number.
            if (b <= 0x9F)
                append_escaped_code(out, b);
            else
                append_utf8(out, b);
            ++i;
        }
    }
    out += '"';
}

void append_member(std::string& out, const char* name, std::string_view value, bool null_when_empty = false) {
    // The object starts as a lone "{", so a length of 1 means that no member has been written and
    // no comma is due.
    if (out.size() > 1) out += ',';
    append_string(out, name);
    out += ':';
    if (null_when_empty && value.empty())
        out += "null";
    else
        append_string(out, value);
}

void set_why(std::string* why, const std::string& text) {
    if (why != nullptr) *why = text;
}

std::string part_path(const std::string& log_path, int part) { return log_path + "." + std::to_string(part); }

// Moves each part one number up, dropping the oldest, and the log to .1;
// called with the full log locked. Renames and the removal act on the
// names themselves: a planted link is moved or removed, never followed.
bool rotate(const std::string& log_path) {
    // The highest part goes first, and the renames run downwards so that each target name is
    // already free; counting upwards would overwrite parts not yet moved. If a rename fails, the
    // log itself keeps its name, though higher parts may already have moved.
    platform::remove_name(part_path(log_path, kLogRotatedParts));
    for (int part = kLogRotatedParts - 1; part >= 1; --part)
        if (platform::rename_file(part_path(log_path, part), part_path(log_path, part + 1)) ==
            platform::Renamed::failed)
            return false;
    return platform::rename_file(log_path, part_path(log_path, 1)) == platform::Renamed::done;
}

}  // namespace

std::string operation_log_line(const OperationRecord& record) {
    std::string out = "{";
    append_member(out, "time", utc_time_text(record.time));
    append_member(out, "program", record.program);
    append_member(out, "user", record.user);
    append_member(out, "port", record.port);
    // The nested object is put together by hand, with `first` deciding the commas; an empty list
    // of serials gives {}.
    out += ",\"serials\":{";
    bool first = true;
    for (const auto& [unit, serial] : record.serials) {
        if (!first) out += ',';
        first = false;
        append_string(out, unit);
        out += ':';
        append_string(out, serial);
    }
    out += '}';
    append_member(out, "operation", operation_name(record.operation));
    append_member(out, "file", record.file, true);
    append_member(out, "sha256", record.sha256, true);
    append_member(out, "result", result_name(record.result));
    append_member(out, "safety_copy", record.safety_copy, true);
    append_member(out, "detail", record.detail, true);
    out += '}';
    return out;
}

std::string utc_time_text(std::time_t when) {
    struct tm parts {};
    // A time that cannot be converted gives the epoch, so the member still has the usual form.
    if (::gmtime_r(&when, &parts) == nullptr) return "1970-01-01T00:00:00Z";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::optional<std::string> file_sha256(const std::string& host_path) {
    const platform::WholeFile file = platform::read_whole_file(host_path);
    // A file read only in part yields no digest, since a digest of part of it would not match the
    // file.
    if (!file.whole) return std::nullopt;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (context == nullptr || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), file.bytes.data(), file.bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    std::string hex;
    // Each byte becomes two lowercase digits, with a leading zero where needed, so the 32 bytes of
    // SHA-256 always give 64 characters.
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

bool append_operation(const std::string& log_path, const OperationRecord& record, std::string* why) {
    const std::string line = operation_log_line(record) + "\n";
    // A few tries: another program may rotate the log between this one's
    // open and its lock; the file locked must be the one the name holds.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The log is opened afresh on each try, since after a rotation the name leads to a
        // different file.
        platform::AppendFile log(log_path, platform::Links::refuse);
        if (!log.lock()) {
            set_why(why, log.error_text());
            return false;
        }
        if (!log.still_named()) continue;
        // A full log starts a new file; when it cannot be rotated (a part
        // that is a directory), the line still goes into the log as it is.
        const long long size = log.size().value_or(0);
        // An empty log is never rotated, so a line longer than the limit still gets written. Only
        // the first four tries may rotate; later ones append past the limit. After a rotation the
        // locked file is part 1, so the loop goes back to open the new log.
        if (size > 0 && size + static_cast<long long>(line.size()) > kLogRotateBytes && attempt < 4 && rotate(log_path))
            continue;
        const bool whole = log.append(line);
        if (!whole) set_why(why, log.error_text());
        return whole;
    }
    set_why(why, "Renamed by another program each time");
    return false;
}

bool print_operation_log(std::ostream& out, const std::string& log_path, std::string* why) {
    bool any = false;
    bool missing_only = true;
    std::string reason;
    for (int part = kLogRotatedParts; part >= 0; --part) {
        const platform::WholeFile file = platform::read_whole_file(part == 0 ? log_path : part_path(log_path, part));
        if (!file.opened) {
            // A missing file is told apart from one that cannot be opened: when nothing could be
            // printed only because no log exists yet, the result is still success.
            if (!file.missing) missing_only = false;
            reason = file.error_text;
            continue;
        }
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        any = true;
    }
    if (!any && !missing_only) {
        set_why(why, reason);
        return false;
    }
    // With the log printed, the result is the state of the stream, so a failed output gives false
    // while `why` is left as it was.
    return static_cast<bool>(out);
}

}  // namespace archive
