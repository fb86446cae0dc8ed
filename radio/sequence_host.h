// Whoever runs a read or program sequence for the technician: the screens
// with their boxes and progress box, or the command line on its terminal
// and from its options. The sequences ask and tell it everything they have
// for the technician (which position to turn the selector to, the questions
// that may stop them, what they found, how far they are) and draw nothing
// themselves. One host is in force at a time: the screens' unless a
// HostScope installs another.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace radio {

enum class Sequence { read, program };

// The questions a sequence stops at unless they are answered with "go on".
enum class Question {
    duplicate_modes,              // two modes share a mode number
    transmitter_modes_not_one,    // a repeater's transmitter holds more than one mode
    receiver_modes_not_one,       // and its receiver
    program_without_safety_copy,  // the safety copy cannot be written (detail: why)
};

// The radio's accessory connector block differs from the defaults.
enum class AccessoryAnswer { keep, write_defaults, stop };

// The questions a repeater's receiver will ask when it is written, after
// the transmitter, as its read for the safety copy found them before the
// program's first write.
struct ReceiverQuestions {
    bool modes_not_one = false;      // Question::receiver_modes_not_one
    bool accessory_differs = false;  // accessory_differs()
    bool any() const { return modes_not_one || accessory_differs; }
};

// What a sequence found, for the technician to take note of.
enum class Notice {
    band_conflict,               // receiver and transmitter of other bands
    transmitter_without_band,    // the transmitter has no power amplifier's band
    trunking_repeater_conflict,  // a trunked radio read as a repeater
    serial_mismatch,             // the station is not the codeplug's: nothing is written
    model_not_in_table,          // the radio's model codes are not in the model table
    flat_digital_audio,          // a DIGITAL board with the flat receive audio path
    safety_copy_not_read,        // detail: the bus error's text
    verify_failed,               // detail lines: the verify box's lines
};

class SequenceHost {
public:
    virtual ~SequenceHost() = default;

    // The sequence's own screen, around its steps.
    virtual void enter(Sequence sequence) = 0;
    virtual void leave(Sequence sequence) = 0;

    // Before the units at `position` are reached (through the remote
    // option board or not). False: stop, nothing more is done.
    virtual bool turn_selector(Sequence sequence, int position, bool through_board) = 0;
    // True: go on.
    virtual bool ask(Question question, const std::string& detail = {}) = 0;
    virtual AccessoryAnswer accessory_differs() = 0;
    // Just before the program's first write: the receiver's questions to
    // come. False: stop here, nothing written. The screens ask each one
    // when the receiver is reached; a host that could not answer them then
    // says so now.
    virtual bool before_first_write(const ReceiverQuestions&) { return true; }
    virtual void tell(Notice notice, const std::vector<std::string>& detail = {}) = 0;

    // The progress of the bus work, between open and close: the unit the
    // steps belong to and an activity ("safety copy"); the steps
    // themselves come through report_progress (progress.h).
    virtual void open_progress(Sequence sequence) = 0;
    virtual void progress_unit(std::string_view unit, std::string_view activity = {}) = 0;
    virtual void close_progress() = 0;

    // "TRANSMITTER Completed" and the like, as each unit's part ends.
    virtual void unit_ended(std::string_view text) = 0;
    // The codeplug record was reset at the start of a read.
    virtual void record_reset() = 0;
};

// The host in force.
SequenceHost& sequence_host();

// Installs a host for its lifetime; the one before comes back after.
class HostScope {
public:
    explicit HostScope(SequenceHost& host);
    ~HostScope();
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;

private:
    SequenceHost* previous_;
};

// The sequence's progress from open to close (or its end of scope).
class SequenceProgress {
public:
    explicit SequenceProgress(Sequence sequence) { sequence_host().open_progress(sequence); }
    ~SequenceProgress() { close(); }
    SequenceProgress(const SequenceProgress&) = delete;
    SequenceProgress& operator=(const SequenceProgress&) = delete;

    void set_unit(std::string_view unit, std::string_view activity = {}) {
        if (open_) sequence_host().progress_unit(unit, activity);
    }
    void close() {
        if (!open_) return;
        open_ = false;
        sequence_host().close_progress();
    }

private:
    bool open_ = true;
};

}  // namespace radio
