#include "radio/station_probe.h"

#include "bus/stx_com.h"
#include "editor/model_table.h"
#include "editor/radio_config.h"
#include "radio/codeplug_decode.h"
#include "radio/remote_board.h"
#include "radio/sequence_host.h"

namespace radio {

namespace {

// The radio at the selector (through the board when one routes it),
// inside a connection of its own; none when it does not answer.
std::optional<ProbedRadio> probe_radio(bool as_receiver) {
    std::optional<ProbedRadio> found;
    if (bus::open_connection()) {
        editor::RadioConfig scratch = editor::radio_config;
        editor::reset_codeplug(scratch);
        scratch.repeater = as_receiver ? 1 : 0;
        uint8_t serial[10] = {};
        if (read_band(scratch) && bus_memory().read(radio_map::serial_number, serial)) {
            const Decoded model = lookup_model(scratch, bus_memory(), editor::model_table);
            if (model) {
                found = ProbedRadio{std::string(serial, serial + sizeof serial),
                                    scratch.model_number,
                                    scratch.radio_model,
                                    scratch.band,
                                    (scratch.trunked & 1) != 0,
                                    model.warnings.empty()};
            }
        }
    }
    bus::close_connection();
    return found;
}

}  // namespace

StationProbe probe_station() {
    StationProbe probe;
    SequenceHost& host = sequence_host();
    if (!host.turn_selector(Sequence::read, 3, true)) {
        probe.stopped = true;
        return probe;
    }
    bus::close_any_connection();  // one a cut off transfer left open
    // The line test at position 3 is the board's: OPEN_1 at its rate.
    bus::use_board_rate();
    bus::open_step1();
    probe.line_test_error = bus::bus_error;
    if (probe.line_test_error == 0) {
        editor::RadioConfig scratch = editor::radio_config;
        editor::reset_remote_option(scratch);
        if (read_remote_board(scratch, bus_memory()))
            probe.board = ProbedBoard{scratch.remote_type, scratch.remote_version};
    }
    if (probe.board) {
        bus::select_receiver();
        probe.receiver = probe_radio(true);
        bus::use_board_rate();
        bus::select_transmitter();
        probe.transmitter = probe_radio(false);
        bus::use_board_rate();
        bus::close_step();
        return probe;
    }
    bus::use_board_rate();
    bus::close_step();
    if (!host.turn_selector(Sequence::read, 2, false)) {
        probe.stopped = true;
        return probe;
    }
    bus::close_any_connection();
    probe.receiver = probe_radio(true);
    if (!host.turn_selector(Sequence::read, 1, false)) {
        probe.stopped = true;
        return probe;
    }
    // Without a board the line test is the radio's at position 1.
    bus::close_any_connection();
    bus::bus_line_test();
    probe.line_test_error = bus::bus_error;
    if (probe.line_test_error == 0) probe.transmitter = probe_radio(false);
    return probe;
}

}  // namespace radio
