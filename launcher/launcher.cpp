// KORVALIS: checks that the main program will have memory to run in, then
// replaces itself with KORVALS2.EXE from the current directory. A lone
// --help or --version is answered; other arguments are not passed on, its
// environment is.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

#include "korvalis_version.h"

namespace {

constexpr size_t kBlockSize = 32767;
constexpr int kBlockCount = 8;
constexpr size_t kPageSize = 4096;

// Exit statuses, after the DOS error codes they stand for.
constexpr int kExitInsufficientMemory = 8;
constexpr int kExitStartFailed = 2;  // file not found, or it would not load

// Kept where the compiler must assume someone looks, so the allocations
// cannot be optimised away.
std::array<void* volatile, kBlockCount> blocks{};

// Asks for the blocks one after another, keeping each, and stops at the
// first refusal. Each block is touched so that its memory is really taken.
int take_blocks() {
    int taken = 0;
    while (taken < kBlockCount) {
        void* block = std::malloc(kBlockSize);
        if (block == nullptr) break;
        auto* bytes = static_cast<volatile unsigned char*>(block);
        for (size_t i = 0; i < kBlockSize; i += kPageSize) bytes[i] = 1;
        blocks[taken++] = block;
    }
    return taken;
}

void return_blocks(int taken) {
    for (int i = 0; i < taken; ++i) {
        std::free(blocks[i]);
        blocks[i] = nullptr;
    }
}

}  // namespace

extern char** environ;

int main(int argc, char** argv) {
    if (argc == 2) {
        const std::string_view arg = argv[1];
        if (arg == "--version") {
            std::printf("KORVALIS %s\n", KORVALIS_VERSION);
            return 0;
        }
        if (arg == "--help") {
            std::fputs(
                "usage: KORVALIS [--help | --version]\n"
                "Checks that the main program has memory to run in and starts KORVALS2.EXE\n"
                "from the current directory, the program directory; see korvalis(1).\n",
                stdout);
            return 0;
        }
    }
    const int taken = take_blocks();
    return_blocks(taken);
    if (taken < kBlockCount) {
        std::fputs("Insufficient memory to run KORVALIS\n", stderr);
        return kExitInsufficientMemory;
    }
    // A path with a directory part, so nothing is searched along PATH.
    char name[] = "KORVALS2.EXE";
    char* const program_argv[] = {name, nullptr};
    ::execve("./KORVALS2.EXE", program_argv, environ);
    return kExitStartFailed;
}
