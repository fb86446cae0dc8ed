// The interface box: it loops every character back to the program, and its
// selector connects the bus to the unit at position 1 (transmitter or
// single radio), 2 (receiver) or 3 (remote option board, and through it
// the radios). It is also where faults are put on the bus.
#pragma once

#include <optional>
#include <string>

#include "sim/frame.h"
#include "sim/line_settings.h"
#include "sim/output.h"
#include "sim/station.h"
#include "sim/trace.h"

namespace sim {

// Faults waiting for the next requests: each count is used up one request
// at a time.
struct Faults {
    unsigned nak = 0;     // the unit refuses: a negative acknowledge, nothing done
    unsigned badsum = 0;  // the reply's checksum is off by one
    unsigned slow = 0;    // the reply stops for `slow_gap` half-way
    unsigned noise = 0;   // junk characters before the reply's lead byte
    unsigned garble = 0;  // one character of the request is corrupted on the bus

    bool any() const { return nak || badsum || slow || noise || garble; }
};

class Box {
public:
    static constexpr auto slow_gap = std::chrono::milliseconds(400);
    static constexpr auto noise_period = std::chrono::milliseconds(5);
    // A request that stops for this long is given up.
    static constexpr auto request_silence = std::chrono::milliseconds(500);

    Box(Station& station, OutputQueue& output, Trace& trace) : station_(station), output_(output), trace_(trace) {}

    // Characters the program sent, with the line settings they went at.
    void on_input(const Bytes& chars, const LineSettings& line, TimePoint now);
    // Keeps a busy bus talking.
    void tick(TimePoint now, unsigned baud);
    std::optional<TimePoint> next_wakeup() const;

    int selector() const { return selector_; }
    void set_selector(int position) { selector_ = position; }

    bool plugged() const { return plugged_; }
    void set_plugged(bool plugged);

    // Until `until`, or for good when it is TimePoint::max(); nullopt: quiet.
    void set_busy(std::optional<TimePoint> until, TimePoint now);
    bool busy(TimePoint now) const { return busy_until_ && now < *busy_until_; }

    Faults& faults() { return faults_; }
    const Faults& faults() const { return faults_; }

private:
    void deliver(const Frame& request, Speed speed, unsigned baud, TimePoint now);
    void send_reply(const Frame& reply, unsigned baud, TimePoint now, const std::string& who);
    void flush_stray(TimePoint now, unsigned baud);
    void drop_request(const std::string& reason, TimePoint now, unsigned baud);

    Station& station_;
    OutputQueue& output_;
    Trace& trace_;

    int selector_ = 1;
    bool plugged_ = true;
    std::optional<TimePoint> busy_until_;
    TimePoint next_noise_{};
    Faults faults_;

    RequestDecoder decoder_;
    Speed request_speed_ = Speed::other;
    TimePoint last_char_{};
    int request_index_ = 0;  // characters since the lead byte
    bool garble_request_ = false;
    Bytes stray_;  // characters outside any request, not yet traced
    bool told_local_echo_ = false;
};

}  // namespace sim
