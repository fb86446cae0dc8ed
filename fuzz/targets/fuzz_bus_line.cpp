// The bus protocol on a line whose far end says anything: noise before a
// request, echoes that come back late, marked or changed, and replies of
// any characters at any pace, through the transaction's attempts and the
// recovery.
//
// Every request ends with one of the transaction's codes in the bus error
// word, after a bounded number of attempts; a success needs a reply the
// far end actually sent, and a line that never sends a reply lead byte
// fails every request.
#include <vector>

#include "bus/stx_com.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "scripted_line.h"

namespace fuzz {

namespace {

using platform::CharFault;
using platform::LineChar;

constexpr int64_t kStep = bus::kDelayStepUs;

CharFault fault_of(uint8_t control) {
    switch (control & 3) {
    case 1: return CharFault::parity;
    case 2: return CharFault::framing;
    default: return CharFault::none;
    }
}

// Steps before a character: mostly short, sometimes past every limit.
int64_t steps_of(uint8_t control) {
    const int steps = control >> 2;
    return steps < 56 ? steps : (steps - 55) * 700;
}

// A line on a clock of its own, whose far end plays the input: noise at
// first, and after every whole request its next reply.
class ScriptedLine final : public test::ScriptedSerialLine {
public:
    ScriptedLine(Input& in, bool faulty_echoes) : in_(in), faulty_echoes_(faulty_echoes) { queue_segment(); }

    bool sent_reply_lead = false;
    int replies = 0;

    void write_char(uint8_t c) override {
        if (c == bus::kRequestLead) request_.clear();
        request_.push_back(c);
        // The echo, unless the input makes it late, marked or different.
        int64_t delay = 1;
        LineChar echo{c, CharFault::none};
        if (faulty_echoes_) {
            const uint8_t e = in_.byte();
            if ((e & 0xF0) == 0xF0) delay = 30;
            echo.fault = (e & 0x0C) == 0x0C ? fault_of(e) : CharFault::none;
            if ((e & 0xF0) == 0xE0) echo.value = static_cast<uint8_t>(c ^ 1);
        }
        arrive(echo, now() + delay * kStep);
        // A request is 13 characters, 17 with the two data bytes of
        // SET_RATE and WRITE_BYTE; the reply follows the last.
        if (request_.size() >= 5) {
            const uint8_t opcode = bus::decode_pair(request_[3], request_[4]);
            const bool with_data = opcode == bus::SET_RATE || opcode == bus::WRITE_BYTE;
            if (request_.size() == (with_data ? 17u : 13u)) {
                ++replies;
                queue_segment();
            }
        }
    }

private:
    void queue_segment() {
        const unsigned count = in_.below(64);
        int64_t due = now() + kStep;
        for (unsigned i = 0; i < count && !in_.empty(); ++i) {
            const uint8_t value = in_.byte();
            const uint8_t control = in_.byte();
            due += steps_of(control) * kStep;
            if (value == bus::kReplyLead) sent_reply_lead = true;
            arrive({value, fault_of(control)}, due);
        }
    }

    Input& in_;
    bool faulty_echoes_;
    std::vector<uint8_t> request_;  // the request going out
};

}  // namespace

void fuzz_bus_line(const uint8_t* data, size_t size) {
    reset_program_state();
    bus::reset_bus_state();
    Input in(data, size);
    const uint8_t how = in.byte();
    ScriptedLine line(in, (how & 0x10) != 0);
    bus::use_line(&line);
    bus::set_line(bus::kRadioFast.baud, bus::kRadioFast.line_control);
    if (how & 0x20) bus::connection_flags = {true, true, true};  // a connection is open: recovery replays it

    // Past the end of the input the far end is silent.
    for (int request = 0; request < 3; ++request) {
        const uint64_t attempts_before = bus::bus_attempts;
        switch ((how + request) % 4) {
        case 0: bus::read_byte(0xB613); break;
        case 1: {
            std::array<uint8_t, 20> bytes{};
            bus::read_block(bytes, 0xB600);
            break;
        }
        case 2: bus::write_byte(0xB62E, 0x5A); break;
        case 3: bus::open_connection(); break;
        }
        FUZZ_CHECK(bus::bus_error <= bus::kNegativeAcknowledge);
        // Three attempts, the recovery's three replays of three, three
        // attempts again; for each of the five requests of a connection or
        // the three chunks of a block.
        FUZZ_CHECK(bus::bus_attempts - attempts_before <= 5 * (3 + 9 + 3));
    }
    if (!line.sent_reply_lead) FUZZ_CHECK(bus::bus_error != bus::kBusOk);
    bus::use_line(nullptr);
    bus::reset_bus_state();
}

}  // namespace fuzz
