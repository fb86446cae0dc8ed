/*
 * Turns a finished CodeplugView into readable text, JSON or CSV, each built as one string and
 * returned. JSON and CSV take their names from key_of(), as do the mode lines of the text form;
 * the other text sections print name_with_unit() instead. Values pass through as the view
 * formatted them, except that JSON turns those flagged numeric back into numbers.
 */
#include "cli/archive_output.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

namespace cli {

namespace {

void show_section(std::string& out, const char* title, const Fields& fields) {
    out += title;
    out += "\n";
    for (const Field& f : fields) out += "  " + name_with_unit(f) + ": " + f.value + "\n";
}

// The flag decides, not the look of the text: a model number made of digits stays a string. A dot
// picks the double, so "450.12500" comes out as 450.125 and "30" as the integer 30. stod and stol
// throw on text without a number, so the flag must go with numeric text.
nlohmann::ordered_json json_value(const Field& f) {
    if (f.numeric) {
        if (f.value.find('.') != std::string::npos) return std::stod(f.value);
        return std::stol(f.value);
    }
    return f.value;
}

// A field's name as a JSON key or CSV column: blanks as "_", the unit
// after it ("timeout_s", "duration_3_ms"; "rx_mhz" already carries its).
std::string key_of(const Field& f) {
    std::string key = f.name;
    for (char& c : key)
        if (c == ' ') c = '_';
    if (f.unit.empty() || name_carries_unit(f)) return key;
    for (char c : "_" + f.unit) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}

nlohmann::ordered_json object_of(const Fields& fields) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    // Two fields with the same key would leave only the later value, so names within a section
    // must differ.
    for (const Field& f : fields) o[key_of(f)] = json_value(f);
    return o;
}

}  // namespace

std::string show_text(const CodeplugView& v) {
    std::string out;
    show_section(out, "Identity", v.identity);
    show_section(out, "Header", v.header);
    out += "Modes\n";
    for (const Fields& mode : v.modes) {
        out += " ";
        for (const Field& f : mode) out += " " + key_of(f) + "=" + f.value;
        out += "\n";
    }
    show_section(out, "Remote option", v.remote);
    return out;
}

std::string json_text(const CodeplugView& v) {
    nlohmann::ordered_json doc;
    doc["identity"] = object_of(v.identity);
    doc["header"] = object_of(v.header);
    doc["modes"] = nlohmann::ordered_json::array();
    for (const Fields& mode : v.modes) doc["modes"].push_back(object_of(mode));
    doc["remote"] = object_of(v.remote);
    return doc.dump(2) + "\n";
}

std::string csv_field(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csv_text(const CodeplugView& v) {
    // Conventional and trunked modes carry different fields: the columns
    // are every field any mode has, in the order first met.
    std::vector<std::string> columns;
    std::set<std::string> seen;
    for (const Fields& mode : v.modes)
        for (const Field& f : mode)
            if (seen.insert(key_of(f)).second) columns.push_back(key_of(f));
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i) out += (i ? "," : "") + csv_field(columns[i]);
    out += "\r\n";
    for (const Fields& mode : v.modes) {
        // Walks the columns rather than the mode's own fields, so a field this mode lacks leaves
        // an empty cell and the later ones stay aligned.
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) out += ",";
            for (const Field& f : mode)
                if (key_of(f) == columns[i]) out += csv_field(f.value);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace cli
