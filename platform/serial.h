// The serial ports COM 1 and COM 2 on the host, and the line interface the
// bus speaks through.
//
// COM 1 and COM 2 are the devices named by KORVALIS_COM1 / KORVALIS_COM2
// (default /dev/ttyS0, /dev/ttyS1). Both devices' settings are taken once at
// start and put back at the end; only the port in use is held open, locked
// for this program alone. The line runs raw: the bus's lead bytes 0x04 and
// 0x1C are ordinary data, nothing is translated, no flow control. Errors on
// received characters are marked by the kernel and told apart with the
// device's error counters where it keeps them.
//
// A device that is missing, held by another program or not a serial port
// behaves as a missing UART: what is written goes nowhere and nothing is
// received. Why, is kept for the technician (com_status).
//
// Waits watch the shut-down pipe and throw ShutdownRequested; nothing spins.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What the line said about a received character. Overruns and breaks count
// as framing errors: the bus treats them alike.
enum class CharFault : uint8_t { none, parity, framing };

struct LineChar {
    uint8_t value = 0;
    CharFault fault = CharFault::none;
};

// The character format of an 8250 line control byte: 0x1A is 7 data bits,
// even parity, 1 stop bit; 0x03 is 8 data bits, no parity, 1 stop bit.
struct CharFormat {
    int data_bits = 8;
    char parity = 'N';  // 'N', 'E', 'O', 'M' (mark), 'S' (space)
    int stop_bits = 1;
};
CharFormat char_format(uint8_t line_control);
// "7E1", "8N1", ...
std::string format_name(uint8_t line_control);

// Received bytes with error marking on (0xFF 0xFF is a data 0xFF; 0xFF 0x00 X
// is X received with an error) turned back into characters. A byte at a time,
// so a mark split over two reads is still understood.
class MarkedInput {
public:
    struct Char {
        uint8_t value = 0;
        bool marked = false;
    };
    // The character the byte completes, if any.
    std::optional<Char> feed(uint8_t byte);
    void reset() { state_ = State::plain; }

private:
    enum class State { plain, after_ff, after_ff_00 };
    State state_ = State::plain;
};

// The bus's view of a serial line. Times are microseconds on the line's own
// clock (the monotonic clock for a real port).
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // Programs speed and character format (an 8250 line control byte).
    virtual void set_line(unsigned baud, uint8_t line_control) = 0;
    // Puts back the speed and character format found at start; raw mode stays.
    virtual void restore_format() = 0;
    virtual int64_t now_us() = 0;
    // Drops everything received and not yet taken.
    virtual void discard_input() = 0;
    virtual void write_char(uint8_t c) = 0;
    // The next received character, waiting until deadline_us at most.
    virtual std::optional<LineChar> read_char(int64_t deadline_us) = 0;
};

// The device of COM `port` (2 is COM 2, anything else COM 1).
std::string com_device(int port);

// Takes the settings of both ports' devices as they are now, those that
// exist; COM 2 is only looked at, not held. Once per run.
void save_com_settings();

// Makes COM `port` the line in use: the other port, if the program held it,
// gets its full saved settings back and is closed. The device itself is
// opened by the line's next set_line.
void select_com_port(int port);

// The line of the selected port.
SerialLine& com_line();

// Puts back the full saved settings of the port in use and closes it; the
// saved settings are then forgotten (a new start takes them again).
void restore_com_settings();

// Why the selected port cannot carry the bus, as the host found it at the
// last programming of the line. The screens word it; this says only what
// failed and the facts behind it.
enum class PortFault : uint8_t {
    none,
    missing,           // no such device
    no_permission,     // the device refused this user
    held,              // another program has it
    not_serial,        // the name is not a terminal device
    cannot_open,       // another error of the open
    rate_not_taken,    // the driver ran another rate than asked (read back)
    format_not_taken,  // the driver kept another character format
    lost,              // the device went away while in use
};

struct PortStatus {
    PortFault fault = PortFault::none;
    int port = 1;
    std::string device;        // the host device behind the port
    int system_error = 0;      // errno of the failing call, 0 if none
    unsigned asked_rate = 0;   // rate_not_taken: the rate asked
    unsigned got_rate = 0;     //   and the rate the driver reported
    uint8_t line_control = 0;  // format_not_taken: the format asked
    int holder_pid = 0;        // held: the holding process, 0 if unknown
    std::string holder_name;   //   and its command name
    bool any() const { return fault != PortFault::none; }
};
PortStatus com_status();

// Tests: faults the test machine cannot make. While set, opening a COM
// device fails with open_error (0: no such fault), and a rate of asked_rate
// reads back as got_rate. A default SerialFault clears them.
struct SerialFault {
    int open_error = 0;
    unsigned asked_rate = 0;
    unsigned got_rate = 0;
};
void inject_serial_fault(const SerialFault& fault);

}  // namespace platform
