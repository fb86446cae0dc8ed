// One reset for all program-wide state. Each group of such state keeps its
// own reset beside it, in the header that declares it (frame, key bar,
// pop-up areas, message lines, link timer, configuration, product tables,
// radio record and flags, line files, archive index, bus, printer); this
// calls them all. Start-up runs it first; tests run it before each case.
#pragma once

namespace shell {

void reset_program_state();

}  // namespace shell
