// The program's name and version, as the bus trace names them for support.
#pragma once
#include <string_view>

namespace shell {

inline constexpr std::string_view kProgramName = "KORVALS2";
inline constexpr std::string_view kProgramVersion = KORVALIS_VERSION;

}  // namespace shell
