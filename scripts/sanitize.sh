#!/usr/bin/env bash
# Builds into ./build-asan (or $BUILD_DIR) with the sanitizers of $ERP_SANITIZE
# (default address,undefined) and runs every suite under them. Each process the suites
# start (erp-host, erp-demo, helper programs) writes its report under
# <build>/sanitizer-logs, since the tests do not look at how those end; any report
# there fails the run. Extra arguments go to ctest; $BUILD_TARGETS limits the build to what
# those tests need (CI: BUILD_TARGETS=test_host scripts/sanitize.sh -L host).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-asan}"
BUILD_DIR="$build" "$root/scripts/build.sh" -DERP_SANITIZE="${ERP_SANITIZE:-address,undefined}"

logs="$build/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
# Whole stacks at each allocation: the fast unwinder stops in libraries built without
# frame pointers, and the suppressions match on the library that allocated.
export ASAN_OPTIONS="halt_on_error=1:print_stacktrace=1:detect_leaks=1:log_path=$logs/asan:log_exe_name=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:fast_unwind_on_malloc=0:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan:log_exe_name=1"

cd "$build"
rc=0
ctest --output-on-failure -j "$(nproc)" --timeout 900 "$@" || rc=$?
if grep -lE "ERROR: |runtime error:" "$logs"/* >/dev/null 2>&1; then
    echo "Sanitizer reports:" >&2
    for f in $(grep -lE "ERROR: |runtime error:" "$logs"/*); do
        echo "== $f" >&2
        cat "$f" >&2
    done
    rc=1
fi
exit "$rc"
