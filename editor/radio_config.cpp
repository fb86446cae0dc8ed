#include "editor/radio_config.h"

namespace editor {

RadioConfig radio_config;
bool codeplug_modified = false;
bool codeplug_from_radio = false;
bool codeplug_from_archive = false;

void reset_identity() {
    radio_config.model_number.clear();
    radio_config.model_text = "KORVALIS";
    radio_config.serial_number = "none";
    radio_config.radio_model.clear();
}

}  // namespace editor
