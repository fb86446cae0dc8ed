#include "radio/program_sequence.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "bus/stx_com.h"
#include "platform/host.h"
#include "radio/codeplug_decode.h"
#include "radio/codeplug_encode.h"
#include "radio/mode_pages.h"
#include "radio/progress.h"
#include "radio/read_sequence.h"
#include "radio/remote_board.h"
#include "radio/safety_copy.h"
#include "radio/sequence_host.h"
#include "radio/write_journal.h"
#include "ui/screen.h"

namespace radio {

namespace {

using editor::radio_config;
using editor::RadioConfig;

constexpr double kTransmitterOffsetKhz = 100.0;

bool trunked() { return (radio_config.trunked & 1) != 0; }

bool prompt_position(int position, bool through_board) {
    return sequence_host().turn_selector(Sequence::program, position, through_board);
}

// A radio's accessory block and the pin words a radio of its role should
// hold; none when they do not read.
struct AccessoryPins {
    uint16_t block = 0;
    std::array<uint16_t, 6> expected{};
    bool differs = false;
};

std::optional<AccessoryPins> accessory_pins(int role, CodeplugMemory& memory) {
    uint8_t first_flags = 0;
    if (role == 1) {
        const std::optional<ModeTable> table = read_mode_table(memory);
        if (!table) return std::nullopt;
        const std::optional<uint8_t> flags = read_u8(memory, static_cast<uint16_t>(table->first + mode_record::flags));
        if (!flags) return std::nullopt;
        first_flags = *flags;
    }
    const std::optional<uint16_t> block = read_accessory_address(memory);
    if (!block) return std::nullopt;
    AccessoryPins a{*block, expected_pin_words(role, trunked(), first_flags)};
    uint8_t pins[2 * accessory_block::pin_words] = {};
    if (!memory.read(static_cast<uint16_t>(*block + accessory_block::data), pins)) return std::nullopt;
    for (int i = 0; i < accessory_block::pin_words && !a.differs; ++i)
        a.differs = (pins[2 * i] << 8 | pins[2 * i + 1]) != a.expected[static_cast<size_t>(i)];
    return a;
}

// A repeater's radio with other than one mode record asks before its modes
// are written.
bool modes_question(const ModeTable& table) { return radio_config.repeater == 1 && table.count != 1; }

// The radio's accessory block with the technician's answer when it differs
// from the defaults; none on a failed read or when the host stops there.
struct AccessoryPlan {
    AccessoryPins pins;
    AccessoryAnswer answer = AccessoryAnswer::keep;
};

std::optional<AccessoryPlan> ask_accessory(int role, CodeplugMemory& memory) {
    const std::optional<AccessoryPins> pins = accessory_pins(role, memory);
    if (!pins) return std::nullopt;
    const AccessoryAnswer answer = pins->differs ? sequence_host().accessory_differs() : AccessoryAnswer::keep;
    if (answer == AccessoryAnswer::stop) return std::nullopt;
    return AccessoryPlan{*pins, answer};
}

// The defaults when the answer asks for them, and the block's checksum.
bool write_accessory(const AccessoryPlan& plan, CodeplugMemory& memory) {
    const AccessoryPins& a = plan.pins;
    if (plan.answer == AccessoryAnswer::write_defaults) {
        if (!write_accessory_default(a.block, radio_config, memory)) return false;
        for (int i = 0; i < accessory_block::pin_words; ++i)
            if (!write_u16(memory, static_cast<uint16_t>(a.block + accessory_block::data + 2 * i),
                           a.expected[static_cast<size_t>(i)]))
                return false;
    }
    return write_accessory_checksum(a.block, memory);
}

// What the receiver will ask when it is written, from its memory as read
// in this connection.
ReceiverQuestions receiver_questions(CodeplugMemory& memory) {
    ReceiverQuestions q;
    const std::optional<AccessoryPins> a = accessory_pins(2, memory);
    q.accessory_differs = a && a->differs;
    if (!trunked())
        if (const std::optional<ModeTable> table = read_mode_table(memory)) q.modes_not_one = modes_question(*table);
    return q;
}

// How a unit's step ended.
enum class Step { done, failed, declined };

// The unit's memory for a dry run: reads go to the unit, writes only into
// an overlay that later reads see, kept for one connection.
class DryRunMemory final : public CodeplugMemory {
public:
    explicit DryRunMemory(CodeplugMemory& unit) : unit_(unit) {}
    bool read(uint16_t address, std::span<uint8_t> bytes) override {
        return unit_.read(address, bytes) && overlaid(address, bytes);
    }
    bool read_afresh(uint16_t address, std::span<uint8_t> bytes) override {
        return unit_.read_afresh(address, bytes) && overlaid(address, bytes);
    }
    bool write(uint16_t address, uint8_t value) override {
        this_connection()[address] = value;
        return true;
    }
    void plan(std::span<const uint16_t> addresses) override { unit_.plan(addresses); }
    bool known_to_hold(uint16_t address, uint8_t value) override {
        const auto& written = this_connection();
        const auto at = written.find(address);
        return at != written.end() ? at->second == value : unit_.known_to_hold(address, value);
    }

private:
    std::map<uint16_t, uint8_t>& this_connection() {
        if (epoch_ != bus::connection_epoch()) {
            epoch_ = bus::connection_epoch();
            written_.clear();
        }
        return written_;
    }
    bool overlaid(uint16_t address, std::span<uint8_t> bytes) {
        const auto& written = this_connection();
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto at = written.find(static_cast<uint16_t>(address + i));
            if (at != written.end()) bytes[i] = at->second;
        }
        return true;
    }
    CodeplugMemory& unit_;
    uint64_t epoch_ = 0;
    std::map<uint16_t, uint8_t> written_;
};

// One program of the station with its options.
class ProgramRun {
public:
    explicit ProgramRun(const ProgramOptions& options)
        : options_(options), dry_run_memory_(options.read_cache ? bus_memory() : wire_memory()) {}
    // Through the remote option board at position 3, or at the selector's
    // positions 1 and 2.
    int remote_path();
    int selector_path();

private:
    // How the transmitter's (or single radio's) serial check ended.
    enum class Serial { matches, refused, unread };

