#pragma once

#include "core/data/database.h"
#include "tills/fiscal/abrechnungssummen.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The day closing of a till: every receipt row of the till not yet closed gets the till's next closing number,
// the closing date, status 1 and the snapshot the reports and the fiscal exports read later (first and
// last receipt, cash at the start of the day, the day's cash withdrawals and deposits, the firm line). A
// closing is not a record of its own: it is the set of rows with the same firm, till and closing number.

// "aktuelles Datum", "gestriges Datum", "Datum wählbar" (rg_tagesabrechnungsdatum).
enum class TAbrechnungsDatumArt { Aktuell = 0, Gestern = 1, Waehlbar = 2 };
// The closing date: now; yesterday 00:00; or the chosen day at 00:00 (now when none was chosen).
QDateTime TagesabrechnungsDatum(TAbrechnungsDatumArt art, const QDateTime& jetzt, const std::optional<QDate>& gewaehlt = std::nullopt);

// The firm line of the closing ("SteuerID"): name; street; (empty); postcode and town; "DE"; firm number;
// the till's client id — each trimmed and stripped of ";", each followed by ";", cut to 254 characters.
QString TagesabrechnungFirmenzeile(const QString& firma, const QString& strasse, const QString& ort, const QString& firmennummer,
                                   const QString& kassenId);

// The next closing number of the till `kassa` of the firm: its highest + 1, 1 for its first; each till counts
// its own closings without a gap. Inside a write transaction the drawing stays locked for every till of the
// firm until it ends, so a closing never reads rows another closing is still writing.
int NextTagesabrechnungNummerShop(int firma, int kassa, const QSqlDatabase& db = MainDb());
int NextTagesabrechnungNummerGastro(int firma, int kassa, const QSqlDatabase& db = MainDb());

// The cash values of a closing (cash rows only, of the firm): the level before the first receipt (live cash
// book and archive) with the opening cash entered since (IstKassenbuchAnfangsbestand), and the withdrawals and
// the other deposits from the first receipt until `bis` (now). The two windows meet at the first receipt, so no
// row falls between them or counts twice. The closing keeps `bis` in its rows (KassenbuchBis): the DSFinV-K
// export takes the cash movements of a closing between the previous closing's moment and its own.
struct TKassenblock {
    double Anfangsbestand = 0, Entnahmen = 0, Einlagen = 0;
    QDateTime Bis;
};
// `kassa`: the till whose drawer it counts (its rows and those that name no till); 0 the whole firm.
TKassenblock KassenblockAb(const QDateTime& ersterBeleg, TAbrechnungsKasse kasse, int firma, const QSqlDatabase& db = MainDb(),
                           const QDateTime& bis = QDateTime(), int kassa = 0);

struct TTagesabrechnungAuftrag {
    int Firma = 0;
    int Kassa = 0;
    QDateTime Datum;   // the closing date
    QString SteuerID;  // the firm line
    TAbrechnungsKasse Kasse = TAbrechnungsKasse::Shop;
    // Sees the rows closed so far after each block of rows (a long closing shows its progress).
    std::function<void(int zeilen)> Fortschritt;
};

struct TTagesabrechnung {
    int Nummer = 0;  // 0: no open row, nothing written
    int Zeilen = 0;  // receipt rows closed
    int ErsterBeleg = 0, LetzterBeleg = 0;
    TKassenblock Kasse;
};

// The operator of the session as the DSFinV-K names one: the employee logged in at the till (id and name), else
// the program user (the login name for both).
struct TBediener {
    QString ID, Name;
};
TBediener SitzungsBediener();

// The closing in one transaction (joining the caller's when one is open): the number drawn under the lock,
// the open rows of the till read under it, every one of them closed or none. Errors are thrown; the owner
// of the transaction rolls back. A till without open rows writes nothing.
TTagesabrechnung SchreibeTagesabrechnung(const TTagesabrechnungAuftrag& auftrag, const QSqlDatabase& db = MainDb());

// The cash-out after a closing: one withdrawal "Entnahme" of the whole cash level of the till `kassa` in class
// D (nothing at 0, a negative expense for a negative level), the level read under the cash book's lock.
// Returns the amount.
double BucheKassenleerung(int firma, const QSqlDatabase& db = MainDb(), int kassa = 0);

// The message of a failed closing and its log line "Fehler Tagesabrechnung:Firma <f>/Kassa <k> <message>".
void MeldeTagesabrechnungsFehler(int firma, const QString& kassa, const QString& meldung);
