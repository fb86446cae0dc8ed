// The checks a value must pass before it may stand in the record, one set
// for every way a value comes in: the editing screens (a typed text) and
// the readers of archive files (a line of the file, a cell of an edited
// export). Each check takes the value's text as it is typed or read and
// either gives the value or the screen's refusal, the two status lines it
// shows.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "editor/freqtab.h"
#include "editor/radio_config.h"
#include "ui/field_value.h"

namespace editor {

// What a screen shows when it refuses a value.
struct Refusal {
    std::string line1;
    std::string line2;
    ui::Ring ring = ui::Ring::beep_and_bell;

    bool operator==(const Refusal&) const = default;
};

// Where a value comes from. A value typed (on a screen, or into an export
// edited outside the program) must be one the screen takes when typed. A
// value the station itself holds (read from its units, or saved from them
// into an archive file) also stands where the screens let a station's
// value stand unchanged: a function outside the board's offered set (its
// selector steps into the set), a timing parameter outside its range but
// on its resolution and within the board's one byte (DEFAULT mends it).
enum class ValueSource { typed, station };

// A checked value, or why it is refused.
template <class T>
struct Checked {
    std::optional<T> value;
    Refusal refusal;  // when there is no value

    explicit operator bool() const { return value.has_value(); }
};

// The lowest and highest tone a TCQ code may name, in Hz.
inline constexpr double kLowestTone = 67.0;
inline constexpr double kHighestTone = 250.3;
// The mode numbers that can be typed; OFF is 0.
inline constexpr int kHighestModeNumber = 99;
// The timeout timer in seconds; OFF is 0.
inline constexpr int kHighestTimeout = 255;

// A frequency in MHz for the band's side: inside the band's range and on
// either channel grid of the record's two steps, or 0 where `zero_allowed`
// (the transmitter switched off; its refusal then says so). The value is in
// kHz, kept to the hertz.
Checked<double> check_frequency(std::string_view text, const BandLimits& limits, bool zero_allowed,
                                const ChannelSteps& steps);
// The record's two steps.
ChannelSteps channel_steps(const RadioConfig& record);

// A mode number: OFF (0) or 1..99. A number left as `shown` stands
// whatever it is (modes 100..110 numbered by their position), and so does
// any number of a station's own (three digits at most, as the files keep
// it; 0 is OFF written as a number).
Checked<int> check_mode_number(std::string_view text, std::optional<int> shown = std::nullopt,
                               ValueSource source = ValueSource::typed);

// A TCQ code (a tone in Hz or a code name of the table): the code's text.
Checked<std::string> check_tone_code(std::string_view text);
// A DCQ code: three characters of a listed code, the text as typed.
Checked<std::string> check_dcq_code(std::string_view text);
// The code of a squelch type: the tone or DCQ check by the type; a carrier
// squelch has no code to check and takes the text as it is.
Checked<std::string> check_squelch_code(int type, std::string_view text);

// The timeout timer in seconds: OFF (0) or 0..255.
Checked<int> check_timeout(std::string_view text);

// A timing parameter in milliseconds (units for the line sensitivity):
// inside its range and on its resolution. The value is in milliseconds.
Checked<unsigned long> check_duration(const ToneDuration& duration, std::string_view text,
                                      ValueSource source = ValueSource::typed);

// The DC delay in milliseconds: 10..400 in steps of 5, what its arrows
// give.
Checked<int> check_dc_delay(std::string_view text);

// A function by its name, as the parameter screens offer it for the
// station (the board, the extended model): its index.
Checked<int> check_function(std::string_view name, const RadioConfig& record, ValueSource source = ValueSource::typed);

}  // namespace editor
