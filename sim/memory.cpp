/*
 * Scans the address space once in ascending order, starting a run at a written byte with none just
 * below it and extending it up to the next gap.
 */
#include "sim/memory.h"

namespace sim {

std::vector<Memory::Run> Memory::runs() const
{
    std::vector<Run> result;
    bool in_run = false;
    for (std::size_t a = 0; a < size; ++a) {
        if (!defined_[a]) {
            in_run = false;
            continue;
        }
        if (!in_run) {
            result.push_back(Run{static_cast<std::uint16_t>(a), {}});
            in_run = true;
        }
        result.back().bytes.push_back(bytes_[a]);
    }
    return result;
}

}  // namespace sim
