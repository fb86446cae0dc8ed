// korvalis-station: the station's read, program, verify and restore from
// the command line, for the bench and for scripts, on the program's own
// read and program sequences, safety copy and read-back verify. Runs in a
// program directory as the program does: KORVALIS.CFG gives the port and
// the archive path, korvalis.mdl and korvalis.dft the product data.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/archive_io.h"
#include "archive/archive_store.h"
#include "archive/line_file.h"
#include "archive/logged_operation.h"
#include "archive/mode_page.h"
#include "archive/operation_log.h"
#include "archive/save_screen.h"
#include "bus/port_diagnosis.h"
#include "bus/stx_com.h"
#include "cli/archive_document.h"
#include "cli/station_host.h"
#include "cli/tool_files.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "korvalis_version.h"
#include "platform/files.h"
#include "platform/host.h"
#include "radio/program_sequence.h"
#include "radio/read_sequence.h"
#include "radio/safety_copy.h"
#include "radio/station_probe.h"
#include "shell/product_files.h"
#include "shell/program_state.h"
#include "ui/messages.h"

namespace {

using cli::Document;
using cli::ToolFailure;

// The exit statuses, as --help and the manual page list them.
constexpr int kDone = 0;
// Only run_verify returns this. A dry run that finds differences still ends with kDone, because
// there they are the answer asked for.
constexpr int kDifferent = 1;
constexpr int kUsage = 2;
// Also the status for a bus failure during a read, and what program_status falls back to when
// nothing was written and no other cause is known.
constexpr int kNoUnit = 3;
// Takes precedence over a stop or a serial mismatch once a unit has been written; program_status
// checks for it first.
constexpr int kPartlyWritten = 4;
constexpr int kPortProblem = 5;
constexpr int kStopped = 6;
constexpr int kSerialMismatch = 7;

// Shown by --help as the footer. The numbers are typed out here, so a change to a status constant
// has to be made in this text and in result_word as well.
constexpr const char* kStatuses =
    "Exit status:\n"
    "  0  done (a program: written and verified)\n"
    "  1  verify found differences (they are printed)\n"
    "  2  usage or input file problem\n"
    "  3  no unit answered, or the station could not be read whole; nothing written\n"
    "  4  failed after writes began (the units' outcomes and the safety copy are named)\n"
    "  5  port problem (the same diagnosis as COMM TEST)\n"
    "  6  refused or stopped before any write (a question unanswered, q, a signal)\n"
    "  7  serial number mismatch, nothing written\n";

// The version of --json's keys, which cli/korvalis-station.schema.json
// describes command by command.
constexpr int kJsonVersion = 1;

// Gives the JSON "result" key, the word beside the number in "status". Scripts may match on these
// words, so they are part of the output format that kJsonVersion numbers.
const char* result_word(int status) {
    switch (status) {
    case kDone: return "done";
    case kDifferent: return "different";
    case kUsage: return "usage";
    case kNoUnit: return "no_unit";
    case kPartlyWritten: return "partly_written";
    case kPortProblem: return "port_problem";
    case kStopped: return "stopped";
    case kSerialMismatch: return "serial_mismatch";
    default: return "unknown";
    }
}

// Fixed-width fields arrive padded with spaces or NULs. NULs are taken off the end only, spaces
// off both ends. A field of nothing but padding becomes empty, which callers use as the test for
// "not there".
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// The options that stand before the subcommand. An empty string means the option was not given, so
// the value from KORVALIS.CFG holds, or there is no trace.
struct Common {
    std::string port;
    std::string archive;
    std::string trace;
    bool json = false;
    cli::HostOptions host;
};

// What a run found, for standard output as text or as one JSON object.
struct Results {
    // The subcommand's name as parsed. log_command chooses the logged operation by it, and the
    // JSON repeats it.
    std::string command;
    std::vector<std::string> lines;  // the text results
    // Its keys are merged into the top level of the JSON object, not nested. Commands fill it as
    // they go, so what was gathered before a failure is still printed.
    Document extra = Document::object();
    std::string restored_file;  // a restore's safety copy, its host path
};

// A failure the command reports on one line and ends with `status`.
struct Stop {
    // Thrown from any depth below main's try block, which turns it into the exit status and the
    // message on standard error. Results stored before the throw are kept.
    int status;
    std::string message;
};

// Used for a board found by the probe and for one in the codeplug record, so both name a type
// alike. An unlisted type gives "?" and does not fail the command.
const char* board_type_name(int type) {
    switch (type) {
    case editor::REMOTE_TONE: return "TONE";
    case editor::REMOTE_DC: return "DC";
    case editor::REMOTE_DIGITAL: return "DIGITAL";
    default: return "?";
    }
}

// ---- The session: configuration, product files, the port ----

// The program directory's configuration and product files, and the port
// unless the command needs no station (a listing of the safety copies).
void open_session(const Common& common, bool with_port) {
    // The order matters: the state is reset and given its defaults first, then the product files
    // and KORVALIS.CFG are read, and the command line's values are put in last so that they win
    // over the configuration.
    shell::reset_program_state();
    config::apply_config_defaults(0);
    shell::read_defaults_file();
    shell::read_model_file();
    // A missing KORVALIS.CFG is accepted and the defaults stand. One that is there but cannot be
    // read stops the command, so that it does not go on with the wrong port or archive.
    if (!config::config_file_missing() && config::read_config() != 0)
        throw Stop{kUsage, std::string(config::kConfigFileName) + ": cannot be read"};
    // The configuration holds its archive path in DOS form, so the host path given with --archive
    // is converted before it replaces it.
    if (!common.archive.empty()) config::config.archive_path.set(cli::dos_path_of(common.archive));
    // The device is named through the environment and COM1 is selected to go with it, whatever
    // port KORVALIS.CFG had. The other port is set to 2 so that the two numbers differ. This has
    // to come before open_ports.
    if (!common.port.empty()) {
        ::setenv("KORVALIS_COM1", common.port.c_str(), 1);
        config::config.com_port = 1;
        config::config.other_port = 2;
    }
    // restore --list leaves here: it needs the archive path and product data but no interface box.
    if (!with_port) return;
    if (!common.trace.empty()) ::setenv("KORVALIS_TRACE", common.trace.c_str(), 1);
    // A command or program stopped in the middle of a transfer may have
    // left a unit in its connection: the first read or program closes it
    // first, as the full-screen program does.
    bus::keep_held_connection_in(bus::kHeldConnectionFileName);
    bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    // The status is looked at right after opening, so a port problem ends the command with its
    // diagnosis before any unit is addressed. The diagnosis gets 0 as its line test error because
    // no line test has run yet; run_probe passes the real one.
    const platform::PortStatus status = bus::port_status();
    if (status.any()) {
        const bus::PortLines lines = bus::port_status_lines(status);
        std::string text = trimmed(lines.line1) + " " + trimmed(lines.line2);
        for (const std::string& line :
             bus::port_diagnosis(status, bus::gather_port_facts(status), 0, std::string::npos))
            if (!line.empty()) text += "\n  " + trimmed(line);
        throw Stop{kPortProblem, text};
    }
    // Started only when the port has passed the check. KORVALIS_TRACE was set above, before the
    // ports were opened.
    bus::start_trace();
}

// Run by main after the command, also when the command failed, but only if open_session returned
// normally. The codeplug record is still read afterwards, for the log line's serial number.
void close_session() {
    archive::remove_own_pages();
    bus::restore_ports();
}

// ---- The station as the codeplug record has it ----

Document radio_document(const editor::RadioConfig& r) {
    // The record's text is CP437 while JSON must be UTF-8; the JSON library throws on invalid
    // bytes when it writes the object. Text fields therefore go through the conversion before they
    // enter a Document.
    return Document{{"serial", cli::utf8_of_cp437(trimmed(r.serial_number))},
                    {"model_number", cli::utf8_of_cp437(trimmed(r.model_number))},
                    {"radio_model", cli::utf8_of_cp437(trimmed(r.radio_model))},
                    {"band", std::string(archive::band_name(r.band))}};
}

// Describes whatever editor::radio_config holds at the moment of the call: the station after a
// read, but the file's codeplug after a GET. Callers must take it before the record is replaced.
Document station_of_record() {
    const editor::RadioConfig& r = editor::radio_config;
    Document station = Document::object();
    // Either number is enough to say that radios are present. With both blank, as when only the
    // option board answered, "radio" is null instead of an object of empty strings.
    const bool radios = !trimmed(r.model_number).empty() || !trimmed(r.serial_number).empty();
    station["board"] = r.remote_installed == 1 ? Document{{"type", board_type_name(r.remote_type)},
                                                          {"version", cli::utf8_of_cp437(trimmed(r.remote_version))}}
                                               : Document();
    station["repeater"] = r.repeater == 1;
    // Only the lowest bit of the field tells trunking, so the other bits are masked off; a plain
    // test for non-zero would take them for trunking too.
    station["trunked"] = (r.trunked & 1) != 0;
    station["radio"] = radios ? radio_document(r) : Document();
    return station;
}

Document probed_radio(const std::optional<radio::ProbedRadio>& p) {
    // A unit that did not answer becomes null, so a script can tell it from a radio whose fields
    // are blank.
    if (!p) return Document();
    return Document{{"serial", cli::utf8_of_cp437(trimmed(p->serial))},
                    {"model_number", cli::utf8_of_cp437(trimmed(p->model_number))},
                    {"radio_model", cli::utf8_of_cp437(trimmed(p->radio_model))},
                    {"band", std::string(archive::band_name(p->band))},
                    {"trunked", p->trunked},
                    {"model_in_table", p->model_in_table}};
}

// Joins values into the bytes of an archive file, each put in its line form by line_text. run_read
// writes these bytes out, and document_of_record decodes them again for the comparison.
std::string file_bytes(const std::vector<std::string>& values) {
    std::string bytes;
    for (const std::string& v : values) bytes += archive::line_text(v);
    return bytes;
}

// The codeplug in memory as the archive tool's document.
Document document_of_record() {
    // Building the lines can fail on a mode page file, since part of the codeplug is kept in those
    // files and not in the record. The failing page is named in the message.
    const archive::ArchiveLines made = archive::archive_file_lines();
    if (made.failed != archive::PageRead::loaded)
        throw Stop{kUsage, "the mode page file " + archive::page_file_name(made.failed_page) + " cannot be read"};
    // As its archive file would be read back: through the file's bytes.
    const std::string bytes = file_bytes(made.lines);
    // Going through the bytes gives the station's values the same form as values read from disk.
    // Without it, verify could report differences that come only from how a value is written.
    const std::vector<std::string> values =
        archive::line_values({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    const std::optional<cli::ArchiveCodeplug> codeplug = cli::decode_codeplug(values);
    // The serial number comes from the record because the archive file itself does not carry it;
    // for a file on disk it is taken from the directory's index.
    return cli::export_document(*codeplug, "", trimmed(editor::radio_config.serial_number));
}

// ---- Archive files and their index ----

// The DOS directory `dir` as the technician finds it: its host path, or the
// DOS path where no host directory stands for its drive.
std::string shown_directory(const std::string& dir) {
    return platform::host_path(dir).value_or(cli::utf8_of_cp437(dir));
}

// The file `name` of the DOS directory `dir` as the technician opens it.
std::string shown_file(const std::string& dir, const std::string& name) {
    // With a host directory the name is joined with "/" and only the name needs converting.
    // Without one the DOS path is shown with its backslash, and the whole of it is converted from
    // CP437.
    const std::optional<std::string> host_dir = platform::host_path(dir);
    return host_dir ? *host_dir + "/" + cli::utf8_of_cp437(name) : cli::utf8_of_cp437(dir + "\\" + name);
}

// An index that cannot be opened is no error here: the default index comes back, and the callers
// report that no entry was found. Entries are numbered from 1, so loops run from 1 to count
// inclusive.
archive::ArchiveIndex index_in(const std::string& dos_directory) {
    archive::ArchiveIndex index;
    if (archive::line_open_read(dos_directory, archive::kIndexFileName) != archive::kLineOpened) return index;
    index = archive::decode_archive_index(archive::read_line_values());
    // The line reader has no handle: opening, reading and closing work on one current file, so it
    // is closed before anything else is opened.
    archive::line_close_read();
    return index;
}

// GET of FILE: the entry its directory's index has for it gives the serial.
void get_file(const std::string& path) {
    // The checks run from the cheapest up: the name's form, then that the file can be read, then
    // its index entry. On success the codeplug record holds the file's contents, replacing what
    // was there.
    const std::string name = cli::found_name(path);
    if (!archive::is_archive_file_name(name)) throw Stop{kUsage, path + ": not an archive file name"};
    cli::read_tool_file(path, cli::archive_file_max_bytes(), "archive file");  // there and readable
    const std::string dir = cli::dos_path_of(cli::directory_of(path));
    const archive::ArchiveIndex index = index_in(dir);
    for (int slot = 1; slot <= index.count; ++slot) {
        const archive::ArchiveEntry& e = index.entry[slot];
        if (!archive::same_file_name(trimmed(e.file_name), name)) continue;
        // get_archive_entry gives its reasons on the two status lines of the full-screen program,
        // so the message is put together from those.
        if (!archive::get_archive_entry(dir, e))
            throw Stop{kUsage, path + ": " + trimmed(ui::status_lines.line1) + " " + trimmed(ui::status_lines.line2)};
        return;
    }
    // Programming needs the serial number, and only the index has it. A file copied without its
    // index can therefore be verified but not programmed.
    throw Stop{kUsage, path + ": its directory's index has no entry for it, so its serial number is unknown"};
}

// ---- The read ----

// Both read phases as the GET/SAVE menu runs them; the codeplug record then
// holds what was read. kDone, or the status and why.
int read_station(cli::StationHost& host, std::string& why) {
    using namespace radio;
    // Shared by both phases, so that a bus error gets the same wording and status at whichever
    // selector position it happens.
    auto bus_failure = [&] {
        why = "read failed: serial bus error" + bus::bus_error_text(read_bus_failure());
        return kNoUnit;
    };
    const int a = read_at_position_3();
    if (a == phase_a::declined) {
        why = "stopped before the read";
        return kStopped;
    }
    // A result other than no_board settles the read at position 3, as a failure or with the
    // codeplug in the record. Only no_board goes on to positions 2 and 1.
    if (a != phase_a::no_board) {
        switch (a) {
        case phase_a::bus_failure: return bus_failure();
        case phase_a::conflict: why = "the station's units conflict: check the equipment"; return kNoUnit;
        case phase_a::board_receiver: why = "only the remote option board and the receiver answered"; return kNoUnit;
        case phase_a::board_only:
            // As the menu keeps it: the board's part, no radios.
            editor::reset_codeplug(editor::radio_config);
            host.say("only the remote option board answered: no radios");
            break;
        default: break;
        }
        // Set only on the paths that return kDone, here and at the end, so a read that failed does
        // not mark the record as coming from a radio.
        editor::codeplug_from_radio = true;
        return kDone;
    }
    const int b = read_at_positions_2_1();
    // Taken after the second phase, because the read is what fills the trunked field in the
    // record.
    const bool trunked = (editor::radio_config.trunked & 1) != 0;
    switch (b) {
    case phase_b::bus_failure: return bus_failure();
    case phase_b::declined_or_conflict:
        // One result stands for both an operator's refusal and a conflict between units. The host
        // knows whether a stop was asked for, and that decides between kStopped and kNoUnit.
        if (host.stopped()) {
            why = "stopped during the read";
            return kStopped;
        }
        why = "the station's units conflict: check the equipment";
        return kNoUnit;
    case phase_b::nothing: why = "nothing to read: no unit answered"; return kNoUnit;
    case phase_b::receiver_only: why = "only the receiver was read"; return kNoUnit;
    default: break;
    }
    // Both values are needed for this refusal: the phase result says repeater and the record says
    // trunked. Each alone is an accepted station.
    if (b == phase_b::repeater && trunked) {
        why = "repeater not supported on trunking: check the equipment";
        return kNoUnit;
    }
    editor::codeplug_from_radio = true;
    return kDone;
}

// Once this returns, the record holds a station read whole or its option board alone, so callers
// can describe or compare it without checking a status.
void read_or_stop(cli::StationHost& host) {
    std::string why;
    const int status = read_station(host, why);
    if (status != kDone) throw Stop{status, why};
}

// Asks before replacing the station's archive file, as SAVE does.
bool replace_allowed(const Common& common, cli::StationHost& host, const std::string& name) {
    // --yes settles the question without asking. Otherwise only "y" or "Y" replaces the file:
    // "yes", an empty line and no reply at all leave it alone.
    if (common.host.yes) return true;
    const std::optional<std::string> reply =
        host.answer("An archive file " + name + " of this serial number exists. Replace it? [y/N] ");
    return reply && (*reply == "y" || *reply == "Y");
}

void save_read(const Common& common, cli::StationHost& host, const std::optional<std::string>& customer,
               Results& results) {
    const editor::RadioConfig& r = editor::radio_config;
    const std::string dir = archive::archive_directory();
    // describe_codeplug gives the entry its start and the lines below set the date, file name,
    // serial and customer over it, so they have to follow it.
    archive::ArchiveEntry entry = archive::describe_codeplug(r);
    entry.date = archive::save_date_text();
    entry.file_name = archive::make_archive_name(r.serial_number);
    // Cut to the width the index has for the field. The file name above is made from the uncut
    // serial number.
    entry.serial = r.serial_number.substr(0, archive::entry_width::text);
    if (customer) {
        std::string bytes, bad;
        // Converted to CP437 before it is cut, so the width counts the bytes stored in the index
        // and a multi-byte UTF-8 character is not split. A character that has no CP437 form stops
        // the save.
        if (!cli::cp437_of_utf8(*customer, bytes, &bad)) throw Stop{kUsage, "--customer: " + bad};
        entry.customer = bytes.substr(0, archive::entry_width::customer);
    } else {
        // The result is left in archive::save_customer, which the next line reads.
        archive::offer_customer_for(r.serial_number);  // the index's customer for this serial
        entry.customer = archive::save_customer.substr(0, archive::entry_width::customer);
    }
    // Opening the file for reading is the test for whether it exists. It is closed at once, since
    // the store that follows needs to write that same file.
    if (archive::line_open_read(dir, entry.file_name) == archive::kLineOpened) {
        archive::line_close_read();
        if (!replace_allowed(common, host, entry.file_name))
            throw Stop{kStopped, entry.file_name + " exists: not replaced (--yes replaces it)"};
    }
    const archive::StoreResult stored = archive::store_codeplug(dir, entry);
    // A clash is told apart from other failures because --yes does not help: the name is already
    // taken in the index by a different serial number.
    if (stored.clash != 0) throw Stop{kUsage, entry.file_name + " belongs to another serial in the index"};
    if (!stored.filed())
        throw Stop{kUsage, "not saved: " + trimmed(ui::status_lines.line1) + " " + trimmed(ui::status_lines.line2) +
                               (stored.why.empty() ? "" : " (" + stored.why + ")")};
    const std::string file = shown_file(dir, entry.file_name);
    results.extra["archive_file"] = file;
    // A full index does not undo the save. The archive file is there, and the line says that it
    // has no entry, which also means that get_file would refuse it later.
    results.lines.push_back("saved " + file + (stored.index_full ? " (the index is full: no entry made)" : ""));
}

// ---- The program and its report ----

const char* outcome_word(radio::UnitOutcome o) {
    // The words go into the JSON and the text lines alike. There is no default case, so a compiler
    // that warns about unhandled enumerators points here when an outcome is added.
    switch (o) {
    case radio::UnitOutcome::programmed: return "programmed";
    case radio::UnitOutcome::partly_programmed: return "partly_programmed";
    case radio::UnitOutcome::not_programmed: return "not_programmed";
    }
    return "";
}

// In a dry run bytes_sent counts writes that went nowhere, so other keys and wording are used, and
// no outcome or verified count is given. The units appear in the order of the report.
void report_units(const radio::ProgramReport& report, bool dry_run, Results& results) {
    Document units = Document::array();
    for (const radio::UnitReport& u : report.units) {
        const std::string label(radio::unit_label(u.unit));
        Document unit{{"unit", label}};
        if (dry_run) {
            unit["bytes_to_write"] = u.bytes_sent;
            unit["bytes_holding_already"] = u.bytes_skipped;
            results.lines.push_back(label + ": " + std::to_string(u.bytes_sent) + " writes, " +
                                    std::to_string(u.bytes_skipped) + " bytes hold their value already");
        } else {
            unit["outcome"] = outcome_word(u.outcome);
            unit["bytes_written"] = u.bytes_sent;
            unit["bytes_skipped"] = u.bytes_skipped;
            unit["bytes_verified"] = u.bytes_verified;
            results.lines.push_back(label + ": " + outcome_word(u.outcome) + ", " + std::to_string(u.bytes_sent) +
                                    " bytes written, " + std::to_string(u.bytes_skipped) + " skipped, " +
                                    std::to_string(u.bytes_verified) + " verified");
        }
        units.push_back(unit);
    }
    results.extra["units"] = units;
}

// The status a program ended with, from its result word and report.
int program_status(int result, const radio::ProgramReport& report, const cli::StationHost& host) {
    // The order of the tests decides the status. A run stopped after 16 bytes were written gives
    // 4, not 6, because the station is no longer as it was. A serial mismatch comes before a stop,
    // so that it keeps its own status 7.
    if (result == 0) return kDone;
    if (report.anything_written()) return kPartlyWritten;
    if (host.serial_mismatch()) return kSerialMismatch;
    if (host.stopped() || result == radio::kProgramDeclined) return kStopped;
    return kNoUnit;
}

// The last step of both program and restore. It writes whatever the codeplug record holds, so the
// caller must have loaded the right file into it just before.
int program_codeplug(cli::StationHost& host, Results& results) {
    int result = 0;
    try {
        result = radio::program_sequence();
    } catch (const platform::ShutdownRequested&) {
        // The signal is caught here and not left to main because only the program's report can
        // tell whether writes had begun. Main's own handler takes it that nothing was written and
        // always gives kStopped.
        const radio::ProgramReport& report = radio::last_program_report();
        report_units(report, false, results);
        results.extra["safety_copy"] = report.safety_copy.empty() ? Document() : Document(report.safety_copy);
        results.lines.push_back("stopped by a signal");
        return report.anything_written() ? kPartlyWritten : kStopped;
    }
    const radio::ProgramReport& report = radio::last_program_report();
    report_units(report, false, results);
    // Null when no safety copy was made, so the key is there in either case.
    results.extra["safety_copy"] = report.safety_copy.empty() ? Document() : Document(report.safety_copy);
    if (!report.safety_copy.empty()) results.lines.push_back("safety copy " + report.safety_copy);
    const int status = program_status(result, report, host);
    // The extra lines about a half-programmed station are added only when something was written;
    // for other failures they would not apply.
    if (status == kPartlyWritten)
        for (const std::string& line : radio::partial_program_lines(report))
            if (!line.empty()) results.lines.push_back(line);
    return status;
}

// "/modes/3/rx_mhz 150.1 -> 150.2" as a field with its two values.
Document difference_of(const std::string& line, const char* first, const char* second) {
    // The first space ends the field's path. "/modes/3/rx_mhz added" gives field "/modes/3/rx_mhz"
    // and change "added"; without a space the whole line is the field and the change is empty.
    const size_t space = line.find(' ');
    Document d{{"field", line.substr(0, space)}};
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    const size_t arrow = rest.find(" -> ");
    // A value that is valid JSON keeps its type, so 150.1 becomes a number. Text that does not
    // parse is kept as a string instead of failing the command.
    auto value = [](const std::string& text) {
        try {
            return Document::parse(text);
        } catch (const nlohmann::json::parse_error&) {
            return Document(text);
        }
    };
    if (arrow == std::string::npos) {
        d["change"] = rest;  // "added", "removed"
    } else {
        // The names for the left and right values come from the caller and must match the order
        // given to cli::differences. The 4 skips the characters of " -> ".
        d[first] = value(rest.substr(0, arrow));
        d[second] = value(rest.substr(arrow + 4));
    }
    return d;
}

Document document_of_file(const std::string& path) {
    // Works on the file alone and leaves the codeplug record untouched, so it can be called before
    // or after a read. That is what sets it apart from get_file.
    const std::vector<std::string> values = cli::read_line_file(path, cli::archive_file_max_bytes(), "archive file");
    const std::optional<cli::ArchiveCodeplug> codeplug = cli::decode_codeplug(values);
    if (!codeplug) throw Stop{kUsage, path + ": the file ends early"};
    // The serial the directory's index gives the file, when it has one.
    const archive::ArchiveIndex index = index_in(cli::dos_path_of(cli::directory_of(path)));
    // Stays empty when the index has no entry for the file. That is no error here, so verify
    // accepts a file without an index, which get_file would refuse.
    std::optional<std::string> serial;
    for (int slot = 1; slot <= index.count; ++slot)
        if (archive::same_file_name(trimmed(index.entry[slot].file_name), cli::found_name(path)))
            serial = cli::utf8_of_cp437(trimmed(index.entry[slot].serial));
    return cli::export_document(*codeplug, "", serial);
}

// The station against the file: what programming the file would change.
std::vector<std::string> station_differences(const Document& file, const Document& station, Results& results,
                                             const char* wanted, const char* found) {
    // The station is the left side and the file the right, so an arrow reads as the change that
    // programming would make. This is why `found` is passed on as the first name and `wanted` as
    // the second.
    std::vector<std::string> lines = cli::differences(station, file);
    Document list = Document::array();
    for (const std::string& line : lines) list.push_back(difference_of(line, found, wanted));
    results.extra["differences"] = list;
    return lines;
}

// ---- The subcommands ----

int run_probe(Results& results) {
    const auto start = std::chrono::steady_clock::now();
    const radio::StationProbe probe = radio::probe_station();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Stored before any of the stops below, so the JSON of a failed or interrupted probe still
    // carries the line test and the units that answered.
    results.extra["line_test"] =
        probe.line_test_error == 0 ? "passed" : trimmed(bus::bus_error_text(probe.line_test_error));
    results.extra["station"] =
        Document{{"board", probe.board ? Document{{"type", board_type_name(probe.board->type)},
                                                  {"version", cli::utf8_of_cp437(trimmed(probe.board->version))}}
                                       : Document()},
                 {"receiver", probed_radio(probe.receiver)},
                 {"transmitter", probed_radio(probe.transmitter)}};
    results.extra["seconds"] = seconds;
    // Stopped with no answer at all is an error of its own; without this test it would be reported
    // further down as a station that does not answer. With at least one answer the results are
    // printed and the last line gives the status.
    if (probe.stopped && !probe.any()) throw Stop{kStopped, "stopped before the probe"};
    results.lines.push_back("line test: " + (probe.line_test_error == 0
                                                 ? std::string("passed")
                                                 : "failed:" + bus::bus_error_text(probe.line_test_error)));
    if (probe.board)
        results.lines.push_back("board: " + std::string(board_type_name(probe.board->type)) + " " +
                                trimmed(probe.board->version));
    // Only the first element names std::pair, which fixes the list's element type; the second
    // takes it over. The labels become const char* there, so their different lengths do not
    // matter.
    for (const auto& [label, unit] : {std::pair{"receiver", &probe.receiver}, {"transmitter", &probe.transmitter}})
        if (*unit)
            results.lines.push_back(std::string(label) + ": serial " + trimmed((*unit)->serial) + ", model " +
                                    trimmed((*unit)->model_number) + " " + trimmed((*unit)->radio_model) + ", band " +
                                    std::string(archive::band_name((*unit)->band)));
    // A silent station may be a cabling or port matter, so the port's diagnosis is added, this
    // time with the line test's error to go by.
    if (!probe.any()) {
        std::string text = "no unit answered";
        const platform::PortStatus status = bus::port_status();
        for (const std::string& line :
             bus::port_diagnosis(status, bus::gather_port_facts(status), probe.line_test_error, std::string::npos))
            if (!line.empty()) text += "\n  " + trimmed(line);
        throw Stop{kNoUnit, text};
    }
    // An interrupted probe that found something still ends with kStopped, so a script does not
    // take a partial list for the whole station.
    return probe.stopped ? kStopped : kDone;
}

int run_read(const Common& common, cli::StationHost& host, const std::string& output, bool save,
             const std::optional<std::string>& customer, Results& results) {
    // With neither option the archive file goes to standard output, where the JSON object goes
    // too, and the two would mix. Refused before the read, which takes time on the bus.
    if (output.empty() && !save && common.json)
        throw Stop{kUsage, "read: --json needs the file written elsewhere (-o FILE or --save)"};
    read_or_stop(host);
    results.extra["station"] = station_of_record();
    if (save) save_read(common, host, customer, results);
    // The command line lets -o and --save exclude each other, so this runs when --save is absent.
    // An empty output name means standard output, and then no text line is added, so that the
    // archive bytes stay alone there.
    if (!output.empty() || !save) {
        const archive::ArchiveLines made = archive::archive_file_lines();
        if (made.failed != archive::PageRead::loaded)
            throw Stop{kUsage, "the mode page file " + archive::page_file_name(made.failed_page) + " cannot be read"};
        cli::write_output(output, file_bytes(made.lines));
        if (!output.empty()) {
            // log_command also reads this key to name the file in the operation log.
            results.extra["archive_file"] = output;
            results.lines.push_back("written " + output);
        }
    }
    return kDone;
}

int run_verify(cli::StationHost& host, const std::string& file, Results& results) {
    // The file is decoded first, so a damaged or missing one ends the command before the station
    // is read.
    const Document wanted = document_of_file(file);
    read_or_stop(host);
    results.extra["station"] = station_of_record();
    const std::vector<std::string> lines = station_differences(wanted, document_of_record(), results, "wanted", "read");
    for (const std::string& line : lines) results.lines.push_back(line);
    // Text output would otherwise be empty on a match. The exit status comes from the same list,
    // so the text and the status agree.
    if (lines.empty()) results.lines.push_back("the station holds " + file);
    return lines.empty() ? kDone : kDifferent;
}

int run_dry_run(cli::StationHost& host, const std::string& file, Results& results) {
    // Compared as verify compares: the file as the archive tool reads it.
    const Document wanted = document_of_file(file);
    get_file(file);  // a file GET refuses stops before the bus
    // This read replaces the codeplug that get_file has just loaded; that first load served only
    // as a check. The file is loaded again below before the program runs.
    read_or_stop(host);
    // The station's document and description are taken now, while the record holds the read. After
    // the second get_file the record is the file's codeplug, and the comparison would find the
    // file equal to itself.
    const Document station = document_of_record();
    results.extra["station"] = station_of_record();
    for (const std::string& line : station_differences(wanted, station, results, "wanted", "read"))
        results.lines.push_back(line);

    // The program itself, its writes sent nowhere.
    get_file(file);
    // The counter runs on from the reads before it, so only its growth over the dry program is
    // used for the timing.
    const uint64_t attempts_before = bus::bus_attempts;
    const auto start = std::chrono::steady_clock::now();
    const int result = radio::program_sequence({.dry_run = true});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const radio::ProgramReport& report = radio::last_program_report();
    report_units(report, true, results);
    // A refusal on the way ends the dry run with the status the real program would be expected to
    // give, and the unit lines gathered so far are still printed.
    if (result != 0) {
        const int status = program_status(result, report, host);
        throw Stop{status == kDone ? kNoUnit : status, "the program would stop here: nothing written"};
    }
    size_t writes = 0;
    for (const radio::UnitReport& u : report.units) writes += u.bytes_sent;
    // Each write is one request, as is each 8 bytes of its read-back: at
    // the mean time of this run's requests.
    const uint64_t attempts = std::max<uint64_t>(bus::bus_attempts - attempts_before, 1);
    const double per_request = seconds / static_cast<double>(attempts);
    // Rounded up, since a last incomplete block takes a request as well: 100 writes need (100 + 7)
    // / 8 = 13 read-backs.
    const size_t read_back_requests = (writes + 7) / 8;  // whole blocks of 8 bytes
    // The dry run's own time is counted in full because the real program makes those requests too.
    // With 60 s, 600 attempts and 100 writes: 0.1 s a request, 60 + (100 + 13) * 0.1 = 71.3, shown
    // as "about 71 s".
    const double expected = seconds + static_cast<double>(writes + read_back_requests) * per_request;
    results.extra["writes"] = writes;
    results.extra["expected_seconds"] = expected;
    results.lines.push_back(std::to_string(writes) + " writes, about " + std::to_string(std::lround(expected)) +
                            " s; nothing written (--dry-run)");
    return kDone;
}

int run_program(cli::StationHost& host, const std::string& file, Results& results) {
    // The document is not used. The call is there because it throws on a file that ends early,
    // before the record is replaced and the programming starts.
    document_of_file(file);
    get_file(file);
    // The record holds the file's codeplug here, so this describes what is to be programmed;
    // unlike the other commands, no read has come before it.
    results.extra["station"] = station_of_record();
    return program_codeplug(host, results);
}

struct Generation {
    archive::ArchiveEntry entry;
    // Fixed width, digits only, largest unit first: comparing two stamps as text therefore orders
    // them by time.
    std::string stamp;  // YYMMDDHHMM
};

// The station's generations, the latest first.
std::vector<Generation> generations_of(const std::string& serial, std::string& dir) {
    std::string serial_bytes, bad;
    if (!cli::cp437_of_utf8(serial, serial_bytes, &bad)) throw Stop{kUsage, "SERIAL: " + bad};
    // Set through the reference even when no copy is found, so that run_restore can name the
    // directory it looked in.
    dir = radio::safety_directory(archive::archive_directory(), serial_bytes);
    const archive::ArchiveIndex index = index_in(dir);
    std::vector<Generation> found;
    for (int slot = 1; slot <= index.count; ++slot) {
        const archive::ArchiveEntry& e = index.entry[slot];
        // Other entries in the index are passed over. This test must come before the stamp is cut
        // out, since substr throws when the name is shorter than position 9.
        if (!radio::is_generation_entry(e, serial_bytes)) continue;
        const std::string name = trimmed(e.file_name);
        // The time is in the 8.3 file name: the character at 0 and the dot at 8 are left out. A
        // name ending in "2701042.046" after its first character gives "2701042" + "046" =
        // "2701042046", 4 January 2027 at 20:46.
        found.push_back({e, name.substr(1, 7) + name.substr(9, 3)});
    }
    // The order is what generation numbers rest on: the first element is generation 1. The search
    // for --before also relies on it.
    std::sort(found.begin(), found.end(), [](const Generation& a, const Generation& b) { return a.stamp > b.stamp; });
    return found;
}

std::string shown_time(const std::string& stamp) {
    // The stamp has two digits for the year, so the century is fixed: "2701042046" becomes
    // "2027-01-04 20:46".
    return "20" + stamp.substr(0, 2) + "-" + stamp.substr(2, 2) + "-" + stamp.substr(4, 2) + " " + stamp.substr(6, 2) +
           ":" + stamp.substr(8, 2);
}

// "2027-01-04" or "2027-01-04 20:46" (or with a T) as YYMMDDHHMM.
std::string stamp_of_date(const std::string& date) {
    // The length is tested first in the condition below, and the || stops there when it is wrong,
    // so the fixed positions such as date[4] and date[13] are not read beyond the end of the text.
    const bool whole = date.size() == 10 || date.size() == 16;
    auto digits = [&](size_t at, size_t n) {
        for (size_t i = at; i < at + n; ++i)
            if (i >= date.size() || date[i] < '0' || date[i] > '9') return false;
        return true;
    };
    if (!whole || !digits(0, 4) || date[4] != '-' || !digits(5, 2) || date[7] != '-' || !digits(8, 2) ||
        (date.size() == 16 &&
         ((date[10] != ' ' && date[10] != 'T') || !digits(11, 2) || date[13] != ':' || !digits(14, 2))))
        throw Stop{kUsage, "--before: " + date + " is not YYYY-MM-DD or YYYY-MM-DD HH:MM"};
    // A date alone means the start of that day. For 2027-01-04 the limit is 2701040000, so a copy
    // kept that day at 20:46 is not before it, while one from 2701032359 is.
    const std::string time = date.size() == 16 ? date.substr(11, 2) + date.substr(14, 2) : "0000";
    return date.substr(2, 2) + date.substr(5, 2) + date.substr(8, 2) + time;
}

int run_restore(cli::StationHost& host, const std::string& serial, bool list, std::optional<int> generation,
                const std::string& before, Results& results) {
    std::string dir;
    const std::vector<Generation> found = generations_of(serial, dir);
    const std::string none = "no safety copy of " + serial + " in " + shown_directory(dir);
    // Listing changes nothing and opens no port. Finding no copies is an answer here and ends with
    // kDone; further down, where a copy is needed, it is an error.
    if (list) {
        Document listed = Document::array();
        for (size_t i = 0; i < found.size(); ++i) {
            const std::string name = trimmed(found[i].entry.file_name);
            const std::string path = shown_file(dir, name);
            listed.push_back(Document{{"generation", i + 1},
                                      {"file", cli::utf8_of_cp437(name)},
                                      {"path", path},
                                      {"kept", shown_time(found[i].stamp)}});
            results.lines.push_back(std::to_string(i + 1) + "  " + path + "  " + shown_time(found[i].stamp));
        }
        results.extra["generations"] = listed;
        if (found.empty()) results.lines.push_back(none);
        return kDone;
    }
    if (found.empty()) throw Stop{kUsage, none};
    const Generation* chosen = nullptr;
    if (!before.empty()) {
        const std::string limit = stamp_of_date(before);
        // The list runs from the latest back, so the first stamp below the limit is the newest one
        // that qualifies. The comparison is strict: a copy kept in the very minute given is not
        // chosen.
        for (const Generation& g : found)
            if (chosen == nullptr && g.stamp < limit) chosen = &g;
        if (chosen == nullptr) throw Stop{kUsage, "no safety copy of " + serial + " was kept before " + before};
    } else {
        // Without --generation the latest copy is taken. With three copies 1 to 3 are accepted,
        // and 0 or 4 is refused with the count.
        const int n = generation.value_or(1);
        if (n < 1 || n > static_cast<int>(found.size()))
            throw Stop{kUsage, "--generation " + std::to_string(n) + ": there are " + std::to_string(found.size())};
        // Generations count from 1, the vector from 0. The pointer refers into `found`, which must
        // stay unchanged until the end of the function.
        chosen = &found[static_cast<size_t>(n - 1)];
    }
    const std::string name = trimmed(chosen->entry.file_name);
    results.extra["restored"] = cli::utf8_of_cp437(name);
    // Set before the copy is loaded, so the operation log names the file even when loading it or
    // programming it fails.
    results.restored_file = shown_file(dir, name);
    results.lines.push_back("restoring " + name + " kept " + shown_time(chosen->stamp));
    // Loads the copy into the codeplug record, which program_codeplug then writes to the station.
    // Nothing may replace the record between the two.
    if (!archive::get_archive_entry(dir, chosen->entry))
        throw Stop{kUsage, name + ": " + trimmed(ui::status_lines.line1) + " " + trimmed(ui::status_lines.line2)};
    results.extra["station"] = station_of_record();
    return program_codeplug(host, results);
}

void print_results(const Common& common, const Results& results, int status, const std::string& message) {
    if (common.json) {
        Document out{{"format", "korvalis-station"},
                     {"version", kJsonVersion},
                     {"command", results.command},
                     {"status", status},
                     {"result", result_word(status)}};
        // Merged after the fixed keys, so a command that used a name such as "status" in extra
        // would overwrite it. New keys must avoid those names.
        for (const auto& [key, value] : results.extra.items()) out[key] = value;
        if (!message.empty()) out["message"] = message;
        out["trace"] = common.trace.empty() ? Document() : Document(common.trace);
        std::cout << out.dump(2) << "\n";
        return;
    }
    // The failure message is not printed here for text output; main puts it on standard error,
    // which keeps standard output to the results.
    for (const std::string& line : results.lines) std::cout << line << "\n";
}

// The operation log's result for how the command ended.
archive::OperationResult logged_result(int status) {
    // Mismatch and usage count as refused because the tool turned the request down itself. The
    // default takes in a station that did not answer and a port problem.
    switch (status) {
    case kDone: return archive::OperationResult::success;
    case kPartlyWritten: return archive::OperationResult::partial;
    case kStopped: return archive::OperationResult::cancelled;
    case kUsage:
    case kSerialMismatch: return archive::OperationResult::refused;
    default: return archive::OperationResult::failed;
    }
}

// A read, program or restore leaves its line in the program directory's
// operation log, as the full-screen program's operations do. A line that
// cannot be written changes nothing of the command's result; it is said on
// standard error.
void log_command(const Common& common, const Results& results, const std::string& file, int status,
                 const std::string& message) {
    // Probe, verify and other commands return below without a line: only the three named
    // operations are recorded.
    archive::OperationRecord record;
    if (results.command == "read")
        record.operation = archive::Operation::read;
    else if (results.command == "program")
        record.operation = archive::Operation::program;
    else if (results.command == "restore")
        record.operation = archive::Operation::restore;
    else
        return;
    record.time = std::time(nullptr);
    record.program = "korvalis-station";
    record.user = platform::user_name();
    record.port = common.port.empty() ? platform::com_device(config::config.com_port) : common.port;
    // Taken from the codeplug record, so it is the serial number of the station read or of the
    // file loaded. If the command failed before either, the list stays empty.
    const std::string serial = trimmed(editor::radio_config.serial_number);
    if (!serial.empty()) record.serials = {{"station", serial}};
    // A restore names the safety copy, a read the file it saved or wrote, and a program the file
    // given on the command line. A read to standard output has none.
    std::string logged_file = results.restored_file;
    if (results.extra.contains("archive_file"))
        logged_file = results.extra["archive_file"].get<std::string>();
    else if (record.operation == archive::Operation::program)
        logged_file = file;
    if (!logged_file.empty() && logged_file != "-") {
        std::error_code error;
        // Made absolute because the log may later be read from another directory. The form with an
        // error code does not throw; if it fails, the name is logged as it was given.
        const std::filesystem::path absolute = std::filesystem::absolute(logged_file, error);
        record.file = error ? logged_file : absolute.lexically_normal().string();
        // The hash ties the line to the file's contents at this time, as a later save may replace
        // the file under the same name. It is left empty when no hash can be made.
        record.sha256 = archive::file_sha256(record.file).value_or("");
    }
    record.result = logged_result(status);
    // A read makes no safety copy, so the program report is not consulted for it.
    if (record.operation != archive::Operation::read) record.safety_copy = radio::last_program_report().safety_copy;
    record.detail = message;
    std::string why;
    if (!archive::append_operation(archive::program_log_path(), record, &why) && !common.host.quiet)
        std::cerr << "korvalis-station: the operation log " << archive::program_log_path()
                  << " was not written: " << why << "\n";
}

}  // namespace

// Parses the options, opens the session, runs one command, then closes the session, logs and
// prints. Failures in the command come back as a status and a message, so the last steps are the
// same for success and failure.
int main(int argc, char** argv) {
    CLI::App app{
        "Reads, programs, verifies and restores a KORVALIS station from the command line, on the "
        "program's own sequences. Runs in the program directory (KORVALIS.CFG, korvalis.mdl).",
        "korvalis-station"};
    app.set_version_flag("--version", std::string("korvalis-station ") + KORVALIS_VERSION);
    app.footer(kStatuses);
    // Exactly one subcommand is required, which is why front() on the list of parsed subcommands
    // can be used below without a check.
    app.require_subcommand(1);

    Common common;
    app.add_option("--port", common.port, "The serial device of the interface box (instead of KORVALIS.CFG's port)")
        ->type_name("DEV");
    app.add_option("--archive", common.archive, "The archive directory (instead of KORVALIS.CFG's)")->type_name("DIR");
    app.add_option("--trace", common.trace, "Writes the bus trace to FILE")->type_name("FILE");
    app.add_flag("--json", common.json, "The results as one JSON object on standard output");
    app.add_flag("--quiet", common.host.quiet, "No progress and no findings on standard error");
    app.add_flag("--yes", common.host.yes,
                 "Answers yes to the questions a flag may answer (duplicate mode numbers, a repeater radio of "
                 "more than one mode, keep the accessory data, replace an archive file); never to programming "
                 "without a safety copy");
    app.add_option("--selector-command", common.host.selector_command,
                   "Runs CMD to turn the selector, %d the position (e.g. 'korvalis-selector %d')")
        ->type_name("CMD");

    app.add_subcommand("probe", "The line test, then which units answer, with serial, model and band");

    // CLI11 keeps references to these variables and fills them during parse, so they must live in
    // main until parsing is over.
    std::string output;
    bool save = false;
    std::optional<std::string> customer;
    CLI::App* read = app.add_subcommand("read", "Reads the station into an archive file");
    auto* out_opt = read->add_option("-o,--output", output, "The archive file to write (standard output without)");
    auto* save_opt = read->add_flag("--save", save, "Files it in the archive with its index entry, as SAVE does");
    // Given without --save it is a usage error, since only the index entry has a place for the
    // customer.
    read->add_option("--customer", customer, "The customer name or ID of the index entry")->needs(save_opt);
    out_opt->excludes(save_opt);

    // Bound to FILE of both program and verify. Only one subcommand runs, so they do not get in
    // each other's way.
    std::string file;
    bool dry_run = false;
    CLI::App* program = app.add_subcommand("program", "Programs an archive file into the station, verified");
    program->add_option("FILE", file, "An archive file with its index entry")->required();
    program->add_flag("--dry-run", dry_run, "Reads the station and tells what would change; writes nothing");

    CLI::App* verify = app.add_subcommand("verify", "Compares the station with an archive file; writes nothing");
    verify->add_option("FILE", file, "An archive file")->required();

    std::string serial;
    bool list = false;
    // Optional, so that a missing option (the latest copy) can be told from a number typed in,
    // including a wrong one such as 0.
    std::optional<int> generation;
    std::string before;
    CLI::App* restore = app.add_subcommand("restore", "Programs a safety copy of the station back");
    restore->add_option("SERIAL", serial, "The station's serial number")->required();
    restore->add_flag("--list", list, "Lists the safety copies, the latest (1) first");
    auto* gen_opt = restore->add_option("--generation", generation, "The copy to program back (1 the latest)");
    auto* before_opt = restore->add_option("--before", before, "The latest copy kept before DATE (YYYY-MM-DD[ HH:MM])");
    gen_opt->excludes(before_opt);

    app.add_subcommand("log", "Prints the operation log of this program directory, oldest line first");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 raises --help and --version as parse errors too. exit prints the text and returns
        // 0 for those; its other codes are its own and are mapped to kUsage.
        const int status = app.exit(e);
        return status == 0 ? kDone : kUsage;
    }

    Results results;
    results.command = app.get_subcommands().front()->get_name();
    // Whether a program wrote, or only told what it would write.
    if (results.command == "program") results.extra["dry_run"] = dry_run;
    // Handled before the host and the session exist, because printing the log needs neither the
    // configuration nor the port. It also leaves no line of its own in the log.
    if (results.command == "log") {
        std::string why;
        if (archive::print_operation_log(std::cout, archive::program_log_path(), &why)) return kDone;
        std::cerr << "korvalis-station: " << archive::program_log_path() << ": " << why << "\n";
        return kUsage;
    }
    cli::StationHost host(common.host);
    // Makes `host` the one the radio sequences talk to while the scope lives. It is declared after
    // the host and so is destroyed before it, which keeps the sequences from being left with a
    // host that is gone.
    radio::HostScope scope(host);
    int status = kDone;
    std::string message;
    // Becomes true only when open_session has returned, so close_session is not run on a session
    // that did not open.
    bool session = false;
    try {
        // Installed before the port is opened, so that a signal from then on arrives as
        // ShutdownRequested and the session can be closed in order.
        platform::install_signal_handlers();
        open_session(common, !(results.command == "restore" && list));
        session = true;
        if (results.command == "probe")
            status = run_probe(results);
        else if (results.command == "read")
            status = run_read(common, host, output, save, customer, results);
        else if (results.command == "verify")
            status = run_verify(host, file, results);
        else if (results.command == "program")
            status = dry_run ? run_dry_run(host, file, results) : run_program(host, file, results);
        else if (results.command == "restore")
            status = run_restore(host, serial, list, generation, before, results);
    } catch (const Stop& stop) {
        // The tool's own types have handlers ahead of std::exception, which takes whatever is
        // left. Otherwise a stop or a signal could lose its own status to kUsage.
        status = stop.status;
        message = stop.message;
    } catch (const ToolFailure& f) {
        status = kUsage;
        message = f.message;
    } catch (const platform::ShutdownRequested&) {
        // A signal outside a program: nothing was written.
        status = kStopped;
        message = "stopped by a signal";
    } catch (const std::exception& e) {
        status = kUsage;
        message = e.what();
    }
    // Collected after the handlers, so notices made before a failure are reported as well.
    if (!host.notices().empty()) results.extra["notices"] = host.notices();
    // The pages are removed and the ports restored before anything is logged or printed, so
    // trouble in those steps does not leave the port held.
    if (session) close_session();
    // A dry run and a listing of the safety copies change nothing.
    if (!(results.command == "program" && dry_run) && !(results.command == "restore" && list))
        log_command(common, results, file, status, message);
    // Written to standard error with --json too, where the object carries the same text under
    // "message".
    if (!message.empty()) std::cerr << "korvalis-station: " << message << "\n";
    print_results(common, results, status, message);
    return status;
}
