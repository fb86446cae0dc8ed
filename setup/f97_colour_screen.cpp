#include "setup/f97_colour_screen.h"

#include <array>
#include <string>

#include "config/config.h"
#include "editor/radio_config.h"
#include "setup/colour_names.h"
#include "setup/f9_setup_menu.h"
#include "ui/catalogue.h"
#include "ui/fkeys.h"
#include "ui/forms.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace setup {
namespace {

using namespace ui;
using config::config;

constexpr int kFields = 7;
using ColourForm = std::array<FormField, kFields>;

// Keys the form does not answer are "Not A Valid Entry."; F1 opens the help
// of the field in focus, 9700 + its number.
const ScreenSpec kSpec{.title = ":SCREEN",
                       .key_row = KeyRow::Colours,
                       .help_topic = kColoursFirstHelpTopic,
                       .prints_screen = true,
                       .undefined_key = UndefinedKey::not_valid_entry};

// The configured colour each of fields 2 to 7 shows, and its highest number.
struct ColourItem {
    const char* name;
    uint8_t config::Config::*colour;
    uint8_t highest;
};
constexpr ColourItem kItems[kFields - 1] = {
    {"Text", &config::Config::text_colour, 15},
    {"Status Line", &config::Config::status_colour, 15},
    {"Message Line", &config::Config::message_colour, 15},
    {"Highlight", &config::Config::highlight_colour, 15},
    {"Background", &config::Config::background, 7},
    {"Screen Outline", &config::Config::outline_colour, 15},
};

std::string dotted(std::string label, size_t length) {
    label.resize(length, '.');
    return label;
}

ColourForm build_form() {
    ColourForm form;
    auto field = [](std::string label, int col, int row) {
        FormField f;
        f.label = std::move(label);
        f.label_col = col;
        f.label_row = row;
        f.upper_case = true;
        f.editable = false;
        f.layout = kValueAfterLabel;
        f.message = msg::kArrowsEnable;
        return f;
    };
    form[0] = field(dotted("MONITOR TYPE", 27), 4, 5);
    for (int i = 0; i < kFields - 1; ++i)
        form[static_cast<size_t>(i + 1)] = field(dotted(kItems[i].name, 21), 5, 6 + i);
    return form;
}

void set_colour_values(ColourForm& form, bool monochrome) {
    form[0].value = monitor_type_name(monochrome);
    for (int i = 0; i < kFields - 1; ++i) {
        FormField& f = form[static_cast<size_t>(i + 1)];
        f.state = monochrome ? kFieldHidden : kFieldSelectable;
        f.value = colour_name(config.*kItems[i].colour);
    }
}

// The value's leading blanks as dots, so the label's dots run up to the name.
void draw_dot_leader(const FormField& f) {
    if (f.state == kFieldHidden) return;
    const size_t blanks = f.value.find_first_not_of(' ');
    const size_t count = blanks == std::string::npos ? f.value.size() : blanks;
    if (count == 0) return;
    const uint8_t saved = text_attr;
    text_colour();
    const FieldPlace place = value_place(f, static_cast<int>(f.value.size()));
    goto_xy(place.col, place.row);
    write_str(std::string(count, '.'));
    text_attr = saved;
}

// The whole screen in the colours as configured now: the screen is the preview.
void paint_colour_screen(const ColourForm& form, int field) {
    set_colour(config.text_colour, config.background);
    select_window(kBodyWindow);
    clear_window();
    // Everything is drawn afresh in the new colours, the blank status lines too.
    forget_shown_lines();
    show_status_steady(0);
    show_message(msg::kArrowsEnable);
    draw_model(editor::radio_config.model_text, editor::radio_config.model_number);
    draw_outline();
    set_colour(config.text_colour, config.background);
    select_window(kBodyWindow);
    goto_xy(32, 2);
    write_str("CONFIGURE SCREEN");
    goto_xy(32, 3);
    write_str(std::string(16, '\xC4'));  // ─
    set_border();
    draw_form(form, 1, kFields, false);
    for (const FormField& f : form) draw_dot_leader(f);
    const FormField& at = form[static_cast<size_t>(field - 1)];
    goto_xy(at.label_col + static_cast<int>(at.label.size()), at.label_row);
    draw_fkey_bar(row_number(kSpec.key_row));
}

void change_colour_item(ColourForm& form, bool& monochrome, int field, bool up) {
    if (field == 1) {
        // The monitor type brings all eight colours of its kind, the title
        // and box frame colours that are not offered here included.
        monochrome = form[0].value == monitor_type_name(false);
        config::apply_config_defaults(monochrome ? 3 : 4);
        set_colour_values(form, monochrome);
    } else {
        const ColourItem& item = kItems[field - 2];
        uint8_t& colour = config.*item.colour;
        colour = step_colour(colour, up, item.highest);
        form[static_cast<size_t>(field - 1)].value = colour_name(colour);
    }
    paint_colour_screen(form, field);
}

}  // namespace

void colour_screen(int caller_row) {
    ScreenFrame frame(kSpec, caller_row);
    bool monochrome = is_monochrome();
    ColourForm form = build_form();
    set_colour_values(form, monochrome);
    paint_colour_screen(form, 1);
    int field = 0;
    next_field(form, field);

    while (frame.running()) {
        const FormField& current = form[static_cast<size_t>(field - 1)];
        if (current.state == kFieldSelectable) {
            std::string value = current.value;
            current_key = edit_form_field(form, field, value);
        } else {
            current_key = read_key();
        }

        show_status_steady(0);
        draw_form(form, field, field, true);
        draw_dot_leader(form[static_cast<size_t>(field - 1)]);

        switch (current_key) {
        case KEY_UP:
        case KEY_DOWN: change_colour_item(form, monochrome, field, current_key == KEY_UP); break;
        case KEY_ENTER:
        case KEY_TAB: next_field(form, field); break;
        case KEY_BACKTAB: prev_field(form, field); break;
        case KEY_HOME:
            field = 1;
            next_field(form, field);
            break;
        case KEY_F8:
            field = 0;
            next_field(form, field);
            save_configuration();
            break;
        case KEY_F9:
            field = 0;
            next_field(form, field);
            config::apply_config_defaults(1);
            monochrome = is_monochrome();
            set_colour_values(form, monochrome);
            paint_colour_screen(form, 1);
            break;
        default: answer_shared_key(kSpec, kColoursFirstHelpTopic - 1 + field); break;
        }
    }
}

}  // namespace setup
