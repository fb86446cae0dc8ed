// Parity and framing errors (bus errors 1 and 6 from the line's marks) on a
// scripted line: a pseudo-terminal cannot mark characters, so these two
// come from here; every other code is tested against the simulator.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

#include "bus/stx_com.h"
#include "platform/serial.h"
#include "screen_test_support.h"
#include "scripted_line.h"

namespace {

using platform::CharFault;
using platform::LineChar;

// A line with a clock of its own. Every character written comes back as its
// echo one step later; when a whole request has gone out, the scripted
// reply for that attempt follows, a character a step.
class ScriptedLine final : public test::ScriptedSerialLine {
public:
    // Marks put on the echo of character `index` (from 0) of every request.
    std::map<size_t, CharFault> echo_faults;
    // The reply to each attempt in turn; the last one stands for the rest.
    std::vector<std::vector<LineChar>> replies;
    size_t request_chars = 13;  // a request without data
    std::vector<bus::LineSetting> settings;

    void set_line(unsigned baud, uint8_t line_control) override { settings.push_back({baud, line_control}); }
    void write_char(uint8_t c) override {
        if (c == bus::kRequestLead) position_ = 0;
        const auto fault = echo_faults.find(position_);
        arrive({c, fault != echo_faults.end() ? fault->second : CharFault::none}, now() + kStep);
        if (++position_ != request_chars) return;
        const std::vector<LineChar>& answer = replies[std::min(requests_++, replies.size() - 1)];
        int64_t due = now() + kStep;
        for (const LineChar& r : answer) arrive(r, due += kStep);
    }

private:
    static constexpr int64_t kStep = bus::kDelayStepUs;
    size_t position_ = 0;  // within the request going out
    size_t requests_ = 0;
};

// An acknowledge of OPEN_1 as the units send it: 00 21 01 00 00, data 00.
std::vector<LineChar> ack(size_t marked = 0, CharFault fault = CharFault::none) {
    const std::string chars = "\x1C" "002101000000=>";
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

}  // namespace
