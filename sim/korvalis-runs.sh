# Where run.sh registers its runs of the program with the station simulator:
# one private directory per run (its control socket, its COM 1 link, the
# simulator's log), under a runtime directory of this user's own. Sourced by
# run.sh and korvalis-selector.

# The directory holding the runs: $XDG_RUNTIME_DIR/korvalis, else one in the
# temporary directory named by the user id. Made (private) when missing;
# refused when it is not this user's own directory.
korvalis_runs_dir() {
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -d "$XDG_RUNTIME_DIR" ]; then
    runs="$XDG_RUNTIME_DIR/korvalis"
  else
    runs="${TMPDIR:-/tmp}/korvalis-$(id -u)"
  fi
  mkdir -m 700 -p "$runs" 2>/dev/null
  if [ ! -d "$runs" ] || [ -L "$runs" ] || [ ! -O "$runs" ]; then
    echo "korvalis: $runs is not a directory of this user's own" >&2
    return 1
  fi
  printf '%s\n' "$runs"
}

# True while the run registered in directory $1 goes on: its run.sh lives
# and its simulator's control socket is there.
korvalis_run_alive() {
  pid=$(cat "$1/pid" 2>/dev/null) || return 1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ -S "$1/control" ]
}

# Removes the directories of runs that died without cleaning up (a killed
# run.sh, a machine that went down); a simulator left over from one is
# stopped.
korvalis_remove_stale_runs() {
  for run in "$1"/run.*; do
    [ -d "$run" ] || continue
    pid=$(cat "$run/pid" 2>/dev/null) || pid=
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then continue; fi
    sim=$(cat "$run/sim.pid" 2>/dev/null) || sim=
    if [ -n "$sim" ] && [ "$(cat "/proc/$sim/comm" 2>/dev/null)" = korvalis-sim ]; then
      kill "$sim" 2>/dev/null
    fi
    rm -rf "$run"
  done
}
