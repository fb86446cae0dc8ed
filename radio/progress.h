// Progress of the decode and encode operations, for whoever shows it.
//
// The operations draw nothing: after each mode (or trunked entry, or
// read-back request) they tell the reporter installed here what is done.
// The read and program sequences install one that writes the step on the
// progress box; without one a report goes nowhere.
#pragma once
#include <functional>
#include <string_view>

namespace radio {

// `what` names the step counted ("mode", "trunked entry", "read-back"),
// `done` of `total` are finished.
using ProgressReporter = std::function<void(std::string_view what, int done, int total)>;

void report_progress(std::string_view what, int done, int total);

// Installs a reporter for its lifetime; the one before comes back after.
class ProgressScope {
public:
    explicit ProgressScope(ProgressReporter reporter);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressReporter previous_;
};

}  // namespace radio
