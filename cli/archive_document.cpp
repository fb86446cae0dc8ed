/*
 * Converts a codeplug between the lines of an archive file, the decoded record and a JSON
 * document, and also compares, prints and checks these forms. decode_codeplug turns lines into a
 * record and export_document turns that into a document. import_document goes the other way:
 * read_record fills a record, throwing at the first value that does not fit, and the lines encoded
 * from it are decoded and checked again before they are handed out. Refusals carry a path into the
 * document such as "/modes/3/rx_mhz". Modes numbered above kModeSlots live on a second page, and
 * both directions split them alike.
 */
#include "cli/archive_document.h"

#include <cmath>
#include <map>

#include "archive/archive_checks.h"
#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/mode_page.h"
#include "archive/text_form.h"
#include "cli/tool_files.h"
#include "editor/remote_labels.h"
#include "editor/tones.h"
#include "editor/value_checks.h"
#include "ui/field_value.h"

namespace cli {

namespace {

using editor::RadioConfig;
using editor::ValueSource;

// The record keeps several of these values in signed 16-bit fields, and the export casts them back
// to unsigned: 40000 is stored as -25536 and written out as 40000 again.
constexpr long kUnsignedMax = 65535;

// The position is the type's code, so TONE is 0, DC 1 and DIGITAL 2; read_record stores the index
// it finds.
const char* const kRemoteTypes[] = {"TONE", "DC", "DIGITAL"};

// The eight timing parameters by name, in their order: milliseconds, the
// line sensitivity in units.
const char* const kDurationKeys[editor::kToneDurations] = {
    "min_guard_tone_ms",      "max_guard_tone_ms",       "min_function_tone_ms",  "max_function_tone_ms",
    "low_guard_not_found_ms", "high_guard_not_found_ms", "function_not_found_ms", "line_sensitivity"};

// A type past the table is written as its number, 7 as "7", which read_record accepts back.
std::string remote_type_name(int type) {
    if (type >= 0 && type < 3) return kRemoteTypes[type];
    return std::to_string(type);
}

// The squelch type as the mode screen names it; "SIGNAL ?" for a type
// outside the table, as the file writes it.
std::string squelch_name(int type) {
    const std::string name(ui::trimmed(editor::squelch_name(type)));
    return name.empty() ? "SIGNAL ?" : name;
}

// Goes through the file's own text and back, so the document shows what the file can hold and not
// the finer value in memory.
double mhz_of(double khz) { return archive::decode_frequency(archive::frequency_text(khz)) / 1000.0; }

// A repeater has one mode, whatever its mode_count holds.
int archived_mode_count(const RadioConfig& r) { return r.repeater == 1 ? 1 : r.mode_count; }

// Mode numbers start at 1, and so do the slots of each page: mode kModeSlots + 1 is slot 1 of the
// second page.
Document mode_document(const ArchiveCodeplug& c, int mode) {
    const bool second = mode > editor::kModeSlots;
    const RadioConfig& page = second ? c.second_page : c.first_page;
    const int slot = second ? mode - editor::kModeSlots : mode;
    Document m;
    m["mode"] = mode;
    const bool conventional = page.mode_type[slot] <= 0;
    m["kind"] = conventional ? "conventional" : "trunked";
    // Whether a mode has a name or a number depends on the station, taken from the first page for
    // both pages, and not on the kind of this mode. A conventional mode of a trunked station has a
    // name.
    if ((c.first_page.trunked & 1) != 0)
        m["name"] = utf8_of_cp437(page.mode_name[slot]);
    else if (page.mode_number[slot] == 0)
        m["number"] = nullptr;  // OFF
    else
        m["number"] = page.mode_number[slot];
    if (!conventional) {
        // Type 1 stays 1; any higher type is exported as 2, the other value read_mode accepts.
        m["trunk_type"] = page.mode_type[slot] == 1 ? 1 : 2;
        m["system_id"] = utf8_of_cp437(page.system_id[slot]);
        m["subfleet"] = utf8_of_cp437(page.subfleet[slot]);
        return m;
    }
    m["enable_flag"] = page.mode_enable[slot] != 0;
    m["rx_mhz"] = mhz_of(page.receiver.frequency[slot]);
    m["tx_mhz"] = mhz_of(page.transmitter.frequency[slot]);
    m["rx_squelch"] = squelch_name(page.receiver.squelch_type[slot]);
    m["rx_code"] = utf8_of_cp437(page.receiver.squelch_code[slot]);
    m["tx_squelch"] = squelch_name(page.transmitter.squelch_type[slot]);
    m["tx_code"] = utf8_of_cp437(page.transmitter.squelch_code[slot]);
    return m;
}

// ---- Import ----

struct Refused {
    // Thrown by the refuse functions and caught in import_document, so the readers between them
    // need not pass failures up step by step.
    ImportRefusal refusal;
};

// Since this never returns, callers may use a value right after the test that guards it, and
// squelch_type_of may end on a refusal without a return.
[[noreturn]] void refuse(const std::string& path, const std::string& message) { throw Refused{{path, message}}; }

// Keeps the first line of the editor's message, without its padding.
[[noreturn]] void refuse(const std::string& path, const editor::Refusal& why) {
    refuse(path, std::string(ui::trimmed(why.line1)));
}

// Builds the paths that refusals and differences show. List positions count from 0, and csv_place
// depends on this form.
std::string pointer(const std::string& parent, const std::string& key) { return parent + "/" + key; }
std::string pointer(const std::string& parent, size_t index) { return parent + "/" + std::to_string(index); }

// A parent that is no object is refused at its own path, a missing member at the path it should
// have. The reference points into the caller's document and lives as long as that does.
const Document& member(const Document& object, const std::string& path, const char* key) {
    if (!object.is_object()) refuse(path, "must be an object");
    const auto found = object.find(key);
    if (found == object.end()) refuse(pointer(path, key), "is missing");
    return *found;
}

const Document& section(const Document& doc, const char* key) {
    const Document& s = member(doc, "", key);
    if (!s.is_object()) refuse(pointer("", key), "must be an object");
    return s;
}

// The width is compared after the conversion, in CP437 bytes, so "é" counts as one character
// although it takes two bytes in UTF-8.
std::string text_at(const Document& value, const std::string& path, size_t width) {
    if (!value.is_string()) refuse(path, "must be a text");
    std::string bytes, bad;
    if (!cp437_of_utf8(value.get<std::string>(), bytes, &bad)) refuse(path, bad);
    if (bytes.size() > width) refuse(path, "is longer than " + std::to_string(width) + " characters");
    return bytes;
}

std::string text(const Document& object, const std::string& path, const char* key, size_t width) {
    return text_at(member(object, path, key), pointer(path, key), width);
}

bool flag(const Document& object, const std::string& path, const char* key) {
    const Document& v = member(object, path, key);
    if (!v.is_boolean()) refuse(pointer(path, key), "must be true or false");
    return v.get<bool>();
}

// A number written as 3.0 is not an integer to the JSON library and is refused. The range is
// tested on the wide type, before the value is narrowed.
long whole_at(const Document& v, const std::string& path, long low, long high) {
    if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high)
        refuse(path, "must be a whole number " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<long>(v.get<long long>());
}

long whole(const Document& object, const std::string& path, const char* key, long low, long high) {
    return whole_at(member(object, path, key), pointer(path, key), low, high);
}

// Unwraps the result of an editor check: the value when it passed, otherwise the editor's refusal
// thrown with this path.
template <class T>
T checked(const editor::Checked<T>& c, const std::string& path) {
    if (!c) refuse(path, c.refusal);
    return *c.value;
}

// The exact size is what lets callers index the list without further bounds checks.
const Document& list(const Document& object, const std::string& path, const char* key, size_t size) {
    const Document& v = member(object, path, key);
    if (!v.is_array() || v.size() != size) refuse(pointer(path, key), "must be a list of " + std::to_string(size));
    return v;
}

// The code is turned back into a name to see whether the table really has it; a name that does not
// come back the same is refused. "BAND ?" is let through as it stands.
int band_of(const std::string& name, const std::string& path) {
    const int code = archive::band_code(name);
    if (archive::band_name(code) != name && name != "BAND ?") refuse(path, archive::kUnknownBandText);
    return code;
}

// Compares with the same names the export writes, so the two cannot drift apart. "SIGNAL ?" gives
// type 0, whichever type it was exported from.
uint8_t squelch_type_of(const Document& object, const std::string& path, const char* key) {
    const Document& v = member(object, path, key);
    for (int type = 1; type <= editor::kSquelchCarrier; ++type)
        if (v.is_string() && v.get<std::string>() == squelch_name(type)) return static_cast<uint8_t>(type);
    if (v.is_string() && v.get<std::string>() == "SIGNAL ?") return 0;
    refuse(pointer(path, key), "must be one of \"Carrier\", \"TCQ\", \"DCQ\", \"INV. DCQ\"");
}

// Returns kHz for a document value in MHz. The band and channel steps must already be in the
// record, as the limits and the step check depend on them.
double frequency(const Document& object, const std::string& path, const char* key, int band, editor::Side side,
                 const RadioConfig& r) {
    const Document& v = member(object, path, key);
    const std::string at = pointer(path, key);
    if (!v.is_number()) refuse(at, "must be a number (MHz)");
    const double mhz = v.get<double>();
    // The text the number was written as: what a technician typed.
    const std::string typed = v.dump();
    // Rounds to whole hertz and then takes kHz: 154.2500004 becomes 154250. When the band has
    // limits, the value the check returns takes its place.
    double khz = std::round(mhz * 1e6) / 1000.0;
    if (const auto limits = editor::band_limits(band, side))
        khz = checked(editor::check_frequency(typed, *limits, side == editor::Side::transmit, editor::channel_steps(r)),
                      at);
    // The files keep five decimals.
    if (std::fabs(mhz_of(khz) - mhz) > 5e-7) refuse(at, "has more than five decimals");
    // Here the file's text gave back the number asked for to within 0.0000005 MHz. 154.123456 is
    // at least 0.000004 away from any five-decimal value, so the test above refuses it.
    return khz;
}

// Writes one mode into the given slot of the given page, while band and channel steps come from
// header, which is the first page even for modes on the second.
void read_mode(const Document& m, const std::string& path, int mode, bool trunked_station, RadioConfig& page, int slot,
               const RadioConfig& header) {
    // The mode must carry the number of its place in the list, so a reordered or dropped mode is
    // refused instead of being quietly renumbered.
    if (whole(m, path, "mode", 1, editor::kMaxModes) != mode)
        refuse(pointer(path, "mode"), "must be " + std::to_string(mode));
    const Document& kind = member(m, path, "kind");
    const bool conventional = kind == "conventional";
    if (!conventional && kind != "trunked") refuse(pointer(path, "kind"), "must be \"conventional\" or \"trunked\"");
    if (trunked_station) {
        page.mode_name[slot] = text(m, path, "name", editor::width::mode_name);
    } else {
        // The file keeps three digits; the screen's range is checked with
        // the whole file, which knows the number the mode had.
        const Document& number = member(m, path, "number");
        constexpr long kThreeDigits = 999;
        // Null is stored as 0, which mode_document exports as null again. A literal 0 is refused,
        // because the range starts at 1.
        page.mode_number[slot] =
            static_cast<int16_t>(number.is_null() ? 0 : whole_at(number, pointer(path, "number"), 1, kThreeDigits));
    }
    // A trunked mode ends here; its frequencies and squelch settings keep what the page held
    // before.
    if (!conventional) {
        page.mode_type[slot] = static_cast<uint8_t>(whole(m, path, "trunk_type", 1, 2));
        page.system_id[slot] = text(m, path, "system_id", editor::width::system_id);
        page.subfleet[slot] = text(m, path, "subfleet", editor::width::subfleet);
        return;
    }
    // Type 0 is what mode_document takes for conventional.
    page.mode_type[slot] = 0;
    page.mode_enable[slot] = flag(m, path, "enable_flag") ? 1 : 0;
    page.receiver.frequency[slot] = frequency(m, path, "rx_mhz", header.band, editor::Side::receive, header);
    page.transmitter.frequency[slot] = frequency(m, path, "tx_mhz", header.band, editor::Side::transmit, header);
    page.receiver.squelch_type[slot] = squelch_type_of(m, path, "rx_squelch");
    page.receiver.squelch_code[slot] = text(m, path, "rx_code", editor::width::squelch_code);
    page.transmitter.squelch_type[slot] = squelch_type_of(m, path, "tx_squelch");
    page.transmitter.squelch_code[slot] = text(m, path, "tx_code", editor::width::squelch_code);
}

// The check is given the record, so read_record stores the remote type, version and board before
// it reads any function.
uint8_t function_of(const Document& v, const std::string& path, const RadioConfig& r) {
    if (!v.is_string()) refuse(path, "must be a text");
    // Its set is checked with the whole file, which names the board.
    return static_cast<uint8_t>(checked(editor::check_function(v.get<std::string>(), r, ValueSource::station), path));
}

// The order matters: the band before the frequencies, the remote board before the functions, and
// the header's counts before the modes. Both pages must arrive with the reset values, because the
// time resolutions come from there and not from the document.
void read_record(const Document& doc, RadioConfig& first, RadioConfig& second) {
    if (!doc.is_object()) refuse("", "must be an object");
    // Format and version come first, so that a foreign document is refused for what it is and not
    // for some missing field.
    if (member(doc, "", "format") != kFormatName) refuse("/format", std::string("must be \"") + kFormatName + "\"");
    if (member(doc, "", "version") != kFormatVersion)
        refuse("/version", "must be " + std::to_string(kFormatVersion) + ", the version this tool reads");
    RadioConfig& r = first;
    const Document& station = section(doc, "station");
    r.model_number = text(station, "/station", "model_number", editor::width::model_number);
    r.radio_model = text(station, "/station", "radio_model", editor::width::radio_model);
    r.description = text(station, "/station", "description", editor::width::description);
    r.model_text = text(station, "/station", "model_text", editor::width::model_text);

    const Document& header = section(doc, "header");
    const Document& band = member(header, "/header", "band");
    if (!band.is_string()) refuse("/header/band", "must be a text");
    r.band = static_cast<uint8_t>(band_of(band.get<std::string>(), "/header/band"));
    // The document has no member for the channel steps. They follow from the band and are needed
    // by the frequency checks further down.
    const editor::ChannelSteps steps = editor::channel_steps_of(r.band);
    r.channel_step_1 = steps.step_1;
    r.channel_step_2 = steps.step_2;
    r.trunked = flag(header, "/header", "trunked") ? 1 : 0;
    r.repeater = flag(header, "/header", "repeater") ? 1 : 0;
    r.remote_installed = flag(header, "/header", "remote_installed") ? 1 : 0;
    r.extended_model = flag(header, "/header", "extended_model") ? 1 : 0;
    r.mode_layout_flag = flag(header, "/header", "mode_layout");
    const Document& timeout = member(header, "/header", "timeout_s");
    // The JSON type is tested first because the range check takes text: 60 is handed over as "60",
    // as if typed on the screen. Null means OFF and is stored as 0.
    if (!timeout.is_null() && !timeout.is_number_integer())
        refuse("/header/timeout_s", "must be a whole number or null (OFF)");
    r.timeout_timer = static_cast<uint16_t>(
        timeout.is_null() ? 0 : checked(editor::check_timeout(timeout.dump()), "/header/timeout_s"));
    r.transmitter.unit_id = text(header, "/header", "transmitter_id", editor::width::unit_id);
    r.receiver.unit_id = text(header, "/header", "receiver_id", editor::width::unit_id);
    r.mode_count = static_cast<int16_t>(
        whole_at(member(header, "/header", "mode_count"), "/header/mode_count", 0, editor::kMaxModes));

    const Document& remote = section(doc, "remote");
    const Document& type = member(remote, "/remote", "type");
    // The three names are tried first; a text that matches none of them may still be the number of
    // another type.
    bool known_type = false;
    for (int t = 0; t < 3; ++t)
        if (type == kRemoteTypes[t]) {
            r.remote_type = static_cast<int16_t>(t);
            known_type = true;
        }
    if (!known_type) {
        const std::string t = type.is_string() ? type.get<std::string>() : "";
        const auto code = archive::decode_integer(t, 0, kUnsignedMax);
        // Digits alone count, so "7" passes while "+7" does not, whatever decode_integer would
        // make of it.
        if (!code || t.find_first_not_of("0123456789") != std::string::npos)
            refuse("/remote/type", "must be \"TONE\", \"DC\", \"DIGITAL\" or the number of another type");
        r.remote_type = static_cast<int16_t>(*code);
    }
    r.remote_version = text(remote, "/remote", "version", editor::width::remote_version);
    r.remote_board = text(remote, "/remote", "board", editor::width::remote_board);
    r.rx_audio_path = text(remote, "/remote", "rx_audio_path", editor::width::rx_audio_path);
    r.rx_level = static_cast<int16_t>(whole(remote, "/remote", "rx_level", 0, kUnsignedMax));
    r.tx_level = static_cast<int16_t>(whole(remote, "/remote", "tx_level", 0, kUnsignedMax));
    r.dc_delay = static_cast<int16_t>(whole(remote, "/remote", "dc_delay_ms", 0, kUnsignedMax));
    const Document& tones = list(remote, "/remote", "tone_functions", editor::kFunctionTones);
    // The record's arrays start at 1 and the document's lists at 0, hence k - 1 for the value and
    // for the path.
    for (int k = 1; k <= editor::kFunctionTones; ++k)
        r.tone_function[k] =
            function_of(tones[static_cast<size_t>(k - 1)], pointer("/remote/tone_functions", k - 1), r);
    const Document& currents = list(remote, "/remote", "dc_functions", editor::kLineCurrents);
    for (int k = 1; k <= editor::kLineCurrents; ++k)
        r.dc_function[k] = function_of(currents[static_cast<size_t>(k - 1)], pointer("/remote/dc_functions", k - 1), r);
    const Document& durations = member(remote, "/remote", "durations");
    if (!durations.is_object()) refuse("/remote/durations", "must be an object");
    for (int k = 1; k <= editor::kToneDurations; ++k) {
        editor::ToneDuration& d = r.tone_durations[k];
        const char* key = kDurationKeys[k - 1];
        const std::string at = pointer("/remote/durations", key);
        const long ms = whole(durations, "/remote/durations", key, 0, kUnsignedMax);
        // Values are held in steps of the parameter's resolution. At a resolution of 10, 120 is
        // stored as 12, while 125 leaves a remainder of 5 and goes to the editor's check. The
        // lower bound of 1 prevents a division by zero.
        const long resolution = std::max<int16_t>(d.resolution, 1);
        // A value off its steps would lose its remainder in the record.
        if (ms % resolution != 0) checked(editor::check_duration(d, std::to_string(ms)), at);
        d.value = static_cast<int16_t>(ms / resolution);
    }

    const Document& modes = member(doc, "", "modes");
    if (!modes.is_array()) refuse("/modes", "must be a list");
    // For a repeater this is 1 and the header's count is not compared; for other stations the
    // count must equal the length of the list.
    const int count = archived_mode_count(r);
    if (modes.size() != static_cast<size_t>(count))
        refuse(r.repeater == 1 ? "/modes" : "/header/mode_count",
               r.repeater == 1 ? "a repeater has one mode"
                               : "must be the number of modes listed (" + std::to_string(modes.size()) + ")");
    // Copied after the shared fields are read and before any mode is, so the second page has the
    // same header and remote values but none of the first page's modes.
    second = first;
    for (int mode = 1; mode <= count; ++mode) {
        const bool on_second = mode > editor::kModeSlots;
        read_mode(modes[static_cast<size_t>(mode - 1)], pointer("/modes", static_cast<size_t>(mode - 1)), mode,
                  (r.trunked & 1) != 0, on_second ? second : first, on_second ? mode - editor::kModeSlots : mode, r);
    }
}

// The document's place of a value the archive file's checks refused.
std::string pointer_of(const archive::LineRefusal& refused) {
    // The refusal counts modes and items from 1, with 0 for none, and the document from 0. Mode 17
    // with field rx_mhz gives "/modes/16/rx_mhz"; item 3 of the durations gives
    // "/remote/durations/min_function_tone_ms", as those are members by name.
    std::string path = "/" + refused.section;
    if (refused.mode > 0) path = pointer(path, static_cast<size_t>(refused.mode - 1));
    path = pointer(path, refused.field);
    if (refused.item > 0 && refused.field == "durations")
        path = pointer(path, kDurationKeys[refused.item - 1]);
    else if (refused.item > 0)
        path = pointer(path, static_cast<size_t>(refused.item - 1));
    return path;
}

// Lists each single value with its path, as JSON text: the list [1,2] at "/a" gives "/a/0" with 1
// and "/a/1" with 2. An empty object or list leaves no entry.
void flatten_into(const Document& value, const std::string& path,
                  std::vector<std::pair<std::string, std::string>>& out) {
    if (value.is_object()) {
        for (const auto& [key, v] : value.items()) flatten_into(v, pointer(path, key), out);
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) flatten_into(value[i], pointer(path, i), out);
    } else {
        out.emplace_back(path, value.dump());
    }
}

std::vector<std::pair<std::string, std::string>> flattened(const Document& value, const std::string& path) {
    std::vector<std::pair<std::string, std::string>> out;
    flatten_into(value, path, out);
    return out;
}

// Paths found on both sides are taken out of in_b, so what remains there exists in b alone. With
// x=1, y=2 against x=1, y=3, z=4 the result is "y 2 -> 3" and "z (none) -> 4".
void compare(const Document& a, const Document& b, const std::string& path, std::vector<std::string>& out) {
    const auto fa = flattened(a, path);
    const auto fb = flattened(b, path);
    std::map<std::string, std::string> in_b(fb.begin(), fb.end());
    for (const auto& [key, value] : fa) {
        const auto other = in_b.find(key);
        if (other == in_b.end()) {
            out.push_back(key + " " + value + " -> (none)");
            continue;
        }
        if (other->second != value) out.push_back(key + " " + value + " -> " + other->second);
        in_b.erase(other);
    }
    // Walks fb and not the map, so that additions come in the document's order instead of sorted
    // by path.
    for (const auto& [key, value] : fb)
        if (in_b.count(key)) out.push_back(key + " (none) -> " + value);
}

// Works on a copy, so the caller's document keeps its members. A key that is not there is ignored.
Document without(const Document& doc, std::initializer_list<const char*> keys) {
    Document copy = doc;
    for (const char* key : keys) copy.erase(key);
    return copy;
}

}  // namespace

