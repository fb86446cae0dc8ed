/*
 * Builds the named-field view of a codeplug and the reports on differences and problems.
 * decode_codeplug() fills two config pages, view_of() flattens them into lists of fields whose
 * values are already formatted strings, and differences() compares two such views string by
 * string. problems() does without the view: it decodes the values, checks a few ranges and encodes
 * the result again to see which lines survive. Fields are made by text(), number() and mhz(),
 * which set the numeric flag that the JSON output goes by.
 */
#include "cli/codeplug_view.h"

#include <cstdio>
#include <map>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/mode_page.h"
#include "editor/remote_labels.h"
#include "editor/tones.h"

namespace cli {

namespace {

using editor::RadioConfig;

// Strips blanks and NULs at the end but only blanks at the front; text of nothing but blanks comes
// back empty. Text fields and the round trip in problems() both go through it, so padding does not
// count as a difference.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    size_t first = 0;
    while (first < s.size() && s[first] == ' ') ++first;
    return s.substr(first);
}

Field text(std::string name, std::string value, std::string unit = {}) {
    return {std::move(name), std::move(unit), trimmed(std::move(value)), false};
}

Field number(std::string name, long value, std::string unit = {}) {
    return {std::move(name), std::move(unit), std::to_string(value), true};
}

// Frequencies as the archive file holds them: MHz with five decimals, so a
// 6.25 kHz channel shows exactly.
Field mhz(std::string name, double khz) {
    char buf[32];
    // The input is in kHz: 450006.25 prints as "450.00625". compare() looks at these strings, so
    // frequencies that agree to five decimals count as equal.
    std::snprintf(buf, sizeof buf, "%.5f", khz / 1000.0);
    return {std::move(name), "MHz", buf, true};
}

const char* remote_type_name(int type) {
    switch (type) {
        case editor::REMOTE_TONE: return "TONE";
        case editor::REMOTE_DC: return "DC";
        case editor::REMOTE_DIGITAL: return "DIGITAL";
        default: return "?";
    }
}

// The archived mode count: a repeater keeps its one mode.
int mode_total(const RadioConfig& r) { return r.repeater == 1 ? 1 : r.mode_count; }

// Mode numbers run on across both pages while slots start again at 1 on each: with 55 slots a
// page, mode 56 is slot 1 of the second page. "mode" must stay the first field, because
// differences() drops the first field of a mode before comparing.
Fields mode_fields(const ArchiveCodeplug& c, int mode) {
    const bool second = mode > editor::kModeSlots;
    const RadioConfig& page = second ? c.second_page : c.first_page;
    const int slot = second ? mode - editor::kModeSlots : mode;
    Fields f{number("mode", mode)};
    // A nonzero type gives a mode with a system and subfleet in place of frequencies and squelch.
    // The two kinds thus have different field lists, and code that reads them must look fields up
    // by name, not by position.
    if (page.mode_type[slot] != 0) {
        f.push_back(text("name", page.mode_name[slot]));
        f.push_back(number("type", page.mode_type[slot]));
        f.push_back(text("system_id", page.system_id[slot]));
        f.push_back(text("subfleet", page.subfleet[slot]));
        return f;
    }
    f.push_back(number("number", page.mode_number[slot]));
    f.push_back(text("enabled", page.mode_enable[slot] ? "yes" : "no"));
    f.push_back(mhz("rx_mhz", page.receiver.frequency[slot]));
    f.push_back(mhz("tx_mhz", page.transmitter.frequency[slot]));
    f.push_back(text("rx_squelch_type", std::string(editor::squelch_text(page.receiver.squelch_type[slot]))));
    f.push_back(text("rx_squelch_code", page.receiver.squelch_code[slot]));
    f.push_back(text("tx_squelch_type", std::string(editor::squelch_text(page.transmitter.squelch_type[slot]))));
    f.push_back(text("tx_squelch_code", page.transmitter.squelch_code[slot]));
    return f;
}

std::string shown_name(const std::string& section, const Field& field) {
    return section + " " + name_with_unit(field);
}

Fields comparable_identity(const Fields& identity, bool serials_known) {
    Fields out;
    for (const Field& f : identity)
        if (f.name != "file" && (f.name != "serial" || serials_known)) out.push_back(f);
    return out;
}

// Returns a reference, so the fallback for a missing name is a static empty string that outlives
// the call.
const std::string& value_named(const Fields& fields, const std::string& name) {
    static const std::string none;
    for (const Field& f : fields)
        if (f.name == name) return f.value;
    return none;
}

// One section's fields against the other's, by name, in the first's order,
// then what only the second has.
void compare(const std::string& section, const Fields& a, const Fields& b, std::vector<std::string>& out) {
    // Holds pointers into b, which outlives the map. Matched names are erased while a is walked,
    // so what is left is what only b has. The last loop walks b instead of the map to keep field
    // order rather than alphabetical order.
    std::map<std::string, const Field*> in_b;
    for (const Field& f : b) in_b[f.name] = &f;
    for (const Field& f : a) {
        const auto other = in_b.find(f.name);
        if (other == in_b.end()) {
            out.push_back(shown_name(section, f) + " " + f.value + " -> (none)");
            continue;
        }
        // Compares the values alone and labels the line with a's unit: a timeout going from off to
        // 30 gives "header timeout (s) OFF -> 30".
        if (other->second->value != f.value)
            out.push_back(shown_name(section, f) + " " + f.value + " -> " + other->second->value);
        in_b.erase(other);
    }
    for (const Field& f : b)
        if (in_b.count(f.name)) out.push_back(shown_name(section, f) + " (none) -> " + f.value);
}

}  // namespace

