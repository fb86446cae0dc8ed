// The DOS clock and waits. Waits sleep (they watch the shut-down pipe and
// present the screen first); nothing spins.
#pragma once
#include <cstdint>

namespace platform {

struct DosDate {
    int year;   // four digits
    int month;  // 1..12
    int day;    // 1..31
    int weekday;  // 0 = Sunday
};

struct DosTime {
    int hour, minute, second, hundredths;
};

DosDate dos_date();
DosTime dos_time();

// Milliseconds on the monotonic clock.
uint64_t monotonic_ms();

// Sleeps for ms milliseconds. Throws ShutdownRequested when a shut-down
// signal arrives meanwhile.
void sleep_ms(int ms);

}  // namespace platform
