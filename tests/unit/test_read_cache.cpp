// The connection's read cache over an in-memory unit that counts the
// requests it is sent: what a second read costs after each kind of event,
// a request failing in the middle of a covered read, and planned reads
// going out in their cover only as they are needed.
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "codeplug_test_support.h"
#include "radio/cover_plan.h"
#include "radio/progress.h"
#include "radio/read_cache.h"
#include "radio/write_journal.h"

namespace {

using test::ImageMemory;
using Bytes = std::vector<uint8_t>;

// The unit's memory as the wire, with a hook run inside every read request
// (to move the epoch as a recovery on the way would).
class Wire : public radio::CodeplugMemory {
public:
    explicit Wire(ImageMemory& unit) : unit_(unit) {}
    bool read(uint16_t address, std::span<uint8_t> bytes) override {
        if (during_read) during_read();
        return unit_.read(address, bytes);
    }
    // An ignored write is acknowledged and not taken.
    bool write(uint16_t address, uint8_t value) override {
        ++sent;
        return address == ignored || unit_.write(address, value);
    }
    std::function<void()> during_read;
    int ignored = -1;
    size_t sent = 0;  // write requests

private:
    ImageMemory& unit_;
};

class ReadCache : public ::testing::Test {
protected:
    void SetUp() override {
        bus::bus_error = 0;
        for (int i = 0; i < 64; ++i) unit.put(static_cast<uint16_t>(0xB600 + i), {static_cast<uint8_t>(i * 3 + 1)});
    }

    Bytes read(uint16_t address, size_t count) {
        Bytes bytes(count);
        EXPECT_TRUE(cache.read(address, bytes));
        return bytes;
    }
    uint64_t requests_for(const std::function<void()>& run) {
        const uint64_t before = unit.requests();
        run();
        return unit.requests() - before;
    }

