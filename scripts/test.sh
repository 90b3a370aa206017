#!/usr/bin/env bash
# Fresh machine to green: installs packages, builds, runs every test suite.
# A skipped test proves nothing: any skip fails the run, naming the tests and why they skipped,
# unless ERP_ALLOW_SKIPS=1 lets skips through.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
cd "$build"
results="$build/Testing/results.xml"
rm -f "$results"
rc=0
ctest --output-on-failure -j "$(nproc)" --timeout 600 --output-junit "$results" || rc=$?

# One line per skipped test: its name and the message GoogleTest printed after "Skipped".
skips=$(python3 - "$results" <<'EOF'
import sys
import xml.etree.ElementTree as ET

for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.find("skipped") is None and case.get("status") not in ("notrun", "disabled"):
        continue
    reason, taking = [], False
    for line in (case.findtext("system-out") or "").splitlines():
        if line.startswith("["):
            taking = False
        elif taking and line.strip():
            reason.append(line.strip())
        elif line.endswith(": Skipped"):
            taking = True
    print(f"  {case.get('name')}: {' '.join(reason) or 'no reason given'}")
EOF
)
if [ -n "$skips" ]; then
  if [ "${ERP_ALLOW_SKIPS:-0}" = 1 ]; then
    printf 'Skipped tests (allowed by ERP_ALLOW_SKIPS=1):\n%s\n' "$skips" >&2
  else
    printf 'Skipped tests (set ERP_ALLOW_SKIPS=1 to allow skips):\n%s\n' "$skips" >&2
    [ "$rc" -ne 0 ] || rc=1
  fi
fi
exit "$rc"
