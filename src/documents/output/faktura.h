#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;
class TDataSet;
struct TLieferscheinFaktura;

// The invoicing run: turns open delivery-note rows (`Status` 40..49) into invoices in place and outputs
// stored invoices. Every caller goes through these functions: the collective run and its repeat, the
// single invoice from a delivery note, the invoice page's save output and the overview's print, PDF and
// mail commands.
//
// The invoicing phase (`FakturaVerrechnen`) writes only into the database and runs inside its caller's
// transaction (its own when none is open), so an error takes numbers, rows, totals and statistics back
// together. The output phase (`FakturaAusgeben`) prints, writes PDFs and the ebInterface file; the
// collective run (`Sammelfaktura`) calls it after the commit, so nothing printed stands for an invoice
// that was rolled back and no prompt waits while the transaction holds its locks.

// The arguments of a run, in the order the callers know them.
struct TFakturaArgumente {
    int Firma = 0;
    int PeriodeRe = 0;                  // invoice period of the new or output invoices
    int VonRechnung = 0, BisRechnung = 0;  // output only: the invoices to output
    int PeriodeLs = -1;                 // -1: every period and every delivery-note number
    int VonLieferschein = 0, BisLieferschein = 0;
    QDate VonDatum, BisDatum;           // delivery dates; both null: MinDatum..MaxDatum
    int VonKunde = -1, BisKunde = -1;   // -1: every customer
    QDate Rechnungsdatum, Valutadatum;
    QString Drucker, Papier, Zufuhr;
    int Kopien = 1;
    bool Pdf = false;                   // archive PDF into `PdfOrdner`
    QString PdfOrdner;                  // one leading and one trailing double quote are dropped
    QString ZsDrucker, ZsPapier, ZsZufuhr;
    int ZsKopien = 1;
    bool NurAusgabe = false;            // no invoicing, output of VonRechnung..BisRechnung
    bool Einzelrechnung = false;        // Status 50 and no collective record; else 55 and a record
    bool Zahlscheine = false;           // payment slips, single-invoice selection
    bool ZahlscheineSammel = false;     // payment slips, collective selection
    bool ZahlscheinFragen = false;      // ask "Zahlschschein jetzt drucken?" first
    bool Drucken = false;
    bool AufBildschirm = false;         // the engine's screen preview instead of the printer (slips too)
    std::function<void(int wert, int maximum)> Fortschritt;  // rows while invoicing, invoices while output
    QString Leistungszeitraum;          // written as given, also when empty
    bool MailPdf = false;               // "EMAILS/RechnungNr_<n>.pdf"
    int Sprache = 0;                    // TBelegSprache 0..4; 5: the language stored with each recipient
    std::optional<QStringList> Kopftext, Fusstext;  // given: written into every new invoice row
};

// What the invoicing phase did. Von/Bis are -1 when nothing was invoiced.
struct TFakturaErgebnis {
    bool Gefunden = false;  // at least one delivery-note row was invoiced
    int VonRechnung = -1, BisRechnung = -1;
    int Rechnungen = 0;
    int Zeilen = 0;
};

// The invoicing phase. Checks first, before any number is drawn or row written: the PDF folder (with the
// PDF flag, made when missing; else PdfAblageFehltText: "Pfad für PDF-Ablage existiert nicht!" with the folder), rows whose article, customer, invoice recipient or
// recipient's country no longer exists (one message naming them), VAT rates of the firm on the value date.
// Then one invoice per change of customer, recipient, one-time name or street (compared exactly): the
// number from the invoice series ("Rechnungsnummer ermitteln gescheitert!" / "Neue Rechnungsnummer konnte
// nicht abgespeichert werden!"), the rows, both statistics per row, the invoice's stored totals; for a
// collective run at last one `Sammelfakturen` row and the log line "Sammelfaktura Periode: ...". Errors are
// thrown; the caller's transaction takes everything back.
// Two workstations never invoice one row twice: the run takes the lock every writer of positions takes
// (LockKeyTable) before it reads, locks the open rows `for update` on the servers, and every row update names
// the state it expects (`Status` 40..49); a row another session invoiced first throws
// "Lieferschein wurde bereits verrechnet!".
TFakturaErgebnis FakturaVerrechnen(const TFakturaArgumente& args, const QSqlDatabase& db = MainDb());

