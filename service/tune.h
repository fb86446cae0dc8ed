// What the live adjustment of a line level of the remote option board
// (ALIGNMENT, service/tune_screen.h) computes without drawing: the levels'
// range, the board's memory, the bar's scale and where its marker stands,
// and the steps of the arrows.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace service {

// The line levels' range.
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 254;

// Which level is aligned: the receive level or the transmit level.
constexpr int kReceiveField = 1;
constexpr int kTransmitField = 2;

// Board memory: the kind (0 TONE, 1 DC, 2 DIGITAL) and the stored levels.
constexpr uint16_t kBoardKindAddress = 0xB600;
constexpr uint16_t kRxLevelAddress = 0xB621;
constexpr uint16_t kTxLevelAddress = 0xB622;
constexpr uint8_t kDigitalBoard = 2;

// ---- Program-wide state here: bar_position, transmitter_keyed ----

// The marker position level_bar drew last (0..30), kept between its calls.
extern uint16_t bar_position;

// A transmit level went to the board since its last answered CLOSE: the
// board keys the transmitter until it hears CLOSE.
extern bool transmitter_keyed;

// Back to start-up: no bar drawn yet, nothing keyed.
void reset_service_state();

// A level right-aligned in 3 columns, blank-filled: "  7", "254".
std::string level_text(int value);

// ---- The bar ----

// The scale in code page 437: a left T-piece, then line and cross in turn,
// a right T-piece; a cross stands at every odd position from 3 to 29.
constexpr int kScaleLength = 31;
extern const std::array<uint8_t, kScaleLength> kLevelScale;

// Where the marker of `value` stands on the scale, 0..30:
// trunc(30 x value / (maximum - minimum)), kept on the scale. For 1..254:
// levels 1 to 8 at 0, 254 at 30.
int level_bar_position(int minimum, int maximum, int value);

// ---- Stepping ----

// Up and Down step by 1, Shift-Up ("8") and Shift-Down ("2") by 10, within
// minimum..maximum. A step that would leave the range leaves the level and
// beeps. Other keys do nothing.
void adjust_level(uint8_t key, int minimum, int maximum, int& level);

}  // namespace service
