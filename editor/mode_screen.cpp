#include "editor/mode_screen.h"

#include <cstdio>
#include <optional>
#include <string>

#include "archive/mode_page.h"
#include "archive/text_form.h"
#include "editor/freqtab.h"
#include "editor/radio_config.h"
#include "editor/tones.h"
#include "editor/value_checks.h"
#include "ui/catalogue.h"
#include "ui/edit_field.h"
#include "ui/field_value.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace editor {
namespace {

using namespace ui;

constexpr int kLabelCol = 15;
constexpr int kValueCol = 50;

// ---- The page files ----

// Every page file access of the mode screen goes through these two: the
// page in memory is radio_config's mode page; a failed store says why in
// `*error_text`.
bool load_page(int page) { return archive::load_mode_page(page, radio_config); }
bool store_page(int page, std::string* error_text) { return archive::store_mode_page(page, radio_config, error_text); }

// A codeplug of 56..110 modes keeps its second page in a page file. Other
// counts page within the 55 slots in memory: none for 0 (slot 1 is shown)
// and no file for a count above 110, which the files do not hold.
bool two_pages(int count) { return count > kModeSlots && count <= kMaxModes; }

int page_of(int ordinal) { return ordinal > kModeSlots ? 2 : 1; }

// ---- Drawing ----

void put(int col, int row, const std::string& text) {
    goto_xy(col, row);
    write_str(text);
}

std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The 48 columns of a mode line, from the label on.
void blank_line(int row) { put(kLabelCol, row, std::string(48, ' ')); }

void put_line(int row, const std::string& label) {
    blank_line(row);
    put(kLabelCol, row, label);
}

// The receive model of a repeater station, by its transmitter's model.
std::string receiver_model(const std::string& radio_model) {
    if (radio_model == "Q35XKR7PB5AT  ") return "Q05XKR7PB5AT";
    if (radio_model == "Q04XKR7PB5_T  ") return "Q44XKR7PB5_T";
    return radio_model;
}

void draw_radio_header() {
    const RadioConfig& rc = radio_config;
    const std::string rule(28, '=');
    if (rc.repeater == 1) {
        put(25, 1, "REPEATER RADIO CONFIGURATION");
        put(25, 2, rule);
        put(kLabelCol, 4, "Transmitter Model No          :");
        put(kValueCol, 4, rc.radio_model);
        put(kLabelCol, 5, "Receiver Model No             :");
        put(kValueCol, 5, receiver_model(rc.radio_model));
    } else {
        put(25, 1, "Korvalis RADIO CONFIGURATION");
        put(25, 2, rule);
        put(kLabelCol, 4, "Radio Model No                :");
        put(kValueCol, 4, rc.radio_model);
    }
}

bool has_code_line(int type) { return type == kSquelchInvDcq || type == kSquelchDcq || type == kSquelchTcq; }

// A step with Up or Down of the mode number: 1..99 round; from OFF, Up
// gives 1 and Down 99.
int16_t step_mode_number(int16_t number, StepDirection direction) {
    if (direction == StepDirection::up) return static_cast<int16_t>(number >= kHighestModeNumber ? 1 : number + 1);
    return static_cast<int16_t>(number <= 1 ? kHighestModeNumber : number - 1);
}

// ---- The screen ----

class ModeEditor {
public:
    explicit ModeEditor(int caller_row)
        : caller_row_(caller_row),
          trunked_((rc_.trunked & 1) != 0),
          first_row_((trunked_ ? 6 : 5) + (rc_.repeater == 1 ? 1 : 0)),
          key_row_(rc_.repeater == 1 ? KeyRow::HelpPrintExit : KeyRow::Mode),
          first_field_(rc_.remote_board == "B" ? 1 : 2),
          current_field_(first_field_),
          spec_{.title = "CHANGE/VIEW:Mode",
                .key_row = key_row_,
                .help_topic = kModeFirstHelpTopic,
                .prints_screen = true} {}

    void run();

private:
    RadioUnit& unit(Side side) { return side == Side::receive ? rc_.receiver : rc_.transmitter; }
    int row_of(int field) const { return first_row_ + field; }

    void draw_mode();
    void draw_conventional_lines();
    int draw_squelch_lines(Side side, int field, int& type_field, int& code_field);
    void edit_current_field();
    void act_on_key();
    void step_value(StepDirection direction);
    int field_help_topic() const;
    void step_mode(int delta);
    bool turn_page(int ordinal);
    bool leave_allowed();

