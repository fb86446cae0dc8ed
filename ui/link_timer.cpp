/*
 * Holds a single deadline on the monotonic clock that the queries compare with the current time;
 * nothing fires when it passes, so callers have to poll.
 */
#include "ui/link_timer.h"

#include "platform/clock.h"

namespace ui {
namespace {

bool running = false;
// Means something only while running is true; stopping leaves the old value.
uint64_t deadline_ms = 0;

}  // namespace

void start_link_timer(int limit_ms) {
    running = true;
    deadline_ms = platform::monotonic_ms() + static_cast<uint64_t>(limit_ms > 0 ? limit_ms : 0);
}

void stop_link_timer() { running = false; }

bool link_timer_running() { return running; }

bool link_timer_expired() { return running && platform::monotonic_ms() >= deadline_ms; }

int link_timer_remaining_ms() {
    if (!running) return 0;
    const uint64_t now = platform::monotonic_ms();
    return now >= deadline_ms ? 0 : static_cast<int>(deadline_ms - now);
}

}  // namespace ui
