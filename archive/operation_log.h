// The operation log: one JSON line for every read, save, get, program and
// restore of a station, appended to korvalis.log in the program directory
// by the full-screen program and the command line alike.
//
// The log is only ever appended to. Each line goes out in one write on a
// file opened for appending, under an exclusive lock of the file, so two
// programs appending at once never mix or cut each other's lines. Once the
// log holds kLogRotateBytes, the next line starts a new file: korvalis.log
// becomes korvalis.log.1, .1 becomes .2 and so on; the oldest part beyond
// kLogRotatedParts is dropped. A log file or part that is a symbolic link
// or no plain file is never opened and never renamed over.
#pragma once
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace archive {

inline constexpr const char* kOperationLogName = "korvalis.log";
inline constexpr long long kLogRotateBytes = 1024 * 1024;
inline constexpr int kLogRotatedParts = 4;  // korvalis.log.1 (newest) .. .4 (oldest)

enum class Operation { read, save, get, program, restore };
// success: done (programmed and verified); failed: it went wrong and
// nothing was changed; refused: not begun, for a reason the program gave
// (a serial mismatch, a file a screen would refuse, an index not locked);
// partial: written part-way (the safety copy names the station as it was);
// cancelled: the technician stopped it at a question before anything was
// changed.
enum class OperationResult { success, failed, refused, partial, cancelled };

const char* operation_name(Operation op);
const char* result_name(OperationResult result);

struct OperationRecord {
    std::time_t time = 0;  // written as UTC, ISO 8601
    std::string program;   // which program logged it
    std::string user;
    std::string port;  // the serial device of the interface box
    // Unit (or "station") and serial, in the order read.
    std::vector<std::pair<std::string, std::string>> serials;
    Operation operation = Operation::read;
    std::string file;    // the archive file's host path, or empty
    std::string sha256;  // of that file as it was read or written, or empty
    OperationResult result = OperationResult::success;
    std::string safety_copy;  // the generation kept before the first write, or empty
    std::string detail;       // what the program told the technician, or empty
};

// The record as its one line of JSON, without the line end. Every byte of
// the texts comes through: valid UTF-8 as it is, any other byte as the
// code point of the same number (the PC's characters above 0x7F, a stray
// byte of a file name), control characters escaped.
std::string operation_log_line(const OperationRecord& record);

// "2027-01-04T23:59:01Z".
std::string utc_time_text(std::time_t when);

// The SHA-256 of the file at `host_path` in lower-case hex; nullopt when it
// cannot be read (never through a symbolic link).
std::optional<std::string> file_sha256(const std::string& host_path);

// Appends the record's line to the log at `log_path`, rotating it first
// when it is full. False, with the system's reason in `why`, when the line
// could not be written whole; nothing of it is then left in the log.
bool append_operation(const std::string& log_path, const OperationRecord& record, std::string* why = nullptr);

// Writes the log's lines to `out`, oldest first: the rotated parts from
// the highest number down, then the log itself. False (with `why`) when
// none of them could be read; a log never written prints nothing.
bool print_operation_log(std::ostream& out, const std::string& log_path, std::string* why = nullptr);

}  // namespace archive
