#pragma once

#include "core/data/database.h"

#include <QIcon>
#include <QImage>
#include <QString>

// The eight bullet pictures of the colour marks (Markierung 1 .. 8) of articles and customers; mark 0 and
// any other value have none.
QIcon MarkierungsBild(int markierung);

// Article pictures live in the program's folder "BilderArchiv".

// What Bildpfad stores for a chosen picture file: its bare name when it lies directly in "BilderArchiv",
// else its full path.
QString ArtikelBildpfad(const QString& datei);

// A file name for an imported picture of the article `name`, always inside "BilderArchiv": letters, digits,
// blanks, "-" and "_" are kept, any other character (path separators, dots, quotes) becomes "_", at most
// 100 characters, "Artikel" when nothing is left; the extension ".bmp".
QString ArtikelBilddateiname(const QString& name);

// The picture of the picture page's camera: fits `bild` into 256 x 193 pixels keeping its ratio,
// writes it as a bitmap into "BilderArchiv" (created when missing) and returns the name Bildpfad stores. The
// name is ArtikelBilddateiname(artikelname); a picture of that name is replaced only when it is the article's
// own: when another article names it (two articles of one name) or another file has it, the picture gets
// "<name>_2.bmp", "<name>_3.bmp" ... instead, so no other article's picture is ever overwritten. Throws
// ETestException when the picture is empty or the file cannot be written.
QString SpeichereArtikelbild(QImage bild, const QString& artikelname, const QString& artikel, const QSqlDatabase& db = MainDb());

// The same for the picture file `quelle`; also throws when it cannot be read.
QString ImportiereArtikelbild(const QString& quelle, const QString& artikelname, const QString& artikel,
                              const QSqlDatabase& db = MainDb());
