// The first parallel printer, LPT1, on the host.
//
// KORVALIS_LPT1 names the destination: a file or device path, or "|command"
// to pipe each print job into a command run by /bin/sh. Unset (or empty):
// "|lp" when lp is on the PATH, else the file LPT1.PRN in the current
// directory. A file is appended to, job after job.
//
// A print job opens with the first status request or character and ends
// with lpt_end_job. Status results are in the sense of the BIOS printer
// service, masked to its three failure bits: 0 means ready. A printer device
// that reports its port status (the printer status ioctl) is read for the
// bits; a file or pipe is ready once open; a destination that will not open
// or a command that will not start is not ready (I/O error).
//
// A failed write raises the DOS critical error of the printer (28 out of
// paper, else 31 general failure) through the file layer's handler: retry
// writes the character again, fail stops the job with an I/O error.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace platform {

inline constexpr uint8_t kPrinterTimeOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterStatusMask = kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper;

// The BIOS status bits for a parallel port's raw status register: paper out
// gives out of paper; an active error line or a printer that is not
// selected gives I/O error; busy alone is no failure.
uint8_t printer_status_bits(uint8_t port_register);

// The critical error of a failed write to the destination: out of paper for
// a device that says it has no room, general failure for everything else
// (a full disk under a file destination included).
CriticalError printer_write_error(int errno_value, bool character_device);

struct PrinterDestination {
    enum class Kind { path, command };
    Kind kind = Kind::path;
    std::string target;  // host path, or the command line for /bin/sh -c
};

// Where LPT1 goes now (the environment is read on every call).
PrinterDestination printer_destination();

// The status of LPT1; opens a job when none is open.
uint8_t lpt_status();
// Sends one character; opens a job when none is open. The status after it.
uint8_t lpt_write(uint8_t ch);
// Ends the job: closes the destination and, for a command, waits for it to
// finish. kPrinterIoError when the job failed at any point (a write that was
// given up, a command that went away or ended with a failure), else 0.
// Nothing to do, and 0, without an open job.
uint8_t lpt_end_job();
bool lpt_job_open();

// Tests: the next `count` writes to the destination fail with errno_value
// before they reach it, for printer faults a test machine cannot produce.
// count 0 clears it.
void inject_printer_error(int errno_value, int count);

}  // namespace platform
