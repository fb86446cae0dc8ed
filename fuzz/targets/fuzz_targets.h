// The fuzz targets: one entry point per parser of input from outside the
// program (its files, the bus, the terminal). Each takes one input, runs
// the parser on it as the program does and checks what must hold.
//
// fuzz/CMakeLists.txt builds one libFuzzer program per entry of kTargets;
// the unit tests replay fuzz/corpus/<name>/ through the same entries.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

void fuzz_config(const uint8_t* data, size_t size);
void fuzz_line_file(const uint8_t* data, size_t size);
void fuzz_model_file(const uint8_t* data, size_t size);
void fuzz_defaults_file(const uint8_t* data, size_t size);
void fuzz_title_file(const uint8_t* data, size_t size);
void fuzz_help_file(const uint8_t* data, size_t size);
void fuzz_bus_reply(const uint8_t* data, size_t size);
void fuzz_bus_line(const uint8_t* data, size_t size);
void fuzz_serial_input(const uint8_t* data, size_t size);
void fuzz_key_input(const uint8_t* data, size_t size);
void fuzz_archive_index(const uint8_t* data, size_t size);
void fuzz_archive_file(const uint8_t* data, size_t size);
void fuzz_mode_page(const uint8_t* data, size_t size);
void fuzz_codeplug(const uint8_t* data, size_t size);
// Where the archive tool is built (it needs nlohmann-json).
void fuzz_archive_tool(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // also the corpus folder and the fuzzer's name
    void (*run)(const uint8_t* data, size_t size);
};

inline constexpr Target kTargets[] = {
    {"config", fuzz_config},
    {"line_file", fuzz_line_file},
    {"model_file", fuzz_model_file},
    {"defaults_file", fuzz_defaults_file},
    {"title_file", fuzz_title_file},
    {"help_file", fuzz_help_file},
    {"bus_reply", fuzz_bus_reply},
    {"bus_line", fuzz_bus_line},
    {"serial_input", fuzz_serial_input},
    {"key_input", fuzz_key_input},
    {"archive_index", fuzz_archive_index},
    {"archive_file", fuzz_archive_file},
    {"mode_page", fuzz_mode_page},
    {"codeplug", fuzz_codeplug},
#ifdef KORVALIS_ARCHIVE_TOOL
    {"archive_tool", fuzz_archive_tool},
#endif
};

}  // namespace fuzz
