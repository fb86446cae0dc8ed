/*
 * Converts the modes of a codeplug document to CSV text and puts edited CSV text back onto a base
 * document. csv_text and document_of_csv take their columns from the same two tables, so the order
 * in a table is the order in the text, in both directions. parse_csv splits text into records
 * without knowing the columns; document_of_csv then checks the header row, the repeated station
 * columns and the cells that must stay empty. Cells that do not convert are passed on as text for
 * the import to refuse, and csv_place turns the import's path back into a line and column through
 * row_lines.
 */
#include "cli/archive_csv.h"

#include <cstdio>

#include "ui/field_value.h"

namespace cli {

namespace {

// A station of either kind may hold modes of both kinds: the columns of
// both are always there; a mode leaves the other kind's empty.
const std::vector<std::string> kConventionalColumns = {
    "serial",      "model_number", "mode",   "kind",       "number",  "trunk_type", "system_id", "subfleet",
    "enable_flag", "rx_mhz",       "tx_mhz", "rx_squelch", "rx_code", "tx_squelch", "tx_code"};
// The two tables differ in the fifth column alone, "name" here and "number" above. "kind" must
// stay fourth in both, because document_of_csv reads it as fields[3] before it looks at the other
// cells.
const std::vector<std::string> kTrunkedColumns = {"serial",     "model_number", "mode",     "kind",        "name",
                                                  "trunk_type", "system_id",    "subfleet", "enable_flag", "rx_mhz",
                                                  "tx_mhz",     "rx_squelch",   "rx_code",  "tx_squelch",  "tx_code"};

bool is_frequency(const std::string& column) { return column == "rx_mhz" || column == "tx_mhz"; }

// A mode's value as its cell shows it: frequencies with the files' five
// decimals, OFF for a mode number switched off, yes/no.
std::string cell_of(const std::string& column, const Document& value) {
    // A null mode number means OFF; a null elsewhere, such as an unknown serial, gives an empty
    // cell.
    if (value.is_null()) return column == "number" ? "OFF" : "";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
    // Fixed decimals keep the column even: 154.25 is written as 154.25000.
    if (is_frequency(column)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.5f", value.get<double>());
        return text;
    }
    return value.dump();
}

// A cell back as the document's value: the JSON type its column has.
Document value_of(const std::string& column, const std::string& cell) {
    // A cell that does not convert goes back as text instead of being refused here. The import
    // then finds the wrong JSON type and refuses it with its path: "Yes" stays a text, and the
    // import wants true or false.
    if (column == "enable_flag") {
        if (cell == "yes") return true;
        if (cell == "no") return false;
        return cell;
    }
    if (column == "number") {
        // The reverse of cell_of: null is how the document holds a mode number switched off.
        if (ui::trimmed(cell) == "OFF") return nullptr;
        if (const auto n = ui::field_number(cell); n && *n <= 65535) return *n;
        return cell;  // refused by the mode number's check
    }
    if (column == "mode" || column == "trunk_type") {
        if (const auto n = ui::field_number(cell); n && *n <= 65535) return *n;
        return cell;
    }
    if (is_frequency(column)) {
        if (const auto mhz = ui::parse_real(cell)) return *mhz;
        return cell;
    }
    return cell;
}

}  // namespace

std::string csv_field(const std::string& value) {
    // Plain values go out unquoted. With a quote inside, say "hi" becomes "say ""hi""".
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

const std::vector<std::string>& csv_columns(bool trunked_station) {
    return trunked_station ? kTrunkedColumns : kConventionalColumns;
}

std::string csv_text(const Document& doc) {
    const bool trunked = doc["header"]["trunked"].get<bool>();
    const std::vector<std::string>& columns = csv_columns(trunked);
    std::string out;
    // Joins the cells with commas, none before the first, and ends the row with CR LF, the last
    // row included.
    auto row = [&out](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + csv_field(cells[i]);
        out += "\r\n";
    };
    row(columns);
    const Document& station = doc["station"];
    for (const Document& mode : doc["modes"]) {
        std::vector<std::string> cells;
        for (const std::string& column : columns) {
            // The serial and model are members of the station, not of a mode, so they are fetched
            // there and repeated on each row.
            if (column == "serial" || column == "model_number")
                cells.push_back(cell_of(column, station[column]));
            else
                cells.push_back(mode.contains(column) ? cell_of(column, mode[column]) : "");
        }
        row(cells);
    }
    return out;
}

// The outer loop takes one record per turn and the inner loop one field; both move the same index
// through the text. The first malformed field ends the parse with a refusal, and the records read
// until then stay in the result.
CsvRecords parse_csv(const std::string& text) {
    CsvRecords out;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        CsvRecord record{line, {}};
        std::string field;
        bool end_of_record = false;
        while (!end_of_record) {
            if (i < text.size() && text[i] == '"') {
                // The line of the opening quote is kept because an unclosed quote swallows the
                // rest of the text, and the running line number would then point at its end.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        out.refusal = "line " + std::to_string(opened) + ": a quote is not closed";
                        return out;
                    }
                    if (text[i] == '"') {
                        // Two quotes inside a quoted field stand for one, so "a""b" reads as a"b.
                        // A single one closes the field.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Line breaks inside quotes belong to the field but still count, so the
                    // records after it keep their true line numbers.
                    if (text[i] == '\n') ++line;
                    field += text[i++];
                }
                // After the closing quote only a comma, a line end or the end of the text may
                // follow.
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    out.refusal = "line " + std::to_string(line) + ": text after a closing quote";
                    return out;
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    if (text[i] == '"') {
                        out.refusal = "line " + std::to_string(line) + ": a quote inside a field that is not quoted";
                        return out;
                    }
                    field += text[i++];
                }
            }
            record.fields.push_back(field);
            field.clear();
            // A comma promises another field even at the end of the text: "a," gives two fields,
            // the second one empty.
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            // The record's end: CR LF, LF, or the end of the text.
            if (i < text.size() && text[i] == '\r') ++i;
            if (i < text.size() && text[i] == '\n') ++i;
            ++line;
            end_of_record = true;
        }
        // Blank lines carry no record.
        if (!(record.fields.size() == 1 && record.fields[0].empty())) out.records.push_back(std::move(record));
    }
    return out;
}

