// A test helper: saves one kind of file on drive C: (KORVALIS_DRIVE_C)
// again and again, the two versions in turn, until it is killed.
//
//     korvalis-test-writer KIND
//
// It writes "R" to standard output as it starts saving, so the test knows
// the saves are under way before it picks its moment to kill, and "S" after
// each save that completed, so the test can measure how long a save takes
// on this machine. Nobody need read the "S"s: a closed or full pipe does not
// stop the saves.
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "save_kinds.h"

int main(int argc, char** argv) {
    const test::saves::KindInfo* kind = argc == 2 ? test::saves::find_kind(argv[1]) : nullptr;
    if (kind == nullptr) {
        std::fprintf(stderr, "usage: korvalis-test-writer config|line_file|archive_index|archive_file|mode_page\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    if (::write(STDOUT_FILENO, "R", 1) != 1) return 1;
    ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    for (int version = 1;; version ^= 1) {
        if (!test::saves::save(kind->kind, version)) {
            std::fprintf(stderr, "korvalis-test-writer: a save of %s failed\n", kind->name);
            return 1;
        }
        [[maybe_unused]] const ssize_t told = ::write(STDOUT_FILENO, "S", 1);
    }
}