    CodeplugMemory& unit_memory();
    WriteJournal::Known known_bytes() const;
    bool verified(UnitKind unit, WriteJournal& journal) const;
    WriteJournal unit_journal(SafetyCopy& safety);
    bool read_for_copy(int role, SequenceProgress& box, SafetyCopy& safety);
    Serial check_serial();
    std::optional<size_t> radio_writes(int role, const AccessoryPlan& accessory);
    Step write_radio(int role, SequenceProgress& box, SafetyCopy& safety);
    Step transmitter_step(SequenceProgress& box, SafetyCopy& safety);
    bool receiver_ready(const SafetyCopy& safety) const;
    Step board_step(SequenceProgress& box, SafetyCopy& safety, bool facts_known);

    const ProgramOptions& options_;
    DryRunMemory dry_run_memory_;
    // What a repeater's receiver will ask, told to the host before the
    // first write.
    ReceiverQuestions receiver_questions_;
    bool first_write_told_ = false;
};

// The unit at the selector, its reads cached for the connection unless
// the options ask for every read from the wire.
CodeplugMemory& ProgramRun::unit_memory() {
    if (options_.dry_run) return dry_run_memory_;
    return options_.read_cache ? bus_memory() : wire_memory();
}

// With the safety copy taken, the unit's bytes were read in this
// connection: a write whose byte holds the value already is left out (and
// still read back). Without it every byte is written.
WriteJournal::Known ProgramRun::known_bytes() const {
    return options_.safety_copy ? WriteJournal::Known::skip : WriteJournal::Known::write;
}
// Before a radio's writes, when they leave out what holds already: the
// bytes of its mode records (the checksums cover all twenty), of its
// accessory block's head and pin words, and the header checksum, read in
// this connection. Planned before the safety copy's decode walks the same
// records, they go out in one cover with its reads; read_bytes_to_write
// then takes what is still missing.
std::optional<std::vector<uint16_t>> bytes_to_write(CodeplugMemory& memory) {
    const std::optional<ModeTable> table = read_mode_table(memory);
    const std::optional<uint16_t> block = read_accessory_address(memory);
    if (!table || !block) return std::nullopt;
    std::vector<uint16_t> addresses;
    const int records = std::min(std::max<int>(table->count, 0), editor::kMaxModes);
    addresses.reserve(static_cast<size_t>(mode_record::size * records));
    for (int i = 0; i < mode_record::size * records; ++i) addresses.push_back(static_cast<uint16_t>(table->first + i));
    for (int i = 0; i < accessory_block::data + 2 * accessory_block::pin_words; ++i)
        addresses.push_back(static_cast<uint16_t>(*block + i));
    addresses.push_back(radio_map::header_checksum);
    return addresses;
}

// A table that does not read is left to the safety copy's read, which
// reports the failure.
void plan_bytes_to_write(CodeplugMemory& memory) {
    if (const std::optional<std::vector<uint16_t>> addresses = bytes_to_write(memory)) memory.plan(*addresses);
}

bool read_bytes_to_write(CodeplugMemory& memory) {
    const std::optional<std::vector<uint16_t>> addresses = bytes_to_write(memory);
    if (!addresses) return false;
    memory.plan(*addresses);
    for (const uint16_t address : *addresses)
        if (!read_u8(memory, address)) return false;
    return true;
}

bool ProgramRun::verified(UnitKind unit, WriteJournal& journal) const {
    return !options_.verify || options_.dry_run || verify_unit(unit, journal);
}

ProgramReport report_in_force;
std::string interrupted_note;

// The codeplug holds a radio's part: it was read from one, or got from an
// archive file of a station that had one. A board read alone leaves the
// reset serial.
bool codeplug_has_radios() {
    RadioConfig fresh = radio_config;
    editor::reset_codeplug(fresh);
    return !archive::same_serial(radio_config.serial_number, fresh.serial_number);
}

UnitReport& unit_report(UnitKind unit) {
    for (UnitReport& u : report_in_force.units)
        if (u.unit == unit) return u;
    report_in_force.units.push_back({unit});
    return report_in_force.units.back();
}

// A unit whose part of the codeplug is reset values (it came from a safety
// copy that could not read it) is never written: it stays not programmed.
bool held(UnitKind unit) {
    const editor::HeldUnits& h = editor::codeplug_held;
    const bool is_held = unit == UnitKind::transmitter ? h.transmitter
                         : unit == UnitKind::receiver  ? h.receiver
                                                       : h.board;
    if (!is_held) {
        unit_report(unit);
        report_in_force.not_held.push_back(unit);
    }
    return is_held;
}

// A unit's step from its journal: what went out and how the step ended,
// also when a signal ends the program in the middle of it.
class UnitInProgress {
public:
    UnitInProgress(UnitKind unit, const WriteJournal& journal, const ProgramOptions& options)
        : unit_(unit), journal_(journal), options_(options) {}
    ~UnitInProgress() { note(Step::failed); }
    UnitInProgress(const UnitInProgress&) = delete;
    UnitInProgress& operator=(const UnitInProgress&) = delete;

