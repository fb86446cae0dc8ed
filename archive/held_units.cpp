/*
 * Keeps the companion record that tells which units an archive file holds, as a line file with a
 * heading and one line for each held unit. Writing and reading share the same constants, so the
 * words must match exactly. The absence of a record means a whole station, while a record that
 * exists but cannot be used means no unit at all.
 */
#include "archive/held_units.h"

#include <algorithm>
#include <vector>

#include "archive/archive_io.h"
#include "archive/line_file.h"
#include "platform/files.h"

namespace archive {

namespace {

constexpr std::string_view kHeading = "UNITS HELD";
constexpr std::string_view kTransmitter = "TRANSMITTER";
constexpr std::string_view kReceiver = "RECEIVER";
constexpr std::string_view kBoard = "REMOTE OPTION";

}  // namespace

std::string held_units_name(std::string_view name) {
    // Trailing blanks are cut first; an all-blank name becomes empty, and the test below then
    // keeps it from being indexed.
    std::string companion(name.substr(0, name.find_last_not_of(' ') + 1));
    if (!companion.empty()) companion[0] = 'U';
    return companion;
}

bool write_held_units(std::string_view directory, std::string_view name, const editor::HeldUnits& held) {
    // A companion left from an earlier, partial file of this name would wrongly deny units, so a
    // whole record removes it.
    if (held.whole()) return remove_held_units(directory, name);
    if (line_open_write(directory, held_units_name(name)) != kLineOpened) return false;
    line_write(kHeading);
    if (held.transmitter) line_write(kTransmitter);
    if (held.receiver) line_write(kReceiver);
    if (held.board) line_write(kBoard);
    return line_close_write();
}

editor::HeldUnits read_held_units(std::string_view directory, std::string_view name) {
    const std::string full = line_full_name(directory, held_units_name(name));
    if (platform::file_missing(full)) return {};
    // Starts with no unit held, so each early return below claims nothing.
    editor::HeldUnits held{false, false, false};
    // A record that is a link leading out, or that does not read as one,
    // vouches for no unit.
    if (!platform::link_stays_inside(full, directory)) return held;
    if (line_open_read(directory, held_units_name(name)) != kLineOpened) return held;
    const std::vector<std::string> values = read_line_values();
    line_close_read();
    // The empty test must come first: front() here and begin() + 1 below both need at least one
    // value.
    if (values.empty() || values.front() != kHeading) return held;
    auto listed = [&](std::string_view unit) {
        return std::find(values.begin() + 1, values.end(), unit) != values.end();
    };
    held.transmitter = listed(kTransmitter);
    held.receiver = listed(kReceiver);
    held.board = listed(kBoard);
    return held;
}

bool remove_held_units(std::string_view directory, std::string_view name) {
    const std::string full = line_full_name(directory, held_units_name(name));
    // Removal can fail simply because there was no file, which counts as success.
    return platform::remove_file(full) || platform::file_missing(full);
}

}  // namespace archive
