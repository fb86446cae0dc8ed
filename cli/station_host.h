// The command line's answer to the read and program sequences: the
// selector turned by a command (a test rig, the simulator's
// korvalis-selector) or by the technician at the terminal, the questions
// answered by --yes or at the terminal, the findings and the progress on
// standard error. With nothing to answer a question by, the sequence is
// stopped there; what stopped it is kept for the exit status.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/progress.h"
#include "radio/sequence_host.h"

namespace cli {

struct HostOptions {
    std::string selector_command;  // "CMD %d": %d becomes the position
    bool yes = false;              // answers the questions a flag may answer
    bool quiet = false;            // no progress, no findings on standard error
};

class StationHost final : public radio::SequenceHost {
public:
    explicit StationHost(HostOptions options);

    void enter(radio::Sequence) override {}
    void leave(radio::Sequence) override {}
    bool turn_selector(radio::Sequence sequence, int position, bool through_board) override;
    bool ask(radio::Question question, const std::string& detail) override;
    radio::AccessoryAnswer accessory_differs() override;
    bool before_first_write(const radio::ReceiverQuestions& later) override;
    void tell(radio::Notice notice, const std::vector<std::string>& detail) override;
    void open_progress(radio::Sequence sequence) override;
    void progress_unit(std::string_view unit, std::string_view activity) override;
    void close_progress() override;
    void unit_ended(std::string_view text) override;
    void record_reset() override {}

    // A question or a selector position went unanswered or was declined.
    bool stopped() const { return stopped_; }
    bool serial_mismatch() const { return serial_mismatch_; }
    // What the sequence told, one line each, for the results.
    const std::vector<std::string>& notices() const { return notices_; }
    // A line on standard error unless quiet (the progress line cleared first).
    void say(const std::string& line);
    // The technician's answer at the terminal; empty with no terminal or at
    // its end. A shut-down signal ends the wait (ShutdownRequested).
    std::optional<std::string> answer(const std::string& prompt);

private:
    bool stop(const std::string& why);
    void show_step(std::string_view what, int done, int total);
    void end_counter();

    HostOptions options_;
    bool stopped_ = false;
    bool serial_mismatch_ = false;
    std::vector<std::string> notices_;
    std::string unit_;
    std::string activity_;
    bool counter_shown_ = false;
    std::string last_step_line_;
    std::optional<radio::ProgressScope> scope_;
};

}  // namespace cli
