// The archive tool's output forms of a codeplug view: readable text, JSON
// and CSV of the modes.
#pragma once
#include <string>

#include "cli/codeplug_view.h"

namespace cli {

std::string show_text(const CodeplugView& view);
std::string json_text(const CodeplugView& view);
// The modes, one row each, under a header row whose names carry their
// units; quoted as RFC 4180 asks (CR LF line ends, a field with a comma,
// quote or line break in quotes, quotes doubled).
std::string csv_text(const CodeplugView& view);
std::string csv_field(const std::string& value);

}  // namespace cli
