#include "bus/stx_com.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "bus/bus_trace.h"
#include "bus/port_diagnosis.h"
#include "config/config.h"
#include "platform/files.h"
#include "ui/catalogue.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace bus {

uint16_t bus_error = 0;
BusBuffer bus_buffer{};
BusBuffer block_buffer{};
ConnectionFlags connection_flags;
LineSetting line_in_force;
uint64_t bus_attempts = 0;
bool connection_may_be_held = false;
bool probe_answered = true;

namespace {

// The mark that mirrors connection_may_be_held, once asked for. A mark
// that cannot be made or removed costs at most two unanswered CLOSEs at the
// next start: nothing is shown.
std::optional<platform::MarkFile> held_connection_mark;

void note_connection_held(bool held) {
    if (held == connection_may_be_held) return;
    connection_may_be_held = held;
    if (!held_connection_mark) return;
    if (held)
        held_connection_mark->set();
    else
        held_connection_mark->clear();
}

}  // namespace

void keep_held_connection_in(std::string_view dos_path) {
    held_connection_mark.emplace(dos_path);
    connection_may_be_held = held_connection_mark->present();
}

namespace {

uint64_t epoch = 0;
uint64_t acknowledged_writes = 0;
// The last recovery that a memory request went through after: the epoch
// before the request, and the one after it.
struct RecoveredSpan {
    uint64_t from = 0;
    uint64_t to = 0;
};
std::optional<RecoveredSpan> last_recovery;

using platform::LineChar;
using platform::SerialLine;

constexpr int kAttempts = 3;
// Reply data from its second byte on (the first is one the units send and
// nobody reads) to the start of the buffer.
constexpr size_t kMovedBytes = 9;

// Borrowed from use_line and not deleted here, so the line must outlive its use.
platform::SerialLine* test_line = nullptr;

SerialLine& line() { return test_line != nullptr ? *test_line : platform::com_line(); }

// At 0.75 ms a step, 4 steps are 3000 microseconds.
int64_t steps(int n) { return n * kDelayStepUs; }

int port_number() { return config::config.com_port == 2 ? 2 : 1; }

std::string port_device() {
    return test_line != nullptr ? std::string("a test line") : platform::com_device(port_number());
}

// The port the trace last named.
int traced_port = 0;

void begin_trace(int64_t start_us) {
    if (trace_looked_at()) return;
    open_trace(start_us, port_number(), port_device());
    traced_port = port_number();
}

// The trace is opened at start-up; a bus used before it (the first-start
// setup's COMM TEST) or without it (tests) opens it at its first
// transaction, counting from that transaction's first event: its time is
// taken before the trace is asked for, and must not come before the start.
bool tracing(int64_t event_us) {
    if (!trace_looked_at()) begin_trace(event_us);
    return trace_on();
}

void trace(int64_t time_us, std::string_view what, std::span<const LineChar> chars, std::string_view note) {
    if (tracing(time_us)) trace_line(time_us, line_in_force.baud, line_in_force.line_control, what, chars, note);
}

// The digits are a minimum width: 5 with two digits gives 05. The array has room for 7 digits;
// callers ask for 2 or 4.
std::string hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Waits until nothing has been received for kQuietSteps; every character
// heard meanwhile is dropped. kBusNeverQuiet when the bus keeps talking.
uint16_t wait_quiet(SerialLine& l) {
    const int64_t start = l.now_us();
    const int64_t budget_end = start + steps(kBusySteps);
    // Two deadlines run together: this one restarts with each character heard, while budget_end
    // stays fixed and bounds the whole wait.
    int64_t quiet_end = start + steps(kQuietSteps);
    std::vector<LineChar> heard;
    uint16_t result = kBusOk;
    for (;;) {
        const std::optional<LineChar> c = l.read_char(std::min(quiet_end, budget_end));
        if (!c) {
            // The read ended in silence. If the budget ran out before the quiet period was
            // complete, that silence was too short to count as a quiet bus.
            if (quiet_end > budget_end) result = kBusNeverQuiet;
            break;
        }
        heard.push_back(*c);
        const int64_t now = l.now_us();
        // Without this check a steady talker could keep the loop going, since the quiet deadline
        // moves on with each character.
        if (now >= budget_end) {
            result = kBusNeverQuiet;
            break;
        }
        quiet_end = now + steps(kQuietSteps);
    }
    if (!heard.empty())
        trace(start, "quiet", heard, result == kBusOk ? "dropped before the request" : "the bus never fell quiet");
    return result;
}

// Sends the characters one at a time, each echo checked before the next.
uint16_t send_with_echo(SerialLine& l, const std::vector<uint8_t>& chars, size_t& sent, std::string& note) {
    for (sent = 0; sent < chars.size();) {
        const uint8_t c = chars[sent];
        // A stale character would be taken for the echo.
        l.discard_input();
        l.write_char(c);
        ++sent;
        const std::optional<LineChar> echo = l.read_char(l.now_us() + steps(kEchoSteps));
        const std::string where = "character " + std::to_string(sent);
        if (!echo) {
            note = "no echo of " + where;
            return kNoEcho;
        }
        if (echo->fault != platform::CharFault::none) {
            note = "echo of " + where + " marked " +
                   (echo->fault == platform::CharFault::parity ? "(parity)" : "(framing)");
            return kCollision;
        }
        if (echo->value != c) {
            note = "echo of " + where + " came back as " + hex(echo->value, 2);
            return kCollision;
        }
    }
    note = "echo ok";
    return kBusOk;
}

uint16_t receive_reply(SerialLine& l, ReplyReceiver& receiver, std::vector<LineChar>& heard) {
    // Elapsed time is counted in whole steps; the remainder carries over,
    // so the limits do not drift.
    int64_t last = l.now_us();
    while (receiver.state() == ReplyReceiver::State::receiving) {
        // The deadline runs from last, the time already counted, not from now; otherwise each
        // carried remainder would lengthen the limit.
        const std::optional<LineChar> c = l.read_char(last + steps(receiver.steps_left()));
        if (!c) {
            receiver.time_out();
            break;
        }
        // With 750 microsecond steps, a character 2000 after last counts as 2 steps. last moves on
        // by 1500, and the other 500 count towards the next character.
        const int elapsed = static_cast<int>((l.now_us() - last) / kDelayStepUs);
        last += steps(elapsed);
        heard.push_back(*c);
        receiver.feed(*c, elapsed);
    }
    // A time-out and a finished reply both end here; the receiver holds the verdict for either.
    return receiver.error();
}

std::string request_summary(uint16_t opcode, uint8_t length, uint16_t address) {
    return opcode_name(opcode) + " length " + std::to_string(length) + " address " + hex(address, 4);
}

std::string reply_note(uint16_t error, const BusBuffer& buffer) {
    // The buffer is read only on success, when it holds an unpacked reply: bytes 00 79 at
    // buffer[1] and buffer[2] give 0x0079, READ_BYTES.
    if (error == kBusOk)
        return "ok: " + opcode_name(static_cast<uint16_t>(buffer[1] << 8 | buffer[2])) + " length " +
               std::to_string(buffer[3]);
    return "error " + std::to_string(error) + bus_error_text(error);
}

void move_reply_data(BusBuffer& buffer) { std::copy_n(buffer.begin() + kReplyDataAt + 1, kMovedBytes, buffer.begin()); }

void program_line(LineSetting s) { bus::set_line(s.baud, s.line_control); }

// The connection's opening commands again, each as it was sent, their
// errors ignored.
void recover() {
    // The replay uses bus_transact rather than bus_request, so a command that fails here cannot
    // start another recovery. With no flags set, as after CLOSE or a select command, it only
    // programs the slow rate. The line ends at the slow or the fast radio rate; bus_request then
    // puts back the one its request used.
    ui::message_lines = {"Attempting Serial Bus Recovery.", ""};
    ui::show_message(-1);
    ui::beep();
    program_line(kRadioSlow);
    BusBuffer replay{};
    uint16_t ignored = 0;
    if (connection_flags.rate_switched) {
        // The same two data bytes that set_fast_rate sends.
        replay = {0x00, 0x04};
        bus_transact(2, SET_RATE, 2, 0, replay, ignored);
        // Done whatever the replayed SET_RATE returned, as open_connection does with
        // use_fast_rate.
        program_line(kRadioFast);
    }
    if (connection_flags.open1_sent) {
        replay = {};
        bus_transact(0, OPEN_1, 0, 0, replay, ignored);
    }
    if (connection_flags.open2_sent) {
        replay = {};
        bus_transact(0, OPEN_2, 0, 0, replay, ignored);
    }
}

void simple_request(uint16_t opcode) { bus_request(bus_error, bus_buffer, 0, 0, opcode, 0); }

void level_request(uint16_t opcode, uint8_t level) {
    bus_error = 0;
    // bus_request sets buffer[0] to 0, so the two data bytes sent are 00 and the level.
    bus_buffer[1] = level;
    bus_request(bus_error, bus_buffer, 0, 2, opcode, 2);
}

void keep_first(uint16_t& first) {
    // Has to run after each request and before the next one overwrites bus_error.
    if (first == kBusOk) first = bus_error;
}

}  // namespace