    ImageMemory unit;
    Wire wire{unit};
    uint64_t epoch = 0;
    // The epoch moved from `recovered_from` to `recovered_to` by a bus
    // recovery alone.
    uint64_t recovered_from = ~uint64_t{0};
    uint64_t recovered_to = 0;
    radio::CachedMemory cache{wire,
                              {[this] { return epoch; }, [this] { return uint64_t{unit.writes().size()}; },
                               [this](uint64_t from) { return from == recovered_from && epoch == recovered_to; }}};
};

TEST_F(ReadCache, WhatASecondReadCostsAfterEachEvent) {
    struct Case {
        const char* what;
        std::function<void()> between;
        uint64_t requests;  // of the second read of 0xB600-0xB60F
        uint8_t at_b605;
    };
    const uint8_t original = 16;
    const Case cases[] = {
        {"nothing", [] {}, 0, original},
        {"a write the unit acknowledged", [this] { EXPECT_TRUE(cache.write(0xB605, 0x5A)); }, 0, 0x5A},
        {"a write the unit refused",
         [this] {
             unit.fail_request(1);
             EXPECT_FALSE(cache.write(0xB605, 0x5A));
         },
         2, original},
        {"a new connection (or another unit at the bus)", [this] { ++epoch; }, 2, original},
        {"a write made around the cache", [this] { EXPECT_TRUE(unit.write(0xB605, 0x77)); }, 2, 0x77},
        {"a read afresh of two of its bytes",
         [this] {
             uint8_t two[2];
             EXPECT_TRUE(cache.read_afresh(0xB604, two));
         },
         0, original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit.put(0xB605, {original});
        cache.drop();
        EXPECT_EQ(requests_for([&] { read(0xB600, 16); }), 2u);
        c.between();
        Bytes again;
        EXPECT_EQ(requests_for([&] { again = read(0xB600, 16); }), c.requests);
        EXPECT_EQ(again[5], c.at_b605);
        EXPECT_EQ(again[0], 1);
    }
}

TEST_F(ReadCache, AFailureInTheMiddleOfACoveredReadDropsEverythingAndTheRetryReadsAgain) {
    for (const uint16_t code : {bus::kNegativeAcknowledge, bus::kNoAcknowledge}) {
        SCOPED_TRACE(code);
        cache.drop();
        std::vector<uint16_t> wanted;
        for (uint16_t a = 0xB600; a < 0xB618; ++a) wanted.push_back(a);
        cache.plan(wanted);  // three requests
        unit.fail_request(2, code);
        Bytes bytes(24);
        EXPECT_EQ(requests_for([&] { EXPECT_FALSE(cache.read(0xB600, bytes)); }), 2u);
        EXPECT_EQ(bus::bus_error, code);
        EXPECT_FALSE(cache.holds(0xB600)) << "what the first request read is dropped too";

        EXPECT_EQ(requests_for([&] { bytes = read(0xB600, 24); }), 3u);
        EXPECT_EQ(bytes, unit.span(0xB600, 24));
    }
}

TEST_F(ReadCache, ARecoveryOnTheWayDropsWhatWasReadBeforeIt) {
    read(0xB600, 8);
    wire.during_read = [this] { ++epoch; };
    read(0xB610, 8);
    wire.during_read = nullptr;
    EXPECT_FALSE(cache.holds(0xB600));
    EXPECT_TRUE(cache.holds(0xB610)) << "the reply after the recovery stands";
    EXPECT_EQ(requests_for([&] { read(0xB610, 8); }), 0u);
}

// A recovery in mid-connection that the request went through after: the
// unit's serial number is read again (two requests), and the cache is
// kept when it is the same. Another unit, or an epoch moved by anything
// else, drops it.
TEST_F(ReadCache, ARecoveryKeepsTheCacheWhenTheSerialReadAgainIsTheSame) {
    struct Case {
        const char* what;
        bool recovery;      // the epoch moved by a recovery alone
        bool another_unit;  // its serial differs
        uint64_t requests;  // of the read the recovery was in
        bool kept;
    };
    const Case cases[] = {
        {"a recovery, the same unit", true, false, 1 + 2, true},
        {"a recovery, another unit", true, true, 1 + 2, false},
        {"another event", false, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit.put(0xB613, {'2'});
        cache.drop();
        read(0xB600, 0x20);  // the serial number with it
        wire.during_read = [this, &c, first = true]() mutable {
            if (!first) return;
            first = false;
            ++epoch;
            if (c.recovery) {
                recovered_from = epoch - 1;
                recovered_to = epoch;
            }
            if (c.another_unit) unit.put(0xB613, {'9'});
        };
        EXPECT_EQ(requests_for([&] { read(0xB630, 8); }), c.requests);
        wire.during_read = nullptr;
        EXPECT_EQ(cache.holds(0xB600), c.kept);
        EXPECT_TRUE(cache.holds(0xB630)) << "the reply after the recovery stands";
        EXPECT_EQ(requests_for([&] { read(0xB600, 0x20); }), c.kept ? 0u : 4u);
        EXPECT_EQ(read(0xB613, 1)[0], c.another_unit ? '9' : '2');
    }
}

TEST_F(ReadCache, AReadAfreshSeesAWriteTheUnitAcknowledgedButDidNotKeep) {
    read(0xB600, 8);
    EXPECT_TRUE(cache.write(0xB603, 0x99));
    unit.put(0xB603, {10});  // the unit kept its old byte
    EXPECT_EQ(requests_for([&] { EXPECT_EQ(read(0xB603, 1)[0], 0x99); }), 0u) << "the cache has what was written";
    uint8_t afresh = 0;
    EXPECT_EQ(requests_for([&] { EXPECT_TRUE(cache.read_afresh(0xB603, {&afresh, 1})); }), 1u);
    EXPECT_EQ(afresh, 10);
    EXPECT_EQ(read(0xB603, 1)[0], 10) << "and what the unit holds replaces it";
}

TEST_F(ReadCache, PlannedAddressesGoOutInTheirCoverAsTheyAreNeeded) {
    // Bytes 1-9 of three 21-byte records and the first one's byte 12.
    std::vector<uint16_t> wanted{0xB600 + 12};
    for (int k = 0; k < 3; ++k)
        for (int b = 1; b <= 9; ++b) wanted.push_back(static_cast<uint16_t>(0xB600 + 21 * k + b));
    cache.plan(wanted);
    EXPECT_EQ(requests_for([&] { read(0xB601, 8); }), 1u) << "only the request the read needs";
    EXPECT_EQ(requests_for([&] {
                  for (uint16_t a : wanted) EXPECT_EQ(read(a, 1)[0], unit.at(a));
              }),
              radio::plan_cover(wanted).size() - 1);
    EXPECT_FALSE(cache.holds(0xB600 + 21 * 2 + 10)) << "nothing past the last wanted byte";
    EXPECT_EQ(requests_for([&] { cache.plan(wanted); }), 0u) << "a plan itself sends nothing";
    EXPECT_EQ(requests_for([&] { read(0xB601, 9); }), 0u);
}

// A journal that leaves out what the cache knows to hold already: the
// write goes out only where the byte differs, and the read-back covers
// the bytes sent, so that a unit that did not take one fails the verify.
// A byte left out was read in this connection and not written since: it
// is not read back, even when the unit's byte changed behind the bus.
TEST_F(ReadCache, AJournalLeavesOutHeldBytesAndVerifiesTheSentOnes) {
    struct Case {
        const char* what;
        uint8_t value;        // written to 0xB605, which holds 16
        bool ignored;         // the unit acknowledges and keeps its byte
        bool changed_behind;  // the unit's byte changes after the read
        size_t sent;
        std::vector<uint16_t> differing;
    };
    const Case cases[] = {
        {"the value it holds", 16, false, false, 0, {}},
        {"a new value", 0x5A, false, false, 1, {}},
        {"a new value the unit ignores", 0x5A, true, false, 1, {0xB605}},
        {"the value it held, changed since the read", 16, false, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache.drop();
        unit.put(0xB605, {16});
        wire.ignored = c.ignored ? 0xB605 : -1;
        read(0xB600, 16);  // the safety copy's read
        if (c.changed_behind) unit.put(0xB605, {0x33});
        const size_t writes = wire.sent;
        radio::WriteJournal journal(cache, radio::WriteJournal::Known::skip);
        EXPECT_TRUE(journal.write(0xB605, c.value));
        EXPECT_TRUE(journal.write(0xB60F, unit.at(0xB60F))) << "a byte the read holds";
        EXPECT_TRUE(journal.write(0xB610, unit.at(0xB610))) << "a byte not read is written";
        EXPECT_EQ(wire.sent - writes, c.sent + 1);
        EXPECT_EQ(journal.written().size(), 3u);
        std::vector<uint16_t> sent_to{0xB610};
        if (c.sent == 1) sent_to.insert(sent_to.begin(), 0xB605);
        EXPECT_EQ(journal.sent_to_unit(), std::set<uint16_t>(sent_to.begin(), sent_to.end()));
        radio::VerifyResult result;
        EXPECT_EQ(requests_for([&] { result = radio::verify_writes(journal); }), radio::plan_cover(sent_to).size())
            << "the bytes sent, no more";
        EXPECT_FALSE(result.read_failed);
        EXPECT_EQ(result.differing, c.differing);
    }
}

// Without the skip every write goes out, held or not.
TEST_F(ReadCache, AJournalThatWritesEverythingSendsHeldBytes) {
    read(0xB600, 16);
    radio::WriteJournal journal(cache);
    const size_t writes = wire.sent;
    EXPECT_TRUE(journal.write(0xB605, unit.at(0xB605)));
    EXPECT_EQ(wire.sent - writes, 1u);
}

}  // namespace

namespace {

// A journal told how many writes it will send reports each one it sends,
// and none it leaves out, as "write N of total".
TEST_F(ReadCache, AJournalExpectingItsSendsReportsEachOne) {
    // A byte held, a byte changed, the same byte again with its new value,
    // a byte the read did not cover, and a byte read back after a write.
    const auto writes = [this](radio::CodeplugMemory& memory) {
        EXPECT_TRUE(memory.write(0xB605, unit.at(0xB605)));
        EXPECT_TRUE(memory.write(0xB606, 0x5A));
        EXPECT_TRUE(memory.write(0xB606, 0x5A));
        EXPECT_TRUE(memory.write(0xB620, 0x11));
        uint8_t back = 0;
        EXPECT_TRUE(memory.read(0xB606, {&back, 1}));
        EXPECT_TRUE(memory.write(0xB607, back));
    };
    for (const auto known : {radio::WriteJournal::Known::skip, radio::WriteJournal::Known::write}) {
        const bool skip = known == radio::WriteJournal::Known::skip;
        SCOPED_TRACE(skip ? "held bytes left out" : "every byte written");
        cache.drop();
        read(0xB600, 16);
        const int sends = skip ? 3 : 5;
        std::vector<std::string> steps;
        const radio::ProgressScope scope([&](std::string_view what, int done, int total) {
            steps.push_back(std::string(what) + " " + std::to_string(done) + " of " + std::to_string(total));
        });
        radio::WriteJournal journal(cache, known);
        journal.expect_sent(static_cast<size_t>(sends));
        writes(journal);
        EXPECT_EQ(journal.sent(), static_cast<size_t>(sends));
        std::vector<std::string> expected;
        for (int n = 1; n <= sends; ++n)
            expected.push_back("write " + std::to_string(n) + " of " + std::to_string(sends));
        EXPECT_EQ(steps, expected);
    }
}

}  // namespace
