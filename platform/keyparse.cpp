#include "platform/keyparse.h"

#include <array>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr uint8_t kEsc = 0x1B;
// Longer than any key sequence; anything longer is garbage and dropped.
constexpr size_t kMaxSequence = 32;

// ---- The PC keyboard ----------------------------------------------------

// A table entry: 0 nothing, 0x100 | scan an extended key, else a character.
constexpr uint16_t E(uint8_t scan) { return static_cast<uint16_t>(0x100 | scan); }
constexpr uint16_t C(char ch) { return static_cast<uint16_t>(ch); }
constexpr uint16_t kNone = 0;

struct KeyCodes {
    uint16_t plain, shift, ctrl, alt;
};

// Indexed by PcKey. F1-F10 follow a pattern and are computed in dos_key.
constexpr std::array<KeyCodes, 24> kKeyCodes = {{
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {E(0x85), E(0x87), E(0x89), E(0x8B)},  // F11
    {E(0x86), E(0x88), E(0x8A), E(0x8C)},  // F12
    {E(0x47), C('7'), E(0x77), E(0x97)},   // Home
    {E(0x48), C('8'), E(0x8D), E(0x98)},   // Up
    {E(0x49), C('9'), E(0x84), E(0x99)},   // PgUp
    {E(0x4B), C('4'), E(0x73), E(0x9B)},   // Left
    {E(0x4C), C('5'), E(0x8F), kNone},     // Centre (keypad 5)
    {E(0x4D), C('6'), E(0x74), E(0x9D)},   // Right
    {E(0x4F), C('1'), E(0x75), E(0x9F)},   // End
    {E(0x50), C('2'), E(0x91), E(0xA0)},   // Down
    {E(0x51), C('3'), E(0x76), E(0xA1)},   // PgDn
    {E(0x52), C('0'), E(0x92), E(0xA2)},   // Ins
    {E(0x53), C('.'), E(0x93), E(0xA3)},   // Del
    {E(0x0F), E(0x0F), kNone, kNone},      // BackTab
}};

std::optional<DosKey> from_code(uint16_t code) {
    if (code == kNone) return std::nullopt;
    if (code & 0x100) return DosKey::ext(static_cast<uint8_t>(code));
    return DosKey::plain(static_cast<uint8_t>(code));
}

// ---- Escape sequences ---------------------------------------------------

enum class Grammar { Incomplete, Complete, Broken };