// Both import_document and problems read lines through here, so an imported file is judged by the
// same reading as a stored one. Gives nothing when the decoder fails, which problems reports as a
// file that ends early.
std::optional<ArchiveCodeplug> decode_codeplug(std::span<const std::string> values) {
    // As GET reads a file: nothing but the reset values and the file.
    ArchiveCodeplug c;
    editor::reset_codeplug(c.first_page);
    editor::reset_remote_option(c.first_page);
    if (!archive::decode_archive_file(values, c.first_page, c.second_page)) return std::nullopt;
    return c;
}

// The station, header and remote sections come from the first page; the second page contributes
// its modes. The serial is handed in separately and becomes null when it is not known.
Document export_document(const ArchiveCodeplug& c, const std::string& file_name,
                         const std::optional<std::string>& serial) {
    const RadioConfig& r = c.first_page;
    Document d;
    d["format"] = kFormatName;
    d["version"] = kFormatVersion;
    Document& station = d["station"];
    // The file name, the serial, the station's kind and the header's band_range are there for the
    // reader: read_record takes none of them back, so editing them does not change the imported
    // lines.
    station["file"] = utf8_of_cp437(file_name);
    station["serial"] = serial ? Document(utf8_of_cp437(*serial)) : Document(nullptr);
    station["model_number"] = utf8_of_cp437(r.model_number);
    station["radio_model"] = utf8_of_cp437(r.radio_model);
    station["description"] = utf8_of_cp437(r.description);
    station["model_text"] = utf8_of_cp437(r.model_text);
    station["kind"] = r.repeater == 1 ? "REPEATER" : "KORVALIS";

    Document& header = d["header"];
    header["band"] = std::string(archive::band_name(r.band));
    header["band_range"] = std::string(ui::trimmed(archive::band_description(r.band, (r.trunked & 1) != 0)));
    header["trunked"] = (r.trunked & 1) != 0;
    header["repeater"] = r.repeater == 1;
    header["remote_installed"] = r.remote_installed == 1;
    header["extended_model"] = r.extended_model == 1;
    header["mode_layout"] = r.mode_layout_flag;
    // A timer of 0 is shown as null, matching what read_record accepts for OFF.
    header["timeout_s"] = r.timeout_timer == 0 ? Document(nullptr) : Document(r.timeout_timer);
    header["mode_count"] = r.mode_count;
    header["transmitter_id"] = utf8_of_cp437(r.transmitter.unit_id);
    header["receiver_id"] = utf8_of_cp437(r.receiver.unit_id);

    Document& remote = d["remote"];
    remote["type"] = remote_type_name(r.remote_type);
    remote["version"] = utf8_of_cp437(r.remote_version);
    remote["board"] = utf8_of_cp437(r.remote_board);
    remote["rx_audio_path"] = utf8_of_cp437(r.rx_audio_path);
    // The casts undo the signed storage, so levels and delays above 32767 do not come out
    // negative.
    remote["rx_level"] = static_cast<uint16_t>(r.rx_level);
    remote["tx_level"] = static_cast<uint16_t>(r.tx_level);
    remote["dc_delay_ms"] = static_cast<uint16_t>(r.dc_delay);
    remote["tone_functions"] = Document::array();
    for (int k = 1; k <= editor::kFunctionTones; ++k)
        remote["tone_functions"].push_back(std::string(editor::function_name(r.tone_function[k])));
    remote["dc_functions"] = Document::array();
    for (int k = 1; k <= editor::kLineCurrents; ++k)
        remote["dc_functions"].push_back(std::string(editor::function_name(r.dc_function[k])));
    remote["durations"] = Document::object();
    for (int k = 1; k <= editor::kToneDurations; ++k) {
        // The reverse of read_record's division: 12 steps of 10 are written as 120.
        const editor::ToneDuration& d8 = r.tone_durations[k];
        remote["durations"][kDurationKeys[k - 1]] = static_cast<uint16_t>(d8.value * d8.resolution);
    }

    d["modes"] = Document::array();
    const int modes = archived_mode_count(r);
    // The second bound keeps the slot index inside the pages when the count read from a file is
    // larger than they can hold.
    for (int mode = 1; mode <= modes && mode <= editor::kMaxModes; ++mode) d["modes"].push_back(mode_document(c, mode));
    return d;
}

