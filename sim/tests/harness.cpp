/*
 * Lets tests drive the simulator as a separate process. Sim starts the binary with pipes on its
 * standard input and output, keeps the first line it prints in slave_, and then trades command
 * lines and answers with it. Line opens a terminal path and speaks the serial protocol over it:
 * request() builds the characters, exchange() sends them and receive() takes the reply apart.
 * Reads are bounded by timeouts, so a silent simulator fails a test instead of hanging it.
 */
#include "harness.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "line_speed.h"

namespace simtest {

namespace {

// A deadline that has passed gives 0, not a negative number, which poll() would take as a wait
// without end.
int remaining_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

Bytes request(std::uint16_t opcode, std::uint8_t length, std::uint16_t address, const Bytes& data)
{
    Bytes body{static_cast<std::uint8_t>(opcode >> 8), static_cast<std::uint8_t>(opcode), length,
               static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
    body.insert(body.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : body) sum += b;
    // The checksum brings the sum of the bytes to 0 modulo 256: for opcode 21 with the other bytes
    // zero the sum is 21, so it is DF.
    body.push_back(static_cast<std::uint8_t>(-sum));
    Bytes chars{0x04};
    for (std::uint8_t b : body) {
        chars.push_back(static_cast<std::uint8_t>(0x30 + (b >> 4)));
        chars.push_back(static_cast<std::uint8_t>(0x30 + (b & 15)));
    }
    return chars;
}

Line::Line(const std::string& path) { fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK); }

Line::~Line()
{
    if (fd_ >= 0) ::close(fd_);
}

bool Line::speed(unsigned baud) { return fd_ >= 0 && set_line_speed(fd_, baud); }

std::optional<std::uint8_t> Line::get(int ms, Clock::time_point* when)
{
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return std::nullopt;
    std::uint8_t c = 0;
    if (::read(fd_, &c, 1) != 1) return std::nullopt;
    if (when) *when = Clock::now();
    return c;
}

void Line::drain()
{
    while (get(0)) {}
}

Bytes Line::send(const Bytes& chars, int echo_ms)
{
    Bytes echo;
    for (std::uint8_t c : chars) {
        if (::write(fd_, &c, 1) != 1) break;
        // Waits up to echo_ms for one character back and takes it as the echo. A missing echo
        // doesn't stop the sending; it only makes the result shorter.
        if (auto e = get(echo_ms)) echo.push_back(*e);
    }
    return echo;
}

std::optional<Reply> Line::receive(int first_ms, int gap_ms)
{
    Reply r;
    const auto deadline = Clock::now() + std::chrono::milliseconds(first_ms);
    Clock::time_point t;
    for (;;) {
        const auto c = get(remaining_ms(deadline), &t);
        if (!c) return std::nullopt;
        if (*c == 0x1C) break;
        // Characters ahead of the 0x1C lead are kept, not dropped, so a test can see what came
        // before the reply.
        r.before.push_back(*c);
    }
    r.times.push_back(t);
    Bytes chars;
    auto take = [&](std::size_t n) {
        while (n--) {
            const auto c = get(gap_ms, &t);
            if (!c) return false;
            chars.push_back(*c);
            r.times.push_back(t);
        }
        return true;
    };
    if (!take(10)) return std::nullopt;
    // The length is the third byte, in characters 4 and 5. For "02" six more characters follow:
    // four for two data bytes and two for the checksum.
    const unsigned length = ((chars[4] & 15u) << 4) | (chars[5] & 15u);
    if (!take((length + 1) * 2)) return std::nullopt;
    Bytes body;
    for (std::size_t i = 0; i + 1 < chars.size(); i += 2)
        body.push_back(static_cast<std::uint8_t>(((chars[i] - 0x30) << 4) | ((chars[i + 1] - 0x30) & 15)));
    unsigned sum = 0;
    for (std::uint8_t b : body) sum += b;
    r.checksum_ok = (sum & 0xFF) == 0;
    r.opcode = static_cast<std::uint16_t>((body[0] << 8) | body[1]);
    r.length = body[2];
    r.address = static_cast<std::uint16_t>((body[3] << 8) | body[4]);
    r.data.assign(body.begin() + 5, body.end() - 1);
    return r;
}

Bytes Line::listen(int ms)
{
    Bytes got;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (auto c = get(remaining_ms(deadline))) got.push_back(*c);
    return got;
}

std::optional<Reply> Line::exchange(const Bytes& chars)
{
    // Leftovers from an earlier exchange would otherwise be taken as this one's echoes or reply.
    drain();
    send(chars);
    return receive();
}

Sim::Sim(const std::vector<std::string>& args)
{
    static int serial = 0;
    err_path_ = temp_path("sim_stderr_" + std::to_string(++serial));
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        const int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        // The child must drop its spare copies, above all in[1]: while it held that write end,
        // closing in_ would never show it the end of its input.
        for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        std::vector<std::string> all{sim_binary()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
    if (auto first = read_line(5000)) slave_ = *first;
}

Sim::~Sim()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    std::remove(err_path_.c_str());
}

std::optional<std::string> Sim::read_line(int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The buffer is searched before polling, since one read may bring several lines and the
        // later ones would otherwise wait for new output.
        const std::size_t nl = out_buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = out_buffer_.substr(0, nl);
            out_buffer_.erase(0, nl + 1);
            return line;
        }
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, remaining_ms(deadline)) <= 0) return std::nullopt;
        char buffer[512];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        out_buffer_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string Sim::command(const std::string& line)
{
    const std::string text = line + "\n";
    if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "write failed";
    return answer();
}

std::string Sim::answer(int ms)
{
    std::string lines;
    while (auto l = read_line(ms)) {
        lines += *l + "\n";
        // An answer runs up to and including its "ok" or "error:" line. A timeout ends it too, and
        // then the result lacks such a line.
        if (*l == "ok" || l->rfind("error:", 0) == 0) break;
    }
    return lines;
}

std::string Sim::pending_output(int ms)
{
    std::string all;
    while (auto l = read_line(ms)) all += *l + "\n";
    return all;
}

int Sim::finish(int timeout_ms)
{
    // Closing the pipe gives the simulator the end of its input; the -1 keeps the destructor from
    // closing the same number again.
    if (in_ >= 0) {
        ::close(in_);
        in_ = -1;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    while (Clock::now() < deadline) {
        const int r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // The child has been collected, so the destructor must not signal or wait for this id,
            // which the system may give to another process.
            pid_ = -1;
            // An end by a signal gives -1, the same value as a timeout. After a timeout pid_ is
            // still set and the destructor ends the child.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(10000);
    }
    return -1;
}

std::string Sim::error_output() const
{
    std::ifstream in(err_path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string sim_binary() { return KORVALIS_SIM_BINARY; }

std::string station_path(const std::string& name) { return std::string(KORVALIS_SIM_STATIONS) + "/" + name; }

std::string temp_path(const std::string& name) { return testing::TempDir() + name + "_" + std::to_string(::getpid()); }

}  // namespace simtest
