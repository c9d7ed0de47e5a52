#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, and those named as arguments (scripts/fuzz adds
# its compiler, scripts/testserver.sh the database servers). Safe to run repeatedly.
#
# It only ever adds. A need written "a|b" is met by either package, and any need is met by an installed package
# that provides it (the desktop office packages carry the same soffice as the headless ones, a developer's other
# libcurl flavour builds as well). A package apt could only install by removing another is left out: the script
# names it, what it would remove and the command that installs it anyway, and the user decides.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libqt6sql6-psql libqt6sql6-mysql libqt6sql6-odbc
  qt6-websockets-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev qt6-multimedia-dev libqt6svg6 qt6-translations-l10n
  libqrencode-dev libgcab-dev gcab qtkeychain-qt6-dev "libcurl4-openssl-dev|libcurl-dev" libssl-dev libxlsxwriter-dev
  libzip-dev libfreexl-dev unzip
  mdbtools-dev mdbtools wv libsqliteodbc odbc-postgresql libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils zbar-tools poppler-utils xlsx2csv unrtf
  "libreoffice-calc-nogui|libreoffice-calc" "libreoffice-writer-nogui|libreoffice-writer"
  fonts-dejavu-core fonts-ocr-b xvfb xauth python3
  libx11-dev libxi-dev libxtst-dev libsane-dev libsane1 sane-utils
  python3-aiosmtpd python3-pyftpdlib python3-openssl vsftpd python3-xlwt python3-openpyxl openssl sqlite3
  cups cups-filters printer-driver-cups-pdf ghostscript
  libpq-dev libmariadb-dev
  pxlib-dev libwps-dev librevenge-dev libreadstat-dev libical-dev python3-dbf
)
PKGS+=("$@")

# What is installed, and what the installed packages provide.
declare -A da=()
while IFS=$'\t' read -r paket zustand bietet; do
  case $zustand in installed | triggers-pending | triggers-awaited) ;; *) continue ;; esac
  da[$paket]=1
  IFS=',' read -ra namen <<<"$bietet"
  for n in "${namen[@]}"; do
    n=${n%%(*}; n=${n//[[:space:]]/}; n=${n%%:*}
    [ -n "$n" ] && da[$n]=1
  done
done < <(dpkg-query -W -f='${Package}\t${db:Status-Status}\t${Provides}\n')

fehlt=()
for bedarf in "${PKGS[@]}"; do
  erfuellt=
  IFS='|' read -ra wahl <<<"$bedarf"
  for p in "${wahl[@]}"; do [ -n "${da[$p]:-}" ] && erfuellt=1 && break; done
  [ -z "$erfuellt" ] && fehlt+=("$bedarf")
done
[ ${#fehlt[@]} -eq 0 ] && exit 0

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq

# Simulates installing the packages: sets `weg` to what apt would remove for them ("Remv" lines) and `fehler` to
# apt's complaint when it would not install them at all (an unknown package).
pruefe() {
  local aus
  weg= fehler=
  if aus=$(apt-get -s -q install --no-install-recommends "$@" 2>&1); then
    weg=$(sed -n 's/^Remv \([^ ]*\).*/\1/p' <<<"$aus" | paste -sd ' ')
  else
    fehler=$(grep -m1 '^E:' <<<"$aus" || echo "apt-get failed")
  fi
}

# First the preferred package of every need at once, the usual case; when that would remove anything, each need
# on its own, taking the first of its alternatives that removes nothing.
erste=()
for bedarf in "${fehlt[@]}"; do erste+=("${bedarf%%|*}"); done
gewaehlt=()
ausgelassen=()
gescheitert=()
pruefe "${erste[@]}"
if [ -z "$weg$fehler" ]; then
  gewaehlt=("${erste[@]}")
else
  for bedarf in "${fehlt[@]}"; do
    IFS='|' read -ra wahl <<<"$bedarf"
    genommen= entfernte= grund=
    for p in "${wahl[@]}"; do
      pruefe "$p"
      if [ -z "$weg$fehler" ]; then genommen=$p; break; fi
      if [ -n "$weg" ]; then
        entfernte+="$p would remove $weg; "
      else
        grund+="$p: $fehler; "
      fi
    done
    if [ -n "$genommen" ]; then
      gewaehlt+=("$genommen")
    elif [ -n "$entfernte" ]; then
      ausgelassen+=("${entfernte%; }")
    else
      gescheitert+=("${grund%; }")
    fi
  done
fi

# --no-remove: should apt still want to remove something (the chosen packages together), it stops instead.
if [ ${#gewaehlt[@]} -gt 0 ] &&
   ! $SUDO apt-get install -y -qq --no-install-recommends --no-remove "${gewaehlt[@]}"; then
  for p in "${gewaehlt[@]}"; do
    $SUDO apt-get install -y -qq --no-install-recommends --no-remove "$p" || gescheitert+=("$p: apt-get did not install it")
  done
fi

# The FTP tests start vsftpd themselves, as the user who runs them; the system service the package brings
# would serve this machine's accounts on port 21, so it is stopped and kept off.
if printf '%s\n' "${gewaehlt[@]}" | grep -qx vsftpd; then
  if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
    $SUDO systemctl disable --now vsftpd >/dev/null 2>&1 || true
  elif command -v update-rc.d >/dev/null; then
    $SUDO service vsftpd stop >/dev/null 2>&1 || true
    $SUDO update-rc.d vsftpd disable >/dev/null 2>&1 || true
  fi
fi

# What was left out for the user's sake is said, and the build goes on without it (a test that needs it says so);
# what apt could not install at all stops the scripts.
if [ ${#ausgelassen[@]} -gt 0 ]; then
  echo "deps: not installed, since installing them would remove other packages:" >&2
  printf '  %s\n' "${ausgelassen[@]}" >&2
  echo "deps: to install one anyway (apt lists what it removes and asks first): ${SUDO:+sudo }apt-get install <package>" >&2
fi
if [ ${#gescheitert[@]} -gt 0 ]; then
  echo "deps: could not install:" >&2
  printf '  %s\n' "${gescheitert[@]}" >&2
  exit 1
fi
