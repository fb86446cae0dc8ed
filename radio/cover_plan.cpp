#include "radio/cover_plan.h"

#include <algorithm>

namespace radio {

std::vector<ReadRequest> plan_cover(std::span<const uint16_t> addresses) {
    std::vector<uint16_t> wanted(addresses.begin(), addresses.end());
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const size_t n = wanted.size();

    // best[i]: the cheapest cover of wanted[i..], as (requests, characters),
    // and where the first of its requests ends.
    struct Cost {
        size_t requests = 0;
        size_t characters = 0;
        size_t next = 0;  // the first address the rest of the cover starts at
        bool operator<(const Cost& o) const {
            return requests != o.requests ? requests < o.requests : characters < o.characters;
        }
    };
    std::vector<Cost> best(n + 1);
    for (size_t i = n; i-- > 0;) {
        bool found = false;
        for (size_t j = i; j < n && wanted[j] - wanted[i] < kMaxRequestBytes; ++j) {
            const int span = wanted[j] - wanted[i] + 1;
            const Cost candidate{best[j + 1].requests + 1,
                                 best[j + 1].characters + static_cast<size_t>(request_characters(span)), j + 1};
            // Of equal covers the one whose first request reads furthest:
            // the walk that follows needs its bytes in address order.
            if (!found || !(best[i] < candidate)) best[i] = candidate;
            found = true;
        }
    }

    std::vector<ReadRequest> cover;
    for (size_t i = 0; i < n; i = best[i].next) {
        const size_t last = best[i].next - 1;
        cover.push_back({wanted[i], static_cast<uint8_t>(wanted[last] - wanted[i] + 1)});
    }
    return cover;
}

}  // namespace radio