std::string opcode_name(uint16_t opcode) {
    switch (opcode) {
    case OPEN_1: return "OPEN_1";
    case OPEN_2: return "OPEN_2";
    case SET_RATE: return "SET_RATE";
    case CLOSE: return "CLOSE";
    case SELECT_RECEIVER: return "SELECT_RECEIVER";
    case SELECT_TRANSMITTER: return "SELECT_TRANSMITTER";
    case SET_RX_LEVEL: return "SET_RX_LEVEL";
    case SET_TX_LEVEL: return "SET_TX_LEVEL";
    case WRITE_BYTE: return "WRITE_BYTE";
    case READ_BYTES: return "READ_BYTES";
    case NAK: return "NAK";
    default: return "opcode 0x" + hex(opcode, 2);
    }
}

void reset_bus_state() {
    bus_error = 0;
    connection_may_be_held = false;
    held_connection_mark.reset();
    probe_answered = true;
    bus_buffer = {};
    block_buffer = {};
    connection_flags = {};
    line_in_force = {};
    bus_attempts = 0;
    last_recovery.reset();
    new_connection_epoch();
}

uint64_t connection_epoch() { return epoch; }

void new_connection_epoch() { ++epoch; }

bool only_recovered_since(uint64_t from) {
    return last_recovery && last_recovery->from == from && last_recovery->to == epoch;
}

