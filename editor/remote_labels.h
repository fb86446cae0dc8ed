// The remote option's function names and the labels of its timing
// parameters, shared by the parameter screens, the archive and the report.
#pragma once
#include <cstddef>
#include <string_view>

#include "editor/radio_config.h"

namespace editor {

// The function list: indexes 0..110 (EMPTY, CHANNEL  1 .. CHANNEL 16,
// MONITOR .. EXTENDED OFF, CHANNEL 17 .. CHANNEL 99).
constexpr int kFunctionCount = 111;
constexpr size_t kFunctionNameWidth = 14;

// The name of function `index`. An index outside the list (a byte from a
// board or a file) gives "EMPTY", so no caller reads past the list.
std::string_view function_name(int index);

// Gives each parameter its screen label: the title with its range in
// milliseconds, " [min - max]", all padded to the longest and ended by ":".
void build_duration_labels(ToneDurations& durations = radio_config.tone_durations);

}  // namespace editor
