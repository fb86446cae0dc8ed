// Terminal input bytes to the DOS keyboard character stream.
//
// A push parser: feed it the bytes as they arrive and call expire() once the
// escape delay has passed with a sequence pending (a lone Esc, or a sequence
// cut short). It has no file descriptor and no clock, so tests drive it with
// bytes alone.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One DOS keystroke: a character, or (extended) a 0 followed by a scan code.
struct DosKey {
    bool extended = false;
    uint8_t code = 0;

    static constexpr DosKey plain(uint8_t ch) { return DosKey{false, ch}; }
    static constexpr DosKey ext(uint8_t scan) { return DosKey{true, scan}; }
    void append_to(std::string& out) const;
    bool operator==(const DosKey&) const = default;
};

// The PC keys that a terminal sends as escape sequences.
enum class PcKey : uint8_t {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    Up,
    PgUp,
    Left,
    Centre,
    Right,
    End,
    Down,
    PgDn,
    Ins,
    Del,
    BackTab,
};

// Modifier bits as xterm counts them (its modifier parameter minus one).
namespace mod {
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;
constexpr unsigned kMeta = 8;  // taken as Alt
}  // namespace mod

// What the PC keyboard delivered for a key with modifiers (Alt over Ctrl over
// Shift, as the BIOS decided); nothing where it delivered nothing. Shifted
// keypad keys give the digits the numeric pad gave with Num Lock on, so
// Shift-Up is "8" and Shift-Down is "2".
std::optional<DosKey> dos_key(PcKey key, unsigned modifiers = 0);

// The terminfo capabilities that name keys, each with its DOS keystroke
// (kf13-kf24 are the shifted function keys, kri/kind Shift-Up/Down, ...).
struct TerminfoKey {
    const char* capname;
    DosKey key;
};
const std::vector<TerminfoKey>& terminfo_keys();

class KeyParser {
public:
    // How long a lone Esc waits for the rest of a sequence.
    static constexpr int kEscapeDelayMs = 25;

    // The terminal's own string for a key (from terminfo). It takes
    // precedence over the built-in reading of xterm, VT220, Linux console,
    // rxvt and tmux sequences; the first string added for a sequence stays.
    void add_sequence(std::string_view bytes, DosKey key);

    // Appends the DOS characters the byte completes to out.
    void feed(uint8_t byte, std::string& out);
    void feed(std::string_view bytes, std::string& out);

    // True while bytes wait for more (an escape sequence or UTF-8 character).
    bool pending() const { return !sequence_.empty() || utf8_left_ > 0; }

    // The escape delay has passed: a lone Esc becomes 27, a sequence cut
    // short is dropped.
    void expire(std::string& out);

private:
    void ground_byte(uint8_t byte, std::string& out);
    void utf8_byte(uint8_t byte, std::string& out);
    void sequence_byte(uint8_t byte, std::string& out);
    // Ends the pending sequence with the key it stands for, if any.
    void finish(std::optional<DosKey> key, std::string& out);
    // Ends a pending sequence that no more bytes will complete.
    void resolve(std::string& out);
    bool table_has_longer(std::string_view prefix) const;
    std::optional<DosKey> table_lookup(std::string_view bytes) const;

    std::map<std::string, DosKey, std::less<>> table_;
    std::string sequence_;   // escape sequence so far, Esc included
    bool overlong_ = false;  // sequence_ was cut down: garbage, dropped at its end
    char32_t utf8_cp_ = 0;
    int utf8_left_ = 0;
};

}  // namespace platform
