#!/usr/bin/env bash
# Installs packages, builds, and runs the service host on 127.0.0.1 with libquenzo.so and
# libdrapel.so. PORT (default 8080) and ADDRESS override the listening address. The first run
# also makes the demonstration installation "demo" under build/ (see README.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# The demo's database, like any installation's, keeps the system's Firebird lock folder, which the
# server package keeps for group firebird (0770): without it erp-demo would stop on
# "Permission denied".
lock="${FIREBIRD_LOCK:-/tmp/firebird}"
check_lock() {
  if [ -e "$lock" ] && ! { [ -r "$lock" ] && [ -w "$lock" ] && [ -x "$lock" ]; }; then
    echo "run.sh: $(id -un) cannot use the Firebird lock folder $lock (group firebird): run 'sudo scripts/setup.sh' or, as root, 'usermod -a -G firebird $(id -un)', then log in again" >&2
    exit 1
  fi
}
check_lock
"$root/scripts/setup.sh"
check_lock  # the set-up may have just made it
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
# The demonstration installation (made once): service.ini, htdocs/demo/Config.ini, dados/demo.fdb.
"$build/bin/erp-demo"
exec "$build/bin/erp-host" --address "${ADDRESS:-127.0.0.1}" --port "${PORT:-8080}"
