#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs every one for SECONDS
# (default 60), several at a time, then prints per target the executions,
# the coverage reached and the faults found.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#
# KORVALIS_FUZZ_BUILD_DIR (default build-fuzz) and KORVALIS_FUZZ_JOBS (how
# many targets run at once, default 8) may be set. Each target works on a
# copy of its seed corpus in the build directory, so the seeds in
# fuzz/corpus change only by hand: a fault's input is kept in the build's
# artifacts/<target>/, and belongs in the seed corpus once the fault is fixed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
build=${KORVALIS_FUZZ_BUILD_DIR:-$here/build-fuzz}
jobs=${KORVALIS_FUZZ_JOBS:-8}

CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -DKORVALIS_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzzers -j"$(nproc)" >/dev/null

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi

# Files the targets write go to memory where it is available, into a
# directory of this run's own: a target that fails leaves its workspace
# behind, and this goes with it.
base=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
TMPDIR=$(mktemp -d "$base/korvalis-fuzz-run.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
  local name=$1
  local work="$build/fuzz-work/$name" artifacts="$build/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  cp -n "$here/fuzz/corpus/$name"/* "$work"/ 2>/dev/null || true
  # -timeout: an input that takes longer is a hang, a fault like a crash.
  "$build/fuzz/fuzz_$name" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    >"$build/fuzz-$name.log" 2>&1 || true
}

running=0
for name in "${targets[@]}"; do
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

printf '%-16s %12s %8s %8s %8s %7s\n' target executions exec/s cov ft faults
for name in "${targets[@]}"; do
  log="$build/fuzz-$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -1)
  cov=$(echo "$last" | awk '{print $2}')
  ft=$(echo "$last" | awk '{print $4}')
  faults=$(find "$build/artifacts/$name" -type f | wc -l)
  printf '%-16s %12s %8s %8s %8s %7s\n' "$name" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "$faults"
done
found=$(find "$build/artifacts" -type f | wc -l)
if [ "$found" -gt 0 ]; then
  echo "Faults found: inputs in $build/artifacts, logs in $build/fuzz-<target>.log" >&2
  exit 1
fi
