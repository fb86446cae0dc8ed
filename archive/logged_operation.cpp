/*
 * Turns a finished operation into one OperationRecord, takes what the caller left blank from the
 * program's own state, and has append_operation write it. The status lines serve twice:
 * status_detail reads them as text for a record, and a failed write is told on them. One flag
 * carries over between calls, and reset_logged_operation_state clears it.
 */
#include "archive/logged_operation.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "archive/line_file.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/serial.h"
#include "ui/field_value.h"
#include "ui/messages.h"

namespace archive {

namespace {

bool failure_told = false;

bool status_lines_free() { return ui::status_lines.line1.empty() && ui::status_lines.line2.empty(); }

// The host path a reader of the log can open from anywhere.
std::string absolute_host_path(const std::string& dos_path) {
    const std::string host = platform::host_path(dos_path).value_or(dos_path);
    std::error_code error;
    // This overload reports a failure through `error` instead of throwing; the host path is then
    // returned as it stands.
    const std::filesystem::path absolute = std::filesystem::absolute(host, error);
    return error ? host : absolute.lexically_normal().string();
}

}  // namespace

std::string program_log_path() { return absolute_host_path(kOperationLogName); }

void reset_logged_operation_state() { failure_told = false; }

std::string status_detail() {
    const std::string line1(ui::trimmed(ui::status_lines.line1));
    const std::string line2(ui::trimmed(ui::status_lines.line2));
    return line1.empty() || line2.empty() ? line1 + line2 : line1 + " " + line2;
}

void log_operation(const ScreenOperation& done) {
    OperationRecord record;
    record.time = std::time(nullptr);
    record.program = "korvalis";
    record.user = platform::user_name();
    record.port = platform::com_device(config::config.com_port);
    const std::string serial(ui::trimmed(done.serial.empty() ? editor::radio_config.serial_number : done.serial));
    if (!serial.empty()) record.serials = {{"station", serial}};
    record.operation = done.operation;
    if (!done.file.empty()) {
        record.file = absolute_host_path(line_full_name(done.directory, done.file));
        // A file that cannot be hashed leaves the digest empty, and the operation is logged all
        // the same.
        if (done.hash_file) record.sha256 = file_sha256(record.file).value_or("");
    }
    record.result = done.result;
    record.safety_copy = done.safety_copy;
    record.detail = done.detail;
    std::string why;
    // The append stands first in the test, so the record is tried even when a failure was already
    // told or the status lines are taken.
    if (append_operation(program_log_path(), record, &why) || failure_told || !status_lines_free()) return;
    ui::show_status_text(kLogNotWritten, why);
    failure_told = true;
}

}  // namespace archive
