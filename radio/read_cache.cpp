#include "radio/read_cache.h"

#include <algorithm>
#include <utility>

namespace radio {

namespace {

// Wraps from 0xFFFF to 0, so the result always indexes the 0x10000 entries of the tables.
uint16_t at(uint16_t address, size_t offset) { return static_cast<uint16_t>(address + offset); }

// The unit's serial number, the same in every radio's memory map.
constexpr uint16_t kSerialAddress = radio_map::serial_number;
constexpr size_t kSerialLength = 10;

}  // namespace

CachedMemory::CachedMemory(CodeplugMemory& wire, Watch watch) : wire_(wire), watch_(std::move(watch)) { drop(); }

void CachedMemory::drop() {
    known_.reset();
    wanted_.clear();
    planned_.clear();
    epoch_ = watch_.epoch();
    writes_ = watch_.writes();
}

void CachedMemory::sync() {
    if (watch_.writes() != writes_) drop();
    if (watch_.epoch() != epoch_ && !same_unit_after_recovery()) drop();
}

bool CachedMemory::same_unit_after_recovery() {
    if (!watch_.only_recovered_since || !watch_.only_recovered_since(epoch_)) return false;
    uint8_t cached[kSerialLength] = {};
    for (size_t i = 0; i < kSerialLength; ++i) {
        const uint16_t a = at(kSerialAddress, i);
        if (!known_[a]) return false;
        cached[i] = value_[a];
    }
    const uint64_t recovered = watch_.epoch();
    uint8_t serial[kSerialLength] = {};
    for (size_t done = 0; done < kSerialLength; done += kMaxRequestBytes) {
        const size_t count = std::min<size_t>(kMaxRequestBytes, kSerialLength - done);
        if (!wire_.read(at(kSerialAddress, done), {serial + done, count})) return false;
    }
    if (watch_.epoch() != recovered || !std::equal(serial, serial + kSerialLength, cached)) return false;
    epoch_ = recovered;
    return true;
}

void CachedMemory::replan() {
    const std::vector<uint16_t> wanted(wanted_.begin(), wanted_.end());
    planned_.clear();
    for (const ReadRequest& r : plan_cover(wanted)) planned_[r.address] = r.count;
}

void CachedMemory::plan(std::span<const uint16_t> addresses) {
    sync();
    const size_t before = wanted_.size();
    for (uint16_t a : addresses)
        if (!known_[a]) wanted_.insert(a);
    if (wanted_.size() != before) replan();
}

std::optional<ReadRequest> CachedMemory::planned_request(uint16_t address) const {
    // The candidate is the last request starting at or before the address: one at 0x0100 with
    // count 8 covers 0x0107 but not 0x0108.
    auto it = planned_.upper_bound(address);
    if (it == planned_.begin()) return std::nullopt;
    --it;
    if (address - it->first >= it->second) return std::nullopt;
    return ReadRequest{it->first, it->second};
}

bool CachedMemory::send(ReadRequest request) {
    planned_.erase(request.address);
    uint8_t bytes[kMaxRequestBytes] = {};
    const std::span<uint8_t> got(bytes, request.count);
    if (!wire_.read(request.address, got)) {
        drop();
        return false;
    }
    // A recovery on the way: what was read before it counts only when the
    // unit is still the one it was read from.
    if (watch_.epoch() != epoch_ && !same_unit_after_recovery()) drop();
    for (size_t i = 0; i < got.size(); ++i) {
        const uint16_t a = at(request.address, i);
        value_[a] = got[i];
        known_[a] = true;
        wanted_.erase(a);
    }
    return true;
}

bool CachedMemory::read(uint16_t address, std::span<uint8_t> bytes) {
    sync();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint16_t a = at(address, i);
        if (!known_[a]) {
            std::optional<ReadRequest> request = planned_request(a);
            if (!request) {
                // Not planned: the rest of this read is, now.
                for (size_t j = i; j < bytes.size(); ++j)
                    if (!known_[at(address, j)]) wanted_.insert(at(address, j));
                replan();
                request = planned_request(a);
            }
            if (!send(*request)) return false;
        }
        bytes[i] = value_[a];
    }
    return true;
}

bool CachedMemory::read_afresh(uint16_t address, std::span<uint8_t> bytes) {
    sync();
    // With at most 8 bytes a request, 20 bytes go out as 8, 8 and 4, whatever is already known.
    for (size_t done = 0; done < bytes.size(); done += kMaxRequestBytes) {
        const size_t count = std::min<size_t>(kMaxRequestBytes, bytes.size() - done);
        if (!send({at(address, done), static_cast<uint8_t>(count)})) return false;
        for (size_t i = done; i < done + count; ++i) bytes[i] = value_[at(address, i)];
    }
    return true;
}

bool CachedMemory::known_to_hold(uint16_t address, uint8_t value) {
    sync();
    return known_[address] && value_[address] == value;
}

bool CachedMemory::write(uint16_t address, uint8_t value) {
    sync();
    if (!wire_.write(address, value)) {
        drop();
        return false;
    }
    // The one acknowledged write is this one; a recovery on the way drops
    // what was read before it unless the unit is still the same.
    if (watch_.epoch() != epoch_ && !same_unit_after_recovery()) drop();
    writes_ = watch_.writes();
    value_[address] = value;
    known_[address] = true;
    wanted_.erase(address);
    return true;
}

}  // namespace radio
