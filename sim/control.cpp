/*
 * Carries command lines and their answers between the simulator and the outside.
 * send_control_command is the client end: one connection, one line, then reading until the closing
 * ok or error line. CommandSources is the simulator's end, for standard input, a FIFO or a
 * listening socket with its clients. Each round goes fill, poll, collect, then answer for the
 * lines collected, then sweep. The list of sources must not change between fill and collect, which
 * match entries by position, and sweep must come after the answers because it closes the
 * descriptors they go to.
 */
#include "sim/control.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sim {

namespace {

// Limits the unfinished text kept for one source; it is checked after the complete lines have been
// taken out.
constexpr std::size_t max_line = 4096;

// Reads errno, so call it before close or any other call that could overwrite it.
std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// The last complete line of an answer, when it is the one that ends it.
bool answer_complete(const std::string& text, bool& ok)
{
    if (text.empty() || text.back() != '\n') return false;
    // Starting at size - 2 steps over the final line end. In "saved x\nok\n", 11 characters, the
    // search starts at 9 and finds the line end at 7, so the last line is "ok\n".
    const std::size_t start = text.rfind('\n', text.size() - 2);
    const std::string last = text.substr(start == std::string::npos ? 0 : start + 1);
    if (last == "ok\n") {
        ok = true;
        return true;
    }
    ok = false;
    return last.rfind("error:", 0) == 0;
}

}  // namespace

// `timeout_ms` applies to each wait for more data, not to the whole exchange. The result is set
// only when a complete answer has come; on the other ways out `text` holds the reason.
ControlAnswer send_control_command(const std::string& path, const std::string& line, int timeout_ms)
{
    ControlAnswer answer;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // ">=" keeps room for the closing zero, which the copy below includes.
    if (path.size() >= sizeof address.sun_path) {
        answer.text = path + ": path too long for a socket";
        return answer;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        answer.text = system_error("socket");
        return answer;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        answer.text = system_error("no simulator answers at " + path);
        ::close(fd);
        return answer;
    }
    const std::string request = line + '\n';
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the process.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        answer.text = system_error("send to " + path);
        ::close(fd);
        return answer;
    }
    std::string text;
    bool ok = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) {
            answer.text = "the simulator at " + path + " did not answer";
            ::close(fd);
            return answer;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // An answer can arrive in several pieces, so the whole text so far is tested after each
        // read.
        if (answer_complete(text, ok)) {
            answer.result = ok ? ControlAnswer::Result::ok : ControlAnswer::Result::error;
            answer.text = text;
            ::close(fd);
            return answer;
        }
    }
    ::close(fd);
    answer.text = "the simulator at " + path + " stopped before it answered";
    return answer;
}

// Standard input is left open because it was not opened here. The socket path is set only after
// bind and listen succeeded, so a failed open_control leads to no unlink here.
CommandSources::~CommandSources()
{
    for (const Source& s : sources_)
        if (s.fd != STDIN_FILENO) ::close(s.fd);
    if (!socket_path_.empty()) ::unlink(socket_path_.c_str());
}

void CommandSources::add_standard_input()
{
    sources_.push_back(Source{STDIN_FILENO, Kind::input, standard_output, {}, false});
}

// Returns an empty string on success, else the reason. An existing FIFO is used as it is, an
// existing socket is replaced, and anything else at that path is left alone and refused.
std::string CommandSources::open_control(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        // Read and write, so the FIFO never reports end of file between writers.
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return system_error("open " + path);
        sources_.push_back(Source{fd, Kind::input, standard_output, {}, false});
        return {};
    }
    // lstat, unlike the stat above, doesn't follow links: a link to a FIFO is accepted, but a link
    // to a socket is refused rather than removed.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) return path + " exists and is neither a FIFO nor a socket";
        ::unlink(path.c_str());  // left behind by an earlier run
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return path + ": path too long for a socket";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return system_error("socket");
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        const std::string why = system_error("bind " + path);
        ::close(fd);
        return why;
    }
    socket_path_ = path;
    sources_.push_back(Source{fd, Kind::listener, -1, {}, false});
    return {};
}

// Appends to `fds`, so the caller may have entries of its own in front; first_index_ remembers
// where these begin.
void CommandSources::fill(std::vector<pollfd>& fds)
{
    first_index_ = fds.size();
    for (const Source& s : sources_) fds.push_back(pollfd{s.fd, static_cast<short>(s.closing ? 0 : POLLIN), 0});
}

std::vector<CommandSources::Line> CommandSources::collect(const std::vector<pollfd>& fds)
{
    std::vector<Line> lines;
    std::vector<Source> added;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        const std::size_t k = first_index_ + i;
        if (k >= fds.size() || fds[k].fd != sources_[i].fd) break;
        if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        Source& s = sources_[i];
        if (s.kind == Kind::listener) {
            const int client = ::accept4(s.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            // New clients wait in `added` until the loop is over: growing sources_ now could move
            // its elements, and they have no entry in `fds` yet.
            if (client >= 0) added.push_back(Source{client, Kind::client, client, {}, false});
            continue;
        }
        read_from(s, lines, s.closing);
    }
    sources_.insert(sources_.end(), added.begin(), added.end());
    return lines;
}

// Does one read and cuts out the complete lines; the rest stays in `pending`. With "sta" pending,
// reading "tus\r\nsel" yields the line "status" and keeps "sel".
void CommandSources::read_from(Source& s, std::vector<Line>& lines, bool& closed)
{
    char buffer[1024];
    const ssize_t n = ::read(s.fd, buffer, sizeof buffer);
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return;
        closed = true;
        return;
    }
    if (n == 0) {
        // A last line without its line end still counts.
        if (!s.pending.empty()) lines.push_back(Line{s.pending, s.answer_fd});
        // Only marks the source. Its descriptor stays open until sweep, so a client that has
        // finished sending can still get its answers.
        closed = true;
        return;
    }
    s.pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t nl; (nl = s.pending.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string text = s.pending.substr(start, nl - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back(Line{std::move(text), s.answer_fd});
    }
    s.pending.erase(0, start);
    if (s.pending.size() > max_line) {
        answer(s.answer_fd, "error: line too long\n");
        s.pending.clear();
    }
}

void CommandSources::sweep()
{
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (!it->closing) {
            ++it;
            continue;
        }
        if (it->fd != STDIN_FILENO) ::close(it->fd);
        it = sources_.erase(it);
    }
}

// Blocks only briefly: client sockets are non-blocking, so a full one is given up to 200 ms to
// make room, and if it doesn't the rest of the answer is dropped.
void CommandSources::answer(int fd, const std::string& text)
{
    if (text.empty()) return;
    if (fd == standard_output) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Flushed at once, so a script reading through a pipe sees the answer without waiting for
        // the buffer to fill.
        std::fflush(stdout);
        return;
    }
    // A client that went away just loses its answer.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 200) > 0) continue;
        }
        if (n <= 0) return;
        // send may take only part of the text; the next turn goes on from here.
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace sim
