// The trace: one readable line per request, reply and event, each with the
// time since start and the line speed it went at. Runs are appended to the
// file, each after a header line with the wall-clock time of its start.
#pragma once

#include <cstdio>
#include <string>

#include "sim/frame.h"
#include "sim/output.h"

namespace sim {

class Trace {
public:
    explicit Trace(TimePoint start) : start_(start) {}
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Opens the file for appending and writes the run's header (its start
    // on the wall clock, the station file). Empty on success, else why the
    // file could not be opened.
    std::string open(const std::string& path, const std::string& station);
    bool enabled() const { return file_ != nullptr; }

    // `who` is the unit ("tx", "rx", "board") or "--" when nobody answers.
    void request(TimePoint t, unsigned baud, const Frame& frame, const std::string& who, const std::string& note);
    void reply(TimePoint t, unsigned baud, const Frame& frame, const std::string& who, const std::string& note);
    // Characters that formed no request (noise, a broken request, garbage).
    void chars(TimePoint t, unsigned baud, const Bytes& bytes, const std::string& what);
    void event(TimePoint t, const std::string& text);

private:
    void line(TimePoint t, unsigned baud, const std::string& direction, const std::string& text);

    TimePoint start_;
    std::FILE* file_ = nullptr;
};

// "READ_BYTES B600 x8", "WRITE_BYTE B605 = 3A", ... for traces and tests.
std::string describe(const Frame& frame, bool reply);

}  // namespace sim
