#!/bin/sh
# Writes artikel.ods, the articles of artikel.csv as an OpenDocument spreadsheet (LibreOffice Calc): a file
# no import reads, which the wizards and the simple imports refuse by its kind.
set -eu
hier=$(cd "$(dirname "$0")" && pwd)
profil=$(mktemp -d)
trap 'rm -rf "$profil"' EXIT
HOME="$profil" soffice -env:UserInstallation="file://$profil" --headless --convert-to ods --outdir "$hier" "$hier/artikel.csv"