uint64_t writes_acknowledged() { return acknowledged_writes; }

// ---- The port ----

void select_port() {
    if (test_line == nullptr) platform::select_com_port(port_number());
}

void set_line(unsigned baud, uint8_t line_control) {
    // Comes first because, without a test line, line() is the platform's COM line and should be
    // the configured port by then.
    select_port();
    line().set_line(baud, line_control);
    // Updated before the trace call below, which prints these settings.
    line_in_force = {baud, line_control};
    new_connection_epoch();
    // The header names the port the trace began on; a change of port
    // (the setup) is noted where it happens.
    if (trace_on() && port_number() != traced_port) {
        traced_port = port_number();
        trace(line().now_us(), "port", {}, "COM " + std::to_string(traced_port) + " on " + port_device());
    }
}

void open_ports(unsigned baud, uint8_t line_control) {
    // Must come before set_line changes the settings, or restore_ports would have the bus settings
    // to put back.
    platform::save_com_settings();
    set_line(baud, line_control);
}

void start_trace() { begin_trace(line().now_us()); }

bool show_trace_problem() {
    const TraceProblem problem = trace_problem();
    if (!problem.any()) return false;
    ui::status_lines = {problem.line1, problem.line2};
    ui::show_status(true, false, -1);
    return true;
}

void restore_ports() {
    platform::restore_com_settings();
    // Baud 0 makes the trace print "as found" and keeps bus_request from programming a rate after
    // a recovery.
    line_in_force = {};
    new_connection_epoch();
}

platform::PortStatus port_status() {
    if (test_line != nullptr) return {};
    return platform::com_status();
}

bool show_port_problem() {
    const PortLines lines = port_status_lines(port_status());
    if (lines.line1.empty()) return false;
    ui::status_lines = {lines.line1, lines.line2};
    ui::show_status(true, false, -1);
    return true;
}

void use_line(platform::SerialLine* l) {
    test_line = l;
    // The new line may lead to another unit, so what was read before no longer holds.
    new_connection_epoch();
}

// ---- The protocol ----

void bus_transact(int data_count, uint16_t opcode, uint8_t length, uint16_t address, BusBuffer& buffer,
                  uint16_t& error) {
    SerialLine& l = line();
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max(data_count, 0)), buffer.size());
    const std::vector<uint8_t> chars = encode_request(opcode, length, address, {buffer.data(), count});
    uint16_t result = kBusOk;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        ++bus_attempts;
        result = wait_quiet(l);
        // A bus that never falls quiet is not tried again.
        if (result == kBusNeverQuiet) break;

        const int64_t sent_at = l.now_us();
        size_t sent = 0;
        std::string note;
        result = send_with_echo(l, chars, sent, note);
        if (tracing(sent_at)) {
            std::vector<LineChar> out;
            for (size_t i = 0; i < sent; ++i) out.push_back({chars[i], platform::CharFault::none});
            trace(sent_at, "send", out, request_summary(opcode, length, address) + "; " + note);
        }
        if (result != kBusOk) continue;

        const int64_t reply_at = l.now_us();
        ReplyReceiver receiver;
        std::vector<LineChar> heard;
        result = receive_reply(l, receiver, heard);
        if (result == kBusOk) result = unpack_reply(receiver.body_chars(), buffer);
        trace(reply_at, "reply", heard, reply_note(result, buffer));
        if (result == kBusOk) break;
    }
    // A memory request that went through leaves what was read from the unit
    // standing (a write is its writer's to record); anything else, and every
    // failure, moves the epoch on. A recovery is made of such requests.
    if (result != kBusOk || (opcode != READ_BYTES && opcode != WRITE_BYTE)) new_connection_epoch();
    if (result == kBusOk && opcode == WRITE_BYTE) ++acknowledged_writes;
    error = result;
}

