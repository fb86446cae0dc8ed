#include "radio/progress.h"

#include <utility>

namespace radio {

namespace {
ProgressReporter reporter;
}  // namespace

void report_progress(std::string_view what, int done, int total) {
    if (reporter) reporter(what, done, total);
}

ProgressScope::ProgressScope(ProgressReporter r) : previous_(std::exchange(reporter, std::move(r))) {}
ProgressScope::~ProgressScope() { reporter = std::move(previous_); }

}  // namespace radio
