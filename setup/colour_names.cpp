/*
 * Turns colour numbers and the monitor type into fixed-width text, so a new value fully covers the
 * old one, and steps a colour number round its range.
 */
#include "setup/colour_names.h"

#include <cstdio>

namespace setup {
namespace {

constexpr const char* kColourNames[16] = {
    "     Black", "      Blue", "     Green", "      Cyan", "       Red", "   Magenta", "     Brown", "   Lt Gray",
    "   Dk Gray", "   Lt Blue", "  Lt Green", "   Lt Cyan", "    Lt Red", "Lt Magenta", "    Yellow", "     White",
};

}  // namespace

std::string colour_name(int colour) {
    if (colour >= 0 && colour <= 15) return kColourNames[colour];
    char text[16];
    std::snprintf(text, sizeof text, "%10d", colour);
    return text;
}

std::string monitor_type_name(bool monochrome) { return monochrome ? " Mono" : "Color"; }

// With highest 7, Up from 7 gives 0 and Down from 0 gives 7; 12 goes to 0 or 7.
uint8_t step_colour(uint8_t colour, bool up, uint8_t highest) {
    if (up) return colour < highest ? static_cast<uint8_t>(colour + 1) : 0;
    if (colour > 0 && colour <= highest) return static_cast<uint8_t>(colour - 1);
    return highest;
}

}  // namespace setup
