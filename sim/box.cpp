#include "sim/box.h"

namespace sim {

namespace {

// Never a reply's lead byte, and below 0x80 so they pass a 7-bit line.
const Bytes noise_chars{0x55, 0x33, 0x7E};
constexpr std::uint8_t busy_char = 0x55;
// The character of a request that a garble corrupts (the lead byte is 0).
constexpr int garbled_index = 5;

std::string short_name(Role role)
{
    switch (role) {
    case Role::transmitter: return "tx";
    case Role::receiver: return "rx";
    case Role::board: return "board";
    }
    return "?";
}

}  // namespace

void Box::set_plugged(bool plugged)
{
    plugged_ = plugged;
    if (!plugged) {
        // Whatever was still on its way is lost with the cable.
        output_.clear();
        decoder_.abandon("box unplugged");
    }
}

void Box::set_busy(std::optional<TimePoint> until, TimePoint now)
{
    busy_until_ = until;
    next_noise_ = now;
}

std::optional<TimePoint> Box::next_wakeup() const
{
    if (!busy_until_) return std::nullopt;
    return next_noise_;
}

void Box::tick(TimePoint now, unsigned baud)
{
    if (!busy_until_) return;
    if (now >= *busy_until_) {
        busy_until_.reset();
        trace_.event(now, "bus quiet again");
        return;
    }
    if (now < next_noise_) return;
    if (plugged_) output_.push(busy_char, baud, now);
    // Never slower than the line can carry, or the queue would only grow.
    const auto period = std::max<Clock::duration>(noise_period, OutputQueue::char_time(baud));
    next_noise_ = now + period;
}

void Box::on_input(const Bytes& chars, const LineSettings& line, TimePoint now)
{
    const unsigned baud = line.baud;
    if (!plugged_) {
        trace_.chars(now, baud, chars, "lost (box unplugged)");
        return;
    }
    if (line.local_echo) {
        // The slave would bounce our echo straight back to us, for ever.
        if (!told_local_echo_) trace_.event(now, "line is not raw (it echoes): box stays silent");
        told_local_echo_ = true;
        return;
    }
    told_local_echo_ = false;

    const Speed speed = classify_speed(baud);
    for (std::uint8_t c : chars) {
        // 7 data bits at the radio settings: the eighth bit never reaches the wire.
        if (is_radio_speed(speed)) c = static_cast<std::uint8_t>(c & 0x7F);

        if (decoder_.in_request() && speed != request_speed_)
            drop_request("line speed changed inside a request", now, baud);
        if (decoder_.in_request() && now - last_char_ > request_silence) drop_request("request broken off", now, baud);
        last_char_ = now;

        if (c == request_lead) {
            // A unit still sending (a stalled reply) stops when the program
            // starts a new request: the box echoes the new one at once.
            if (const auto due = output_.next_due(); due && *due > now) {
                output_.clear();
                trace_.event(now, "unsent reply dropped: a new request began");
            }
            request_speed_ = speed;
            request_index_ = 0;
            // A garble that never reached its character waits for this request.
            if (garble_request_) ++faults_.garble;
            garble_request_ = faults_.garble > 0;
            if (garble_request_) --faults_.garble;
        } else if (decoder_.in_request()) {
            ++request_index_;
        }
        if (garble_request_ && request_index_ == garbled_index) {
            // The bus itself carries the bad character: the program sees it
            // in the echo and the unit hears it too.
            c = static_cast<std::uint8_t>(c ^ 0x01);
            garble_request_ = false;
            trace_.event(now, "fault: garbled a character of the request");
        }

        output_.push(c, baud, now);

        const RequestDecoder::Event ev = decoder_.feed(c);
        switch (ev.kind) {
        case RequestDecoder::Event::Kind::none: break;
        case RequestDecoder::Event::Kind::stray: stray_.push_back(c); break;
        case RequestDecoder::Event::Kind::broken:
            flush_stray(now, baud);
            trace_.chars(now, baud, ev.body, "broken request (" + ev.reason + ")");
            break;
        case RequestDecoder::Event::Kind::frame:
            flush_stray(now, baud);
            deliver(ev.frame, speed, baud, now);
            break;
        }
    }
    flush_stray(now, baud);
}

void Box::drop_request(const std::string& reason, TimePoint now, unsigned baud)
{
    const RequestDecoder::Event ev = decoder_.abandon(reason);
    if (ev.kind == RequestDecoder::Event::Kind::broken)
        trace_.chars(now, baud, ev.body, "broken request (" + ev.reason + ")");
    if (garble_request_) ++faults_.garble;
    garble_request_ = false;
}

void Box::flush_stray(TimePoint now, unsigned baud)
{
    if (stray_.empty()) return;
    trace_.chars(now, baud, stray_, "ignored outside a request");
    stray_.clear();
}

void Box::deliver(const Frame& request, Speed speed, unsigned baud, TimePoint now)
{
    Outcome outcome;
    std::string who = "--";
    std::string extra;

    // A refusal is the unit's own: a NAK fault answers in its place, and
    // the request is not acted on.
    auto ask = [&](auto& unit) {
        if (faults_.nak > 0 && unit.hears(speed)) {
            --faults_.nak;
            return Outcome{nak_of(request), "fault: NAK, not acted on"};
        }
        return unit.answer(request, speed);
    };

    if (selector_ == 1 || selector_ == 2) {
        const Role role = selector_ == 1 ? Role::transmitter : Role::receiver;
        if (Radio* radio = station_.radio(role)) {
            who = short_name(role);
            outcome = ask(*radio);
        } else {
            outcome.note = std::string("no ") + role_name(role) + " at position " + std::to_string(selector_);
        }
    } else {
        Board* board = station_.board();
        if (!board) {
            outcome.note = "no board at position 3";
        } else if (!board->powered()) {
            who = "board";
            outcome.note = "switched off";
        } else if (const std::optional<Role> through = board->passing_through()) {
            who = short_name(*through);
            if (Radio* radio = station_.radio(*through))
                outcome = ask(*radio);
            else
                outcome.note = std::string("no ") + role_name(*through) + " behind the board";
            // The board listens in and takes the bus back at the radio's CLOSE.
            if (request.opcode == op::close) {
                board->end_pass_through();
                extra = "board takes the bus back";
            }
        } else {
            who = "board";
            outcome = ask(*board);
            if (auto through_now = board->passing_through())
                extra = std::string("board passes through to the ") + role_name(*through_now);
        }
    }

    std::string note = outcome.reply ? outcome.note : "no answer: " + outcome.note;
    if (!extra.empty()) note += note.empty() ? extra : "; " + extra;
    trace_.request(now, baud, request, who, note);
    if (outcome.reply) send_reply(*outcome.reply, baud, now, who);
}

void Box::send_reply(const Frame& reply, unsigned baud, TimePoint now, const std::string& who)
{
    // These faults hit the reply on its way: the unit has acted already.
    const Frame& sent = reply;
    std::string note;
    auto add = [&note](const char* what) { note += note.empty() ? what : std::string("; ") + what; };
    std::uint8_t skew = 0;
    if (faults_.badsum > 0) {
        --faults_.badsum;
        skew = 1;
        add("fault: checksum spoiled");
    }
    Bytes wire = encode_reply(sent, skew);
    if (faults_.noise > 0) {
        --faults_.noise;
        wire.insert(wire.begin(), noise_chars.begin(), noise_chars.end());
        add("fault: noise before the reply");
    }
    std::size_t gap_at = wire.size();
    if (faults_.slow > 0) {
        --faults_.slow;
        gap_at = wire.size() / 2;
        add("fault: reply stalls half-way");
    }
    for (std::size_t i = 0; i < wire.size(); ++i)
        output_.push(wire[i], baud, now, i == gap_at ? Clock::duration(slow_gap) : Clock::duration{});
    trace_.reply(now, baud, sent, who, note);
}

}  // namespace sim
