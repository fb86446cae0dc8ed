// The GET/SAVE/PROGRAM menu: read the station's codeplug, take one from the
// archive, save it to the archive, program it into the station.
#pragma once

namespace radio {

void getsave_menu(int caller_row);

// F2: both read phases and what the menu does with their results.
void read_codeplug(int own_row);
// F8: the program sequence and its result's box.
void program_codeplug(int own_row);

// The result word of the last read or program sequence (the read's
// phase B result when phase B ran).
int sequence_result();
// Program-wide state here: the result word. Back to 0.
void reset_getsave_state();

// The F7 check before SAVE: true when a codeplug has been read or got;
// otherwise the "A CodePlug Must Be READ" / "Before file is archived" box.
bool codeplug_ready_to_save();

}  // namespace radio
