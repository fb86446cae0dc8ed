// The full-screen program's lines of the operation log (operation_log.h):
// each operation, once it has its result, logs itself with one call; the
// time, user and port are the program's own.
//
// A line that cannot be written never stops or changes the operation. The
// first failure of a run is told on the status lines ("Operation Log Not
// Written:" and why), so the technician knows the log is not being kept,
// but only when they are free: an operation's own failure text stays on
// them, and a later line that fails tells it instead. Once told, later
// failures of the run are not told again.
#pragma once
#include <string>

#include "archive/operation_log.h"

namespace archive {

inline constexpr const char* kLogNotWritten = "Operation Log Not Written:";

struct ScreenOperation {
    ScreenOperation(Operation op, OperationResult how) : operation(op), result(how) {}
    Operation operation;
    OperationResult result;
    std::string directory;  // the DOS directory of `file`
    std::string file;       // the archive file's name (SAVE, GET), or empty
    bool hash_file = true;  // false: the file is not the operation's (a SAVE that failed)
    std::string serial;     // the station's; empty: the codeplug's in memory
    std::string safety_copy;
    std::string detail;  // what the program told beyond the result
};
void log_operation(const ScreenOperation& done);

// What the status lines now tell (both lines, trimmed), as a detail.
std::string status_detail();

// The log of this program directory (korvalis.log beside KORVALIS.CFG).
std::string program_log_path();

// Back to start-up: no failure told yet.
void reset_logged_operation_state();

}  // namespace archive
