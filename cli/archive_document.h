// A codeplug of an archive file as one document: what the archive tool
// exports as JSON (and, its modes, as CSV), shows, compares, and imports
// back into an archive file. The document's keys are its own and stable;
// cli/archive-export.schema.json describes them. Texts are UTF-8 here and
// code page 437 in the files.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/radio_config.h"

namespace cli {

using Document = nlohmann::ordered_json;

// The export's format name and the version of its keys, in every export.
inline constexpr const char* kFormatName = "korvalis-archive";
inline constexpr int kFormatVersion = 1;

// An archive file read as GET reads it: its values through the archive
// file's own decoder into the two pages of a codeplug.
struct ArchiveCodeplug {
    editor::RadioConfig first_page;   // header and modes 1..55
    editor::RadioConfig second_page;  // modes 56..110
};

// The codeplug of an archive file's values; none when the file ends before
// its last line.
std::optional<ArchiveCodeplug> decode_codeplug(std::span<const std::string> values);

// The whole codeplug as a document; `file_name` and `serial` (from the
// index; none where no entry names the file) make the station's identity.
Document export_document(const ArchiveCodeplug& codeplug, const std::string& file_name,
                         const std::optional<std::string>& serial);

// A value of the document the archive file cannot take: where it stands
// (a JSON pointer, "/modes/3/rx_mhz") and why, in the words of the screen
// that refuses it where one does.
struct ImportRefusal {
    std::string path;
    std::string message;
};

// The archive file's values a document gives, checked value by value as
// the screens check them; a refusal for the first that fails.
struct Imported {
    std::vector<std::string> values;
    std::optional<ImportRefusal> refusal;
};
// `unchanged_from`: the values of the archive file the export came from,
// when there is one: a value left as it was there stands as the station's
// own (as a screen lets a shown value stand), a changed one is checked as
// typed.
Imported import_document(const Document& document, std::span<const std::string> unchanged_from = {});

// One line per difference, in document order, each field named by its
// path in the document: "/modes/12/tx_mhz 450.125 -> 450.25",
// "/remote/durations/3 65 -> 70", "/modes/56 added". The station's file
// name is not compared (two files always have two names), its serial only
// where both are known.
std::vector<std::string> differences(const Document& a, const Document& b);

// The document as readable text, one "path: value" line each.
std::string show_text(const Document& document);

// The problems of an archive file's values, each with its line number and
// the screen's text ("line 57: FREQUENCY is 449.0 to 470.0 MHz"): the
// checks GET makes, then every line that does not read back as written.
// Empty when the file is whole.
std::vector<std::string> problems(std::span<const std::string> values);

}  // namespace cli
