// A serial line with a clock of its own, for the bus tests and the bus fuzz
// target: the far end is a queue of characters, each due at a time on the
// line's clock, and the clock moves only while the receiver waits, so a
// test of the bus's timeouts takes no real time. What the far end sends and
// when is the derived line's: it answers write_char by queueing characters
// with arrive().
#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/serial.h"

namespace test {

class ScriptedSerialLine : public platform::SerialLine {
public:
    void set_line(unsigned, uint8_t) override {}
    void restore_format() override {}
    int64_t now_us() override { return now_; }
    // What has arrived by now is dropped; what is still on its way stays.
    void discard_input() override {
        while (!queue_.empty() && queue_.front().due <= now_) queue_.pop_front();
    }
    // The next character if it arrives by the deadline (the clock moves on
    // to its arrival), else nothing at the deadline.
    std::optional<platform::LineChar> read_char(int64_t deadline_us) override {
        if (!queue_.empty() && queue_.front().due <= deadline_us) {
            now_ = std::max(now_, queue_.front().due);
            const platform::LineChar c = queue_.front().c;
            queue_.pop_front();
            return c;
        }
        now_ = std::max(now_, deadline_us);
        return std::nullopt;
    }

protected:
    int64_t now() const { return now_; }
    // `c` reaches the receiver at `due` (microseconds on the line's clock).
    // Characters are received in the order they arrive, those due at the
    // same time in the order they were queued.
    void arrive(platform::LineChar c, int64_t due) {
        const auto later =
            std::upper_bound(queue_.begin(), queue_.end(), due, [](int64_t d, const Timed& t) { return d < t.due; });
        queue_.insert(later, Timed{c, due});
    }

private:
    struct Timed {
        platform::LineChar c;
        int64_t due;
    };
    std::deque<Timed> queue_;
    int64_t now_ = 0;
};

}  // namespace test
