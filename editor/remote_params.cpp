/*
 * Works out what the remote option's selector, DEFAULT keys and timing fields may hold, without
 * drawing or reading keys. Only the two DEFAULT functions write to the record, each to its own
 * assignment array; the others just return a result. The functions on offer depend on
 * extended_model first and the board letter second, and step_function and function_offered must
 * keep the same limits, or the selector would stop on functions the other refuses.
 */
#include "editor/remote_params.h"

#include <algorithm>

#include "editor/remote_labels.h"
#include "ui/field_value.h"

namespace editor {

namespace {

// Function indexes the defaults and the selector name.
constexpr uint8_t kEmpty = 0;
constexpr uint8_t kMonitor = 17;
constexpr uint8_t kRepeaterOn = 18;
constexpr uint8_t kRepeaterOff = 19;
constexpr uint8_t kMonitorSq = 20;
constexpr uint8_t kScan = 22;
constexpr uint8_t kScanOff = 23;
constexpr uint8_t kPttigd = 24;
constexpr int kReset = 25;
constexpr int kExtendedOn = 26;
constexpr int kExtendedOff = 27;
constexpr int kChannel17 = 28;

// Functions offered without the extended model: EMPTY .. MONITOR SQ OFF on
// an "A" board, EMPTY .. RESET on a "B" board.
constexpr int kBoardAFunctions = 22;
constexpr int kBoardBFunctions = kReset + 1;

bool board_b(const RadioConfig& record) { return record.remote_board == "B"; }

// The kinds of station the DEFAULT keys tell apart, in the order they are
// looked at.
enum class StationKind { Repeater, Trunked, OneMode, Other };

// A repeater counts as one even when its trunked bit is set, and a trunked station with a single
// mode counts as trunked.
StationKind station_kind(const RadioConfig& record) {
    if (record.repeater != 0) return StationKind::Repeater;
    if ((record.trunked & 1) != 0) return StationKind::Trunked;
    if (record.mode_count == 1) return StationKind::OneMode;
    return StationKind::Other;
}

}  // namespace

int step_function(int index, bool up, const RadioConfig& record) {
    if (record.extended_model == 1) {
        // Adding kFunctionCount - 1 instead of subtracting 1 keeps the remainder from going
        // negative: 0 down gives 110 % 111 = 110.
        int next = up ? (index + 1) % kFunctionCount : (index + kFunctionCount - 1) % kFunctionCount;
        // EXTENDED ON and OFF are never offered: stepping passes over both,
        // whichever of them it lands on (a file may hold either).
        if (next == kExtendedOn || next == kExtendedOff) next = up ? kChannel17 : kReset;
        return next;
    }
    // An index past the list is folded back by the remainder: 30 with 22 functions steps up to 31
    // % 22 = 9.
    const int count = board_b(record) ? kBoardBFunctions : kBoardAFunctions;
    return up ? (index + 1) % count : (index + count - 1) % count;
}

bool function_offered(int index, const RadioConfig& record) {
    if (index < 0 || index >= kFunctionCount) return false;
    if (record.extended_model == 1) return index != kExtendedOn && index != kExtendedOff;
    return index < (board_b(record) ? kBoardBFunctions : kBoardAFunctions);
}

void default_tone_functions(RadioConfig& record) {
    auto& tone = record.tone_function;
    // The end is exclusive: 1..15 are cleared, 16 keeps its function, and each case below sets
    // only its own tones.
    std::fill(tone.begin() + 1, tone.begin() + kFunctionTones, kEmpty);
    const bool b = board_b(record);
    switch (station_kind(record)) {
    case StationKind::Repeater:
        tone[1] = kMonitor;
        tone[2] = 1;
        tone[6] = kRepeaterOff;
        tone[7] = kRepeaterOn;
        break;
    case StationKind::Trunked:
        tone[2] = kPttigd;
        tone[3] = kPttigd;
        break;
    case StationKind::OneMode:
        tone[1] = kMonitor;
        tone[2] = 1;
        if (b) {
            tone[6] = kScanOff;
            tone[7] = kScan;
        }
        break;
    // Channels 1..10 each get one tone. Tone 11 stays EMPTY, and so do 6 and 7 without a "B"
    // board, whose list alone reaches SCAN and SCAN OFF when there is no extended model.
    case StationKind::Other:
        tone[1] = kMonitor;
        tone[2] = 1;
        tone[3] = 2;
        tone[4] = 5;
        tone[5] = 10;
        if (b) {
            tone[6] = kScanOff;
            tone[7] = kScan;
        }
        tone[8] = 3;
        tone[9] = 4;
        tone[10] = 6;
        tone[12] = 7;
        tone[13] = 8;
        tone[14] = kMonitorSq;
        tone[15] = 9;
        break;
    }
}

// The whole array is replaced, and the board letter plays no part, unlike in the tone defaults.
void default_dc_functions(RadioConfig& record) {
    using Currents = std::array<uint8_t, kLineCurrents + 1>;
    static constexpr Currents kRepeaterOrOneMode{0, 1, kEmpty, kEmpty, kMonitor, kEmpty, kEmpty};
    static constexpr Currents kTrunked{0, kPttigd, kPttigd, kEmpty, kEmpty, kEmpty, kEmpty};
    static constexpr Currents kOther{0, 2, 1, kEmpty, kMonitor, 3, 4};
    switch (station_kind(record)) {
    case StationKind::Repeater:
    case StationKind::OneMode: record.dc_function = kRepeaterOrOneMode; break;
    case StationKind::Trunked: record.dc_function = kTrunked; break;
    case StationKind::Other: record.dc_function = kOther; break;
    }
}

int duration_count(const RadioConfig& record) {
    return record.remote_type == REMOTE_TONE ? kToneDurations : kToneDurations - 1;
}

// A resolution below 1 counts as 1, which keeps the remainder from dividing by zero, and a
// negative limit counts as 0, since the cast to unsigned would make it huge. With 60..110 and a
// resolution of 5, 75 is taken, 72 fails the remainder and 115 the range.
bool duration_accepts(const ToneDuration& duration, unsigned long typed) {
    const unsigned long resolution = static_cast<unsigned long>(std::max<int16_t>(duration.resolution, 1));
    return typed >= static_cast<unsigned long>(std::max<int16_t>(duration.min_ms, 0)) &&
           typed <= static_cast<unsigned long>(std::max<int16_t>(duration.max_ms, 0)) && typed % resolution == 0;
}

std::string duration_hint(const ToneDuration& duration) {
    std::string hint = ui::value_range_text(duration.min_ms, duration.max_ms);
    if (duration.resolution > 1) hint += " (res. 5 mSEC)";
    return hint;
}

// Half a unit is added before the division cuts: at 5 ms per unit, 63 gives 65 / 5 = 13 units and
// 62 gives 64 / 5 = 12.
int16_t default_duration_value(const ToneDuration& duration) {
    const int resolution = std::max<int16_t>(duration.resolution, 1);
    return static_cast<int16_t>((duration.file_default + resolution / 2) / resolution);
}

// Only the exact ends go round. A delay of 398 steps up to 403, is held at 400, and goes round to
// 10 on the next step up.
int16_t step_dc_delay(int16_t delay, bool up) {
    if (up && delay == kMaxDcDelay) return kMinDcDelay;
    if (!up && delay == kMinDcDelay) return kMaxDcDelay;
    const int stepped = up ? delay + kDcDelayStep : delay - kDcDelayStep;
    return static_cast<int16_t>(std::clamp<int>(stepped, kMinDcDelay, kMaxDcDelay));
}

}  // namespace editor
