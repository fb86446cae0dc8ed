/*
 * Computes what the level adjustment needs before anything is drawn or sent: the text of a level,
 * its marker's place on a fixed scale and its next value after a key. The only effect outside the
 * program's own memory is the beep for a refused step.
 */
#include "service/tune.h"

#include <algorithm>
#include <cstdio>

#include "ui/screen.h"

namespace service {

uint16_t bar_position = 0;
bool transmitter_keyed = false;

void reset_service_state() {
    bar_position = 0;
    transmitter_keyed = false;
}

std::string level_text(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", value);
    return text;
}

namespace {

constexpr std::array<uint8_t, kScaleLength> make_scale() {
    std::array<uint8_t, kScaleLength> scale{};
    scale[0] = 0xC3;                                                                 // ├
    for (int i = 1; i < kScaleLength - 1; ++i) scale[i] = i % 2 == 1 ? 0xC4 : 0xC5;  // ─ ┼
    scale[kScaleLength - 1] = 0xB4;                                                  // ┤
    return scale;
}

}  // namespace

const std::array<uint8_t, kScaleLength> kLevelScale = make_scale();

int level_bar_position(int minimum, int maximum, int value) {
    // The 1 keeps the division defined when both limits are equal. Level 200 in 1..254 gives 6000
    // / 253, cut to 23.
    const int span = std::max(1, maximum - minimum);
    return std::clamp(30 * value / span, 0, kScaleLength - 1);
}

void adjust_level(uint8_t key, int minimum, int maximum, int& level) {
    bool taken = true;
    switch (key) {
    case ui::KEY_UP:
        taken = level <= maximum - 1;
        if (taken) level += 1;
        break;
    case ui::KEY_DOWN:
        taken = level >= minimum + 1;
        if (taken) level -= 1;
        break;
    case ui::KEY_EIGHT:
        // A step of ten is refused whole, not shortened to the limit: 244 goes to 254, 245 stays.
        taken = level <= maximum - 10;
        if (taken) level += 10;
        break;
    case ui::KEY_TWO:
        taken = level >= minimum + 10;
        if (taken) level -= 10;
        break;
    default: break;
    }
    if (!taken) ui::beep();
}

}  // namespace service
