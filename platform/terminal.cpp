// The one file that talks to ncurses. Input does not go through ncurses: the
// bytes are read from standard input and translated by KeyParser, so every
// terminal's sequences (and its terminfo strings) give the DOS key stream.
#include "platform/terminal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/keyparse.h"
#include "platform/video.h"

// Functions, not macros: curses' macro names (erase, timeout, ...) clash with C++.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace platform {
namespace {

// The terminal's settings as found, put back on close.
struct SavedSettings {
    int fd = -1;
    struct termios settings {};
};

struct TerminalState {
    bool active = false;
    SCREEN* screen = nullptr;
    std::array<SavedSettings, 2> saved{};  // standard input and output

    bool colour = false;                // colour pairs in use (else monochrome attributes)
    bool bright_colours = false;        // 16 colours: foregrounds 8-15 as bright colours, not bold
    std::array<short, 16 * 8> pairs{};  // per background * 16 + foreground; 0 = not made yet
    short next_pair = 1;

    // What the terminal shows, so only changed cells are sent.
    std::array<std::array<Cell, kScreenCols>, kScreenRows> shown{};
    bool shown_valid = false;
    uint64_t shown_generation = 0;
    int cursor_mode = -1;  // last curs_set value
    bool too_small = false;
    bool leave_asked = false;  // F10 or Ctrl-C was pressed there: the leave question is up
    std::function<std::vector<std::string>()> leave_question;
    int asked_at_rows = 0, asked_at_cols = 0;  // the size the last enlarge request was sent at

    KeyParser parser;
    uint64_t last_byte_ms = 0;

