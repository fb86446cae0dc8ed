// korvalis-archive: shows, exports, checks, compares and lists the codeplugs
// of an archive directory from the command line, and imports an edited
// export back into an archive file, through the program's own archive
// readers, writers and value checks.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "archive/index_update.h"
#include "archive/line_file.h"
#include "cli/archive_csv.h"
#include "cli/archive_document.h"
#include "cli/tool_files.h"
#include "korvalis_version.h"
#include "platform/files.h"

namespace {

using cli::Document;
using cli::ToolFailure;

// diff(1)'s statuses: the same, different, trouble. check: whole, problems,
// trouble; import: written, a value refused, trouble.
constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

// 4 << 20 is 4,194,304 bytes, the limit run_import passes when it reads an export, JSON or CSV
// alike.
constexpr size_t kExportMaxBytes = 4u << 20;

// Cuts spaces and NUL bytes from the end alone: "AB \0 " gives "AB", leading spaces stay, and a
// text of nothing but padding becomes empty.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string index_path(const std::string& dir) { return dir + "/" + archive::kIndexFileName; }

// Lets a ToolFailure from the reading pass to the caller: list ends on it, while serial_of takes
// it as an index that names nothing.
archive::ArchiveIndex index_of(const std::string& dir) {
    return archive::decode_archive_index(cli::read_line_file(index_path(dir), cli::index_file_max_bytes(), "index"));
}

// The serial the directory's index gives the file, matching its name
// without regard to case as the program does; none without one.
std::optional<std::string> serial_of(const std::string& path) {
    archive::ArchiveIndex index;
    try {
        index = index_of(cli::directory_of(path));
    } catch (const ToolFailure&) {
        // An index that cannot be read is no failure here, so a lone archive file can still be
        // shown, exported or compared; its document just has no serial.
        return std::nullopt;
    }
    const std::string name = cli::base_name(path);
    // Slots count from 1, so count is itself the last slot in use and the loop must include it.
    // The first entry that matches wins.
    for (int slot = 1; slot <= index.count; ++slot)
        if (archive::same_file_name(trimmed(index.entry[slot].file_name), name))
            return trimmed(index.entry[slot].serial);
    return std::nullopt;
}

// The common way in for show, export, diff and the base of a CSV import. It throws ToolFailure and
// so never returns a partial document.
Document document_of_file(const std::string& path) {
    const std::vector<std::string> values = cli::read_line_file(path, cli::archive_file_max_bytes(), "archive file");
    const std::optional<cli::ArchiveCodeplug> codeplug = cli::decode_codeplug(values);
    // The line named is the first one absent: a file that stops after 40 values is reported as
    // "path:41: the file ends early".
    if (!codeplug) throw ToolFailure{path + ":" + std::to_string(values.size() + 1) + ": the file ends early"};
    return cli::export_document(*codeplug, cli::found_name(path), serial_of(path));
}

// A text already as long as the width comes back unchanged, never cut, so a long one pushes the
// columns after it to the right.
std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Both ways of writing an import, -o and --into, take their bytes from here, so the same values
// give the same file.
std::string file_bytes(const std::vector<std::string>& values) {
    std::string bytes;
    for (const std::string& v : values) bytes += archive::line_text(v);
    return bytes;
}

// Tests by reading the file under the archive size limit, so true means it could be read, not
// merely that the name exists.
bool file_there(const std::string& path) {
    try {
        cli::read_tool_file(path, cli::archive_file_max_bytes(), "archive file");
        return true;
    } catch (const ToolFailure&) {
        return false;
    }
}

// An empty string stands for an option that was not given. By the time run_import gets these, one
// of output and into is set and the other is empty.
struct ImportOptions {
    std::string format = "json";
    std::string input;
    std::string output;
    std::string into;
    std::string base;
};

// Writes the file into the archive directory and its entry into the
// index, both under the index's lock: a SAVE of the program at the same
// time waits, and no entry it adds is lost.
void import_into(const std::string& dir, const Document& document, const std::vector<std::string>& values) {
    // The document is const here, so [] cannot add a key that is absent: the caller must pass a
    // document that has both "station" and "serial".
    const Document& serial = document["station"]["serial"];
    if (!serial.is_string() || serial.get<std::string>().empty())
        throw ToolFailure{"/station/serial: --into needs the station's serial, which names its archive file"};
    std::string serial_bytes, bad;
    if (!cli::cp437_of_utf8(serial.get<std::string>(), serial_bytes, &bad))
        throw ToolFailure{"/station/serial: " + bad};
    // The name comes from the serial's code page 437 bytes; a file name in the document has no say
    // in which file is written.
    const std::string name = archive::make_archive_name(serial_bytes);
    const std::optional<cli::ArchiveCodeplug> read = cli::decode_codeplug(values);
    // The entry is described from the values about to be written, decoded again, rather than from
    // the document, so it matches what the file will hold.
    archive::ArchiveEntry described = archive::describe_codeplug(read->first_page);
    std::string failure;
    // The callback's bool cannot say why it stopped, so each early return first leaves its reason
    // in failure, which is looked at before result.
    const archive::IndexUpdate result =
        archive::update_archive_index(cli::dos_path_of(dir), [&](archive::ArchiveIndex& index) {
            int slot = 0;
            // Slot 0 is never an entry, so 0 serves as "not found"; the test in the loop condition
            // ends the search at the first match.
            for (int s = 1; s <= index.count && slot == 0; ++s)
                if (archive::same_serial(index.entry[s].serial, serial_bytes)) slot = s;
            // Matters for a serial new to the index: its name must not take over a file that
            // belongs to another station.
            if (slot == 0 && archive::name_clash_slot(index, name, serial_bytes) != 0) {
                failure = name + " belongs to another serial in the index";
                return false;
            }
            // A full index still accepts a serial it already holds, because that entry is replaced
            // in place and count does not grow.
            if (slot == 0 && index.count >= archive::kArchiveSlots) {
                failure = "the index is full (" + std::to_string(archive::kArchiveSlots) + " entries)";
                return false;
            }
            try {
                // The file goes first and the entry after it: when this write fails, the callback
                // returns before touching the index, which then gains no entry for a file that was
                // not written.
                cli::write_output(dir + "/" + name, file_bytes(values));
            } catch (const ToolFailure& f) {
                failure = f.message;
                return false;
            }
            // A new entry goes right after the last one: with count 7, count becomes 8 and so does
            // slot.
            if (slot == 0) slot = ++index.count;
            archive::ArchiveEntry& e = index.entry[slot];
            // The assignment of described replaces the whole entry, so the customer text is set
            // aside first and put back after it.
            const std::string customer = e.customer;
            e = described;
            e.file_name = name;
            e.serial = serial_bytes;
            e.customer = customer;
            e.date = archive::save_date_text();
            return true;
        });
    if (!failure.empty()) throw ToolFailure{dir + ": " + failure};
    if (result == archive::IndexUpdate::busy) throw ToolFailure{index_path(dir) + ": in use by another program"};
    if (result != archive::IndexUpdate::written)
        throw ToolFailure{index_path(dir) + ": cannot be written (" + platform::last_file_error() + "); " + name +
                          " is written"};
}

// The archive file an export came from: --base, else the file it will
// replace (-o, or the station's file in the --into directory) where it is
// there.
std::string base_of(const ImportOptions& o, const std::string& serial) {
    // A base named outright is returned without a look at whether it is there, so a mistyped name
    // fails when it is read instead of being passed over silently.
    if (!o.base.empty()) return o.base;
    if (!o.output.empty()) return file_there(o.output) ? o.output : "";
    std::string bytes, bad;
    // A serial that code page 437 cannot hold just means no base at this point; import_into makes
    // the same conversion and reports it.
    if (o.into.empty() || serial.empty() || !cli::cp437_of_utf8(serial, bytes, &bad)) return "";
    const std::string file = o.into + "/" + archive::make_archive_name(bytes);
    return file_there(file) ? file : "";
}

// Both formats end up as one document plus the base file's values, then share the check and the
// writing. A refused value returns kDifferent before any output is written; other failures leave
// as ToolFailure.
int run_import(const ImportOptions& o) {
    const std::string text([&] {
        const std::vector<uint8_t> bytes = cli::read_tool_file(o.input, kExportMaxBytes, "export");
        return std::string(bytes.begin(), bytes.end());
    }());
    Document document;
    // Set for CSV input alone; its presence later decides whether a refusal is placed by CSV
    // position or by JSON pointer.
    std::optional<cli::CsvDocument> csv;
    // The archive file the export came from, where there is one: what it
    // holds unchanged stands as the station's own.
    std::vector<std::string> base_values;
    if (o.format == "json") {
        try {
            document = Document::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            throw ToolFailure{o.input + ": not JSON (at byte " + std::to_string(e.byte) + ")"};
        }
        // Valid JSON may still be an array or a number, and value() throws on anything but an
        // object, so each level is tested first. An absent serial, or one that is not a string,
        // becomes the empty string below.
        const Document& serial = document.is_object() && document.contains("station") && document["station"].is_object()
                                     ? document["station"].value("serial", Document())
                                     : Document();
        const std::string base = base_of(o, serial.is_string() ? serial.get<std::string>() : "");
        // JSON may come without a base, since it carries the whole codeplug; base_values then
        // stays empty and no value can stand as unchanged.
        if (!base.empty()) base_values = cli::read_line_file(base, cli::archive_file_max_bytes(), "archive file");
    } else {
        // The serial of the first row names the station's file in --into.
        const cli::CsvRecords rows = cli::parse_csv(text);
        // Record 0 is the header row, so record 1 is the first mode and its field 0 the serial. A
        // CSV with a header alone gives an empty serial.
        const std::string serial =
            rows.records.size() > 1 && !rows.records[1].fields.empty() ? rows.records[1].fields[0] : "";
        const std::string base = base_of(o, serial);
        if (base.empty())
            throw ToolFailure{o.input + ": a CSV holds the modes only: name the archive file they go onto with --base"};
        // The rows are laid over the base file's complete document, which supplies everything a
        // CSV lacks; from here on the import runs as for JSON.
        csv = cli::document_of_csv(text, document_of_file(base));
        base_values = cli::read_line_file(base, cli::archive_file_max_bytes(), "archive file");
        if (csv->refusal) {
            std::cerr << "korvalis-archive: " << o.input << ": " << *csv->refusal << "\n";
            return kDifferent;
        }
        document = csv->document;
    }
    // Every value is settled before the first byte is written, so a refusal leaves the target file
    // and the index as they were.
    const cli::Imported imported = cli::import_document(document, base_values);
    if (imported.refusal) {
        const std::string place = csv ? cli::csv_place(*csv, imported.refusal->path) : imported.refusal->path;
        std::cerr << "korvalis-archive: " << o.input << ": " << place << ": " << imported.refusal->message
                  << "; nothing written\n";
        return kDifferent;
    }
    if (!o.into.empty())
        import_into(o.into, document, imported.values);
    else
        cli::write_output(o.output, file_bytes(imported.values));
    return kSame;
}

// Goes through all the files whatever it finds and sums up in one status. A file skipped for its
// name changes nothing in it, so a run of skipped files alone returns kSame.
int run_check(const std::vector<std::string>& files) {
    bool whole = true;
    bool unreadable = false;
    for (const std::string& path : files) {
        if (!archive::is_archive_file_name(cli::base_name(path))) {
            std::cout << path << ": not an archive file (its name is not one an archive file has), not checked\n";
            continue;
        }
        std::vector<std::string> found;
        // Caught inside the loop, so one unreadable file is reported as its own problem and the
        // files after it are still checked.
        try {
            found = cli::problems(cli::read_line_file(path, cli::archive_file_max_bytes(), "archive file"));
        } catch (const ToolFailure& f) {
            found = {f.message};
            unreadable = true;
        }
        for (const std::string& p : found) std::cout << (p.rfind(path, 0) == 0 ? p : path + ": " + p) << "\n";
        if (found.empty()) std::cout << path << ": whole\n";
        whole = whole && found.empty();
    }
    // Trouble outranks problems: with one unreadable file and one faulty file the status is 2, not
    // 1.
    return unreadable ? kTrouble : whole ? kSame : kDifferent;
}

std::string list_text(const std::string& dir) {
    const archive::ArchiveIndex index = index_of(dir);
    // The widths add up to 18 + 14 + 18 + 12 = 62, so CUSTOMER starts after 62 characters. It
    // stands last and unpadded, so its length disturbs no other column.
    std::string out =
        padded("SERIAL", 18) + padded("FILE", 14) + padded("MODEL", 18) + padded("DATE", 12) + "CUSTOMER\n";
    for (int slot = 1; slot <= index.count; ++slot) {
        const archive::ArchiveEntry& e = index.entry[slot];
        out += padded(cli::utf8_of_cp437(e.serial), 18) + padded(cli::utf8_of_cp437(e.file_name), 14) +
               padded(cli::utf8_of_cp437(e.model), 18) + padded(cli::utf8_of_cp437(e.date), 12) +
               cli::utf8_of_cp437(trimmed(e.customer)) + "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Shows, exports, imports, checks, compares and lists KORVALIS archive files.", "korvalis-archive"};
    app.set_version_flag("--version", std::string("korvalis-archive ") + KORVALIS_VERSION);
    // Exactly one subcommand must be given, so one branch of the chain below runs, and show and
    // export can share the variable file.
    app.require_subcommand(1);

    std::string file;
    CLI::App* show = app.add_subcommand("show", "The codeplug of an archive file as readable text");
    show->add_option("FILE", file, "An archive file")->required();

    std::string format = "json";
    std::string output;
    CLI::App* exp = app.add_subcommand("export", "The codeplug as JSON, or its modes as CSV");
    // Any other word is refused while parsing, so the code after it may treat "not csv" as json.
    exp->add_option("--format", format, "json or csv")->check(CLI::IsMember({"json", "csv"}));
    exp->add_option("-o,--output", output, "The file to write (replaced whole); standard output without");
    exp->add_option("FILE", file, "An archive file")->required();

    ImportOptions import_options;
    CLI::App* imp = app.add_subcommand("import", "An archive file from an export, edited or not");
    imp->add_option("--format", import_options.format, "json or csv")->check(CLI::IsMember({"json", "csv"}));
    auto* to_file = imp->add_option("-o,--output", import_options.output, "The archive file to write");
    auto* to_dir = imp->add_option("--into", import_options.into, "An archive directory: the file and its index entry");
    // Giving both is a usage error at parsing; giving neither is caught further down, before
    // run_import is called.
    to_file->excludes(to_dir);
    imp->add_option("--base", import_options.base,
                    "The archive file the export came from (a CSV's modes replace its own); by default the file "
                    "the import replaces");
    imp->add_option("IN", import_options.input, "The export")->required();

    std::string first, second;
    CLI::App* diff = app.add_subcommand("diff", "Field by field differences of two archive files");
    diff->add_option("A", first, "An archive file")->required();
    diff->add_option("B", second, "Another archive file")->required();

    std::vector<std::string> files;
    CLI::App* check = app.add_subcommand("check", "Reads each file as GET would and reports every problem");
    check->add_option("FILE", files, "Archive files")->required();

    std::string dir;
    CLI::App* list = app.add_subcommand("list", "The index of an archive directory");
    list->add_option("DIR", dir, "An archive directory")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Usage errors as diff(1) reports trouble.
        const int status = app.exit(e);
        // CLI11 also throws for --help and --version, with exit status 0, which is kept; its
        // various error codes all become 2.
        return status == 0 ? 0 : kTrouble;
    }

