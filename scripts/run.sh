#!/usr/bin/env bash
# Installs packages, builds, and runs the service host on 127.0.0.1 with libquenzo.so and
# libdrapel.so. PORT (default 8080) and ADDRESS override the listening address. The first run
# also makes the demonstration installation "demo" under build/ (see README.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
# The demonstration installation (made once): service.ini, htdocs/demo/Config.ini, dados/demo.fdb.
"$build/bin/erp-demo"
exec "$build/bin/erp-host" --address "${ADDRESS:-127.0.0.1}" --port "${PORT:-8080}"
