// The existence test of a directory path typed on a setup screen.
#pragma once
#include <string_view>

namespace setup {

// An empty path and "\" exist; one holding "/" or "\\" does not; "X:" is
// taken as "X:\"; one trailing "\" is dropped unless it follows ":"; then
// the path exists when it names a directory. Trailing blanks do not count.
bool path_exists(std::string_view path);

}  // namespace setup
