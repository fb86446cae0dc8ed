#!/usr/bin/env bash
# The second CI configuration: the whole suite built with AddressSanitizer
# and UndefinedBehaviorSanitizer, every test run. Any sanitizer report fails
# it, also one written by the program or the simulator that an end-to-end
# test ran in tmux, where nobody reads its standard error: every report goes
# to a file in the build's report directory, which must stay empty.
#
# KORVALIS_ASAN_BUILD_DIR (default build-asan) and KORVALIS_JOBS (default
# the number of cores) may be set.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KORVALIS_ASAN_BUILD_DIR:-$here/build-asan}
jobs=${KORVALIS_JOBS:-$(nproc)}
# Two tests at once for each core: they wait on the bus, not on a core.
# Not three, as test.sh runs them: the sanitizers' programs take more of a
# core, and three a core, on two cores beside a busy machine, missed the
# bus's real-time limits now and then.
test_jobs=${KORVALIS_TEST_JOBS:-$((2 * jobs))}
reports="$build/sanitizer-reports"

. "$here/tools/generator.sh"
. "$here/tools/stage.sh"
# -O0 and line tables only (-g1) keep the build quick on a small machine
# (on two cores 5.5 min, where -O1 -g took up to 10) and the reports
# readable: each frame with its function, file and line. The tests wait on
# the bus, not on a core, so the slower code costs them little.
# shellcheck disable=SC2046
cmake -S "$here" -B "$build" $(cmake_generator_args "$build") \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1 -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined" \
  -DKORVALIS_WERROR=OFF
stage "sanitizer build" cmake --build "$build" -j"$jobs"

rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"

# The sanitizers reserve terabytes of address space for their shadow
# memory, so no instrumented program starts under an address-space limit:
# the launcher's memory-limit test runs in the normal configuration only.
# The end-to-end READ and PROGRAM round of the two largest sample stations
# (110 modes, and the trunked one), and the command line's read of them
# against the screens', are the same code as the other stations' cases,
# only longer on the bus: they too run in the normal configuration only,
# so the sanitizer run stays within its time.
not_here=(
  LauncherTest.RefusesWhenTheEightBlocksDoNotFit
  Stations/ReadProgramE2E.TheStationHoldsItsAfterImage/uhf1_110_digital_b
  Stations/ReadProgramE2E.TheStationHoldsItsAfterImage/t801_trunked_tone_b
  Stations/StationCommandRead.EqualsWhatReadAndSaveWrite/uhf1_110_digital_b
  Stations/StationCommandRead.EqualsWhatReadAndSaveWrite/t801_trunked_tone_b
)
# The names whole, their dots taken as dots.
exclude=$(printf '%s\n' "${not_here[@]}" | sed 's/\./\\./g; s/.*/^&$/' | paste -sd '|')
status=0
stage "sanitizer tests" ctest --test-dir "$build" --output-on-failure -j"$test_jobs" -E "$exclude" ||
  status=$?

# An instrumented program whose terminal an end-to-end test closed can hang
# in the leak check at its exit (the hang-up's SIGCONT cancels the tracer's
# stop) and spin for good; the tests end such programs while they run
# (tests/support/stuck_leak_checks.h), and here the last of them, traced by
# their own child and of this run.
for status_file in /proc/[0-9]*/status; do
  pid=${status_file#/proc/}
  pid=${pid%/status}
  tracer=$(awk '/^TracerPid:/ {print $2}' "$status_file" 2>/dev/null || true)
  [ -n "$tracer" ] && [ "$tracer" != 0 ] || continue
  [ "$(awk '/^PPid:/ {print $2}' "/proc/$tracer/status" 2>/dev/null || true)" = "$pid" ] || continue
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "ASAN_OPTIONS=$ASAN_OPTIONS" || continue
  kill -9 "$pid" "$tracer" 2>/dev/null || true
done

if compgen -G "$reports/*" >/dev/null; then
  echo "Sanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "==== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
exit "$status"
