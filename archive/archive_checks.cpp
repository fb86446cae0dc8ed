/*
 * Checks the text of an archive file line by line and gives back the first value refused, or
 * nothing. The header stands at fixed line numbers, the mode blocks vary in length, and the
 * trailer begins where the last block ends, so the three are checked in that order. The raw lines
 * are what is judged, while the decoded pages supply the band, remote type, board and squelch
 * types that decide which rule applies. The first refusal is kept in one member, which ends the
 * walk over the modes and skips the stages after it.
 */
#include "archive/archive_checks.h"

#include <initializer_list>

#include "archive/archive_file.h"
#include "archive/mode_page.h"
#include "archive/text_form.h"
#include "editor/freqtab.h"
#include "editor/remote_labels.h"
#include "editor/remote_params.h"
#include "editor/tones.h"
#include "ui/field_value.h"

namespace archive {

namespace {

using editor::Checked;
using editor::RadioConfig;
using editor::Refusal;

// Header lines, from 1.
constexpr int kTrunkedLine = 4, kRemoteLine = 5, kRepeaterLine = 6, kBandLine = 10, kTimeoutLine = 11;
constexpr int kFirstToneFunctionLine = 12, kRemoteTypeLine = 28, kFirstDcFunctionLine = 29;
constexpr int kFirstDurationLine = 35, kRxLevelLine = 43, kTxLevelLine = 44, kModeCountLine = 47;
// The tone functions the functions screen shows; the 16th is kept as read.
constexpr int kShownToneFunctions = 15;
constexpr long kUnsignedMax = 65535;

// The choices of a line that only the program writes: the refusal names
// them.
Refusal not_one_of(std::initializer_list<const char*> choices) {
    // For "1" and "0" the text becomes: Must be one of "1", "0". The separator turns into a comma
    // after the first choice.
    std::string text = " Must be one of";
    const char* separator = " ";
    for (const char* c : choices) {
        text += separator + std::string("\"") + c + "\"";
        separator = ", ";
    }
    return {text, "", ui::Ring::beep_only};
}

bool is_one_of(const std::string& text, std::initializer_list<const char*> choices) {
    for (const char* c : choices)
        if (text == c) return true;
    return false;
}

class Checker {
public:
    Checker(std::span<const std::string> values, const RadioConfig& first_page, const RadioConfig& second_page,
            editor::ValueSource source, std::span<const std::string> unchanged_from)
        : values_(values), first_(first_page), second_(second_page), source_(source), unchanged_from_(unchanged_from) {}

    // The order matters: modes() loops over a count that header() has checked, and trailer() needs
    // the line number that modes() leaves behind.
    std::optional<LineRefusal> run() {
        header();
        if (!found_) modes();
        if (!found_) trailer();
        return found_;
    }

private:
    const std::string& at(int line) const {
        static const std::string none;
        // A line outside the file reads as empty text. The empty string is static because the
        // method returns a reference.
        return line >= 1 && static_cast<size_t>(line) <= values_.size() ? values_[static_cast<size_t>(line - 1)] : none;
    }

    // Whose value the line holds.
    editor::ValueSource source(int line) const {
        const size_t i = static_cast<size_t>(line - 1);
        // Both sizes are tested because an edited file may have more or fewer lines than the one
        // it came from. With no earlier file given, every line gets the source of the whole check.
        if (i < unchanged_from_.size() && i < values_.size() && unchanged_from_[i] == values_[i])
            return editor::ValueSource::station;
        return source_;
    }

    // Later refusals are dropped, so a caller can run its checks one after another without testing
    // each result, and the lowest step in the order of checks wins. The value is copied out of the
    // file's lines.
    void refuse(int line, std::string section, std::string field, const Refusal& why, int mode = 0, int item = 0) {
        if (found_) return;
        found_ = LineRefusal{line, std::move(section), mode, std::move(field), item, at(line), why};
    }

    template <class T>
    void take(int line, const char* section, const char* field, const Checked<T>& checked, int mode = 0, int item = 0) {
        if (!checked) refuse(line, section, field, checked.refusal, mode, item);
    }