// On success the result holds the lines of the new archive file; with a refusal the lines are
// empty. unchanged_from is passed on to the check of the finished lines.
Imported import_document(const Document& document, std::span<const std::string> unchanged_from) {
    Imported out;
    RadioConfig first;
    // The resets must come before read_record, which leaves alone whatever the document does not
    // carry and divides by the durations' resolutions.
    editor::reset_codeplug(first);
    editor::reset_remote_option(first);
    RadioConfig second;
    try {
        read_record(document, first, second);
    } catch (const Refused& r) {
        // Only Refused is caught; any other exception passes through to the caller.
        out.refusal = r.refusal;
        return out;
    }
    // Without modes on the second page the first page is handed to the encoder for both.
    const bool two_pages = archived_mode_count(first) > editor::kModeSlots;
    out.values = archive::encode_archive_file(first, two_pages ? second : first);
    // The file as GET will read it, checked as GET checks it, and as the
    // screens check what is typed.
    const std::optional<ArchiveCodeplug> read = decode_codeplug(out.values);
    // Checking what was read back, and not the record just filled, also catches a value that
    // changed on its way through the file's text.
    if (!read) {
        out.refusal = ImportRefusal{"", "the archive file made of it is incomplete"};
    } else if (const auto refused = archive::check_archive_values(out.values, read->first_page, read->second_page,
                                                                  ValueSource::typed, unchanged_from)) {
        out.refusal = ImportRefusal{pointer_of(*refused), std::string(ui::trimmed(refused->refusal.line1))};
    }
    // Lines that failed a check must not reach a caller that might write them.
    if (out.refusal) out.values.clear();
    return out;
}

