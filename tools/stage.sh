# Sourced by the build and CI scripts: `stage NAME COMMAND...` runs the
# command, prints how long it took, and with KORVALIS_STAGE_TIMES naming a
# file appends the stage's line there for a summary at the end of the run.
# The command's exit status is the stage's.
stage() {
  local name=$1
  shift
  local started=$SECONDS status=0
  "$@" || status=$?
  local took=$((SECONDS - started))
  local line
  line=$(printf '%-17s %4d min %02d s%s' "$name" $((took / 60)) $((took % 60)) \
    "$([ "$status" -eq 0 ] || echo "  (failed, exit $status)")")
  echo "==> stage $line"
  if [ -n "${KORVALIS_STAGE_TIMES:-}" ]; then echo "$line" >>"$KORVALIS_STAGE_TIMES"; fi
  return "$status"
}
