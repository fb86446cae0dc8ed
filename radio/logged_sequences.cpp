/*
 * Turns the outcome of a finished or interrupted read or program sequence into one archive log
 * entry with an operation, a result and a detail text. The result word alone does not settle every
 * case, so the notices kept by screen_host(), the codeplug_from_radio flag and the program report
 * are consulted as well. A read must therefore be logged after the menu has acted on its result,
 * since that step sets the flag for a repeater it keeps.
 */
#include "radio/logged_sequences.h"

#include <string>
#include <vector>

#include "archive/logged_operation.h"
#include "editor/radio_config.h"
#include "radio/read_sequence.h"
#include "radio/screen_host.h"
#include "ui/field_value.h"

namespace radio {

namespace {

using archive::Operation;
using archive::OperationResult;

struct Outcome {
    OperationResult result;
    const char* detail;
};

// Each read phase has its own set of result constants, so through_board chooses which set word is
// compared with.
Outcome read_outcome(int word, bool through_board) {
    // Phase B returns one value for both a declined prompt and a conflict; only the notices
    // already shown tell the two apart.
    const bool conflict =
        screen_host().told(Notice::band_conflict) || screen_host().told(Notice::trunking_repeater_conflict);
    if (through_board) {
        switch (word) {
        case phase_a::conflict: return {OperationResult::refused, "Band conflict, or a transmitter without a band"};
        case phase_a::board_only: return {OperationResult::success, "ONLY REMOTE OPTION"};
        case phase_a::board_receiver: return {OperationResult::success, "ONLY REMOTE OPTION PLUS RECEIVER WAS READ."};
        case phase_a::board_transceiver:
        case phase_a::board_repeater: return {OperationResult::success, ""};
        case phase_a::declined: return {OperationResult::cancelled, ""};
        case phase_a::bus_failure: return {OperationResult::failed, "READ FAILED: SERIAL BUS ERROR"};
        default: return {OperationResult::failed, ""};
        }
    }
    switch (word) {
    case phase_b::declined_or_conflict:
        return conflict ? Outcome{OperationResult::refused, "Read conflict between the units"}
                        : Outcome{OperationResult::cancelled, ""};
    case phase_b::nothing: return {OperationResult::failed, "NOTHING TO READ !!!!!!"};
    // A failure here, though board_receiver above is a success: the menu discards a lone
    // receiver's data but keeps the remote option part.
    case phase_b::receiver_only: return {OperationResult::failed, "ONLY RECEIVER WAS READ."};
    case phase_b::one_radio: return {OperationResult::success, ""};
    case phase_b::repeater:
        // Kept unless the station is trunked, which the menu refuses.
        return editor::codeplug_from_radio ? Outcome{OperationResult::success, ""}
                                           : Outcome{OperationResult::refused, "REPEATER NOT SUPPORTED ON TRUNKING"};
    case phase_b::bus_failure: return {OperationResult::failed, "READ FAILED: SERIAL BUS ERROR"};
    default: return {OperationResult::failed, ""};
    }
}

// The partial program's box, its lines joined.
std::string partial_detail(const ProgramReport& report) {
    std::string text;
    // Blank box lines are dropped before joining, so "A", "", "B" becomes "A; B" with no empty
    // item.
    for (const std::string& line : partial_program_lines(report)) {
        const std::string_view trimmed = ui::trimmed(line);
        if (trimmed.empty()) continue;
        if (!text.empty()) text += "; ";
        text += trimmed;
    }
    return text;
}

}  // namespace

void log_read(int word, bool through_board) {
    const Outcome outcome = read_outcome(word, through_board);
    archive::ScreenOperation done(Operation::read, outcome.result);
    done.detail = outcome.detail;
    archive::log_operation(done);
}

void log_program(int word, const ProgramReport& report) {
    archive::ScreenOperation done(Operation::program, OperationResult::success);
    done.safety_copy = report.safety_copy;
    if (word == 0) {
        // Programmed and verified.
    } else if (report.anything_written()) {
        // Tested before the declined case: a sequence declined after a unit was written is
        // partial, not cancelled, because a station has already changed.
        done.result = OperationResult::partial;
        done.detail = partial_detail(report);
    } else if (word == kProgramDeclined) {
        done.result = OperationResult::cancelled;
    } else {
        // Nothing was written: the station refused, or a unit failed.
        if (screen_host().told(Notice::serial_mismatch)) {
            done.result = OperationResult::refused;
            done.detail = "SERIAL NUMBER DOES NOT MATCH KORVALIS";
        } else {
            done.result = OperationResult::failed;
            // The word is tested as a set of failure bits. The remote option is named only when
            // its bit stands alone; together with a transmitter or receiver bit the text names the
            // radios.
            done.detail = (word & kBoardFailed) != 0 && (word & (kTransmitterFailed | kReceiverFailed)) == 0
                              ? "FAILED TO PROGRAM REMOTE OPTION"
                              : "FAILED TO PROGRAM RADIOS";
        }
    }
    archive::log_operation(done);
}

// For a sequence left by a shutdown exception, which returns no result word: the report alone
// decides between partial and cancelled.
void log_program_stopped(const ProgramReport& report) {
    archive::ScreenOperation done(Operation::program,
                                  report.anything_written() ? OperationResult::partial : OperationResult::cancelled);
    done.safety_copy = report.safety_copy;
    done.detail = report.anything_written() ? "Ended by a signal: " + partial_detail(report) : "Ended by a signal";
    archive::log_operation(done);
}

}  // namespace radio
