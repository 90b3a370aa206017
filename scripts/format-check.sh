#!/usr/bin/env bash
# Every C++ source of the tree as .clang-format has it, but the files of scripts/format-exempt.txt.
# Prints each file that differs and fails; `scripts/format-check.sh --fix` rewrites them instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fix=0
[ "${1:-}" = --fix ] && fix=1
exempt=$(grep -v '^#' scripts/format-exempt.txt || true)
declare -A skip
for f in $exempt; do skip[$f]=1; done
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h')
else
  files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##' | sort)
fi
bad=0
for f in $files; do
  [ -f "$f" ] || continue
  case "$f" in build*/*|tests/ref/*) continue ;; esac
  [ -z "${skip[$f]:-}" ] || continue
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then
    if [ "$fix" = 1 ]; then
      clang-format --style=file -i "$f"
    else
      echo "not formatted: $f (scripts/format-check.sh --fix)"
      bad=1
    fi
  fi
done
# A listed file that is gone or already formatted leaves the list.
for f in $exempt; do
  if [ ! -f "$f" ]; then echo "format-exempt.txt lists a missing file: $f"; bad=1
  elif clang-format --style=file "$f" | cmp -s - "$f"; then echo "format-exempt.txt lists a formatted file: $f"; bad=1
  fi
done
exit "$bad"
