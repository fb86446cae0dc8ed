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

// True for a bare file name as it will be used, that is without its
// trailing blanks (a path drops them): not empty, no separator, no drive, no
// control character, not "." or "..". Names read from files must pass it
// before they are joined to a directory, so they cannot leave it.
bool is_plain_file_name(std::string_view name);

// ---- Files and directories ----

// DOS `exist`: the file can be opened for reading. Never raises an error box.
bool file_exists(std::string_view dos_path);
// True only when the host says there is no such file (or no such drive). A
// file that cannot be looked at for another reason (no descriptor free,
// no permission, an I/O error) is not missing. Never raises an error box.
bool file_missing(std::string_view dos_path);
bool directory_exists(std::string_view dos_path);
bool make_directory(std::string_view dos_path);
// make_directory telling why it failed: a directory of that name exists
// already, or any other reason (a parent missing, a drive without a
// mapping, a bad name, a file of that name that is no directory).
enum class NewDirectory { created, exists, failed };
NewDirectory create_directory(std::string_view dos_path);
bool remove_file(std::string_view dos_path);

// Free clusters (file-system blocks available to the program) of the file
// system holding the path (for a name not made yet, the nearest directory
// above it that is there); nullopt when there is no such drive.
std::optional<uint64_t> free_clusters(std::string_view dos_path);

// The first max_bytes bytes of a file (all of a shorter one); nullopt when
// it cannot be opened or read.
std::optional<std::vector<uint8_t>> read_file(std::string_view dos_path, size_t max_bytes = 1 << 20);

// The file layer's own texts for failures the host has no text of its own
// for; last_file_error() gives them.
inline constexpr const char* kTextDanglingLink = "Link to a missing file";
inline constexpr const char* kTextLinkLoop = "Links form a loop";

// Safe replacement of a file: the new contents go to a temporary file in
// the target's directory, which is renamed over the target only by a
// successful commit(). On any failure, or when the object goes away
// uncommitted, the temporary file is removed and the old file stands.
//
// A target that is a symbolic link is replaced where the link leads: the
// link stays and so does every other link to the same file. A link that
// leads nowhere (dangling, or a loop) is an error, nothing is written. A
// target without any write permission bit is read-only, for root too.
// The new file keeps an existing file's permission bits; a new one gets
// those the umask leaves.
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
    std::string target_;  // host paths: the file itself, links resolved
    std::string temp_;
    int fd_ = -1;
    bool created_ = false;
    bool failed_ = false;
    bool committed_ = false;
};

// A file's contents as they are now, kept aside (a hard link, else a copy,
// under a temporary name beside it) while other files are replaced, so a
// group of replacements can be undone as a whole. A missing file is kept
// as missing. The kept copy goes with the object.
class KeptFile {
public:
    explicit KeptFile(std::string_view dos_path);
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // False when the contents could not be kept (nothing may be replaced).
    bool kept() const { return kept_; }
    // Puts the kept contents back in place (or removes the file when there
    // was none); true when it is as it was.
    bool restore();

private:
    std::string root_;
    std::string target_;  // host paths, links resolved
    std::string copy_;
    bool existed_ = false;
    bool kept_ = false;
};

// Removes, in the directory, the temporary files of replacements whose
// process has gone (a save that was killed): files named as this layer
// names its temporaries, and only those, whose process no longer runs, and
// none of this process that is still being written. Call at start-up and
// before each save into a directory. Never raises an error box; returns
// how many were removed.
int remove_stale_temporaries(std::string_view dos_directory);

// ---- Files of one process in a shared directory ----

// This process's tag, for the files that must be its own while other
// programs (on this host or another sharing the directory) work beside it:
// its process number and a mark of its host, as "12345-1a2b3c".
std::string process_tag();
// Tests: the tag a process that is not this one would have, for files
// whose name must not depend on which process made them; "" gives the
// real tag back.
void use_process_tag(std::string_view tag);

// True when `tag` is a process tag of this host whose process no longer
// runs. `include_self`: this process's own tag counts as gone too (at
// start-up, before it has made any such file; a process number comes back
// after a restart). A tag of another host never is: its process cannot be
// looked at from here.
bool process_tag_gone(std::string_view tag, bool include_self);

// Removes, in the directory, the plain files and links whose names `pick`
// chooses. Never raises an error box; returns how many were removed.
int remove_files_picked(std::string_view dos_directory, const std::function<bool(std::string_view name)>& pick);

// True when the path names a symbolic link, whether it leads anywhere or
// not. Never raises an error box.
bool is_link(std::string_view dos_path);

// False when the path is a symbolic link that leads nowhere or to a file
// outside `dos_directory`; true for a path that is no link (or names
// nothing) and for a link to a file inside. Never raises an error box.
bool link_stays_inside(std::string_view dos_path, std::string_view dos_directory);

// ---- Marks ----

// A mark is an empty file whose presence alone tells a later run of the
// program something (a run that was killed could not take it away). Its
// host name is found once, when it is named, and it is made and looked at
// only under that name, never through a symbolic link. Nothing raises an
// error box: a mark that cannot be made or removed is told by nothing but
// its absence or presence at the next start.
class MarkFile {
public:
    // Nothing is ever there when the path's drive has no mapping.
    explicit MarkFile(std::string_view dos_path);

    // A regular file is there under the name (a link or a directory is no
    // mark).
    bool present() const;
    // Made empty when missing; a file already there is kept as it is.
    void set() const;
    // Removed.
    void clear() const;

private:
    std::optional<std::string> host_;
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
// (fsync included), renaming, and the rest (stat, mkdir, unlink, link,
// statvfs).
enum class FileOp { open, read, write, rename, other, any };

// Makes `count` host calls of kind `op` fail with errno_value before they
// reach the host, after the next `after` such calls went through, for
// errors a test machine cannot produce (full disk, I/O error, read-only
// medium). count 0 clears it.
void inject_file_error(int errno_value, int count, FileOp op = FileOp::any, int after = 0);

// What the safe replacement did to the host, step by step, as it did it.
enum class ReplaceStep {
    create,          // path: the temporary file
    keep_mode,       // mode: the permission bits taken over from the old file
    sync_data,       // path: the temporary file
    rename,          // path: the target
    sync_directory,  // path: the target's directory
};
struct ReplaceCall {
    ReplaceStep step;
    std::string path;
    unsigned mode = 0;
    bool operator==(const ReplaceCall&) const = default;
};
// Appends every step to `log` from now on; nullptr stops the recording.
void record_replace_calls(std::vector<ReplaceCall>* log);

}  // namespace platform
