// Parity and framing errors (bus errors 1 and 6 from the line's marks) on a
// scripted line: a pseudo-terminal cannot mark characters, so these two
// come from here; every other code is tested against the simulator. The
// bus timing limits are pinned here too, on the line's own step clock,
// where a step is exactly a step.
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "bus/stx_com.h"
#include "platform/serial.h"
#include "screen_test_support.h"

namespace {

using platform::CharFault;
using platform::LineChar;

// One delay step on the line's clock, in microseconds: 0.75 ms.
constexpr int64_t kStep = 750;

// A line with a clock of its own. Every character written comes back as its
// echo (one step later unless told otherwise); when a whole request has
// gone out, the scripted reply for that attempt follows, a character a step.
class ScriptedLine final : public platform::SerialLine {
public:
    // Marks put on the echo of character `index` (from 0) of every request.
    std::map<size_t, CharFault> echo_faults;
    // The reply to each attempt in turn; the last one stands for the rest.
    std::vector<std::vector<LineChar>> replies;
    size_t request_chars = 13;  // a request without data
    std::vector<bus::LineSetting> settings;
    int64_t echo_delay_us = kStep;
    // Noise on the bus: a character every noise_period_us from noise_from_us,
    // noise_count of them (0: no noise).
    int64_t noise_from_us = 0, noise_period_us = 0;
    int noise_count = 0;
    // A stale character turns up in the input just before request character
    // `stale_before` (from 0) goes out, in the first attempt only.
    std::optional<size_t> stale_before;
    // When the first request character went out; -1 before.
    int64_t first_write_us = -1;

    void set_line(unsigned baud, uint8_t line_control) override { settings.push_back({baud, line_control}); }
    void restore_format() override {}
    int64_t now_us() override { return now_; }
    void discard_input() override {
        while (!queue_.empty() && queue_.front().due <= now_) queue_.pop_front();
    }
    void write_char(uint8_t c) override {
        if (first_write_us < 0) first_write_us = now_;
        if (c == bus::kRequestLead) position_ = 0;
        const auto fault = echo_faults.find(position_);
        queue_.push_back({{c, fault != echo_faults.end() ? fault->second : CharFault::none}, now_ + echo_delay_us});
        if (++position_ != request_chars) {
            if (stale_before == position_ && requests_ == 0) stale_pending_ = true;
            return;
        }
        const std::vector<LineChar>& answer = replies[std::min(requests_++, replies.size() - 1)];
        int64_t due = now_ + echo_delay_us;
        for (const LineChar& r : answer) queue_.push_back({r, due += kStep});
    }
    std::optional<LineChar> read_char(int64_t deadline_us) override {
        if (noise_count > 0 && noise_from_us <= deadline_us && (queue_.empty() || noise_from_us < queue_.front().due)) {
            now_ = std::max(now_, noise_from_us);
            noise_from_us += noise_period_us;
            --noise_count;
            return LineChar{0x55, CharFault::none};
        }
        if (!queue_.empty() && queue_.front().due <= deadline_us) {
            now_ = std::max(now_, queue_.front().due);
            const LineChar c = queue_.front().c;
            queue_.pop_front();
            // The stale character arrives together with the echo before
            // the character it precedes.
            if (stale_pending_) {
                stale_pending_ = false;
                queue_.push_front({{0x3F, CharFault::none}, now_});
            }
            return c;
        }
        now_ = std::max(now_, deadline_us);
        // Found quiet: the stale character for the first one arrives now.
        if (stale_before == 0u && first_write_us < 0 && !stale_given_) {
            stale_given_ = true;
            queue_.push_front({{0x3F, CharFault::none}, now_});
        }
        return std::nullopt;
    }

private:
    struct Timed {
        LineChar c;
        int64_t due;
    };
    std::deque<Timed> queue_;
    size_t position_ = 0;  // within the request going out
    size_t requests_ = 0;
    int64_t now_ = 0;
    bool stale_pending_ = false;
    bool stale_given_ = false;
};

// An acknowledge of OPEN_1 as the units send it: 00 21 01 00 00, data 00.
std::vector<LineChar> ack(size_t marked = 0, CharFault fault = CharFault::none) {
    const std::string chars =
        "\x1C"
        "002101000000=>";
    std::vector<LineChar> out;
    for (size_t i = 0; i < chars.size(); ++i)
        out.push_back({static_cast<uint8_t>(chars[i]), i == marked && i != 0 ? fault : CharFault::none});
    return out;
}

class BusMarks : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_program_state();
        bus::reset_bus_state();
        bus::use_line(&line);
        bus::set_line(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
        line.settings.clear();
    }
    void TearDown() override { bus::use_line(nullptr); }

    uint16_t transact() {
        bus::BusBuffer buffer{};
        uint16_t error = 0xFFFF;
        bus::bus_transact(0, bus::OPEN_1, 0, 0, buffer, error);
        return error;
    }

    ScriptedLine line;
};

