#include "setup/f93_pc_config_screen.h"

#include <array>
#include <string>

#include "archive/path_edit.h"
#include "bus/port_diagnosis.h"
#include "bus/stx_com.h"
#include "config/config.h"
#include "setup/f9_setup_menu.h"
#include "ui/catalogue.h"
#include "ui/edit_field.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace setup {
namespace {

using namespace ui;
using config::config;

constexpr int kPathWidth = 64;
constexpr std::string_view kDefaultPath = "\\HRSS\\KORVALIS\\ARCHIVE";
// Body rows of the port's diagnosis after a line test.
constexpr int kDiagnosisRow = 13;
constexpr int kDiagnosisCol = 4;

// One field of the form. Records 2 and 3 only carry the backup and the
// spare path through the screen: never drawn, never current.
struct Record {
    int col = 0;
    int row = 0;
    std::string text;
    int width = 0;
    bool editable = false;
    bool selectable = false;
    int help = 0;
};
using Records = std::array<Record, 4>;

// Keys the form does not answer are "Not A Valid Entry."; F1 opens the help
// of the field in focus.
const ScreenSpec kSpec{.title = ":COMPUTER",
                       .key_row = KeyRow::PcConfig,
                       .help_topic = kPcConfigPathHelpTopic,
                       .prints_screen = true,
                       .undefined_key = UndefinedKey::not_valid_entry};

std::string port_text() { return config.com_port == 2 ? "COM 2" : "COM 1"; }

void load_records(Records& r) {
    r[0] = {13, 6, config.archive_path.text(), kPathWidth, true, true, kPcConfigPathHelpTopic};
    r[1] = {0, 0, config.backup_path.text(), 0, false, false, 0};
    r[2] = {0, 0, config.spare_path.text(), 0, false, false, 0};
    r[3] = {31, 11, port_text(), 4, false, true, kPcConfigPortHelpTopic};
}

void put(int col, int row, std::string_view text) {
    goto_xy(col, row);
    write_str(text);
}

// The value in the Highlight colour, padded with blanks to its width (the
// path to 64 characters).
void draw_value(const Record& r) {
    const uint8_t saved = text_attr;
    highlight_colour();
    std::string shown = r.text;
    if (shown.size() < static_cast<size_t>(r.width)) shown.resize(static_cast<size_t>(r.width), ' ');
    put(r.col, r.row, shown);
    text_attr = saved;
}

void draw_labels() {
    const uint8_t saved = text_attr;
    text_colour();
    put(31, 2, "CONFIGURE COMPUTER");
    put(31, 3, std::string(18, '\xC4'));  // ─
    put(4, 5, "DEFAULT PATH NAMES");
    put(5, 6, "Archive");
    put(4, 10, "SERIAL PORTS");
    put(5, 11, "LNK.......................");
    text_attr = saved;
}

// Rows 13 to 15: the device behind the port, what is wrong and what to do.
void draw_diagnosis(const std::array<std::string, 3>& lines) {
    const uint8_t saved = text_attr;
    text_colour();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        line.resize(bus::kDiagnosisWidth, ' ');
        put(kDiagnosisCol, kDiagnosisRow + static_cast<int>(i), line);
    }
    text_attr = saved;
}

void clear_diagnosis() { draw_diagnosis({}); }

void comm_test() {
    // The test takes seconds with its retries: what the last one told
    // must not stand meanwhile as if it were this one's result.
    clear_diagnosis();
    bus::bus_line_test();
    if (bus::bus_error == 0) show_status_steady(st::kRadioCommsOk);
    const platform::PortStatus status = bus::port_status();
    draw_diagnosis(bus::port_diagnosis(status, bus::gather_port_facts(status), bus::bus_error));
}

void switch_port(Record& port) {
    const bool to_second = port.text == "COM 1";
    config.com_port = to_second ? 2 : 1;
    config.other_port = to_second ? 1 : 2;
    port.text = port_text();
    draw_value(port);
    // What was told belongs to the other port.
    clear_diagnosis();
}

}  // namespace

void pc_configuration_screen(int caller_row) {
    ScreenFrame frame(kSpec, caller_row);
    Records records;
    load_records(records);
    draw_labels();
    draw_value(records[0]);
    draw_value(records[3]);
    int current = 0;  // record 1 or 4, by index
    bool path_refused = false;

    while (frame.running()) {
        Record& r = records[static_cast<size_t>(current)];
        std::string text = r.text;
        // A refused path is taken up again where the technician stopped.
        current_key = edit_field(text, true, true, r.editable, r.width, r.col, r.row, KeyVariant::Menu,
                                 path_refused && current == 0 ? CursorStart::after_text : CursorStart::first);

        show_status_steady(0);
        path_refused = false;
        if (current == 0) {
            r.text = text;
            if (!archive::path_exists(r.text)) {
                show_status_steady(st::kPathDoesNotExist);
                current_key = KEY_NONE;
                path_refused = true;
            }
        }

        switch (current_key) {
        case KEY_UP:
        case KEY_DOWN:
            if (current == 3)
                switch_port(r);
            else
                beep();
            break;
        case KEY_ENTER:
        case KEY_TAB:
        case KEY_BACKTAB:
            // Two fields: next and previous are the same one.
            draw_value(r);
            current = current == 0 ? 3 : 0;
            break;
        case KEY_HOME:
            draw_value(r);
            current = 0;
            break;
        case KEY_F3: comm_test(); break;
        case KEY_F8:
            config.archive_path.set(records[0].text);
            config.backup_path.set(records[1].text);
            config.spare_path.set(records[2].text);
            save_configuration();
            draw_value(r);
            current = 0;
            break;
        case KEY_F9:
            // The default paths are offered like typed ones: they reach
            // the configuration only with SAVE. The port, like its
            // switch, changes at once.
            config.com_port = 1;
            config.other_port = 2;
            load_records(records);
            for (size_t k = 0; k < 3; ++k) records[k].text = std::string(kDefaultPath);
            draw_value(records[0]);
            draw_value(records[3]);
            clear_diagnosis();
            current = 0;
            break;
        // A refused path (its status is up already).
        case KEY_NONE: beep(); break;
        default: answer_shared_key(kSpec, r.help); break;
        }
    }
}

}  // namespace setup
