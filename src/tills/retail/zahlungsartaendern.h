#pragma once

#include "core/data/database.h"
#include "tills/retail/barverkaufstorno.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>

// The reprint of a stored receipt and the change of the payment kind of a receipt not yet in a day closing,
// from the day-closing page of the retail till.
//
// A receipt that carries an RKSV signature or a TSE record is never edited: its kind changes by a storno and
// a new receipt with the new kind, both signed or recorded, in one transaction. An unsigned receipt changes
// in place, its rows and its cash-book rows together in one transaction. Either way the rows are read under
// a lock, the update names the kind it expects and the old and new kinds are logged.

inline const QString kA4Frage = QStringLiteral("Wollen sie auf A4 drucken?");
inline const QString kA4Titel = QStringLiteral("Druckformular wählen");
inline const QString kKeineBarverkaufsdaten = QStringLiteral("keine Daten für Barverkauf gefunden");
inline const QString kZahlungsartFrage = QStringLiteral("Zahlungsart für ausgewählten BON ändern?");
inline const QString kZahlungsartKeinRecht = QStringLiteral("Sie haben nicht die Berechtigung um die Zahlungsart zu ändern!");
inline const QString kZahlungsartVeraltet =
    QStringLiteral("Der BON wurde inzwischen geändert oder abgerechnet!\rBitte die Liste neu anzeigen.");
inline const QString kZahlungsartStornobeleg = QStringLiteral("Die Zahlungsart eines Stornobelegs kann nicht geändert werden!");

// The format of a reprint: "BON", or "A4" for a receipt with a customer when `abfragen` (cb_abfragen) is
// ticked and "Wollen sie auf A4 drucken?" is answered Yes.
QString NachdruckFormat(int kunde, bool abfragen);

// What a change did.
struct TZahlungsartWechsel {
    bool Geaendert = false;   // false: the receipt had the kind already, nothing was written
    bool Signiert = false;    // replaced by a storno and a new receipt
    int Zeilen = 0;           // receipt rows changed in place
    int Kassenbuchzeilen = 0; // cash-book rows changed in place
    TBarverkaufNummer Storno; // the storno and the new receipt of a signed one
    TBarverkaufNummer Neu;
};

// The change in one write transaction of its own (or the caller's). `alt` is the kind the list showed: when
// the rows hold another, or the receipt was closed, cancelled or is a storno, it is refused
// (ETestException) and nothing is written. The cash-book rows change only with the cash book on (a credit
// note is kept there as cash, as it was posted). The TSE transactions finished for the storno and the new
// receipt go into `tseTransaktionen` (when given) as soon as each is finished.
TZahlungsartWechsel AendereZahlungsart(const TStornoQuelle& quelle, int alt, int neu, const TStornoLage& lage, const QDateTime& zeit,
                                       const QSqlDatabase& db = MainDb(), std::array<qint64, 2>* tseTransaktionen = nullptr);

// btn_zahlungsartaendernClick as the till runs it: the right, the question, the payment-kind dialog (`wahl`
// gets the receipt's kind and returns DialogChoice; unchanged is a cancel), then the change; the result is
// logged, a failure shown and logged. True when something was written.
bool ZahlungsartAendern(const TStornoQuelle& quelle, int alt, const TStornoLage& lage, const std::function<int(int alt)>& wahl,
                        const QSqlDatabase& db = MainDb());
