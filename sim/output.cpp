/*
 * Holds characters until the time each falls due. push places each one after the last through
 * free_at_, which lets next_due and take_due look at the front only.
 */
#include "sim/output.h"

#include <algorithm>

namespace sim {

Clock::duration OutputQueue::char_time(unsigned baud)
{
    if (baud == 0) return {};
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / baud));
}

void OutputQueue::push(std::uint8_t c, unsigned baud, TimePoint now, Clock::duration gap)
{
    // A character can't start before the previous one has ended. Paced at 1200 baud, where one
    // takes 8.33 ms, two pushed together at 0 fall due at about 8.33 and 16.67 ms.
    const TimePoint start = std::max(now, free_at_) + gap;
    const TimePoint due = pacing_ ? start + char_time(baud) : start;
    items_.push_back(Item{c, due});
    free_at_ = due;
}

void OutputQueue::push(const Bytes& chars, unsigned baud, TimePoint now)
{
    for (std::uint8_t c : chars) push(c, baud, now);
}

std::optional<TimePoint> OutputQueue::next_due() const
{
    if (items_.empty()) return std::nullopt;
    return items_.front().due;
}

Bytes OutputQueue::take_due(TimePoint now)
{
    Bytes due;
    while (!items_.empty() && items_.front().due <= now) {
        due.push_back(items_.front().c);
        items_.pop_front();
    }
    return due;
}

void OutputQueue::clear()
{
    items_.clear();
    free_at_ = {};
}

}  // namespace sim