    void choice(int line, const char* section, const char* field, std::initializer_list<const char*> choices,
                int mode = 0) {
        if (!is_one_of(at(line), choices)) refuse(line, section, field, not_one_of(choices), mode);
    }

    // A number line the decoder reads in 0..65535.
    void number(int line, const char* section, const char* field, int item = 0) {
        if (!decode_integer(at(line), 0, kUnsignedMax))
            refuse(line, section, field, {ui::value_range_text(0, kUnsignedMax), "", ui::Ring::beep_and_bell}, 0, item);
    }

    void function(int line, const char* field, int item, bool shown) {
        const std::string& name = at(line);
        // A function no screen shows need only be one of the list.
        const Checked<int> checked =
            editor::check_function(name, first_, shown ? source(line) : editor::ValueSource::station);
        if (!checked) refuse(line, "remote", field, checked.refusal, 0, item);
    }

    void header() {
        const RadioConfig& r = first_;
        choice(kTrunkedLine, "header", "trunked", {"1", "0"});
        choice(kRemoteLine, "header", "remote_installed", {"remote = 1", "remote = 0"});
        choice(kRepeaterLine, "header", "repeater", {"repeater = 1", "repeater = 0"});
        const std::string& band = at(kBandLine);
        // band_code gives UHF_2 for a name it doesn't know, so the code alone can't show a bad
        // name. Turning it back into a name does: "XYZ" comes back as another text and is refused.
        // "BAND ?" is what band_name writes for a code outside the table, so it is let through.
        if (band != band_name(band_code(band)) && band != "BAND ?")
            refuse(kBandLine, "header", "band", {kUnknownBandText, "", ui::Ring::beep_only});
        take(kTimeoutLine, "header", "timeout_s", editor::check_timeout(at(kTimeoutLine)));
        const bool tone = r.remote_type == editor::REMOTE_TONE;
        const bool dc = r.remote_type == editor::REMOTE_DC;
        for (int k = 1; k <= editor::kFunctionTones; ++k)
            function(kFirstToneFunctionLine + k - 1, "tone_functions", k, tone && k <= kShownToneFunctions);
        number(kRemoteTypeLine, "remote", "type");
        for (int k = 1; k <= editor::kLineCurrents; ++k) function(kFirstDcFunctionLine + k - 1, "dc_functions", k, dc);
        for (int k = 1; k <= editor::kToneDurations; ++k) {
            const int line = kFirstDurationLine + k - 1;
            // Only the durations in use on a tone remote get the screen's check, which needs the
            // duration's own record. The rest must merely be numbers.
            if (tone && k <= editor::duration_count(r))
                take(line, "remote", "durations", editor::check_duration(r.tone_durations[k], at(line), source(line)),
                     0, k);
            else
                number(line, "remote", "durations", k);
        }
        number(kRxLevelLine, "remote", "rx_level");
        number(kTxLevelLine, "remote", "tx_level");
        // A count out of range stops the check here, before modes() uses the decoded count to pick
        // slots in the pages.
        if (!decode_integer(at(kModeCountLine), 0, editor::kMaxModes))
            refuse(kModeCountLine, "header", "mode_count",
                   {ui::value_range_text(0, editor::kMaxModes), "", ui::Ring::beep_and_bell});
    }

