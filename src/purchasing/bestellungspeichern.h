#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "documents/rules/bestelldienste.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// Saving a purchase order keyed on the purchase-order page: the checks, the rows in `Bestellungen`, the
// output, and the preview. The page collects its values into a TBestellBeleg and calls these functions; they
// run without the window, on the connection and for the firm they are given.
//
// One transaction holds number and rows, and the output that can be taken back with them: the printout,
// the mail's PDF and the supplier order file in the folder "EMAILS". What cannot be taken back leaves only
// after the commit: the mail and the upload of the order file. A mail or upload that fails keeps the stored
// order, says why and is written to the activity log; the order can be sent again from the overview.

// The defaults of a new stored row, for the insert queries' new-record event and the save alike: 0 in keys,
// numbers, quantities and status, today as order date, now as user and entry time, empty texts.
QList<QPair<QString, QVariant>> BestellzeileStandardwerte();

// The entry rows before anything else: "keine Bestellpositionen zu speichern!" for none,
// "keine gültigen Bestellpositionen zu speichern!" when no row names an article; else empty.
QString PruefeBestellpositionen(const QList<TErfassungsZeile>& zeilen);
// The checks of the footer before anything is changed, in the order the save runs them: the number is a
// whole number, the firm exists, the period is a whole number and exists, and a number typed for a new
// order is not in use yet ("Bestellnummer existiert bereits!"). The message of the first that fails, or an
// empty text.
QString PruefeBestellungKopf(const QString& modus, const QString& nummer, const QString& periode,
                             const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// Writes the order inside the caller's transaction (its own when none is open) and answers its number:
// - with number 0 the next number of the period, stored as the period's last; a typed number is used as it
//   stands and leaves the counter alone, and is refused ("Bestellnummer existiert bereits!") when another
//   workstation stored it since the check;
// - every row with an article becomes one row of `Bestellungen` with the header, `Position_X` counting every
//   entry row from 1, `Status` 0, `Info` "PJ" or "PN", `Identifikation` "Bestellung", the action
//   "YYYYMMDDHHMM" + "BEE_" and a key of its own; an article that does not exist throws
//   "Artikel <nr> nicht vorhanden!Transaktion wird abgebrochen".
// `fortschritt` sees the number of entry rows done, `nummerGezogen` the number drawn for the order as soon
// as it is drawn (the page shows it; after a rollback a second save uses it like a typed one). Any error is
// thrown; the caller rolls back.
int SchreibeBestellung(const TBestellBeleg& beleg, const std::function<void(int zeile)>& fortschritt = {},
                       const std::function<void(int nummer)>& nummerGezogen = {}, const QSqlDatabase& db = MainDb(),
                       int firma = Session().CurrentFirma);

// The output inside the save's transaction: the printout, or the mail's PDF in the emptied mail folder, or
// the supplier order file there. An order without printable rows throws "keine Daten für Bestellung
// gefunden" before anything is output, so the save rolls back. The path of the order file, else empty.
QString GebeBestellungAus(const TBestellBeleg& beleg, int nummer, const TBestellAusgabe& ausgabe, const QSqlDatabase& db = MainDb(),
                          int firma = Session().CurrentFirma);

// The whole save: one transaction with the order (SchreibeBestellung) and its output (GebeBestellungAus),
// then, after the commit, the mail to the supplier or the upload of the order file. On any error before the
// commit it rolls back, shows "Ein Fehler ist aufgetreten! … Transaktion wurde zurückgesetzt." and logs
// "Fehler Bestellungspeicherung: …". A mail or upload that fails afterwards is shown and logged with the
// order's number ("Fehler Bestellung Email: …", "Fehler Bestellung FTP: …"); the order stays stored and the
// order file stays in the mail folder. The status panel reads "Bestellung wurde versendet!" after an
// upload that arrived, else "Transaktion erfolgreich".
TBestellErgebnis SpeichereBestellung(const TBestellBeleg& beleg, const TBestellAusgabe& ausgabe, const TBestellHinweise& hinweise = {},
                                     const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// Writes the order file of a stored order anew and uploads it (the overview's command, and a second try
// after a failed upload): the path of the file written, and what the upload answered. An order without
// printable rows throws "keine Daten für Bestellung gefunden" and neither writes nor uploads anything.
struct TBestelldateiVersand {
    QString Datei;
    TFtpErgebnis Ergebnis;
};
TBestelldateiVersand SendeBestelldatei(int periode, int nummer, const TBestellAusgabe& ausgabe, const TBestellHinweise& hinweise = {},
                                       const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// ---- Preview ----------------------------------------------------------------------------------------------

// Removes the preview rows (`Status` -1) of the program run `session` from `BestellungenVorschau`.
void LoescheBestellvorschau(const QString& session = Session().CurrentSessionId, const QSqlDatabase& db = MainDb());

// Writes the preview rows into `BestellungenVorschau` inside the caller's transaction (its own when none is
// open): as SchreibeBestellung, with `Status` -1, the run's id in `BenutzerSession`, keys of the preview
// table and no `BestellStatus`. A new order with number 0 shows the next number of the period without
// storing it. The number printed.
int SchreibeBestellungVorschau(const TBestellBeleg& beleg, const QString& session = Session().CurrentSessionId,
                               const std::function<void(int zeile)>& fortschritt = {}, const QSqlDatabase& db = MainDb(),
                               int firma = Session().CurrentFirma);

// The page's "Vorschau": the run's old preview rows go, the rows are written in a short transaction of
// their own, the preview window shows them with the page's printer settings and they are removed again,
// also after an error ("Fehler BestellungVorschauspeicherung: …"). Nothing is stored in `BestellNummern`.
// `gezeigt` sees the number just before the window opens. The number shown, or nothing after an error.
std::optional<int> ZeigeBestellungVorschau(const TBestellBeleg& beleg, const TBestellAusgabe& ausgabe,
                                           const std::function<void(int nummer)>& gezeigt = {}, const TBestellHinweise& hinweise = {},
                                           const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
