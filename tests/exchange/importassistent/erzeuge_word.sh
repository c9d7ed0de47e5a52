#!/bin/sh
# Writes the import wizard's Word fixtures with LibreOffice (libreoffice-writer-nogui): from word.html
# word.doc (Word 97-2003) and word.docx (Office Open XML), each with the table of articles of artikel.csv and
# a table of customers; from zahlen.html zahlen.doc and zahlen.docx, four tables of prices and discounts
# spelt as suppliers write them (decimal point, decimal comma, grouped both ways, negative, with currency).
set -eu
hier=$(cd "$(dirname "$0")" && pwd)
profil=$(mktemp -d)
trap 'rm -rf "$profil"' EXIT
for quelle in word zahlen; do
  for ziel in 'doc:MS Word 97' 'docx:MS Word 2007 XML'; do
    HOME="$profil" soffice -env:UserInstallation="file://$profil" --headless --convert-to "$ziel" --outdir "$hier" "$hier/$quelle.html"
  done
done
