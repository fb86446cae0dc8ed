/*
 * Answers what a radio sequence asks while it runs and shows its progress on standard error. A
 * question that no option settles goes through answer(), which yields nothing without a terminal;
 * a refusal or missing reply ends in stop(), which sets the flag, keeps the reason and returns
 * false for the caller to pass on. Progress steps arrive between open_progress and close_progress,
 * and show_step prefixes them with what progress_unit stored. Because the counter line rewrites
 * itself, say() and answer() clear it before they print.
 */
#include "cli/station_host.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host.h"

namespace cli {

namespace {

using radio::AccessoryAnswer;
using radio::Notice;
using radio::Question;

// Both ends count: replies are read from standard input and prompts go to standard error.
// Redirecting standard output alone leaves the questions answerable.
bool terminal_at_hand() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1; }

std::string question_text(Question question, const std::string& detail) {
    switch (question) {
    case Question::duplicate_modes: return "Two modes share a mode number. Program all the same?";
    case Question::transmitter_modes_not_one:
        return "The repeater's transmitter holds more than one mode; it must hold 1. Program all the same?";
    case Question::receiver_modes_not_one:
        return "The repeater's receiver holds more than one mode; it must hold 1. Program all the same?";
    case Question::program_without_safety_copy:
        return "The safety copy cannot be written (" + detail + "). Program without a safety copy?";
    }
    return {};
}

constexpr const char* kAccessoryDiffers =
    "The radio's accessory connector data differs from the default for this unit.";

std::string notice_text(Notice notice, const std::vector<std::string>& detail) {
    switch (notice) {
    case Notice::band_conflict: return "band conflict between receiver and transmitter: check the equipment";
    case Notice::transmitter_without_band:
        return "the transmitter does not include a PA (no band): check the equipment";
    case Notice::trunking_repeater_conflict: return "read conflict between trunking and repeater: check the equipment";
    case Notice::serial_mismatch:
        return "the station's serial number is not the codeplug's: programming is inhibited, nothing written";
    case Notice::model_not_in_table: return "warning: the radio's model is not in the model table (korvalis.mdl)";
    case Notice::flat_digital_audio:
        return "warning: receiver audio path flat with a DIGITAL remote board; filtered audio is recommended";
    case Notice::safety_copy_not_read: return "safety copy not read:" + (detail.empty() ? std::string() : detail[0]);
    case Notice::verify_failed: {
        std::string text;
        // Empty lines are skipped, and the separator depends on the text built so far rather than
        // the index: "", "a", "", "b" gives "a; b" with no leading separator.
        for (const std::string& line : detail)
            if (!line.empty()) text += (text.empty() ? "" : "; ") + line;
        return text;
    }
    }
    return {};
}

}  // namespace

StationHost::StationHost(HostOptions options) : options_(std::move(options)) {}

void StationHost::say(const std::string& line) {
    if (options_.quiet) return;
    end_counter();
    std::cerr << line << "\n";
}

// The reason is stored before say(), so notices() holds it even under quiet. The constant false
// lets a caller write "return stop(...)".
bool StationHost::stop(const std::string& why) {
    stopped_ = true;
    notices_.push_back(why);
    say("korvalis-station: " + why);
    return false;
}

// The prompt ignores quiet, since the wait that follows would otherwise be unexplained.
std::optional<std::string> StationHost::answer(const std::string& prompt) {
    if (!terminal_at_hand()) return std::nullopt;
    end_counter();
    std::cerr << prompt << std::flush;
    return platform::read_line(STDIN_FILENO);
}

// With a selector command, exit status 0 is the confirmation and the terminal is not consulted.
// Only the first "%d" is replaced; without one the position is appended, so at position 3 both
// "rig %d" and "rig" run as "rig 3".
bool StationHost::turn_selector(radio::Sequence, int position, bool) {
    if (!options_.selector_command.empty()) {
        std::string command = options_.selector_command;
        const size_t at = command.find("%d");
        if (at != std::string::npos)
            command.replace(at, 2, std::to_string(position));
        else
            command += " " + std::to_string(position);
        // Its output is no result of this command: standard error takes it.
        command = "(" + command + ") >&2";
        // Flushes the C streams first, so text still buffered here does not come out after the
        // command's own output.
        std::fflush(nullptr);
        const int status = std::system(command.c_str());
        if (status == 0) return true;
        // system() returns a wait status, not an exit code: a command that exits with 2 is
        // reported as 2 only after WEXITSTATUS. A failure to start (-1) or death by a signal is
        // shown as the raw value.
        const int code = status > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : status;
        return stop("the selector command failed for position " + std::to_string(position) + " (status " +
                    std::to_string(code) + "): " + command);
    }
    const std::optional<std::string> reply =
        answer("Turn the selector to position " + std::to_string(position) + ", then Enter; q aborts: ");
    if (!reply)
        return stop("selector position " + std::to_string(position) +
                    " not confirmed: no terminal "
                    "(use --selector-command)");
    // Any other reply, a bare Enter included, confirms the position.
    if (*reply == "q" || *reply == "Q") return stop("stopped at selector position " + std::to_string(position));
    return true;
}

