// Where commands come from: standard input, and the control channel named
// by --control: an existing FIFO is read as it is; otherwise a Unix stream
// socket is made at the path (each client gets its own answers back).
#pragma once

#include <poll.h>
#include <string>
#include <vector>

namespace sim {

class CommandSources {
public:
    static constexpr int standard_output = 1;

    CommandSources() = default;
    ~CommandSources();
    CommandSources(const CommandSources&) = delete;
    CommandSources& operator=(const CommandSources&) = delete;

    void add_standard_input();
    // Empty on success, else why not.
    std::string open_control(const std::string& path);

    // Appends this side's descriptors; `collect` takes the results.
    void fill(std::vector<pollfd>& fds);
    struct Line {
        std::string text;
        int answer_fd;  // where the answer goes
    };
    std::vector<Line> collect(const std::vector<pollfd>& fds);

    void answer(int fd, const std::string& text);
    // Closes the sources that ended; call after their last lines are answered.
    void sweep();

private:
    enum class Kind { input, listener, client };
    struct Source {
        int fd;
        Kind kind;
        int answer_fd;
        std::string pending;
        bool closing;
    };
    void read_from(Source& s, std::vector<Line>& lines, bool& closed);

    std::vector<Source> sources_;
    std::size_t first_index_ = 0;
    std::string socket_path_;
};

// The other end of a control socket: sends one command line to the
// simulator listening at `path` and collects its answer, which ends with a
// line "ok" or "error: ...".
struct ControlAnswer {
    enum class Result { ok, error, unreachable } result = Result::unreachable;
    std::string text;  // the answer, or why no simulator answered
};
ControlAnswer send_control_command(const std::string& path, const std::string& line, int timeout_ms = 5000);

}  // namespace sim