CsvDocument document_of_csv(const std::string& csv, const Document& base) {
    CsvDocument out;
    // Starting from the base keeps the station, header and remote sections as they were. The modes
    // are replaced at the very end, so after a refusal the document still equals the base.
    out.document = base;
    const CsvRecords parsed = parse_csv(csv);
    if (parsed.refusal) {
        out.refusal = parsed.refusal;
        return out;
    }
    const bool trunked = base["header"]["trunked"].get<bool>();
    const std::vector<std::string>& columns = csv_columns(trunked);
    // The header row must match names and order exactly, since the cells below are taken by
    // position.
    if (parsed.records.empty() || parsed.records[0].fields != columns) {
        std::string header;
        for (const std::string& c : columns) header += (header.empty() ? "" : ",") + c;
        out.refusal = std::string("line 1: the header row of a ") + (trunked ? "trunked" : "conventional") +
                      " station's modes is " + header;
        return out;
    }
    const Document& station = base["station"];
    Document modes = Document::array();
    // Record 0 is the header row, so record r becomes mode index r - 1.
    for (size_t r = 1; r < parsed.records.size(); ++r) {
        const CsvRecord& record = parsed.records[r];
        auto at = [&record](const std::string& column) {
            return "line " + std::to_string(record.line) + ", column " + column;
        };
        // Must come before any cell is read: the code below indexes the fields by the table's
        // columns.
        if (record.fields.size() != columns.size()) {
            out.refusal = "line " + std::to_string(record.line) + ": " + std::to_string(record.fields.size()) +
                          " fields where the header has " + std::to_string(columns.size());
            return out;
        }
        Document mode = Document::object();
        // Any other word counts as trunked for the empty-cell rule. The word itself is stored in
        // the mode, where the import checks it.
        const bool conventional = record.fields[3] == "conventional";
        for (size_t c = 0; c < columns.size(); ++c) {
            const std::string& column = columns[c];
            const std::string& cell = record.fields[c];
            if (column == "serial") {
                // When the base has no serial, whatever the cell holds is accepted and dropped.
                if (!station["serial"].is_null() && cell != station["serial"].get<std::string>()) {
                    out.refusal = at(column) + ": not the station's serial " + station["serial"].get<std::string>();
                    return out;
                }
                continue;
            }
            if (column == "model_number") {
                if (cell != station["model_number"].get<std::string>()) {
                    out.refusal =
                        at(column) + ": not the station's model " + station["model_number"].get<std::string>();
                    return out;
                }
                continue;
            }
            // The columns of the other kind of mode stay empty.
            const bool trunked_only = column == "trunk_type" || column == "system_id" || column == "subfleet";
            // What is left after the trunked columns and the four shared ones; serial and
            // model_number were dealt with above.
            const bool conventional_only =
                !trunked_only && column != "mode" && column != "kind" && column != "number" && column != "name";
            if ((conventional && trunked_only) || (!conventional && conventional_only)) {
                // An empty cell adds no member to the mode, which mirrors csv_text writing an
                // empty cell for a missing member.
                if (!cell.empty()) {
                    out.refusal =
                        at(column) + ": stays empty for a " + (conventional ? "conventional" : "trunked") + " mode";
                    return out;
                }
                continue;
            }
            mode[column] = value_of(column, cell);
        }
        modes.push_back(std::move(mode));
        // Pushed together with the mode, so row_lines[i] is the line of modes[i]; csv_place relies
        // on that.
        out.row_lines.push_back(record.line);
    }
    out.document["modes"] = modes;
    // The import wants the count to equal the number of modes listed. A repeater is taken to have
    // one mode whatever its count says, so its count is left alone.
    if (!out.document["header"]["repeater"].get<bool>()) out.document["header"]["mode_count"] = modes.size();
    return out;
}

std::string csv_place(const CsvDocument& csv, const std::string& pointer) {
    const std::string prefix = "/modes/";
    if (pointer.rfind(prefix, 0) != 0) return pointer;
    const size_t slash = pointer.find('/', prefix.size());
    // Without a second slash the length is huge and substr stops at the end of the text.
    const std::string index = pointer.substr(prefix.size(), slash - prefix.size());
    const auto row = ui::field_number(index);
    // Paths whose index is no number or lies past the rows come back unchanged.
    if (!row || *row >= csv.row_lines.size()) return pointer;
    const std::string line = "line " + std::to_string(csv.row_lines[*row]);
    return slash == std::string::npos ? line : line + ", column " + pointer.substr(slash + 1);
}

}  // namespace cli
