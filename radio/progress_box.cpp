#include "radio/progress_box.h"

#include "config/config.h"
#include "platform/terminal.h"
#include "ui/popwarn.h"
#include "ui/screen.h"

namespace radio {

namespace {

constexpr int kRed = 4;
constexpr int kTextRow = 3;
constexpr int kStepRow = 1;

// The inside of the box as a window (1-based screen corners).
void select_inside() { ui::set_window(kProgressLeft + 2, kProgressTop + 2, kProgressRight - 1, kProgressBottom - 1); }

void write_centred(int row, std::string_view text) {
    const int col = (kProgressInside - static_cast<int>(text.size())) / 2 + 1;
    ui::goto_xy(col < 1 ? 1 : col, row);
    ui::write_str(text);
}

}  // namespace

ProgressBox::ProgressBox(std::string_view text)
    : scope_([this](std::string_view what, int done, int total) { show_step(what, done, total); }) {
    ui::draw_box(kProgressLeft, kProgressTop, kProgressRight, kProgressBottom);
    open_ = true;
    depth_ = ui::open_popup_count();
    const uint8_t kept_attr = ui::text_attr;
    ui::set_colour(config::config.highlight_colour, kRed);
    ui::clear_window();
    write_centred(kTextRow, text);
    ui::text_attr = kept_attr;
    // The bus work that follows waits for no key: the terminal is brought
    // up to date here, and with every step.
    platform::terminal_present();
}

ProgressBox::~ProgressBox() { close(); }

void ProgressBox::close() {
    if (!open_) return;
    open_ = false;
    ui::close_popup();
}

void ProgressBox::set_unit(std::string_view unit, std::string_view activity) {
    unit_ = unit;
    activity_ = activity;
    step_ = unit_;
    if (!activity_.empty()) step_ += "  " + activity_;
    draw_step_row();
}

void ProgressBox::show_step(std::string_view what, int done, int total) {
    step_ = unit_ + "  ";
    if (!activity_.empty()) step_ += activity_ + " ";
    step_ += std::string(what) + " " + std::to_string(done) + " of " + std::to_string(total);
    if (step_.size() > static_cast<size_t>(kProgressInside - 1)) step_.resize(kProgressInside - 1);
    draw_step_row();
}

void ProgressBox::draw_step_row() {
    // A box over this one (a question, an error) owns the screen meanwhile.
    if (!open_ || ui::open_popup_count() != depth_) return;
    const ui::Window kept_window = ui::window;
    const uint8_t kept_attr = ui::text_attr;
    select_inside();
    ui::set_colour(config::config.highlight_colour, kRed);
    ui::goto_xy(1, kStepRow);
    std::string row = " " + step_;  // a blank from the frame
    row.resize(kProgressInside, ' ');
    ui::write_str(row);
    ui::text_attr = kept_attr;
    ui::window = kept_window;
    platform::terminal_present();
}

}  // namespace radio
