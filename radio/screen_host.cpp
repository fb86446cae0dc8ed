/*
 * Puts a read or program sequence before the technician as a screen title, boxes for its questions
 * and findings, and a progress box. A question is answered through ui::current_key, which is read
 * straight after the box returns, so nothing that changes that key may come in between. enter()
 * and leave() bracket the sequence and share the saved title. At the end stands the pointer that
 * decides which host sequence_host() hands out; while it is null, the single ScreenHost object
 * answers.
 */
#include "radio/screen_host.h"

#include <algorithm>
#include <utility>

#include "editor/radio_config.h"
#include "radio/read_sequence.h"
#include "ui/frame.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"

namespace radio {

namespace {

using ui::BoxKind;

constexpr int kAccessoryCloseRow = 8;

std::string_view title_of(Sequence sequence) {
    return sequence == Sequence::read ? "GET/SAVE:Reading" : "GET/SAVE:PROGRAM";
}

// True for F2 alone: a key other than F2 counts as a refusal, so a sequence goes on only when told
// to.
bool continue_box(const std::string& l1, const std::string& l2, const std::string& l3, const std::string& l4) {
    ui::popwarn(l1, l2, l3, l4, BoxKind::ContinueQuit, kSequenceBoxRow);
    return ui::current_key == ui::KEY_F2;
}

void notice_box(const std::string& l1, const std::string& l2, const std::string& l3, const std::string& l4) {
    ui::popwarn(l1, l2, l3, l4, BoxKind::Continue, kSequenceBoxRow);
}

// A detail list may be shorter than the box, or empty as it is by default; the missing lines come
// out blank instead of being read past the end.
std::string line(const std::vector<std::string>& lines, size_t i) { return i < lines.size() ? lines[i] : ""; }

}  // namespace

ScreenHost& screen_host() {
    static ScreenHost host;
    return host;
}

void ScreenHost::enter(Sequence sequence) {
    // The record of notices covers one sequence, so it starts empty at each enter().
    told_.clear();
    ui::enter_screen(saved_title_, std::string(title_of(sequence)), kSequenceRow);
    entered_ = true;
}

void ScreenHost::leave(Sequence) {
    // A leave without an enter, or a second one, must not put the title back again.
    if (!entered_) return;
    entered_ = false;
    ui::leave_screen(saved_title_, kGetSaveRow);
}

bool ScreenHost::turn_selector(Sequence sequence, int position, bool through_board) {
    const std::string turn = "PLEASE TURN SELECTOR TO POSITION NO. " + std::to_string(position);
    if (sequence == Sequence::read) {
        ui::popwarn(turn, "Press F2 to Continue", "Press F10 to Abort", "", BoxKind::ContinueQuit, kSequenceBoxRow);
    } else {
        ui::popwarn(turn, "Press F2 to Continue Program", "Press F10 to abort", "", BoxKind::ContinueQuit,
                    through_board ? kSequenceBoxRow : kSequenceRow);
    }
    return ui::current_key == ui::KEY_F2;
}

// The detail is shown for program_without_safety_copy alone, cut to its first 38 characters; the
// other questions ignore it.
bool ScreenHost::ask(Question question, const std::string& detail) {
    switch (question) {
    case Question::duplicate_modes:
        return continue_box("!!! WARNING !!!", "You have duplicated mode names", "in Your radio.",
                            "Press F2 to CONTINUE or F10 to ABORT.");
    case Question::transmitter_modes_not_one:
        return continue_box("Number of TX MODES must be 1", "Use MOBILE RSS to reduce,", "then RE-PROGRAM Korvalis",
                            "using this Korvalis RSS");
    case Question::receiver_modes_not_one:
        return continue_box("Number of RX MODES must be 1", "Use MOBILE RSS to reduce", "then RE-PROGRAM Korvalis",
                            "using this Korvalis RSS");
    case Question::program_without_safety_copy:
        ui::beep();
        return continue_box("SAFETY COPY CANNOT BE WRITTEN", detail.substr(0, 38), "F2: PROGRAM WITHOUT A SAFETY COPY",
                            "F10: DO NOT PROGRAM");
    }
    // A value outside the enumeration stops the sequence, the same as a refusal.
    return false;
}

AccessoryAnswer ScreenHost::accessory_differs() {
    static const ui::OwnKeys keys{"      F2                    F8       ", "   CONTINUE               DEFAULT    ",
                                  "F2 Continue; F8 Default", ui::KEY_F8};
    ui::popwarn_own_keys("Accessory connector data differs from", "default setting for this radio",
                         "unit. Press F2 to continue, F8 to", "execute default", keys, kAccessoryCloseRow);
    // F8 alone writes the defaults; with a different key the radio keeps its data.
    // AccessoryAnswer::stop is not given here.
    return ui::current_key == ui::KEY_F8 ? AccessoryAnswer::write_defaults : AccessoryAnswer::keep;
}

bool ScreenHost::told(Notice notice) const { return std::find(told_.begin(), told_.end(), notice) != told_.end(); }

void ScreenHost::tell(Notice notice, const std::vector<std::string>& detail) {
    // Noted before the box is shown, so told() already answers true while the box is up. A notice
    // told twice is listed twice, which the search in told() does not mind.
    told_.push_back(notice);
    switch (notice) {
    case Notice::band_conflict:
        notice_box("Band Conflict between", "Receiver and Transmitter", "Check your Equipment", "Press F2 to Continue");
        break;
    case Notice::transmitter_without_band:
        notice_box("Transmitter does not", "includes PA !!!!!", "Check your Equipment", "Press F2 to Continue");
        break;
    case Notice::trunking_repeater_conflict:
        notice_box("Read Conflict between", "Trunking and Repeater", "Check your Equipment", "Press F2 to Continue");
        break;
    case Notice::serial_mismatch:
        notice_box("SERIAL NUMBER DOES NOT MATCH KORVALIS", "PROGRAMMING IS INHIBITED", "PRESS F2 TO CONTINUE", "");
        break;
    case Notice::model_not_in_table:
        notice_box("       !!! WARNING !!!       ", " Unable to find Model name   ", "       in table              ",
                   "");
        break;
    case Notice::flat_digital_audio:
        notice_box("RECEIVER AUDIO PATH with DIGITAL remote", "  is recomended to be FILTERED AUDIO.",
                   "    For correction - program again.", "");
        break;
    // This notice goes to the status text with the bus error's text, where the others open a box.
    case Notice::safety_copy_not_read: ui::show_status_text("Safety Copy Not Read", line(detail, 0), true); break;
    case Notice::verify_failed: notice_box(line(detail, 0), line(detail, 1), line(detail, 2), line(detail, 3)); break;
    }
}

void ScreenHost::open_progress(Sequence sequence) {
    // emplace ends a box that is still open before it builds the new one, so there is at most one.
    box_.emplace(sequence == Sequence::read ? "Reading in Progress... " : "Programming in Progress... ");
}

void ScreenHost::progress_unit(std::string_view unit, std::string_view activity) {
    // Without an open box the unit is dropped, so a call before open_progress or after
    // close_progress does no harm.
    if (box_) box_->set_unit(unit, activity);
}

void ScreenHost::close_progress() { box_.reset(); }

// Message line 2 := text, shown.
void ScreenHost::unit_ended(std::string_view text) {
    ui::message_lines.line2 = std::string(text);
    ui::show_message(-1);
}

// Draws from the global record, so the record must already hold its reset values when this is
// called.
void ScreenHost::record_reset() { ui::draw_model(editor::radio_config.model_text, editor::radio_config.model_number); }

namespace {
// Not owned: an installed host must outlive the HostScope that installed it.
SequenceHost* host_in_force = nullptr;
}  // namespace

SequenceHost& sequence_host() { return host_in_force != nullptr ? *host_in_force : screen_host(); }

// The exchange installs the new host and keeps the old pointer in one step. Scopes nest like a
// stack and must end in reverse order, or a destructor would put back a host that is no longer
// meant to be in force.
HostScope::HostScope(SequenceHost& host) : previous_(std::exchange(host_in_force, &host)) {}
HostScope::~HostScope() { host_in_force = previous_; }

}  // namespace radio
