#!/usr/bin/env bash
# Installs packages and builds. The service host is not there yet, so this only builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
echo "Built. The service host is not part of the build yet."
