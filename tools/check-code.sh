#!/usr/bin/env bash
# The habits CI keeps: every C++ file formatted as .clang-format says, and
# clang-tidy (.clang-tidy) without a finding on the program's own code.
# Usage: tools/check-code.sh BUILD_DIR, a build directory configured by
# CMake (it writes compile_commands.json there). KORVALIS_JOBS sets how many
# clang-tidy runs at once (default: the number of cores).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: check-code.sh BUILD_DIR}" && pwd)
cd "$here"
. tools/code-files.sh
status=0
bash tools/format.sh --check || status=1

[ -f "$build/compile_commands.json" ] || { echo "check-code.sh: no compile_commands.json in $build" >&2; exit 2; }
command -v clang-tidy >/dev/null || { echo "check-code.sh: clang-tidy is not installed" >&2; exit 2; }
mapfile -t sources < <(code_files program | grep '\.cpp$')
echo "clang-tidy on ${#sources[@]} files"
# The compiler's own warnings are the build's business (g++ with -Werror);
# here only the checks of .clang-tidy count.
if ! printf '%s\0' "${sources[@]}" |
    xargs -0 -n 4 -P "${KORVALIS_JOBS:-$(nproc)}" clang-tidy -p "$build" --quiet --extra-arg=-Wno-everything; then
  status=1
fi
exit "$status"
