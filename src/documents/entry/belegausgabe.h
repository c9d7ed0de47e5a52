#pragma once

#include "core/rules/numbering.h"
#include "core/session.h"

#include <QString>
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

// The document e-mail: the PDF of the kind from the mail folder to the customer (the supplier for purchase
// orders), by the program's own send dialog or the desktop mail client as `MailClientMode` says. Throws
// ETestException with the user's message on a missing PDF or recipient or a failed dispatch.
struct TBelegMail {
    TBelegArt Art = baLieferschein;
    int Firma = 0;
    int Empfaenger = 0;  // customer, or supplier for purchase orders
    QString Betreff;
    QString Text;
};
using TBelegMailFunktion = std::function<bool(const TBelegMail& mail)>;
void RegisterBelegMail(TBelegMailFunktion funktion);
bool HasBelegMail();
bool BelegMailSenden(const TBelegMail& mail);
