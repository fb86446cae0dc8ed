/*
 * Decides how a radio or the option board answers a request, given the speed it came at. Both
 * check in the same order: power, line speed, the request's shape, then the opcode against the
 * unit's own state. Failing either of the first two gives an Outcome without a reply; failing a
 * later one gives a NAK and a note saying why. A radio has to be led through OPEN_1, OPEN_2 and
 * SET_RATE before it serves memory, while the board needs no such steps. Both pass their memory
 * requests to serve_memory.
 */
#include "sim/units.h"

namespace sim {

namespace {

constexpr std::uint16_t board_rx_level = 0xB621;
constexpr std::uint16_t board_tx_level = 0xB622;

bool near(unsigned baud, unsigned nominal)
{
    // Whole-number division: 952 allows 19 either way, so 933 to 971 match, and 9600 allows 192,
    // so 9408 to 9792 match. The tolerance is added on both sides rather than subtracted, as an
    // unsigned baud below it would wrap.
    const unsigned tolerance = nominal / 50;
    return baud + tolerance >= nominal && baud <= nominal + tolerance;
}

Outcome refuse(const Frame& request, std::string why) { return Outcome{nak_of(request), "refused: " + std::move(why)}; }

Outcome silent(std::string why) { return Outcome{std::nullopt, std::move(why)}; }

Outcome accept(const Frame& request) { return Outcome{ack_of(request), {}}; }

// The request's shape for its opcode: how many data bytes, the leading zero.
// A request of the wrong shape is refused rather than guessed at.
std::optional<std::string> shape_error(const Frame& r)
{
    switch (r.opcode) {
    case op::open_1:
    case op::open_2:
    case op::close:
    case op::select_receiver:
    case op::select_transmitter:
        if (r.length != 0) return opcode_name(r.opcode) + " with length " + std::to_string(r.length);
        return std::nullopt;
    case op::set_rate:
    case op::set_rx_level:
    case op::set_tx_level:
    case op::write_byte:
        // The length is tested before data[0] is read, and the answer methods read data[1] only
        // after this check has passed. That relies on data holding as many bytes as length says.
        if (r.length != 2) return opcode_name(r.opcode) + " with length " + std::to_string(r.length);
        if (r.data[0] != 0x00) return opcode_name(r.opcode) + " data without its leading 00";
        return std::nullopt;
    case op::read_bytes:
        // The length is the byte count plus one, so 2 to 9 stand for 1 to 8 bytes.
        if (r.length < 2 || r.length > 9)
            return "READ_BYTES for " + std::to_string(static_cast<int>(r.length) - 1) + " bytes (1 to 8)";
        return std::nullopt;
    default: return "unknown request " + opcode_name(r.opcode);
    }
}

std::string listens_text(Speed s) { return "not heard: listens at " + std::to_string(nominal_baud(s)) + " baud"; }

}  // namespace

Speed classify_speed(unsigned baud)
{
    // The three ranges do not overlap, so the order of these tests does not matter.
    if (near(baud, 952)) return Speed::radio_slow;
    if (near(baud, 7680)) return Speed::radio_fast;
    if (near(baud, 9600)) return Speed::board;
    return Speed::other;
}

bool is_radio_speed(Speed s) { return s == Speed::radio_slow || s == Speed::radio_fast; }

unsigned nominal_baud(Speed s)
{
    switch (s) {
    case Speed::radio_slow: return 952;
    case Speed::radio_fast: return 7680;
    case Speed::board: return 9600;
    case Speed::other: break;
    }
    return 0;
}

Frame ack_of(const Frame& request)
{
    // The first data byte of every reply is one the program skips.
    return Frame{request.opcode, 1, request.address, {0x00}};
}

Frame nak_of(const Frame& request)
{
    // The skipped byte names the refused opcode, for whoever reads a trace.
    return Frame{op::nak, 2, request.address, {0x00, static_cast<std::uint8_t>(request.opcode & 0xFF)}};
}

Outcome serve_memory(Memory& memory, const Frame& request)
{
    if (request.opcode == op::read_bytes) {
        Frame reply{op::read_bytes, request.length, request.address, {0x00}};
        // The reply has the request's length: the leading 00 and length - 1 bytes. Length 9 at
        // B600 reads B600 to B607. The cast wraps an address past FFFF round to 0000.
        for (unsigned i = 0; i + 1 < request.length; ++i)
            reply.data.push_back(memory.read(static_cast<std::uint16_t>(request.address + i)));
        return Outcome{reply, {}};
    }
    // The write is dropped but still answered as a write, with the byte memory already held, so
    // only a comparison with the value sent reveals it.
    if (memory.ignored_write == request.address) {
        return Outcome{Frame{op::write_byte, 2, request.address, {0x00, memory.read(request.address)}},
                       "write ignored"};
    }
    memory.write(request.address, request.data[1]);
    return Outcome{Frame{op::write_byte, 2, request.address, {0x00, memory.read(request.address)}}, {}};
}

void Radio::power(bool on)
{
    // Switching off or on drops the connection, so the radio listens at 952 again and needs a new
    // OPEN_1.
    powered_ = on;
    link_ = Link::idle;
}

Outcome Radio::answer(const Frame& request, Speed speed)
{
    if (!powered_) return silent("switched off");
    // The speed expected depends on link_: after SET_RATE a request at 952 gets silence, not a
    // NAK, and before it one at 7680 does.
    if (speed != listens_at()) return silent(listens_text(listens_at()));
    if (auto why = shape_error(request)) return refuse(request, *why);

    switch (request.opcode) {
    case op::open_1:
        // Inside a connection it is the recovery's replay: stay connected.
        if (link_ != Link::fast) link_ = Link::opened_1;
        return accept(request);
    case op::open_2:
        if (link_ == Link::idle) return refuse(request, "OPEN_2 before OPEN_1");
        // A repeated OPEN_2 inside a connection must not lower link_, or the radio would fall back
        // to 952 in the middle of it.
        if (link_ != Link::fast) link_ = Link::opened_2;
        return accept(request);
    case op::set_rate:
        if (request.data[1] != 0x04) return refuse(request, "SET_RATE to an unknown rate");
        if (link_ == Link::idle || link_ == Link::opened_1) return refuse(request, "SET_RATE before OPEN_2");
        // The reply still goes out at the old rate; then the radio switches.
        link_ = Link::fast;
        return accept(request);
    // Accepted in any link state; the next request has to come at 952.
    case op::close: link_ = Link::idle; return accept(request);
    case op::read_bytes:
    case op::write_byte:
        if (link_ != Link::fast) return refuse(request, "memory request outside a connection");
        return serve_memory(memory_, request);
    default: return refuse(request, "not a radio request");
    }
}

// reset_line_state reads the stored levels, so it can run only once memory_ has been filled.
Board::Board(Memory memory) : memory_(std::move(memory)) { reset_line_state(); }

void Board::reset_line_state()
{
    through_.reset();
    // The live levels are loaded here and otherwise changed only by the level requests. A
    // WRITE_BYTE to B621 or B622 therefore shows in them only after the next power call.
    live_rx_ = memory_.read(board_rx_level);
    live_tx_ = memory_.read(board_tx_level);
    keyed_ = false;
}

void Board::power(bool on)
{
    powered_ = on;
    reset_line_state();
}

Outcome Board::answer(const Frame& request, Speed speed)
{
    if (!powered_) return silent("switched off");
    if (speed != Speed::board) return silent(listens_text(Speed::board));
    if (auto why = shape_error(request)) return refuse(request, *why);

    switch (request.opcode) {
    case op::open_1: return accept(request);
    // Ends the keying but leaves through_ as it is; end_pass_through or a power call clears that.
    case op::close: keyed_ = false; return accept(request);
    case op::select_receiver: through_ = Role::receiver; return accept(request);
    case op::select_transmitter: through_ = Role::transmitter; return accept(request);
    case op::set_rx_level: live_rx_ = request.data[1]; return accept(request);
    case op::set_tx_level:
        live_tx_ = request.data[1];
        keyed_ = true;
        return accept(request);
    case op::read_bytes:
    case op::write_byte: return serve_memory(memory_, request);
    default: return refuse(request, "not a board request");
    }
}

}  // namespace sim
