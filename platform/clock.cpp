/*
 * Reads the wall clock for dates and times of day, and routes the program's time and waits to an
 * installed Clock or else to the system's monotonic clock. Both kinds of wait present the screen
 * and check for shut-down before time passes.
 */
#include "platform/clock.h"

#include <poll.h>
#include <time.h>

#include "platform/host.h"
#include "platform/terminal.h"

namespace platform {

DosDate dos_date() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return DosDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

DosTime dos_time() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local {};
    localtime_r(&ts.tv_sec, &local);
    // Whole hundredths, rounded down: 987,654,321 ns gives 98.
    return DosTime{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 10'000'000)};
}

namespace {
// Borrowed and never deleted here, so an installed clock must outlive its use.
Clock* program_clock = nullptr;
}  // namespace

uint64_t host_monotonic_ms() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000u;
}

void use_clock(Clock* clock) { program_clock = clock; }

uint64_t monotonic_ms() { return program_clock ? program_clock->now_ms() : host_monotonic_ms(); }

void sleep_ms(int ms) {
    if (program_clock) {
        terminal_present();
        check_shutdown();
        program_clock->sleep_ms(ms);
        return;
    }
    host_sleep_ms(ms);
}

void host_sleep_ms(int ms) {
    terminal_present();
    const uint64_t deadline = host_monotonic_ms() + static_cast<uint64_t>(ms > 0 ? ms : 0);
    for (;;) {
        check_shutdown();
        const uint64_t now = host_monotonic_ms();
        if (now >= deadline) return;
        struct pollfd wake {
            shutdown_wake_fd(), POLLIN, 0
        };
        // Without a pipe descriptor this is a plain timeout. An early wake-up loops, and the fixed
        // deadline keeps interruptions from lengthening the wait.
        poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(deadline - now));
    }
}

}  // namespace platform
