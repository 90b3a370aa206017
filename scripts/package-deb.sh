#!/usr/bin/env bash
# Makes the Debian package of a build: the install tree under /opt/erp, the systemd unit, the log
# rotation, and the scripts that make the service user at install, restart a running service after
# an upgrade and stop it on removal. The settings an integrator edits (erp-host.json,
# erp-host.server.json, the report templates, the log rotation) are conffiles: an upgrade keeps
# the edits, or asks when the package changed the file too. Its dependencies are the [run] list of
# scripts/packages.txt with the version floors dpkg-shlibdeps finds for the programs, and what
# the unit and the scripts run. Writes OUT (default: the build folder)/erp-mobile_<version>_<arch>.deb
# and prints its path.
#   BUILD_DIR=build [VERSION=1.2.0] [REVISION=1] scripts/package-deb.sh [OUT]
# VERSION defaults to the build's (erp-host --version), REVISION to 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build}"
prefix=/opt/erp

version="${VERSION:-$("$build/bin/erp-host" --version | awk '{print $2}')}-${REVISION:-1}"
arch="$(dpkg --print-architecture)"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --strip >/dev/null
install -D -m 644 "$root/scripts/erp-host.service" "$stage/lib/systemd/system/erp-host.service"
install -D -m 644 "$root/scripts/erp-mobile.logrotate" "$stage/etc/logrotate.d/erp-mobile"
rm -f "$stage$prefix/bin/service.ini"

# The floors of the libraries the programs link (libc6 (>= 2.34), libstdc++6 (>= 12), ...), in
# place of the same packages of the [run] list; the other [run] packages (the server, fonts, time
# zones) as they are; procps for the unit's reload (/bin/kill), passwd for the user.
shlib="$(mktemp -d)"
mkdir -p "$shlib/debian"
printf 'Source: erp-mobile\n\nPackage: erp-mobile\nArchitecture: any\n' >"$shlib/debian/control"
mapfile -t elves < <(find "$stage$prefix/bin" -maxdepth 1 -type f \( -name 'erp-*' -o -name '*.so' \) ! -name '*.json')
floors="$(cd "$shlib" && dpkg-shlibdeps -O -l"$stage$prefix/bin" "${elves[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
rm -rf "$shlib"
depends="$(
  {
    printf '%s\n' "$floors" | tr ',' '\n' | sed 's/^ *//'
    awk '/^\[/{list=$0; next} list=="[run]" && NF && $1 !~ /^#/ {print $1}' "$root/scripts/packages.txt"
    printf 'procps\npasswd\n'
  } | awk 'NF { name=$1; if (!(name in seen)) { seen[name]=1; print } }' | paste -sd, - | sed 's/,/, /g'
)"

# The files an integrator edits, as dpkg keeps them.
( cd "$stage" && find "./$prefix/bin" -maxdepth 1 -name 'erp-host*.json' && find "./$prefix/bin/Relatórios" -type f &&
  echo ./etc/logrotate.d/erp-mobile ) | sed 's|^\./*|/|; s|//*|/|g' | sort >"$stage/conffiles.tmp"

mkdir -p "$stage/DEBIAN"
mv "$stage/conffiles.tmp" "$stage/DEBIAN/conffiles"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: erp-mobile
Version: $version
Architecture: $arch
Maintainer: ERP mobile services <erp@localhost>
Section: net
Priority: optional
Depends: $depends
Recommends: logrotate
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
  if [ -d /run/systemd/system ]; then
    systemctl daemon-reload || true
    # an upgrade restarts a service that was running (prerm left it running)
    if [ -n "\$2" ]; then systemctl try-restart erp-host.service || true; fi
  fi
fi
POSTINST

# Only a removal stops the service; an upgrade restarts it from postinst.
cat >"$stage/DEBIAN/prerm" <<PRERM
#!/bin/sh
set -e
if [ "\$1" = remove ] && [ -d /run/systemd/system ]; then systemctl stop erp-host.service 2>/dev/null || true; fi
PRERM

# Removing and purging keep the installations' data, and with it what the data needs: the user
# that owns it and service.ini, whose key decodes the values it stores (a new key would leave every
# installation unreadable). Purging takes the package's own settings (its conffiles, by dpkg) and
# the logs.
cat >"$stage/DEBIAN/postrm" <<POSTRM
#!/bin/sh
set -e
if [ "\$1" = purge ]; then
  rm -rf /var/log/erp
  echo "erp-mobile: $prefix/htdocs, dados, nfes, bin/service.ini (a chave das instalações) e o usuário erp foram mantidos" >&2
fi
if [ -d /run/systemd/system ]; then systemctl daemon-reload || true; fi
POSTRM
chmod 755 "$stage/DEBIAN/postinst" "$stage/DEBIAN/prerm" "$stage/DEBIAN/postrm"

mkdir -p "$out"
deb="$out/erp-mobile_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$stage" "$deb" >/dev/null
echo "$deb"