bool StationHost::ask(Question question, const std::string& detail) {
    const std::string text = question_text(question, detail);
    // Going on without a safety copy is the technician's own decision.
    if (options_.yes && question != Question::program_without_safety_copy) {
        say(text + " yes (--yes)");
        return true;
    }
    // The default is no: Enter, or anything but "y", "Y" or "yes", declines, and declining stops
    // the sequence just as a missing terminal does.
    const std::optional<std::string> reply = answer(text + " [y/N] ");
    if (!reply)
        return stop(text + " not answered: no terminal" +
                    (question == Question::program_without_safety_copy ? "" : " (--yes answers it)"));
    if (*reply == "y" || *reply == "Y" || *reply == "yes") return true;
    return stop(text + " no");
}

// Here --yes means keeping the radio's data, never overwriting it. An unrecognised reply, Enter
// included, stops rather than choosing; stop() is called for its record, and its false is dropped
// because the result has three values.
AccessoryAnswer StationHost::accessory_differs() {
    const std::string text = kAccessoryDiffers;
    if (options_.yes) {
        say(text + " Kept (--yes).");
        return AccessoryAnswer::keep;
    }
    const std::optional<std::string> reply = answer(text + " k keeps it, d writes the default, q stops: ");
    if (!reply) {
        stop(text + " Not answered: no terminal (--yes keeps it)");
        return AccessoryAnswer::stop;
    }
    if (*reply == "k" || *reply == "K") return AccessoryAnswer::keep;
    if (*reply == "d" || *reply == "D") return AccessoryAnswer::write_defaults;
    stop(text + " Stopped.");
    return AccessoryAnswer::stop;
}

// The receiver's questions come after the transmitter is written; with
// nothing to answer them by then, the program stops now, before any write.
bool StationHost::before_first_write(const radio::ReceiverQuestions& later) {
    // Uses the same terminal test as answer(), so the two agree on what counts as answerable.
    if (!later.any() || options_.yes || terminal_at_hand()) return true;
    std::string asks;
    if (later.modes_not_one) asks = question_text(Question::receiver_modes_not_one, {});
    if (later.accessory_differs) asks += std::string(asks.empty() ? "" : " ") + kAccessoryDiffers;
    return stop("the receiver will ask, after the transmitter is written: " + asks +
                " Not answerable: no terminal (--yes answers it); nothing written");
}

void StationHost::tell(Notice notice, const std::vector<std::string>& detail) {
    // A mismatch has its own flag and leaves stopped_ alone, so the two outcomes can be told apart
    // afterwards.
    if (notice == Notice::serial_mismatch) serial_mismatch_ = true;
    const std::string text = notice_text(notice, detail);
    notices_.push_back(text);
    say(text);
}

void StationHost::open_progress(radio::Sequence) {
    // The callback captures this, so the host must stay at its address while the scope is open.
    // scope_ is the last member declared and so the first destroyed, before the strings show_step
    // reads.
    scope_.emplace([this](std::string_view what, int done, int total) { show_step(what, done, total); });
}

void StationHost::progress_unit(std::string_view unit, std::string_view activity) {
    // Stored before the quiet test, and as copies, because show_step uses them after the views
    // passed in may have expired.
    unit_ = unit;
    activity_ = activity;
    if (options_.quiet) return;
    say(unit_ + (activity_.empty() ? "" : "  " + activity_));
}

void StationHost::close_progress() {
    // The scope goes before the line is cleared; in the other order a step reported in between
    // would draw the counter again.
    scope_.reset();
    end_counter();
}

void StationHost::unit_ended(std::string_view text) { say(std::string(text)); }

// On a terminal one line that rewrites itself; elsewhere a line for each
// step finished.
void StationHost::show_step(std::string_view what, int done, int total) {
    if (options_.quiet) return;
    std::string line = unit_ + "  ";
    if (!activity_.empty()) line += activity_ + " ";
    line += std::string(what) + " " + std::to_string(done) + " of " + std::to_string(total);
    if (::isatty(STDERR_FILENO) == 1) {
        // Padding covers what a longer previous line left behind: a line of 30 characters gets 49
        // blanks. Stopping at 79 keeps the cursor from wrapping on an 80-column terminal, where
        // "\r" would then return to the wrong row.
        if (line.size() < 79) line.append(79 - line.size(), ' ');
        std::cerr << "\r" << line << std::flush;
        counter_shown_ = true;
    } else if (done == total && line != last_step_line_) {
        // A step whose count ends twice (the modes read, then decoded) is
        // one line.
        last_step_line_ = line;
        std::cerr << line << "\n";
    }
}

void StationHost::end_counter() {
    if (!counter_shown_) return;
    counter_shown_ = false;
    std::cerr << "\r" << std::string(79, ' ') << "\r" << std::flush;
}

}  // namespace cli
