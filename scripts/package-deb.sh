#!/usr/bin/env bash
# Makes the Debian package of a build: the install tree under /opt/erp, the systemd unit, and the
# scripts that make the service user at install and take it away at purge. Its dependencies are
# the [run] list of scripts/packages.txt. Writes OUT (default: the build folder)/erp-mobile_<version>_<arch>.deb
# and prints its path.
#   BUILD_DIR=build scripts/package-deb.sh [OUT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build}"
prefix=/opt/erp

version="$("$build/bin/erp-host" --version | awk '{print $2}')"
arch="$(dpkg --print-architecture)"
depends="$(awk '/^\[/{list=$0; next} list=="[run]" && NF && $1 !~ /^#/ {print $1}' "$root/scripts/packages.txt" | paste -sd, - | sed 's/,/, /g')"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --strip >/dev/null
install -D -m 644 "$root/scripts/erp-host.service" "$stage/lib/systemd/system/erp-host.service"
rm -f "$stage$prefix/bin/service.ini"

mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: erp-mobile
Version: $version
Architecture: $arch
Maintainer: ERP mobile services <erp@localhost>
Section: net
Priority: optional
Depends: $depends
Description: mobile sales and warehouse services of the ERP
 erp-host serves the sales (libquenzo.so) and warehouse (libdrapel.so) libraries over SOAP to the
 devices of the installations under $prefix/htdocs; erp-db-upgrade brings an installation's
 database to the shipped schema, erp-scramble scrambles the values Config.ini and the database
 store, erp-demo makes a demonstration installation.
CONTROL

# The service user; the folders it writes; service.ini with generated secrets when there is none,
# the service user's only, as the host demands (an installation whose stored values were scrambled
# with another key puts that key in it).
cat >"$stage/DEBIAN/postinst" <<POSTINST
#!/bin/sh
set -e
if [ "\$1" = configure ]; then
  getent group erp >/dev/null || groupadd --system erp
  getent passwd erp >/dev/null || useradd --system --gid erp --home-dir $prefix --no-create-home --shell /usr/sbin/nologin erp
  # the Firebird lock folder of embedded databases belongs to group firebird
  if getent group firebird >/dev/null; then usermod -a -G firebird erp; fi
  for d in htdocs dados nfes; do chown erp:erp $prefix/\$d; chmod 750 $prefix/\$d; done
  # the unit's LogsDirectory, made here too for the host run by hand
  install -d -o erp -g erp -m 750 /var/log/erp
  if [ ! -e $prefix/bin/service.ini ]; then
    umask 077
    key=\$(tr -dc 'A-Za-z0-9!#%&*()+=.,;:-' </dev/urandom | head -c 62)
    password=\$(tr -dc 'a-z' </dev/urandom | head -c 9)
    printf '[Service]\nScramblerKey=%s\nDefaultDatabasePassword=%s\n' "\$key" "\$password" >$prefix/bin/service.ini
    chown erp:erp $prefix/bin/service.ini
    chmod 600 $prefix/bin/service.ini
  fi
  if [ -d /run/systemd/system ]; then systemctl daemon-reload || true; fi
fi
POSTINST

cat >"$stage/DEBIAN/prerm" <<PRERM
#!/bin/sh
set -e
if [ -d /run/systemd/system ]; then systemctl stop erp-host.service 2>/dev/null || true; fi
PRERM

# Removing keeps the installations' data; purging takes the generated settings and the user too.
cat >"$stage/DEBIAN/postrm" <<POSTRM
#!/bin/sh
set -e
if [ "\$1" = purge ]; then
  rm -f $prefix/bin/service.ini
  rmdir $prefix/bin $prefix 2>/dev/null || true
  if getent passwd erp >/dev/null; then userdel erp || true; fi
  if getent group erp >/dev/null; then groupdel erp 2>/dev/null || true; fi
fi
if [ -d /run/systemd/system ]; then systemctl daemon-reload || true; fi
POSTRM
chmod 755 "$stage/DEBIAN/postinst" "$stage/DEBIAN/prerm" "$stage/DEBIAN/postrm"

mkdir -p "$out"
deb="$out/erp-mobile_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$stage" "$deb" >/dev/null
echo "$deb"
