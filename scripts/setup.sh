#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt: every list (run, build, test), or only the
# lists named on the command line (`scripts/setup.sh run`). Safe to run again.
# Run through sudo (or by a user whom it has to call sudo for), it also adds that user to group
# firebird: the installations' databases keep the system's Firebird lock folder, which the
# server package gives to that group (see scripts/run.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
lists=("$@")
if [ ${#lists[@]} -eq 0 ]; then lists=(run build test); fi
for l in "${lists[@]}"; do
  if ! grep -qx "\[$l\]" "$here/packages.txt"; then
    echo "setup.sh: no list [$l] in scripts/packages.txt (lists: run, build, test)" >&2
    exit 2
  fi
done
# The lines of the chosen lists, without comments and blanks.
mapfile -t pkgs < <(awk -v want=" ${lists[*]} " '
  { sub(/#.*/, ""); gsub(/^[ \t]+|[ \t]+$/, "") }
  /^\[[a-z]+\]$/ { list = substr($0, 2, length($0) - 2); next }
  $0 != "" && index(want, " " list " ") { print }' "$here/packages.txt")

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
user="${SUDO_USER:-}"
if [ "$(id -u)" -ne 0 ]; then
  # Nothing to install: a user who is not root needs nothing more for the build and the tests.
  if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
  if ! command -v sudo >/dev/null; then
    echo "setup.sh: installing ${missing[*]} needs root, and sudo is not installed: run scripts/setup.sh as root" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
  user="$(id -un)"
fi

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Server packages (firebird3.0-server) would start a system service on install: the tests run
  # servers of their own, so no service is started while installing.
  policy=/usr/sbin/policy-rc.d
  made_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
    "${sudo_cmd[@]}" chmod 755 "$policy"
    made_policy=1
  fi
  cleanup() { if [ "$made_policy" = 1 ]; then "${sudo_cmd[@]}" rm -f "$policy"; fi; }
  trap cleanup EXIT
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ -n "$user" ] && [ "$user" != root ] && getent group firebird >/dev/null &&
   ! id -nG "$user" | tr ' ' '\n' | grep -qx firebird; then
  "${sudo_cmd[@]}" usermod -a -G firebird "$user"
  echo "setup.sh: added $user to group firebird (the Firebird lock folder); log in again for it to take effect"
fi
