#!/usr/bin/env bash
# Builds the program and starts it in this terminal from its program
# directory build/dist.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" >/dev/null
cd "$here/build/dist"
exec ./KORVALIS
