#!/usr/bin/env bash
# The Debian package as an integrator meets it, inside a Debian 12 root booted with systemd
# (systemd-nspawn): the commands of README.md's installation section pasted in order (version 1
# installed, the demo made, the unit enabled and edited, a value scrambled, the demo upgraded), the
# README's calls of the demo and its demo day against it, each answer as the README gives it
# (the root shares the machine's network: port 8080 must be free), its settings edited, version 2
# installed over it (the edits kept, the service running, reload and log rotation working, the
# unit's hardening score), then purged and installed again (the kept installations answer with no
# manual step, no file is left owned by a deleted user). Prints one line per check and ends with 1
# when any fails, with 2 when this machine cannot make, boot or equip the root (no check ran).
# Needs root, debootstrap and systemd-container, and reaches Debian's mirror.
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

cannot() { echo "cannot run here: $1" >&2; exit 2; }
if [ ! -x "$dir/lib/systemd/systemd" ]; then
  command -v debootstrap >/dev/null && command -v systemd-nspawn >/dev/null || cannot "debootstrap and systemd-nspawn are needed"
  debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus bookworm "$dir" http://deb.debian.org/debian >"$build/debootstrap.log" 2>&1 ||
    cannot "debootstrap failed (see $build/debootstrap.log)"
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
[ -n "$leader" ] || cannot "the root did not boot (see $build/nspawn.log)"
inside() { nsenter -t "$leader" -a "$@"; }

# A root kept from an earlier run starts as a fresh one: no package, user, installations or drop-ins.
inside sh -c 'systemctl disable --now erp-host; dpkg -P erp-mobile; rm -rf /opt/erp /var/log/erp /srv/outra /etc/systemd/system/erp-host.service.d; userdel erp; groupdel erp; systemctl daemon-reload' >/dev/null 2>&1
run_list="$(awk '/^\[/{l=$0;next} l=="[run]" && NF && $1 !~ /^#/ {print $1}' "$src/scripts/packages.txt" | tr '\n' ' ')"
inside env DEBIAN_FRONTEND=noninteractive sh -c "apt-get update -q && apt-get install -yq --no-install-recommends $run_list logrotate curl sudo" >"$build/root-apt.log" 2>&1 ||
  cannot "the root's packages did not install (see $build/root-apt.log)"

# Two versions of the same build: only the revision differs. Version 1 where the README's
# `apt install ./build/erp-mobile_*.deb` finds it from /root.
rm -rf "$dir/root/build" "$dir/root/v2"
BUILD_DIR="$build" REVISION=1 "$src/scripts/package-deb.sh" "$dir/root/build" >/dev/null
BUILD_DIR="$build" REVISION=2 "$src/scripts/package-deb.sh" "$dir/root/v2" >/dev/null
deb1="/root/build/$(basename "$(ls "$dir"/root/build/erp-mobile_*-1_*.deb | head -1)")"
deb2="/root/v2/$(basename "$(ls "$dir"/root/v2/erp-mobile_*-2_*.deb | head -1)")"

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

# README.md's installation section, its commands in order (code lines and the `sudo ...` of the
# text), each pasted as it stands from /root, but: `systemctl edit` gets the drop-ins the text gives
# (the demo's one worker, then a folder elsewhere) from an editor of this check's own, erp-scramble
# a value on its input, and the example installation loja1 is the demo.
readme_commands() {
  python3 - "$src/README.md" <<'PY'
import re, sys
readme = open(sys.argv[1], encoding="utf-8").read()
start = readme.index("\n## Installing at a customer's\n")
section = readme[start:readme.index("\n## ", start + 1)]
for m in re.finditer(r"^    (sudo [^#\n]*?)\s*(#.*)?$|`(sudo [^`]*)`", section, re.M):
    print(m.group(1) or m.group(3))
PY
}
printf '[Service]\nExecStart=\nExecStart=/opt/erp/bin/erp-host\n' >"$dir/root/readme-edit-1.conf"
printf '[Service]\nReadWritePaths=/srv/outra\n' >"$dir/root/readme-edit-2.conf"
mkdir -p "$dir/srv/outra"
rm -f "$dir/root/readme-edits"
cat >"$dir/usr/local/bin/editor" <<'EDITOR'
#!/bin/sh
# systemctl edit's editor: the README's next drop-in goes where the drop-in's own text goes.
n=$(( $(cat /root/readme-edits 2>/dev/null || echo 0) + 1 )); echo $n >/root/readme-edits
awk -v f=/root/readme-edit-$n.conf 'BEGIN { while ((getline l < f) > 0) c = c l "\n" }
  { print } /^### Anything between here/ && !done { printf "%s", c; done = 1 } END { if (!done) printf "%s", c }' "$1" >"$1.new"
