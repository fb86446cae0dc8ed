#include "platform/serial.h"

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "platform/host.h"
#include "platform/serial_facts.h"
#include "platform/serial_rate.h"

namespace platform {

CharFormat char_format(uint8_t line_control) {
    CharFormat format;
    format.data_bits = 5 + (line_control & 0x03);
    format.stop_bits = (line_control & 0x04) != 0 ? 2 : 1;
    if ((line_control & 0x08) != 0) {
        const bool even = (line_control & 0x10) != 0;
        const bool stick = (line_control & 0x20) != 0;
        format.parity = stick ? (even ? 'S' : 'M') : (even ? 'E' : 'O');
    }
    return format;
}

std::string format_name(uint8_t line_control) {
    const CharFormat f = char_format(line_control);
    return std::to_string(f.data_bits) + f.parity + std::to_string(f.stop_bits);
}

std::optional<MarkedInput::Char> MarkedInput::feed(uint8_t byte) {
    switch (state_) {
    case State::plain:
        if (byte != 0xFF) return Char{byte, false};
        state_ = State::after_ff;
        return std::nullopt;
    case State::after_ff:
        if (byte == 0x00) {
            state_ = State::after_ff_00;
            return std::nullopt;
        }
        state_ = State::plain;
        // 0xFF 0xFF is a data 0xFF; anything else after 0xFF is no mark
        // the kernel makes, so the character is not to be trusted.
        return Char{byte, byte != 0xFF};
    case State::after_ff_00: state_ = State::plain; return Char{byte, true};
    }
    return std::nullopt;
}

std::string com_device(int port) {
    const bool second = port == 2;
    const char* named = std::getenv(second ? "KORVALIS_COM2" : "KORVALIS_COM1");
    if (named != nullptr && named[0] != '\0') return named;
    return second ? "/dev/ttyS1" : "/dev/ttyS0";
}

namespace {

constexpr tcflag_t kFormatBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

SerialFault injected;

// Settings of one port's device as the program found them.
struct FoundSettings {
    bool taken = false;
    struct termios tio {};
    serial_rate::Speeds speeds;
};
FoundSettings found[3];  // by port number; 0 unused

int port_index(int port) { return port == 2 ? 2 : 1; }

bool take_settings(int fd, FoundSettings& s) {
    if (tcgetattr(fd, &s.tio) != 0) return false;
    if (!serial_rate::get_speeds(fd, s.speeds)) s.speeds = {};
    s.taken = true;
    return true;
}

void make_raw(struct termios& t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON |
                                        IXOFF | IXANY | IMAXBEL);
    t.c_iflag |= INPCK | PARMRK;
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &=
        ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOPRT | ECHOKE | ISIG | IEXTEN);
    // Modem lines are ignored, and nothing may hold back a character.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

tcflag_t format_flags(uint8_t line_control) {
    const CharFormat f = char_format(line_control);
    constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tcflag_t flags = sizes[f.data_bits - 5];
    if (f.stop_bits == 2) flags |= CSTOPB;
    switch (f.parity) {
    case 'E': flags |= PARENB; break;
    case 'O': flags |= PARENB | PARODD; break;
    case 'M': flags |= PARENB | CMSPAR | PARODD; break;
    case 'S': flags |= PARENB | CMSPAR; break;
    default: break;
    }
    return flags;
}

// Within 2 %: a UART still frames the characters.
bool close_enough(unsigned got, unsigned wanted) {
    const unsigned tolerance = wanted / 50;
    return got + tolerance >= wanted && got <= wanted + tolerance;
}

class ComPort final : public SerialLine {
public:
    void select(int port);
    void close_port();
    // An open or loss fault first; else a rate the adapter would not take,
    // which stays told while the adapter is held. Always with the device.
    PortStatus status() const {
        PortStatus s = status_.any() ? status_ : rate_status_;
        s.port = port_;
        s.device = com_device(port_);
        return s;
    }

    void set_line(unsigned baud, uint8_t line_control) override;
    void restore_format() override;
    int64_t now_us() override;
    void discard_input() override;
    void write_char(uint8_t c) override;
    std::optional<LineChar> read_char(int64_t deadline_us) override;

private:
    bool open_port();
    void read_available();
    void lost();
    void set_fault(PortFault fault, int system_error = 0);
    void note_holder();

