// korvalis-sim: the station simulator. It plays the interface box and the
// units behind it on a pseudo-terminal, so the program can be run, tested
// and demonstrated without a station on the desk.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "korvalis_version.h"
#include "sim/box.h"
#include "sim/commands.h"
#include "sim/control.h"
#include "sim/image_check.h"
#include "sim/line_settings.h"
#include "sim/output.h"
#include "sim/pty.h"
#include "sim/station.h"
#include "sim/station_file.h"
#include "sim/trace.h"

namespace {

// Chooses between two jobs: with --command first it sends one line to a running simulator,
// otherwise it parses the options and plays a station. Playing is a single loop around ppoll, in
// which a pass takes in line characters, runs control commands, lets the box act on its timers and
// writes the characters that are due. Signal handlers only put a byte in a pipe that the same poll
// watches, so a stop request goes through the normal cleanup. Exit status 2 stands for a wrong
// command line or an unreachable simulator, 1 for other failures.
const char* const usage_line =
    "usage: korvalis-sim [--link PATH] [--control PATH] [--pace] [--trace FILE] STATION_FILE\n"
    "       korvalis-sim --command CONTROL_PATH COMMAND...\n";

void print_help()
{
    std::fputs(usage_line, stdout);
    std::fputs(
        "\n"
        "Plays the interface box (it echoes every character) and the station's units\n"
        "behind it (radios, remote option board) on a pseudo-terminal. The first line\n"
        "of standard output is the slave path; point the program's serial port at it.\n"
        "A unit answers only at its own line speed: radios at 952 baud, and at 7680\n"
        "inside a connection; the board at 9600.\n"
        "\n"
        "  --link PATH      make PATH a symbolic link to the slave\n"
        "  --control PATH   also take commands from PATH: an existing FIFO is read;\n"
        "                   otherwise a Unix stream socket is made there\n"
        "  --pace           send characters at the line speed (10 bits each)\n"
        "  --trace FILE     append every request and reply to FILE, after a header\n"
        "                   line for the run\n"
        "  --help           this text\n"
        "  --version        the version\n"
        "\n"
        "With --command, sends COMMAND to the simulator whose control socket is\n"
        "CONTROL_PATH and prints its answer; the exit status is 0 when the answer\n"
        "ends with \"ok\", 1 when it ends with \"error: ...\", 2 when no simulator\n"
        "answers there.\n"
        "\n",
        stdout);
    std::fputs(sim::command_help().c_str(), stdout);
    std::fputs(
        "\n"
        "Station file: '#' starts a comment; 'station TITLE'; then 'unit transmitter',\n"
        "'unit receiver' or 'unit board', each followed by lines 'ADDRESS: bytes'\n"
        "(hex address, hex bytes or \"text\"). Bytes not given read as FF.\n",
        stdout);
}

// An empty string means the option was not given, which is why parse_options refuses empty paths.
struct Options {
    std::string link;
    std::string control;
    std::string trace;
    std::string station;
    bool pace = false;
};

// Returns false (after saying why) when the command line is wrong.
bool parse_options(int argc, char** argv, Options& o, bool& help)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        if (arg.rfind("--", 0) == 0) {
            // Cuts at the first '=' only, so --link=a=b gives the path a=b.
            if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_value = true;
            }
        }
        // Takes the text after '=' if there was one, otherwise the next argument, which it
        // consumes by moving i on.
        auto take = [&](std::string& into) {
            if (has_value) {
                into = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing ends here and the station may still be empty, so the caller has to look at
            // help before it uses the options.
            help = true;
            return true;
        }
        if (arg == "--version") {
            std::printf("korvalis-sim %s\n", KORVALIS_VERSION);
            std::exit(0);
        }
        if (arg == "--pace" && !has_value) {
            o.pace = true;
        } else if (arg == "--link" || arg == "--control" || arg == "--trace") {
            std::string& into = arg == "--link" ? o.link : arg == "--control" ? o.control : o.trace;
            if (!take(into) || into.empty()) {
                std::fprintf(stderr, "korvalis-sim: %s needs a path\n", arg.c_str());
                return false;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "korvalis-sim: unknown option %s\n", arg.c_str());
            return false;
        } else if (o.station.empty()) {
            o.station = arg;
        } else {
            std::fprintf(stderr, "korvalis-sim: one station file only\n");
            return false;
        }
    }
    if (o.station.empty()) {
        std::fprintf(stderr, "korvalis-sim: no station file given\n");
        return false;
    }
    return true;
}