void bus_request(uint16_t& error, BusBuffer& buffer, uint16_t address, uint8_t length, uint16_t opcode,
                 int data_count) {
    ui::show_status_blinking(ui::st::kAccessingSerialBus);
    buffer[0] = 0x00;
    const BusBuffer request_data = buffer;
    const LineSetting request_setting = line_in_force;
    const uint64_t epoch_before = epoch;

    bus_transact(data_count, opcode, length, address, buffer, error);
    move_reply_data(buffer);
    // Nobody answered: there is no connection to recover.
    if (error == kBusOk || error == kNoAcknowledge) return;

    recover();
    // Back to the settings the request went out at: a board request at 9600
    // stays at 9600 rather than trying again at the radio's rate.
    if (request_setting.baud != 0) program_line(request_setting);
    std::copy_n(request_data.begin(), std::clamp(data_count, 0, static_cast<int>(buffer.size())), buffer.begin());
    bus_transact(data_count, opcode, length, address, buffer, error);
    move_reply_data(buffer);
    if (error == kBusOk && (opcode == READ_BYTES || opcode == WRITE_BYTE))
        last_recovery = RecoveredSpan{epoch_before, epoch};
    ui::show_message(0);
}

std::string bus_error_text(uint16_t code) {
    switch (code) {
    case kParityError: return " #1 - Parity Error";
    case kNoAcknowledge: return " #2 - No Acknowledge";
    case kInterCharDelay: return " #3 - Inter-Packet Delay Violation";
    case kInvalidChecksum: return " #4 - Invalid Checksum";
    case kNoEcho: return " #5 - Power Failure";
    case kCollision: return " #6 - Multiple Collisions";
    case kBusNeverQuiet: return " #7 - Invalid Opcode";
    case kNegativeAcknowledge: return " #8 - Negative Acknowledge";
    case kNoProgramAcknowledge: return " #9 - No-Program Acknowledge";
    default: return {};
    }
}

void show_bus_error(uint16_t code) {
    if (code == kBusOk) {
        ui::clear_status_lines();
        return;
    }
    ui::status_lines = {"Serial Bus Error:", bus_error_text(code)};
    ui::show_status(true, false, -1);
}

// ---- Connection commands ----

void set_slow_rate() {
    bus_error = 0;
    program_line(kRadioSlow);
}

void open_step1() {
    bus_error = 0;
    connection_flags.open1_sent = true;
    simple_request(OPEN_1);
    if (bus_error == 0) note_connection_held(true);
}

void open_step2() {
    bus_error = 0;
    connection_flags.open2_sent = true;
    simple_request(OPEN_2);
}

void set_fast_rate() {
    bus_error = 0;
    // Also set before the request. SET_RATE goes out at the rate still in force; the PC's own side
    // changes only with use_fast_rate, which has to follow.
    connection_flags.rate_switched = true;
    bus_buffer[1] = 0x04;
    bus_request(bus_error, bus_buffer, 0, 2, SET_RATE, 2);
}

void use_fast_rate() {
    bus_error = 0;
    program_line(kRadioFast);
}

void use_board_rate() {
    bus_error = 0;
    program_line(kBoardRate);
}

void close_step() {
    bus_error = 0;
    connection_flags = {};
    simple_request(CLOSE);
    if (bus_error == 0) note_connection_held(false);
}

void select_receiver() {
    bus_error = 0;
    // The opening commands belonged to the unit selected until now and must not be replayed to the
    // next one.
    connection_flags = {};
    simple_request(SELECT_RECEIVER);
}

void select_transmitter() {
    bus_error = 0;
    connection_flags = {};
    simple_request(SELECT_TRANSMITTER);
}

void release_port() {
    bus_error = 0;
    // After this a connection needs set_slow_rate or another rate call first, since no bus setting
    // is in force.
    line().restore_format();
    line_in_force = {};
    new_connection_epoch();
}