    try {
        if (*show) {
            cli::write_output("", cli::show_text(document_of_file(file)));
        } else if (*exp) {
            const Document document = document_of_file(file);
            // dump(2) indents by two spaces and ends without a line break, so one is added.
            cli::write_output(output, format == "csv" ? cli::csv_text(document) : document.dump(2) + "\n");
        } else if (*imp) {
            if (import_options.output.empty() && import_options.into.empty())
                throw ToolFailure{"import: name the archive file to write (-o) or the archive directory (--into)"};
            return run_import(import_options);
        } else if (*diff) {
            // Both files are read in full before anything is printed, so an unreadable second file
            // leaves no half-finished comparison on standard output.
            const std::vector<std::string> lines = cli::differences(document_of_file(first), document_of_file(second));
            std::string out;
            for (const std::string& line : lines) out += line + "\n";
            cli::write_output("", out);
            return lines.empty() ? kSame : kDifferent;
        } else if (*check) {
            return run_check(files);
        } else if (*list) {
            cli::write_output("", list_text(dir));
        }
    } catch (const ToolFailure& f) {
        // Failures go to standard error, which keeps them out of an export or listing sent to a
        // file or a pipe.
        std::cerr << "korvalis-archive: " << f.message << "\n";
        return kTrouble;
    } catch (const std::exception& e) {
        std::cerr << "korvalis-archive: " << e.what() << "\n";
        return kTrouble;
    } catch (...) {
        std::cerr << "korvalis-archive: stopped by a failure of the file system\n";
        return kTrouble;
    }
    return kSame;
}
