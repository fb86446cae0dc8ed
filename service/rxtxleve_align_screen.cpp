// ALIGN REMOTE: the board's two line levels, typed or stepped, aligned live
// and stored.
#include "service/rxtxleve_align_screen.h"

#include <cstdio>
#include <optional>
#include <string>

#include "bus/stx_com.h"
#include "editor/radio_config.h"
#include "platform/host.h"
#include "platform/video.h"
#include "service/tune_screen.h"
#include "ui/edit_field.h"
#include "ui/field_value.h"
#include "ui/frame.h"
#include "ui/help_topics.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"
#include "ui/screen_loop.h"

namespace service {
namespace {

using editor::radio_config;

constexpr ui::KeyRow kOwnRow = ui::KeyRow::AlignRemote;
constexpr ui::KeyRow kBoxRow = ui::KeyRow::HelpPrintExit;
constexpr int kLevelColumn = 62;
constexpr int kAlignHeading = 4;

// F1 opens the help of the level in focus (2001 RX, 2002 TX).
const ui::ScreenSpec kAlignSpec{
    .title = "ALIGN REMOTE", .key_row = kOwnRow, .help_topic = ui::kAlignRemoteFirstHelpTopic, .prints_screen = true};
// A DIGITAL board has no levels: its key row holds only the keys that act
// there (HELP, PRINT SCREEN, EXIT).
const ui::ScreenSpec kDigitalAlignSpec{.title = "ALIGN REMOTE",
                                       .key_row = ui::KeyRow::HelpPrintExit,
                                       .help_topic = ui::kAlignRemoteDigitalHelpTopic,
                                       .prints_screen = true};

const ui::ScreenSpec& align_spec(uint8_t board_kind) {
    return board_kind == kDigitalBoard ? kDigitalAlignSpec : kAlignSpec;
}

int16_t& level_of(int field) { return field == kReceiveField ? radio_config.rx_level : radio_config.tx_level; }

void board_not_reachable() {
    ui::popwarn("REMOTE OPTION CANNOT BE ACCESSED", "CHECK YOUR EQUIPMENT !!!!!!!!!!!", "TO ABORT PRESS F2", "",
                ui::BoxKind::Continue, ui::row_number(kBoxRow));
}

void draw_form(uint8_t board_kind) {
    if (board_kind == kDigitalBoard) {
        ui::goto_xy(20, 6);
        ui::write_str("NOT ALIGNMENT PARAMETERS FOR DIGITAL REMOTE");
        ui::message_lines = {"Select Function Keys F1 - F10", std::string(11, ' ')};
    } else {
        ui::draw_heading(kAlignHeading);
        ui::goto_xy(24, 5);
        ui::write_str("RX Level [1-254]                   :");
        level_field(radio_config.rx_level, kMinLevel, kMaxLevel, false, 5, kLevelColumn);
        ui::goto_xy(24, 6);
        ui::write_str("Tx Level [1-254]                   :");
        level_field(radio_config.tx_level, kMinLevel, kMaxLevel, false, 6, kLevelColumn);
        ui::message_lines = {"Select Function Keys F1 - F10", "Enter Value"};
    }
    ui::show_message(-1);
}

// The form's loop until F10 or Esc, or a failed store.
void align_levels(const ui::ScreenFrame& frame, uint8_t board_kind) {
    const ui::ScreenSpec& spec = frame.spec();
    const bool digital = board_kind == kDigitalBoard;
    int field = kReceiveField;
    uint8_t pending = ui::KEY_NONE;

    draw_form(board_kind);
    editor::codeplug_modified = true;
    while (frame.running()) {
        if (!digital) {
            int16_t& level = level_of(field);
            pending = level_field(level, kMinLevel, kMaxLevel, true, 4 + field, kLevelColumn);
            level = static_cast<int16_t>(level & 0xFF);
        }
        if (pending != ui::KEY_NONE) {
            ui::current_key = pending;
            pending = ui::KEY_NONE;
        } else {
            ui::current_key = ui::read_key(ui::KeyVariant::Editor);
        }
        // The field keys do nothing, silently, on a DIGITAL board; the keys
        // that change the levels or the board are not on its key row there
        // and are answered as keys without a meaning.
        if (digital &&
            (ui::current_key == ui::KEY_F6 || ui::current_key == ui::KEY_F8 || ui::current_key == ui::KEY_F9)) {
            ui::answer_shared_key(spec);
            continue;
        }
        switch (ui::current_key) {
        case ui::KEY_UP:
            if (!digital && level_of(field) < kMaxLevel) ++level_of(field);
            break;
        case ui::KEY_DOWN:
            if (!digital && level_of(field) > kMinLevel) --level_of(field);
            break;
        case ui::KEY_ENTER:
        case ui::KEY_TAB:
            if (!digital) field = field == kReceiveField ? kTransmitField : kReceiveField;
            break;
        case ui::KEY_BACKTAB:
            if (!digital) field = field == kTransmitField ? kReceiveField : kTransmitField;
            break;
        case ui::KEY_HOME: field = kReceiveField; break;
        case ui::KEY_END: field = kTransmitField; break;
        case ui::KEY_F5:
            ui::answer_shared_key(spec);
            draw_form(board_kind);
            break;
        case ui::KEY_F6:
            radio_config.rx_level = radio_config.default_rx_level;
            radio_config.tx_level = radio_config.default_tx_level;
            draw_form(board_kind);
            break;
        case ui::KEY_F8:
            write_levels();
            if (bus::bus_error != bus::kBusOk) {
                board_not_reachable();
                return;
            }
            break;
        case ui::KEY_F9:
            alignment_screen(level_of(field), field, ui::row_number(kOwnRow));
            if (ui::current_key == ui::KEY_EXIT) return;  // Esc unwinds
            draw_form(board_kind);
            break;
        default: ui::answer_shared_key(spec, digital ? spec.help_topic : spec.help_topic - 1 + field); break;
        }
    }
}

// The board's CLOSE at 9600 baud and the port's settings back, whatever
// the rest of the program is doing: with a transmit level sent, the board
// keys the transmitter until it hears CLOSE.
void close_board() {
    bus::use_board_rate();
    bus::close_step();
    if (bus::bus_error == bus::kBusOk) transmitter_keyed = false;
    bus::release_port();
}

// The closing steps' CLOSE. A board that does not answer it while the
// transmitter may be keyed (the cable pulled, the board switched off) is
// told, and CLOSE goes again for as long as the technician asks: left
// alone the transmitter would stay on the air with nothing on the screen
// to say so. The mark of a held connection stays until a CLOSE is
// answered, so the next READ closes it too.
void close_board_telling() {
    for (;;) {
        bus::use_board_rate();
        bus::close_step();
        if (bus::bus_error == bus::kBusOk) transmitter_keyed = false;
        if (!transmitter_keyed) break;
        ui::popwarn("TRANSMITTER MAY STILL BE KEYED", "BOARD DID NOT ANSWER ITS CLOSE",
                    "CHECK CABLE, F2 SENDS CLOSE AGAIN", "F10 LEAVES IT KEYED", ui::BoxKind::RetryAbort,
                    ui::row_number(kBoxRow), ui::EscapeAnswers::nothing);
        if (ui::current_key != ui::KEY_F2) break;
    }
    bus::release_port();
}

}  // namespace

void read_levels(uint8_t& board_kind) {
    board_kind = bus::read_byte(kBoardKindAddress);
    if (bus::bus_error != bus::kBusOk) return;
    const uint8_t rx = bus::read_byte(kRxLevelAddress);
    if (bus::bus_error != bus::kBusOk) return;
    radio_config.rx_level = rx;
    const uint8_t tx = bus::read_byte(kTxLevelAddress);
    if (bus::bus_error != bus::kBusOk) return;
    radio_config.tx_level = tx;
}

void write_levels() {
    bus::write_byte(kRxLevelAddress, static_cast<uint8_t>(radio_config.rx_level & 0xFF));
    if (bus::bus_error == bus::kBusOk)
        bus::write_byte(kTxLevelAddress, static_cast<uint8_t>(radio_config.tx_level & 0xFF));
    ui::show_status_steady(0);
}

uint8_t level_field(int16_t& value, int minimum, int maximum, bool edit, int row, int column) {
    std::string text = level_text(value);
    if (!edit) {
        ui::goto_xy(column, row);
        ui::write_str(text);
        return ui::KEY_NONE;
    }
    const std::string shown = text;
    for (;;) {
        const uint8_t key = ui::edit_field(text, true, true, true, 3, column, row, ui::KeyVariant::Editor);
        if (ui::acts_unchecked(key, text, shown)) return key;
        if (const std::optional<long> number = ui::typed_whole(text, minimum, maximum)) {
            value = static_cast<int16_t>(*number);
            return key;
        }
        ui::refuse_value(ui::value_range_text(minimum, maximum));
        text = level_text(value);
    }
}

void align_remote_screen(int caller_row) {
    static const ui::ScreenSpec service_spec{
        .title = "SERVICE", .key_row = kOwnRow, .help_topic = ui::kAlignRemoteFirstHelpTopic, .prints_screen = false};
    static const ui::ScreenSpec resetting_spec{
        .title = "Resetting", .key_row = kBoxRow, .help_topic = ui::kAlignRemoteFirstHelpTopic, .prints_screen = false};
    const std::string caller_title = ui::screen_title;

    bool board_open = false;
    try {
        uint8_t board_kind = 0;
        bool reached = false;
        {
            ui::ScreenFrame service(service_spec, caller_row);
            ui::popwarn("VERIFY THAT SELECTOR IS IN POSITION 3", "Press F2 to Continue Program", "Press F10 to exit",
                        "", ui::BoxKind::ContinueQuit, ui::row_number(kBoxRow));
            if (ui::current_key != ui::KEY_F2) return;
            board_open = true;
            bus::use_board_rate();
            bus::open_step1();
            read_levels(board_kind);
            reached = bus::bus_error == bus::kBusOk;
            if (!reached) board_not_reachable();
        }
        if (reached) {
            ui::ScreenFrame align(align_spec(board_kind), caller_row);
            align_levels(align, board_kind);
        }
        {
            ui::ScreenFrame resetting(resetting_spec, ui::row_number(kOwnRow));
            close_board_telling();
        }
        ui::leave_screen(caller_title, caller_row);
    } catch (...) {
        // A shut-down (signal, hang-up) or a return to DOS leaves through
        // here: the board is closed before the program ends.
        if (board_open) {
            platform::ShutdownDeferral hold;
            try {
                close_board();
            } catch (...) {}
        }
        throw;
    }
}

}  // namespace service
