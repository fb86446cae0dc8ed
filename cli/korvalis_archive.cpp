// korvalis-archive: shows, exports, checks, compares and lists the codeplugs
// of an archive directory from the command line, through the program's own
// archive readers.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "archive/line_file.h"
#include "cli/archive_output.h"
#include "cli/codeplug_view.h"
#include "korvalis_version.h"

namespace {

// diff(1)'s statuses: the same, different, trouble.
constexpr int kSame = 0;
// Also the status of check when a file could be read but has problems.
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

// Thrown by the file readers below and caught in main(), in check's loop or in serial_of(). The
// message starts with the path, which check relies on when it prints.
struct Failure {
    std::string message;
};

// A line file's values; a file that cannot be read, or that holds
// characters no line file has (a binary file), is a failure naming it.
std::vector<std::string> values_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure{path + ": cannot be read"};
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) throw Failure{path + ": cannot be read"};
    size_t line = 1;
    for (uint8_t b : bytes) {
        // 0x1A is the DOS end-of-file mark: bytes after it are not examined, so what follows
        // cannot make the file count as binary. Before it, control characters other than tab, CR
        // and LF fail, while bytes from 0x80 up pass.
        if (b == 0x1A) break;
        if (b == '\n') ++line;
        if (b == 0 || (b < 0x20 && b != '\r' && b != '\n' && b != '\t'))
            throw Failure{path + ":" + std::to_string(line) + ": not a line file (binary data)"};
    }
    return archive::line_values(bytes);
}

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A path without a slash lies in ".". For "/A.DAT" the result is empty, and the slash that
// serial_of() adds makes it the root again.
std::string directory_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The serial the directory's index gives the file; "unknown" without one.
std::string serial_of(const std::string& path) {
    std::vector<std::string> values;
    try {
        values = values_of(directory_of(path) + "/" + archive::kIndexFileName);
    } catch (const Failure&) {
        // A file may well lie in a directory without an index, so that failure ends here.
        // "unknown" is the exact word differences() tests for before it leaves the serials out.
        return "unknown";
    }
    const archive::ArchiveIndex index = archive::decode_archive_index(values);
    const std::string name = base_name(path);
    for (int slot = 1; slot <= index.count; ++slot) {
        std::string entry = index.entry[slot].file_name;
        while (!entry.empty() && entry.back() == ' ') entry.pop_back();
        // The blanks at the end of the index name are gone by now, so the match is exact, letter
        // case included. The first slot that matches wins.
        if (entry == name) {
            std::string serial = index.entry[slot].serial;
            while (!serial.empty() && serial.back() == ' ') serial.pop_back();
            return serial;
        }
    }
    return "unknown";
}

// Throwing here makes show, export and diff end with status 2 for a file cut short, while check
// reports the same file through problems() and ends with status 1.
cli::CodeplugView view_of_file(const std::string& path) {
    const std::vector<std::string> values = values_of(path);
    const std::optional<cli::ArchiveCodeplug> codeplug = cli::decode_codeplug(values);
    if (!codeplug)
        throw Failure{path + ":" + std::to_string(values.size() + 1) + ": the file ends early"};
    return cli::view_of(*codeplug, base_name(path), serial_of(path));
}

// Text longer than the width is kept whole and pushes the later columns to the right, so a listing
// does not cut a serial or name.
std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Shows, exports, checks, compares and lists KORVALIS archive files.", "korvalis-archive"};
    app.set_version_flag("--version", std::string("korvalis-archive ") + KORVALIS_VERSION);
    // Exactly one subcommand has to be given, so one branch below runs, and show and export can
    // share the variable for their file. None at all is a parse error.
    app.require_subcommand(1);

    std::string file;
    CLI::App* show = app.add_subcommand("show", "The codeplug of an archive file as readable text");
    show->add_option("FILE", file, "An archive file")->required();

    std::string format = "json";
    CLI::App* exp = app.add_subcommand("export", "The codeplug as JSON, or its modes as CSV");
    exp->add_option("--format", format, "json or csv")->check(CLI::IsMember({"json", "csv"}));
    exp->add_option("FILE", file, "An archive file")->required();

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
        // app.exit() prints the help or the error and gives 0 for --help and --version. The
        // library's other codes are folded into 2, so scripts see just the three statuses.
        return status == 0 ? 0 : kTrouble;
    }

    try {
        if (*show) {
            std::cout << cli::show_text(view_of_file(file));
        } else if (*exp) {
            const cli::CodeplugView view = view_of_file(file);
            std::cout << (format == "csv" ? cli::csv_text(view) : cli::json_text(view));
        } else if (*diff) {
            const std::vector<std::string> lines = cli::differences(view_of_file(first), view_of_file(second));
            for (const std::string& line : lines) std::cout << line << "\n";
            return lines.empty() ? kSame : kDifferent;
        } else if (*check) {
            bool whole = true;
            // Kept apart from whole because it outranks it: with one faulty and one unreadable
            // file the status is 2, not 1.
            bool unreadable = false;
            for (const std::string& path : files) {
                std::vector<std::string> found;
                // Caught for each file, so an unreadable one does not stop the rest from being
                // checked.
                try {
                    found = cli::problems(values_of(path));
                } catch (const Failure& f) {
                    found = {f.message};
                    unreadable = true;
                }
                for (const std::string& p : found) std::cout << (p.rfind(path, 0) == 0 ? p : path + ": " + p) << "\n";
                if (found.empty()) std::cout << path << ": whole\n";
                whole = whole && found.empty();
            }
            // 1 when a file has problems, 2 when one could not be read.
            return unreadable ? kTrouble : whole ? kSame : kDifferent;
        } else if (*list) {
            const archive::ArchiveIndex index = archive::decode_archive_index(values_of(dir + "/" + archive::kIndexFileName));
            std::cout << padded("SERIAL", 18) << padded("FILE", 14) << padded("MODEL", 18) << padded("DATE", 12)
                      << "CUSTOMER\n";
            // Slots count from 1, as in serial_of(). The widths repeat those of the heading above,
            // so the two must change together.
            for (int slot = 1; slot <= index.count; ++slot) {
                const archive::ArchiveEntry& e = index.entry[slot];
                std::cout << padded(e.serial, 18) << padded(e.file_name, 14) << padded(e.model, 18)
                          << padded(e.date, 12) << e.customer << "\n";
            }
        }
    } catch (const Failure& f) {
        // Goes to stderr, so redirected JSON or CSV output does not pick up the message.
        std::cerr << "korvalis-archive: " << f.message << "\n";
        return kTrouble;
    }
    return kSame;
}