    int winch_pipe[2] = {-1, -1};
    struct sigaction old_winch {};
};

TerminalState term;

// ---- Window size changes ----------------------------------------------------

void note_resize(int) {
    const int saved_errno = errno;
    const char byte = 1;
    if (term.winch_pipe[1] >= 0) (void)!write(term.winch_pipe[1], &byte, 1);
    errno = saved_errno;
}

void install_resize_handler() {
    if (pipe2(term.winch_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    struct sigaction action {};
    action.sa_handler = note_resize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &term.old_winch);
}

void remove_resize_handler() {
    if (term.winch_pipe[0] < 0) return;
    sigaction(SIGWINCH, &term.old_winch, nullptr);
    for (int& fd : term.winch_pipe) {
        close(fd);
        fd = -1;
    }
}

bool take_resize_note() {
    if (term.winch_pipe[0] < 0) return false;
    char buf[64];
    bool noted = false;
    while (read(term.winch_pipe[0], buf, sizeof buf) > 0) noted = true;
    return noted;
}

// Asks the terminal to become 80 x 25 (the xterm window-size request; many
// terminals honour it, the rest ignore it). Once each time it is found too
// small at a new size, so a terminal that answers with another small size
// is not asked again and again.
void ask_for_full_size() {
    if (LINES == term.asked_at_rows && COLS == term.asked_at_cols) return;
    term.asked_at_rows = LINES;
    term.asked_at_cols = COLS;
    char request[32];
    std::snprintf(request, sizeof request, "\033[8;%d;%dt", kScreenRows, kScreenCols);
    putp(request);
}

void show_enlarge_request() {
    ask_for_full_size();
    erase();
    char text[96];
    std::snprintf(text, sizeof text, "Please enlarge the terminal to %d x %d (now %d x %d)", kScreenCols, kScreenRows,
                  COLS, LINES);
    mvaddnstr(0, 0, text, COLS);
    mvaddnstr(1, 0, "F10 or Ctrl-C leaves", COLS);
    curs_set(0);
    term.cursor_mode = 0;
    refresh();
}

// In place of the request to enlarge: the program's exit question, and how
// to answer it.
void show_leave_question() {
    erase();
    std::vector<std::string> lines;
    if (term.leave_question) lines = term.leave_question();
    if (lines.empty()) lines = {"Leave the program?"};
    int row = 0;
    for (const std::string& line : lines) {
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;  // the box's empty lines
        mvaddnstr(row++, 0, line.c_str() + first, COLS);
    }
    mvaddnstr(row + 1 < LINES ? row + 1 : row, 0, "F10 or Ctrl-C leaves, F2 or Esc goes back", COLS);
    curs_set(0);
    term.cursor_mode = 0;
    refresh();
}

// Takes the terminal's size; everything is sent again, since the terminal
// may have reflowed or cleared what it showed.
void apply_size() {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resize_term(ws.ws_row, ws.ws_col);  // resizeterm would repaint at once, twice over
    term.too_small = LINES < kScreenRows || COLS < kScreenCols;
    term.shown_valid = false;
    erase();
    clearok(curscr, TRUE);
    if (term.too_small) {
        if (term.leave_asked)
            show_leave_question();
        else
            show_enlarge_request();
    } else {
        term.asked_at_rows = term.asked_at_cols = 0;  // made small again later, it is asked again
        term.leave_asked = false;                     // the program's own exit box can be shown again
    }
}

// ---- Colours and attributes -------------------------------------------------

bool no_color_requested() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && value[0] != '\0';
}

void setup_colours() {
    term.colour = false;
    term.pairs.fill(0);
    term.next_pair = 1;
    if (no_color_requested() || !has_colors()) return;
    start_color();
    use_default_colors();
    term.colour = COLOR_PAIRS > 1;
    term.bright_colours = COLORS >= 16;
}

// The PC numbers its colours blue-green-red, curses red-green-blue.
short curses_colour(int pc_colour) {
    static constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    return static_cast<short>(kPcToCurses[pc_colour & 7] + (pc_colour >= 8 ? 8 : 0));
}

// Pairs are made as combinations turn up: few terminals with 8 colours
// have the 64 pairs (plus the fixed pair 0) that every combination needs.
short pair_for(int fg, int bg) {
    short& pair = term.pairs[static_cast<size_t>(bg * 16 + fg)];
    if (pair == 0 && term.next_pair < COLOR_PAIRS) {
        init_pair(term.next_pair, curses_colour(fg), curses_colour(bg));
        pair = term.next_pair++;
    }
    return pair;  // 0 (the terminal's colours) once pairs run out
}

// Backgrounds that read as light on a monochrome screen: green, cyan,
// brown and light grey.
bool light_background(int bg) { return (0xCC >> bg) & 1; }

struct Style {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    bool invisible = false;
};

Style style_for(uint8_t attr) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    Style style;
    if (attr & 0x80) style.attrs |= A_BLINK;
    if (!term.colour) {
        if (fg & 0x08) style.attrs |= A_BOLD;
        if (light_background(bg)) style.attrs |= A_REVERSE;
        style.invisible = fg == bg;  // what a colour screen shows as a plain patch
        return style;
    }
    if (term.bright_colours) {
        style.pair = pair_for(fg, bg);
    } else {
        if (fg & 0x08) style.attrs |= A_BOLD;
        style.pair = pair_for(fg & 0x07, bg);
    }
    return style;
}

// ---- Drawing ------------------------------------------------------------------