    Step ended(Step step) {
        note(step);
        return step;
    }

private:
    void note(Step step) {
        if (noted_) return;
        noted_ = true;
        UnitReport& u = unit_report(unit_);
        u.bytes_sent = journal_.sent();
        u.bytes_skipped = journal_.skipped();
        // A dry run's writes went nowhere: its report counts them only.
        if (options_.dry_run) return;
        if (journal_.sent() > 0) report_in_force.written = true;
        if (step == Step::done && options_.verify) u.bytes_verified = journal_.written().size();
        if (step == Step::done)
            u.outcome = UnitOutcome::programmed;
        else if (journal_.sent() > 0)
            u.outcome = UnitOutcome::partly_programmed;
    }
    UnitKind unit_;
    const WriteJournal& journal_;
    const ProgramOptions& options_;
    bool noted_ = false;
};

// The journal of a unit's writes; with the safety copy, its first write
// that goes out keeps the station first.
WriteJournal ProgramRun::unit_journal(SafetyCopy& safety) {
    WriteJournal journal(unit_memory(), known_bytes());
    if (options_.safety_copy && !options_.dry_run)
        journal.before_first_send([this, &safety] {
            if (!first_write_told_) {
                first_write_told_ = true;
                if (!sequence_host().before_first_write(receiver_questions_)) return false;
            }
            const bool kept = safety.keep() == SafetyCopy::Outcome::kept;
            report_in_force.safety_copy = safety.name();
            return kept;
        });
    return journal;
}

Step ended(const WriteJournal& journal, bool ok) {
    if (journal.refused()) return Step::declined;
    return ok ? Step::done : Step::failed;
}

// A radio read for the safety copy, inside its connection.
bool ProgramRun::read_for_copy(int role, SequenceProgress& box, SafetyCopy& safety) {
    if (!options_.safety_copy) return true;
    const UnitKind unit = role == 2 ? UnitKind::receiver : UnitKind::transmitter;
    box.set_unit(unit_label(unit), "safety copy");
    plan_bytes_to_write(unit_memory());
    const bool read = safety.read_radio(role, unit_memory());
    // Read in this connection: the receiver's questions cost no request.
    if (read && role == 2 && options_.read_cache) receiver_questions_ = receiver_questions(unit_memory());
    box.set_unit(unit_label(unit));
    return read;
}

ProgramRun::Serial ProgramRun::check_serial() {
    // The serial number's 10 bytes, through the unit's memory: the safety
    // copy's decode then finds them in the connection's cache.
    uint8_t bytes[10] = {};
    // A serial that did not read whole is no match for anything.
    if (!unit_memory().read(radio_map::serial_number, bytes) || bus::bus_error != 0) return Serial::unread;
    const std::string serial(bytes, bytes + sizeof bytes);
    if (archive::same_serial(serial, radio_config.serial_number)) return Serial::matches;
    sequence_host().tell(Notice::serial_mismatch);
    return Serial::refused;
}

// What the radio's writes will send: the same writes (the accessory
// block's as answered, and the modes') made first on a dry run of the
// unit's memory, through a journal of the same kind, no progress shown;
// none when programming the modes asks a question first (a repeater's
// radio with more than one mode).
std::optional<size_t> ProgramRun::radio_writes(int role, const AccessoryPlan& accessory) {
    // Every read to the wire as asked: the count would read them twice.
    if (!options_.read_cache) return std::nullopt;
    CodeplugMemory& memory = unit_memory();
    if (!trunked()) {
        const std::optional<ModeTable> table = read_mode_table(memory);
        if (!table || modes_question(*table)) return std::nullopt;
    }
    DryRunMemory held_back(memory);
    WriteJournal count(held_back, known_bytes());
    const ProgressScope quiet([](std::string_view, int, int) {});
    if (!write_accessory(accessory, count) || (!trunked() && !program_modes(role, count))) return std::nullopt;
    return count.sent();
}

// The writes of a radio whose read is done, inside its connection: the
// accessory block, the modes (every write counted on the progress box),
// and the read-back of everything written.
Step ProgramRun::write_radio(int role, SequenceProgress& box, SafetyCopy& safety) {
    const UnitKind unit = role == 2 ? UnitKind::receiver : UnitKind::transmitter;
    box.set_unit(unit_label(unit));
    WriteJournal journal = unit_journal(safety);
    UnitInProgress progress(unit, journal, options_);
    bool ok = !options_.safety_copy || read_bytes_to_write(unit_memory());
    const std::optional<AccessoryPlan> accessory = ok ? ask_accessory(role, journal) : std::nullopt;
    ok = accessory.has_value();
    // Nothing has been sent yet: the count is the whole of the radio's.
    if (ok)
        if (const std::optional<size_t> writes = radio_writes(role, *accessory)) journal.expect_sent(*writes);
    ok = ok && write_accessory(*accessory, journal);
    if (ok && !trunked()) ok = program_modes(role, journal);
    box.set_unit(unit_label(unit));
    ok = ok && !journal.refused() && verified(unit, journal);
    return progress.ended(ended(journal, ok));
}

// The transmitter (or single radio) at the selector, connection open: the
// serial check, its read for the safety copy, the station facts an archive
// file does not carry (the header variant, the board option flag, taken
// from the radio as a READ takes them), then its writes.
Step ProgramRun::transmitter_step(SequenceProgress& box, SafetyCopy& safety) {
    const int role = radio_config.repeater;
    box.set_unit(unit_label(UnitKind::transmitter));
    if (check_serial() != Serial::matches) return Step::failed;
    if (!read_for_copy(role, box, safety)) return Step::failed;
    if (editor::codeplug_from_archive && !read_station_facts(radio_config, unit_memory())) return Step::failed;
    return write_radio(role, box, safety);
}

// The receiver is written only when it was read for the safety copy
// before the first write; otherwise its step fails without a connection.
bool ProgramRun::receiver_ready(const SafetyCopy& safety) const {
    return !options_.safety_copy || safety.radio_read(2);
}

// The board, at its own rate: its image and the read-back. Written only
// when it was read for the safety copy before the first write. The station
// kind and option byte only when a radio gave the station's facts.
Step ProgramRun::board_step(SequenceProgress& box, SafetyCopy& safety, bool facts_known) {
    box.set_unit(unit_label(UnitKind::board));
    if (options_.safety_copy && !safety.board_read()) return Step::failed;
    WriteJournal journal = unit_journal(safety);
    UnitInProgress progress(UnitKind::board, journal, options_);
    bool ok = !options_.safety_copy || read_remote_board_targets(radio_config, unit_memory());
    if (ok && flat_digital_audio(radio_config)) sequence_host().tell(Notice::flat_digital_audio);
    ok = ok && write_remote_board(radio_config, journal, facts_known);
    ok = ok && !journal.refused() && verified(UnitKind::board, journal);
    return progress.ended(ended(journal, ok));
}

bool nothing_sent_to(UnitKind unit) { return unit_report(unit).outcome == UnitOutcome::not_programmed; }

int ProgramRun::remote_path() {
    int result = 0;
    if (!prompt_position(3, true)) return kProgramDeclined;
    const bool radios = codeplug_has_radios();
    const bool repeater = radios && radio_config.repeater == 1;
    if (radios) unit_report(UnitKind::transmitter);
    if (repeater) unit_report(UnitKind::receiver);
    unit_report(UnitKind::board);
    SafetyCopy safety;
    SequenceProgress box(Sequence::program);
    bool declined = false;
    bus::close_any_connection();  // one a cut off transfer left open
    bus::use_board_rate();
    bus::open_step1();
    if (bus::bus_error != 0) {
        show_not_answering("REMOTE BOARD");
        result = kBoardFailed;
    } else {
        // Every unit is read before the first write: the board, the
        // receiver, then the transmitter, whose connection goes on to its
        // writes.
        if (options_.safety_copy) {
            box.set_unit(unit_label(UnitKind::board), "safety copy");
            safety.read_board(unit_memory());
        }
        if (repeater && options_.safety_copy) {
            bus::use_board_rate();
            bus::select_receiver();
            if (open_unit_connection(unit_label(UnitKind::receiver))) read_for_copy(2, box, safety);
            bus::close_connection();
        }
        Step tx = Step::done;
        if (radios) {
            bus::use_board_rate();
            bus::select_transmitter();
            tx = open_unit_connection(unit_label(UnitKind::transmitter)) ? transmitter_step(box, safety) : Step::failed;
            if (tx == Step::failed) result = kTransmitterFailed;
            declined = tx == Step::declined;
            bus::close_connection();
            bus::use_board_rate();
            sequence_host().unit_ended(result == 0 ? "TRANSMITTER Completed" : "TRANSMITTER Failed");
        }
        if (!declined && result == 0 && repeater) {
            bus::use_board_rate();
            bus::select_receiver();
            const bool open = receiver_ready(safety) && open_unit_connection(unit_label(UnitKind::receiver));
            const Step rx = open ? write_radio(2, box, safety) : Step::failed;
            if (rx == Step::failed) result += kReceiverFailed;
            declined = rx == Step::declined;
            bus::close_connection();
            bus::use_board_rate();
        }
        // A station that refused, or whose transmitter was not reached, gets
        // nothing: its board keeps what it holds.
        const bool radios_began = !radios || tx != Step::failed || !nothing_sent_to(UnitKind::transmitter);
        if (!declined && radios_began && !held(UnitKind::board)) {
            result += kBoardFailed;
        } else if (!declined && radios_began) {
            const Step board = board_step(box, safety, radios);
            if (board == Step::failed) result += kBoardFailed;
            declined = board == Step::declined;
        }
    }
    box.close();
    sequence_host().unit_ended(result < kReceiverFailed ? "RECEIVER Completed" : "RECEIVER Failed");
    bus::use_board_rate();
    bus::close_step();
    return declined ? kProgramDeclined : result;
}

int ProgramRun::selector_path() {
    int result = 0;
    const bool repeater = radio_config.repeater == 1;
    unit_report(UnitKind::transmitter);
    if (repeater) unit_report(UnitKind::receiver);
    SafetyCopy safety;
    // A repeater's receiver is read first, at position 2, as a READ goes:
    // the station is whole in its safety copy before the transmitter's
    // first write.
    if (repeater && options_.safety_copy) {
        if (!prompt_position(2, false)) return kProgramDeclined;
        SequenceProgress box(Sequence::program);
        bus::close_any_connection();  // one a cut off transfer left open
        if (open_unit_connection(unit_label(UnitKind::receiver))) read_for_copy(2, box, safety);
        bus::close_connection();
    }
    if (!prompt_position(1, false)) return kProgramDeclined;
    Step tx = Step::done;
    {
        SequenceProgress box(Sequence::program);
        bus::close_any_connection();  // one a cut off transfer left open
        tx = open_unit_connection(unit_label(UnitKind::transmitter)) ? transmitter_step(box, safety) : Step::failed;
        if (tx == Step::failed) result = kTransmitterFailed;
        bus::close_connection();
    }
    if (tx == Step::declined) return kProgramDeclined;
    if (result != 0 || !repeater) return result;
    if (!receiver_ready(safety)) return result + kReceiverFailed;

    if (!prompt_position(2, false)) return kProgramDeclined;
    SequenceProgress box(Sequence::program);
    bus::close_any_connection();
    const Step rx = open_unit_connection(unit_label(UnitKind::receiver)) ? write_radio(2, box, safety) : Step::failed;
    if (rx == Step::failed) result += kReceiverFailed;
    sequence_host().unit_ended(result == 0 ? "RECEIVER Completed" : "RECEIVER Failed");
    bus::close_connection();
    box.close();
    return rx == Step::declined ? kProgramDeclined : result;
}

// Mode 1's receive and transmit sides as a radio of `role` gets them.
struct ModeValues {
    ModeSide rx;
    ModeSide tx;
};

ModeValues values_of(const RadioConfig& record, int slot, int role) {
    ModeValues v;
    v.rx = {record.receiver.frequency[slot], record.receiver.squelch_type[slot], record.receiver.squelch_code[slot]};
    v.tx = {record.transmitter.frequency[slot], record.transmitter.squelch_type[slot],
            record.transmitter.squelch_code[slot]};
    if (role == 1) v.rx.frequency += kTransmitterOffsetKhz;
    if (role == 2) v.tx.frequency = 0.0;  // a receiver does not transmit
    return v;
}

}  // namespace

