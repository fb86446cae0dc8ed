#include "editor/radio_config.h"

namespace editor {

RadioConfig radio_config;
bool codeplug_modified = false;
bool codeplug_from_radio = false;
bool codeplug_from_archive = false;
HeldUnits codeplug_held;

namespace {

struct BuiltInDuration {
    const char* title;
    const char* archive_key;
    int16_t min_ms, max_ms;
    int16_t default_value;  // units
    uint16_t radio_address;
    int16_t resolution;
    int16_t file_default;  // ms; stands when the defaults file is missing
};

// Row k - 1 becomes parameter k, and duration_count drops the last row by position, so the order
// matters. Reset values are in units: 18 at 5 ms per unit is the 90 ms of the last column. The
// table must stay a compile-time constant, because radio_config, defined above it, reads it while
// being constructed.
constexpr BuiltInDuration kBuiltInDurations[kToneDurations] = {
    {"Min Guard Tone Duration", "MinGuard   : ", 60, 110, 18, 0xB61A, 5, 90},
    {"Max Guard Tone Duration", "MaxGuard   : ", 120, 500, 28, 0xB61B, 5, 140},
    {"Min Function Tone Duration", "MinDuration: ", 35, 45, 8, 0xB61C, 5, 40},
    {"Max Function Tone Duration", "MaxDuration: ", 55, 65, 12, 0xB61D, 5, 60},
    {"Low Level Guard Tone Not Detected", "LowLevelGt : ", 10, 200, 30, 0xB61E, 5, 150},
    {"High Level Guard Tone Not Detected", "HighLevelGt: ", 5, 15, 2, 0xB61F, 5, 10},
    {"Function Tone Not Detected", "NotDetected: ", 15, 25, 4, 0xB620, 5, 20},
    {"Line Sensitivity", "Sensitivity: ", 1, 255, 32, 0xB623, 1, 32},
};

// What a reset puts back, taken from the record's own initial values.
const RadioConfig& defaults() {
    // Built on the first call and separate from radio_config, so edits to the live record cannot
    // change what a reset puts back.
    static const RadioConfig record;
    return record;
}

// The member initialisers leave model_text and serial_number empty, so these values cannot be
// copied from defaults().
void start_up_identity_texts(RadioConfig& record) {
    record.model_text = "KORVALIS";
    record.serial_number = "none";
    record.radio_model.clear();
}

}  // namespace

SlotArray<std::string> slot_texts(const std::string& text) {
    SlotArray<std::string> texts;
    texts.fill(text);
    return texts;
}

ToneDurations built_in_tone_durations() {
    // Element 0 keeps the plain ToneDuration values, and label and archive_text stay empty
    // throughout.
    ToneDurations durations{};
    for (int k = 1; k <= kToneDurations; ++k) {
        const BuiltInDuration& b = kBuiltInDurations[k - 1];
        ToneDuration& d = durations[k];
        d.title = b.title;
        d.archive_key = b.archive_key;
        d.min_ms = b.min_ms;
        d.max_ms = b.max_ms;
        d.default_value = b.default_value;
        d.value = b.default_value;
        d.radio_address = b.radio_address;
        d.resolution = b.resolution;
        d.file_default = b.file_default;
    }
    return durations;
}

void reset_codeplug(RadioConfig& record) {
    const RadioConfig& d = defaults();
    record.band = d.band;
    record.trunked = d.trunked;
    record.timeout_timer = d.timeout_timer;
    record.channel_step_1 = d.channel_step_1;
    record.channel_step_2 = d.channel_step_2;
    record.mode_count = d.mode_count;
    record.extended_model = d.extended_model;
    record.model_variant = d.model_variant;
    record.model_number = d.model_number;
    record.description = d.description;
    record.mode_layout_flag = d.mode_layout_flag;
    // A partial read must not keep the previous radio's serial: SAVE
    // would write this codeplug over that radio's archive file.
    start_up_identity_texts(record);

    record.transmitter = d.transmitter;
    record.receiver = d.receiver;

    record.mode_number = d.mode_number;
    record.mode_name = d.mode_name;
    record.mode_type = d.mode_type;
    record.system_id = d.system_id;
    record.subfleet = d.subfleet;
    record.mode_enable = d.mode_enable;
}

// The repeater flag is put back here and not in reset_codeplug. default_dc_delay, default_rx_level
// and default_tx_level are left alone, and the working delay and levels return to the built-in
// 100, 144 and 160 rather than to those.
void reset_remote_option(RadioConfig& record) {
    const RadioConfig& d = defaults();
    record.repeater = d.repeater;
    record.remote_installed = d.remote_installed;
    record.remote_type = d.remote_type;
    record.remote_version = " DEFAULT ";
    record.dc_delay = d.dc_delay;
    record.remote_board = d.remote_board;
    record.rx_audio_path = d.rx_audio_path;
    record.tone_function = d.tone_function;
    record.dc_function = d.dc_function;
    record.rx_level = d.rx_level;
    record.tx_level = d.tx_level;
    record.tx_option_flag = d.tx_option_flag;

    // The labels and the defaults file's values belong to the program,
    // not to the codeplug: they stay.
    for (int k = 0; k <= kToneDurations; ++k) {
        ToneDuration& t = record.tone_durations[k];
        ToneDuration fresh = d.tone_durations[k];
        fresh.label = t.label;
        fresh.file_default = t.file_default;
        fresh.value = fresh.default_value;
        t = fresh;
    }
}

// Empties model_number, which reset_codeplug sets to "DEFAULT", so whichever of the two runs last
// decides the text.
void reset_identity(RadioConfig& record) {
    record.model_number.clear();
    start_up_identity_texts(record);
}

void reset_editor_state() {
    radio_config = RadioConfig{};
    reset_codeplug();
    reset_remote_option();
    reset_identity();
    codeplug_modified = false;
    codeplug_from_radio = false;
    codeplug_from_archive = false;
    codeplug_held = {};
}

}  // namespace editor
