// The libFuzzer program of one target, named by KORVALIS_FUZZ_ENTRY.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::KORVALIS_FUZZ_ENTRY(data, size);
    return 0;
}
