#!/usr/bin/env bash
# Builds the program and starts it in this terminal from its program
# directory build/dist.
#
# With KORVALIS_COM1 set, the program talks to that serial device (a real
# interface box). Otherwise it talks to the station simulator, started here
# with the sample station named by KORVALIS_STATION (default
# stations/vhf2_tone_b.stn); turn its selector from another terminal with
#     build/dist/korvalis-selector 3
#
# Each run keeps the simulator's control socket, the COM 1 link and the
# simulator's log in a private directory of its own (see
# sim/korvalis-runs.sh), removed when the run ends, so several runs (in one
# checkout or several) never meet. A hang-up, Ctrl-C sent to this script or
# a kill is passed on to the program, which ends in order.
#
# With --simulator, only the simulator runs (until Ctrl-C), for
# korvalis-station, which needs the serial port to itself: the run prints
# the port to give it and the selector command that turns the selector.
set -euo pipefail
simulator_only=
case "${1:-}" in
  "") ;;
  --simulator) simulator_only=1 ;;
  *) echo "usage: run.sh [--simulator]" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${KORVALIS_BUILD_DIR:-$here/build}

# Only what running the program needs; the tests (and GoogleTest) are
# test.sh's business. A build directory that exists is taken as it is.
. "$here/tools/packages.sh"
packages=("${korvalis_run_packages[@]}")
[ -z "$simulator_only" ] || packages+=("${korvalis_tool_packages[@]}")
ensure_packages "${packages[@]}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  . "$here/tools/generator.sh"
  # shellcheck disable=SC2046
  cmake -S "$here" -B "$build" $(cmake_generator_args "$build") -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
fi
echo "Building the program in $build ..."
targets=(korvals2 korvalis_launcher korvalis_help korvalis-sim)
if [ -n "$simulator_only" ]; then
  # A build directory made before the tools' libraries were there looks
  # for them again.
  grep -q korvalis-station < <(cmake --build "$build" --target help) || cmake "$build" >/dev/null
  targets+=(korvalis-station korvalis-archive)
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
dist="$build/dist"
cd "$dist"

if [ -n "${KORVALIS_COM1:-}" ] && [ -z "$simulator_only" ]; then
  exec ./KORVALIS
fi

. "$dist/korvalis-runs.sh"
runs=$(korvalis_runs_dir)
korvalis_remove_stale_runs "$runs"
# Registered under its final name only once it names its run.sh, so a
# start beside it never takes it for a dead run.
new=$(mktemp -d "$runs/new.XXXXXX")
station=${KORVALIS_STATION:-stations/vhf2_tone_b.stn}
echo $$ > "$new/pid"
echo "$station  since $(date +%H:%M:%S)  in $here" > "$new/info"
run="$runs/run.${new##*.}"
mv "$new" "$run"
control="$run/control"
link="$run/com1"

sim=
program=
finish() {
  if [ -n "$sim" ]; then
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
  fi
  rm -rf "$run"
}
trap finish EXIT
# Passed on to the program, which unwinds and puts the terminal back.
pass_on() {
  if [ -n "$program" ]; then kill -"$1" "$program" 2>/dev/null || true; else exit 1; fi
}
trap 'pass_on HUP' HUP
trap 'pass_on INT' INT
trap 'pass_on TERM' TERM

./korvalis-sim --pace --link "$link" --control "$control" "$station" >"$run/sim.log" 2>&1 </dev/null &
sim=$!
echo "$sim" > "$run/sim.pid"
for _ in $(seq 50); do [ -e "$link" ] && [ -S "$control" ] && break; sleep 0.1; done
if [ ! -e "$link" ] || [ ! -S "$control" ]; then
  echo "The station simulator did not start:" >&2
  cat "$run/sim.log" >&2
  exit 1
fi

if [ -n "$simulator_only" ]; then
  cat <<EOF
The station simulator runs with $station on
    $link
until Ctrl-C. In another terminal, in the program directory $dist:
    ./korvalis-station --port $link --selector-command './korvalis-selector %d' probe
EOF
  trap 'exit 0' INT TERM HUP
  wait "$sim" || true
  sim=
  exit 0
fi

# In the background so the traps run at once, yet on this terminal: a
# script's background job would otherwise read from /dev/null.
exec 3<&0
KORVALIS_COM1="$link" KORVALIS_SIM_CONTROL="$control" ./KORVALIS <&3 3<&- &
program=$!
exec 3<&-
status=0
while :; do
  wait "$program" && status=0 || status=$?
  kill -0 "$program" 2>/dev/null || break
done
program=
exit "$status"
