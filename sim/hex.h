// Bytes and addresses as the station files and the simulator's messages
// write them: upper-case hexadecimal of two and four digits.
#pragma once

#include <string>

namespace sim {

std::string hex2(unsigned value);
std::string hex4(unsigned value);

}  // namespace sim
