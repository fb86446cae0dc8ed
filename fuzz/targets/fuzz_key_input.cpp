// The key translation: any terminal input, with the escape delay passing
// now and then, and terminal sequences of the input's own making in the
// table.
//
// What comes out is always a well-formed DOS key stream (every 0 followed
// by its scan code), no longer than two characters per byte taken in;
// once the delay has passed nothing is left pending, and whatever came
// before, the next keys are read as they should be.
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "platform/keyparse.h"

namespace fuzz {

namespace {

bool well_formed(std::string_view keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '\0') continue;
        if (i + 1 == keys.size()) return false;
        ++i;  // the scan code may be any byte
    }
    return true;
}

}  // namespace

void fuzz_key_input(const uint8_t* data, size_t size) {
    Input in(data, size);
    platform::KeyParser parser;

    // A few sequences of the terminal's own, never starting like a CSI
    // sequence, so the probe at the end stays the built-in reading.
    const unsigned own = in.below(4);
    for (unsigned i = 0; i < own; ++i) {
        std::string seq = "\x1B";
        const unsigned length = 1 + in.below(6);
        for (unsigned k = 0; k < length; ++k) seq += static_cast<char>(in.byte());
        if (seq[1] == '[') seq[1] = 'O';
        // A keystroke as terminfo gives them: a character is never 0.
        const uint8_t code = in.byte();
        parser.add_sequence(
            seq, code & 0x80 || code == 0 ? platform::DosKey::ext(code & 0x7F) : platform::DosKey::plain(code));
    }
    const unsigned expire_every = in.below(8);  // 0: only at the end

    std::string out;
    size_t taken = 0;
    while (!in.empty()) {
        parser.feed(in.byte(), out);
        ++taken;
        if (expire_every != 0 && taken % expire_every == 0) parser.expire(out);
        FUZZ_CHECK(out.size() <= 2 * taken + 2);
    }
    parser.expire(out);
    FUZZ_CHECK(!parser.pending());
    FUZZ_CHECK(well_formed(out));
    FUZZ_CHECK(out.size() <= 2 * taken + 2);

    std::string next;
    parser.feed(std::string_view("a\x1B[21~z"), next);
    FUZZ_CHECK(next == std::string("a\0\x44z", 4));
}

}  // namespace fuzz
