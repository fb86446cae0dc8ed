# Sourced by run.sh, test.sh and .ci/run: the Debian packages each needs,
# and `ensure_packages NAME...`, which installs those that are missing (with
# sudo when not root), after saying which. On a machine without dpkg it
# leaves the checking to the build.
korvalis_run_packages=(g++ cmake make libncurses-dev ncurses-base libssl-dev)
# The command-line tools (korvalis-archive, korvalis-station) need these too.
korvalis_tool_packages=(libcli11-dev nlohmann-json3-dev)
korvalis_test_packages=("${korvalis_run_packages[@]}" "${korvalis_tool_packages[@]}" ninja-build libgtest-dev
                        tmux locales mandoc)
korvalis_ci_packages=("${korvalis_test_packages[@]}" lintian dpkg-dev clang-format clang-tidy)

ensure_packages() {
  command -v dpkg >/dev/null 2>&1 || return 0
  local missing=() p
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing the Debian packages this needs and the machine lacks: ${missing[*]}" >&2
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
