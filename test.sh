#!/usr/bin/env bash
# Builds everything and runs every test: unit, screen and end-to-end.
# KORVALIS_WERROR=ON turns compiler warnings into errors.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${KORVALIS_BUILD_DIR:-$here/build}
. "$here/tools/generator.sh"
# shellcheck disable=SC2046
cmake -S "$here" -B "$build" $(cmake_generator_args "$build") -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIS_WERROR="${KORVALIS_WERROR:-OFF}" -DBUILD_TESTING=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
