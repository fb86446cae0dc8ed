// A codeplug from an archive file as named fields: the one view that the
// archive tool shows, exports and compares, so every form of output names
// a field the same way.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/radio_config.h"

namespace cli {

struct Field {
    std::string name;   // "tx_mhz", "duration 3"
    std::string unit;   // "ms", "s", "MHz"; empty for none
    std::string value;  // as shown: frequencies with five decimals
    bool numeric = false;

    bool operator==(const Field&) const = default;
};

using Fields = std::vector<Field>;

// True when the name already says its unit ("rx_mhz" in MHz).
bool name_carries_unit(const Field& field);
// The name with its unit where the name does not say it: "duration 3 (ms)".
std::string name_with_unit(const Field& field);

struct CodeplugView {
    Fields identity;
    Fields header;
    std::vector<Fields> modes;  // in mode order; each starts with "mode"
    Fields remote;
};

// An archive file read as GET reads it: its values through the archive
// file's own decoder into the two pages of a codeplug.
struct ArchiveCodeplug {
    editor::RadioConfig first_page;   // header and modes 1..55
    editor::RadioConfig second_page;  // modes 56..110
};

// The codeplug of an archive file's values; none when the file ends before
// its last line.
std::optional<ArchiveCodeplug> decode_codeplug(std::span<const std::string> values);

// The view of a codeplug; `file_name` and `serial` (from the index, where
// one names the file) make its identity.
CodeplugView view_of(const ArchiveCodeplug& codeplug, const std::string& file_name, const std::string& serial);

// One line per difference, in field order (the file names aside: two files
// compared always have two names; the serials only where both are known): "mode 12 tx_mhz 450.12500 ->
// 450.25000", "remote duration 3 (ms) 120 -> 125", "mode 56 added".
std::vector<std::string> differences(const CodeplugView& a, const CodeplugView& b);

// The problems of an archive file's values, each with its line number
// ("line 10: unknown band \"VHF_9\""); empty when the file is whole.
std::vector<std::string> problems(std::span<const std::string> values);

}  // namespace cli
