// A validator of the JSON Schema keywords the command-line tools' schemas
// (cli/*.schema.json) use, so that the tests hold every JSON output to its
// published schema. A keyword it does not know is a fault of the schema
// rather than something it passes over: a validator that skipped a keyword
// would accept whatever that keyword was meant to refuse.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

namespace json_schema_detail {

using nlohmann::json;

// Counts code points by passing over UTF-8 continuation bytes, those of the form 10xxxxxx: "é" is
// the two bytes C3 A9 and counts as 1. maxLength is measured this way, so bytes must not be used
// in its place.
inline size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// A type name outside this list gives false for any value, so a misspelt type in a schema shows up
// as a type fault. "integer" goes by how the number was parsed: 5 passes, 5.0 is a float and does
// not, while "number" takes both.
inline bool has_type(const json& value, const std::string& type) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "integer") return value.is_number_integer();
    if (type == "number") return value.is_number();
    if (type == "boolean") return value.is_boolean();
    if (type == "null") return value.is_null();
    return false;
}

// This list and the branches of validate() have to stay in step: a testing keyword added here
// without a branch there would be accepted and then test nothing.
inline bool known_keyword(const std::string& key) {
    // The annotations, which test nothing, then the keywords that test.
    static const char* const known[] = {
        "$schema", "$defs",    "title",    "description", "$ref",     "type",       "const",
        "enum",    "minimum",  "maximum",  "maxLength",   "required", "properties", "additionalProperties",
        "items",   "minItems", "maxItems", "oneOf",       "allOf",    "if",         "then",
        "else"};
    return std::find(std::begin(known), std::end(known), key) != std::end(known);
}

// Every keyword of `schema` and of the schemas within it known, every
// schema an object or true or false.
inline void check_schema(const json& schema, const std::string& path, std::vector<std::string>& faults) {
    if (schema.is_boolean()) return;
    if (!schema.is_object()) return faults.push_back("schema " + path + ": neither an object nor true or false");
    for (const auto& [key, v] : schema.items())
        if (!known_keyword(key)) faults.push_back("schema " + path + ": keyword " + key + " unknown to the validator");
    // Each of these keywords holds one schema. An "items" written as an array of schemas is
    // therefore reported as neither an object nor true or false.
    for (const char* key : {"items", "if", "then", "else", "additionalProperties"})
        if (schema.contains(key)) check_schema(schema[key], path + "/" + key, faults);
    // The keys under these two are names chosen by the schema, not keywords, so only their values
    // are checked. A $ref is not followed here; its target under $defs is reached by this walk,
    // which also keeps recursive schemas from looping.
    for (const char* key : {"properties", "$defs"}) {
        if (!schema.contains(key)) continue;
        for (const auto& [name, part] : schema[key].items()) check_schema(part, path + "/" + key + "/" + name, faults);
    }
    for (const char* key : {"oneOf", "allOf"}) {
        if (!schema.contains(key)) continue;
        for (size_t i = 0; i < schema[key].size(); ++i)
            check_schema(schema[key][i], path + "/" + key + "/" + std::to_string(i), faults);
    }
}

