// The codeplug report (PRINT on the main menu): the station's codeplug as one
// continuous report on the printer, ended by a form feed. Every line is
// built from the record's archive texts and printed with the printer
// primitives, which add the two-blank margin.
#pragma once
#include <string>
#include <string_view>

#include "archive/mode_page.h"
#include "editor/radio_config.h"

namespace print {

// The whole report; `row` is the caller's key row, drawn again at the end.
// A repeater's mode_count becomes 1 in the record; a codeplug of 56 to 110
// modes is printed page by page through the page files and leaves page 2
// in memory.
void print_codeplug(int row);

// ---- The lines, as the report builds them (before the margin) ----

// The squelch column: "Carrier      ", "TCQ  67.0 XZ ", "DCQ     023",
// "INV.DCQ 023", or "?????????????" for an unknown type.
std::string squelch_text(std::string_view code, int type);

// The receiver column of the MODEL line: "NOT ACCEPT." unless the station is
// a repeater; for a repeater the receiver model that goes with the
// transmitter's model.
std::string receiver_model_text(const editor::RadioConfig& record);

// The line of slot `slot` of the page in memory, numbered first + slot:
// number, name, frequencies and squelch columns at columns 29, 45 and 64.
std::string mode_line(const editor::RadioConfig& record, const archive::ModeTexts& texts, int slot, int first);

// The line printed in place of the mode lines of a codeplug of more than
// 110 modes, which no page holds.
std::string too_many_modes_line(int mode_count);
// The line printed in place of a page of modes whose page file cannot be
// read: the modes after `first` of the page, up to the mode count.
std::string unreadable_page_line(int first, int mode_count);

}  // namespace print
