/*
 * Turns function indexes into display names and gives the timing parameters aligned labels. The
 * names are put together once, on the first call of function_name, from two runs of numbered
 * channels with the named functions between them; the labels are rewritten in place in the array
 * the caller passes.
 */
#include "editor/remote_labels.h"

#include <algorithm>
#include <array>
#include <string>

namespace editor {

namespace {

constexpr const char* kNamedFunctions[] = {
    "MONITOR",  "REPEATER ON", "REPEATER OFF", "MONITOR SQ",  "MONITOR SQ OFF", "SCAN",
    "SCAN OFF", "PTTIGD",      "RESET",        "EXTENDED ON", "EXTENDED OFF",
};
// kNamedFunctions fills 17..27, so a name added there must move kFirstHighChannel, kFunctionCount
// and the index constants of the parameter code with it.
constexpr int kFirstNamed = 17;
constexpr int kFirstHighChannel = 28;  // CHANNEL 17
constexpr int kLowChannels = 16;

std::string channel_name(int channel) {
    std::string number = std::to_string(channel);
    if (number.size() < 2) number.insert(0, 1, ' ');
    return "CHANNEL " + number;
}

std::array<std::string, kFunctionCount> build_function_names() {
    std::array<std::string, kFunctionCount> names;
    names[0] = "EMPTY";
    for (int i = 1; i <= kLowChannels; ++i) names[i] = channel_name(i);
    for (int i = kFirstNamed; i < kFirstHighChannel; ++i) names[i] = kNamedFunctions[i - kFirstNamed];
    // Index 28 gives 28 - 28 + 16 + 1, CHANNEL 17; the last, 110, gives CHANNEL 99.
    for (int i = kFirstHighChannel; i < kFunctionCount; ++i)
        names[i] = channel_name(i - kFirstHighChannel + kLowChannels + 1);
    return names;
}

}  // namespace

std::string_view function_name(int index) {
    static const std::array<std::string, kFunctionCount> names = build_function_names();
    if (index < 0 || index >= kFunctionCount) return names[0];
    return names[index];
}

void build_duration_labels(ToneDurations& durations) {
    size_t longest = 0;
    for (int k = 1; k <= kToneDurations; ++k) {
        ToneDuration& d = durations[k];
        d.label = d.title + " [" + std::to_string(d.min_ms) + " - " + std::to_string(d.max_ms) + "]";
        longest = std::max(longest, d.label.size());
    }
    // Padding needs a second pass, as the longest label is known only once all are built.
    for (int k = 1; k <= kToneDurations; ++k) {
        std::string& label = durations[k].label;
        label.resize(longest, ' ');
        label += ':';
        if (label.size() > width::duration_label) label.resize(width::duration_label);
    }
}

}  // namespace editor
