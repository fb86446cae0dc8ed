#!/usr/bin/env bash
# Formats every C++ file of the tree with clang-format (.clang-format at the
# root, sim/.clang-format for the simulator). With --check it changes
# nothing and fails listing the files that differ from their formatted form.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
. tools/code-files.sh
check=false
[ "${1:-}" = "--check" ] && check=true
command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed" >&2; exit 2; }

mapfile -t files < <(code_files all)
if ! $check; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format -i
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  clang-format "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (tools/format.sh formats them):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "Formatting holds (${#files[@]} files)"
