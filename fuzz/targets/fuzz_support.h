// What the fuzz targets share: the check that reports a broken promise, a
// reader that takes an input apart, and a private drive C: to put files on.
//
// The same targets run under libFuzzer (a failed check aborts, which the
// fuzzer records as a crash with its input) and in the unit tests, which
// replay the seed corpus (a failed check there becomes a test failure).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.h"

namespace fuzz {

// What a failed check does. The default prints the check and aborts.
using CheckHandler = void (*)(const std::string& message);
void set_check_handler(CheckHandler handler);

[[noreturn]] void check_failed(const char* what, const char* file, int line);

#define FUZZ_CHECK(condition) ((condition) ? void() : ::fuzz::check_failed(#condition, __FILE__, __LINE__))

// Takes an input apart front to back; past its end every take gives zeros
// and empty bytes, so a short input is still a whole case.
class Input {
public:
    Input(const uint8_t* data, size_t size) : bytes_(data, size) {}

    bool empty() const { return at_ >= bytes_.size(); }
    size_t left() const { return bytes_.size() - at_; }
    uint8_t byte();
    bool flag() { return (byte() & 1) != 0; }
    // A value 0..n-1 (n > 0).
    unsigned below(unsigned n) { return byte() % n; }
    // Up to n bytes.
    std::span<const uint8_t> bytes(size_t n);
    std::span<const uint8_t> rest() { return bytes(left()); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

inline std::string_view as_text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline std::span<const uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A temporary directory of this process, made on first use and emptied at
// the start of every case. While a DriveC lives, it is drive C: (the
// current directory of the program, where its own files are found).
const std::string& workspace();
void clear_workspace();

class DriveC {
public:
    DriveC();

private:
    test::ScopedEnv drive_;
};

// Files of the workspace by their exact names.
void put_file(std::string_view name, std::span<const uint8_t> bytes);
std::optional<std::string> file_text(std::string_view name);
// Names of the workspace's entries, sorted.
std::vector<std::string> workspace_entries();

// Every piece of program-wide state the targets touch, back to start-up:
// screen, keyboard, message lines, configuration, codeplug, line files,
// archive index, injected file errors.
void reset_program_state();

}  // namespace fuzz
