// The operation log's lines of the READ and PROGRAM sequences: the result
// each sequence's word and report give, as the menu told it.
#pragma once
#include "radio/program_sequence.h"

namespace radio {

// After a READ and the menu's boxes: `word` is phase A's result, or phase
// B's when no board answered (`through_board` false). What the sequences
// told the screens (a conflict, a serial mismatch) tells a refusal from a
// question declined or a failure.
void log_read(int word, bool through_board);

// After a PROGRAM: its result word and report.
void log_program(int word, const ProgramReport& report);

// A PROGRAM that a shut-down signal ended: partial when it had written
// anything, else cancelled.
void log_program_stopped(const ProgramReport& report);

}  // namespace radio