// Tests `value` against `schema` and appends what it finds to `faults`, calling itself for each
// nested schema. `root` stays the whole schema throughout, because a $ref is resolved from there,
// and `path` follows the position in the value, not in the schema.
inline void validate(const json& root, const json& schema, const json& value, const std::string& path,
                     std::vector<std::string>& faults) {
    auto fault = [&](const std::string& what) { faults.push_back(path + ": " + what); };
    if (schema.is_boolean()) {
        if (!schema.get<bool>()) fault("no value is allowed here");
        return;
    }
    // "#/$defs/port" becomes the JSON pointer "/$defs/port" once the "#" is cut off; a pointer
    // that leads nowhere makes at() throw. There is no return after a reference that was followed,
    // so keywords standing beside the $ref are tested too.
    if (schema.contains("$ref")) {
        const std::string ref = schema["$ref"];
        if (ref.rfind("#/", 0) != 0) return fault("schema $ref " + ref + " is not within the schema");
        validate(root, root.at(json::json_pointer(ref.substr(1))), value, path, faults);
    }
    if (schema.contains("type")) {
        // A single type name is wrapped in an array so that "string" and ["string", "null"] go
        // through the same loop; one match is enough.
        const json types = schema["type"].is_array() ? schema["type"] : json::array({schema["type"]});
        bool any = false;
        for (const json& t : types) any = any || has_type(value, t.get<std::string>());
        // A value of the wrong type ends here with one fault, before the remaining keywords can
        // add more about the same mistake.
        if (!any) return fault("not of type " + schema["type"].dump());
    }
    if (schema.contains("const") && value != schema["const"]) fault(value.dump() + " is not " + schema["const"].dump());
    if (schema.contains("enum")) {
        bool listed = false;
        for (const json& e : schema["enum"]) listed = listed || e == value;
        if (!listed) fault(value.dump() + " not in " + schema["enum"].dump());
    }
    // Both bounds are inclusive: with a minimum of 1, the value 1 passes. Values that are not
    // numbers skip the test, as the type keyword is what refuses them.
    if (value.is_number()) {
        if (schema.contains("minimum") && value.get<double>() < schema["minimum"].get<double>()) fault("below minimum");
        if (schema.contains("maximum") && value.get<double>() > schema["maximum"].get<double>()) fault("above maximum");
    }
    if (value.is_string() && schema.contains("maxLength") &&
        characters(value.get<std::string>()) > schema["maxLength"].get<size_t>())
        fault("longer than maxLength");
    if (value.is_object()) {
        if (schema.contains("required"))
            for (const json& key : schema["required"])
                if (!value.contains(key.get<std::string>())) fault("missing " + key.get<std::string>());
        const json none = json::object();
        const json& properties = schema.contains("properties") ? schema["properties"] : none;
        // Without additionalProperties an unlisted key is checked against the schema true, which
        // accepts whatever it holds.
        const json all = true;
        const json& additional = schema.contains("additionalProperties") ? schema["additionalProperties"] : all;
        for (const auto& [key, v] : value.items()) {
            if (properties.contains(key))
                validate(root, properties[key], v, path + "/" + key, faults);
            else if (additional == false)
                fault("key " + key + " not in the schema");
            else
                validate(root, additional, v, path + "/" + key, faults);
        }
    }
    if (value.is_array()) {
        if (schema.contains("minItems") && value.size() < schema["minItems"].get<size_t>()) fault("too few items");
        if (schema.contains("maxItems") && value.size() > schema["maxItems"].get<size_t>()) fault("too many items");
        if (schema.contains("items"))
            for (size_t i = 0; i < value.size(); ++i)
                validate(root, schema["items"], value[i], path + "/" + std::to_string(i), faults);
    }
    if (schema.contains("oneOf")) {
        int matching = 0;
        // Each alternative collects into its own list, and an empty list counts as a match. Those
        // lists are then dropped, so the caller learns only the count: a value fitting two
        // alternatives gives "matches 2 of oneOf".
        for (const json& alternative : schema["oneOf"]) {
            std::vector<std::string> own;
            validate(root, alternative, value, path, own);
            matching += own.empty();
        }
        if (matching != 1) fault("matches " + std::to_string(matching) + " of oneOf");
    }
    if (schema.contains("allOf"))
        for (const json& part : schema["allOf"]) validate(root, part, value, path, faults);
    if (schema.contains("if")) {
        // Faults against the "if" schema only choose the branch and are not reported. When the
        // chosen branch is absent nothing more is tested.
        std::vector<std::string> condition;
        validate(root, schema["if"], value, path, condition);
        const char* branch = condition.empty() ? "then" : "else";
        if (schema.contains(branch)) validate(root, schema[branch], value, path, faults);
    }
}

}  // namespace json_schema_detail

// Every fault of `value` against `schema`, each with its JSON pointer; none
// when it follows the schema.
inline std::vector<std::string> schema_faults(const nlohmann::json& schema, const nlohmann::json& value) {
    // The schema is checked first, and the value is looked at only when that found nothing. A
    // fault starting with "schema " thus means that the schema needs attention and the value has
    // not been judged yet.
    std::vector<std::string> faults;
    json_schema_detail::check_schema(schema, "", faults);
    if (faults.empty()) json_schema_detail::validate(schema, schema, value, "", faults);
    return faults;
}

// A schema file of the sources' cli/ folder.
inline nlohmann::json tool_schema(const std::string& name) {
    // A file that cannot be opened leaves the stream unreadable, and parse() then throws instead
    // of returning an empty schema that would accept everything.
    std::ifstream in(std::filesystem::path(KORVALIS_SOURCE_DIR) / "cli" / name);
    return nlohmann::json::parse(in);
}

}  // namespace test
