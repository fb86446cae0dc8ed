// Runs a command in a private tmux server at 80 x 25 and reads its screen
// back, as a technician's terminal would show it.
#pragma once
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "idle_line.h"
#include "stuck_leak_checks.h"
#include "temp_dir.h"
#include "test_timing.h"

namespace e2e {

// Quotes a text for /bin/sh.
inline std::string sh_quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Runs a shell command and returns its standard output.
inline std::string run_output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

inline std::string dist_dir() { return KORVALIS_DIST_DIR; }

// A fresh temporary directory, removed with the object.
class TempDir : public test::TempDir {
public:
    TempDir() : test::TempDir("e2e") {}
};

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the program directory in a temporary directory, so a test can
// add, damage or remove files without touching the build. Only what the
// build lays out is copied: a program started by run.sh in the build's
// directory leaves its configuration, archive, page files and print file
// there, and a test starts from a fresh installation.
class ProgramDir : public TempDir {
public:
    ProgramDir() {
        for (const auto& entry : std::filesystem::directory_iterator(dist_dir())) {
            if (!laid_out_by_the_build(entry)) continue;
            std::filesystem::copy(
                entry.path(), path() / entry.path().filename(),
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
        }
    }

private:
    static bool laid_out_by_the_build(const std::filesystem::directory_entry& entry) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) return name == "stations";
        std::string upper;
        for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool made_by_a_run = upper == "KORVALIS.CFG" || upper == "KORVALIS.ARC" || upper == "KORVALIS.LCK" ||
                                   upper == "KORVALIS.BUS" || upper == "LPT1.PRN" ||
                                   upper.rfind(".~KORVALIS-", 0) == 0 || upper.rfind("KORVALIS.LOG", 0) == 0 ||
                                   (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".TMP") == 0);
        return !made_by_a_run;
    }
};

// The directory of this user's tmux sockets, as tmux finds it for a server
// named with -L.
inline std::filesystem::path tmux_socket_dir() {
    const char* tmp = std::getenv("TMUX_TMPDIR");
    return std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / ("tmux-" + std::to_string(getuid()));
}

