// Which units of its station an archive file really holds.
//
// A technician's archive file holds the whole station. A safety copy may
// not: it is kept before a program's first write from the units that could
// be read then, and a unit that could not be read and that no earlier copy
// held is in it as reset values. Such a file has a companion record beside
// it, named as the file with a "U" for its first letter ("U2701042.046"
// beside "B2701042.046"), listing the units it holds; the archive file's
// own form stays as every other archive file's. A file without a companion
// holds the whole station.
#pragma once
#include <string>
#include <string_view>

#include "editor/radio_config.h"

namespace archive {

// The companion record's name of the archive file `name`.
std::string held_units_name(std::string_view name);

// Writes the companion of `name` in `directory`, or removes it when the
// file holds every unit. False when it could not be written or removed.
bool write_held_units(std::string_view directory, std::string_view name, const editor::HeldUnits& held);

// The units the archive file `name` in `directory` holds: every unit when
// it has no companion; none when its companion cannot be read as one.
editor::HeldUnits read_held_units(std::string_view directory, std::string_view name);

// Removes the companion of `name`; a missing one is no error.
bool remove_held_units(std::string_view directory, std::string_view name);

}  // namespace archive
