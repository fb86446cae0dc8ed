/*
 * Shows a single value, the DC delay, and changes it by key until the screen frame stops running.
 * Up, Down and F6 write radio_config.dc_delay at once and the body is then redrawn from the
 * record, so there is no working copy to store on leaving.
 */
#include "editor/dc_delay_screen.h"

#include "editor/radio_config.h"
#include "editor/remote_params.h"
#include "ui/field_value.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace editor {

namespace {

using namespace ui;

constexpr int kHeading = 9;

void draw_dc_delay() {
    const uint8_t saved = text_attr;
    draw_heading(kHeading);
    text_colour();
    goto_xy(28, 5);
    write_str("DC DELAY :     ");
    // A delay from a board may take more than its 3 columns: the columns
    // after them are blanked, so no digit of a longer value stays.
    goto_xy(50, 5);
    write_str("     ");
    highlight_colour();
    goto_xy(50, 5);
    write_str(right_aligned(radio_config.dc_delay, 3));
    text_colour();
    goto_xy(58, 5);
    write_str("msec");
    text_attr = saved;
    show_message_text("Select Function Keys F1 - F10", "Use arrow to change value");
}

}  // namespace

void dc_delay_screen(int caller_row) {
    static constexpr ScreenSpec kSpec{":DC ", KeyRow::PrintDefault, kDcDelayHelpTopic, true};
    ScreenFrame frame(kSpec, caller_row);
    draw_dc_delay();
    // No case here leaves the loop itself; it ends only when the frame reports that it is no
    // longer running.
    while (frame.running()) {
        current_key = read_key();
        switch (current_key) {
        case KEY_UP:
        case KEY_DOWN:
            radio_config.dc_delay = step_dc_delay(radio_config.dc_delay, current_key == KEY_UP);
            draw_dc_delay();
            break;
        // There is no other field for Enter to move to, so it just redraws the value.
        case KEY_ENTER: draw_dc_delay(); break;
        case KEY_F6:
            radio_config.dc_delay = radio_config.default_dc_delay;
            draw_dc_delay();
            break;
        default: answer_shared_key(kSpec); break;
        }
    }
}

}  // namespace editor
