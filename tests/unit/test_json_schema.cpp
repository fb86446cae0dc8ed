// The tests' schema validator refuses what the station command's schema
// refuses: each keyword it applies is seen to fail on a value it should
// fail on, so a test that holds an output to the schema can fail.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "json_schema.h"

namespace {

using nlohmann::json;

// A program's result as korvalis-station prints it, written and verified.
json programmed() {
    // The tests rely on details here: status 0 goes with "done", dry_run is false, and the single
    // unit has bytes_written 3.
    return json::parse(R"({
        "format": "korvalis-station", "version": 1, "command": "program", "status": 0, "result": "done",
        "dry_run": false,
        "station": {"board": null, "repeater": false, "trunked": false,
                    "radio": {"serial": "23V0410057", "model_number": "KV136-150", "radio_model": "Q23",
                              "band": "VHF_2"}},
        "units": [{"unit": "TRANSMITTER", "outcome": "programmed", "bytes_written": 3, "bytes_skipped": 9,
                   "bytes_verified": 12}],
        "safety_copy": "B2701050.227", "trace": null})");
}

// Each case spoils a valid result in one way and expects at least one fault from the validator.
TEST(JsonSchema, StationSchemaRefusesEachKindOfFault) {
    const json schema = test::tool_schema("korvalis-station.schema.json");
    // The unchanged result must pass first, or the faults found below could come from the base
    // document instead of the change.
    ASSERT_EQ(test::schema_faults(schema, programmed()), std::vector<std::string>{});
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each edits the
        // document it is given in place.
        void (*change)(json&);
    };
    const Case cases[] = {
        {"a key the command's keys do not have", [](json& r) { r["verified"] = true; }},
        {"a key a dry run has, in a program", [](json& r) { r["writes"] = 3; }},
        {"a dry run with a program's units", [](json& r) { r["dry_run"] = true; }},
        {"a key of a unit not in the schema", [](json& r) { r["units"][0]["bytes_sent"] = 3; }},
        {"a result word not listed", [](json& r) { r["result"] = "ok"; }},
        {"a result word not the status's", [](json& r) { r["result"] = "different"; }},
        {"a status the command never ends with",
         [](json& r) {
             // Status and result change together, so the case does not rest on a status of 1
             // beside a leftover "done".
             r["status"] = 1;
             r["result"] = "different";
         }},
        {"an outcome not listed", [](json& r) { r["units"][0]["outcome"] = "written"; }},
        {"a band not listed", [](json& r) { r["station"]["radio"]["band"] = "VHF"; }},
        {"a count of the wrong type", [](json& r) { r["units"][0]["bytes_written"] = "3"; }},
        {"a negative count", [](json& r) { r["units"][0]["bytes_skipped"] = -1; }},
        {"a required key missing on success", [](json& r) { r.erase("safety_copy"); }},
        {"a key every result has, missing", [](json& r) { r.erase("trace"); }},
        {"a command not listed", [](json& r) { r["command"] = "erase"; }},
        {"a listing with a copy's path missing",
         [](json& r) {
             // A listing has another shape than a program's result, so the whole document is
             // replaced. Its one generation has a number, a file and a time, but no path.
             r = json::parse(R"({"format": "korvalis-station", "version": 1, "command": "restore", "status": 0,
                 "result": "done", "trace": null,
                 "generations": [{"generation": 1, "file": "B2701050.227", "kept": "2027-01-05 02:27"}]})");
         }},
        {"a listing with a program's keys",
         [](json& r) {
             // The key safety_copy belongs to a program's result and must be refused here even
             // though its value is null. The empty list of generations leaves no entry that could
             // be at fault instead.
             r = json::parse(R"({"format": "korvalis-station", "version": 1, "command": "restore", "status": 0,
                 "result": "done", "trace": null, "safety_copy": null, "generations": []})");
         }},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps the changes from adding up.
        json changed = programmed();
        c.change(changed);
        // Only the presence of a fault is checked, not which one, so a new case should break a
        // single rule; otherwise another fault could hide that the intended one is missed.
        EXPECT_FALSE(test::schema_faults(schema, changed).empty()) << c.what << "\n" << changed.dump(2);
    }
}

TEST(JsonSchema, AKeywordTheValidatorDoesNotKnowIsAFaultOfTheSchema) {
    json schema = test::tool_schema("korvalis-station.schema.json");
    // The index operator creates keys that are absent, so this path must match the schema's own
    // names; after a renaming there, the keyword would land in a new branch that nothing refers
    // to.
    schema["$defs"]["programmed_unit"]["properties"]["bytes_written"]["multipleOf"] = 2;
    const std::vector<std::string> faults = test::schema_faults(schema, programmed());
    // Stops here on any other count, since the next line reads the first element.
    ASSERT_EQ(faults.size(), 1u);
    // Looks for the keyword's name alone, which leaves the rest of the message free to change.
    EXPECT_NE(faults[0].find("multipleOf"), std::string::npos) << faults[0];
}

}  // namespace