TEST_F(BusMarks, MarkedCharactersGiveTheirCodesAfterThreeAttempts) {
    struct Case {
        const char* what;
        std::map<size_t, CharFault> echo_faults;
        std::vector<LineChar> reply;
        uint16_t error;
    };
    const Case cases[] = {
        {"parity error in the reply", {}, ack(3, CharFault::parity), bus::kParityError},
        {"framing error (or overrun) in the reply", {}, ack(9, CharFault::framing), bus::kCollision},
        {"framing error on an echo", {{4, CharFault::framing}}, ack(), bus::kCollision},
        {"parity error on an echo", {{0, CharFault::parity}}, ack(), bus::kCollision},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus::bus_attempts = 0;
        line = ScriptedLine{};
        line.echo_faults = c.echo_faults;
        line.replies = {c.reply};
        EXPECT_EQ(transact(), c.error);
        EXPECT_EQ(bus::bus_attempts, 3u);
    }
}

TEST_F(BusMarks, RestOfAMarkedReplyIsDroppedAndTheNextAttemptSucceeds) {
    // The error stops the first attempt half-way through the reply; the
    // rest of it arrives while the second attempt waits for a quiet bus.
    line.replies = {ack(2, CharFault::parity), ack()};
    EXPECT_EQ(transact(), 0);
    EXPECT_EQ(bus::bus_attempts, 2u);
}

TEST_F(BusMarks, ParityFailureIsRecoveredAtTheRequestsOwnSettings) {
    bus::set_line(bus::kBoardRate.baud, bus::kBoardRate.line_control);
    bus::connection_flags.open1_sent = true;
    line.settings.clear();
    line.replies = {ack(5, CharFault::parity)};
    const int beeps = ui::beep_count();

    uint16_t error = 0;
    bus::bus_request(error, bus::bus_buffer, 0, 0, bus::OPEN_1, 0);

    EXPECT_EQ(error, bus::kParityError);
    EXPECT_EQ(ui::beep_count(), beeps + 1);
    // Three attempts, three for the replayed OPEN_1, three more at the end.
    EXPECT_EQ(bus::bus_attempts, 9u);
    ASSERT_EQ(line.settings.size(), 2u);
    EXPECT_EQ(line.settings[0].baud, bus::kRadioSlow.baud);
    EXPECT_EQ(line.settings[1].baud, bus::kBoardRate.baud);
    EXPECT_EQ(line.settings[1].line_control, bus::kBoardRate.line_control);
    EXPECT_EQ(ui::message_lines.line1, "") << "the recovery message is taken down";
}

// The bus's timing limits, each pinned by its number of steps: the echo
// limit (23), the quiet count (36), the busy limit (9500), and the discard of
// pending input before each request character.
TEST_F(BusMarks, TimingLimitsInDelaySteps) {
    struct Case {
        const char* what;
        int64_t echo_delay_us;
        int64_t noise_from_us, noise_period_us;
        int noise_count;
        std::optional<size_t> stale_before;
        uint16_t error;
        uint64_t attempts;
        int64_t first_write_us;  // -1: nothing written
        int64_t ended_us;        // the line's clock when the transaction ends; -1: not checked
    };
    const Case cases[] = {
        {"echo at exactly 23 steps is taken", 23 * kStep, 0, 0, 0, {}, bus::kBusOk, 1, 36 * kStep, -1},
        {"echo a moment after 23 steps: no echo", 23 * kStep + 1, 0, 0, 0, {}, bus::kNoEcho, 3, 36 * kStep, -1},
        {"a silent bus is quiet after 36 steps", kStep, 0, 0, 0, {}, bus::kBusOk, 1, 36 * kStep, -1},
        {"a character heard starts the 36 steps again", kStep, 20 * kStep, 0, 1, {}, bus::kBusOk, 1, 56 * kStep, -1},
        {"noise every 35 steps: never quiet after 9500 steps",
         kStep,
         0,
         35 * kStep,
         1000,
         {},
         bus::kBusNeverQuiet,
         1,
         -1,
         9500 * kStep},
        {"a stale character before the first request character is dropped", kStep, 0, 0, 0, 0u, bus::kBusOk, 1,
         36 * kStep, -1},
        {"a stale character before the seventh request character is dropped", kStep, 0, 0, 0, 6u, bus::kBusOk, 1,
         36 * kStep, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus::bus_attempts = 0;
        line = ScriptedLine{};
        line.replies = {ack()};
        line.echo_delay_us = c.echo_delay_us;
        line.noise_from_us = c.noise_from_us;
        line.noise_period_us = c.noise_period_us;
        line.noise_count = c.noise_count;
        line.stale_before = c.stale_before;
        EXPECT_EQ(transact(), c.error);
        EXPECT_EQ(bus::bus_attempts, c.attempts);
        EXPECT_EQ(line.first_write_us, c.first_write_us);
        if (c.ended_us >= 0) {
            EXPECT_EQ(line.now_us(), c.ended_us);
        }
    }
}

}  // namespace
