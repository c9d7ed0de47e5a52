#pragma once

#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/session.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

// The invoice overview of the invoice page ("Übersicht"): one line per stored invoice (invoices 50,
// cancellations 52, collective-run invoices 55) of a firm in a year and month range, its payment marks, and
// the road to the output of one stored invoice again (print, preview, PDF, mail PDF), which lives with the
// document output and registers itself here.

// The year and month range of the filter as a range of invoice dates [Von, Bis).
struct TRechnungsFilter {
    int Jahr = 0;
    int VonMonat = 1, BisMonat = 12;
    QDateTime Von, Bis;
};
// `jahrText` is the year drop-down's text, `monatIndex` the month drop-down's item (0 "Alle": the whole
// year, 1..12 that month). A year that is not a whole number from 1900 to 9999 is refused with
// ETestException "Bitte wählen Sie ein gültiges Jahr!".
TRechnungsFilter RechnungsFilter(const QString& jahrText, int monatIndex);

// The overview's rows as a derived table for a window grid (alias `ue`): Firma, Periode_re, Rechnung_nr, and
// per invoice Rechnungsdatum, Kunde, Kundenname (Name_KU for a customer, the one-time name for customer 0),
// Rechnungsbetrag, ZahlungsStatus, ZahlungBis, Rechnungsbetrag_Bezahlt, BezahltAm, Hinweis, Status,
// Rechnungsempfaenger, ReEmpfName, MWSTABetrag..MWSTDBetrag (the greatest of the rows' MWST?Betrag_O), KANU
// (trimmed one-time name followed by trimmed customer name, the name sort) and an empty mark column `M`.
// Parameters `pfirma`, `pvon`, `pbis` (invoice dates from, before).
TGruppenTabelle RechnungsUebersichtTabelle(TSqlDialect dialekt);

// The payment mark of an overview line: the picture of the editor's bullet list, or -1 for none.
enum TZahlungsMarke {
    zmKeine = -1,
    zmUeberfaellig = 0,   // "Zahlungstermin eine Woche überschritten"
    zmTeilBezahlt = 1,    // "Rechnung zum Teil bezahlt"
    zmBezahlt = 2,        // "Rechnung bezahlt"
    zmUneinbringbar = 4,  // "uneinbringbare Rechnung"
};
// Overdue: unpaid or dunned ("Keine Zahlung", "Mahnung Nr 1", "Mahnung Nr 2", "letzte Mahnung") with a due
// date, and `heute` later than the due date plus 7 days.
TZahlungsMarke ZahlungsMarke(const QString& zahlungsStatus, const QVariant& zahlungBis, const QDate& heute);

// One stored invoice output again, as the overview's print, preview, PDF and mail commands ask for it.
struct TRechnungWiederholung {
    int Firma = 0;
    int Periode = 0;  // Periode_re
    int Nummer = 0;
    TBelegSprache Sprache = 0;
    QString Drucker, Papier, Zufuhr;  // cb_drucker_re, cb_papier_re, cb_zufuhr_re
    int Kopien = 1;                   // ed_anzahl_re
    QString ZsDrucker, ZsPapier, ZsZufuhr;
    int ZsKopien = 1;
    bool Drucken = false;        // to the printer, or with AufBildschirm to the screen
    bool AufBildschirm = false;
    bool Pdf = false;            // the archive PDF "<P>_RechnungNr_<n>_w.pdf" into PdfOrdner
    QString PdfOrdner;           // ed_pdf_ablage_faktura; one leading and trailing quote are dropped
    bool MailPdf = false;        // "EMAILS/RechnungNr_<n>.pdf"
};
// The archive PDF written, empty when none. Errors are thrown (a missing PDF folder: "Pfad für PDF-Ablage
// existiert nicht!"). Registered by the document output; while none is registered the call throws
// "Rechnungsausgabe ist noch nicht verfügbar.".
using TRechnungWiederholungFunktion = std::function<QString(const TRechnungWiederholung& auftrag)>;
void RegisterRechnungWiederholung(TRechnungWiederholungFunktion funktion);
QString RechnungWiederholen(const TRechnungWiederholung& auftrag);