// Lists what differs, a's value before b's. Both documents need the sections export_document
// writes, because reading a missing member of a const document is not allowed.
std::vector<std::string> differences(const Document& a, const Document& b) {
    std::vector<std::string> out;
    const Document& sa = a["station"];
    const Document& sb = b["station"];
    const bool serials_known = !sa["serial"].is_null() && !sb["serial"].is_null();
    // The file name is left out, so copies of one codeplug under two names compare equal. The
    // serial counts only when both sides know it.
    if (serials_known)
        compare(without(sa, {"file"}), without(sb, {"file"}), "/station", out);
    else
        compare(without(sa, {"file", "serial"}), without(sb, {"file", "serial"}), "/station", out);
    for (const char* key : {"format", "version"})
        if (a[key] != b[key]) out.push_back(std::string("/") + key + " " + a[key].dump() + " -> " + b[key].dump());
    compare(a["header"], b["header"], "/header", out);
    compare(a["remote"], b["remote"], "/remote", out);
    const Document& ma = a["modes"];
    const Document& mb = b["modes"];
    // Modes are compared by position. One inserted at the front therefore shows as changes down
    // the list and an "added" at its end.
    for (size_t i = 0; i < std::max(ma.size(), mb.size()); ++i) {
        const std::string path = pointer("/modes", i);
        if (i >= ma.size())
            out.push_back(path + " added");
        else if (i >= mb.size())
            out.push_back(path + " removed");
        else
            compare(ma[i], mb[i], path, out);
    }
    return out;
}

