// Setup: the setup menu (F9 of the main menu, and the first start without
// KORVALIS.CFG), the PC configuration and the screen colours.
#pragma once
#include "ui/fkeys.h"

namespace setup {

// The function-key label set of the setup screens.
constexpr int kSetupLabelSet = ui::label_set_of(ui::KeyRow::Setup);

// The SETUP function; returns with current_key as leaving the screen left it.
void setup_menu(int caller_row);

// SAVE on both setup screens: the whole configuration record into
// KORVALIS.CFG. A failure is told ("Configuration NOT Saved." and the
// system's reason) with a beep; the screen carries on.
void save_configuration();

}  // namespace setup