int program_sequence(const ProgramOptions& options) {
    report_in_force = {};
    sequence_host().enter(Sequence::program);
    int result = 0;
    // A board read alone has no modes to check: no radio gets them.
    if (!trunked() && codeplug_has_radios() && !check_duplicate_modes()) result = kProgramDeclined;
    // A codeplug whose radio part is reset values programs nothing: the
    // serial check and the board's facts come from the radio, and a
    // repeater's transmitter takes its receive side from the receiver's
    // part.
    if (result == 0 && codeplug_has_radios()) {
        const bool repeater = radio_config.repeater == 1;
        const editor::HeldUnits& h = editor::codeplug_held;
        if (!h.transmitter || (repeater && !h.receiver)) {
            unit_report(UnitKind::transmitter);
            if (repeater) unit_report(UnitKind::receiver);
            if (radio_config.remote_installed == 1) unit_report(UnitKind::board);
            held(UnitKind::transmitter);
            if (repeater) held(UnitKind::receiver);
            result = kTransmitterFailed;
        }
    }
    try {
        ProgramRun run(options);
        if (result == 0) result = radio_config.remote_installed == 1 ? run.remote_path() : run.selector_path();
    } catch (const platform::ShutdownRequested&) {
        // The program ends here: what it wrote is told once the terminal
        // is put back.
        if (report_in_force.anything_written()) {
            interrupted_note.clear();
            for (const std::string& line : partial_program_lines(report_in_force))
                if (!line.empty()) interrupted_note += (interrupted_note.empty() ? "PROGRAM " : "\n") + line;
        }
        throw;
    }
    sequence_host().leave(Sequence::program);
    return result;
}

