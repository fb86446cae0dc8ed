// The full-screen program's answer to the read and program sequences: their
// screens, the boxes of their questions and findings, the progress box and
// message line 2. The host in force unless another is installed.
#pragma once
#include <optional>
#include <string>

#include "radio/progress_box.h"
#include "radio/sequence_host.h"

namespace radio {

class ScreenHost final : public SequenceHost {
public:
    void enter(Sequence sequence) override;
    void leave(Sequence sequence) override;
    bool turn_selector(Sequence sequence, int position, bool through_board) override;
    bool ask(Question question, const std::string& detail) override;
    AccessoryAnswer accessory_differs() override;
    void tell(Notice notice, const std::vector<std::string>& detail) override;
    void open_progress(Sequence sequence) override;
    void progress_unit(std::string_view unit, std::string_view activity) override;
    void close_progress() override;
    void unit_ended(std::string_view text) override;
    void record_reset() override;

private:
    std::string saved_title_;
    bool entered_ = false;
    std::optional<ProgressBox> box_;
};

ScreenHost& screen_host();

}  // namespace radio
