// The frequency side of the codeplug's tables: each band's receive and
// transmit range with its field label, the channel grid, and the arrow-key
// stepping along it. Frequencies here are in MHz.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace editor {

enum class Side { receive, transmit };
enum class StepDirection { up, down };

// Reals to integers, everywhere in these tables: to the nearest, an exact
// half away from zero.
int64_t round_nearest(double value);

struct BandLimits {
    std::string_view label;  // 31 characters, as the mode screen shows it
    double low_mhz = 0.0;
    double high_mhz = 0.0;
};
// None for bands without frequency fields (8, 12 and unknown codes).
std::optional<BandLimits> band_limits(int band, Side side);

// The record's two channel steps, in Hz.
struct ChannelSteps {
    int32_t step_1 = 5000;
    int32_t step_2 = 6250;
};
// The steps of a band: 12500 / 12500 on the trunked 800 and 900 MHz bands,
// else 5000 / 6250.
ChannelSteps channel_steps_of(int band);

inline constexpr std::string_view kOffGridText1 = "Invalid Channel Frequency";
inline constexpr std::string_view kOffGridText2 = "Try the Up/Down Arrows";

// The grid functions use the record's two channel grids (channel_step_1 and
// channel_step_2, in Hz).

// True when the frequency in Hz is a whole multiple of either step. On
// false the caller shows kOffGridText1/2 on the status lines.
bool on_channel_grid(double mhz);
// The same on the given steps.
bool on_channel_grid(double mhz, const ChannelSteps& steps);

// The nearest frequency in that direction on either grid; above 400 MHz the
// grids are twice as wide. Unchanged when it is too large to step.
double step_frequency(double mhz, StepDirection direction);

}  // namespace editor
