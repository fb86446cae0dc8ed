// Terminal bytes in, DOS keyboard characters out.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <term.h>

#include "platform/keyparse.h"

namespace {

using platform::DosKey;
using platform::KeyParser;

// The braces pick the list constructor, so the string holds exactly two bytes with the leading 0
// among them: ext(0x3B) is 00 3B. A string made from a plain literal would end at that 0.
std::string ext(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// The parser comes by value, so a caller can hand in one loaded with sequences and have it back
// unchanged. feed appends what it can decide; bytes still held at the end are lost with the copy
// unless expire settles them.
std::string parse(std::string_view bytes, bool expire_after = false, KeyParser parser = {}) {
    std::string out;
    parser.feed(bytes, out);
    if (expire_after) parser.expire(out);
    return out;
}

// Shows a byte string readably in failure messages.
std::string visible(std::string_view s) {
    std::string out;
    // Unsigned, so that a byte from 0x80 up prints as two digits and is not widened from a
    // negative char. The pair 00 3B shows as "<00>;", since 3B is printable.
    for (unsigned char c : s) {
        char buf[8];
        if (c >= 0x21 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        }
    }
    return out;
}

struct Case {
    const char* what;
    std::string bytes;
    std::string dos;
};

// An empty result means that the bytes are swallowed. A letter after an unknown sequence shows
// that the parser found its end: after 1B [ 99 ~ the x must still arrive. In 1B [ 21 ; 3 ~ the 21
// picks F10 and the 3 Alt, giving 0x71. Some literals are split because a hex escape takes in as
// many hex digits as follow it.
const Case kSequences[] = {
    // Plain keys.
    {"Enter", "\r", "\r"},
    {"Tab", "\t", "\t"},
    {"Backspace as DEL", "\x7F", "\b"},
    {"Backspace as ^H", "\b", "\b"},
    {"Ctrl-C is a key, not a signal", "\x03", "\x03"},
    {"Ctrl-@ is never a bare 0", std::string(1, '\0'), ext(0x03)},
    {"letters and digits", "aZ28", "aZ28"},
    // Function keys in every form terminals send them.
    {"F1 SS3 (xterm, tmux)", "\x1BOP", ext(0x3B)},
    {"F1 VT220", "\x1B[11~", ext(0x3B)},
    {"F1 Linux console", "\x1B[[A", ext(0x3B)},
    {"F5 Linux console", "\x1B[[E", ext(0x3F)},
    {"F4 xterm", "\x1BOS", ext(0x3E)},
    {"F5", "\x1B[15~", ext(0x3F)},
    {"F6", "\x1B[17~", ext(0x40)},
    {"F10", "\x1B[21~", ext(0x44)},
    {"F11", "\x1B[23~", ext(0x85)},
    {"F12", "\x1B[24~", ext(0x86)},
    {"Shift-F1 xterm", "\x1B[1;2P", ext(0x54)},
    {"Shift-F1 old xterm", "\x1BO2P", ext(0x54)},
    {"Shift-F1 Linux console (F13)", "\x1B[25~", ext(0x54)},
    {"Shift-F2 xterm", "\x1B[1;2Q", ext(0x55)},
    {"Shift-F3 Linux console", "\x1B[28~", ext(0x56)},
    {"Shift-F10 xterm", "\x1B[21;2~", ext(0x5D)},
    {"Ctrl-F1", "\x1B[1;5P", ext(0x5E)},
    {"Alt-F10", "\x1B[21;3~", ext(0x71)},
    {"Shift-F12", "\x1B[24;2~", ext(0x88)},
    {"Ctrl-F1 rxvt", "\x1B[11^", ext(0x5E)},
    {"Shift-F11 rxvt", "\x1B[23$", ext(0x87)},
    // Cursor and editing keys.
    {"Up CSI", "\x1B[A", ext(0x48)},
    {"Up SS3", "\x1BOA", ext(0x48)},
    {"Down", "\x1B[B", ext(0x50)},
    {"Right", "\x1B[C", ext(0x4D)},
    {"Left", "\x1BOD", ext(0x4B)},
    {"Home CSI H", "\x1B[H", ext(0x47)},
    {"Home VT220", "\x1B[1~", ext(0x47)},
    {"Home rxvt", "\x1B[7~", ext(0x47)},
    {"End CSI F", "\x1B[F", ext(0x4F)},
    {"End SS3", "\x1BOF", ext(0x4F)},
    {"End VT220", "\x1B[4~", ext(0x4F)},
    {"End rxvt", "\x1B[8~", ext(0x4F)},
    {"PgUp", "\x1B[5~", ext(0x49)},
    {"PgDn", "\x1B[6~", ext(0x51)},
    {"Ins", "\x1B[2~", ext(0x52)},
    {"Del", "\x1B[3~", ext(0x53)},
    {"Shift-Tab", "\x1B[Z", ext(0x0F)},
    {"Keypad 5 Linux console", "\x1B[G", ext(0x4C)},
    // Shifted keypad keys give the pad's digits.
    {"Shift-Up xterm", "\x1B[1;2A", "8"},
    {"Shift-Down xterm", "\x1B[1;2B", "2"},
    {"Shift-Up rxvt", "\x1B[a", "8"},
    {"Shift-Down rxvt", "\x1B[b", "2"},
    {"Shift-Left", "\x1B[1;2D", "4"},
    {"Shift-Ins rxvt", "\x1B[2$", "0"},
    {"Ctrl-Up", "\x1B[1;5A", ext(0x8D)},
    {"Ctrl-Right rxvt", "\x1BOc", ext(0x74)},
    {"Alt-Down", "\x1B[1;3B", ext(0xA0)},
    {"keypad 8 in application mode", "\x1BOx", "8"},
    {"keypad Enter in application mode", "\x1BOM", "\r"},
    // Esc and a character is that character with Alt.
    {"Alt-X", "\x1Bx", ext(0x2D)},
    {"Alt-Q upper case", "\x1BQ", ext(0x10)},
    {"Alt-1",
     "\x1B"
     "1",
     ext(0x78)},
    {"Alt with no PC code", "\x1B!", ""},
    // Something that cannot continue a sequence ends it.
    {"Esc Esc", "\x1B\x1B[A", "\x1B" + ext(0x48)},
    {"Esc then Enter", "\x1B\r", "\x1B\r"},
    {"broken CSI keeps the breaking key", "\x1B[1\r", "\r"},
    {"broken CSI then a sequence", "\x1B[1\x1B[B", ext(0x50)},
    // Unknown sequences vanish whole.
    {"unknown tilde key", "\x1B[99~x", "x"},
    {"device report", "\x1B[?1;2cx", "x"},
    {"bracketed paste marker", "\x1B[200~ab", "ab"},
    {"cursor report", "\x1B[>0;95;0cq", "q"},
    {"over-long garbage", "\x1B[" + std::string(40, '1') + "~k", "k"},
    // Typed characters through code page 437.
    {"e acute", "\xC3\xA9", "\x82"},
    {"double horizontal", "\xE2\x95\x90", "\xCD"},
    {"sharp s", "\xC3\x9F", "\xE1"},
    {"no PC character",
     "\xE2\x82\xAC"
     "a",
     "a"},
    {"emoji",
     "\xF0\x9F\x98\x80"
     "b",
     "b"},
    {"left arrow glyph is not Esc", "\xE2\x86\x90", ""},
    {"broken UTF-8 keeps the next key", "\xC3\r", "\r"},
    {"stray continuation byte", "\x95z", "z"},
    // Several keys in one read.
    {"keys back to back", "\x1BOP\x1B[1;2A\r\x1B[6~", ext(0x3B) + "8\r" + ext(0x51)},
};

TEST(KeyParse, SequencesGiveTheDosKeys) {
    for (const Case& c : kSequences) {
        EXPECT_EQ(visible(parse(c.bytes)), visible(c.dos)) << c.what;
        // Byte by byte, as a slow line delivers them, gives the same.
        KeyParser parser;
        std::string out;
        // out is not cleared between bytes: a byte in mid-sequence adds nothing, and the key
        // appears once the sequence is decided. The parser object has to carry the partial
        // sequence from call to call.
        for (char b : c.bytes) parser.feed(static_cast<uint8_t>(b), out);
        EXPECT_EQ(visible(out), visible(c.dos)) << c.what << " (byte by byte)";
        EXPECT_FALSE(parser.pending()) << c.what;
    }
}

struct DelayCase {
    const char* what;
    std::string bytes;
    std::string before_delay;
    // The total output, not what the delay added: for Esc typed twice the second Esc releases the
    // first and expire adds the other, so the two fields hold one and two Esc.
    std::string after_delay;
};

// An introducer on its own falls back to Alt with that character, while a sequence already under
// way or a part of a UTF-8 character is dropped without output.
const DelayCase kDelayCases[] = {
    {"lone Esc", "\x1B", "", "\x1B"},
    {"Esc typed twice", "\x1B\x1B", "\x1B", "\x1B\x1B"},
    {"Alt-[ typed alone", "\x1B[", "", ext(0x1A)},
    {"Alt-O typed alone", "\x1BO", "", ext(0x18)},
    {"sequence cut short", "\x1B[1;2", "", ""},
    {"half a character", "\xE2\x95", "", ""},
};

TEST(KeyParse, EscapeDelaySettlesWhatIsPending) {
    for (const DelayCase& c : kDelayCases) {
        KeyParser parser;
        std::string out;
        parser.feed(c.bytes, out);
        EXPECT_EQ(visible(out), visible(c.before_delay)) << c.what;
        EXPECT_TRUE(parser.pending()) << c.what;
        parser.expire(out);
        EXPECT_EQ(visible(out), visible(c.after_delay)) << c.what;
        EXPECT_FALSE(parser.pending()) << c.what;
    }
}

// expire hands out the Esc as a key and forgets it, so the [ and A that come later are two typed
// characters. Had the Esc been remembered, the three bytes would read as Up, 00 48.
TEST(KeyParse, BytesAfterTheDelayStartAfresh) {
    KeyParser parser;
    std::string out;
    parser.feed("\x1B", out);
    parser.expire(out);
    parser.feed("[A", out);
    EXPECT_EQ(visible(out), visible("\x1B[A"));
}

TEST(KeyParse, TerminalStringsTakePrecedence) {
    KeyParser parser;
    // The Linux console's Shift-Tab, which is not shaped like a sequence.
    parser.add_sequence("\x1B\t", DosKey::ext(0x0F));
    // A string that would otherwise read as another key (F11).
    parser.add_sequence("\x1B[23~", DosKey::ext(0x54));
    // The first string added for a sequence stays.
    parser.add_sequence("\x1B[23~", DosKey::ext(0x85));
    // A string that begins a longer one waits for it, or for the delay.
    parser.add_sequence("\x1BO", DosKey::ext(0x3B));
    // With both 1B O and 1B O z known, the parser may not report the shorter one at the O; the
    // next byte or the delay decides.
    parser.add_sequence("\x1BOz", DosKey::ext(0x3C));
    std::string out;
    // Three keys in one feed. The middle one gives 0x54, not the 0x85 that both the built-in F11
    // and the second add_sequence call would give. The last gives 0x3C, so the shorter string did
    // not fire early.
    parser.feed("\x1B\t\x1B[23~\x1BOz", out);
    EXPECT_EQ(visible(out), visible(ext(0x0F) + ext(0x54) + ext(0x3C)));
    out.clear();
    parser.feed("\x1BO", out);
    EXPECT_TRUE(parser.pending());
    parser.expire(out);
    EXPECT_EQ(visible(out), visible(ext(0x3B)));
}

// With a common terminal's terminfo strings loaded, as the terminal does at
// start, each of them reads as the key it names: none is hidden by another
// or by the reading of general sequences.
TEST(KeyParse, CommonTerminalsKeysAreUnderstood) {
    const char* kTerminals[] = {"xterm",        "xterm-256color", "linux",         "rxvt",
                                "rxvt-unicode", "screen",         "tmux-256color", "vt220"};
    int checked = 0;
    for (const char* name : kTerminals) {
        // Given a place for the error, setupterm returns a failure for an unknown terminal; with a
        // null pointer it would print a message and end the program.
        int error = 0;
        if (setupterm(name, -1, &error) != 0) continue;  // not installed here
        TERMINAL* loaded = cur_term;
        KeyParser parser;
        // The whole table is loaded before a key is checked, since a clash shows only with the
        // other strings in place. tigetstr gives null for a capability the terminal lacks and -1
        // for a name that is no string capability; neither may be read as text.
        for (const platform::TerminfoKey& k : platform::terminfo_keys())
            if (const char* s = tigetstr(k.capname); s != nullptr && s != reinterpret_cast<char*>(-1))
                parser.add_sequence(s, k.key);
        std::string seen;  // strings checked already: the first capability names them
        for (const platform::TerminfoKey& k : platform::terminfo_keys()) {
            const char* s = tigetstr(k.capname);
            if (s == nullptr || s == reinterpret_cast<char*>(-1) || s[0] != '\x1B') continue;
            if (seen.find(std::string(s) + '\n') != std::string::npos) continue;
            // The newline closes an entry, so that a short string is not found at the start of a
            // longer one: 1B [ 1 does not match inside 1B [ 1 ~.
            seen += std::string(s) + '\n';
            std::string expected;
            k.key.append_to(expected);
            EXPECT_EQ(visible(parse(s, false, parser)), visible(expected))
                << name << " " << k.capname << " " << visible(s);
            ++checked;
        }
        del_curterm(loaded);
    }
    // A run in which no terminal could be loaded has tested nothing, and is reported as skipped
    // instead of passed.
    if (checked == 0) GTEST_SKIP() << "no terminfo entries installed";
}

TEST(KeyParse, ModifiedKeysFollowThePcKeyboard) {
    using platform::dos_key;
    using platform::PcKey;
    namespace mod = platform::mod;
    struct Row {
        PcKey key;
        unsigned modifiers;
        std::optional<DosKey> expected;
    };
    // With several modifiers one decides: Alt before Ctrl before Shift. Ctrl and Shift with F2
    // give 0x5F, one above Ctrl-F1's 0x5E; Alt and Ctrl with F3 give 0x6A, seven below Alt-F10's
    // 0x71.
    const Row rows[] = {
        {PcKey::F1, 0, DosKey::ext(0x3B)},
        {PcKey::F10, mod::kShift, DosKey::ext(0x5D)},
        {PcKey::F2, mod::kCtrl | mod::kShift, DosKey::ext(0x5F)},  // Ctrl over Shift
        {PcKey::F3, mod::kAlt | mod::kCtrl, DosKey::ext(0x6A)},    // Alt over Ctrl
        {PcKey::F11, mod::kMeta, DosKey::ext(0x8B)},
        {PcKey::Up, mod::kShift, DosKey::plain('8')},
        {PcKey::Down, mod::kShift, DosKey::plain('2')},
        {PcKey::Del, mod::kShift, DosKey::plain('.')},
        {PcKey::PgDn, mod::kCtrl, DosKey::ext(0x76)},
        {PcKey::Centre, mod::kAlt, std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dos_key(r.key, r.modifiers), r.expected) << static_cast<int>(r.key) << "/" << r.modifiers;
}

}  // namespace