std::string show_text(const Document& document) {
    std::string out;
    // Dropping the leading slash makes "/header/band" read as "header/band". Values are printed as
    // JSON, so texts keep their quotes.
    for (const char* part : {"station", "header", "remote"})
        for (const auto& [path, value] : flattened(document[part], std::string("/") + part))
            out += path.substr(1) + ": " + value + "\n";
    // Each mode takes a single line that opens with its number, as in "mode 3:", followed by its
    // other members as key=value.
    for (const Document& mode : document["modes"]) {
        out += "mode " + mode["mode"].dump() + ":";
        for (const auto& [key, value] : mode.items())
            if (key != "mode") out += " " + key + "=" + value.dump();
        out += "\n";
    }
    return out;
}

// Three tests in turn: the file decodes, its values pass the checks, and encoding it again gives
// the same lines. The value check adds at most one entry, the comparison one for each line that
// differs, so a line may be named twice.
std::vector<std::string> problems(std::span<const std::string> values) {
    std::vector<std::string> out;
    const std::optional<ArchiveCodeplug> c = decode_codeplug(values);
    if (!c) {
        out.push_back("line " + std::to_string(values.size() + 1) + ": the file ends early (" +
                      std::to_string(values.size()) + " lines)");
        return out;
    }
    if (const auto refused = archive::check_archive_values(values, c->first_page, c->second_page, ValueSource::station))
        out.push_back("line " + std::to_string(refused->line) + ": " +
                      std::string(ui::trimmed(refused->refusal.line1)) + " (\"" + utf8_of_cp437(refused->text) + "\")");
    // Every line must read back as the same text: a value the decoder could
    // not take (a letter in a number, a frequency off its five decimals)
    // comes back otherwise.
    const std::vector<std::string> again = archive::encode_archive_file(c->first_page, c->second_page);
    // Blanks around a value do not count as a difference.
    auto same = [](std::string_view a, std::string_view b) { return ui::trimmed(a) == ui::trimmed(b); };
    for (size_t i = 0; i < again.size() && i < values.size(); ++i)
        if (!same(values[i], again[i]))
            out.push_back("line " + std::to_string(i + 1) + ": \"" + utf8_of_cp437(values[i]) + "\" reads as \"" +
                          utf8_of_cp437(again[i]) + "\"");
    if (values.size() > again.size())
        out.push_back("line " + std::to_string(again.size() + 1) + ": " + std::to_string(values.size() - again.size()) +
                      " lines after the codeplug's last");
    return out;
}

}  // namespace cli