    int port_ = 1;
    int fd_ = -1;
    bool is_pty_ = false;
    int low_latency_was_ = -1;
    bool has_counters_ = false;
    serial_rate::ErrorCounts counts_;
    bool parity_on_ = false;
    MarkedInput decoder_;
    std::deque<LineChar> pending_;
    PortStatus status_;
    PortStatus rate_status_;
};

ComPort the_port;

void ComPort::set_fault(PortFault fault, int system_error) {
    status_ = {};
    status_.fault = fault;
    status_.system_error = system_error;
}

void ComPort::note_holder() {
    if (const std::optional<DeviceHolder> holder = device_holder(com_device(port_))) {
        status_.holder_pid = holder->pid;
        status_.holder_name = holder->name;
    }
}

void ComPort::select(int port) {
    const int index = port_index(port);
    if (index == port_) return;
    close_port();
    port_ = index;
    status_ = {};
    rate_status_ = {};
}

bool ComPort::open_port() {
    const std::string path = com_device(port_);
    int fd = -1;
    if (injected.open_error != 0)
        errno = injected.open_error;
    else
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO: set_fault(PortFault::missing, error); break;
        case EBUSY: set_fault(PortFault::held, error); break;
        case EACCES:
        case EPERM: set_fault(PortFault::no_permission, error); break;
        default: set_fault(PortFault::cannot_open, error); break;
        }
        if (status_.fault == PortFault::held) note_holder();
        return false;
    }
    if (!isatty(fd)) {
        ::close(fd);
        set_fault(PortFault::not_serial, ENOTTY);
        return false;
    }
    // TIOCEXCL keeps others out, but not root: the lock holds for everyone
    // who asks for it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        set_fault(PortFault::held, error);
        note_holder();
        return false;
    }
    (void)ioctl(fd, TIOCEXCL);

    FoundSettings& s = found[port_];
    if (!s.taken) take_settings(fd, s);
    remember_tty_settings(fd);
    low_latency_was_ = serial_rate::enable_low_latency(fd);
    has_counters_ = serial_rate::get_error_counts(fd, counts_);
    struct stat st {};
    // Pseudo-terminal slaves: majors 136 to 143.
    is_pty_ = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
    fd_ = fd;
    decoder_.reset();
    pending_.clear();
    status_ = {};
    rate_status_ = {};
    return true;
}

void ComPort::close_port() {
    if (fd_ < 0) return;
    const FoundSettings& s = found[port_];
    if (s.taken) {
        tcsetattr(fd_, TCSANOW, &s.tio);
        if (s.speeds.output != 0) serial_rate::set_speeds(fd_, s.speeds);
    }
    if (low_latency_was_ == 0) serial_rate::set_low_latency(fd_, false);
    forget_tty_settings(fd_);
    (void)ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
    pending_.clear();
    rate_status_ = {};
}

void ComPort::lost() {
    const int error = errno;
    forget_tty_settings(fd_);
    ::close(fd_);
    fd_ = -1;
    pending_.clear();
    rate_status_ = {};
    set_fault(PortFault::lost, error);
}

void ComPort::set_line(unsigned baud, uint8_t line_control) {
    parity_on_ = (line_control & 0x08) != 0;
    // A device that was missing may have come back.
    if (fd_ < 0 && !open_port()) return;
    struct termios t {};
    if (tcgetattr(fd_, &t) != 0) {
        lost();
        return;
    }
    make_raw(t);
    t.c_cflag = (t.c_cflag & ~kFormatBits) | format_flags(line_control);
    tcsetattr(fd_, TCSANOW, &t);
    serial_rate::set_speeds(fd_, {baud, baud});
    discard_input();

    status_ = {};
    // Some adapters round odd rates: say so rather than talk past the units.
    // The adapter that cannot run a rate stays told until it runs it.
    serial_rate::Speeds got;
    if (!serial_rate::get_speeds(fd_, got)) got = {};
    if (injected.asked_rate != 0 && injected.asked_rate == baud) got = {injected.got_rate, injected.got_rate};
    if (!close_enough(got.output, baud) || !close_enough(got.input, baud)) {
        rate_status_ = {};
        rate_status_.fault = PortFault::rate_not_taken;
        rate_status_.asked_rate = baud;
        rate_status_.got_rate = close_enough(got.output, baud) ? got.input : got.output;
        return;
    }
    if (rate_status_.asked_rate == baud) rate_status_ = {};
    // A pseudo-terminal keeps the speed but always carries 8 data bits
    // without parity: only the speed tells there.
    struct termios back {};
    if (!is_pty_ && tcgetattr(fd_, &back) == 0 && (back.c_cflag & kFormatBits) != format_flags(line_control)) {
        set_fault(PortFault::format_not_taken);
        status_.line_control = line_control;
    }
}

