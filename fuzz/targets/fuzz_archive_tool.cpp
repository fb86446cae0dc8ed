// The archive tool's readers: any bytes as an archive file exported and
// imported back, as an edited JSON export, and as an edited CSV of a
// station's modes, read as korvalis-archive reads them.
//
// Nothing the import takes is a value GET would refuse; what the export of
// a file GET takes gives, the import makes into that same file again.
#include <string>
#include <vector>

#include "archive/archive_checks.h"
#include "archive/archive_file.h"
#include "archive/line_file.h"
#include "cli/archive_csv.h"
#include "cli/archive_document.h"
#include "cli/tool_files.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"

namespace fuzz {

namespace {

using cli::Document;

// What the import made must read back whole, every value as GET takes it.
void check_imported(const cli::Imported& imported) {
    if (imported.refusal) {
        FUZZ_CHECK(imported.values.empty());
        return;
    }
    const auto read = cli::decode_codeplug(imported.values);
    FUZZ_CHECK(read.has_value());
    FUZZ_CHECK(!archive::check_archive_values(imported.values, read->first_page, read->second_page,
                                              editor::ValueSource::station));
}

// A station of a few modes on both kinds of grid, as a base for CSVs.
std::vector<std::string> base_station() {
    editor::RadioConfig r;
    editor::reset_codeplug(r);
    editor::reset_remote_option(r);
    r.band = editor::UHF_2;
    r.mode_count = 3;
    for (int i = 1; i <= 3; ++i) {
        r.mode_number[i] = static_cast<int16_t>(i);
        r.receiver.frequency[i] = 450'000.0 + 6.25 * i;
        r.transmitter.frequency[i] = 455'000.0 + 5.0 * i;
    }
    return archive::encode_archive_file(r, r);
}

}  // namespace

void fuzz_archive_tool(const uint8_t* data, size_t size) {
    Input in(data, size);
    const unsigned form = in.below(3);
    const std::string_view text = as_text(in.rest());

    if (form == 0) {
        // An archive file: exported, then imported back onto itself.
        const std::vector<std::string> values = archive::line_values(as_bytes(text));
        const auto codeplug = cli::decode_codeplug(values);
        if (!codeplug) return;
        // Written twice, the file's form is a fixed point (a mode number of
        // 1020 is written "020" once, then reads back as 20).
        const std::vector<std::string> once = archive::encode_archive_file(codeplug->first_page, codeplug->second_page);
        const auto read_once = cli::decode_codeplug(once);
        FUZZ_CHECK(read_once.has_value());
        const std::vector<std::string> canonical =
            archive::encode_archive_file(read_once->first_page, read_once->second_page);
        const auto again = cli::decode_codeplug(canonical);
        FUZZ_CHECK(again.has_value());
        const Document doc = cli::export_document(*again, "B1234567.890", std::string("1234567890"));
        const cli::Imported back = cli::import_document(Document::parse(doc.dump()), canonical);
        check_imported(back);
        if (!archive::check_archive_values(canonical, again->first_page, again->second_page,
                                           editor::ValueSource::station)) {
            FUZZ_CHECK(!back.refusal);
            FUZZ_CHECK(back.values == canonical);
        }
        const cli::CsvDocument csv = cli::document_of_csv(cli::csv_text(doc), doc);
        FUZZ_CHECK(!csv.refusal);
        return;
    }
    if (form == 1) {
        // An edited JSON export.
        const Document doc = Document::parse(text, nullptr, false);
        if (doc.is_discarded()) return;
        check_imported(cli::import_document(doc));
        return;
    }
    // An edited CSV of the base station's modes.
    const std::vector<std::string> base = base_station();
    const auto codeplug = cli::decode_codeplug(base);
    FUZZ_CHECK(codeplug.has_value());
    const Document doc = cli::export_document(*codeplug, "B1234567.890", std::nullopt);
    const cli::CsvDocument csv = cli::document_of_csv(std::string(text), doc);
    if (csv.refusal) return;
    check_imported(cli::import_document(csv.document, base));
    std::string bytes;
    std::string bad;
    if (cli::cp437_of_utf8(text, bytes, &bad)) FUZZ_CHECK(bytes.size() <= text.size());
}

}  // namespace fuzz
