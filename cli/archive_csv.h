// The modes of a codeplug as CSV (RFC 4180: CR LF line ends, a field with
// a comma, quote or line break in quotes, quotes doubled): one row per
// mode, each with the station's serial and model, under a header row that
// is fixed for the kind of station. And back: an edited CSV put onto the
// document of the archive file it came from.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cli/archive_document.h"

namespace cli {

std::string csv_field(const std::string& value);

// The columns of a conventional station's rows, or a trunked one's.
const std::vector<std::string>& csv_columns(bool trunked_station);

std::string csv_text(const Document& document);

// The records of a CSV text, each with the line it starts on; a refusal
// ("line 7: a quote is not closed") for text that is not CSV.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};
struct CsvRecords {
    std::vector<CsvRecord> records;
    std::optional<std::string> refusal;
};
CsvRecords parse_csv(const std::string& text);

// The document of `base` with its modes replaced by the CSV's rows; a
// refusal naming the line and column for a row that does not fit. The
// import's own refusals of the result are placed by csv_place.
struct CsvDocument {
    Document document;
    std::vector<int> row_lines;  // the line of each mode's row
    std::optional<std::string> refusal;
};
CsvDocument document_of_csv(const std::string& csv, const Document& base);

// Where a refusal of the document stands in the CSV: "line 5, column
// rx_mhz" for a mode's field, else the document's path.
std::string csv_place(const CsvDocument& csv, const std::string& pointer);

}  // namespace cli
