// The station's units as bus peers: the radios and the remote option board.
//
// A unit hears a request only at its own line speed; at any other speed the
// characters are garbage to it and it stays silent, as on a real line.
#pragma once

#include <optional>
#include <string>

#include "sim/frame.h"
#include "sim/memory.h"
#include "sim/station_file.h"

namespace sim {

// What a pseudo-terminal lets us tell apart: the speed only (the kernel
// forces 8 data bits without parity on a pty), so a speed stands for the
// whole setting: 952 and 7680 are the radios' 7E1, 9600 the board's 8N1.
enum class Speed { radio_slow, radio_fast, board, other };

// Within 2 %, as a UART would still frame the characters.
Speed classify_speed(unsigned baud);
bool is_radio_speed(Speed s);
unsigned nominal_baud(Speed s);

// What a unit did with a request: its reply, or why it kept silent.
struct Outcome {
    std::optional<Frame> reply;
    std::string note;
};

Frame ack_of(const Frame& request);
Frame nak_of(const Frame& request);

class Radio {
public:
    enum class Link { idle, opened_1, opened_2, fast };

    explicit Radio(Memory memory) : memory_(std::move(memory)) {}

    Outcome answer(const Frame& request, Speed speed);
    // Whether a request at this speed reaches it at all.
    bool hears(Speed speed) const { return powered_ && speed == listens_at(); }

    // The speed it listens at now: fast inside a connection, slow otherwise.
    Speed listens_at() const { return link_ == Link::fast ? Speed::radio_fast : Speed::radio_slow; }
    Link link() const { return link_; }

    bool powered() const { return powered_; }
    // Switching on again starts with no connection; memory is kept.
    void power(bool on);

    Memory& memory() { return memory_; }
    const Memory& memory() const { return memory_; }

private:
    Outcome memory_request(const Frame& request);

    Memory memory_;
    bool powered_ = true;
    Link link_ = Link::idle;
};

class Board {
public:
    explicit Board(Memory memory);

    // Requests to the board itself (9600 8N1, no connection needed).
    Outcome answer(const Frame& request, Speed speed);
    bool hears(Speed speed) const { return powered_ && speed == Speed::board; }

    // After SELECT_RECEIVER / SELECT_TRANSMITTER the board connects the bus
    // to that radio until a CLOSE passes.
    std::optional<Role> passing_through() const { return through_; }
    void end_pass_through() { through_.reset(); }

    bool powered() const { return powered_; }
    void power(bool on);

    // The levels in use on the line now (SET_RX_LEVEL / SET_TX_LEVEL); they
    // start from the stored ones and reach memory only by WRITE_BYTE.
    std::uint8_t live_rx_level() const { return live_rx_; }
    std::uint8_t live_tx_level() const { return live_tx_; }
    // A transmit level request keys the transmitter until CLOSE.
    bool keyed() const { return keyed_; }

    Memory& memory() { return memory_; }
    const Memory& memory() const { return memory_; }

private:
    void reset_line_state();

    Memory memory_;
    bool powered_ = true;
    std::optional<Role> through_;
    std::uint8_t live_rx_ = 0;
    std::uint8_t live_tx_ = 0;
    bool keyed_ = false;
};

// Both kinds of unit read and write memory the same way.
Outcome serve_memory(Memory& memory, const Frame& request);

}  // namespace sim
