#!/usr/bin/env bash
# scripts/deps.sh against stand-ins of dpkg-query, apt-get and sudo: what it installs, and that it never lets
# apt remove a package. The stand-ins keep a machine in files: the installed packages with what they provide,
# the packages apt would remove to install a package, the packages apt does not know.
#   bash tests/tools/deps_test.sh <scripts/deps.sh>
set -uo pipefail
DEPS=$(realpath "$1")
ARBEIT=$(mktemp -d)
trap 'rm -rf "$ARBEIT"' EXIT
mkdir -p "$ARBEIT/bin"
fehler=0

cat >"$ARBEIT/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
# -W -f='${Package}\t${db:Status-Status}\t${Provides}\n': every installed package
cat "$STUB/installiert"
EOF
cat >"$ARBEIT/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STUB/aufrufe"
simuliert= ohne_entfernen= pakete=()
for a in "$@"; do
  case $a in
    -s) simuliert=1 ;;
    --no-remove) ohne_entfernen=1 ;;
    update) exit 0 ;;
    -*|install) ;;
    *) pakete+=("$a") ;;
  esac
done
weg=()
for p in "${pakete[@]}"; do
  if grep -qx "$p" "$STUB/unbekannt"; then echo "E: Unable to locate package $p"; exit 100; fi
  while read -r paket opfer; do [ "$paket" = "$p:" ] && weg+=($opfer); done <"$STUB/entfernt"
done
if [ -n "$simuliert" ]; then
  for w in "${weg[@]}"; do echo "Remv $w [1.0]"; done
  for p in "${pakete[@]}"; do echo "Inst $p (1.0 Debian:12)"; done
  exit 0
fi
if [ ${#weg[@]} -gt 0 ]; then
  [ -n "$ohne_entfernen" ] && { echo "E: Packages need to be removed but remove is disabled."; exit 100; }
  for w in "${weg[@]}"; do echo "ENTFERNT $w" >>"$STUB/aufrufe"; done
fi
for p in "${pakete[@]}"; do echo "INSTALLIERT $p" >>"$STUB/aufrufe"; done
EOF
cat >"$ARBEIT/bin/sudo" <<'EOF'
#!/usr/bin/env bash
exec "$@"
EOF
chmod +x "$ARBEIT/bin/"*

# Every package deps.sh asks for, by its first choice: the machine that has them all.
ALLE=$(sed -n '/^PKGS=(/,/^)/p' "$DEPS" | sed '1d;$d' | tr ' ' '\n' | tr -d '"' | sed 's/|.*//' | sed '/^$/d')

# One case: the machine (installed lines, removals, unknown packages), deps.sh's arguments; sets AUS, RC and
# AUFRUFE (apt-get's calls and what it installed or removed).
fall() {
  local installiert=$1 entfernt=$2 unbekannt=$3; shift 3
  export STUB="$ARBEIT/fall"
  rm -rf "$STUB"; mkdir -p "$STUB"
  printf '%s\n' "$installiert" | sed '/^$/d' >"$STUB/installiert"
  printf '%s\n' "$entfernt" | sed '/^$/d' >"$STUB/entfernt"
  printf '%s\n' "$unbekannt" | sed '/^$/d' >"$STUB/unbekannt"
  : >"$STUB/aufrufe"
  AUS=$(PATH="$ARBEIT/bin:$PATH" bash "$DEPS" "$@" 2>&1)
  RC=$?
  AUFRUFE=$(cat "$STUB/aufrufe")
}
# The machine with everything but the packages named, each line "package<TAB>installed<TAB>provides".
alles_ausser() {
  local p
  while read -r p; do
    local raus=
    for x in "$@"; do [ "$p" = "$x" ] && raus=1; done
    [ -z "$raus" ] && printf '%s\tinstalled\t\n' "$p"
  done <<<"$ALLE"
}
erwarte() {  # name, condition (a command)
  local name=$1; shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; echo "  output: $AUS"; echo "  apt-get: $AUFRUFE"; fehler=1; fi
}
enthaelt() { grep -qE "$2" <<<"$1"; }
nicht() { ! "$@"; }

# Nothing missing: apt is not even asked.
fall "$(alles_ausser)" "" ""
erwarte "nothing missing, nothing done" test "$RC" -eq 0 -a -z "$AUFRUFE"

# The desktop office packages stand for the headless ones; installing those would remove them.
fall "$(alles_ausser libreoffice-calc-nogui libreoffice-writer-nogui; printf 'libreoffice-calc\tinstalled\t\nlibreoffice-writer\tinstalled\t\n')" \
     "libreoffice-calc-nogui: libreoffice-calc libreoffice-core
libreoffice-writer-nogui: libreoffice-writer libreoffice-core" ""
erwarte "the desktop office serves, nothing installed or removed" test "$RC" -eq 0 -a -z "$AUFRUFE"

# A package that provides what is asked for serves as well (another libcurl flavour provides libcurl-dev).
fall "$(alles_ausser libcurl4-openssl-dev; printf 'libcurl4-gnutls-dev\tinstalled\tlibcurl-dev, libcurl3-dev (= 7.88)\n')" \
     "libcurl4-openssl-dev: libcurl4-gnutls-dev" ""
erwarte "a provider serves, nothing installed or removed" test "$RC" -eq 0 -a -z "$AUFRUFE"

# A package only half there (its configuration files left) is missing and installed.
fall "$(alles_ausser cmake; printf 'cmake\tconfig-files\t\n')" "" ""
erwarte "a removed package with its configuration left is installed" enthaelt "$AUFRUFE" "^INSTALLIERT cmake$"

# Missing packages are installed together, apt told to remove nothing.
fall "$(alles_ausser ninja-build unzip)" "" ""
erwarte "the missing ones are installed" enthaelt "$AUFRUFE" "^apt-get install -y -qq --no-install-recommends --no-remove ninja-build unzip$"
erwarte "and nothing else" test "$(grep -c '^INSTALLIERT' <<<"$AUFRUFE")" -eq 2

# One that would take another package away is left out and named; the others are installed.
fall "$(alles_ausser vsftpd unzip; printf 'proftpd-basic\tinstalled\t\n')" "vsftpd: proftpd-basic" ""
erwarte "the other missing package is installed" enthaelt "$AUFRUFE" "^INSTALLIERT unzip$"
erwarte "the one that would remove is not" nicht enthaelt "$AUFRUFE" "INSTALLIERT vsftpd|ENTFERNT"
erwarte "and the user is told what and why" enthaelt "$AUS" "vsftpd would remove proftpd-basic"
erwarte "which is no failure" test "$RC" -eq 0

# Of two alternatives the first that removes nothing is taken.
fall "$(alles_ausser libreoffice-calc-nogui; printf 'libreoffice-writer\tinstalled\t\n')" \
     "libreoffice-calc-nogui: libreoffice-writer libreoffice-core" ""
erwarte "the desktop alternative is taken when the headless one would remove" enthaelt "$AUFRUFE" "^INSTALLIERT libreoffice-calc$"
erwarte "and nothing removed" nicht enthaelt "$AUFRUFE" "ENTFERNT"

# An argument may name alternatives too; an unknown package fails the script after the others are in.
fall "$(alles_ausser)" "" "gibtsnicht" "gibtsnicht" "clang"
erwarte "an unknown package fails the script" test "$RC" -ne 0
erwarte "naming it" enthaelt "$AUS" "gibtsnicht"
erwarte "after installing the known one" enthaelt "$AUFRUFE" "^INSTALLIERT clang$"

exit "$fehler"
