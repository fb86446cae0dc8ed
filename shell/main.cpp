// KORVALS2: the field service program. Takes no arguments: the environment
// and KORVALIS.CFG are its whole configuration.
#include <csignal>
#include <cstdio>
#include <exception>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/terminal.h"
#include "shell/shell.h"

int main() {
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
        } catch (...) {
        }
    }
    platform::terminal_close();
    if (failure) std::fprintf(stderr, "KORVALS2: %s\n", failure);
    return status;
}
