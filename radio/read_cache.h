// A unit's memory read at most once per connection.
//
// Between the opening of a connection to a unit and its end, the unit's
// memory changes only by the writes the program makes, so a byte once read
// is taken from the cache afterwards, and a write the unit acknowledged
// puts its value there. Whatever may break that drops the whole cache: a
// request that failed (the cache's own or any other), the end of the
// connection, another unit at the bus, or a write made around the cache.
// Which of these happened the cache learns from two counts it watches; it
// holds nothing of the bus itself. A bus recovery in mid-connection that
// the request then went through after is the exception: the unit's serial
// number is read again, and when it is the one cached, so is the rest.
//
// A decode hands over the addresses it is about to read before it walks a
// region (plan); they are then read in the cover of the fewest requests
// (cover_plan.h), each request sent only when a read first needs one of its
// bytes. A read of addresses nobody planned is covered the same way.
//
// What each operation decodes is what it decoded when every read went to
// the wire: only the requests on the bus are fewer.
#pragma once
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "radio/codeplug_image.h"
#include "radio/cover_plan.h"

namespace radio {

class CachedMemory : public CodeplugMemory {
public:
    // The counts the cache's contents hold under.
    struct Watch {
        // Moves whenever what was read may no longer hold.
        std::function<uint64_t()> epoch;
        // Acknowledged writes, whoever made them.
        std::function<uint64_t()> writes;
        // Whether the epoch moved from the one given to the current one by
        // a recovery alone (none: never).
        std::function<bool(uint64_t)> only_recovered_since;
    };

    CachedMemory(CodeplugMemory& wire, Watch watch);

    bool read(uint16_t address, std::span<uint8_t> bytes) override;
    // The cached byte takes the value once the unit acknowledged it.
    bool write(uint16_t address, uint8_t value) override;
    void plan(std::span<const uint16_t> addresses) override;

    // The bytes straight from the wire, in requests of up to 8 consecutive
    // bytes as asked; what comes back replaces what was cached.
    bool read_afresh(uint16_t address, std::span<uint8_t> bytes) override;

    // Read, or written and acknowledged, since the cache last dropped.
    bool known_to_hold(uint16_t address, uint8_t value) override;

    void drop();
    bool holds(uint16_t address) const { return known_[address]; }

private:
    void sync();
    // After a recovery alone, the serial number read again is the one
    // cached: the epoch is taken on and the cache kept.
    bool same_unit_after_recovery();
    void replan();
    std::optional<ReadRequest> planned_request(uint16_t address) const;
    // One request to the wire; false (and the cache dropped) on a failure.
    bool send(ReadRequest request);

    CodeplugMemory& wire_;
    Watch watch_;
    uint64_t epoch_ = 0;
    uint64_t writes_ = 0;
    std::bitset<0x10000> known_;
    std::vector<uint8_t> value_ = std::vector<uint8_t>(0x10000);
    std::set<uint16_t> wanted_;            // planned, not yet read
    std::map<uint16_t, uint8_t> planned_;  // their cover: first address, count
};

}  // namespace radio
