#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>

// The supplier order file: a purchase order as the wholesaler's system reads it, collected by the
// wholesaler from its FTP server. Windows-1252 text, every line ended by CR LF, fields separated by ";" and
// every line ending in ";":
//   13 header lines "K;<key>;<value>;" from the order's first row: supplier number, our customer number at
//   the recipient of the file, order number, our customer number with the supplier, and the nine "LA-"
//   lines of the delivery address;
//   per position "A;<article>;<quantity>;" with three decimals and the regional decimal separator (a comma
//   under German settings), and "T;<article>;<text>;" when the position's text is not blank;
//   "F;" and the first 100 characters of the first line of the order's closing text, when there is one.

// What the file says of one order, read from the stored order with the report's statement.
struct TBestelldateiKopf {
    QString Lieferant;          // "K;LI-Nummer;"
    QString KdnrEmpfaenger;     // "K;KD-Nummer;": our customer number at the recipient of the file, trimmed
    QString Bestellnummer;      // "K;KD-BestNr;"
    QString EigeneKundennummer; // "K;KD-LI-NUM;"
    QString Name, Zusatz, Strasse, Plz, Ort, Telefon, Mobil, Fax, Mail;  // "K;LA-..."
};
struct TBestelldateiPosition {
    QString Artikel;
    double Menge = 0;
    QString Text;
};
struct TBestelldateiInhalt {
    TBestelldateiKopf Kopf;
    QList<TBestelldateiPosition> Positionen;
    QString Fusstext;  // the order's closing text, all of it
};

// The bytes of the file: Windows-1252, CR LF. Numbers follow `locale`'s decimal separator.
QByteArray BestelldateiText(const TBestelldateiInhalt& inhalt, const QLocale& locale = QLocale());

// "1F_BESTELLUNG_" + yyyymmdd + "_" + hhmmss + ".BES".
QString BestelldateiName(const QDateTime& zeit);
// The file to write at `zeit` in `ordner`: a second file in the same second takes the next second's name
// (and so on), so no order file is ever overwritten.
QString FreierBestelldateiPfad(const QString& ordner, const QDateTime& zeit);

// The file's content from the stored order (firm, period, number) read with the report's statement, so the
// file and the printout name the same positions. Throws ETestException "keine Daten für Bestellung
// gefunden" when the statement finds no rows (an order whose supplier has no country, or whose articles
// are all gone).
TBestelldateiInhalt LeseBestelldatei(int periode, int nummer, const QString& kdnrEmpfaenger, const QSqlDatabase& db = MainDb(),
                                     int firma = Session().CurrentFirma);

// LeseBestelldatei, then the file written into `ordner` (made when missing) under FreierBestelldateiPfad of
// now; its path. Errors of the file throw ETestException with the path.
QString SchreibeBestelldatei(int periode, int nummer, const QString& kdnrEmpfaenger, const QString& ordner,
                             const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
