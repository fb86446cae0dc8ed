// DOS files on host directories.
//
// Paths are DOS paths: "\" (or "/") separates components, "X:" names a
// drive. Drive X: is the directory named by KORVALIS_DRIVE_X; the current
// drive C: is the current directory when KORVALIS_DRIVE_C is unset; a drive
// without a mapping does not exist. Each drive's current directory is its
// root, so "A\B" and "\A\B" name the same file. Existing components are
// matched without regard to case; new names are created as given. Trailing
// blanks of a path are dropped (paths are stored padded with blanks).
//
// Every failing host call passes through one place: it keeps the error text
// and turns a device error into a DOS critical error (19 read-only medium,
// 21 drive missing or not ready, 31 general failure), which the registered
// handler answers with retry (the host call is repeated), fail (the
// operation reports failure) or return to DOS (ReturnToDos is thrown). Full
// disk, access denied, not found and already exists are ordinary failures.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- Paths ----

// The host path of a DOS path; nullopt when its drive has no mapping.
std::optional<std::string> host_path(std::string_view dos_path);

// True for a bare file name: not empty, no separator, no drive, no control
// character, not "." or "..". Names read from files must pass it before
// they are joined to a directory, so they cannot leave it.
bool is_plain_file_name(std::string_view name);

// ---- Files and directories ----

// DOS `exist`: the file can be opened for reading. Never raises an error box.
bool file_exists(std::string_view dos_path);
bool directory_exists(std::string_view dos_path);
bool make_directory(std::string_view dos_path);
// make_directory telling why it failed: the name exists already, or any
// other reason (a parent missing, a drive without a mapping, a bad name).
enum class NewDirectory { created, exists, failed };
NewDirectory create_directory(std::string_view dos_path);
bool remove_file(std::string_view dos_path);

// Free clusters (file-system blocks available to the program) of the drive
// holding the path; nullopt when there is no such drive.
std::optional<uint64_t> free_clusters(std::string_view dos_path);

// The first max_bytes bytes of a file (all of a shorter one); nullopt when
// it cannot be opened or read.
std::optional<std::vector<uint8_t>> read_file(std::string_view dos_path,
                                              size_t max_bytes = 1 << 20);

// Safe replacement of a file: the new contents go to a temporary file
// beside the target, which is renamed over the target only by a successful
// commit(). On any failure, or when the object goes away uncommitted, the
// temporary file is removed and the old file stands.
class ReplacementFile {
public:
    explicit ReplacementFile(std::string_view dos_path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when the file could not be created.
    bool opened() const { return created_; }
    // False once anything has failed (the temporary file is then already
    // gone); later writes do nothing.
    bool good() const { return fd_ >= 0 && !failed_; }

    bool write(std::span<const uint8_t> bytes);
    bool write(std::string_view text);
    // Syncs, closes and renames over the target; true when the target now
    // holds exactly what was written.
    bool commit();
    // Drops the new contents; the old file stands.
    void abandon();

private:
    std::string root_;    // the drive's directory, for error classification
    std::string target_;  // host paths
    std::string temp_;
    int fd_ = -1;
    bool created_ = false;
    bool failed_ = false;
    bool committed_ = false;
};

// ---- DOS critical errors ----

inline constexpr int kDosWriteProtected = 19;
inline constexpr int kDosDriveNotReady = 21;
inline constexpr int kDosPrinterOutOfPaper = 28;
inline constexpr int kDosGeneralFailure = 31;

// Extended error classes, actions and loci as DOS reports them.
inline constexpr int kClassTemporary = 2;
inline constexpr int kClassHardware = 5;
inline constexpr int kClassMedia = 11;
inline constexpr int kActionAbort = 4;
inline constexpr int kActionUserRetry = 7;
inline constexpr int kLocusBlockDevice = 2;
inline constexpr int kLocusCharacterDevice = 4;  // DOS's "serial device"

// What the error box shows: the DOS extended error information.
struct CriticalError {
    int code = 0;
    int error_class = 0;
    int action = 0;
    int locus = 0;
};

enum class CriticalAnswer { retry, fail, return_to_dos };
using CriticalHandler = std::function<CriticalAnswer(const CriticalError&)>;

// Thrown by a host operation whose error the handler answered with
// return to DOS; the shell unwinds to its shut-down.
struct ReturnToDos {
    int code = 0;
};

// Installs the handler (an empty one removes it). Without a handler every
// critical error is answered with fail.
void set_critical_handler(CriticalHandler handler);

// The critical error a host errno stands for; nullopt for ordinary failures.
std::optional<CriticalError> critical_error_for_errno(int errno_value);

// Hands an error to the handler and takes its answer; throws ReturnToDos for
// return to DOS. For host services outside this file (the printer).
CriticalAnswer raise_critical_error(const CriticalError& error);

// The host's text for the last failure of a file operation ("" before any).
std::string last_file_error();

// ---- Tests ----

// Host calls the injection hook can fail: opening a file, reading, writing
// (fsync included), and the rest (stat, mkdir, unlink, rename, statvfs).
enum class FileOp { open, read, write, other, any };

// Makes the next `count` host calls of kind `op` fail with errno_value
// before they reach the host, for errors a test machine cannot produce
// (full disk, I/O error, read-only medium). count 0 clears it.
void inject_file_error(int errno_value, int count, FileOp op = FileOp::any);

}  // namespace platform
