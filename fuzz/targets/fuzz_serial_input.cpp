// The serial line's received bytes with the kernel's error marks: any bytes
// undone into characters, and any characters with their marks made and
// undone again.
//
// Every character is the byte that completed it, a byte that follows no
// 0xFF is a plain character, and what the kernel writes for a run of
// characters reads back as exactly that run, marks and data 0xFFs included.
#include <vector>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "platform/serial.h"

namespace fuzz {

void fuzz_serial_input(const uint8_t* data, size_t size) {
    using Char = platform::MarkedInput::Char;
    Input in(data, size);

    // A character is the byte that completes it; a byte without a 0xFF
    // before it is a plain character.
    platform::MarkedInput any;
    for (size_t i = 0; i < size; ++i) {
        const auto c = any.feed(data[i]);
        if (c) FUZZ_CHECK(c->value == data[i]);
        if (data[i] != 0xFF && (i == 0 || data[i - 1] != 0xFF) && !(i >= 2 && data[i - 1] == 0 && data[i - 2] == 0xFF))
            FUZZ_CHECK(c && !c->marked);
    }

    // Characters, marked or not, as PARMRK writes them, and back.
    std::vector<Char> sent;
    std::vector<uint8_t> wire;
    while (!in.empty()) {
        const Char c{in.byte(), in.flag()};
        sent.push_back(c);
        if (c.marked)
            wire.insert(wire.end(), {0xFF, 0x00, c.value});
        else if (c.value == 0xFF)
            wire.insert(wire.end(), {0xFF, 0xFF});
        else
            wire.push_back(c.value);
    }
    platform::MarkedInput marks;
    std::vector<Char> received;
    for (uint8_t b : wire)
        if (const auto c = marks.feed(b)) received.push_back(*c);
    FUZZ_CHECK(received.size() == sent.size());
    for (size_t i = 0; i < sent.size() && i < received.size(); ++i)
        FUZZ_CHECK(received[i].value == sent[i].value && received[i].marked == sent[i].marked);
}

}  // namespace fuzz
