#pragma once

#include "core/data/database.h"
#include "tills/rules/barverkaufstorno.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The reprint of a stored receipt and the change of the payment kind of a receipt not yet in a day closing,
// from the day-closing pages of both tills.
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

// The till whose receipt changes, as data: its receipt table, its cash book (whose rows change with the
// receipt when the till posts to it), and for a signed receipt the storno and the receipt that replace it, both
// written, signed or recorded inside the change's transaction (the number of a finished TSE transaction goes
// into the last argument). The retail till keeps a credit note as cash in its cash book; the restaurant keeps
// every kind as it is and carries the cash part of a receipt in BarBetrag2, as its settlement writes them.
struct TZahlungsartKasse {
    TBonTabelle Tabelle = TBonTabelle::Barverkaeufe;
    TKassenbuch Buch = TKassenbuch::Shop;
    bool Kassenbuch = false;     // sw_kassenbuch, sw_kassenbuchg
    bool Rksv = false;           // sw_rksv2017
    bool KarteBereit = false;    // the signature card answered (only read with Rksv)
    std::function<TBarverkaufNummer(const TStornoQuelle&, const QDateTime&, const QSqlDatabase&, qint64& tseNummer)> Storno;
    std::function<TBarverkaufNummer(const TStornoQuelle&, int neu, const QDateTime&, const QSqlDatabase&, qint64& tseNummer)> Neu;
    std::function<void()> Nachher;  // after every attempt (the RKSV tool's exchange files), may be empty
};
// The retail till's receipts with the till's settings, signature card and TSE.
TZahlungsartKasse ShopZahlungsartKasse(const TStornoLage& lage);

// The change in one write transaction of its own (or the caller's). `alt` is the kind the list showed: when
// the rows hold another, or the receipt was closed, cancelled or is a storno, it is refused
// (ETestException) and nothing is written. The cash-book rows change only with the cash book on.
// `stornoTse` (when given) gets the storno's finished TSE transaction, `tseNummer` the last one finished.
TZahlungsartWechsel AendereZahlungsart(const TStornoQuelle& quelle, int alt, int neu, const TZahlungsartKasse& kasse,
                                       const QDateTime& zeit, const QSqlDatabase& db, qint64& tseNummer,
                                       qint64* stornoTse = nullptr);
TZahlungsartWechsel AendereZahlungsart(const TStornoQuelle& quelle, int alt, int neu, const TStornoLage& lage, const QDateTime& zeit,
                                       const QSqlDatabase& db = MainDb());

// The change of a stored receipt's payment kind, once the caller's right is checked: the question, the
// payment-kind dialog (`wahl` gets the receipt's kind and returns DialogChoice; unchanged is a cancel), then the
// change; the result is logged, a failure shown and logged. True when something was written; `bon` (when
// given) then holds the receipt that stands for it now: the new one that replaced a signed receipt, else its own.
bool ZahlungsartAendern(const TStornoQuelle& quelle, int alt, const TZahlungsartKasse& kasse, const std::function<int(int alt)>& wahl,
                        const QSqlDatabase& db = MainDb(), int* bon = nullptr);
// The retail till's: the right brKassenTagesabrechnungen first.
bool ZahlungsartAendern(const TStornoQuelle& quelle, int alt, const TStornoLage& lage, const std::function<int(int alt)>& wahl,
                        const QSqlDatabase& db = MainDb(), int* bon = nullptr);
