// Drives the real simulator: starts korvalis-sim as its own process, talks
// to it over its pseudo-terminal like the program would, and gives it
// commands on its standard input.
//
// The frame code here is deliberately tiny: just enough to put a request on
// the line and take a reply apart. It shares nothing with the simulator.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Request characters: 0x04, then each body byte and the checksum as two
// characters 0x30 + nibble.
Bytes request(std::uint16_t opcode, std::uint8_t length, std::uint16_t address, const Bytes& data = {});

struct Reply {
    std::uint16_t opcode = 0;
    std::uint8_t length = 0;
    std::uint16_t address = 0;
    Bytes data;  // all data bytes, the skipped first one included
    bool checksum_ok = false;
    Bytes before;                          // characters that came before the lead byte
    std::vector<Clock::time_point> times;  // arrival of each reply character
};

class Line {
public:
    explicit Line(const std::string& path);
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    bool speed(unsigned baud);
    void drain();
    // Sends character by character and returns what came back as each one's
    // echo (nothing for a character whose echo did not come).
    Bytes send(const Bytes& chars, int echo_ms = 300);
    // The next reply, or nothing within `first_ms` (later characters may
    // each take `gap_ms`).
    std::optional<Reply> receive(int first_ms = 500, int gap_ms = 800);
    // Everything that arrives within `ms`.
    Bytes listen(int ms);

    // send, then receive.
    std::optional<Reply> exchange(const Bytes& chars);

private:
    std::optional<std::uint8_t> get(int ms, Clock::time_point* when = nullptr);
    int fd_ = -1;
};

class Sim {
public:
    explicit Sim(const std::vector<std::string>& args);
    ~Sim();
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    bool started() const { return !slave_.empty(); }
    const std::string& slave() const { return slave_; }

    // Sends a command line and returns its answer, up to and including the
    // "ok" or "error: ..." line.
    std::string command(const std::string& line);
    // The next answer on its output (a command that came another way).
    std::string answer(int ms = 3000);

    // Closes its input and waits for it to end (after quit, or when it
    // refused to start); the exit status, or -1.
    int finish(int timeout_ms = 3000);
    std::string error_output() const;
    std::string pending_output(int ms);

private:
    std::optional<std::string> read_line(int ms);

    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string out_buffer_;
    std::string err_path_;
    std::string slave_;
};

std::string sim_binary();
std::string station_path(const std::string& name);
std::string temp_path(const std::string& name);

}  // namespace simtest
