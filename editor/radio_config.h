// The radio configuration record: the station's codeplug in memory, one
// record for the whole run, and where it came from.
#pragma once
#include <string>

namespace editor {

struct RadioConfig {
    // Identity of the station's radio, shown on the title panel's model line.
    std::string model_number;   // string[17]
    std::string model_text;     // string[17]
    std::string serial_number;  // string[10]
    std::string radio_model;    // string[17]
};

extern RadioConfig radio_config;

// Where the codeplug came from, and whether it has changed since it was
// last saved or programmed.
extern bool codeplug_modified;
extern bool codeplug_from_radio;
extern bool codeplug_from_archive;

// The identity texts the program starts with (no radio read yet).
void reset_identity();

}  // namespace editor