// At file scope because a handler gets no argument of its own: on_signal writes to end 1, run
// polls end 0.
int signal_pipe[2] = {-1, -1};

// Restores errno so that code interrupted between a failed call and its check still sees its own
// error. A full pipe loses nothing, since a byte is already waiting there.
void on_signal(int)
{
    const int saved = errno;
    const char c = 's';
    [[maybe_unused]] const ssize_t n = ::write(signal_pipe[1], &c, 1);
    errno = saved;
}

bool install_signals()
{
    // The pipe has to exist before the handlers that write to it, and must not block, or a handler
    // could hang on a full pipe.
    if (::pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
    // A write to a peer that has gone then fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Started in the background beside the program, a read of the shared
    // terminal would stop us (and the bus with us); ignored, the read fails
    // and standard input is simply no longer a command source.
    std::signal(SIGTTIN, SIG_IGN);
    // The same for output: a background process that writes to a terminal set to tostop would be
    // stopped.
    std::signal(SIGTTOU, SIG_IGN);
    return true;
}

timespec until(std::optional<sim::TimePoint> when, sim::TimePoint now)
{
    if (!when) return timespec{3600, 0};
    if (*when <= now) return timespec{0, 0};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*when - now).count();
    // Split because tv_nsec must stay below one second: 1.5 s becomes 1 and 500000000.
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

std::optional<sim::TimePoint> earliest(std::optional<sim::TimePoint> a, std::optional<sim::TimePoint> b)
{
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

std::string unit_list(sim::Station& station)
{
    std::string list;
    for (sim::Role r : sim::all_roles) {
        if (!station.present(r)) continue;
        if (!list.empty()) list += ", ";
        list += sim::role_name(r);
    }
    return list;
}

// Returns 0 after a signal or once controls.quit is set, and 1 when setup or the loop fails.
int run(const Options& options)
{
    const sim::LoadResult loaded = sim::load_station_file(options.station);
    if (!loaded.station) {
        std::fprintf(stderr, "korvalis-sim: %s\n", loaded.error.text().c_str());
        return 1;
    }
    for (const std::string& f : sim::check_station(*loaded.station))
        std::fprintf(stderr, "korvalis-sim: warning: %s: %s\n", options.station.c_str(), f.c_str());

    const sim::TimePoint start = sim::Clock::now();
    sim::Trace trace(start);
    if (!options.trace.empty()) {
        if (std::string why = trace.open(options.trace, options.station); !why.empty()) {
            std::fprintf(stderr, "korvalis-sim: cannot write the trace %s: %s\n", options.trace.c_str(), why.c_str());
            return 1;
        }
    }
    // Done before the link is made: a signal from here on is held in the pipe until the loop sees
    // it, so the link is still removed at the end.
    if (!install_signals()) {
        std::perror("korvalis-sim: pipe");
        return 1;
    }
    sim::Pty pty;
    if (std::string why = pty.open(); !why.empty()) {
        std::fprintf(stderr, "korvalis-sim: %s\n", why.c_str());
        return 1;
    }
    if (!options.link.empty()) {
        if (std::string why = sim::make_link(options.link, pty.slave_path()); !why.empty()) {
            std::fprintf(stderr, "korvalis-sim: %s\n", why.c_str());
            return 1;
        }
    }
    sim::CommandSources commands;
    commands.add_standard_input();
    if (!options.control.empty()) {
        if (std::string why = commands.open_control(options.control); !why.empty()) {
            std::fprintf(stderr, "korvalis-sim: %s\n", why.c_str());
            // This return bypasses the cleanup at the end, so the link made above is taken down
            // here.
            if (!options.link.empty()) sim::remove_link(options.link, pty.slave_path());
            return 1;
        }
    }

    sim::Station station(*loaded.station, options.station);
    sim::OutputQueue output;
    output.set_pacing(options.pace);
    sim::Box box(station, output, trace);
    sim::Controls controls{station, box, output, trace, pty.master()};

    std::printf("%s\n", pty.slave_path().c_str());
    // Standard output is fully buffered when it goes to a pipe; without the flush a script waiting
    // for the path would not get it while the simulator runs.
    std::fflush(stdout);
    std::fprintf(stderr, "korvalis-sim: station \"%s\" (%s); selector at position %d\n", station.title().c_str(),
                 unit_list(station).c_str(), box.selector());
    trace.event(start, "station " + options.station + " on " + pty.slave_path());

    bool stop = false;
    bool line_full = false;
    int status = 0;
    while (!stop && !controls.quit) {
        // Rebuilt on each pass since sources come and go. The signal pipe and the master keep
        // places 0 and 1, which the tests below rely on.
        std::vector<pollfd> fds{{signal_pipe[0], POLLIN, 0}, {pty.master(), POLLIN, 0}};
        commands.fill(fds);
        sim::TimePoint now = sim::Clock::now();
        const timespec wait = until(earliest(output.next_due(), box.next_wakeup()), now);
        // An interrupted poll is no error: the pass goes on and the next poll finds the byte the
        // handler wrote.
        if (::ppoll(fds.data(), fds.size(), &wait, nullptr) < 0 && errno != EINTR) {
            std::perror("korvalis-sim: poll");
            status = 1;
            break;
        }
        now = sim::Clock::now();
        if (fds[0].revents & POLLIN) stop = true;

        if (fds[1].revents & POLLIN) {
            std::uint8_t buffer[512];
            const ssize_t n = ::read(pty.master(), buffer, sizeof buffer);
            if (n > 0) {
                // The settings are read with each chunk, as the program may have changed the speed
                // since the last one.
                box.on_input(sim::Bytes(buffer, buffer + n), sim::read_line_settings(pty.master()), now);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                std::perror("korvalis-sim: read the line");
                status = 1;
                break;
            }
        }
        // Runs after the line input, so a command acts on a box that has already seen the
        // characters of this pass. sweep() comes last because the answers still need the
        // descriptors it closes.
        for (const sim::CommandSources::Line& line : commands.collect(fds))
            commands.answer(line.answer_fd, sim::run_command(line.text, controls, now));
        commands.sweep();

        if (box.next_wakeup()) box.tick(now, sim::read_line_settings(pty.master()).baud);
        // Taken after input, commands and tick, so that what they queue for now leaves in this
        // same pass.
        const sim::Bytes due = output.take_due(now);
        if (!due.empty()) {
            const ssize_t n = ::write(pty.master(), due.data(), due.size());
            // Nobody reads the slave and its buffer is full: the characters
            // are lost, as they would be on an open line. Said once, not
            // for every character of a busy bus.
            const bool lost = n < static_cast<ssize_t>(due.size());
            // With 10 characters due and 6 written the last 4 are traced; a failed write (n = -1)
            // traces all 10.
            if (lost && !line_full)
                trace.chars(now, 0, sim::Bytes(due.begin() + (n > 0 ? n : 0), due.end()),
                            "lost (nobody reads the line), and so on");
            line_full = lost;
        }
    }
    // Errors that break out of the loop pass here too, so the link is removed on every way out of
    // it.
    trace.event(sim::Clock::now(), "simulator stops");
    if (!options.link.empty()) sim::remove_link(options.link, pty.slave_path());
    return status;
}

// korvalis-sim --command PATH WORDS...: one command to a running simulator.
int send_command(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs(usage_line, stderr);
        return 2;
    }
    std::string line = argv[3];
    // Words are joined with single spaces, so the simulator gets one line whatever quoting the
    // shell took off.
    for (int i = 4; i < argc; ++i) line += std::string(" ") + argv[i];
    const sim::ControlAnswer answer = sim::send_control_command(argv[2], line);
    switch (answer.result) {
    case sim::ControlAnswer::Result::ok: std::fputs(answer.text.c_str(), stdout); return 0;
    case sim::ControlAnswer::Result::error: std::fputs(answer.text.c_str(), stderr); return 1;
    case sim::ControlAnswer::Result::unreachable: break;
    }
    std::fprintf(stderr, "korvalis-sim: %s\n", answer.text.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Recognised only as the first argument; the words after the path go out unparsed, so a
    // command may hold dashes.
    if (argc >= 2 && std::string(argv[1]) == "--command") return send_command(argc, argv);
    Options options;
    bool help = false;
    if (!parse_options(argc, argv, options, help)) {
        std::fputs(usage_line, stderr);
        return 2;
    }
    if (help) {
        print_help();
        return 0;
    }
    return run(options);
}