    // The field editors; `editable` false only draws the value. Each leaves
    // the key that ended it in pending_key_ (KEY_NONE when it only draws).
    void edit_mode_number(int16_t& value, int row, bool editable);
    void edit_frequency(double& khz, const BandLimits& limits, bool zero_allowed, int row, bool editable);
    void edit_squelch_type(Side side, int row, bool editable);
    void edit_tone_code(std::string& code, int row, bool editable);
    void edit_dcq_code(std::string& code, int row, bool editable);
    void edit_code(Side side, int row, bool editable);

    RadioConfig& rc_ = radio_config;
    int caller_row_;
    bool trunked_;
    int first_row_;
    KeyRow key_row_;
    int first_field_;
    int current_field_;
    ScreenSpec spec_;
    int mode_slot_ = 1;
    int mode_ordinal_ = 1;
    int rx_type_field_ = 4;
    int rx_code_field_ = 0;  // 0: no code line
    int tx_type_field_ = 5;
    int tx_code_field_ = 0;
    int last_field_ = 5;
    int last_drawn_row_ = 0;
    uint8_t pending_key_ = KEY_NONE;
    int tone_index_ = kLowestToneStep;
    int dcq_index_ = 1;
};

void ModeEditor::edit_mode_number(int16_t& value, int row, bool editable) {
    pending_key_ = KEY_NONE;
    const std::string shown = ui::off_or_number_text(value, 0);
    if (!editable) {
        put(kValueCol, row, padded(shown, 3));
    } else {
        // A shown "OFF" is three characters long and editable over all three.
        std::string text = shown;
        for (;;) {
            pending_key_ = edit_field(text, true, true, true, 2, kValueCol, row, KeyVariant::Editor);
            // The stored number stands while its text is left as shown: a
            // mode numbered by its position (100..110 on a station of 110
            // modes) is beyond what can be typed, yet must not hold the
            // technician on its mode.
            if (text == padded(shown, text.size())) break;
            const Checked<int> typed = check_mode_number(text);
            if (typed) {
                value = static_cast<int16_t>(*typed.value);
                break;
            }
            // A number beyond the range stands only as shown: once changed,
            // it cannot be typed back.
            ui::refuse_value(typed.refusal.line1,
                             value > kHighestModeNumber ? " " + std::to_string(value) + " stands only as shown"
                                                        : typed.refusal.line2,
                             typed.refusal.ring);
            text = shown;
        }
        put(kValueCol, row, padded(ui::off_or_number_text(value, 0), 3));
    }
    put(kValueCol + 3, row, "    ");
}

void ModeEditor::edit_frequency(double& khz, const BandLimits& limits, bool zero_allowed, int row, bool editable) {
    pending_key_ = KEY_NONE;
    const std::string shown = archive::frequency_text(khz);
    if (editable) {
        std::string text = shown;
        for (;;) {
            pending_key_ = edit_field(text, true, true, true, 9, kValueCol, row, KeyVariant::Editor);
            if (ui::acts_unchecked(pending_key_, text, shown)) break;
            const Checked<double> typed = check_frequency(text, limits, zero_allowed, channel_steps(rc_));
            if (typed) {
                khz = *typed.value;
                break;
            }
            ui::refuse_value(typed.refusal.line1, typed.refusal.line2, typed.refusal.ring);
            text = shown;
        }
    }
    put(kValueCol, row, padded(archive::frequency_text(khz), 9) + "   ");
}

void ModeEditor::edit_squelch_type(Side side, int row, bool editable) {
    pending_key_ = KEY_NONE;
    uint8_t& type = unit(side).squelch_type[mode_slot_];
    // A model without INV. DCQ shows and keeps it as DCQ.
    const bool extended = rc_.extended_model != 0;
    if (extended && type == kSquelchInvDcq) type = kSquelchDcq;
    if (!editable) {
        put(kValueCol, row, padded(std::string(squelch_name(type)), 13));
        return;
    }
    // Position in the offered order (Carrier, TCQ, DCQ, INV. DCQ); 0 while
    // an unknown type stands, which only an arrow replaces.
    int p = 0;
    for (int i = 0; i < static_cast<int>(kSquelchTypeOrder.size()); ++i)
        if (kSquelchTypeOrder[static_cast<size_t>(i)] == type) p = i + 1;
    const uint8_t on_entry = type;
    for (;;) {
        if (p != 0) {
            type = kSquelchTypeOrder[static_cast<size_t>(p - 1)];
            if (extended && p == 4) {
                type = kSquelchDcq;
                p = 3;
            }
        }
        highlight_colour();
        put(kValueCol, row, padded(std::string(squelch_name(type)), 13));
        text_colour();
        const uint8_t key = read_key(KeyVariant::Editor);
        if (key == KEY_UP) {
            p = p <= 1 ? 4 : p - 1;
        } else if (key == KEY_DOWN) {
            p = p >= 4 ? 1 : p + 1;
        } else if (key == KEY_ENTER || key == KEY_F1 || key == KEY_F3 || key == KEY_F4 || key == KEY_F5 ||
                   key == KEY_F8 || key == KEY_F10 || key == KEY_TAB || key == KEY_BACKTAB || key == KEY_ESC ||
                   key == KEY_HOME || key == KEY_END) {
            pending_key_ = key;
            break;
        }
    }
    // The code always belongs to its type.
    if (type != on_entry) unit(side).squelch_code[mode_slot_] = std::string(squelch_default_code(type));
    put(kValueCol, row, padded(std::string(squelch_name(type)), 13));
}

void ModeEditor::edit_tone_code(std::string& code, int row, bool editable) {
    pending_key_ = KEY_NONE;
    if (!editable) {
        put(kValueCol, row, padded(code, 5));
    } else {
        for (;;) {
            std::string text = code;
            pending_key_ = edit_field(text, true, true, true, 5, kValueCol, row, KeyVariant::Editor);
            if (ui::acts_unchecked(pending_key_, text, code)) break;
            const Checked<std::string> typed = check_tone_code(text);
            if (typed) {
                code = *typed.value;
                tone_index_ = parse_tone_code(code, kLowestTone, kHighestTone).index;
                break;
            }
            ui::refuse_value(typed.refusal.line1, typed.refusal.line2, typed.refusal.ring);
        }
        put(kValueCol, row, padded(code, 5));
    }
    put(kValueCol + 5, row, "  ");
    put(kValueCol + 7, row, tone_code_name(code));
}

void ModeEditor::edit_dcq_code(std::string& code, int row, bool editable) {
    pending_key_ = KEY_NONE;
    put(kValueCol, row, std::string(5, ' '));
    if (!editable) {
        put(kValueCol, row, code);
    } else {
        for (;;) {
            std::string text = code;
            pending_key_ = edit_field(text, true, true, true, 3, kValueCol, row, KeyVariant::Editor);
            if (ui::acts_unchecked(pending_key_, text, code)) break;
            const Checked<std::string> typed = check_dcq_code(text);
            if (typed) {
                code = *typed.value;
                dcq_index_ = parse_dcq_code(code).value_or(dcq_index_);
                break;
            }
            ui::refuse_value(typed.refusal.line1, typed.refusal.line2, typed.refusal.ring);
        }
        put(kValueCol, row, code);
    }
    put(kValueCol + 5, row, "    ");
}

void ModeEditor::edit_code(Side side, int row, bool editable) {
    RadioUnit& u = unit(side);
    if (u.squelch_type[mode_slot_] == kSquelchTcq)
        edit_tone_code(u.squelch_code[mode_slot_], row, editable);
    else
        edit_dcq_code(u.squelch_code[mode_slot_], row, editable);
}

// The type line of one side as field `field`, and below it the code line
// when the type has a code; the numbers of both (0: no code line) and the
// last field drawn.
int ModeEditor::draw_squelch_lines(Side side, int field, int& type_field, int& code_field) {
    const bool receive = side == Side::receive;
    type_field = field;
    put_line(row_of(field), receive ? "RX SQ Type                    :" : "TX SQ Type                    :");
    edit_squelch_type(side, row_of(field), false);
    code_field = 0;
    if (has_code_line(unit(side).squelch_type[mode_slot_])) {
        code_field = ++field;
        put_line(row_of(field), receive ? "RX SQ Code [See Help Table]   :" : "TX SQ Code [See Help Table]   :");
        edit_code(side, row_of(field), false);
    }
    return field;
}

void ModeEditor::draw_conventional_lines() {
    for (const Side side : {Side::receive, Side::transmit}) {
        const int field = side == Side::receive ? 2 : 3;
        blank_line(row_of(field));
        if (const auto limits = band_limits(rc_.band, side)) {
            put(kLabelCol, row_of(field), std::string(limits->label));
            edit_frequency(unit(side).frequency[mode_slot_], *limits, side == Side::transmit, row_of(field), false);
        }
    }
    const int rx_last = draw_squelch_lines(Side::receive, 4, rx_type_field_, rx_code_field_);
    last_field_ = draw_squelch_lines(Side::transmit, rx_last + 1, tx_type_field_, tx_code_field_);
}

void ModeEditor::draw_mode() {
    text_colour();
    int last_row = 0;
    if (!trunked_) {
        put_line(row_of(0), "Mode                          :");
        put(kValueCol, row_of(0), std::to_string(mode_ordinal_));
        put_line(row_of(1), "Name                          :");
        edit_mode_number(rc_.mode_number[mode_slot_], row_of(1), false);
        draw_conventional_lines();
        last_row = row_of(last_field_);
    } else {
        put_line(row_of(-1), "Mode                          :");
        put(kValueCol, row_of(-1), std::to_string(mode_ordinal_));
        put_line(row_of(0), "Name                          :");
        put(kValueCol, row_of(0), rc_.mode_name[mode_slot_]);
        const int type = rc_.mode_type[mode_slot_];
        put_line(row_of(1), "Type                          :");
        put(kValueCol, row_of(1), type == 1 ? "Trunked type I " : type == 2 ? "Trunked type II" : "Conventional   ");
        if (type > 0) {
            put_line(row_of(2), "System ID                     :");
            put(kValueCol, row_of(2), rc_.system_id[mode_slot_]);
            put_line(row_of(3), "Subfleet                      :");
            put(kValueCol, row_of(3), rc_.subfleet[mode_slot_]);
            last_row = row_of(3);
        } else {
            draw_conventional_lines();
            last_row = row_of(last_field_);
        }
    }
    // The lines a longer mode left below this one.
    for (int row = last_row + 1; row <= last_drawn_row_; ++row) blank_line(row);
    last_drawn_row_ = last_row;
    pending_key_ = KEY_NONE;
    message_lines = {"Select Function Keys F1 - F10", trunked_ ? "VIEW ONLY" : "Enter Value or use UP/DOWN key"};
    draw_message_lines();
}

void ModeEditor::edit_current_field() {
    const int row = row_of(current_field_);
    if (current_field_ == 1) {
        edit_mode_number(rc_.mode_number[mode_slot_], row, true);
    } else if (current_field_ == 2 || current_field_ == 3) {
        const Side side = current_field_ == 2 ? Side::receive : Side::transmit;
        // A band without frequency fields takes no input here.
        if (const auto limits = band_limits(rc_.band, side))
            edit_frequency(unit(side).frequency[mode_slot_], *limits, side == Side::transmit, row, true);
    } else if (current_field_ == rx_type_field_) {
        edit_squelch_type(Side::receive, row, true);
    } else if (current_field_ == rx_code_field_) {
        edit_code(Side::receive, row, true);
    } else if (current_field_ == tx_type_field_) {
        edit_squelch_type(Side::transmit, row, true);
    } else if (current_field_ == tx_code_field_) {
        edit_code(Side::transmit, row, true);
    }
}

void ModeEditor::step_value(StepDirection direction) {
    if (current_field_ == 1) {
        int16_t& number = rc_.mode_number[mode_slot_];
        number = step_mode_number(number, direction);
    } else if (current_field_ == 2 || current_field_ == 3) {
        const Side side = current_field_ == 2 ? Side::receive : Side::transmit;
        const auto limits = band_limits(rc_.band, side);
        double& khz = unit(side).frequency[mode_slot_];
        if (!limits || khz == 0.0) return;
        // The arrows stop at the band's edges: a step that would leave the
        // band is not taken.
        const double mhz = step_frequency(khz / 1000.0, direction);
        if (mhz < limits->low_mhz || mhz > limits->high_mhz) {
            show_status_steady(direction == StepDirection::up ? st::kAtMaximum : st::kAtMinimum);
            beep();
            return;
        }
        khz = static_cast<double>(round_nearest(mhz * 1e6)) / 1000.0;
    } else if (current_field_ == rx_code_field_ || current_field_ == tx_code_field_) {
        RadioUnit& u = unit(current_field_ == rx_code_field_ ? Side::receive : Side::transmit);
        std::string& code = u.squelch_code[mode_slot_];
        const bool tone = u.squelch_type[mode_slot_] == kSquelchTcq;
        int& index = tone ? tone_index_ : dcq_index_;
        const SteppedCode stepped = tone ? step_tone(index, direction) : step_dcq(index, direction);
        index = stepped.index;
        code = stepped.text;
    }
}

// The help of the field in focus: 4520 + t.
int ModeEditor::field_help_topic() const {
    int t = current_field_ - 1;
    if (current_field_ == rx_type_field_)
        t = 3;
    else if (current_field_ == tx_type_field_)
        t = 4;
    else if (current_field_ == rx_code_field_ || current_field_ == tx_code_field_)
        t = 5;
    return kModeFirstHelpTopic + t;
}

// Makes `ordinal` the shown mode, turning the page when it lies on the other
// one. False, with the shown mode as it was, when the page in memory could
// not be stored (its changes would be lost) or the other one not loaded
// (its slots would show, and later be stored, under the wrong modes).
bool ModeEditor::turn_page(int ordinal) {
    if (!two_pages(rc_.mode_count)) {
        mode_slot_ = ordinal;
        mode_ordinal_ = ordinal;
        return true;
    }
    const int page = page_of(ordinal);
    if (page != page_of(mode_ordinal_)) {
        const int leaving = page_of(mode_ordinal_);
        if (std::string why; !store_page(leaving, &why)) {
            show_status_text("Mode Page " + std::to_string(leaving) + " Not Saved.", why);
            beep();
            return false;
        }
        if (!load_page(page)) {
            show_status_text("Mode Page " + std::to_string(page) + " Not Read.", " " + archive::page_file_name(page));
            beep();
            return false;
        }
    }
    mode_slot_ = ordinal - (page - 1) * kModeSlots;
    mode_ordinal_ = ordinal;
    return true;
}

// F3 and F4: the previous or next mode, round the codeplug.
void ModeEditor::step_mode(int delta) {
    const int count = rc_.mode_count;
    // Counts the page files do not hold page within the slots in memory.
    const int modes = count < 1 ? 1 : count > kMaxModes ? kModeSlots : count;
    int ordinal = mode_ordinal_ + delta;
    if (ordinal < 1) ordinal = modes;
    if (ordinal > modes) ordinal = 1;
    if (!turn_page(ordinal)) return;
    draw_mode();
    if (current_field_ > last_field_) current_field_ = last_field_;
}

// F10 and Esc store the page in memory to its file first. When that fails a
// box says so: F2 stays on the screen, F10 leaves without the page stored.
bool ModeEditor::leave_allowed() {
    if (!two_pages(rc_.mode_count)) return true;
    const int page = page_of(mode_ordinal_);
    std::string why;
    if (store_page(page, &why)) return true;
    const uint8_t key = current_key;
    const std::string reason = why.substr(0, 36);
    // Its F10 loses the page's changes: Esc is no answer here.
    popwarn("Mode Page " + std::to_string(page) + " Not Saved", reason, "Its Changes Go If You Leave Now", "",
            BoxKind::ContinueQuit, row_number(key_row_), ui::EscapeAnswers::nothing);
    const bool leave = current_key == KEY_F10;
    current_key = leave ? key : uint8_t{KEY_NONE};
    return leave;
}

void ModeEditor::act_on_key() {
    const uint8_t key = current_key;
    // A trunked station's modes are only paged through.
    if (trunked_ && (key == KEY_ENTER || key == KEY_TAB || key == KEY_BACKTAB || key == KEY_UP || key == KEY_DOWN)) {
        key_not_defined();
        return;
    }
    switch (key) {
    case KEY_ENTER:
    case KEY_TAB:
        draw_mode();
        clear_status_lines();
        current_field_ = current_field_ >= last_field_ ? first_field_ : current_field_ + 1;
        break;
    case KEY_BACKTAB:
        clear_status_lines();
        current_field_ = current_field_ <= first_field_ ? last_field_ : current_field_ - 1;
        break;
    case KEY_HOME: current_field_ = first_field_; break;
    case KEY_END: current_field_ = last_field_; break;
    case KEY_UP: step_value(StepDirection::up); break;
    case KEY_DOWN: step_value(StepDirection::down); break;
    case KEY_F3:
    case KEY_F4:
        // A repeater station shows mode 1 only.
        if (rc_.repeater == 1) {
            key_not_defined();
            break;
        }
        step_mode(key == KEY_F3 ? -1 : 1);
        break;
    case KEY_F10:
    case KEY_ESC:
        if (leave_allowed()) answer_shared_key(spec_);
        break;
    default: answer_shared_key(spec_, field_help_topic()); break;
    }
}

void ModeEditor::run() {
    if (two_pages(rc_.mode_count) && !load_page(1)) {
        // Which page the slots in memory hold is then unknown: showing them
        // as modes 1..55 would store them as page 1 on leaving.
        popwarn("Mode Page File", archive::page_file_name(1), "Could Not Be Read", "Modes Cannot Be Shown",
                BoxKind::Continue, caller_row_);
        return;
    }
    ScreenFrame frame(spec_, caller_row_);
    draw_radio_header();
    draw_mode();
    while (frame.running()) {
        if (!trunked_) {
            draw_mode();
            edit_current_field();
        }
        current_key = pending_key_ != KEY_NONE ? pending_key_ : read_key(KeyVariant::Editor);
        pending_key_ = KEY_NONE;
        act_on_key();
    }
}

}  // namespace

void mode_screen(int caller_row) {
    ModeEditor editor(caller_row);
    editor.run();
}

}  // namespace editor
