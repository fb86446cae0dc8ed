// The values of an archive file checked as the screens check them: every
// reader of archive files (GET, the archive tool's check and import) takes
// a file only when each of its values is one a screen would accept, so no
// value reaches the record, a radio or another file that could not have
// been typed.
#pragma once
#include <optional>
#include <span>
#include <string>

#include "editor/radio_config.h"
#include "editor/value_checks.h"

namespace archive {

// Where a refused value stands, and what the screen says of it. The field
// is named as the archive tool's exports name it: `section` "station",
// "header", "remote" or "modes"; `mode` 1..110 for a mode's field; `item`
// 1.. for one of a list (the tone functions, the durations).
struct LineRefusal {
    int line = 0;  // of the archive file, from 1
    std::string section;
    int mode = 0;
    std::string field;
    int item = 0;
    std::string text;  // the value as the file holds it
    editor::Refusal refusal;
};

// The first value of an archive file that a screen would refuse, or that
// no screen or reader can take at all (a band name not in the table, a
// mode kind other than "C0", "T1" and "T2", a number line that holds no
// number of its range). `first_page` and `second_page` are the file as
// decode_archive_file read it (the values must be complete): the band, the
// board and the remote option decide what the lines may hold.
// `source` says whose values they are: a file saved from a station
// (GET), or an export edited by hand (import). Of an edited file, a line
// that holds the text the same line of `unchanged_from` holds (the file
// the export came from) is the station's value as it was, not typed.
std::optional<LineRefusal> check_archive_values(std::span<const std::string> values,
                                                const editor::RadioConfig& first_page,
                                                const editor::RadioConfig& second_page, editor::ValueSource source,
                                                std::span<const std::string> unchanged_from = {});

// What a band line outside the band table gets.
inline constexpr const char* kUnknownBandText = " BAND is not one of the table";

}  // namespace archive