bool open_connection() {
    uint16_t first = kBusOk;
    set_slow_rate();
    open_step1();
    keep_first(first);
    probe_answered = first == kBusOk;
    // A unit that did not answer its probe, with all its retries, is not
    // there: the rest of the opening would only cost their retries too.
    // The line still goes to the fast rate, where the CLOSE goes out.
    if (!probe_answered) {
        use_fast_rate();
        bus_error = first;
        return false;
    }
    open_step2();
    keep_first(first);
    set_fast_rate();
    keep_first(first);
    use_fast_rate();
    bus_error = first;
    return first == kBusOk;
}

void close_connection() {
    close_step();
    // release_port sets the word to 0, so the CLOSE's result is saved across it.
    const uint16_t closed = bus_error;
    release_port();
    bus_error = closed;
}

void close_any_connection() {
    if (connection_may_be_held) {
        // Both: the board may pass the bus through to a radio in one.
        use_fast_rate();
        close_step();
        use_board_rate();
        close_step();
    }
    release_port();
    bus_error = 0;
}

void bus_line_test() {
    uint16_t first = kBusOk;
    set_slow_rate();
    open_step1();
    keep_first(first);
    close_step();
    keep_first(first);
    if (first != kBusOk) {
        // Perhaps a remote option board is at the selector.
        first = kBusOk;
        use_board_rate();
        open_step1();
        keep_first(first);
        close_step();
        keep_first(first);
    }
    // The line stays at the rate of the last attempt; the port is not released here.
    bus_error = first;
    // The bus error stays on the status lines; the PC configuration tells
    // the host's side of it below.
    show_bus_error(bus_error);
}

// ---- Radio memory ----

uint8_t read_byte(uint16_t address) {
    bus_error = 0;
    // Length 2 for one wanted byte, because the unit sends a leading byte that nobody reads.
    // bus_request drops it, which leaves the value in bus_buffer[0].
    bus_request(bus_error, bus_buffer, address, 2, READ_BYTES, 0);
    return bus_buffer[0];
}

void write_byte(uint16_t address, uint8_t value) {
    bus_error = 0;
    bus_buffer[1] = value;
    bus_request(bus_error, bus_buffer, address, 2, WRITE_BYTE, 2);
}

void read_block(std::span<uint8_t> buffer, uint16_t address) {
    uint16_t first = kBusOk;
    for (size_t done = 0; done < buffer.size();) {
        // A 10-byte read goes out as chunks of 8 and 2, with lengths 9 and 3 to cover the unread
        // leading byte. An empty buffer sends nothing and leaves the word at 0.
        const size_t chunk = std::min<size_t>(8, buffer.size() - done);
        bus_error = 0;
        bus_request(bus_error, block_buffer, address, static_cast<uint8_t>(chunk + 1), READ_BYTES, 0);
        show_bus_error(bus_error);
        keep_first(first);
        // Copied after a failed request too, so the caller must test bus_error before using the
        // bytes.
        std::copy_n(block_buffer.begin(), chunk, buffer.begin() + static_cast<std::ptrdiff_t>(done));
        // Wraps from 0xFFFF to 0x0000.
        address = static_cast<uint16_t>(address + chunk);
        done += chunk;
    }
    // A good last chunk must not hide a failed first one.
    bus_error = first;
}

std::string read_serial_number() {
    uint8_t serial[kSerialNumberLength] = {};
    read_block(serial, kSerialNumberAddress);
    // Returns all 10 characters even when the read failed, zero bytes included; the error word
    // tells the difference.
    return std::string(serial, serial + kSerialNumberLength);
}

uint8_t radio_checksum(uint16_t first, uint16_t span) {
    unsigned sum = 0;
    uint16_t first_error = kBusOk;
    // Covers span + 1 bytes. The counter is 32 bits wide because a 16-bit one could never pass a
    // span of 0xFFFF, and the loop would not end.
    for (uint32_t i = 0; i <= span; ++i) {
        sum += read_byte(static_cast<uint16_t>(first + i));
        // read_byte clears the word each time, so a failure must be caught before the next byte.
        if (first_error == kBusOk) first_error = bus_error;
    }
    bus_error = first_error;
    // A sum of 4660 leaves 52, and 256 - 52 gives 204; 52 + 204 is 256, which is 0 in a byte. The
    // outer remainder turns 256 into 0 when the sum is already a multiple of 256.
    return static_cast<uint8_t>((256 - sum % 256) % 256);
}

void set_rx_level(uint8_t level) { level_request(SET_RX_LEVEL, level); }

void set_tx_level(uint8_t level) { level_request(SET_TX_LEVEL, level); }

}  // namespace bus
