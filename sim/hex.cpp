/*
 * Formats only the low bits that fit the digits, so hex2 of 0x1FF gives FF.
 */
#include "sim/hex.h"

#include <cstdio>

namespace sim {

std::string hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

}  // namespace sim
