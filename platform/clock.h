// The DOS clock and waits. Waits sleep (they watch the shut-down pipe and
// present the screen first); nothing spins.
#pragma once
#include <cstdint>

namespace platform {

struct DosDate {
    int year;     // four digits
    int month;    // 1..12
    int day;      // 1..31
    int weekday;  // 0 = Sunday
};

struct DosTime {
    int hour, minute, second, hundredths;
};

DosDate dos_date();
DosTime dos_time();

// The program's time: milliseconds on the monotonic clock, or on the clock
// put in with use_clock.
uint64_t monotonic_ms();

// The program's waits (delay, timed status lines, the printer's second look,
// the scripted keyboard's waits): sleeps for ms milliseconds, or advances
// the clock put in with use_clock. Throws ShutdownRequested when a shut-down
// signal arrives meanwhile.
void sleep_ms(int ms);

// The system's monotonic clock, for timing what happens outside the
// program (terminal input, a real key wait).
uint64_t host_monotonic_ms();

// A wait on something outside the program (a child process, a device):
// always the system clock.
void host_sleep_ms(int ms);

// The seam for tests, as the serial line has one: a clock that the program's
// time and waits go through instead of the system clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t now_ms() = 0;
    virtual void sleep_ms(int ms) = 0;
};

// A clock that stands still until the program waits: each wait advances it
// by exactly the time waited, at once.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(uint64_t start_ms = 1'000'000) : now_(start_ms) {}
    uint64_t now_ms() override { return now_; }
    void sleep_ms(int ms) override {
        now_ += static_cast<uint64_t>(ms > 0 ? ms : 0);
        waited_ += static_cast<uint64_t>(ms > 0 ? ms : 0);
    }
    // Moves time on without a wait (time the technician took).
    void advance(uint64_t ms) { now_ += ms; }
    // The total of every wait so far.
    uint64_t waited_ms() const { return waited_; }

private:
    uint64_t now_;
    uint64_t waited_ = 0;
};

// nullptr puts the system clock back.
void use_clock(Clock* clock);

}  // namespace platform
