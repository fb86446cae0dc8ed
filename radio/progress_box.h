// The box the read and program sequences show while they talk to a unit:
// a framed pop-up from column 15, row 10 to column 65, row 15 in the
// pop-up colours, its text ("Reading in Progress... ") centred on its
// third row. Its first inside row shows the unit and the step reached,
// such as "TRANSMITTER  mode 37 of 110", as the operations report it.
#pragma once
#include <string>
#include <string_view>

#include "radio/progress.h"

namespace radio {

class ProgressBox {
public:
    // Opens the box with its text; the step row starts empty.
    // Everything it draws is sent to the terminal at once.
    explicit ProgressBox(std::string_view text);
    // Closes it when still open.
    ~ProgressBox();
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;

    // Closes the box (close_popup); later calls do nothing.
    void close();
    bool is_open() const { return open_; }

    // The unit the next steps belong to ("TRANSMITTER", "RECEIVER",
    // "REMOTE OPTION"), and an activity after it ("safety copy"); the step
    // row shows them until the first step.
    void set_unit(std::string_view unit, std::string_view activity = {});

    // Draws "<unit>  [<activity> ]<what> <done> of <total>" on the step row,
    // unless another box is open over this one.
    void show_step(std::string_view what, int done, int total);

    // The step row's text as last drawn, for tests.
    const std::string& step_text() const { return step_; }

private:
    void draw_step_row();

    bool open_ = false;
    int depth_ = 0;  // open pop-up areas with this one on top
    std::string unit_;
    std::string activity_;
    std::string step_;
    ProgressScope scope_;
};

// Column 15, row 10 to column 65, row 15, as draw_box takes them.
inline constexpr int kProgressLeft = 14;
inline constexpr int kProgressTop = 9;
inline constexpr int kProgressRight = 65;
inline constexpr int kProgressBottom = 15;
inline constexpr int kProgressInside = kProgressRight - kProgressLeft - 2;  // 49 columns

}  // namespace radio
