// The write journal and the read-back verify of a programmed unit.
//
// Every byte the program sequence writes goes through a WriteJournal,
// which keeps the last value written to each address. After the unit's
// last write the addresses written to the unit are read back, in as few
// requests of up to 8 bytes as cover them (cover_plan.h), and compared
// with those values; the fields that differ are named by unit and mode for
// the verify box. A byte left out because it held its value already was
// read within the same connection and not written since: it is not read
// back.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/radio_config.h"
#include "radio/codeplug_image.h"

namespace radio {

enum class UnitKind { transmitter, receiver, board };

// "TRANSMITTER", "RECEIVER", "REMOTE OPTION".
std::string_view unit_label(UnitKind unit);

class WriteJournal : public CodeplugMemory {
public:
    // What a write should do with a byte the memory knows to hold the
    // value already.
    enum class Known { write, skip };

    explicit WriteJournal(CodeplugMemory& memory = bus_memory(), Known known = Known::write)
        : memory_(memory), known_(known) {}

    // Asked once, before the first write that goes to the unit (the safety
    // copy is kept then); when it says no, that write and every later one
    // fails without a request, and refused() tells.
    void before_first_send(std::function<bool()> ask) { before_first_send_ = std::move(ask); }

    bool read(uint16_t address, std::span<uint8_t> bytes) override { return memory_.read(address, bytes); }
    // Journaled only when the write went through. With Known::skip a byte
    // the memory knows to hold the value already is journaled but not sent,
    // and not read back.
    bool write(uint16_t address, uint8_t value) override;

    // Every address the writes meant, sent or skipped, with its last value.
    const std::map<uint16_t, uint8_t>& written() const { return written_; }
    // The addresses of those a write went out to and went through for: the
    // read-back's.
    const std::set<uint16_t>& sent_to_unit() const { return sent_to_unit_; }
    // How many of them went out as no request: the byte held the value.
    size_t skipped() const { return skipped_; }
    // How many writes went to the unit, whether it took them or not.
    size_t sent() const { return sent_; }
    // How many the unit's writes will have sent once done: from then on each
    // write sent reports progress ("write", sent, expected).
    void expect_sent(size_t total) { expected_ = total; }
    bool refused() const { return refused_; }
    CodeplugMemory& memory() { return memory_; }

private:
    CodeplugMemory& memory_;
    Known known_;
    std::map<uint16_t, uint8_t> written_;
    std::set<uint16_t> sent_to_unit_;
    size_t skipped_ = 0;
    size_t sent_ = 0;
    size_t expected_ = 0;
    std::function<bool()> before_first_send_;
    bool refused_ = false;
};

// Where a radio keeps what the names need: its mode table and its
// accessory connector block.
struct RadioLayout {
    std::optional<ModeTable> modes;
    std::optional<uint16_t> accessory;
};

// The field an address belongs to, with its unit: "TRANSMITTER mode 12 TX
// frequency", "RECEIVER accessory pin word 5", "REMOTE OPTION function 3".
std::string field_name(UnitKind unit, uint16_t address, const RadioLayout& layout,
                       const editor::RadioConfig& record = editor::radio_config);

// What the read-back found.
struct VerifyResult {
    bool read_failed = false;         // a read-back request failed
    uint16_t bus_error = 0;           // its code
    std::vector<uint16_t> differing;  // addresses whose value is not the last written, in order
    bool ok() const { return !read_failed && differing.empty(); }
};

// Reads the addresses written to the unit back through the journal's
// memory and compares.
// Reports progress ("verify", request, requests).
VerifyResult verify_writes(WriteJournal& journal);

// The verify box's four lines: what failed and how many more fields than
// the three shown differ, then up to three fields by unit and mode.
std::vector<std::string> verify_box_lines(UnitKind unit, const VerifyResult& result,
                                          const std::vector<std::string>& names);

// verify_writes, and on a failure the verify box's lines told to the
// sequence host, the differing fields named from the unit's layout (read
// for it). True when
// every byte reads back as written.
bool verify_unit(UnitKind unit, WriteJournal& journal);

}  // namespace radio