void draw_cell(int col, int row, Cell cell) {
    const Style style = style_for(cell.attr);
    const wchar_t glyph[2] = {style.invisible ? L' ' : static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
    cchar_t cc{};
    setcchar(&cc, glyph, style.attrs, style.pair, nullptr);
    // The bottom-right cell reports ERR (the cursor cannot move on) but is drawn.
    mvadd_wch(row, col, &cc);
}

void draw_changed_cells() {
    for (int row = 0; row < kScreenRows; ++row) {
        for (int col = 0; col < kScreenCols; ++col) {
            const Cell cell = screen_cell(col, row);
            Cell& shown = term.shown[static_cast<size_t>(row)][static_cast<size_t>(col)];
            if (term.shown_valid && shown == cell) continue;
            draw_cell(col, row, cell);
            shown = cell;
        }
    }
    term.shown_valid = true;
}

// curs_set: 0 hidden, 1 normal, 2 very visible. A shape on the lower scan
// lines of the 14-line monochrome cell, or a block, is the larger one; a
// start line with bit 5 set hides the cursor on the PC.
int cursor_mode_for(CursorShape shape) {
    if (!shape.visible || (shape.start & 0x20)) return 0;
    return (shape.start >= 8 || shape.end - shape.start >= 3) ? 2 : 1;
}

void place_cursor() {
    move(cursor_row(), cursor_col());
    const int mode = cursor_mode_for(cursor_shape());
    if (mode != term.cursor_mode) {
        curs_set(mode);
        term.cursor_mode = mode;
    }
}

// ---- Terminal modes -------------------------------------------------------------

void save_settings(size_t slot, int fd) {
    term.saved[slot].fd = -1;
    if (tcgetattr(fd, &term.saved[slot].settings) != 0) return;
    term.saved[slot].fd = fd;
    remember_tty_settings(fd);
}

void restore_settings() {
    for (SavedSettings& s : term.saved) {
        if (s.fd < 0) continue;
        tcsetattr(s.fd, TCSADRAIN, &s.settings);
        forget_tty_settings(s.fd);
        s.fd = -1;
    }
}

// Beyond curses' raw(): 8-bit clean, CR not turned into LF, no flow control,
// so every key arrives as the terminal sent it.
void make_input_raw(int fd) {
    struct termios t {};
    if (tcgetattr(fd, &t) != 0) return;
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | BRKINT | PARMRK);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
}

// Only the character type: numbers keep the C locale's decimal point.
void use_utf8_ctype() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void load_terminal_keys() {
    term.parser = KeyParser{};
    for (const TerminfoKey& k : terminfo_keys()) {
        const char* s = tigetstr(k.capname);
        if (s != nullptr && s != reinterpret_cast<char*>(-1)) term.parser.add_sequence(s, k.key);
    }
}

// ---- Input ------------------------------------------------------------------------

constexpr uint8_t kScanF10 = scan::kF1 + 9;

constexpr uint8_t kScanF2 = scan::kF1 + 1;

// While the terminal is too small, nobody can see the screen a key would act
// on, so keys are thrown away; only F10 and Ctrl-C are heeded: they ask the
// program's exit question (with its warning about unsaved changes), and
// once it is up F10 or Ctrl-C end the program in order, F2 or Esc go back.
void take_keys_while_too_small(std::string& out, size_t from) {
    for (size_t i = from; i < out.size(); ++i) {
        bool leave = false;
        bool back = false;
        if (out[i] == '\0') {
            if (i + 1 < out.size()) {
                const auto code = static_cast<uint8_t>(out[i + 1]);
                leave = code == kScanF10;
                back = code == kScanF2;
            }
            ++i;  // the scan code of an extended key
        } else {
            leave = out[i] == '\x03';
            back = out[i] == '\x1B';
        }
        if (leave) {
            if (term.leave_asked) throw LeaveRequested{};
            term.leave_asked = true;
            show_leave_question();
        } else if (back && term.leave_asked) {
            term.leave_asked = false;
            show_enlarge_request();
        }
    }
    out.resize(from);
}

// Reads what is waiting on standard input into the parser. A terminal that
// has gone away ends the program as a hang-up does.
void read_input(std::string& out) {
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) throw ShutdownRequested{SIGHUP};
    term.parser.feed(std::string_view(buf, static_cast<size_t>(n)), out);
    term.last_byte_ms = host_monotonic_ms();
}

// The poll time-out: the caller's limit, or less while a sequence waits for
// the escape delay.
int poll_timeout(int timeout_ms, uint64_t start) {
    const uint64_t now = host_monotonic_ms();
    auto left = [now](uint64_t since, int limit_ms) {
        const uint64_t passed = now - since;
        return passed >= static_cast<uint64_t>(limit_ms) ? 0 : limit_ms - static_cast<int>(passed);
    };
    int wait = timeout_ms < 0 ? -1 : left(start, timeout_ms);
    if (term.parser.pending()) {
        const int escape = left(term.last_byte_ms, KeyParser::kEscapeDelayMs);
        wait = wait < 0 ? escape : std::min(wait, escape);
    }
    return wait;
}

}  // namespace

