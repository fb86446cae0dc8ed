// Covers of a set of addresses by READ_BYTES requests of up to 8 bytes:
// the planner's request count against the fewest a simple sweep finds, and
// what a request may and may not read.
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

#include "radio/cover_plan.h"
#include "radio/read_plan.h"

namespace {

using radio::ModeSides;
using radio::ReadRequest;
using Addresses = std::vector<uint16_t>;

// From the lowest address not yet read, one request takes every address
// within 8 bytes of it: no cover has fewer requests.
size_t fewest_requests(Addresses a) {
    std::sort(a.begin(), a.end());
    size_t requests = 0;
    for (size_t i = 0; i < a.size(); ++requests) {
        const unsigned end = a[i] + 8u;
        while (i < a.size() && a[i] < end) ++i;
    }
    return requests;
}

Addresses range(uint16_t first, int count) {
    Addresses out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<uint16_t>(first + i));
    return out;
}

Addresses join(std::initializer_list<Addresses> parts) {
    Addresses out;
    for (const Addresses& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(CoverPlan, FewestRequestsEachWithinTheWantedSpan) {
    struct Case {
        const char* what;
        Addresses addresses;
    };
    const Case cases[] = {
        {"the header fields the decodes read",
         join({range(0xB613, 10), {0xB61F}, range(0xB624, 4), {0xB62C, 0xB632, 0xB63B}})},
        {"one mode record, both sides", radio::mode_side_addresses({0xB68D, 1}, ModeSides::both)},
        {"55 mode records, both sides", radio::mode_side_addresses({0xB68D, 55}, ModeSides::both)},
        {"55 mode records, the receive side", radio::mode_side_addresses({0xB68D, 55}, ModeSides::receive)},
        {"gaps of 1, 7 and 20 bytes", join({range(0x0100, 4), range(0x0105, 3), range(0x010F, 4), range(0x0127, 4)})},
        {"the trunked entry table up to 0x7FFF", range(0x7FC0, 64)},
        {"across the top of memory", range(0xFFFA, 10)},
        {"one address, named three times", {0x1234, 0x1234, 0x1234}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ReadRequest> cover = radio::plan_cover(c.addresses);
        EXPECT_EQ(cover.size(), fewest_requests(c.addresses));

        const std::set<uint16_t> wanted(c.addresses.begin(), c.addresses.end());
        std::set<uint16_t> read;
        unsigned next_free = 0;
        for (const ReadRequest& r : cover) {
            ASSERT_GE(r.count, 1);
            ASSERT_LE(r.count, radio::kMaxRequestBytes);
            EXPECT_GE(r.address, next_free) << "requests in address order, none overlapping";
            const unsigned last = r.address + r.count - 1u;
            EXPECT_LE(last, 0xFFFFu) << "a request never wraps past the end of memory";
            EXPECT_TRUE(wanted.contains(r.address) && wanted.contains(static_cast<uint16_t>(last)))
                << "a request starts and ends at a wanted address";
            for (unsigned a = r.address; a <= last; ++a) read.insert(static_cast<uint16_t>(a));
            next_free = last + 1;
        }
        EXPECT_TRUE(std::includes(read.begin(), read.end(), wanted.begin(), wanted.end())) << "every address read";
    }
}

TEST(CoverPlan, AmongTheFewestRequestsTheFewestCharacters) {
    // Two requests either way; reading 0-6 and 9 carries 8 bytes, 0 and 6-9
    // only 5.
    EXPECT_EQ(radio::plan_cover(Addresses{0, 6, 9}), (std::vector<ReadRequest>{{0, 1}, {6, 4}}));
    // A gap is spanned only where it saves a request.
    EXPECT_EQ(radio::plan_cover(Addresses{0x10, 0x12, 0x20, 0x27}), (std::vector<ReadRequest>{{0x10, 3}, {0x20, 8}}));
    EXPECT_TRUE(radio::plan_cover(Addresses{}).empty());
}

}  // namespace
