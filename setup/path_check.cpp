/*
 * Tidies a typed directory path in a fixed order of steps, then asks the platform layer about the
 * result.
 */
#include "setup/path_check.h"

#include <string>

#include "platform/files.h"

namespace setup {

bool path_exists(std::string_view typed) {
    std::string path(typed.substr(0, typed.find_last_not_of(' ') + 1));
    if (typed.find_last_not_of(' ') == std::string_view::npos) path.clear();
    if (path.empty() || path == "\\") return true;
    if (path.find('/') != std::string::npos || path.find("\\\\") != std::string::npos) return false;
    if (path.size() == 2 && path[1] == ':') path += '\\';
    // "C:\DATA\" becomes "C:\DATA", while "C:\" stays whole, also when the line above has just
    // made it from "C:".
    if (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':') path.pop_back();
    return platform::directory_exists(path);
}

}  // namespace setup
