// The station simulator as a child process: started on a station file,
// its pseudo-terminal's path read from its first line of output, and its
// commands sent over its control socket. Shared by the bus tests and the
// bus benchmark.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "temp_dir.h"
#include "test_timing.h"

extern char** environ;

namespace test {

class SimProcess {
public:
    static std::string binary() { return std::string(KORVALIS_DIST_DIR) + "/korvalis-sim"; }
    static std::string stations_dir() { return std::string(KORVALIS_DIST_DIR) + "/stations"; }
    static bool available() { return ::access(binary().c_str(), X_OK) == 0; }

    // The sample stations, sorted by name.
    static std::vector<std::string> stations() {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(stations_dir(), ec))
            if (entry.path().extension() == ".stn") found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess() { stop(); }

    // Empty on success, else what went wrong.
    std::string start(const std::string& station, const std::vector<std::string>& options = {}) {
        try {
            dir_.emplace("sim");
        } catch (const std::system_error& e) {
            return e.what();
        }
        const std::string control = dir_->file("control");
        const std::string log = dir_->file("sim.log");

        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::vector<std::string> args{binary(), "--control", control};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(station);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            pid_ = -1;
            return "cannot start " + binary();
        }
        std::string first;
        const bool got = read_line(out[0], first, 5000);
        ::close(out[0]);
        if (!got) return "no slave path from the simulator: " + log_text();
        slave_ = first;

        control_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", control.c_str());
        if (::connect(control_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return "cannot reach the control socket";
        return {};
    }

    const std::string& slave() const { return slave_; }
    std::string dir() const { return dir_ ? dir_->path().string() : std::string(); }

    // The answer without its closing "ok"; an "error: ..." line stays in it.
    std::string command(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(control_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "error: write";
        std::string answer;
        for (;;) {
            std::string one;
            if (!read_line(control_, one, 5000)) return answer + "error: no answer";
            if (one == "ok") return answer;
            answer += one + "\n";
            if (one.rfind("error:", 0) == 0) return answer;
        }
    }

    // COUNT bytes of a unit's memory from ADDRESS, as the simulator holds them.
    std::vector<uint8_t> dump(const std::string& unit, uint16_t address, int count) {
        char request[64];
        std::snprintf(request, sizeof request, "dump %s %04X %d", unit.c_str(), address, count);
        const std::string text = command(request);
        std::vector<uint8_t> bytes;
        size_t at = 0;
        while ((at = text.find(':', at)) != std::string::npos) {
            size_t end = text.find('\n', at);
            std::string row = text.substr(at + 1, end - at - 1);
            for (size_t i = 0; i + 3 <= row.size(); i += 3)
                bytes.push_back(static_cast<uint8_t>(std::strtoul(row.substr(i + 1, 2).c_str(), nullptr, 16)));
            at = end;
        }
        return bytes;
    }

    // The requests a trace file of the simulator (--trace) shows for its
    // last run, in order, each as its line speed and what it was:
    // "9600 WRITE_BYTE B621 = 96".
    static std::vector<std::string> traced_requests(const std::string& trace_file) {
        std::vector<std::string> requests;
        std::FILE* f = std::fopen(trace_file.c_str(), "r");
        if (f == nullptr) return requests;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, f) != nullptr) {
            // Runs are appended: only the last run's requests count.
            if (std::strncmp(buffer, "# korvalis-sim, run of", 22) == 0) requests.clear();
            char seconds[32], baud[16], who[32];
            int used = 0;
            if (std::sscanf(buffer, "%31s %15s %31s %n", seconds, baud, who, &used) != 3) continue;
            if (std::strncmp(who, "PC>", 3) != 0) continue;
            std::string what(buffer + used);
            what = what.substr(0, what.find("  ["));
            while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
            requests.push_back(std::string(baud) + " " + what);
        }
        std::fclose(f);
        return requests;
    }

    // Whether the station has the unit ("transmitter", "receiver", "board").
    bool has(const std::string& unit) {
        const std::string status = command("status");
        const size_t at = status.find("\n" + unit + ": ");
        return at != std::string::npos && status.compare(at + unit.size() + 3, 3, "not") != 0;
    }

    void stop() {
        if (control_ >= 0) {
            (void)!::write(control_, "quit\n", 5);
            ::close(control_);
            control_ = -1;
        }
        if (pid_ > 0) {
            // It quits on the command; a hung one is ended.
            for (int i = 0; i < 200; ++i) {
                if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                ::usleep(10'000);
            }
            if (pid_ > 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                pid_ = -1;
            }
        }
        dir_.reset();
    }

private:
    std::string log_text() const {
        std::FILE* f = std::fopen((dir() + "/sim.log").c_str(), "r");
        if (f == nullptr) return {};
        char buffer[512] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
        std::fclose(f);
        return std::string(buffer, n);
    }

    // One line from fd (without its newline), waiting up to timeout_ms of a
    // quick machine's time.
    bool read_line(int fd, std::string& line, int timeout_ms) {
        line.clear();
        for (;;) {
            if (const size_t nl = pending_[fd == control_ ? 1 : 0].find('\n'); nl != std::string::npos) {
                std::string& p = pending_[fd == control_ ? 1 : 0];
                line = p.substr(0, nl);
                p.erase(0, nl + 1);
                return true;
            }
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, test::scaled_ms(timeout_ms)) <= 0) return false;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return false;
            pending_[fd == control_ ? 1 : 0].append(buffer, static_cast<size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int control_ = -1;
    std::optional<TempDir> dir_;  // the control socket and the log
    std::string slave_;
    std::string pending_[2];  // standard output, control socket
};

}  // namespace test