// Waits for a tmux server to end; one that does not is killed. A process of
// that number that is no tmux server is never touched.
inline void end_tmux_server(pid_t pid) {
    if (pid <= 0) return;
    auto is_server = [pid] {
        std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(in, name);
        return name == "tmux: server";
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::scaled_ms(5000));
    while (is_server() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (is_server()) ::kill(pid, SIGKILL);
}

class TmuxSession {
public:
    // Starts `command` through /bin/sh in `workdir`, with `env` ("NAME=value"
    // entries) added to the environment, in a pane of 80 x `rows`. The pane
    // stays after the command ends so its exit status can be read.
    TmuxSession(const std::string& command, const std::string& workdir, const std::vector<std::string>& env = {},
                int rows = 25) {
        static int counter = 0;
        if (counter == 0) remove_servers_of_gone_tests();
        socket_ = std::string(kSocketPrefix) + std::to_string(getpid()) + "-" + std::to_string(++counter);
        std::string envs;
        bool port_given = false;
        for (const auto& e : env) {
            envs += " " + sh_quote(e);
            port_given = port_given || e.rfind("KORVALIS_COM1=", 0) == 0;
        }
        if (!port_given) envs += " " + sh_quote("KORVALIS_COM1=" + test::idle_serial_line());
        const std::string inner = "cd " + sh_quote(workdir) + " && exec env" + envs + " sh -c " + sh_quote(command);
        // The options before the session, so a command that ends at once
        // still leaves its pane and exit status.
        const std::string options = "start-server \\; set-option -g remain-on-exit on \\; set-option -g status off";
        tmux("-f /dev/null " + options + " \\; new-session -d -x 80 -y " + std::to_string(rows) + " -s main " +
             sh_quote(inner));
        server_pid_ = std::atoi(query("#{pid}").c_str());
    }
    // tmux leaves a server's socket behind when the server ends, so it is
    // removed here, whether or not the server was still there to kill.
    ~TmuxSession() {
        tmux("kill-server");
        end_tmux_server(server_pid_);
        std::error_code ignored;
        std::filesystem::remove(tmux_socket_dir() / socket_, ignored);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // tmux key names: "F1", "Escape", "Enter", "S-F1", "BTab", "Up", "NPage"...
    void send_keys(const std::string& keys) { tmux("send-keys -t main " + keys); }
    // Sends text literally.
    void type(const std::string& text) { tmux("send-keys -t main -l " + sh_quote(text)); }

    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        std::istringstream in(tmux("capture-pane -p -t main"));
        std::string line;
        while (std::getline(in, line)) rows.push_back(line);
        rows.resize(25);
        return rows;
    }
    // Screen row, 1-based, padded to 80 columns.
    std::string row(int n) const {
        std::string r = screen()[n - 1];
        if (utf8_length(r) < 80) r += std::string(80 - utf8_length(r), ' ');
        return r;
    }
    std::string screen_text() const {
        std::string all;
        for (const auto& r : screen()) all += r + "\n";
        return all;
    }
    // The screen with colour escape sequences, for checking attributes.
    std::string screen_with_attributes() const { return tmux("capture-pane -p -e -t main"); }

    // Waits until `text` is on the screen.
    bool wait_for(const std::string& text, int timeout_ms = 5000) const {
        return poll_until([&] { return screen_text().find(text) != std::string::npos; }, timeout_ms);
    }
    bool wait_gone(const std::string& text, int timeout_ms = 5000) const {
        return poll_until([&] { return screen_text().find(text) == std::string::npos; }, timeout_ms);
    }

    // Passes the title page the program shows at start and waits for the
    // main menu.
    bool wait_for_main_menu(int timeout_ms = 10'000) {
        const bool titled = poll_until(
            [&] {
                const std::string text = screen_text();
                return text.find("Press any key to continue") != std::string::npos ||
                       text.find("MAIN MENU") != std::string::npos;
            },
            timeout_ms);
        if (!titled) return false;
        if (screen_text().find("MAIN MENU") == std::string::npos) send_keys("Enter");
        return wait_for("MAIN MENU", timeout_ms);
    }

    bool dead() const { return query("#{pane_dead}") == "1"; }
    // Closes the pane's terminal under the program, as a dropped connection
    // or a closed terminal window would.
    void kill_pane() { tmux("kill-pane -t main"); }
    // Waits for the command to end: its exit status, 1000 + the signal's
    // number when a signal ended it, kExitUnknown when the pane died and
    // tmux never gave its status, or -1 on time-out. tmux shows a pane dead
    // once its terminal is closed and sets the status only once it has
    // collected the process, which now and then it never reports.
    static constexpr int kExitUnknown = -2;
    int wait_exit(int timeout_ms = 5000) const {
        if (!poll_until([&] { return dead(); }, timeout_ms)) return -1;
        std::string status, signal;
        poll_until(
            [&] {
                status = query("#{pane_dead_status}");
                signal = query("#{pane_dead_signal}");
                return !status.empty() || !signal.empty();
            },
            2000);
        if (!status.empty()) return std::stoi(status);
        return signal.empty() ? kExitUnknown : 1000 + std::stoi(signal);
    }
    int pane_pid() const { return std::stoi(query("#{pane_pid}")); }
    // The cursor as tmux shows it: visible flag and position.
    bool cursor_visible() const { return query("#{cursor_flag}") == "1"; }
    // "column,row" from 0.
    std::string cursor_position() const { return query("#{cursor_x},#{cursor_y}"); }
    // True when every row of the pane is blank.
    bool blank() const { return screen_text().find_first_not_of(" \n") == std::string::npos; }

    // Every time-out of these waits is a quick machine's; it is stretched by
    // this machine's slowness (test_timing.h).
    static bool poll_until(const std::function<bool()>& done, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::scaled_ms(timeout_ms));
        for (;;) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            test::end_stuck_leak_checks();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    static constexpr const char* kSocketPrefix = "korvalis-test-";

    // The servers and sockets of test processes that were killed before
    // their sessions ended (a test run's time-out): named by a process that
    // no longer runs. A socket nobody listens on any more is only removed.
    static void remove_servers_of_gone_tests() {
        std::vector<std::filesystem::path> gone;
        std::error_code error;
        for (std::filesystem::directory_iterator it(tmux_socket_dir(), error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(kSocketPrefix, 0) != 0) continue;
            const long pid = std::atol(name.c_str() + std::strlen(kSocketPrefix));
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) gone.push_back(it->path());
        }
        for (const auto& path : gone) {
            if (someone_listens(path)) {
                const std::string socket = sh_quote(path.string());
                const int server =
                    std::atoi(run_output("tmux -S " + socket + " display-message -p '#{pid}' 2>/dev/null").c_str());
                run_output("tmux -S " + socket + " kill-server 2>/dev/null");
                end_tmux_server(server);
            }
            std::filesystem::remove(path, error);
        }
    }
    static bool someone_listens(const std::filesystem::path& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string text = path.string();
        if (text.size() >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool listening = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return listening;
    }

    std::string tmux(const std::string& args) const {
        return run_output("LC_ALL=C.UTF-8 tmux -u -L " + socket_ + " " + args + " 2>/dev/null");
    }
    std::string query(const std::string& format) const {
        std::string out = tmux("display-message -p -t main " + sh_quote(format));
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    static size_t utf8_length(const std::string& s) {
        size_t n = 0;
        for (unsigned char c : s)
            if ((c & 0xC0) != 0x80) ++n;
        return n;
    }

    std::string socket_;
    pid_t server_pid_ = 0;
};

// The first child process of pid (the program started by the pane's shell).
inline int child_of(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    int child = -1;
    in >> child;
    return child;
}

}  // namespace e2e