const ProgramReport& last_program_report() { return report_in_force; }
const std::string& interrupted_program_note() { return interrupted_note; }

std::pair<std::string, std::string> not_held_lines(const ProgramReport& report) {
    std::string units;
    for (const UnitKind unit : report.not_held) units += (units.empty() ? "" : ", ") + std::string(unit_label(unit));
    if (units.empty()) return {};
    return {"Not Held By The Copy, Not Programmed:", units};
}

std::vector<std::string> partial_program_lines(const ProgramReport& report) {
    std::vector<std::string> lines{report.safety_copy.empty() ? std::string("STOPPED. NO SAFETY COPY KEPT")
                                                              : "STOPPED. SAFETY COPY " + report.safety_copy};
    for (const UnitReport& u : report.units) {
        const char* outcome = u.outcome == UnitOutcome::programmed          ? "PROGRAMMED"
                              : u.outcome == UnitOutcome::partly_programmed ? "PARTLY PROGRAMMED"
                                                                            : "NOT PROGRAMMED";
        lines.push_back(std::string(unit_label(u.unit)) + ": " + outcome);
    }
    while (lines.size() < 4) lines.emplace_back();
    return lines;
}

bool check_duplicate_modes() {
    RadioConfig& record = radio_config;
    std::vector<int> numbers;
    const int count = record.mode_count;
    if (count > editor::kMaxModes) {
        // No page holds them: the page in memory is all there is.
        for (int slot = 1; slot <= editor::kModeSlots; ++slot) numbers.push_back(record.mode_number[slot]);
    } else {
        walk_modes(record, count, PageUse::encode, [&](int, int slot) {
            numbers.push_back(record.mode_number[slot]);
            return true;
        });
    }
    std::set<int> seen;
    const bool duplicated = std::any_of(numbers.begin(), numbers.end(), [&](int n) { return !seen.insert(n).second; });
    return !duplicated || sequence_host().ask(Question::duplicate_modes);
}