cat "$1.new" >"$1" && rm -f "$1.new"
EDITOR
chmod 755 "$dir/usr/local/bin/editor"
mapfile -t pasted < <(readme_commands)
[ "${#pasted[@]}" -ge 8 ] || { echo "FAIL README.md's installation commands not found (${#pasted[@]})"; failed=1; }
for cmd in "${pasted[@]}"; do
  run="${cmd//erp-db-upgrade loja1/erp-db-upgrade demo}"
  input=
  case "$cmd" in
    *erp-scramble*) input=segredo-do-readme ;;
    *"systemctl edit"*) run="script -qec '$run' /dev/null" ;; # it edits on a terminal only
  esac
  if printf '%s\n' "$input" | nsenter -t "$leader" -a env DEBIAN_FRONTEND=noninteractive sh -c "cd /root && $run" >"$build/readme-command.log" 2>&1; then
    echo "ok   README: $cmd"
  else
    echo "FAIL README: $cmd"; sed 's/^/     /' "$build/readme-command.log"; failed=1
  fi
done
check "the README's two drop-ins are in the unit" sh -c "nsenter -t $leader -a systemctl cat erp-host | grep -q 'ReadWritePaths=/srv/outra' && nsenter -t $leader -a systemctl show -p ExecStart erp-host | grep -q 'path=/opt/erp/bin/erp-host ;'"
check "version 1 answers on 8080" answers 8080

# The README's calls of the demo, then its demo day, from this machine (the root shares its
# network): the answers the text and the comments give.
if python3 - "$src/README.md" "$src" <<'PY'
import os, subprocess, sys
readme = open(sys.argv[1], encoding="utf-8").read()
src = sys.argv[2]
env = dict(os.environ, ERP_URL="http://127.0.0.1:8080")
run = lambda cmd: subprocess.run(["bash", "-c", cmd], cwd=src, env=env, capture_output=True, text=True).stdout.rstrip("\n")
day = readme.index("\n## Demo day\n")
blocks, block = [], None
for line in readme[:day].splitlines():
    code = line.startswith("    ")
    if code and block is None and line.startswith("    curl "):
        block = []
    if block is not None and not code:
        blocks.append("\n".join(block)); block = None
    if block is not None:
        block.append(line[4:])
answers = [run(b) for b in blocks]
ok = True
for part in ('{&quot;cod&quot;:&quot;2&quot;,&quot;msg&quot;:&quot;Usuário Autenticado com sucesso&quot;}',
             '<return xsi:type="xsd:int">1</return>', "IPravik", "IZeltoConfEntrada"):
    if not any(part in a for a in answers):
        print(f"FAIL README: no call before the demo day answers {part}"); ok = False
calls = []
for line in readme[day + 1:readme.index("\n## ", day + 1)].splitlines():
    if not line.startswith("    "):
        continue
    line = line[4:]
    if line.startswith("# ") and calls:
        calls[-1][1].append(line[2:])
    else:
        calls.append((line, []))
for cmd, expected in calls:
    got = run(cmd)
    for e in expected:
        if not (got == e or (e.startswith("…") and e[1:] in got)):
            print(f"FAIL README demo day: {cmd}\n     expected {e}\n     got      {got}"); ok = False
print(f"{'ok  ' if ok else 'FAIL'} README: {len(blocks)} curl calls and {len(calls)} demo day calls, answers as written")
sys.exit(0 if ok else 1)
PY
then :; else failed=1; fi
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
