// The radio link's time limit. While a connection to a unit is open the
// technician has a fixed time to answer the screen; when it runs out a field
// edit ends with KEY_TIMEOUT so the screen can give the link up.
//
// Nothing starts the limit yet: the bus connection will start it when it
// opens a unit and stop it when it closes. The field editor only consults it.
#pragma once
#include <cstdint>

namespace ui {

constexpr int kLinkTimeLimitMs = 180'000;

// Starts (or restarts) the limit, limit_ms from now on the monotonic clock.
void start_link_timer(int limit_ms = kLinkTimeLimitMs);
void stop_link_timer();
bool link_timer_running();
// True when the limit runs and its time is up.
bool link_timer_expired();
// Milliseconds left; 0 when expired or not running.
int link_timer_remaining_ms();

}  // namespace ui
