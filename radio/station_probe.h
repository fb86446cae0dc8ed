// Which units of the station answer, and what each says of itself: the
// remote option board through position 3 and, through it, the receiver
// and the transmitter; without a board the receiver at position 2 and the
// transmitter (or single radio) at position 1. Nothing is written, nothing
// of the codeplug record changes; the selector positions are asked of the
// sequence host.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace radio {

struct ProbedRadio {
    std::string serial;        // as the radio gives it, blanks kept
    std::string model_number;  // from the model table; blank when not in it
    std::string radio_model;
    int band = 0;  // the band code (archive::band_name names it)
    bool trunked = false;
    bool model_in_table = true;
};

struct ProbedBoard {
    int type = 0;         // editor::REMOTE_TONE, REMOTE_DC, REMOTE_DIGITAL
    std::string version;  // "VER 2.10 "
};

struct StationProbe {
    bool stopped = false;  // a selector position was refused: nothing more was probed
    // The line test's result: the board's OPEN_1 at position 3, else the
    // radio's OPEN_1 and CLOSE at position 1.
    uint16_t line_test_error = 0;
    std::optional<ProbedBoard> board;
    std::optional<ProbedRadio> receiver;
    std::optional<ProbedRadio> transmitter;
    bool any() const { return board || receiver || transmitter; }
};

StationProbe probe_station();

}  // namespace radio
