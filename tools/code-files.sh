# Sourced by format.sh and check-code.sh: `code_files all` lists every C++
# file of the tree, `code_files program` the program's own code (every
# folder of a floor, cli/ and launcher/), paths relative to the root.
korvalis_program_folders=(platform config ui bus radio archive editor print service setup shell cli launcher)

code_files() {
  local which=$1 list
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
  else
    list=$(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
  fi
  if [ "$which" = program ]; then
    local folders
    folders=$(IFS='|'; echo "${korvalis_program_folders[*]}")
    grep -E "^($folders)/[^/]+$" <<<"$list" || true
  else
    # Files of build directories are never the tree's own.
    grep -vE '^build[^/]*/' <<<"$list" || true
  fi
}
