// Characters on their way to the program, each with the time it is due.
//
// With pacing, a character takes the time of 10 bits at the line speed in
// force and characters follow each other as on the wire; without it they go
// at once. A gap (the slow-reply fault) is real silence either way.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "sim/frame.h"

namespace sim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

class OutputQueue {
public:
    void set_pacing(bool on) { pacing_ = on; }
    bool pacing() const { return pacing_; }

    void push(std::uint8_t c, unsigned baud, TimePoint now, Clock::duration gap = {});
    void push(const Bytes& chars, unsigned baud, TimePoint now);

    std::optional<TimePoint> next_due() const;
    // Removes and returns every character due by `now`, in order.
    Bytes take_due(TimePoint now);
    void clear();

    // The wire time of one character at `baud` (10 bits).
    static Clock::duration char_time(unsigned baud);

private:
    struct Item {
        std::uint8_t c;
        TimePoint due;
    };
    std::deque<Item> items_;
    TimePoint free_at_{};
    bool pacing_ = false;
};

}  // namespace sim
