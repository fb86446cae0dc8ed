#include "radio/read_sequence.h"

#include <optional>
#include <string>

#include "archive/mode_page.h"
#include "bus/stx_com.h"
#include "editor/radio_config.h"
#include "radio/codeplug_decode.h"
#include "radio/remote_board.h"
#include "radio/sequence_host.h"
#include "ui/screen.h"

namespace radio {

namespace {

using editor::radio_config;

constexpr std::string_view kNotAnswering = " Not Answering";

uint16_t bus_failure_code = 0;

// After the read of a unit that answered (its connection opened, its band
// was read) failed: true when it failed on the bus, whose error is kept for
// the box. A read that failed otherwise (a model not in the table) is no
// bus failure.
bool failed_on_bus() {
    if (bus::bus_error == 0) return false;
    bus_failure_code = bus::bus_error;
    return true;
}

// The sequence's own screen, entered and left by hand: the steps leave it
// at fixed points, some before a box.
class ReadingScreen {
public:
    void enter() {
        sequence_host().enter(Sequence::read);
        entered_ = true;
    }
    void leave() {
        if (!entered_) return;
        entered_ = false;
        sequence_host().leave(Sequence::read);
    }

private:
    bool entered_ = false;
};

bool prompt_position(int position) { return sequence_host().turn_selector(Sequence::read, position, position == 3); }

// Only bit 0 decides; other bits in the field are ignored.
bool trunked() { return (radio_config.trunked & 1) != 0; }

bool bands_conflict() {
    // The receiver's band counts only for a repeater; for a single radio the two fields are not
    // compared.
    return radio_config.repeater == 1 && radio_config.transmitter.unit_band != radio_config.receiver.unit_band;
}

void band_conflict_box() { sequence_host().tell(Notice::band_conflict); }

// The decode's findings, told as soon as the decode is done.
const Decoded& told(const Decoded& decoded) {
    for (const DecodeWarning warning : decoded.warnings)
        sequence_host().tell(warning == DecodeWarning::model_not_in_table ? Notice::model_not_in_table
                                                                          : Notice::flat_digital_audio);
    return decoded;
}

// Steps 3 to 14 of phase A, from the open progress box on. The caller
// closes the connection, the box and the screen.
int read_through_board(SequenceProgress& box, bool& connection_open, bool& no_band) {
    int result = phase_a::no_board;
    box.set_unit("REMOTE OPTION");
    bus::close_any_connection();
    bus::use_board_rate();
    bus::open_step1();
    if (bus::bus_error != 0) show_not_answering("REMOTE BOARD");
    if (bus::bus_error == 0) {
        if (told(read_remote_board()))
            result = phase_a::board_only;
        else if (failed_on_bus())
            return phase_a::bus_failure;
    }
    if (result == phase_a::no_board) return result;

    sequence_host().unit_ended("REMOTE BOARD Completed");
    radio_config.remote_installed = 1;

    box.set_unit("RECEIVER");
    bus::select_receiver();
    const bool opened = open_unit_connection("RECEIVER");
    const bool band = bus::probe_answered && read_band();
    if (opened && band) {
        if (read_receiver()) {
            result = phase_a::board_receiver;
            sequence_host().unit_ended("RECEIVER Completed");
        } else if (failed_on_bus()) {
            bus::close_connection();
            bus::use_board_rate();
            return phase_a::bus_failure;
        }
    }
    bus::close_connection();
    bus::use_board_rate();

    box.set_unit("TRANSMITTER");
    bus::select_transmitter();
    if (!open_unit_connection("TRANSMITTER")) return result;
    connection_open = true;
    if (!read_band()) {
        no_band = true;  // told once the box and the screen are closed
        return phase_a::conflict;
    }

    if (result == phase_a::board_receiver) radio_config.repeater = 1;
    told(lookup_model());
    const bool read = result == phase_a::board_only ? read_transceiver() : read_transmitter();
    if (read)
        result = result == phase_a::board_only ? phase_a::board_transceiver : phase_a::board_repeater;
    else if (failed_on_bus())
        return phase_a::bus_failure;  // the caller closes the connection
    radio_config.repeater = result == phase_a::board_repeater ? 1 : 0;

    if (!trunked() && bands_conflict()) {
        band_conflict_box();
        return phase_a::conflict;
    }
    if (radio_config.remote_board == "B") read_board_b_option();
    bus::close_connection();
    connection_open = false;
    bus::use_board_rate();
    sequence_host().unit_ended("TRANSMITTER Completed");
    return result;
}

// The mode texts are made from the record whenever they are written (the
// archive, the report), so a read leaves none to rebuild.
void closing_steps() {
    bus::use_board_rate();
    bus::close_step();
}

}  // namespace

void show_not_answering(std::string_view unit) {
    sequence_host().unit_ended(std::string(unit) + std::string(kNotAnswering));
}

bool open_unit_connection(std::string_view unit) {
    if (bus::open_connection()) return true;
    if (!bus::probe_answered) show_not_answering(unit);
    return false;
}

uint16_t read_bus_failure() { return bus_failure_code; }

int read_at_position_3() {
    if (!prompt_position(3)) return phase_a::declined;
    bus_failure_code = 0;

    editor::codeplug_from_radio = false;
    editor::codeplug_from_archive = false;
    editor::codeplug_held = {};
    archive::delete_mode_pages();
    editor::reset_codeplug(radio_config);
    editor::reset_remote_option(radio_config);
    radio_config.repeater = 0;
    sequence_host().record_reset();  // the title panel shows the record as it now is

    ReadingScreen screen;
    screen.enter();
    std::optional<SequenceProgress> box(std::in_place, Sequence::read);
    bool connection_open = false;
    bool no_band = false;
    const int result = read_through_board(*box, connection_open, no_band);
    // Also after a conflict: the connection, the box and the screen.
    if (connection_open) {
        bus::close_connection();
        bus::use_board_rate();
    }
    box.reset();
    screen.leave();
    if (no_band) sequence_host().tell(Notice::transmitter_without_band);
    closing_steps();
    return result;
}

int read_at_positions_2_1() {
    int result = phase_b::nothing;
    radio_config.repeater = 0;
    bus_failure_code = 0;

    if (!prompt_position(2)) return phase_b::declined_or_conflict;
    ReadingScreen screen;
    screen.enter();
    {
        SequenceProgress box(Sequence::read);
        box.set_unit("RECEIVER");
        bus::close_any_connection();
        const bool opened = open_unit_connection("RECEIVER");
        const bool band = bus::probe_answered && read_band();
        if (opened && band) {
            if (read_receiver()) {
                result = phase_b::receiver_only;
                sequence_host().unit_ended("RECEIVER Completed");
            } else if (failed_on_bus()) {
                result = phase_b::bus_failure;
            }
        }
        box.close();
        bus::close_connection();
    }
    screen.leave();
    if (result == phase_b::bus_failure) return result;

    if (!prompt_position(1)) return phase_b::declined_or_conflict;
    screen.enter();
    {
        SequenceProgress box(Sequence::read);
        box.set_unit("TRANSMITTER");
        bus::close_any_connection();
        const bool opened = open_unit_connection("TRANSMITTER");
        const bool band = bus::probe_answered && read_band();
        if (opened && band) {
            if (result != phase_b::nothing) radio_config.repeater = 1;
            told(lookup_model());
            if (result == phase_b::nothing) {
                if (trunked() ? read_transmitter() : read_transceiver())
                    result = phase_b::one_radio;
                else if (failed_on_bus())
                    result = phase_b::bus_failure;
            } else if (trunked() || read_transmitter()) {
                result = phase_b::repeater;
            } else if (failed_on_bus()) {
                result = phase_b::bus_failure;
            }
            if (result == phase_b::bus_failure) {
                // Told by the menu, with the bus error.
            } else if (radio_config.repeater == 1 && trunked()) {
                sequence_host().tell(Notice::trunking_repeater_conflict);
                result = phase_b::declined_or_conflict;
            } else if (!trunked() && bands_conflict()) {
                band_conflict_box();
                result = phase_b::declined_or_conflict;
            }
        }
        // Also after a conflict: the connection, the box and the screen.
        bus::close_connection();
        box.close();
    }
    screen.leave();
    return result;
}

}  // namespace radio
