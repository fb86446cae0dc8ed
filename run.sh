#!/usr/bin/env bash
# Builds the program and starts it in this terminal from its program
# directory build/dist.
#
# With KORVALIS_COM1 set, the program talks to that serial device (a real
# interface box). Otherwise it talks to the station simulator, started here
# with the sample station named by KORVALIS_STATION (default
# stations/vhf2_tone_b.stn); turn its selector from another terminal with
#     build/dist/korvalis-selector 3
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" >/dev/null
dist="$here/build/dist"
cd "$dist"

if [ -n "${KORVALIS_COM1:-}" ]; then
  exec ./KORVALIS
fi

station=${KORVALIS_STATION:-stations/vhf2_tone_b.stn}
control="$dist/.sim-control"
link="$dist/.sim-com1"
rm -f "$control" "$link"
mkfifo "$control"
./korvalis-sim --pace --link "$link" --control "$control" "$station" >"$dist/sim.log" 2>&1 </dev/null &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -f "$control" "$link"' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
if [ ! -e "$link" ]; then
  echo "The station simulator did not start; see $dist/sim.log" >&2
  exit 1
fi
KORVALIS_COM1="$link" ./KORVALIS