std::array<uint16_t, 6> expected_pin_words(int role, bool is_trunked, uint8_t first_mode_flags) {
    if (is_trunked) return {0x0000, 0x0000, 0x0000, 0x0000, 0x2002, 0xC001};
    switch (role) {
    case 0: return {0x2006, 0x2000, 0x2000, 0x2003, 0xA002, 0xA003};
    case 1:
        if ((first_mode_flags & 0x03) != 0) return {0x2006, 0x2000, 0x2000, 0x2003, 0x2000, 0xE000};
        return {0x2006, 0x2000, 0x2000, 0x2003, 0x2000, 0xA000};
    default: break;
    }
    return {0x2006, 0x2000, 0xA003, 0x2000, 0xA002, 0xA000};
}

bool check_accessory(int role, CodeplugMemory& memory) {
    const std::optional<AccessoryPlan> plan = ask_accessory(role, memory);
    return plan && write_accessory(*plan, memory);
}

bool program_modes(int role, CodeplugMemory& memory) {
    RadioConfig& record = radio_config;
    const std::optional<ModeTable> table = read_mode_table(memory);
    if (!table) return false;
    if (modes_question(*table)) {
        // Declining leaves the radio unprogrammed: that is no success.
        if (!sequence_host().ask(role == 2 ? Question::receiver_modes_not_one : Question::transmitter_modes_not_one))
            return false;
    }
    const uint16_t first = table->first;
    if (!write_timeout_timer(first, record, memory)) return false;
    if (record.model_variant == 1 && !write_header_variant(memory)) return false;

    // The radio's own records, never more: programming does not change
    // their number or placement.
    const int count = std::min<int>(record.mode_count, std::max(table->count, 0));
    std::optional<ModeValues> first_mode;
    const bool written = walk_modes(record, count, PageUse::encode, [&](int position, int slot) {
        // A repeater's radios get mode 1's values in every record.
        ModeValues v = values_of(record, slot, role);
        if (record.repeater == 1) {
            if (!first_mode) first_mode = v;
            v = *first_mode;
        }
        const uint16_t address = mode_address(first, position);
        return write_mode(address, v.rx, v.tx, record, memory) && write_mode_checksum(address, memory);
    });
    if (!written) return false;
    // The numbers go in after the checksums; a record whose number changes
    // gets its checksum again.
    if (role != 2 && !write_mode_numbers(first, count, record, memory)) return false;
    return true;
}

}  // namespace radio
