// The SAVE screen of the GET/SAVE/PROGRAM menu: writes the codeplug in
// memory to the archive file named after its serial number and enters it
// in the archive index, with an optional customer name or ID.
#pragma once
#include <string>
#include <string_view>

namespace archive {

// Program-wide state here: the customer field, kept from one save to the
// next while the program runs.
extern std::string save_customer;
void reset_save_screen_state();

// After a READ: the customer field offers what the working archive's index
// has for this serial, else nothing (never the previous station's).
void offer_customer_for(std::string_view serial);

// The screen; `row` is the caller's function-key row, restored on leaving.
void save_screen(int row);

// What F8 did, for the screen.
enum class SaveOutcome {
    saved,      // written (with or without an index entry): the screen is left
    not_saved,  // the duplicate question was answered F10 or the disk is full: left
    refused,    // a failure on the status line (clash, busy index, failed write): the screen stays
};

// The F8 action: the duplicate question, the full-disk check, the file and
// its index entry, and the boxes that tell how it went.
SaveOutcome save_archive();

}  // namespace archive
