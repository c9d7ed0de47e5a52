#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The payment and dunning state of a stored invoice (`ZahlungsStatus` of every row of the invoice in
// `Artikelpositionen`), the dates and payment that go with it, and the amounts of the dunning letter.

// The states in the order of the dialog's list.
enum TZahlungsStatus : int {
    zsKeineZahlung = 0,  // "Keine Zahlung": every new invoice
    zsMahnung1 = 1,      // "Mahnung Nr 1"
    zsMahnung2 = 2,      // "Mahnung Nr 2"
    zsLetzteMahnung = 3, // "letzte Mahnung"
    zsBezahlt = 4,       // "Bezahlt"
    zsTeilBezahlt = 5,   // "Teil bezahlt" + " " + the amount paid so far
    zsUneinbringbar = 6, // "Uneinbringbar"
};
const QStringList& ZahlungsStatusTexte();
bool IstMahnstufe(int status);

// The stored text of a state: the item, for "Teil bezahlt" followed by a blank and the amount paid so far
// (",0.00;-,0.00" in the system's number format: "Teil bezahlt 1.234,56").
QString ZahlungsStatusText(int status, double bereitsBezahlt = 0);
// The state of a stored text, "Teil bezahlt" by its first 12 characters; -1 when no state matches.
int ZahlungsStatusAusText(const QString& text);

// What a state change writes into every row of the invoice.
struct TZahlungsstatusEingabe {
    int Status = -1;             // TZahlungsStatus
    QDate Datum;                 // due date, for "Bezahlt" the date of payment
    double Zahlbetrag = 0;       // "Bezahlt": the amount paid, in the firm's currency
    double BereitsBezahlt = 0;   // "Teil bezahlt": the amount paid so far
    QString Hinweis;             // the note, kept only in rows without one
    // "Bezahlt" with a whole amount below the invoice total: the owner confirmed that the difference is a
    // cash discount or written off (ZahlbetragFrage).
    bool BetragBestaetigt = false;
};

// The stored state of an invoice as the dialog opens it (the values of its first row).
struct TGespeicherterZahlungsstatus {
    bool Gefunden = false;
    int Status = -1;             // -1: the stored text names no state
    QString StatusText;
    double Rechnungsbetrag = 0;
    double RechnungsbetragBezahlt = 0;
    QDate ZahlungBis, BezahltAm; // invalid when not stored
    // What was paid before a payment closes the invoice: the part payments of an invoice not yet "Bezahlt".
    double BisherBezahlt() const { return Status == zsBezahlt ? 0.0 : RechnungsbetragBezahlt; }
    QString Kundenname;          // the recipient's name, else the one-time customer's
    int Empfaenger = 0;          // Rechnungsempfaenger
};
TGespeicherterZahlungsstatus LeseZahlungsstatus(int periode, int nummer, const QSqlDatabase& db = MainDb(),
                                                int firma = Session().CurrentFirma);

// The question before "Bezahlt" is stored with a whole amount paid (`zahlbetrag`, the field's meaning: all
// that was paid, part payments included) below the invoice total: naming both, what was part-paid before
// (`bisherBezahlt`) and the difference that becomes a cash discount or a write-off. Empty when the amount
// covers the invoice (compared in cents) or the invoice total is not above 0.
QString ZahlbetragFrage(double zahlbetrag, double rechnungsbetrag, double bisherBezahlt);

// Writes the state into every row of the invoice (firm, period, number), inside the caller's transaction:
//  - `ZahlungsStatus` the state's text; `ZahlungBis` the date for every state but "Bezahlt";
//  - "Bezahlt": `BezahltAm` the date, `Rechnungsbetrag_Bezahlt` the amount paid, and the VAT contained in
//    it per class (`MWSTABetrag` .. `MWSTDBetrag` := BezahlterAnteil of the invoice's VAT of the class: scaled
//    to the payment, rounded to cents, never more than the invoice's; 0 when the invoice total is 0). A whole
//    amount below the invoice total needs `BetragBestaetigt`;
//  - "Teil bezahlt": `Rechnungsbetrag_Bezahlt` the amount paid so far, where the dialog reads it back;
//  - `Hinweis` := the note (first 150 characters) in rows whose note is blank.
// "Bezahlt" and "Uneinbringbar" close the claim and need the invoice right (brRE_Erfassung). A cancellation
// (`Status` 52) is never dunned and keeps no due date; an invoice that was cancelled keeps its state
// "Storniert" (its claim is settled by the cancellation, so no state brings it back among the open items). No
// state, a missing right, an invoice without rows, a dunning level of a cancellation, any state of a cancelled
// invoice or an unconfirmed payment below the total throw ETestException (PruefeZahlungsstatus) before
// anything is written. Returns the number of rows written.
int SetzeZahlungsstatus(int periode, int nummer, const TZahlungsstatusEingabe& eingabe,
                        const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
// The refusals of SetzeZahlungsstatus without writing anything: what the dialog checks before a letter leaves.
void PruefeZahlungsstatus(int periode, int nummer, const TZahlungsstatusEingabe& eingabe, const QSqlDatabase& db = MainDb(),
                          int firma = Session().CurrentFirma);

// The amounts of a dunning letter in the recipient's currency (factor `umrechnung` of its country): fees,
// interest, the invoice total and the amount paid so far each converted and rounded to cents; the open
// claim is total + fees + interest - paid.
struct TMahnbetraege {
    double Mahnspesen = 0, Verzugszinsen = 0, OffenerBetrag = 0, BereitsBezahlt = 0;
    double OffeneForderung = 0;
};
TMahnbetraege Mahnbetraege(double rechnungsbetrag, double mahnspesen, double verzugszinsen, double bereitsBezahlt,
                           double umrechnung);

extern const char* const kKeinMahnstatus;  // "Sie haben keinen Mahnstatus/Rechnungsstatus ausgewählt!"
