#!/bin/sh
# Writes the import wizard's Word fixtures from word.html with LibreOffice (libreoffice-writer-nogui):
# word.doc (Word 97-2003) and word.docx (Office Open XML), each with the table of articles of artikel.csv
# and a table of customers.
set -eu
hier=$(cd "$(dirname "$0")" && pwd)
profil=$(mktemp -d)
trap 'rm -rf "$profil"' EXIT
for ziel in 'doc:MS Word 97' 'docx:MS Word 2007 XML'; do
  HOME="$profil" soffice -env:UserInstallation="file://$profil" --headless --convert-to "$ziel" --outdir "$hier" "$hier/word.html"
done
