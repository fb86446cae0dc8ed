// What the remote option's parameter screens decide, apart from drawing and
// keys: the functions each board offers and how the selector steps through
// them, the DEFAULT assignments by kind of station, the accepted values of
// the timing parameters and the DC delay's steps.
#pragma once
#include <cstdint>
#include <string>

#include "editor/radio_config.h"

namespace editor {

// ---- Function selection ----

// The function after (up) or before `index` in the list the station offers,
// going round at the ends: with `extended_model` every function except
// EXTENDED ON and EXTENDED OFF, on a "B" board EMPTY .. RESET, otherwise
// EMPTY .. MONITOR SQ OFF. An index outside the offered list (a byte from a
// board, a name from a file) steps into it.
int step_function(int index, bool up, const RadioConfig& record = radio_config);
// True when the selector of the station offers function `index`.
bool function_offered(int index, const RadioConfig& record = radio_config);

// DEFAULT of the tone functions screen: tones 1..15 by kind of station
// (repeater, else trunked, else one mode, else the rest); tone 16 is kept.
void default_tone_functions(RadioConfig& record = radio_config);
// DEFAULT of the DC functions screen: the six line currents likewise.
void default_dc_functions(RadioConfig& record = radio_config);

// ---- Timing parameters ----

// The durations screen shows all eight parameters for a tone remote, the
// first seven otherwise.
int duration_count(const RadioConfig& record = radio_config);
// A typed value in milliseconds (units for the line sensitivity) is taken
// when it lies in the parameter's range and on its resolution.
bool duration_accepts(const ToneDuration& duration, unsigned long typed);
// The hint a refused value gets: " VALUE is  60 to 110 (res. 5 mSEC)";
// the line sensitivity, counted in units, without the resolution.
std::string duration_hint(const ToneDuration& duration);
// DEFAULT: the defaults file's milliseconds in units, to the nearest unit.
int16_t default_duration_value(const ToneDuration& duration);

// ---- DC delay ----

constexpr int16_t kMinDcDelay = 10;
constexpr int16_t kMaxDcDelay = 400;
constexpr int16_t kDcDelayStep = 5;

// One arrow key's step of the DC delay: 5 ms up or down, 400 going round
// to 10 and 10 to 400. The result always lies in 10..400, so a delay off
// the 5 ms steps (from a file) cannot run past the range: the board keeps
// the delay as one byte of fives.
int16_t step_dc_delay(int16_t delay, bool up);

}  // namespace editor
