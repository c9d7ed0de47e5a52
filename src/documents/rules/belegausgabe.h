#pragma once

#include "core/rules/numbering.h"
#include "core/session.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <climits>
#include <functional>

// The road from the document editor and the master forms to the document output. The print, preview and
// mail routines live with the document modules, which come after the editor in the building order; they
// register themselves here at start-up, and every caller goes through `BelegAusgeben` / `BelegMailSenden`.

// The routines of the output: one per printed document kind and one per preview of unsaved rows.
enum class TAusgabeRoutine {
    PrintLieferschein,
    PrintAuftrag,
    PrintAngebot,
    PrintBestellung,
    PreviewLieferschein,
    PreviewRechnung,
    PreviewAuftrag,
    PreviewBestellung,
};

// What a routine prints. Printer, paper and bin are the texts of the page's choosers; the previews read the
// rows of the program run `Session` (CurrentSessionId) instead of the stored ones.
struct TAusgabeAuftrag {
    int Firma = 0;
    int Periode = 0;
    int Nummer = 0;
    QString Drucker;
    QString Papier;
    QString Zufuhr;
    int Kopien = 1;
    bool AufBildschirm = false;   // print to the report engine's screen preview instead of the printer
    bool Drucken = false;         // print (printer or screen)
    bool Pdf = false;             // write "EMAILS/<Kind>Nr_<n>.pdf" in the program folder
    bool EigeneVorschau = false;  // offers: show in the preview window instead
    bool OhneEndpreis = false;    // offers: hide the VAT lines and the total
    int Sprache = 0;              // TBelegSprache 0..4
    QString Session;              // previews: the program run's id
};

// True when the document has rows (and was output); false when it has none, nothing is output then.
// Errors (template, printer, PDF file) are thrown to the caller.
using TAusgabeFunktion = std::function<bool(const TAusgabeAuftrag& auftrag)>;
void RegisterAusgabe(TAusgabeRoutine routine, TAusgabeFunktion funktion);
bool HasAusgabe(TAusgabeRoutine routine);
// Runs the registered routine; a routine nobody registered throws ETestException ("... noch nicht
// verfügbar").
bool BelegAusgeben(TAusgabeRoutine routine, const TAusgabeAuftrag& auftrag);

// The document e-mail: the PDF the output just wrote into the mail folder to the customer (the supplier for
// purchase orders), by the program's own send dialog or the desktop mail client as `MailClientMode` says.
// Throws ETestException with the user's message on a missing PDF or recipient or a failed dispatch.
struct TBelegMail {
    TBelegArt Art = baLieferschein;
    int Firma = 0;
    int Empfaenger = 0;  // customer, or supplier for purchase orders
    QString Betreff;
    QString Text;
    QString Anhang;  // the PDF by its full name; empty: the one the output last wrote for the kind
};
using TBelegMailFunktion = std::function<bool(const TBelegMail& mail)>;
void RegisterBelegMail(TBelegMailFunktion funktion);
bool HasBelegMail();
bool BelegMailSenden(const TBelegMail& mail);

// The payment slips of a range of invoices of one period (the invoice overview's "Zahlschein drucken").
// Printer, paper, bin and copies are the invoice page's slip settings (`cb_drucker_zs`, `cb_papier_zs`,
// `cb_zufuhr_zs`, `ed_anzahl_zs`). An invoice with nothing to pay gets no slip; the user is told.
struct TZahlscheinAuftrag {
    int Firma = 0;
    int Periode = 0;
    int VonRechnung = 0;
    int BisRechnung = 0;
    bool Sammelrechnung = false;  // only recipients whose customer record asks for slips
    QString Drucker;
    QString Papier;
    QString Zufuhr;
    int Kopien = 1;
    bool AufBildschirm = false;   // the report engine's screen preview instead of the printer
};
using TZahlscheinFunktion = std::function<void(const TZahlscheinAuftrag& auftrag)>;
void RegisterZahlschein(TZahlscheinFunktion funktion);
// Runs the registered routine; throws ETestException ("... noch nicht verfügbar") while none is registered.
void ZahlscheineDrucken(const TZahlscheinAuftrag& auftrag);

// The pro-forma run ("Probefaktura") of the collective-invoicing tab: every delivery note in the ranges
// that a collective run would invoice, grouped into the invoices it would make (a new one at each change of
// customer, recipient, one-time name or street), in the preview window. Nothing is written.
struct TProbefakturaAuftrag {
    int Firma = 0;
    int VonStatus = 40, BisStatus = 49;  // open delivery notes
    int VonPeriodeLs = 0, BisPeriodeLs = INT_MAX;
    int VonLieferschein = 0, BisLieferschein = INT_MAX;
    int VonPeriodeAu = 0, BisPeriodeAu = INT_MAX;
    int VonAuftrag = 0, BisAuftrag = INT_MAX;
    int VonKunde = 0, BisKunde = INT_MAX;
    QDateTime VonDatum, BisDatum;  // delivery dates; invalid: MinDatum and MaxDatum
    QDate Valutadatum;             // `ed_datum_valuta_sa`: VAT rates and due dates of every pro-forma
    QString Rechnungsdatum;        // `ed_datum_re_sa` as typed
    QString Periode;               // `ed_periode_re_sa` as typed; its year prints before "-XX"
    QString Leistungszeitraum;     // `ed_leistungszeitraum_sa`
};
// True when there were delivery notes to show.
using TProbefakturaFunktion = std::function<bool(const TProbefakturaAuftrag& auftrag)>;
void RegisterProbefaktura(TProbefakturaFunktion funktion);
bool ProbefakturaZeigen(const TProbefakturaAuftrag& auftrag);
