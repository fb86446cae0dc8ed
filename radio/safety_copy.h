// The safety copy kept before a station is programmed, by generation.
//
// Before the program sequence's first write, every unit it will write has
// been read into a scratch record (quietly, without touching the record
// being programmed or its page files). That station, as it was, is written
// once, whole, as one generation: an archive file of its own in the
// station's safety directory, SAFETY\<the station's archive file name>
// under the archive directory, with an index of its own that only
// generations are filed in. A unit that was not read keeps what the
// station's previous generation held of it. The generation is filed under
// the serial number the station itself gave.
//
// Generations are named by the minute they were kept, so that they sort by
// date and time ("B2701042.046" for 04-Jan-2027 20:46); the index shows
// the date and, as the customer, "SAFETY" and the time of day. The last 10
// of a station and every one of the last 30 days are kept; an older one
// gives way, and only an entry made as a generation ever does.
//
// The technician brings a generation back with the archive screens: GET,
// CHANGE ARCHIVE to the station's safety directory, GET SELECTED, then
// PROGRAM (which keeps the station as it is first, as any program does).
#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_index.h"
#include "editor/radio_config.h"
#include "radio/codeplug_image.h"
#include "radio/mode_pages.h"

namespace radio {

inline constexpr std::string_view kSafetyDirectoryName = "SAFETY";
inline constexpr std::string_view kSafetyCustomer = "SAFETY";
inline constexpr int kGenerationsKept = 10;
inline constexpr int kGenerationDays = 30;

// The SAFETY directory of an archive directory: SAFETY inside it, or,
// when the archive directory lies in a SAFETY directory already (the
// technician changed to it to bring a copy back), that one.
std::string safety_root(std::string_view archive_directory);

// The safety directory of the station with `serial`.
std::string safety_directory(std::string_view archive_directory, std::string_view serial);

// The generation name of the minute of `when` (local time).
std::string generation_name(std::time_t when);

// True for an index entry made as a generation of the station `serial`:
// a generation name, "SAFETY" and a time as the customer, that serial.
bool is_generation_entry(const archive::ArchiveEntry& entry, std::string_view serial);

// Writes a generation of the codeplug (page 2 from `second_page` when it
// has one) into `directory` at the time `now`, and files it in that
// directory's index; generations past the last 10 and older than 30 days
// give way with their files; so do, while the index is full, the oldest
// generations of the station, however young. `held` names the units whose
// values the copy really holds (held_units.h keeps it beside the file).
// Nothing is shown; on false `why` says what failed (for an index that
// cannot be read whole or locked, the index's own reason). On true `name`
// is the generation's file name. The shared index table is left as it was.
bool write_generation(std::string_view directory, std::string_view serial, const editor::RadioConfig& first_page,
                      const editor::RadioConfig& second_page, std::time_t now, std::string& name, std::string& why,
                      const editor::HeldUnits& held = {});

// The latest generation filed in `directory` for `serial`, read into two
// records starting from the reset values, with the units it holds;
// nullopt when there is none that reads whole.
struct Generation {
    editor::RadioConfig first_page;
    editor::RadioConfig second_page;
    std::string name;
    editor::HeldUnits held;
};
std::optional<Generation> latest_generation(std::string_view directory, std::string_view serial);

class SafetyCopy {
public:
    enum class Outcome {
        kept,      // written, or the technician chose to program without it
        declined,  // not written, and F10 at the question: nothing is written
    };

    // A scratch record of the station in radio_config's shape (repeater,
    // remote option installed, its serial number until a radio gives one).
    SafetyCopy();

    // The radio at the selector, inside its connection: role 0 the single
    // radio, 1 the transmitter, 2 the receiver of a repeater. A failed read
    // shows "Safety Copy Not Read" and the bus error.
    bool read_radio(int role, CodeplugMemory& memory = bus_memory());
    // The remote option board, at its own rate.
    bool read_board(CodeplugMemory& memory = bus_memory());

    // Before the first write, once: the generation, composed of the units
    // read and, for the others, the previous generation, written under
    // the serial the transmitter gave (the codeplug's when no radio was
    // read). A unit neither read nor held by the previous generation is
    // recorded as not held: its part of the copy is reset values. When it cannot be written the technician is asked
    // whether to program without it. Later calls give the first call's outcome.
    Outcome keep();

    bool radio_read(int role) const { return role == 2 ? receiver_read_ : transmitter_read_; }
    bool board_read() const { return board_read_; }
    // The serial the station gave (its transmitter), or the codeplug's.
    const std::string& serial() const { return scratch_.serial_number; }
    // The generation's name once written, else empty.
    const std::string& name() const { return name_; }
    const editor::RadioConfig& record() const { return scratch_; }

private:
    bool write_copy(std::string& why);

    editor::RadioConfig scratch_;
    ScratchPages pages_;
    bool transmitter_read_ = false;
    bool receiver_read_ = false;
    bool board_read_ = false;
    std::optional<Outcome> outcome_;
    std::string name_;
};

}  // namespace radio
