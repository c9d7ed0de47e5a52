#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, and those named as arguments (scripts/fuzz
# adds its compiler). Safe to run repeatedly.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libqt6sql6-psql libqt6sql6-mysql libqt6sql6-odbc
  qt6-websockets-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev qt6-multimedia-dev libqt6svg6 qt6-translations-l10n
  libqrencode-dev libgcab-dev gcab qtkeychain-qt6-dev libcurl4-openssl-dev libssl-dev libxlsxwriter-dev libzip-dev libfreexl-dev unzip
  mdbtools-dev mdbtools wv libsqliteodbc odbc-postgresql libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils zbar-tools poppler-utils xlsx2csv unrtf
  libreoffice-calc-nogui libreoffice-writer-nogui
  fonts-dejavu-core fonts-ocr-b xvfb xauth python3
  libx11-dev libxi-dev libxtst-dev libsane-dev libsane1 sane-utils
  python3-aiosmtpd python3-pyftpdlib python3-openssl vsftpd python3-xlwt python3-openpyxl openssl sqlite3
  cups cups-filters printer-driver-cups-pdf ghostscript
  libpq-dev libmariadb-dev
  pxlib-dev libwps-dev librevenge-dev libreadstat-dev libical-dev python3-dbf
)
PKGS+=("$@")
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # The FTP tests start vsftpd themselves, as the user who runs them; the system service the package brings
  # would serve this machine's accounts on port 21, so it is stopped and kept off.
  if printf '%s\n' "${missing[@]}" | grep -qx vsftpd; then
    if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
      $SUDO systemctl disable --now vsftpd >/dev/null 2>&1 || true
    elif command -v update-rc.d >/dev/null; then
      $SUDO service vsftpd stop >/dev/null 2>&1 || true
      $SUDO update-rc.d vsftpd disable >/dev/null 2>&1 || true
    fi
  fi
fi
