#!/usr/bin/env bash
# The Debian package as an integrator meets it, inside a Debian 12 root booted with systemd
# (systemd-nspawn): version 1 installed and enabled with the demo, its settings edited, version 2
# installed over it (the edits kept, the service running, reload and log rotation working, the
# unit's hardening score), then purged and installed again (the kept installations answer with no
# manual step, no file is left owned by a deleted user). Prints one line per check and ends with 1
# when any fails. Needs root, debootstrap and systemd-container, and reaches Debian's mirror.
#   BUILD_DIR=build scripts/debian-root-check.sh [ROOT]     (ROOT: default BUILD_DIR/raiz12, kept)
set -uo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$src/build}"
dir="${1:-$build/raiz12}"
failed=0
check() { # name, then a command whose success is the check
  local name="$1"; shift
  if "$@" >/dev/null 2>&1; then echo "ok   $name"; else echo "FAIL $name"; failed=1; fi
}

if [ ! -x "$dir/lib/systemd/systemd" ]; then
  debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus bookworm "$dir" http://deb.debian.org/debian >/dev/null
fi
systemd-nspawn -D "$dir" --register=no --keep-unit -b --console=passive >"$build/nspawn.log" 2>&1 &
nspawn=$!
trap 'kill $nspawn 2>/dev/null; wait $nspawn 2>/dev/null' EXIT
leader=
for _ in $(seq 60); do
  leader="$(pgrep -P $nspawn -x systemd || true)"
  if [ -n "$leader" ] && nsenter -t "$leader" -a systemctl is-system-running 2>/dev/null | grep -Eq 'running|degraded'; then break; fi
  sleep 1
done
[ -n "$leader" ] || { echo "FAIL the root did not boot (see $build/nspawn.log)"; exit 1; }
inside() { nsenter -t "$leader" -a "$@"; }

run_list="$(awk '/^\[/{l=$0;next} l=="[run]" && NF && $1 !~ /^#/ {print $1}' "$src/scripts/packages.txt" | tr '\n' ' ')"
inside env DEBIAN_FRONTEND=noninteractive sh -c "apt-get update -q && apt-get install -yq --no-install-recommends $run_list logrotate curl" >/dev/null

# Two versions of the same build: only the revision differs.
for r in 1 2; do BUILD_DIR="$build" REVISION=$r "$src/scripts/package-deb.sh" "$dir/root" >/dev/null; done
deb1="$(ls "$dir"/root/erp-mobile_*-1_*.deb | head -1)"; deb2="$(ls "$dir"/root/erp-mobile_*-2_*.deb | head -1)"
deb1="/root/$(basename "$deb1")"; deb2="/root/$(basename "$deb2")"

soap() { # port, library path, action, body
  inside curl -s --max-time 20 "http://127.0.0.1:$1/demo/$2" -H 'Content-Type: text/xml; charset=utf-8' \
    -H "SOAPAction: \"$3\"" -d "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>$4</soapenv:Body></soapenv:Envelope>"
}
validar() {
  soap "$1" Quenzo.dll/soap/IPravik urn:PravikIntf-IPravik#ValidarCliente \
    "<ns:ValidarCliente xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario><pSenha>202CB962AC59075B964B07152D234B70</pSenha><pCPFCNPJ>12345678000195</pCPFCNPJ><pURL>http://127.0.0.1:$1/demo/</pURL></ns:ValidarCliente>" |
    grep -q "ClienteValido&quot;:&quot;T\\|ClienteValido\":\"T"
}
login() {
  soap "$1" Drapel.dll/soap/IDrapel urn:PravikIntf-IDrapel#Login \
    "<ns:Login xmlns:ns=\"urn:PravikIntf-IDrapel\"><pJSON>{\"type\":\"UJSONClasses.ConfigVO\",\"id\":1,\"fields\":{\"id\":0,\"urlIntegracao\":\"http://127.0.0.1:$1/demo/\",\"usuario\":\"CONFERENTE\",\"senha\":\"4C08EDAAFBE4C8156F41F3A40193B39F\",\"impressora\":\"\",\"datalogin\":\"\",\"nrolote\":0,\"nrolote_entr\":0,\"padraoLeitura\":\"\",\"leituraCampoFoco\":\"\"}}</pJSON></ns:Login>" |
    grep -q '&quot;cod&quot;:&quot;2&quot;'
}
answers() { for _ in $(seq 30); do validar "$1" && return 0; sleep 1; done; return 1; }

