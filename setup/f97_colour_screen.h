// The screen colours: the monitor type and six of the configured colours,
// stepped with the arrows and shown at once on the screen itself.
#pragma once
#include <cstdint>
#include <string>

namespace setup {

constexpr int kColourScreenRow = 5;

// F7 of the setup menu.
void colour_screen(int caller_row);

// The name of a colour number, right-justified in 10 characters
// ("     White"). A number without a name (above 15, only from a file this
// program did not write) shows as the number itself.
std::string colour_name(int colour);
// "Color" or " Mono".
std::string monitor_type_name(bool monochrome);

// One step of a colour over 0..highest with wrap-around: Up adds one,
// Down takes one away. A number outside the range steps into it: Up to 0,
// Down to highest.
uint8_t step_colour(uint8_t colour, bool up, uint8_t highest);

}  // namespace setup