// What the output phase did.
struct TFakturaAusgabeErgebnis {
    int Ausgegeben = 0;
    QStringList Fehler;  // one line per invoice whose output failed (only with `fehlerSammeln`)
    QString LetztesPdf;  // the last archive PDF written (also kept in SelectedCode)
};

// Outputs the invoices `von`..`bis` of the period (Status 50..100; an invoice whose article, customer,
// recipient or country is missing is not found): print or screen, archive PDF ("<P>_RechnungNr_<n>.pdf",
// "_w.pdf" in output-only mode), mail PDF, the ebInterface XML when `AufrufKontext` is akEbInterface, then
// the payment slips. `fehlerSammeln`: a failed invoice is reported and the next one still output;
// otherwise the first error is thrown.
TFakturaAusgabeErgebnis FakturaAusgeben(const TFakturaArgumente& args, int von, int bis, bool fehlerSammeln = false,
                                        const QSqlDatabase& db = MainDb());

// The whole routine for callers that bracket it themselves: invoicing (skipped in output-only mode), then
// output of what it made, both inside the caller's transaction. True when delivery-note rows were found;
// always false in output-only mode.
bool RunFaktura(const TFakturaArgumente& args, const QSqlDatabase& db = MainDb());

// The collective run of the invoice page: the invoicing phase in its own transaction (an error rolls it
// back, shows "Ein Fehler ist aufgetreten!" and logs it), then, after the commit, the planner's statistics of
// the tables it changed (SQLite `PRAGMA optimize`, the servers `ANALYZE`) and the output with every failure
// reported per invoice. Nothing when it was rolled back.
struct TSammelfakturaErgebnis {
    TFakturaErgebnis Verrechnet;
    TFakturaAusgabeErgebnis Ausgabe;
};
std::optional<TSammelfakturaErgebnis> Sammelfaktura(const TFakturaArgumente& args, const QSqlDatabase& db = MainDb());

// "Rechnung erstellen" of the delivery-note overview: the one stored note (`Status` 40..49 in every row;
// else "Lieferschein wurde bereits verrechnet!") becomes one invoice with `Status` 50 in one transaction,
// printed or mailed as chosen after the commit. The check runs again inside the transaction, under the lock
// of the positions, so the second of two workstations invoicing the same note hears the same message. The
// invoice's number; nothing when it was refused or rolled back (the error was shown).
std::optional<int> RechnungAusLieferschein(const TLieferscheinFaktura& auftrag, const QSqlDatabase& db = MainDb());

// The archive PDF of an invoice: PDF folder + "/" + P + "_RechnungNr_" + n + ".pdf" (or "_w.pdf").
QString ArchivPdfDatei(const QString& ordner, int periode, int nummer, bool wiederholung);

// The ebInterface XML writers, registered by the data exchange. Each gets the open file and the invoice's
// print rows; the line-item writer is called for every position with its number from 1.
struct TEbInterfaceWriter {
    std::function<void(QIODevice& datei, TDataSet& rechnung)> Header, Parties, DetailsHead, DetailsFoot, Tax, Payment;
    std::function<void(QIODevice& datei, TDataSet& rechnung, int nummer)> LineItem;
};
void RegisterEbInterfaceWriter(std::optional<TEbInterfaceWriter> writer);

// Registers the run as the invoice page's save output (documents/rules/rechnungspeichern.h) and as the
// invoicing of a delivery note saved with an invoice (documents/rules/erfassungsdienste.h).
void RegisterFaktura();
