// The radio configuration record: the station's codeplug in memory, one
// record for the whole run, and where it came from.
//
// Every array of the record counts from 1 as the station does (mode slots
// 1..55, function tones 1..16, line currents 1..6, duration parameters
// 1..8); element 0 is never used. Texts are kept as std::string; each has a
// declared length (see `width`) to which a value is cut when it is copied in
// from a file or a radio. Values read from the radios or the archive are
// stored as they come; only the editor keeps to the ranges.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace editor {

// Mode slots of the page in memory; a codeplug holds up to two pages.
constexpr int kModeSlots = 55;
constexpr int kMaxModes = 110;
constexpr int kFunctionTones = 16;
constexpr int kLineCurrents = 6;
constexpr int kToneDurations = 8;

// Declared lengths (string[n]) of the record's texts.
namespace width {
constexpr size_t model_number = 17;
constexpr size_t radio_model = 17;
constexpr size_t model_text = 20;
constexpr size_t serial_number = 17;
constexpr size_t description = 40;
constexpr size_t unit_id = 17;
constexpr size_t squelch_code = 5;
constexpr size_t mode_name = 7;
constexpr size_t system_id = 5;
constexpr size_t subfleet = 3;
constexpr size_t remote_version = 9;
constexpr size_t remote_board = 1;
constexpr size_t rx_audio_path = 1;
constexpr size_t duration_title = 61;
constexpr size_t duration_label = 60;
constexpr size_t archive_key = 13;
constexpr size_t archive_text = 5;
}  // namespace width

// Band codes (`band`, `unit_band`); 0, 1 and 8 are not used.
enum BandCode : uint8_t {
    VHF_1 = 2,
    VHF_2 = 3,
    UHF_1 = 4,
    UHF_2 = 5,
    UHF_3 = 6,
    UHF_4 = 7,
    T800 = 9,
    T801 = 10,
    T900 = 11,
    LOW_1 = 12,
    LOW_2 = 13,
    LOW_3 = 14,
    LOW_4 = 15,
};

// Squelch types; any other value is unknown ("SIGNAL ?").
enum SquelchType : uint8_t {
    SQUELCH_INV_DCQ = 1,
    SQUELCH_DCQ = 2,
    SQUELCH_TCQ = 3,
    SQUELCH_CARRIER = 4,
};

// Remote option types (`remote_type`).
enum RemoteType : int16_t {
    REMOTE_TONE = 0,
    REMOTE_DC = 1,
    REMOTE_DIGITAL = 2,
};

template <class T>
using SlotArray = std::array<T, kModeSlots + 1>;

// The same text in every slot.
SlotArray<std::string> slot_texts(const std::string& text);

// One radio of the station: everything it transmits with (`transmitter`)
// or receives with (`receiver`), per mode slot.
struct RadioUnit {
    std::string unit_id = "DEFAULT";    // kept and archived only
    uint8_t unit_band = 0;              // copied from `band` when read
    SlotArray<uint8_t> squelch_type{};  // SquelchType
    SlotArray<double> frequency{};      // kHz; transmitter 0: no transmit
    SlotArray<std::string> squelch_code = slot_texts("023");

    bool operator==(const RadioUnit&) const = default;
};

// One tone-remote timing parameter. Title, key, range, reset value,
// address and resolution are built in; `label` is built at start-up and
// `file_default` comes from the defaults file.
struct ToneDuration {
    int16_t value = 0;           // in units of `resolution`
    std::string title;           // string[61]
    std::string label;           // string[60], durations screen and report
    std::string archive_key;     // string[13], precedes the value in the archive
    int16_t min_ms = 0;          // accepted range in milliseconds
    int16_t max_ms = 0;          //   (in units for the line sensitivity)
    int16_t file_default = 0;    // milliseconds (units for the sensitivity)
    int16_t default_value = 0;   // in units, set by the reset
    uint16_t radio_address = 0;  // in the remote option board's memory
    std::string archive_text;    // string[5], milliseconds as text
    int16_t resolution = 1;      // milliseconds per unit

    bool operator==(const ToneDuration&) const = default;
};

using ToneDurations = std::array<ToneDuration, kToneDurations + 1>;

// The eight parameters as built in, before labels and the defaults file:
// file_default holds the built-in milliseconds that stand when the
// defaults file is missing.
ToneDurations built_in_tone_durations();

