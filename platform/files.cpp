#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

// ---- Paths ----

// A DOS path taken apart: the drive's directory and the components below
// it with "." and ".." already applied.
struct DosPath {
    std::string root;
    std::vector<std::string> parts;
};

bool is_separator(char c) { return c == '\\' || c == '/'; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

std::string_view without_trailing_blanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::optional<std::string> drive_root(char letter) {
    const std::string variable = std::string("KORVALIS_DRIVE_") + letter;
    const char* dir = std::getenv(variable.c_str());
    if (dir == nullptr || *dir == '\0') {
        if (letter == 'C') return std::string(".");
        return std::nullopt;
    }
    std::string root = dir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::optional<DosPath> parse(std::string_view dos_path) {
    std::string_view rest = without_trailing_blanks(dos_path);
    // The host ends a path at a NUL: what it opened would not be the file
    // named (a damaged configuration's path could name a device instead).
    if (rest.find('\0') != std::string_view::npos) return std::nullopt;
    char letter = 'C';
    if (rest.size() >= 2 && rest[1] == ':' && ascii_upper(rest[0]) >= 'A' && ascii_upper(rest[0]) <= 'Z') {
        letter = ascii_upper(rest[0]);
        rest.remove_prefix(2);
    }
    auto root = drive_root(letter);
    if (!root) return std::nullopt;

    DosPath path{*root, {}};
    while (!rest.empty()) {
        const size_t end = std::min(rest.find_first_of("\\/"), rest.size());
        const std::string_view part = rest.substr(0, end);
        rest.remove_prefix(std::min(rest.size(), end + 1));
        if (part.empty() || part == ".") continue;
        // ".." above the drive's root is kept: the user's own path may leave it.
        if (part == ".." && !path.parts.empty() && path.parts.back() != "..")
            path.parts.pop_back();
        else
            path.parts.emplace_back(part);
    }
    return path;
}

// The entry of dir that name stands for: an exact match, else the first
// (in byte order) that differs only in case, else name itself (a new name).
// `unsure` is set when the directory could not be listed although it may
// exist (no descriptor free, no permission): the name may then stand for
// an entry in another case.
std::string matching_entry(const std::string& dir, const std::string& name, bool* unsure) {
    if (name == "..") return name;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        if (unsure != nullptr && errno != ENOENT && errno != ENOTDIR) *unsure = true;
        return name;
    }
    std::string best;
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view candidate = entry->d_name;
        if (candidate == name) {
            best = name;
            break;
        }
        if (equal_ignoring_case(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(d);
    return best.empty() ? name : best;
}

// Matches against the directories as they are now, so a retry after the
// user fixed something sees the fixed state.
std::string host_of(const DosPath& path, bool* unsure = nullptr) {
    std::string host = path.root;
    for (const std::string& part : path.parts) {
        const std::string entry = matching_entry(host, part, unsure);
        if (host.back() != '/') host += '/';
        host += entry;
    }
    return host;
}

std::string directory_of(const std::string& host) {
    const size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

// ---- The one route of failing host calls ----

struct Injection {
    int errno_value = 0;
    int count = 0;
    FileOp op = FileOp::any;
    int after = 0;  // matching calls still let through first
};

struct ErrorState {
    CriticalHandler handler;
    std::string last_error;
    Injection injection;
};

ErrorState errors;

bool take_injection(FileOp op) {
    Injection& inj = errors.injection;
    if (inj.count <= 0 || (inj.op != FileOp::any && inj.op != op)) return false;
    if (inj.after > 0) {
        --inj.after;
        return false;
    }
    --inj.count;
    errno = inj.errno_value;
    return true;
}

void note_failure(int errno_value) { errors.last_error = std::generic_category().message(errno_value); }

bool drive_missing(const std::string& root) {
    struct stat st {};
    return ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

std::optional<CriticalError> classify(int errno_value, const std::string& root) {
    if (auto critical = critical_error_for_errno(errno_value)) return critical;
    // Not found only because the drive's directory is gone: an absent or
    // unmounted medium, which the user can put back and retry.
    if ((errno_value == ENOENT || errno_value == ENOTDIR) && drive_missing(root))
        return critical_error_for_errno(ENOMEDIUM);
    return std::nullopt;
}

// Runs a host call (>= 0 success, < 0 failure with errno) until it
// succeeds, fails ordinarily or the handler answers fail. On failure
// returns -1 with errno kept.
template <class Call>
long host_call(FileOp op, const std::string& root, Call&& call) {
    for (;;) {
        long result = -1;
        if (!take_injection(op)) {
            do {
                result = static_cast<long>(call());
            } while (result < 0 && errno == EINTR);
        }
        if (result >= 0) return result;
        const int failure = errno;
        note_failure(failure);
        const auto critical = classify(failure, root);
        if (!critical || raise_critical_error(*critical) != CriticalAnswer::retry) {
            errno = failure;
            return -1;
        }
    }
}

// A host call on the path, which is matched again on every attempt.
template <class Call>
long path_call(FileOp op, std::string_view dos_path, Call&& call) {
    const auto path = parse(dos_path);
    if (!path) {
        note_failure(ENOENT);
        errno = ENOENT;
        return -1;
    }
    return host_call(op, path->root, [&] { return call(host_of(*path)); });
}

// A directory, device or FIFO is not a file of the program: an ordinary
// failure, noted as such.
bool is_regular_file(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        note_failure(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    note_failure(S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
    return false;
}

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int fd_;
};

// ---- Temporary files ----

// Temporary names are ".~korvalis-PID-XXXXXXXX.tmp": the process that
// writes the file and eight random hex digits. Starting with ".~" and
// ending in ".tmp", they never match an archive, page or index name,
// whatever the case.
constexpr std::string_view kTemporaryPrefix = ".~korvalis-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr size_t kTemporaryRandomDigits = 8;

// The names of this process's temporary files that are still in use.
std::set<std::string> live_temporaries;

std::string temporary_name() {
    static std::mt19937 generator{std::random_device{}()};
    char name[64];
    std::snprintf(name, sizeof name, ".~korvalis-%ld-%08x.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned>(generator()));
    return name;
}

std::string base_name(const std::string& host) {
    const size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

bool all_of_chars(std::string_view s, bool (*pred)(char)) {
    return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}

// The process a temporary name belongs to; 0 for any other name.
pid_t temporary_owner(std::string_view name) {
    if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size() ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix)
        return 0;
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos) return 0;
    const std::string_view pid = name.substr(0, dash);
    const std::string_view random = name.substr(dash + 1);
    if (pid.size() > 10 || !all_of_chars(pid, [](char c) { return c >= '0' && c <= '9'; })) return 0;
    if (random.size() != kTemporaryRandomDigits ||
        !all_of_chars(random, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return 0;
    const long long value = std::stoll(std::string(pid));
    return value > 0 && value <= INT_MAX ? static_cast<pid_t>(value) : 0;
}

// A temporary of another process is stale once that process is gone; one
// of this process once nothing here writes it any more (a process id can
// come back after a restart).
bool is_stale_temporary(const std::string& name) {
    const pid_t owner = temporary_owner(name);
    if (owner == 0) return false;
    if (owner == ::getpid()) return live_temporaries.count(name) == 0;
    return ::kill(owner, 0) != 0 && errno == ESRCH;
}

// Removes the regular files of a host directory whose names `pick` takes,
// and with `links_too` the symbolic links as well; how many went. The names
// are gathered first, so the listing is not read while it changes.
int remove_picked(const std::string& dir, const std::function<bool(std::string_view name)>& pick, bool links_too) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return 0;
    std::vector<std::string> picked;
    while (const dirent* entry = ::readdir(d))
        if (pick(entry->d_name)) picked.emplace_back(entry->d_name);
    ::closedir(d);
    int removed = 0;
    for (const std::string& name : picked) {
        const std::string path = (dir.back() == '/' ? dir : dir + "/") + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || (links_too && S_ISLNK(st.st_mode))) &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

int sweep_host_directory(const std::string& dir) {
    return remove_picked(
        dir, [](std::string_view name) { return is_stale_temporary(std::string(name)); }, false);
}

// ---- Symbolic links ----

// The file a path stands for, through any symbolic links: the path itself
// when it is no link or names nothing yet. On failure nullopt with errno
// set, and `problem` set for a link that leads nowhere.
std::optional<std::string> resolve_links(const std::string& host, const char** problem) {
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0) {
        if (errno == ENOENT) return host;  // a new file
        return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return host;
    if (::stat(host.c_str(), &st) != 0) {
        if (errno == ENOENT) *problem = kTextDanglingLink;
        if (errno == ELOOP) *problem = kTextLinkLoop;
        return std::nullopt;
    }
    char* real = ::realpath(host.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

// ---- The steps of a replacement ----

std::vector<ReplaceCall>* replace_log = nullptr;

void record(ReplaceStep step, const std::string& path, unsigned mode = 0) {
    if (replace_log != nullptr) replace_log->push_back(ReplaceCall{step, path, mode});
}

void sync_directory(const std::string& dir) {
    // Makes the rename itself durable; nothing to do if it fails.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    record(ReplaceStep::sync_directory, dir);
    ::close(fd);
}

// A copy of a regular file, synced, under a new name: for a file system
// that has no hard links.
bool copy_file(const std::string& root, const std::string& from, const std::string& to, mode_t mode) {
    const int in = static_cast<int>(
        host_call(FileOp::open, root, [&] { return ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
    if (in < 0) return false;
    FdCloser close_in(in);
    const int out = static_cast<int>(host_call(
        FileOp::open, root, [&] { return ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode); }));
    if (out < 0) return false;
    bool copied = true;
    {
        FdCloser close_out(out);
        std::vector<uint8_t> buffer(64 * 1024);
        for (;;) {
            const long got = host_call(FileOp::read, root, [&] { return ::read(in, buffer.data(), buffer.size()); });
            if (got <= 0) {
                copied = got == 0;
                break;
            }
            for (long done = 0; copied && done < got;) {
                const long wrote = host_call(FileOp::write, root, [&] {
                    return ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
                });
                if (wrote <= 0) copied = false;
                done += wrote;
            }
            if (!copied) break;
        }
        copied = copied && host_call(FileOp::write, root, [&] { return ::fsync(out); }) == 0;
    }
    if (!copied) ::unlink(to.c_str());
    return copied;
}

}  // namespace

// ---- Paths ----

std::optional<std::string> host_path(std::string_view dos_path) {
    const auto path = parse(dos_path);
    if (!path) return std::nullopt;
    return host_of(*path);
}

bool is_plain_file_name(std::string_view name) {
    name = without_trailing_blanks(name);
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return is_separator(c) || c == ':' || static_cast<unsigned char>(c) < 0x20; });
}

// ---- Files and directories ----

bool file_exists(std::string_view dos_path) {
    const auto host = host_path(dos_path);
    if (!host || take_injection(FileOp::open)) return false;
    const int fd = ::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    FdCloser closer(fd);
    struct stat st {};
    return ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool file_missing(std::string_view dos_path) {
    const auto path = parse(dos_path);
    if (!path) return true;
    bool unsure = false;
    const std::string host = host_of(*path, &unsure);
    struct stat st {};
    if (take_injection(FileOp::other)) {
        // errno as injected
    } else if (::stat(host.c_str(), &st) == 0) {
        return false;
    }
    return (errno == ENOENT || errno == ENOTDIR) && !unsure;
}

bool directory_exists(std::string_view dos_path) {
    return path_call(FileOp::other, dos_path, [](const std::string& host) {
               struct stat st {};
               if (::stat(host.c_str(), &st) != 0) return -1;
               if (S_ISDIR(st.st_mode)) return 0;
               errno = ENOTDIR;
               return -1;
           }) == 0;
}

bool make_directory(std::string_view dos_path) {
    return path_call(FileOp::other, dos_path, [](const std::string& host) { return ::mkdir(host.c_str(), 0777); }) == 0;
}

NewDirectory create_directory(std::string_view dos_path) {
    if (make_directory(dos_path)) return NewDirectory::created;
    // A plain file (or anything else but a directory) of that name is no
    // directory that exists: it can never hold an archive.
    return errno == EEXIST && directory_exists(dos_path) ? NewDirectory::exists : NewDirectory::failed;
}

bool remove_file(std::string_view dos_path) {
    return path_call(FileOp::other, dos_path, [](const std::string& host) { return ::unlink(host.c_str()); }) == 0;
}

std::optional<uint64_t> free_clusters(std::string_view dos_path) {
    const auto path = parse(dos_path);
    if (!path) return std::nullopt;
    // The file system of the place itself: a file system mounted inside the
    // drive's directory has room of its own. A name not made yet is judged
    // by the nearest directory above it that is there.
    std::string place = host_of(*path);
    struct stat st {};
    while (place.size() > path->root.size() && ::stat(place.c_str(), &st) != 0) place = directory_of(place);
    struct statvfs fs {};
    if (host_call(FileOp::other, path->root, [&] { return ::statvfs(place.c_str(), &fs); }) < 0) return std::nullopt;
    return static_cast<uint64_t>(fs.f_bavail);
}

std::optional<std::vector<uint8_t>> read_file(std::string_view dos_path, size_t max_bytes) {
    const auto path = parse(dos_path);
    if (!path) {
        note_failure(ENOENT);
        return std::nullopt;
    }
    // Without waiting for a writer (a FIFO) or a carrier (a terminal): only
    // a regular file is read.
    const int fd = static_cast<int>(host_call(
        FileOp::open, path->root, [&] { return ::open(host_of(*path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
    if (fd < 0) return std::nullopt;
    FdCloser closer(fd);
    if (!is_regular_file(fd)) return std::nullopt;

    std::vector<uint8_t> bytes;
    while (bytes.size() < max_bytes) {
        const size_t had = bytes.size();
        const size_t want = std::min<size_t>(max_bytes - had, 64 * 1024);
        bytes.resize(had + want);
        const long got = host_call(FileOp::read, path->root, [&] { return ::read(fd, bytes.data() + had, want); });
        if (got < 0) return std::nullopt;
        bytes.resize(had + static_cast<size_t>(got));
        if (got == 0) break;
    }
    return bytes;
}

// ---- Safe replacement ----

ReplacementFile::ReplacementFile(std::string_view dos_path) {
    const auto path = parse(dos_path);
    if (!path) {
        note_failure(ENOENT);
        return;
    }
    root_ = path->root;
    const char* link_problem = nullptr;
    std::string named;  // the target as named, before its links are followed
    auto create = [&] {
        named = host_of(*path);
        link_problem = nullptr;
        const auto resolved = resolve_links(named, &link_problem);
        if (!resolved) return -1;
        target_ = *resolved;
        struct stat st {};
        if (::stat(target_.c_str(), &st) == 0) {
            // A directory or a device is not replaced by a file.
            if (!S_ISREG(st.st_mode)) {
                errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
                return -1;
            }
            // DOS refuses to truncate a read-only file; a rename would not.
            // Read-only is the file's own mode, which root cannot write past
            // either; a file of another user is not ours to replace.
            if ((st.st_mode & 0222) == 0) {
                errno = EACCES;
                return -1;
            }
            if (::access(target_.c_str(), W_OK) != 0) return -1;
        }
        temp_ = directory_of(target_) + "/" + temporary_name();
        return ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    };
    // A clash with a stranger's temporary name is tried again under another.
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        fd_ = static_cast<int>(host_call(FileOp::open, root_, create));
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        if (link_problem != nullptr) errors.last_error = link_problem;
        return;
    }
    created_ = true;
    live_temporaries.insert(base_name(temp_));
    record(ReplaceStep::create, temp_);
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0) {
        record(ReplaceStep::keep_mode, target_, old.st_mode & 07777);
        ::fchmod(fd_, old.st_mode & 07777);
    }
    // The callers sweep the directories they save into; a link may lead
    // into another one, which is swept here.
    if (directory_of(target_) != directory_of(named)) sweep_host_directory(directory_of(target_));
}

ReplacementFile::~ReplacementFile() { abandon(); }

bool ReplacementFile::write(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (good() && done < bytes.size()) {
        const long wrote =
            host_call(FileOp::write, root_, [&] { return ::write(fd_, bytes.data() + done, bytes.size() - done); });
        if (wrote <= 0) {
            if (wrote == 0) note_failure(ENOSPC);
            abandon();
        } else {
            done += static_cast<size_t>(wrote);
        }
    }
    return good();
}

bool ReplacementFile::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool ReplacementFile::commit() {
    if (!good()) {
        abandon();
        return false;
    }
    if (host_call(FileOp::write, root_, [&] { return ::fsync(fd_); }) < 0) {
        abandon();
        return false;
    }
    record(ReplaceStep::sync_data, temp_);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        note_failure(errno);
        abandon();
        return false;
    }
    if (host_call(FileOp::rename, root_, [&] { return ::rename(temp_.c_str(), target_.c_str()); }) < 0) {
        abandon();
        return false;
    }
    record(ReplaceStep::rename, target_);
    committed_ = true;
    live_temporaries.erase(base_name(temp_));
    sync_directory(directory_of(target_));
    return true;
}

void ReplacementFile::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (created_ && !committed_) {
        ::unlink(temp_.c_str());
        live_temporaries.erase(base_name(temp_));
    }
    failed_ = true;
}

// ---- Kept files ----

KeptFile::KeptFile(std::string_view dos_path) {
    const auto path = parse(dos_path);
    if (!path) {
        note_failure(ENOENT);
        return;
    }
    root_ = path->root;
    const char* link_problem = nullptr;
    std::optional<std::string> resolved;
    if (host_call(FileOp::other, root_, [&] {
            link_problem = nullptr;
            resolved = resolve_links(host_of(*path), &link_problem);
            return resolved ? 0 : -1;
        }) < 0) {
        if (link_problem != nullptr) errors.last_error = link_problem;
        return;
    }
    target_ = *resolved;
    struct stat st {};
    if (::stat(target_.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            note_failure(errno);
            return;
        }
        kept_ = true;  // kept as missing
        return;
    }
    existed_ = true;
    for (int attempt = 0; attempt < 8 && !kept_; ++attempt) {
        copy_ = directory_of(target_) + "/" + temporary_name();
        if (host_call(FileOp::other, root_, [&] { return ::link(target_.c_str(), copy_.c_str()); }) == 0) {
            kept_ = true;
        } else if (errno != EEXIST) {
            // A file system without hard links: a copy does the same.
            kept_ = copy_file(root_, target_, copy_, st.st_mode & 07777);
            break;
        }
    }
    if (kept_)
        live_temporaries.insert(base_name(copy_));
    else
        copy_.clear();
}

KeptFile::~KeptFile() {
    if (copy_.empty()) return;
    ::unlink(copy_.c_str());
    live_temporaries.erase(base_name(copy_));
}

bool KeptFile::restore() {
    if (!kept_) return false;
    if (!existed_) {
        if (host_call(FileOp::other, root_, [&] { return ::unlink(target_.c_str()); }) < 0 && errno != ENOENT)
            return false;
    } else {
        if (host_call(FileOp::rename, root_, [&] { return ::rename(copy_.c_str(), target_.c_str()); }) < 0)
            return false;
        live_temporaries.erase(base_name(copy_));
        copy_.clear();
    }
    sync_directory(directory_of(target_));
    return true;
}

int remove_stale_temporaries(std::string_view dos_directory) {
    const auto host = host_path(dos_directory);
    return host ? sweep_host_directory(*host) : 0;
}

// ---- Files of one process in a shared directory ----

namespace {

// Six hexadecimal digits of the host's name: enough to tell the hosts that
// share one directory apart.
std::string host_mark() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char* c = name; *c != '\0'; ++c) hash = (hash ^ static_cast<uint8_t>(*c)) * 16777619u;
    char mark[8];
    std::snprintf(mark, sizeof mark, "%06x", static_cast<unsigned>(hash & 0xFFFFFFu));
    return mark;
}

const std::string& this_host_mark() {
    static const std::string mark = host_mark();
    return mark;
}

std::string tag_in_use;

}  // namespace

std::string process_tag() {
    if (!tag_in_use.empty()) return tag_in_use;
    return std::to_string(static_cast<long>(::getpid())) + "-" + this_host_mark();
}

void use_process_tag(std::string_view tag) { tag_in_use = std::string(tag); }

bool process_tag_gone(std::string_view tag, bool include_self) {
    const size_t dash = tag.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 10) return false;
    const std::string_view pid = tag.substr(0, dash);
    if (tag.substr(dash + 1) != this_host_mark() || !all_of_chars(pid, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long long value = std::stoll(std::string(pid));
    if (value <= 0 || value > INT_MAX) return false;
    if (value == ::getpid()) return include_self;
    return ::kill(static_cast<pid_t>(value), 0) != 0 && errno == ESRCH;
}

int remove_files_picked(std::string_view dos_directory, const std::function<bool(std::string_view name)>& pick) {
    const auto host = host_path(dos_directory);
    return host ? remove_picked(*host, pick, true) : 0;
}

bool is_link(std::string_view dos_path) {
    const auto host = host_path(dos_path);
    struct stat st {};
    return host && ::lstat(host->c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool link_stays_inside(std::string_view dos_path, std::string_view dos_directory) {
    if (!is_link(dos_path)) return true;
    const auto host = host_path(dos_path);
    const auto dir = host_path(dos_directory);
    if (!host || !dir) return false;
    auto real = [](const std::string& path) -> std::optional<std::string> {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) return std::nullopt;
        std::string text = resolved;
        std::free(resolved);
        return text;
    };
    const auto target = real(*host);
    const auto inside = real(*dir);
    if (!target || !inside) return false;
    const std::string prefix = inside->back() == '/' ? *inside : *inside + "/";
    return target->size() > prefix.size() && target->compare(0, prefix.size(), prefix) == 0;
}

// ---- Marks ----

MarkFile::MarkFile(std::string_view dos_path) : host_(host_path(dos_path)) {}

bool MarkFile::present() const {
    struct stat st {};
    return host_ && ::lstat(host_->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void MarkFile::set() const {
    if (!host_) return;
    const int fd = ::open(host_->c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

void MarkFile::clear() const {
    if (host_) ::unlink(host_->c_str());
}

// ---- DOS critical errors ----

std::optional<CriticalError> critical_error_for_errno(int errno_value) {
    switch (errno_value) {
    case EROFS: return CriticalError{kDosWriteProtected, kClassMedia, kActionUserRetry, kLocusBlockDevice};
    case ENOMEDIUM:
    case ENOTCONN:  // a network or user-space file system that went away
    case ESTALE: return CriticalError{kDosDriveNotReady, kClassMedia, kActionUserRetry, kLocusBlockDevice};
    case EIO: return CriticalError{kDosGeneralFailure, kClassHardware, kActionAbort, kLocusBlockDevice};
    default: return std::nullopt;
    }
}

void set_critical_handler(CriticalHandler handler) { errors.handler = std::move(handler); }

CriticalAnswer raise_critical_error(const CriticalError& error) {
    // A copy, so a handler that replaces itself does not pull the rug.
    const CriticalHandler handler = errors.handler;
    const CriticalAnswer answer = handler ? handler(error) : CriticalAnswer::fail;
    if (answer == CriticalAnswer::return_to_dos) throw ReturnToDos{error.code};
    return answer;
}

std::string last_file_error() { return errors.last_error; }

void inject_file_error(int errno_value, int count, FileOp op, int after) {
    errors.injection = Injection{errno_value, count, op, after};
}

void record_replace_calls(std::vector<ReplaceCall>* log) { replace_log = log; }

}  // namespace platform
