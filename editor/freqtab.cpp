/*
 * Looks up the frequency range of a band, tests whether a frequency lies on a channel grid and
 * moves it along that grid. Frequencies arrive as floating-point MHz, but the grid work is done on
 * whole hertz from in_hz, where remainders are exact. The steps come from radio_config unless the
 * caller passes its own.
 */
#include "editor/freqtab.h"

#include <cmath>

#include "editor/radio_config.h"

namespace editor {
namespace {

struct Band {
    int first, last;  // band codes
    BandLimits receive;
    BandLimits transmit;
};

// Bands 9 and 10 hold the same two ranges with the sides exchanged; every other row has one range
// for both sides.
constexpr Band kBands[] = {
    {2, 2, {"RX frequency [136 - 162 MHZ]  :", 136.0, 162.0}, {"TX frequency [136 - 162 MHZ]  :", 136.0, 162.0}},
    {3, 3, {"RX frequency [146 - 174 MHZ]  :", 146.0, 174.0}, {"TX frequency [146 - 174 MHZ]  :", 146.0, 174.0}},
    {4, 4, {"RX frequency [403 - 430 MHZ]  :", 403.0, 430.0}, {"TX frequency [403 - 430 MHZ]  :", 403.0, 430.0}},
    {5, 7, {"RX frequency [449 - 470 MHZ]  :", 449.0, 470.0}, {"TX frequency [449 - 470 MHZ]  :", 449.0, 470.0}},
    {9, 9, {"RX frequency [851 - 870 MHZ]  :", 851.0, 870.0}, {"TX frequency [806 - 825 MHZ]  :", 806.0, 825.0}},
    {10, 10, {"RX frequency [806 - 825 MHZ]  :", 806.0, 825.0}, {"TX frequency [851 - 870 MHZ]  :", 851.0, 870.0}},
    {11, 11, {"RX frequency [891 - 941 MHZ]  :", 891.0, 941.0}, {"TX frequency [891 - 941 MHZ]  :", 891.0, 941.0}},
    {13, 13, {"RX frequency [29.7 - 36.0] MHZ:", 29.7, 36.0}, {"TX frequency [29.7 - 36.0] MHZ:", 29.7, 36.0}},
    {14, 14, {"RX frequency [36 - 42] MHZ    :", 36.0, 42.0}, {"TX frequency [36 - 42] MHZ    :", 36.0, 42.0}},
    {15, 15, {"RX frequency [42 - 50] MHZ    :", 42.0, 50.0}, {"TX frequency [42 - 50] MHZ    :", 42.0, 50.0}},
};

constexpr double kLargestHz = 2'147'483'647.0;

// The frequency in whole Hz, or none when it does not fit 32 bits.
std::optional<int64_t> in_hz(double mhz) {
    const double hz = mhz * 1'000'000.0;
    if (std::fabs(hz) > kLargestHz) return std::nullopt;
    // Rounding removes the small binary error of the product, so 453.0125 MHz counts as exactly
    // 453012500 Hz.
    return round_nearest(hz);
}

// n mod step, never negative.
int64_t remainder_of(int64_t n, int64_t step) { return ((n % step) + step) % step; }

}  // namespace

int64_t round_nearest(double value) { return static_cast<int64_t>(std::llround(value)); }

std::optional<BandLimits> band_limits(int band, Side side) {
    for (const Band& b : kBands)
        if (band >= b.first && band <= b.last) return side == Side::receive ? b.receive : b.transmit;
    return std::nullopt;
}

bool on_channel_grid(double mhz) {
    return on_channel_grid(mhz, ChannelSteps{radio_config.channel_step_1, radio_config.channel_step_2});
}

// One matching step is enough: with 5000 and 6250, 453012500 Hz leaves 2500 on the first but 0 on
// the second, so it is on the grid.
bool on_channel_grid(double mhz, const ChannelSteps& steps) {
    const int32_t step_1 = steps.step_1;
    const int32_t step_2 = steps.step_2;
    const std::optional<int64_t> n = in_hz(mhz);
    // A step of 0 or less (a record that never had one) is no grid at all.
    const bool on_grid =
        n && ((step_1 > 0 && remainder_of(*n, step_1) == 0) || (step_2 > 0 && remainder_of(*n, step_2) == 0));
    return on_grid;
}

// Moves by the smaller of the two grids' distances. At 453.0125 MHz the steps 5000 and 6250 double
// to 10000 and 12500: up, the distances are 7500 and 12500, giving 453.02; down, 2500 and 12500,
// giving 453.01.
double step_frequency(double mhz, StepDirection direction) {
    const int64_t scale = mhz > 400.0 ? 2 : 1;
    const int64_t s1 = scale * radio_config.channel_step_1;
    const int64_t s2 = scale * radio_config.channel_step_2;
    const std::optional<int64_t> hz = in_hz(mhz);
    // Both steps must be positive here, as each is a divisor below.
    if (!hz || s1 <= 0 || s2 <= 0) return mhz;
    int64_t n = *hz;
    if (direction == StepDirection::down) {
        int64_t r1 = remainder_of(n, s1);
        int64_t r2 = remainder_of(n, s2);
        // A remainder of 0 means the frequency is on this grid already; without a full step here
        // Down would not move it.
        if (r1 == 0) r1 = s1;
        if (r2 == 0) r2 = s2;
        n -= r1 < r2 ? r1 : r2;
    } else {
        const int64_t d1 = s1 - remainder_of(n, s1);
        const int64_t d2 = s2 - remainder_of(n, s2);
        n += d1 < d2 ? d1 : d2;
    }
    return static_cast<double>(n) / 1'000'000.0;
}

ChannelSteps channel_steps_of(int band) {
    const bool trunked_band = band == T800 || band == T801 || band == T900;
    return trunked_band ? ChannelSteps{12500, 12500} : ChannelSteps{5000, 6250};
}

}  // namespace editor