# Version 1, enabled, with the demo on its embedded database: one worker (bin/erp-host.json), by
# the drop-in the README gives.
inside env DEBIAN_FRONTEND=noninteractive apt-get install -yq "$deb1" >/dev/null
inside mkdir -p /etc/systemd/system/erp-host.service.d
printf '[Service]\nExecStart=\nExecStart=/opt/erp/bin/erp-host\n' | inside tee /etc/systemd/system/erp-host.service.d/embutida.conf >/dev/null
inside systemctl daemon-reload
inside runuser -u erp -- /opt/erp/bin/erp-demo >/dev/null
inside systemctl enable --now erp-host >/dev/null 2>&1
check "version 1 answers on 8080" answers 8080
# The integrator's edits: the port of erp-host.json, the workers and port of erp-host.server.json.
inside sed -i 's/"port": 8080/"port": 8090/' /opt/erp/bin/erp-host.json
inside sed -i 's/"workers": 4/"workers": 2/; s/"port": 8080/"port": 8091/' /opt/erp/bin/erp-host.server.json
inside systemctl restart erp-host
check "the edited port answers" answers 8090

inside env DEBIAN_FRONTEND=noninteractive apt-get install -yq "$deb2" >/dev/null
check "version 2 installed" sh -c "nsenter -t $leader -a dpkg-query -W -f '\${Version}' erp-mobile | grep -q -- '-2\$'"
check "the edits are kept" inside grep -q '"port": 8090' /opt/erp/bin/erp-host.json
check "the edits of the server settings are kept" inside grep -q '"workers": 2' /opt/erp/bin/erp-host.server.json
check "the service is active after the upgrade" inside systemctl is-active --quiet erp-host
check "version 2 answers on the edited port" answers 8090
check "systemctl reload succeeds" inside systemctl reload erp-host
check "it answers after the reload" answers 8090
check "the warehouse login answers cod 2" login 8090
inside logrotate -f /etc/logrotate.d/erp-mobile
check "logrotate moved the access log" inside test -e /var/log/erp/acesso.log.1
sleep 1
validar 8090
check "the host writes to the fresh access log" inside grep -q ValidarCliente /var/log/erp/acesso.log
score="$(inside systemd-analyze security erp-host 2>/dev/null | sed -n 's/.*Overall exposure level for erp-host.service: \([0-9.]*\).*/\1/p')"
check "systemd-analyze security erp-host <= 4.0 ($score)" awk -v s="$score" 'BEGIN { exit !(s != "" && s <= 4.0) }'

inside env DEBIAN_FRONTEND=noninteractive dpkg -P erp-mobile >/dev/null 2>&1
check "nothing owned by a deleted user after the purge" sh -c "[ -z \"\$(nsenter -t $leader -a find /opt/erp /var/log /tmp/firebird -nouser -o -nogroup 2>/dev/null)\" ]"
inside env DEBIAN_FRONTEND=noninteractive apt-get install -yq "$deb1" >/dev/null
inside systemctl restart erp-host
check "after purge and reinstall the kept demo answers ValidarCliente" answers 8080
check "after purge and reinstall the warehouse login answers cod 2" login 8080
check "nothing owned by no user over the install's folders" sh -c "[ -z \"\$(nsenter -t $leader -a find /opt/erp /var/log/erp -nouser -o -nogroup 2>/dev/null)\" ]"
exit $failed
