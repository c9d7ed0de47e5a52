#pragma once

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/rules/stock.h"
#include "core/session.h"
#include "documents/rules/erfassungsdienste.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The stored delivery notes as the overview tab of the delivery-note page lists and handles them: the
// overview statement its grid reads a window of, and the rules behind its commands (change, delete,
// invoice). They run without the window, on the connection and for the firm they are given.

// ---- The list -------------------------------------------------------------------------------------------

// One line per stored note of the firm (`:pfirma`) delivered on or after `:pdatum`, as a derived table
// "(select ...) LSU" for a grid that reads a window of rows: `Firma`, `Periode_ls`, `Lieferschein_nr` (the
// key), `Lieferdatum`, `Kunde`, `Name_EKU`, `Name_KU`, `Kundenname` (the customer's name, for a one-time
// customer the typed one, 60 characters), `KANU` (typed name followed by the customer's name, the sort key of
// the name column), `Status` and `Rechnung_nr` (the highest of the note's rows, so a note invoiced in part
// shows as invoiced), `Rechnungsempfaenger`. `kanu` is the expression of the search key.
QString LieferscheinUebersichtSelect(const QString& kanu);
TGruppenTabelle LieferscheinUebersichtTabelle(TSqlDialect dialekt);
// The first delivery date the overview shows: item 0 "Alle Lieferscheine" every note (MinDatum), item 1
// "jünger als 6 Monate" today less 180 days.
QDateTime LieferscheinUebersichtAb(int anzeige);
// The invoiced mark of an overview line: `Status` 50 to 59.
bool LieferscheinVerrechnetMarke(int status);

// ---- One stored note ------------------------------------------------------------------------------------

// What every row of a stored note says about it.
struct TLieferscheinStand {
    int Zeilen = 0;
    bool Verrechnet = false;  // a row with Status above 49 or an invoice number
};
TLieferscheinStand LeseLieferscheinStand(int periode, int nummer, const QSqlDatabase& db = MainDb(),
                                         int firma = Session().CurrentFirma);

inline const QString kLsNichtAenderbar =
    QStringLiteral("Lieferschein kann nicht geändert werden!\r\rLieferschein wurde bereits verrechnet.");
inline const QString kLsNichtLoeschbar = QStringLiteral(
    "Lieferschein wurde bereits verrechnet und kann deshalb nicht mehr gelöscht werden!\r\rMachen sie gegebenenfalls ein "
    "Lieferschein/Rechnungsstorno und schreiben sie den Lieferschein/Rechnung neu.");
inline const QString kLsKeinLoeschrecht = QStringLiteral("Sie haben nicht die Berechtigung um Lieferscheine zu löschen!");

// Why a stored note may not be changed: kLsNichtAenderbar when any of its rows is invoiced; empty else.
QString PruefeLieferscheinAenderung(int periode, int nummer, const QSqlDatabase& db = MainDb(),
                                    int firma = Session().CurrentFirma);
// Why it may not be deleted: kLsKeinLoeschrecht without the right brLS_Loeschen, kLsNichtLoeschbar when any of
// its rows is invoiced; empty else.
QString PruefeLieferscheinLoeschen(int periode, int nummer, const QSqlDatabase& db = MainDb(),
                                   int firma = Session().CurrentFirma);

// A stored note as "Lieferschein ändern" loads it back into the entry page.
struct TGeladenerLieferschein {
    QDate Lieferdatum;
    int Kunde = 0;  // 0: one-time customer
    QString Name_KU, Strasse_Hnr, PLZ, Ort;
    int Rechnungsempfaenger = 0;
    QString Name_Rechnungsempfaenger;
    bool Zahlschein = false;  // the recipient's master record asks for a payment slip
    QString Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU, Lieferadresse_EKU;
    // From the last row, as the page keeps them for the save.
    int AuftragPeriode = 0, AuftragNummer = 0;
    QString Hinweis;
    struct TZeile {
        QString Artikel, ArtikelName, Einheit, Text, Info, Seriennummer, Zusatztext1, Kopftext, Fusstext;
        double Menge = 0, Preis = 0, Rabatt = 0, Einkaufspreis = 0;
        TGroessenArray Mengen{};
    };
    QList<TZeile> Zeilen;  // in position order
};
// Nothing when the note has no rows.
std::optional<TGeladenerLieferschein> LeseLieferscheinZurAenderung(int periode, int nummer, const QSqlDatabase& db = MainDb(),
                                                                   int firma = Session().CurrentFirma);
// Empties the local entry table and writes the note's rows into it, each with the next local position id and
// its line total. The serial numbers come along, so the changed note keeps them when it is saved again.
void SchreibeInErfassung(const TGeladenerLieferschein& beleg, const QSqlDatabase& lokal = LocalDb());

// The log lines of a change (written when the changed note is saved) and of a delete.
QString LieferscheinGeaendertText(int periode, int nummer);
QString LieferscheinGeloeschtText(int periode, int nummer, int firma);

// Deletes a stored note inside the caller's transaction (its own when none is open): every row goes back into
// the stock of the store the note was booked from (`lagerort` when its stock history does not tell), with a
// history line "Lagerzubuchung Lieferschein löschen", then the rows are deleted and the log line written.
// Refuses an invoiced note (checked again here, inside the transaction, under the lock every writer of
// positions takes). Errors are thrown; the caller rolls back. The number of rows deleted.
int LoescheLieferschein(int periode, int nummer, int lagerort, const QSqlDatabase& db = MainDb(),
                        int firma = Session().CurrentFirma);
// Deletes the `zeilen` rows of a note that is not invoiced, naming that state in the delete; when the delete
// takes another count (a row was invoiced or added meanwhile) it throws kLsNichtLoeschbar. The count.
int LoescheOffeneZeilen(int periode, int nummer, int zeilen, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// ---- Invoice from one note ------------------------------------------------------------------------------

// "Rechnung erstellen" of the overview: the invoicing of the one note in its own transaction with output after
// the commit, provided by the document output. It shows its own refusals and errors and answers the invoice
// number, nothing when it refused or rolled back.
using TRechnungAusLieferschein = std::function<std::optional<int>(const TLieferscheinFaktura& auftrag, const QSqlDatabase& db)>;
void RegisterRechnungAusLieferschein(TRechnungAusLieferschein funktion);
bool HasRechnungAusLieferschein();
// Throws ETestException ("... noch nicht verfügbar") while nothing is registered.
std::optional<int> ErstelleRechnungAusLieferschein(const TLieferscheinFaktura& auftrag, const QSqlDatabase& db = MainDb());
