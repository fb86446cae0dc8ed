// The safety copy taken before a station is programmed.
//
// Before a unit's first write, what it holds is read into a scratch record
// (quietly, without touching the record being programmed or its page
// files) and the scratch record is written, replaced whole, as an archive
// file named by the station's serial number in the directory SAFETY inside
// the archive directory, with an index of its own. The index holds one
// entry per station in order of programming, the latest last; at 40
// stations the one programmed longest ago gives way, its file with it.
//
// The technician brings a copy back with the archive screens: GET, CHANGE
// ARCHIVE to the SAFETY directory, GET SELECTED, then PROGRAM.
#pragma once
#include <string>
#include <string_view>

#include "editor/radio_config.h"
#include "radio/codeplug_image.h"
#include "radio/mode_pages.h"

namespace radio {

inline constexpr std::string_view kSafetyDirectoryName = "SAFETY";
inline constexpr std::string_view kSafetyCustomer = "SAFETY COPY";

// SAFETY inside the archive directory, or that directory itself when its
// last name already is SAFETY.
std::string safety_directory(std::string_view archive_directory);

class SafetyCopy {
public:
    enum class Outcome {
        kept,         // written, or the technician chose to program without it
        read_failed,  // the unit could not be read: its step fails before any write
        declined,     // not written, and F10 at the question: the sequence ends (-1)
    };

    // A scratch record of the station in radio_config's shape (repeater,
    // remote option installed, its serial number until a radio gives one).
    SafetyCopy();

    // The radio at the selector, inside its connection: role 0 the single
    // radio, 1 the transmitter, 2 the receiver of a repeater.
    Outcome take_radio(int role, CodeplugMemory& memory = bus_memory());
    // The remote option board, at its own rate.
    Outcome take_board(CodeplugMemory& memory = bus_memory());

    const editor::RadioConfig& record() const { return scratch_; }

private:
    Outcome keep();
    bool write_copy(std::string& why);

    editor::RadioConfig scratch_;
    ScratchPages pages_;
};

// Writes the archive file `name` of the codeplug (page 2 from
// `second_page` when it has one) into `directory`, then enters it at the
// end of that directory's own index, dropping an older entry of the same
// station, and at 40 entries the oldest with its file. Nothing is shown;
// on false `why` says what failed. The shared index table is left as it
// was.
bool write_safety_copy(std::string_view directory, std::string_view serial, const editor::RadioConfig& first_page,
                       const editor::RadioConfig& second_page, std::string& why);

}  // namespace radio