struct RadioConfig {
    // ---- Station header ----
    int16_t repeater = 0;          // 1: separate transmitter and receiver
    int16_t remote_installed = 0;  // 1: remote option board installed
    uint8_t band = UHF_2;
    uint8_t trunked = 0;              // bit 0: trunked station
    uint16_t timeout_timer = 0;       // 1..255, 0 = OFF
    int32_t channel_step_1 = 5000;    // Hz
    int32_t channel_step_2 = 6250;    // Hz
    int16_t mode_count = kModeSlots;  // 0..110
    int16_t extended_model = 0;       // 1: CHANNEL 17..99 offered, no INV. DCQ
    int16_t model_variant = 0;        // 1: the read sequence's variant model
    std::string model_number = "DEFAULT";
    std::string radio_model;
    std::string model_text;
    std::string serial_number;  // names the archive file
    std::string description = " DEFAULT DATA";
    bool mode_layout_flag = false;  // places mode numbers in the images

    // ---- Radio units ----
    RadioUnit transmitter;
    RadioUnit receiver;

    // ---- Mode page: slot i is mode i of page 1 or mode 55 + i of page 2 ----
    SlotArray<int16_t> mode_number{};  // 1..99, "Name" on a conventional station
    SlotArray<std::string> mode_name;  // trunked stations
    SlotArray<int16_t> mode_type{};    // 0 conventional, 1 type I, 2 type II
    SlotArray<std::string> system_id;
    SlotArray<std::string> subfleet;
    SlotArray<bool> mode_enable{};  // archived as "E" / "D"

    // ---- Remote option ----
    int16_t remote_type = REMOTE_TONE;
    std::string remote_version;       // as read from the board ("VERSION:")
    std::string remote_board = "A";   // "B": fifth version character >= "2"
    std::string rx_audio_path = "0";  // "B" board: "0" flat, "1" filtered
    int16_t dc_delay = 100;           // ms, 10..400 in steps of 5
    int16_t default_dc_delay = 100;   // from the defaults file
    // Function of each function tone (2050 Hz down to 550 Hz) and of each
    // line current (+12.5 .. -12.5 mA): indexes into the function list.
    std::array<uint8_t, kFunctionTones + 1> tone_function{0, 17, 1};
    std::array<uint8_t, kLineCurrents + 1> dc_function{0, 0, 1, 0, 17, 0, 0};
    int16_t rx_level = 144;  // line levels, 1..254
    int16_t tx_level = 160;
    int16_t default_rx_level = 144;  // from the defaults file
    int16_t default_tx_level = 160;
    uint8_t tx_option_flag = 0;  // "B" board option bit; not archived

    // ---- Tone-remote timing parameters ----
    ToneDurations tone_durations = built_in_tone_durations();

    bool operator==(const RadioConfig&) const = default;
};

extern RadioConfig radio_config;

// Where the codeplug came from, and whether it has changed since it was
// last saved or programmed.
extern bool codeplug_modified;
extern bool codeplug_from_radio;
extern bool codeplug_from_archive;

// The units of the station whose values the codeplug really holds: all of
// them, unless GET took a safety copy kept while a unit could not be read
// (and no earlier copy held it), whose part of the record is then reset
// values that must never be programmed.
struct HeldUnits {
    bool transmitter = true;  // the single radio, or a repeater's transmitter
    bool receiver = true;     // a repeater's receiver
    bool board = true;        // the remote option board
    bool whole() const { return transmitter && receiver && board; }
    bool operator==(const HeldUnits&) const = default;
};
extern HeldUnits codeplug_held;

// The station header, both units and every slot of the mode page to their
// defaults, the identity texts to their start-up values. Run at start-up
// and before every read from the radios and every GET, so nothing of the
// previous codeplug survives.
void reset_codeplug(RadioConfig& record = radio_config);

// The remote option and the timing values to their defaults, right after
// reset_codeplug. The defaults file's values and the labels stay.
void reset_remote_option(RadioConfig& record = radio_config);

// The identity texts the program starts with (no radio read yet).
void reset_identity(RadioConfig& record = radio_config);

// Program-wide state here: radio_config, the three codeplug flags and the
// units held. Back to start-up: a default record (its duration labels not
// yet built), no codeplug read, nothing modified, every unit held.
void reset_editor_state();

}  // namespace editor
