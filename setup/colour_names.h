// The colours' names as the colour screen shows them, and one step of a
// colour number with the arrows.
#pragma once
#include <cstdint>
#include <string>

namespace setup {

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