void ComPort::restore_format() {
    if (fd_ < 0) return;
    const FoundSettings& s = found[port_];
    if (!s.taken) return;
    struct termios t {};
    if (tcgetattr(fd_, &t) != 0) return;
    // Raw mode stays: a canonical, echoing line would echo bus traffic back
    // and swallow the request's lead byte.
    t.c_cflag = (t.c_cflag & ~kFormatBits) | (s.tio.c_cflag & kFormatBits);
    tcsetattr(fd_, TCSANOW, &t);
    if (s.speeds.output != 0) serial_rate::set_speeds(fd_, s.speeds);
    parity_on_ = (s.tio.c_cflag & PARENB) != 0;
    discard_input();
}

int64_t ComPort::now_us() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

void ComPort::discard_input() {
    pending_.clear();
    decoder_.reset();
    if (fd_ < 0) return;
    tcflush(fd_, TCIFLUSH);
    // Errors of what was thrown away must not be blamed on what comes next.
    if (has_counters_) serial_rate::get_error_counts(fd_, counts_);
}

void ComPort::write_char(uint8_t c) {
    if (fd_ < 0) return;
    // A character the driver does not take finds no echo, which says it all.
    (void)!::write(fd_, &c, 1);
}

std::optional<LineChar> ComPort::read_char(int64_t deadline_us) {
    for (;;) {
        check_shutdown();
        if (!pending_.empty()) {
            const LineChar c = pending_.front();
            pending_.pop_front();
            return c;
        }
        const int64_t now = now_us();
        if (now >= deadline_us) return std::nullopt;

        struct pollfd fds[2];
        nfds_t count = 0;
        const int line_slot = fd_ >= 0 ? static_cast<int>(count++) : -1;
        if (line_slot >= 0) fds[line_slot] = {fd_, POLLIN, 0};
        if (shutdown_wake_fd() >= 0) fds[count++] = {shutdown_wake_fd(), POLLIN, 0};
        const int64_t wait = deadline_us - now;
        const struct timespec limit {
            static_cast<time_t>(wait / 1'000'000), static_cast<long>((wait % 1'000'000) * 1000)
        };
        if (ppoll(fds, count, &limit, nullptr) <= 0) continue;
        if (line_slot < 0) continue;  // the wake pipe: check_shutdown throws
        const short events = fds[line_slot].revents;
        if ((events & POLLIN) != 0)
            read_available();
        else if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            lost();
    }
}

void ComPort::read_available() {
    uint8_t bytes[256];
    const ssize_t got = ::read(fd_, bytes, sizeof bytes);
    if (got < 0) {
        if (errno != EAGAIN && errno != EINTR) lost();
        return;
    }
    if (got == 0) {  // hung up
        lost();
        return;
    }
    std::vector<LineChar> chars;
    bool any_marked = false;
    for (ssize_t i = 0; i < got; ++i) {
        const std::optional<MarkedInput::Char> c = decoder_.feed(bytes[i]);
        if (!c) continue;
        chars.push_back({c->value, c->marked ? CharFault::parity : CharFault::none});
        any_marked = any_marked || c->marked;
    }
    // The mark does not say which error it was. Without parity it cannot be
    // a parity error; the counters tell where the device keeps them. An
    // overrun is never marked: it only shows in the counters.
    CharFault marked_as = parity_on_ ? CharFault::parity : CharFault::framing;
    serial_rate::ErrorCounts now;
    if (has_counters_ && serial_rate::get_error_counts(fd_, now)) {
        const bool framing_rose = now.framing > counts_.framing;
        counts_ = now;
        if (framing_rose) {
            marked_as = CharFault::framing;
            if (!any_marked && !chars.empty()) chars.front().fault = CharFault::framing;
        }
    }
    for (LineChar& c : chars) {
        if (c.fault != CharFault::none) c.fault = marked_as;
        pending_.push_back(c);
    }
}

}  // namespace

void save_com_settings() {
    for (int port : {1, 2}) {
        FoundSettings& s = found[port];
        if (s.taken) continue;
        const std::string path = com_device(port);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (isatty(fd)) take_settings(fd, s);
        ::close(fd);
    }
}

void select_com_port(int port) { the_port.select(port); }

SerialLine& com_line() { return the_port; }

void restore_com_settings() {
    the_port.close_port();
    // The run is over: a later start takes the settings afresh.
    for (FoundSettings& s : found) s = {};
}

PortStatus com_status() { return the_port.status(); }

void inject_serial_fault(const SerialFault& fault) { injected = fault; }

}  // namespace platform
