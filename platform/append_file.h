// Files the program only ever adds lines to (the operation log, the bus
// trace), and reads back whole, by their host paths.
//
// Only a regular file is taken: a FIFO without a reader, a terminal or
// another device would hold the program in the open or in every write, so
// the open never waits and anything but a regular file is refused. Nothing
// here raises an error box or passes the file layer's test hook: a log or a
// trace that cannot be written must not stop the work it records; the
// caller says so in its own way, with error_text().
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether a symbolic link under the file's name is followed to its file or
// refused (the open fails, the file it names is never touched).
enum class Links { refuse, follow };

// A regular file opened for appending, created (mode 0644 less the umask)
// when missing. Closed, its lock with it, when the object goes.
class AppendFile {
public:
    AppendFile(std::string host_path, Links links);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    // The system's reason of the last failure ("Not a plain file" for
    // anything but a regular file); "" before any.
    const std::string& error_text() const { return error_text_; }

    // Waits for an exclusive lock of the file between programs; held until
    // the object goes.
    bool lock();
    // True while the file held is the one under its name: false once it
    // was renamed away or removed, or another file took its name.
    bool still_named() const;
    // Its size now; nullopt when it cannot be looked at.
    std::optional<long long> size() const;
    // Adds the bytes in one write, so lines of programs appending at once
    // never mix. False when not all of them went out (a full disk); the
    // file is then cut back to its size before the write, so it holds no
    // part of them (unless the cut fails too: error_text() says so).
    bool append(std::string_view bytes);

private:
    bool fail(const std::string& text);

    std::string path_;
    int fd_ = -1;
    std::string error_text_;
};

// A regular file's contents, read whole without following a link and
// without waiting on anything but a regular file.
struct WholeFile {
    bool opened = false;   // false: nothing was read (see missing, error_text)
    bool whole = false;    // read to its end; false after a read error
    bool missing = false;  // not opened because nothing is under the name
    std::string bytes;     // all of it when whole, else what came before the error
    std::string error_text;
};
WholeFile read_whole_file(const std::string& host_path);

// What a rename did: the names themselves are moved (a link is moved, not
// followed), as by the host's rename.
enum class Renamed { done, missing, failed };
Renamed rename_file(const std::string& from_host_path, const std::string& to_host_path);

// Removes the name (a link itself, never what it leads to); false when
// nothing was removed.
bool remove_name(const std::string& host_path);

}  // namespace platform
