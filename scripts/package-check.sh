#!/usr/bin/env bash
# The package builds from the installed targets alone: a fresh build folder is configured, only the
# target `installed` is built (what `cmake --install` takes; no `all`, no test), the package is made
# from it, and it holds every file of the package made from the whole build (BUILD_DIR), the report
# templates and the NF-e schemas included. Prints the differences and ends with 1 when one lacks a
# file the other has. The fresh folder is removed at the end.
#   BUILD_DIR=build scripts/package-check.sh [FRESH]    (FRESH: default BUILD_DIR-installed)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
fresh="${1:-$build-installed}"
work="$(mktemp -d)"
trap 'rm -rf "$work" "$fresh"' EXIT
rm -rf "$fresh"

# Configured as the whole build was: its build type and compiler launchers (ccache, when it had one).
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
options=(-DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)")
for launcher in CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER; do
  if [ -n "$(cached $launcher)" ]; then options+=("-D$launcher=$(cached $launcher)"); fi
done
cmake -S "$root" -B "$fresh" -G Ninja "${options[@]}" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$fresh" -j "$(nproc)" --target installed >"$work/build.log" || { tail -50 "$work/build.log"; exit 1; }
if [ -n "$(find "$fresh/tests" "$fresh/bench" -type f -name 'test_*' -perm -u+x 2>/dev/null | head -1)" ]; then
  echo "package-check: target installed built test programs too" >&2
  exit 1
fi

whole="$(BUILD_DIR="$build" "$root/scripts/package-deb.sh" "$work/whole")"
alone="$(BUILD_DIR="$fresh" "$root/scripts/package-deb.sh" "$work/alone")"
files() { dpkg-deb -c "$1" | awk '{print $6}' | sort; }
if ! diff <(files "$whole") <(files "$alone") >"$work/diff"; then
  echo "package-check: the package of the installed targets alone differs from the whole build's (< whole, > alone):" >&2
  cat "$work/diff" >&2
  exit 1
fi
echo "package-check: $(files "$alone" | grep -vc '/$') files, the same from the installed targets alone"
