// KORVALS2: the field service program. Takes no arguments: the environment
// and KORVALIS.CFG are its whole configuration.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "korvalis_version.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/terminal.h"
#include "radio/program_sequence.h"
#include "shell/shell.h"

namespace {

constexpr const char* kUsage = "usage: KORVALS2.EXE [--help | --version]\n";

// The screens take no arguments; --help and --version answer and end.
// None: start the program.
std::optional<int> answer_arguments(int argc, char** argv) {
    if (argc <= 1) return std::nullopt;
    const std::string_view arg = argv[1];
    if (argc == 2 && arg == "--version") {
        std::printf("KORVALS2 %s\n", KORVALIS_VERSION);
        return 0;
    }
    if (argc == 2 && arg == "--help") {
        std::fputs(kUsage, stdout);
        std::fputs(
            "The KORVALIS field service program, started by the launcher KORVALIS in its\n"
            "program directory. Its configuration is the environment (KORVALIS_COM1,\n"
            "KORVALIS_COM2, KORVALIS_LPT1, KORVALIS_DRIVE_A..Z, KORVALIS_TRACE, NO_COLOR)\n"
            "and KORVALIS.CFG; see korvalis(1).\n",
            stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = answer_arguments(argc, argv)) return *answered;
    // Checked before the screen is taken: with the descriptor table nearly
    // full, the files, the help and the serial ports would fail one by one
    // and the program would run on without them.
    if (platform::free_descriptors(platform::kDescriptorsNeeded) < platform::kDescriptorsNeeded) {
        std::fprintf(stderr, "KORVALS2: fewer than %d file descriptors are free; raise the limit (ulimit -n).\n",
                     platform::kDescriptorsNeeded);
        return 1;
    }
    if (!platform::terminal_open()) {
        std::fputs("KORVALS2 must be started in a terminal.\n", stderr);
        return 1;
    }
    platform::install_signal_handlers();

    int status = 0;
    bool interrupted = false;
    const char* failure = nullptr;
    try {
        if (shell::start_up()) shell::main_menu();
        shell::shut_down();
    } catch (const platform::LeaveRequested&) {
        // F10 or Ctrl-C while the terminal was too small to show anything:
        // the technician meant to leave, as with F10.
        interrupted = true;
    } catch (const platform::ShutdownRequested& request) {
        status = 128 + request.signal_number;
    } catch (const platform::ReturnToDos&) {
        // The technician chose to leave from the disk or printer error box.
        status = 3;
    } catch (const std::exception& e) {
        failure = e.what();
        status = 1;
    } catch (...) {
        failure = "unexpected error";
        status = 1;
    }
    if (interrupted || status != 0) {
        // Interrupted: the screens were not left in order, but the machine
        // is put back all the same.
        try {
            shell::restore_machine();
        } catch (...) {}
    }
    platform::terminal_close();
    // A program stopped part-way by a signal: what it wrote, line by line,
    // from a line of its own (the cursor may be left on a row the
    // terminal's restore still writes over).
    if (!radio::interrupted_program_note().empty()) std::fputs("\n", stderr);
    for (size_t at = 0, end = 0; at < radio::interrupted_program_note().size(); at = end + 1) {
        const std::string& note = radio::interrupted_program_note();
        end = std::min(note.find('\n', at), note.size());
        std::fprintf(stderr, "KORVALS2: %s\n", note.substr(at, end - at).c_str());
    }
    if (failure) std::fprintf(stderr, "KORVALS2: %s\n", failure);
    return status;
}
