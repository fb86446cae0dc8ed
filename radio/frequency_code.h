// Frequency words of the mode records and the harmonic flag.
//
// A word of 0xFFFF is a frequency not programmed. Otherwise bit 15 selects
// the band's second channel grid and bits 0-14 are the channel number on
// it: frequency (kHz) = (channel x step / 1000 + base) x 1000, with the
// step in kHz and the base in MHz, in doubles and in that order.
#pragma once
#include <cstdint>
#include <optional>

#include "editor/freqtab.h"

namespace radio {

inline constexpr uint16_t kNotProgrammed = 0xFFFF;
inline constexpr uint16_t kSecondGrid = 0x8000;
inline constexpr uint16_t kChannelBits = 0x7FFF;

// One channel grid of a band as the radio counts it.
struct ChannelGrid {
    double step_khz = 0.0;
    double base_mhz = 0.0;
};
// The grid of a band, first or second; none for a code without a row.
std::optional<ChannelGrid> channel_grid(int band, bool second);

// The record's channel steps live beside the band tables.
using editor::channel_steps_of;
using editor::ChannelSteps;

// The frequency in kHz. A band without a grid has no frequencies the
// system knows how to read: 0.0.
double decode_frequency(uint16_t word, int band);

// The word of a frequency in kHz; 0.0 is not programmed. The grid is the
// first step that divides the frequency in Hz. Fails for a frequency on
// neither grid, below the band's base, beyond the channel range (a grid-2
// channel of 0x7FFF would read as not programmed), above 32 bits in Hz, or
// for a band without a grid (whose radio is never written, not even with
// "not programmed").
std::optional<uint16_t> encode_frequency(double khz, int band, ChannelSteps steps);

// Bit 6 of the squelch byte: forced on these bands whatever the frequency.
bool harmonic_forced(int band);
// The receive side's test on the frequency in kHz and its word as encoded.
// Defined for 22.5-50.005, 136-174 and 403-470 MHz; false elsewhere, where
// no image this system knows sets the flag.
bool harmonic_test(double rx_khz, uint16_t rx_word);

}  // namespace radio