bool is_final(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool is_printable(uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// Where a sequence stands by the general shape of terminal sequences:
// CSI (Esc [ params intermediates final), SS3 (Esc O params final), the
// Linux console's Esc [ [ letter, or Esc and one character (Alt).
Grammar classify(std::string_view seq) {
    const size_t n = seq.size();
    if (n == 1) return Grammar::Incomplete;
    const auto last = static_cast<uint8_t>(seq.back());
    if (seq[1] == '[') {
        if (n == 2) return Grammar::Incomplete;
        if (seq[2] == '[') {
            if (n == 3) return Grammar::Incomplete;
            return is_printable(last) ? Grammar::Complete : Grammar::Broken;
        }
        // rxvt ends shifted keys with '$', an intermediate byte elsewhere.
        if (last == '$' || is_final(last)) return Grammar::Complete;
        if (last >= 0x20 && last <= 0x3F) return Grammar::Incomplete;
        return Grammar::Broken;
    }
    if (seq[1] == 'O') {
        if (n == 2 || (last >= '0' && last <= '9') || last == ';') return Grammar::Incomplete;
        return is_final(last) ? Grammar::Complete : Grammar::Broken;
    }
    return is_printable(last) ? Grammar::Complete : Grammar::Broken;
}

struct Params {
    bool private_marker = false;
    std::vector<int> values;
    int value(size_t i, int otherwise) const { return i < values.size() ? values[i] : otherwise; }
    // xterm's modifier parameter, the second one.
    unsigned modifiers() const {
        const int m = value(1, 1);
        return m >= 2 ? static_cast<unsigned>(m - 1) : 0;
    }
};

// Numbers separated by ';'; a ':' starts sub-parameters, which are ignored.
Params parse_params(std::string_view text) {
    Params p;
    if (!text.empty() && text[0] >= '<' && text[0] <= '?') p.private_marker = true;
    int current = 0;
    bool sub = false;
    for (char c : text) {
        if (c == ';') {
            p.values.push_back(current);
            current = 0;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub && current < 10000) {
            current = current * 10 + (c - '0');
        }
    }
    p.values.push_back(current);
    return p;
}

// Final letters shared by CSI and SS3 (xterm, VT220, Linux console).
std::optional<PcKey> letter_key(char final) {
    switch (final) {
    case 'A': return PcKey::Up;
    case 'B': return PcKey::Down;
    case 'C': return PcKey::Right;
    case 'D': return PcKey::Left;
    case 'E':
    case 'G': return PcKey::Centre;
    case 'F': return PcKey::End;
    case 'H': return PcKey::Home;
    case 'P': return PcKey::F1;
    case 'Q': return PcKey::F2;
    case 'R': return PcKey::F3;
    case 'S': return PcKey::F4;
    case 'Z': return PcKey::BackTab;
    default: return std::nullopt;
    }
}

// rxvt's lower-case arrows: shifted after CSI, with Ctrl after SS3.
std::optional<PcKey> rxvt_arrow(char final) {
    switch (final) {
    case 'a': return PcKey::Up;
    case 'b': return PcKey::Down;
    case 'c': return PcKey::Right;
    case 'd': return PcKey::Left;
    default: return std::nullopt;
    }
}

// Esc [ n ~ (VT220): 25-34 are F13-F20, the shifted F1-F8 of a PC keyboard
// on the Linux console and VT220-style terminals.
std::optional<DosKey> tilde_key(int n, unsigned modifiers) {
    struct Entry {
        int n;
        PcKey key;
        unsigned mods;
    };
    static constexpr Entry kEntries[] = {
        {1, PcKey::Home, 0},          {2, PcKey::Ins, 0},           {3, PcKey::Del, 0},
        {4, PcKey::End, 0},           {5, PcKey::PgUp, 0},          {6, PcKey::PgDn, 0},
        {7, PcKey::Home, 0},          {8, PcKey::End, 0},           {11, PcKey::F1, 0},
        {12, PcKey::F2, 0},           {13, PcKey::F3, 0},           {14, PcKey::F4, 0},
        {15, PcKey::F5, 0},           {17, PcKey::F6, 0},           {18, PcKey::F7, 0},
        {19, PcKey::F8, 0},           {20, PcKey::F9, 0},           {21, PcKey::F10, 0},
        {23, PcKey::F11, 0},          {24, PcKey::F12, 0},          {25, PcKey::F1, mod::kShift},
        {26, PcKey::F2, mod::kShift}, {28, PcKey::F3, mod::kShift}, {29, PcKey::F4, mod::kShift},
        {31, PcKey::F5, mod::kShift}, {32, PcKey::F6, mod::kShift}, {33, PcKey::F7, mod::kShift},
        {34, PcKey::F8, mod::kShift},
    };
    for (const Entry& e : kEntries)
        if (e.n == n) return dos_key(e.key, e.mods | modifiers);
    return std::nullopt;
}

std::optional<DosKey> decode_csi(std::string_view body) {
    const char final = body.back();
    if (body[0] == '[') {  // Linux console F1-F5
        if (final < 'A' || final > 'E') return std::nullopt;
        return dos_key(static_cast<PcKey>(static_cast<int>(PcKey::F1) + (final - 'A')));
    }
    const Params p = parse_params(body.substr(0, body.size() - 1));
    if (p.private_marker) return std::nullopt;  // a report, not a key
    switch (final) {
    case '~': return tilde_key(p.value(0, 0), p.modifiers());
    case '$': return tilde_key(p.value(0, 0), mod::kShift);
    case '^': return tilde_key(p.value(0, 0), mod::kCtrl);
    case '@': return tilde_key(p.value(0, 0), mod::kCtrl | mod::kShift);
    default: break;
    }
    if (const auto key = letter_key(final)) return dos_key(*key, p.modifiers());
    if (const auto key = rxvt_arrow(final)) return dos_key(*key, mod::kShift);
    return std::nullopt;
}

// The numeric pad in application mode sends SS3 j-y; we never ask for that
// mode, but a terminal left in it still gives the pad's characters.
std::optional<DosKey> keypad_application(char final) {
    static constexpr std::string_view kPad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') return DosKey::plain(static_cast<uint8_t>(kPad[final - 'j']));
    if (final == 'M') return DosKey::plain('\r');
    if (final == 'X') return DosKey::plain('=');
    return std::nullopt;
}

std::optional<DosKey> decode_ss3(std::string_view body) {
    const char final = body.back();
    const Params p = parse_params(body.substr(0, body.size() - 1));
    // Old xterms put the modifier alone after SS3 (Esc O 2 P).
    const unsigned modifiers =
        p.values.size() == 1 && p.values[0] >= 2 ? static_cast<unsigned>(p.values[0] - 1) : p.modifiers();
    if (const auto key = letter_key(final)) return dos_key(*key, modifiers);
    if (const auto key = rxvt_arrow(final)) return dos_key(*key, mod::kCtrl);
    return keypad_application(final);
}

// Esc and a character: the character with Alt, as a PC scan code.
std::optional<DosKey> alt_key(char ch) {
    static constexpr std::string_view kRows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static constexpr uint8_t kRowStart[] = {0x10, 0x1E, 0x2B};
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    for (size_t row = 0; row < 3; ++row) {
        const size_t at = kRows[row].find(ch);
        if (at != std::string_view::npos) return DosKey::ext(static_cast<uint8_t>(kRowStart[row] + at));
    }
    static constexpr std::string_view kTopRow = "1234567890-=";
    const size_t at = kTopRow.find(ch);
    if (at != std::string_view::npos) return DosKey::ext(static_cast<uint8_t>(0x78 + at));
    if (ch == ' ') return DosKey::plain(' ');
    return std::nullopt;
}

std::optional<DosKey> decode(std::string_view seq) {
    if (seq[1] == '[') return decode_csi(seq.substr(2));
    if (seq[1] == 'O') return decode_ss3(seq.substr(2));
    return alt_key(seq[1]);
}

}  // namespace

void DosKey::append_to(std::string& out) const {
    if (extended) out += '\0';
    out += static_cast<char>(code);
}

std::optional<DosKey> dos_key(PcKey key, unsigned modifiers) {
    const auto index = static_cast<size_t>(key);
    if (index <= static_cast<size_t>(PcKey::F10)) {
        const auto offset = static_cast<uint8_t>(index);
        if (modifiers & (mod::kAlt | mod::kMeta)) return DosKey::ext(static_cast<uint8_t>(0x68 + offset));
        if (modifiers & mod::kCtrl) return DosKey::ext(static_cast<uint8_t>(0x5E + offset));
        if (modifiers & mod::kShift) return DosKey::ext(static_cast<uint8_t>(0x54 + offset));
        return DosKey::ext(static_cast<uint8_t>(0x3B + offset));
    }
    const KeyCodes& codes = kKeyCodes[index];
    if (modifiers & (mod::kAlt | mod::kMeta)) return from_code(codes.alt);
    if (modifiers & mod::kCtrl) return from_code(codes.ctrl);
    if (modifiers & mod::kShift) return from_code(codes.shift);
    return from_code(codes.plain);
}

const std::vector<TerminfoKey>& terminfo_keys() {
    static const std::vector<TerminfoKey> keys = [] {
        std::vector<TerminfoKey> list;
        auto add = [&list](const char* capname, PcKey key, unsigned modifiers) {
            if (const auto dos = dos_key(key, modifiers)) list.push_back({capname, *dos});
        };
        // ncurses counts the function keys in dozens: kf13-kf24 are the
        // shifted ones. Beyond that terminals disagree (rxvt counts in tens),
        // and the sequences of xterm-like terminals are read without them.
        static constexpr const char* kFunctionCaps[] = {
            "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11", "kf12",
            "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22", "kf23", "kf24",
        };
        for (size_t i = 0; i < std::size(kFunctionCaps); ++i)
            add(kFunctionCaps[i], static_cast<PcKey>(i % 12), i < 12 ? 0 : mod::kShift);
        struct Named {
            const char* capname;
            PcKey key;
            unsigned modifiers;
        };
        // The keypad's own capabilities (ka1, kb2, ...) describe application
        // mode, which is never asked for; its SS3 codes read as the pad's keys.
        static constexpr Named kNamed[] = {
            {"kcuu1", PcKey::Up, 0},
            {"kcud1", PcKey::Down, 0},
            {"kcub1", PcKey::Left, 0},
            {"kcuf1", PcKey::Right, 0},
            {"khome", PcKey::Home, 0},
            {"kend", PcKey::End, 0},
            {"kpp", PcKey::PgUp, 0},
            {"knp", PcKey::PgDn, 0},
            {"kich1", PcKey::Ins, 0},
            {"kdch1", PcKey::Del, 0},
            {"kcbt", PcKey::BackTab, 0},
            {"kri", PcKey::Up, mod::kShift},
            {"kind", PcKey::Down, mod::kShift},
            {"kUP", PcKey::Up, mod::kShift},
            {"kDN", PcKey::Down, mod::kShift},
            {"kLFT", PcKey::Left, mod::kShift},
            {"kRIT", PcKey::Right, mod::kShift},
            {"kHOM", PcKey::Home, mod::kShift},
            {"kEND", PcKey::End, mod::kShift},
            {"kPRV", PcKey::PgUp, mod::kShift},
            {"kNXT", PcKey::PgDn, mod::kShift},
            {"kIC", PcKey::Ins, mod::kShift},
            {"kDC", PcKey::Del, mod::kShift},
        };
        for (const Named& n : kNamed) add(n.capname, n.key, n.modifiers);
        list.push_back({"kent", DosKey::plain('\r')});
        return list;
    }();
    return keys;
}

// ---- KeyParser ------------------------------------------------------------

void KeyParser::add_sequence(std::string_view bytes, DosKey key) {
    if (bytes.size() < 2 || bytes.size() > kMaxSequence || bytes[0] != kEsc) return;
    table_.emplace(std::string(bytes), key);
}

void KeyParser::feed(std::string_view bytes, std::string& out) {
    for (char c : bytes) feed(static_cast<uint8_t>(c), out);
}

void KeyParser::feed(uint8_t byte, std::string& out) {
    if (!sequence_.empty()) {
        sequence_byte(byte, out);
    } else if (utf8_left_ > 0) {
        utf8_byte(byte, out);
    } else {
        ground_byte(byte, out);
    }
}

void KeyParser::expire(std::string& out) {
    if (!sequence_.empty()) resolve(out);
    utf8_left_ = 0;  // half a character never arrives whole
}

void KeyParser::ground_byte(uint8_t byte, std::string& out) {
    if (byte == kEsc) {
        sequence_.assign(1, static_cast<char>(kEsc));
    } else if (byte == 0x7F) {
        out += '\b';  // the terminal's Backspace, DEL or ^H, is the PC's 8
    } else if (byte == 0x00) {
        DosKey::ext(0x03).append_to(out);  // Ctrl-@: the PC's Ctrl-2, never a bare 0
    } else if (byte < 0x80) {
        out += static_cast<char>(byte);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        utf8_cp_ = byte & 0x1Fu;
        utf8_left_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        utf8_cp_ = byte & 0x0Fu;
        utf8_left_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        utf8_cp_ = byte & 0x07u;
        utf8_left_ = 3;
    }
    // A stray continuation or invalid lead byte is dropped.
}

void KeyParser::utf8_byte(uint8_t byte, std::string& out) {
    if ((byte & 0xC0) != 0x80) {  // the character broke off: start afresh
        utf8_left_ = 0;
        feed(byte, out);
        return;
    }
    utf8_cp_ = (utf8_cp_ << 6) | (byte & 0x3Fu);
    if (--utf8_left_ > 0) return;
    if (const auto ch = unicode_to_cp437(utf8_cp_)) out += static_cast<char>(*ch);
}

void KeyParser::sequence_byte(uint8_t byte, std::string& out) {
    if (sequence_.size() == kMaxSequence) {
        // Garbage: keep its introducer so its end is still found, and let
        // nothing of it through.
        sequence_.resize(3);
        overlong_ = true;
    }
    sequence_ += static_cast<char>(byte);
    const Grammar grammar = classify(sequence_);
    if (overlong_) {
        if (grammar == Grammar::Incomplete) return;
        finish(std::nullopt, out);
        if (grammar == Grammar::Broken) feed(byte, out);
        return;
    }
    const auto known = table_lookup(sequence_);
    const bool longer = table_has_longer(sequence_);
    switch (grammar) {
    case Grammar::Complete: finish(known ? known : decode(sequence_), out); return;
    case Grammar::Incomplete:
        if (known && !longer) finish(known, out);
        return;
    case Grammar::Broken:
        if (longer) return;
        if (known) {
            finish(known, out);
            return;
        }
        // The byte cannot continue the sequence: settle what came before
        // it and take the byte afresh (Esc Esc, Esc Enter, Esc [ Esc ...).
        sequence_.pop_back();
        resolve(out);
        feed(byte, out);
        return;
    }
}

void KeyParser::finish(std::optional<DosKey> key, std::string& out) {
    sequence_.clear();
    overlong_ = false;
    if (key) key->append_to(out);
}

void KeyParser::resolve(std::string& out) {
    if (overlong_) {
        finish(std::nullopt, out);
    } else if (const auto known = table_lookup(sequence_)) {
        finish(known, out);
    } else if (sequence_.size() == 1) {
        finish(DosKey::plain(kEsc), out);
    } else if (sequence_.size() == 2) {
        finish(alt_key(sequence_[1]), out);  // Alt-[ or Alt-O typed alone
    } else {
        finish(std::nullopt, out);
    }
}

std::optional<DosKey> KeyParser::table_lookup(std::string_view bytes) const {
    const auto it = table_.find(bytes);
    if (it == table_.end()) return std::nullopt;
    return it->second;
}

bool KeyParser::table_has_longer(std::string_view prefix) const {
    const auto it = table_.upper_bound(prefix);
    return it != table_.end() && it->first.size() > prefix.size() &&
           std::string_view(it->first).substr(0, prefix.size()) == prefix;
}

}  // namespace platform