    void modes() {
        const RadioConfig& r = first_;
        const int count = r.repeater == 1 ? 1 : r.mode_count;
        const bool trunked_station = (r.trunked & 1) != 0;
        int line = kModeCountLine + 1;
        // `line` runs through the file along with the modes: a "C0" mode takes nine lines and the
        // other kinds take four. Each path through the body must move it by exactly that much, or
        // every later value is checked against the wrong rule.
        for (int mode = 1; mode <= count && !found_; ++mode) {
            const bool second = mode > editor::kModeSlots;
            const RadioConfig& page = second ? second_ : first_;
            // Modes past the first page restart at slot 1 of the second. With 55 slots to a page,
            // mode 60 is slot 5 there.
            const int slot = second ? mode - editor::kModeSlots : mode;
            // On a trunked station the number is not checked, but its line is still stepped over
            // below.
            if (!trunked_station)
                take(line, "modes", "number", editor::check_mode_number(at(line), mode, source(line)), mode);
            ++line;
            choice(line, "modes", "kind", {"C0", "T1", "T2"}, mode);
            const bool conventional = at(line) == "C0";
            ++line;
            if (!conventional) {
                line += 2;  // system ID and subfleet: any text of theirs
                continue;
            }
            choice(line++, "modes", "enable_flag", {"E", "D"}, mode);
            for (const editor::Side side : {editor::Side::receive, editor::Side::transmit}) {
                const bool receive = side == editor::Side::receive;
                const char* field = receive ? "rx_mhz" : "tx_mhz";
                // A receive frequency of 0 is an empty mode as a station
                // holds it (a READ leaves it so); only the transmitter's 0
                // can be typed.
                const bool zero_allowed = !receive || source(line) == editor::ValueSource::station;
                // A band without limits leaves nothing to compare with, so the frequency need only
                // be a number.
                if (const auto limits = editor::band_limits(r.band, side))
                    take(line, "modes", field,
                         editor::check_frequency(at(line), *limits, zero_allowed, editor::channel_steps(r)), mode);
                else if (!ui::parse_real(at(line)))
                    refuse(line, "modes", field, {" FREQUENCY is not a number", "", ui::Ring::beep_and_bell}, mode);
                ++line;
            }
            // The two code lines come before the two type lines in the file, yet a code is judged
            // by its squelch type. The position is kept so that each type is checked first and a
            // bad type is reported rather than its code.
            const int code_line = line;
            line += 2;
            for (const editor::Side side : {editor::Side::receive, editor::Side::transmit}) {
                const bool receive = side == editor::Side::receive;
                // A text that names a type by the file's rule, or the one a
                // type outside the table is written as.
                const int type_line = line++;
                if (decode_squelch_type(at(type_line), 0) == 0 && at(type_line) != "SIGNAL ?")
                    refuse(type_line, "modes", receive ? "rx_squelch" : "tx_squelch",
                           not_one_of({"INV. DCQ", "DCQ", "TCQ", "CSQ"}), mode);
                const editor::RadioUnit& unit = receive ? page.receiver : page.transmitter;
                const int code = code_line + (receive ? 0 : 1);
                take(code, "modes", receive ? "rx_code" : "tx_code",
                     editor::check_squelch_code(unit.squelch_type[slot], at(code)), mode);
            }
        }
        trailer_line_ = line;
    }

    void trailer() {
        const RadioConfig& r = first_;
        // The offsets follow trailer_fields: the layout is the third trailer line and the DC delay
        // the fifth, so a trailer starting at 57 has them on 59 and 61.
        const int layout = trailer_line_ + 2, dc_delay = trailer_line_ + 4;
        choice(layout, "header", "mode_layout", {"Y", "N"});
        // The delay gets the screen's check only for a DC remote with board "B"; otherwise any
        // number in range will do.
        if (r.remote_type == editor::REMOTE_DC && r.remote_board == "B")
            take(dc_delay, "remote", "dc_delay_ms", editor::check_dc_delay(at(dc_delay)));
        else
            number(dc_delay, "remote", "dc_delay_ms");
    }

    // The checker holds views and references, not copies, so the lines and both pages must outlive
    // it.
    std::span<const std::string> values_;
    const RadioConfig& first_;
    const RadioConfig& second_;
    editor::ValueSource source_;
    std::span<const std::string> unchanged_from_;
    int trailer_line_ = kModeCountLine + 1;
    std::optional<LineRefusal> found_;
};

}  // namespace

std::optional<LineRefusal> check_archive_values(std::span<const std::string> values, const RadioConfig& first_page,
                                                const RadioConfig& second_page, editor::ValueSource source,
                                                std::span<const std::string> unchanged_from) {
    return Checker(values, first_page, second_page, source, unchanged_from).run();
}

}  // namespace archive
