#include "editor/value_checks.h"

#include <algorithm>
#include <cstdio>

#include "editor/remote_labels.h"
#include "editor/remote_params.h"
#include "editor/tones.h"
#include "ui/field_value.h"

namespace editor {

namespace {

// A range bound: one decimal, at least 3 characters wide.
std::string one_decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.1f", value);
    return text;
}

template <class T>
Checked<T> accepted(T value) {
    return {std::move(value), {}};
}

template <class T>
Checked<T> refused(std::string line1, std::string line2 = {}, ui::Ring ring = ui::Ring::beep_and_bell) {
    return {std::nullopt, {std::move(line1), std::move(line2), ring}};
}

const char* const kSeeHelp = " Use HELP to see valid values";
const char* const kTransmitOffText = " or 0 to switch transmit OFF";

}  // namespace

ChannelSteps channel_steps(const RadioConfig& record) { return {record.channel_step_1, record.channel_step_2}; }

Checked<double> check_frequency(std::string_view text, const BandLimits& limits, bool zero_allowed,
                                const ChannelSteps& steps) {
    // A text that is not a number is refused like one out of the band:
    // read as 0.0 it would switch the transmitter off.
    const std::optional<double> mhz = ui::typed_number(text, 0.0, limits.high_mhz, ui::Decimals::allowed);
    if (mhz && *mhz == 0.0 && zero_allowed) return accepted(0.0);
    if (!mhz || *mhz < limits.low_mhz)
        return refused<double>(
            " FREQUENCY is " + one_decimal(limits.low_mhz) + " to " + one_decimal(limits.high_mhz) + " MHz",
            zero_allowed ? kTransmitOffText : "");
    if (!on_channel_grid(*mhz, steps))
        return refused<double>(std::string(kOffGridText1), std::string(kOffGridText2), ui::Ring::bell_only);
    // Kept to the hertz, so the grid holds exactly.
    return accepted(static_cast<double>(round_nearest(*mhz * 1e6)) / 1000.0);
}

Checked<int> check_mode_number(std::string_view text, std::optional<int> shown, ValueSource source) {
    if (const auto typed = ui::parse_off_or_number(text, 1, kHighestModeNumber)) return accepted(*typed);
    constexpr unsigned long kThreeDigits = 999;
    if (const auto number = ui::field_number(text)) {
        if (shown && *number == static_cast<unsigned long>(*shown)) return accepted(*shown);
        if (source == ValueSource::station && *number <= kThreeDigits) return accepted(static_cast<int>(*number));
    }
    return refused<int>(ui::value_range_text(1, kHighestModeNumber));
}

Checked<std::string> check_tone_code(std::string_view text) {
    const ToneCode typed = parse_tone_code(text, kLowestTone, kHighestTone);
    if (typed.outcome == ToneCode::Outcome::accepted) return accepted(typed.text);
    if (typed.outcome == ToneCode::Outcome::out_of_range)
        return refused<std::string>(
            " SQ Code is " + one_decimal(kLowestTone) + " to " + one_decimal(kHighestTone) + " Hz", "",
            ui::Ring::beep_only);
    return refused<std::string>(kSeeHelp, "", ui::Ring::beep_only);
}

Checked<std::string> check_dcq_code(std::string_view text) {
    if (parse_dcq_code(text)) return accepted(std::string(text.substr(0, width::squelch_code)));
    return refused<std::string>(kSeeHelp, "", ui::Ring::beep_only);
}

Checked<std::string> check_squelch_code(int type, std::string_view text) {
    if (type == kSquelchTcq) return check_tone_code(text);
    if (type == kSquelchDcq || type == kSquelchInvDcq) return check_dcq_code(text);
    return accepted(std::string(text));
}

Checked<int> check_timeout(std::string_view text) {
    if (const auto value = ui::parse_off_or_number(text, 0, kHighestTimeout)) return accepted(*value);
    return refused<int>(ui::value_range_text(0, kHighestTimeout));
}

Checked<unsigned long> check_duration(const ToneDuration& duration, std::string_view text, ValueSource source) {
    const auto typed = ui::field_number(text);
    if (typed && duration_accepts(duration, *typed)) return accepted(*typed);
    // The board keeps the parameter as one byte of its resolution.
    const unsigned long resolution = static_cast<unsigned long>(std::max<int16_t>(duration.resolution, 1));
    if (source == ValueSource::station && typed && *typed % resolution == 0 && *typed / resolution <= 0xFF)
        return accepted(*typed);
    return refused<unsigned long>(duration_hint(duration));
}

Checked<int> check_dc_delay(std::string_view text) {
    const auto typed = ui::field_number(text);
    if (typed && *typed >= static_cast<unsigned long>(kMinDcDelay) &&
        *typed <= static_cast<unsigned long>(kMaxDcDelay) && *typed % kDcDelayStep == 0)
        return accepted(static_cast<int>(*typed));
    return refused<int>(ui::value_range_text(kMinDcDelay, kMaxDcDelay) + " (res. 5 mSEC)");
}

Checked<int> check_function(std::string_view name, const RadioConfig& record, ValueSource source) {
    for (int index = 0; index < kFunctionCount; ++index)
        if (function_name(index) == name) {
            if (source == ValueSource::station || function_offered(index, record)) return accepted(index);
            return refused<int>(" FUNCTION not offered by this board", "", ui::Ring::beep_only);
        }
    return refused<int>(" FUNCTION is not one of the list", "", ui::Ring::beep_only);
}

}  // namespace editor