// Lowercases the unit and looks for it after an underscore at the end of the name: "MHz" gives
// "_mhz", found at position 2 of "rx_mhz". The size test keeps the subtraction from wrapping when
// the name is shorter than the suffix. An empty unit would match a bare "_", so callers test for
// that first.
bool name_carries_unit(const Field& f) {
    std::string suffix = "_";
    for (char c : f.unit) suffix += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return f.name.size() >= suffix.size() && f.name.compare(f.name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string name_with_unit(const Field& f) {
    if (f.unit.empty() || name_carries_unit(f)) return f.name;
    return f.name + " (" + f.unit + ")";
}

std::optional<ArchiveCodeplug> decode_codeplug(std::span<const std::string> values) {
    // As GET reads a file: nothing but the reset values and the file.
    ArchiveCodeplug c;
    editor::reset_codeplug(c.first_page);
    editor::reset_remote_option(c.first_page);
    // On failure both pages are dropped with c, so a caller gets a decoded codeplug or none.
    if (!archive::decode_archive_file(values, c.first_page, c.second_page)) return std::nullopt;
    return c;
}

CodeplugView view_of(const ArchiveCodeplug& c, const std::string& file_name, const std::string& serial) {
    const RadioConfig& r = c.first_page;
    const archive::ArchiveEntry entry = archive::describe_codeplug(r);
    CodeplugView v;
    v.identity = {text("file", file_name), text("serial", serial), text("model_number", r.model_number),
                  text("radio_model", r.radio_model), text("model_text", r.model_text),
                  text("description", r.description), text("station", entry.station_text)};
    // trunked shows bit 0 alone: a stored 3 reads as 1. A timeout of 0 becomes the text "OFF" but
    // keeps the unit, so its key is timeout_s either way, with a string in JSON when off and a
    // number otherwise.
    v.header = {text("band", std::string(archive::band_name(r.band))),
                text("band_range", entry.band_text),
                number("trunked", r.trunked & 1),
                number("repeater", r.repeater),
                number("remote_installed", r.remote_installed),
                r.timeout_timer == 0 ? text("timeout", "OFF", "s") : number("timeout", r.timeout_timer, "s"),
                number("mode_count", r.mode_count),
                number("extended_model", r.extended_model),
                text("transmitter_id", r.transmitter.unit_id),
                text("receiver_id", r.receiver.unit_id)};
    // A repeater lists one mode here, though the header still shows its stored mode_count. The
    // kMaxModes bound in the loop keeps an oversized count from the file from indexing past the
    // second page's slots.
    const int modes = mode_total(r);
    for (int mode = 1; mode <= modes && mode <= editor::kMaxModes; ++mode) v.modes.push_back(mode_fields(c, mode));

    v.remote = {text("type", remote_type_name(r.remote_type)), text("version", r.remote_version),
                text("board", r.remote_board), number("rx_level", r.rx_level), number("tx_level", r.tx_level)};
    // From here on the fields depend on the board and the remote type, so two codeplugs that
    // differ in either show the extra fields against "(none)" in a comparison.
    if (r.remote_board == "B") {
        v.remote.push_back(text("rx_audio_path", r.rx_audio_path == "0" ? "flat" : "filtered"));
        v.remote.push_back(number("dc_delay", r.dc_delay, "ms"));
    }
    if (r.remote_type == editor::REMOTE_TONE) {
        for (int k = 1; k <= editor::kFunctionTones; ++k)
            v.remote.push_back(text("tone_function " + std::to_string(k),
                                    std::string(editor::function_name(r.tone_function[k]))));
        for (int k = 1; k <= editor::kToneDurations; ++k) {
            const editor::ToneDuration& d = r.tone_durations[k];
            // The line sensitivity is in units; the others in milliseconds.
            const bool in_ms = d.resolution != 1 || k != editor::kToneDurations;
            // A value of 12 at resolution 10 shows as 120. The unit is left off only for the last
            // duration at resolution 1; at another resolution that one is in ms too.
            v.remote.push_back(number("duration " + std::to_string(k), d.value * d.resolution, in_ms ? "ms" : ""));
        }
    } else if (r.remote_type == editor::REMOTE_DC) {
        for (int k = 1; k <= editor::kLineCurrents; ++k)
            v.remote.push_back(text("dc_function " + std::to_string(k),
                                    std::string(editor::function_name(r.dc_function[k]))));
    }
    return v;
}

std::vector<std::string> differences(const CodeplugView& a, const CodeplugView& b) {
    std::vector<std::string> out;
    // One unknown serial drops the field from both sides; otherwise an unindexed copy of a file
    // would be reported as different from the indexed one.
    const bool serials_known = value_named(a.identity, "serial") != "unknown" &&
                               value_named(b.identity, "serial") != "unknown";
    compare("identity", comparable_identity(a.identity, serials_known),
            comparable_identity(b.identity, serials_known), out);
    compare("header", a.header, b.header, out);
    // Modes pair up by position, not by content: 3 modes against 4 gives "mode 4 added", and a
    // mode inserted earlier shifts the rest, which are then compared with their old neighbours.
    const size_t modes = std::max(a.modes.size(), b.modes.size());
    for (size_t i = 0; i < modes; ++i) {
        const std::string section = "mode " + std::to_string(i + 1);
        if (i >= a.modes.size()) {
            out.push_back(section + " added");
        } else if (i >= b.modes.size()) {
            out.push_back(section + " removed");
        } else {
            // The fields after the position itself.
            const Fields fa(a.modes[i].begin() + 1, a.modes[i].end());
            // begin() + 1 needs a mode with at least one field, which mode_fields() ensures by
            // starting with "mode".
            const Fields fb(b.modes[i].begin() + 1, b.modes[i].end());
            compare(section, fa, fb, out);
        }
    }
    compare("remote", a.remote, b.remote, out);
    return out;
}

// Results come in the order of the checks, not of the lines: ranges first, then lines that do not
// survive the round trip, then surplus lines. An early end is reported alone, as there is no
// codeplug to check further.
std::vector<std::string> problems(std::span<const std::string> values) {
    std::vector<std::string> out;
    const std::optional<ArchiveCodeplug> c = decode_codeplug(values);
    if (!c) {
        out.push_back("line " + std::to_string(values.size() + 1) + ": the file ends early (" +
                      std::to_string(values.size()) + " lines)");
        return out;
    }
    const RadioConfig& r = c->first_page;
    auto at = [&out](int line, const std::string& what) { out.push_back("line " + std::to_string(line) + ": " + what); };
    // These count from 1, hence the - 1 where they index values. That indexing has no bounds check
    // of its own and relies on the decoder having refused a shorter file above.
    constexpr int kBandLine = 10, kTimeoutLine = 11, kModeCountLine = 47;
    // Relies on band_code() giving UHF_2 for a name it does not know: that code from any text but
    // "UHF_2" means an unknown band.
    if (archive::band_code(values[kBandLine - 1]) == editor::UHF_2 && values[kBandLine - 1] != "UHF_2")
        at(kBandLine, "unknown band \"" + values[kBandLine - 1] + "\"");
    if (r.timeout_timer > 255) at(kTimeoutLine, "timeout " + std::to_string(r.timeout_timer) + " outside 0..255");
    if (r.mode_count < 0 || r.mode_count > editor::kMaxModes)
        at(kModeCountLine, "mode count " + std::to_string(r.mode_count) + " outside 0..110");
    // Every line must read back as the same text: a value the decoder could
    // not take (a letter in a number, a frequency off its five decimals)
    // comes back otherwise.
    const std::vector<std::string> again = archive::encode_archive_file(c->first_page, c->second_page);
    auto same = [](std::string a, std::string b) { return trimmed(std::move(a)) == trimmed(std::move(b)); };
    for (size_t i = 0; i < again.size() && i < values.size(); ++i)
        if (!same(values[i], again[i])) at(static_cast<int>(i + 1), "\"" + values[i] + "\" reads as \"" + again[i] + "\"");
    if (values.size() > again.size())
        at(static_cast<int>(again.size() + 1), std::to_string(values.size() - again.size()) + " lines after the codeplug's last");
    return out;
}

}  // namespace cli
