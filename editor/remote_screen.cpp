/*
 * Runs the remote option screen: each round of the loop redraws the values from radio_config,
 * reads one key and acts on it. The remote type picks the title, the key row and the screens that
 * F2 and F4 open, while a "B" board adds the audio path, the one codeplug value changed here
 * directly. Keys the switch does not name go to answer_shared_key, and the loop lasts as long as
 * the frame reports that it is running.
 */
#include "editor/remote_screen.h"

#include <string>
#include <string_view>

#include "editor/dc_delay_screen.h"
#include "editor/durations_screen.h"
#include "editor/functions_screen.h"
#include "editor/radio_config.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace editor {

namespace {

using namespace ui;

constexpr int kHeading = 5;
constexpr int kValueColumn = 45;

// Title and key rows by kind of remote. A kind the board reports beyond
// these three has no parameter screens and is offered as a digital remote
// is: help, print screen and (on a "B" board) the audio path.
struct RemoteKind {
    std::string_view title;
    std::string_view mode_text;
    KeyRow row_board_b;
    KeyRow row_otherwise;
};

constexpr RemoteKind kTone{"CHANGE/VIEW:Remote:TONE", "TONE   ", KeyRow::ToneRemoteBoardB, KeyRow::ToneRemote};
constexpr RemoteKind kDc{"CHANGE/VIEW:Remote:DC", "DC     ", KeyRow::DcRemoteBoardB, KeyRow::DcRemote};
constexpr RemoteKind kDigital{"CHANGE/VIEW:Remote:DIGITAL", "DIGITAL", KeyRow::PrintDefault, KeyRow::HelpPrintExit};

const RemoteKind& kind_of(int remote_type) {
    switch (remote_type) {
    case REMOTE_TONE: return kTone;
    case REMOTE_DC: return kDc;
    default: return kDigital;
    }
}

// The MODE line's text: blank for a kind without a name.
std::string_view mode_text(int remote_type) {
    // kind_of falls back to the digital kind, so without this test an unknown type would be shown
    // as DIGITAL.
    if (remote_type == REMOTE_TONE || remote_type == REMOTE_DC || remote_type == REMOTE_DIGITAL)
        return kind_of(remote_type).mode_text;
    return "       ";
}

bool board_b() { return radio_config.remote_board == "B"; }

void draw_remote() {
    const uint8_t saved = text_attr;
    draw_heading(kHeading);
    text_colour();
    goto_xy(28, 5);
    write_str("MODE:                ");
    goto_xy(kValueColumn, 5);
    write_str(mode_text(radio_config.remote_type));
    goto_xy(28, 7);
    write_str("VERSION:             ");
    goto_xy(kValueColumn, 7);
    write_str(radio_config.remote_version);
    if (board_b()) {
        goto_xy(17, 10);
        write_str("RECEIVE AUDIO PATH:             ");
        highlight_colour();
        goto_xy(kValueColumn, 10);
        // Both texts are 14 characters long, so either one fully overwrites the other; a stored
        // value other than "0" shows as filtered.
        write_str(radio_config.rx_audio_path == "0" ? "FLAT AUDIO    " : "FILTERED AUDIO");
    }
    text_attr = saved;
    show_message_text("Select Function Keys F1 - F10", board_b() ? "Use arrow to change value" : "");
}

}  // namespace

void remote_screen(int caller_row) {
    current_key = KEY_NONE;
    // Kind and board letter are taken once on entry, so the title, key row and key meanings hold
    // until the screen is left, whereas draw_remote reads the record again each round.
    const RemoteKind& kind = kind_of(radio_config.remote_type);
    const bool b = board_b();
    const ScreenSpec spec{kind.title, b ? kind.row_board_b : kind.row_otherwise, kRemoteHelpTopic, true};
    ScreenFrame frame(spec, caller_row);
    const int row = row_number(spec.key_row);
    const bool tone = radio_config.remote_type == REMOTE_TONE;
    const bool dc = radio_config.remote_type == REMOTE_DC;
    while (frame.running()) {
        draw_remote();
        current_key = read_key();
        switch (current_key) {
        case KEY_UP:
        case KEY_DOWN:
            // Both arrows toggle, and a value other than "0" turns into "0". Without a "B" board
            // they do nothing and give no message.
            if (b) radio_config.rx_audio_path = radio_config.rx_audio_path == "0" ? "1" : "0";
            break;
        // The DC delay needs both a DC remote and a "B" board; a DC remote on another board has F2
        // answered as an undefined key.
        case KEY_F2:
            if (tone)
                durations_screen(row);
            else if (dc && b)
                dc_delay_screen(row);
            else
                key_not_defined();
            break;
        case KEY_F4:
            if (tone)
                tone_functions_screen(row);
            else if (dc)
                dc_functions_screen(row);
            else
                key_not_defined();
            break;
        case KEY_F6:
            // Unlike the arrows, F6 does not toggle: it sets filtered audio whatever the value
            // was.
            if (b)
                radio_config.rx_audio_path = "1";
            else
                key_not_defined();
            break;
        default: answer_shared_key(spec); break;
        }
    }
}

}  // namespace editor
