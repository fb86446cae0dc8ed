// Reading a radio's memory image into the radio configuration record.
//
// Every decode returns success or failure. A bus error on any read fails
// it; what was decoded before the failure keeps its new value. All of them
// run inside a radio connection. The two units' band codes are filled
// crosswise: the receive side sets transmitter.unit_band, the transmit
// side receiver.unit_band; only their comparison is used.
#pragma once
#include <string_view>
#include <vector>

#include "editor/model_table.h"
#include "editor/radio_config.h"
#include "radio/codeplug_image.h"

namespace radio {

// What a decode found that the technician should know of; shown by whoever
// runs the decode, or not at all.
enum class DecodeWarning {
    model_not_in_table,  // the radio's model codes are not in the model table
    flat_digital_audio,  // a DIGITAL board with the flat receive audio path
};

// A decode's success, with its findings.
struct Decoded {
    bool ok = false;
    std::vector<DecodeWarning> warnings;
    operator bool() const { return ok; }  // NOLINT(google-explicit-constructor): read as the success
};

// `band` from the band byte; a byte of 0xFF (no band) fails, the band
// stays.
bool read_band(editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory());

// transmitter.unit_band, mode_count, timeout_timer and the receive side of
// every mode (frequency, squelch type, squelch code).
bool read_receiver(editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory());

// serial_number and receiver.unit_band, then for a conventional radio
// mode_count, timeout_timer, mode_layout_flag and per mode its number and
// transmit side; for a trunked one (`trunked` set by the model lookup) the
// modes of its entry table: names, types, system IDs and subfleets, and
// both sides of its conventional modes. A trunked table fills at most 110
// modes, each slot from its reset values, and leaves page 1 in memory.
bool read_transmitter(editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory());

// read_receiver, then (only when it succeeded) read_transmitter.
bool read_transceiver(editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory());

// tx_option_flag from bit 4 of the radio's option byte; unchanged on a bus
// error.
bool read_board_b_option(editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory());

// What the station's transmitter (or single radio) says of itself that an
// archive file does not carry: model_variant from its model code B and the
// record's radio_model, and for a version B board tx_option_flag from the
// option byte. Unchanged on a bus error.
bool read_station_facts(editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory());

// The radio's model codes looked up in the model table: model_number,
// radio_model and trunked from the entry; a model not in the table is
// warned about (model_not_in_table) and read as a conventional station with blank model
// texts. Then model_variant, extended_model, and T800 read as T801 for a
// model of the 7000 series.
Decoded lookup_model(editor::RadioConfig& record = editor::radio_config, CodeplugMemory& memory = bus_memory(),
                     const std::vector<editor::ModelEntry>& table = editor::model_table);

// ---- The model rules, on their own ----

using editor::find_model;
// "7000" in characters 7 to 10 and "T" in character 12.
bool is_7000_series(std::string_view model_number);

inline constexpr std::string_view kVariantRadioModel = "Q33XKR7PB5_T  ";
inline constexpr unsigned kVariantCodeB = 0x20;
inline constexpr std::string_view kExtendedRadioModel = "Q51XKR9WB5_T  ";

}  // namespace radio
