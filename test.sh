#!/usr/bin/env bash
# Builds everything and runs every test: unit, screen and end-to-end.
# KORVALIS_WERROR=ON turns compiler warnings into errors.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${KORVALIS_BUILD_DIR:-$here/build}
. "$here/tools/packages.sh"
ensure_packages "${korvalis_test_packages[@]}"
. "$here/tools/generator.sh"
. "$here/tools/stage.sh"
# shellcheck disable=SC2046
cmake -S "$here" -B "$build" $(cmake_generator_args "$build") -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIS_WERROR="${KORVALIS_WERROR:-OFF}" -DBUILD_TESTING=ON
stage build cmake --build "$build" -j"$(nproc)"
# Three tests at once for each core. The simulator and end-to-end tests,
# nearly all of the suite's time, wait on the bus (its quiet times and
# time-outs) rather than on a core: three a core leave two cores idle most
# of the time, clear of the bus's real-time limits (an echo within 17 ms)
# that a starved simulator or program would miss. (The sanitizer run takes
# two a core: its programs need more of a core.)
stage tests ctest --test-dir "$build" --output-on-failure -j"${KORVALIS_TEST_JOBS:-$((3 * $(nproc)))}"
