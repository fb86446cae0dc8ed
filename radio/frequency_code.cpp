#include "radio/frequency_code.h"

#include <cmath>
#include <cstdlib>

#include "editor/freqtab.h"
#include "editor/radio_config.h"

namespace radio {

namespace {

using namespace editor;

// How the bands count their channels: step in Hz and base in Hz of each
// grid. The 800 and 900 MHz bands have one grid of 12.5 kHz.
struct BandGrids {
    int64_t step_hz[2];
    int64_t base_hz[2];
};

std::optional<BandGrids> grids_of(int band) {
    switch (band) {
    case VHF_1:
    case VHF_2: return BandGrids{{5000, 6250}, {136'000'000, 136'000'000}};
    case UHF_1:
    case UHF_2:
    case UHF_3:
    case UHF_4: return BandGrids{{5000, 6250}, {402'590'000, 402'431'250}};
    case T800:
    case T801: return BandGrids{{12500, 12500}, {804'862'500, 804'862'500}};
    case T900: return BandGrids{{12500, 12500}, {894'400'000, 894'400'000}};
    case LOW_1:
    case LOW_2:
    case LOW_3:
    case LOW_4: return BandGrids{{5000, 6250}, {0, 0}};
    default: return std::nullopt;
    }
}

constexpr int64_t kMaxHz = 2'147'483'647;
// A word that reads back within half a hertz is the frequency.
constexpr double kSameKhz = 0.0005;

}  // namespace

std::optional<ChannelGrid> channel_grid(int band, bool second) {
    const std::optional<BandGrids> g = grids_of(band);
    if (!g) return std::nullopt;
    const int i = second ? 1 : 0;
    return ChannelGrid{static_cast<double>(g->step_hz[i]) / 1000.0, static_cast<double>(g->base_hz[i]) / 1e6};
}

double decode_frequency(uint16_t word, int band) {
    if (word == kNotProgrammed) return 0.0;
    const std::optional<ChannelGrid> grid = channel_grid(band, (word & kSecondGrid) != 0);
    if (!grid) return 0.0;
    const double channel = word & kChannelBits;
    return (channel * grid->step_khz / 1000.0 + grid->base_mhz) * 1000.0;
}

std::optional<uint16_t> encode_frequency(double khz, int band, ChannelSteps steps) {
    const std::optional<BandGrids> grids = grids_of(band);
    if (!grids) return std::nullopt;
    if (khz == 0.0) return kNotProgrammed;
    const double hz = khz * 1000.0;
    if (!(std::fabs(hz) <= static_cast<double>(kMaxHz))) return std::nullopt;
    const int64_t n = editor::round_nearest(hz);

    int grid = 0;
    int64_t step = 0;
    if (steps.step_1 > 0 && n % steps.step_1 == 0) {
        grid = 0;
        step = steps.step_1;
    } else if (steps.step_2 > 0 && n % steps.step_2 == 0) {
        grid = 1;
        step = steps.step_2;
    } else {
        return std::nullopt;
    }
    const int64_t above = n - grids->base_hz[grid];
    if (above < 0 || above % step != 0) return std::nullopt;
    const int64_t channel = above / step;
    if (channel > kChannelBits || (grid == 1 && channel == kChannelBits)) return std::nullopt;
    const auto word = static_cast<uint16_t>(channel | (grid == 1 ? kSecondGrid : 0));

    // Steps that do not belong to the band (a codeplug from elsewhere)
    // would count channels the radio counts otherwise: such a word is not
    // written.
    if (std::fabs(decode_frequency(word, band) - khz) > kSameKhz) return std::nullopt;
    return word;
}

bool harmonic_forced(int band) { return band == VHF_1 || band == VHF_2 || band == LOW_2 || band == LOW_3; }

bool harmonic_test(double rx_khz, uint16_t rx_word) {
    const double f = rx_khz / 1000.0;
    // The radio's own arithmetic is 32-bit; nothing here leaves that range.
    int32_t h = 0;
    int32_t w = 0;
    if (f >= 22.5 && f <= 50.005) {
        h = static_cast<int32_t>(5000u * rx_word);
        w = 10000;
    } else if (f >= 136.0 && f <= 174.0) {
        h = static_cast<int32_t>(5000u * rx_word + 136'000'000u);
        w = 15000;
    } else if (f >= 403.0 && f <= 470.0) {
        h = 5000 * static_cast<int16_t>(rx_word) + 402'590'000;
        w = 12500;
    } else {
        return false;
    }
    const int32_t q = h / 1'944'000;
    return h - w <= q * 1'944'194 || (q + 1) * 1'943'806 <= h + w;
}

}  // namespace radio