bool terminal_open() {
    if (term.active) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    use_utf8_ctype();
    save_settings(0, STDIN_FILENO);
    save_settings(1, STDOUT_FILENO);
    term.screen = newterm(nullptr, stdout, stdin);
    // A terminal type this machine has no description of (a new emulator,
    // a remote login) is nearly always xterm-compatible.
    if (term.screen == nullptr) term.screen = newterm("xterm", stdout, stdin);
    if (term.screen == nullptr) {
        restore_settings();
        return false;
    }
    set_term(term.screen);
    raw();
    noecho();
    nonl();
    typeahead(-1);  // curses must not peek at the input it does not read
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    make_input_raw(STDIN_FILENO);
    def_prog_mode();
    setup_colours();
    load_terminal_keys();
    install_resize_handler();
    term.active = true;
    term.cursor_mode = -1;
    set_bell(terminal_bell);
    apply_size();
    return true;
}

void terminal_close() {
    if (!term.active) return;
    set_bell(nullptr);
    // The terminal is left blank in its own colours with the cursor at the
    // top left, so nothing of the last frame stays on a terminal without an
    // alternate screen.
    bkgdset(' ' | A_NORMAL);
    attrset(A_NORMAL);
    erase();
    move(0, 0);
    curs_set(1);
    refresh();
    // endwin leaves the cursor on the bottom row; where no alternate screen
    // gives the shell its own screen back, the cursor goes home again.
    const char* leave_alternate = tigetstr("rmcup");
    const bool alternate =
        leave_alternate != nullptr && leave_alternate != reinterpret_cast<char*>(-1) && leave_alternate[0] != '\0';
    std::string home;
    if (!alternate) {
        const char* cap = tigetstr("home");
        if (cap != nullptr && cap != reinterpret_cast<char*>(-1)) home = cap;
    }
    endwin();  // leaves the alternate screen
    if (!home.empty()) (void)!write(STDOUT_FILENO, home.data(), home.size());
    delscreen(term.screen);
    term.screen = nullptr;
    remove_resize_handler();
    restore_settings();
    term.active = false;
    term.shown_valid = false;
}

bool terminal_active() { return term.active; }

bool terminal_monochrome() {
    if (no_color_requested()) return true;
    return term.active && !term.colour;
}

void terminal_present() {
    if (!term.active) return;
    if (take_resize_note()) apply_size();
    if (term.too_small) return;  // the request to enlarge stays up
    if (term.shown_valid && term.shown_generation == video_generation()) return;
    term.shown_generation = video_generation();
    draw_changed_cells();
    place_cursor();
    refresh();
}

bool terminal_wait_input(int timeout_ms, std::string& out) {
    if (!term.active) return false;
    const size_t before = out.size();
    const uint64_t start = host_monotonic_ms();
    for (;;) {
        check_shutdown();
        terminal_present();
        struct pollfd fds[3] = {
            {STDIN_FILENO, POLLIN, 0}, {shutdown_wake_fd(), POLLIN, 0}, {term.winch_pipe[0], POLLIN, 0}};
        poll(fds, 3, poll_timeout(timeout_ms, start));
        check_shutdown();
        if (fds[0].revents != 0) read_input(out);
        if (term.parser.pending() &&
            host_monotonic_ms() - term.last_byte_ms >= static_cast<uint64_t>(KeyParser::kEscapeDelayMs))
            term.parser.expire(out);
        if (term.too_small) take_keys_while_too_small(out, before);
        if (out.size() > before) return true;
        if (timeout_ms >= 0 && host_monotonic_ms() - start >= static_cast<uint64_t>(timeout_ms)) return false;
    }
}

void terminal_set_leave_question(std::function<std::vector<std::string>()> lines) {
    term.leave_question = std::move(lines);
}

void terminal_bell() {
    if (term.active) beep();
}

}  // namespace platform
