// The READ_BYTES requests that read a set of a unit's addresses.
//
// A request reads up to 8 consecutive bytes and costs, besides the quiet
// wait before it, its 13 characters and the reply's 15 + 2 n. A cover uses
// the fewest requests, and among those the fewest characters: a request
// spans a gap of unwanted bytes only where that saves a request (a gap
// within 8 bytes costs at most 12 characters, a request at least 30). Every
// request starts and ends at a wanted address, so nothing before the lowest
// or past the highest wanted address is read, and no request wraps past the
// end of the unit's memory.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace radio {

inline constexpr int kMaxRequestBytes = 8;

// Characters on the wire of one READ_BYTES request for n bytes, reply
// included.
constexpr int request_characters(int n) { return 28 + 2 * n; }

struct ReadRequest {
    uint16_t address = 0;
    uint8_t count = 0;
    bool operator==(const ReadRequest&) const = default;
};

// The cover of the addresses (any order, repeats allowed), in address
// order.
std::vector<ReadRequest> plan_cover(std::span<const uint16_t> addresses);

}  // namespace radio
