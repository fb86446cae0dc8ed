// Band ranges, the channel grid and the arrow-key steps of frequencies.
#include <gtest/gtest.h>

#include "editor/freqtab.h"
#include "editor/radio_config.h"
#include "screen_test_support.h"

namespace {

using editor::Side;
using editor::StepDirection;

// Checks the limits and labels of the bands, the test for a frequency lying on the channel grid,
// and the stepping from one channel to the next. Each test walks a table of cases and names the
// failing one by its band or frequency. The grid and step functions take no channel steps as
// arguments but depend on the global radio configuration, so a case sets both steps before it
// calls them. That state is reset before each test.
class FreqTab : public ::testing::Test {
protected:
    void SetUp() override { test::reset_program_state(); }
    void use_steps(int32_t step_1, int32_t step_2) {
        editor::radio_config.channel_step_1 = step_1;
        editor::radio_config.channel_step_2 = step_2;
    }
};

TEST_F(FreqTab, BandRangesAndLabels) {
    struct Case {
        int band;
        const char* rx_label;
        double rx_low, rx_high;
        const char* tx_label;
        double tx_low, tx_high;
    };
    // Bands 9 and 10 mirror each other, the receive range of one being the transmit range of the
    // other, so a mix-up of the sides shows there. The other rows have equal ranges on both sides.
    const Case cases[] = {
        {2, "RX frequency [136 - 162 MHZ]  :", 136.0, 162.0, "TX frequency [136 - 162 MHZ]  :", 136.0, 162.0},
        {3, "RX frequency [146 - 174 MHZ]  :", 146.0, 174.0, "TX frequency [146 - 174 MHZ]  :", 146.0, 174.0},
        {4, "RX frequency [403 - 430 MHZ]  :", 403.0, 430.0, "TX frequency [403 - 430 MHZ]  :", 403.0, 430.0},
        {5, "RX frequency [449 - 470 MHZ]  :", 449.0, 470.0, "TX frequency [449 - 470 MHZ]  :", 449.0, 470.0},
        {6, "RX frequency [449 - 470 MHZ]  :", 449.0, 470.0, "TX frequency [449 - 470 MHZ]  :", 449.0, 470.0},
        {7, "RX frequency [449 - 470 MHZ]  :", 449.0, 470.0, "TX frequency [449 - 470 MHZ]  :", 449.0, 470.0},
        {9, "RX frequency [851 - 870 MHZ]  :", 851.0, 870.0, "TX frequency [806 - 825 MHZ]  :", 806.0, 825.0},
        {10, "RX frequency [806 - 825 MHZ]  :", 806.0, 825.0, "TX frequency [851 - 870 MHZ]  :", 851.0, 870.0},
        {11, "RX frequency [891 - 941 MHZ]  :", 891.0, 941.0, "TX frequency [891 - 941 MHZ]  :", 891.0, 941.0},
        {13, "RX frequency [29.7 - 36.0] MHZ:", 29.7, 36.0, "TX frequency [29.7 - 36.0] MHZ:", 29.7, 36.0},
        {14, "RX frequency [36 - 42] MHZ    :", 36.0, 42.0, "TX frequency [36 - 42] MHZ    :", 36.0, 42.0},
        {15, "RX frequency [42 - 50] MHZ    :", 42.0, 50.0, "TX frequency [42 - 50] MHZ    :", 42.0, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        const auto rx = editor::band_limits(c.band, Side::receive);
        const auto tx = editor::band_limits(c.band, Side::transmit);
        // ASSERT rather than EXPECT, since the lines below dereference both results.
        ASSERT_TRUE(rx && tx);
        EXPECT_EQ(rx->label, c.rx_label);
        // The labels are padded to one width: the shorter "[36 - 42] MHZ" gets four spaces before
        // its colon, "[29.7 - 36.0] MHZ" none.
        EXPECT_EQ(rx->label.size(), 31u);
        // Compared exactly, so a limit must be the same double as the literal, even for 29.7,
        // which has no exact binary form.
        EXPECT_EQ(rx->low_mhz, c.rx_low);
        EXPECT_EQ(rx->high_mhz, c.rx_high);
        EXPECT_EQ(tx->label, c.tx_label);
        EXPECT_EQ(tx->label.size(), 31u);
        EXPECT_EQ(tx->low_mhz, c.tx_low);
        EXPECT_EQ(tx->high_mhz, c.tx_high);
    }
    // LOW_1, the unused 8 and unknown codes have no frequency fields.
    for (int band : {0, 1, 8, 12, 16, 255}) {
        EXPECT_FALSE(editor::band_limits(band, Side::receive)) << band;
        EXPECT_FALSE(editor::band_limits(band, Side::transmit)) << band;
    }
}

TEST_F(FreqTab, ChannelGrid) {
    struct Case {
        double mhz;
        int32_t step_1, step_2;
        bool on_grid;
    };
    // Steps are in Hz and either grid will do: 150.00625 MHz is 24001 steps of 6250 but no whole
    // number of 5000, while 150.0025 MHz falls between channels on both. Steps of zero must give
    // false, not a division by zero.
    const Case cases[] = {
        {150.0025, 5000, 6250, false},  {150.00625, 5000, 6250, true},    {150.005, 5000, 6250, true},
        {29.7, 5000, 6250, true},       {2147.483647, 5000, 6250, false},  // fits 32 bits, on no grid
        {2147.5, 5000, 6250, false},  // does not fit 32 bits, on the grid otherwise
        {851.0125, 12500, 12500, true}, {851.00625, 12500, 12500, false},  // the trunked bands have one grid only
        {150.005, 0, 0, false},                                            // no grid at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mhz);
        use_steps(c.step_1, c.step_2);
        // The test only answers; the editor shows kOffGridText1/2 itself.
        ui::status_lines = {"before", ""};
        EXPECT_EQ(editor::on_channel_grid(c.mhz), c.on_grid);
        EXPECT_EQ(ui::status_lines.line1, "before");
    }
}

TEST_F(FreqTab, ArrowStepsGoToTheNearestChannelOnEitherGrid) {
    struct Case {
        double from;
        StepDirection direction;
        int32_t step_1, step_2;
        double to;
    };
    // The nearer of the two grids' next channels wins: up from 150.005 the candidates are 150.010
    // and 150.00625, so the answer is 150.00625. A start off both grids, such as 150.0025, lands
    // on a channel in either direction. In the rows above 400 MHz the configured steps count
    // double, so 12500 moves 851.0 to 851.025.
    const Case cases[] = {
        {150.0, StepDirection::down, 5000, 6250, 149.995},
        {150.0, StepDirection::up, 5000, 6250, 150.005},
        {150.005, StepDirection::up, 5000, 6250, 150.00625},
        {150.00625, StepDirection::down, 5000, 6250, 150.005},
        {150.0025, StepDirection::up, 5000, 6250, 150.005},
        {150.0025, StepDirection::down, 5000, 6250, 150.0},
        // Above 400 MHz the grids are 10 and 12.5 kHz.
        {450.0, StepDirection::up, 5000, 6250, 450.01},
        {450.0, StepDirection::down, 5000, 6250, 449.99},
        {450.01, StepDirection::up, 5000, 6250, 450.0125},
        {851.0, StepDirection::up, 12500, 12500, 851.025},
        // Too large to step.
        {3000.0, StepDirection::up, 5000, 6250, 3000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        use_steps(c.step_1, c.step_2);
        // The tolerance of 1e-9 MHz is a thousandth of a hertz: it absorbs rounding but no wrong
        // channel.
        EXPECT_NEAR(editor::step_frequency(c.from, c.direction), c.to, 1e-9);
    }
}

}  // namespace
