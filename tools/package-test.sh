#!/usr/bin/env bash
# Builds the Debian package in a build directory, checks it with lintian
# (when installed), unpacks it into a scratch root and runs what it
# installed: korvalis --version, korvalis-archive --help, the tools' JSON
# schemas, and the program itself in tmux from a fresh per-user directory
# until the main menu shows.
set -euo pipefail
build=${1:?usage: package-test.sh BUILD_DIR}
root=$(mktemp -d /tmp/korvalis-package-XXXXXX)
socket="korvalis-package-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  # tmux leaves the socket of a server that ended.
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$root"
}
trap cleanup EXIT

(cd "$build" && rm -f korvalis_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/korvalis_*.deb)
echo "package: $(basename "$deb")"
if command -v lintian >/dev/null 2>&1; then
  # Errors fail the test; warnings are listed.
  lintian --tag-display-limit 0 "$deb" | tee "$root/lintian.txt" || true
  if grep -q '^E:' "$root/lintian.txt"; then
    echo "lintian reports errors" >&2
    exit 1
  fi
fi

dpkg-deb -x "$deb" "$root/install"
bin="$root/install/usr/bin"
"$bin/korvalis" --version | grep -qx "korvalis [0-9.]*"
"$bin/korvalis-archive" --help | grep -q "show"
for command in korvalis korvalis-sim korvalis-selector korvalis-archive; do
  "$bin/$command" --version | grep -qx "$command [0-9.]*"
  "$bin/$command" --help >/dev/null
done
# The command-line tools' JSON schemas, where their pages say they are.
for schema in archive-export korvalis-station; do
  file="$root/install/usr/share/korvalis/$schema.schema.json"
  if ! grep -q '"\$schema": "https://json-schema.org/' "$file" 2>/dev/null; then
    echo "$schema.schema.json is not installed in /usr/share/korvalis" >&2
    exit 1
  fi
done
# Every installed page shows, the links among them too.
if command -v man >/dev/null 2>&1; then
  for page in "$root"/install/usr/share/man/man1/*.1.gz; do
    if ! man -l "$page" >/dev/null 2>&1 || [ ! -s "$(readlink -f "$page")" ]; then
      echo "man -l cannot show $(basename "$page")" >&2
      exit 1
    fi
  done
fi
if "$bin/korvalis" --no-such-option 2>/dev/null; then
  echo "korvalis took an unknown option" >&2
  exit 1
fi

# A user's own regular file in the program directory is kept; the
# installed files appear as links.
own="$root/own"
mkdir -m 700 "$own"
echo "the user's own model table" > "$own/korvalis.mdl"
KORVALIS_HOME="$own" "$bin/korvalis" </dev/null >/dev/null 2>&1 || true
if [ -L "$own/korvalis.mdl" ] || [ "$(cat "$own/korvalis.mdl")" != "the user's own model table" ] ||
   [ ! -L "$own/KORVALIS.HLP" ] || [ ! -e "$own/KORVALIS.HLP" ]; then
  echo "the per-user program directory replaced a user's file or lacks a link" >&2
  exit 1
fi

home="$root/home"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s main \
  "env KORVALIS_HOME='$home' KORVALIS_COM1=/dev/null TERM=xterm-256color '$bin/korvalis'; sleep 30"
shown=""
for _ in $(seq 40); do
  sleep 0.25
  shown=$(tmux -L "$socket" capture-pane -p -t main)
  if grep -q "MAIN MENU" <<<"$shown"; then
    # Leave in order: F10, then F10 in the exit box.
    tmux -L "$socket" send-keys -t main F10
    sleep 0.3
    tmux -L "$socket" send-keys -t main F10
    sleep 0.3
    [ -d "$home" ] && [ -L "$home/KORVALS2.EXE" ] && [ "$(stat -c %a "$home")" = 700 ] || {
      echo "the per-user program directory is not as expected" >&2
      exit 1
    }
    echo "installed program reached the main menu from a fresh KORVALIS_HOME"
    exit 0
  fi
  # The title page (and a first start's setup) wait for a key: Enter on
  # the title page, F10 out of setup.
  if grep -q "SETUP" <<<"$shown"; then
    tmux -L "$socket" send-keys -t main F10
  else
    tmux -L "$socket" send-keys -t main Enter
  fi
done
echo "the installed program did not reach the main menu; last screen:" >&2
echo "$shown" >&2
exit 1
