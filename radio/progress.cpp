/*
 * Hands step counts to the reporter installed last and keeps the flag that silences the decode
 * boxes; each scope puts back the value it found, so nested scopes must end in reverse order.
 */
#include "radio/progress.h"

#include <utility>

namespace radio {

namespace {
ProgressReporter reporter;
bool quiet = false;
}  // namespace

void report_progress(std::string_view what, int done, int total) {
    if (reporter) reporter(what, done, total);
}

ProgressScope::ProgressScope(ProgressReporter r) : previous_(std::exchange(reporter, std::move(r))) {}
ProgressScope::~ProgressScope() { reporter = std::move(previous_); }

QuietDecode::QuietDecode() : previous_(std::exchange(quiet, true)) {}
QuietDecode::~QuietDecode() { quiet = previous_; }

bool decode_boxes_shown() { return !quiet; }

}  // namespace radio
