#pragma once

#include "core/session.h"
#include "documents/output/rp_mahnung.h"

#include <QString>
#include <functional>

struct TAusgabeAuftrag;
struct TBelegAusgabe;
class Tdm_rechnungen;
struct TProbefakturaAuftrag;

// The print and preview routines of the documents: the single road from the forms to the reports of
// delivery notes, orders and offers. Each sets BelegSprache to the language first, reads the document,
// loads the user's template from "Reports" and outputs it; true when the document has rows, false when it
// has none (nothing is output then). Errors of the template, the printer or the PDF file are thrown; the
// print query is closed either way.
//
// Outputs of the print routines: `drucken` prints to the engine's screen preview (`aufBildschirm`) or the
// printer with `kopien` copies; `pdf` writes one copy as "EMAILS/<Kind>Nr_<n>.pdf" in the program folder,
// replacing a file of that name, after the print when both are set. Neither set: only whether the document
// exists. Printer, paper and bin are the names of the page's choosers; a name the system does not know
// falls back to the default with a note in the activity log. `ReportTwoPass` prepares in two passes.

bool PrintLieferschein(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                       const QString& zufuhr, int kopien, bool aufBildschirm, bool drucken, bool pdf,
                       TBelegSprache sprache);
// Print-job name "Auftrag Nr. <n>".
bool PrintAuftrag(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                  const QString& zufuhr, int kopien, bool aufBildschirm, bool drucken, bool pdf, TBelegSprache sprache);
// Print-job name "Angebot Nr. <n>". `eigeneVorschau` (with `drucken`) shows the offer in the preview window
// instead; `ohneEndpreis` hides the VAT lines and the total for this output. With a `session` it prints that
// program run's preview rows (Status -1) of the number instead of the stored offer.
bool PrintAngebot(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                  const QString& zufuhr, int kopien, bool eigeneVorschau, bool drucken, bool pdf, bool aufBildschirm,
                  TBelegSprache sprache, bool ohneEndpreis, const QString& session = QString());

// The previews of unsaved documents: the rows the editor wrote for the program run `session` into the
// preview window, a viewer without print and close buttons, shown modally.
bool PreviewLieferschein(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                         const QString& zufuhr, int kopien, const QString& session, TBelegSprache sprache);
bool PreviewAuftrag(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                    const QString& zufuhr, int kopien, const QString& session, TBelegSprache sprache);

// The preview of an unsaved invoice: as above, with the invoice preview module (always two passes).
bool PreviewRechnung(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                     const QString& zufuhr, int kopien, const QString& session, TBelegSprache sprache);

// The payment slips of the invoices `von`..`bis` of one period (`sammelrechnung`: only recipients whose
// customer record asks for slips) to the printer or, `aufBildschirm`, the engine's screen preview; the
// printer names fall back as above. With `skip` it does nothing. An invoice with nothing to pay gets no
// slip; the user is told. Returns the number of slips.
int PrintZahlschein(int firma, int periode, int von, int bis, bool skip, bool sammelrechnung, const QString& drucker,
                    const QString& papier, const QString& zufuhr, int kopien, bool aufBildschirm);

// The dunning letter of a stored invoice with the payment-status dialog's values: to the printer with
// `kopien` copies, to the engine's screen preview, or (`pdfDatei` not empty) as one copy into that file.
// Print-job name "Mahnung_RechnungNr_<n>"; the printer names fall back as above. False when the invoice has
// no rows (nothing is output).
bool PrintMahnung(int firma, int periode, int nummer, const Trp_mahnung::TMahnungDaten& daten, const QString& drucker,
                  const QString& papier, const QString& zufuhr, int kopien, bool aufBildschirm, const QString& pdfDatei,
                  TBelegSprache sprache);

// The pro-forma run in the preview window; false when no delivery note matches.
bool ProbefakturaVorschau(const TProbefakturaAuftrag& auftrag);

// The printer settings of a print (screen preview with `aufBildschirm`), unknown names replaced by the
// defaults and the replacement logged; the pass setting ReportTwoPass.
TBelegAusgabe Druckausgabe(const QString& drucker, const QString& papier, const QString& zufuhr, int kopien,
                           bool aufBildschirm);
// The invoice module's single instance, made when the start-up has not made it yet.
Tdm_rechnungen& RechnungenModul();

// The output of one PDF copy of a document into the mail folder (made where missing), as MailPdfDatei names it.
TBelegAusgabe PdfAusgabe(TBelegArt art, int nummer);
// The sequence of the print routines: `drucke` with the print settings `druck` first (`drucken`), then into
// the PDF (`pdf`), both under the job name; neither only asks whether the document has rows. False as soon as
// one finds no rows.
bool DruckUndPdf(const std::function<bool(const TBelegAusgabe&)>& drucke, bool drucken, bool pdf, const TBelegAusgabe& druck,
                 TBelegArt art, int nummer, const QString& jobname);

// The file of a document's PDF in the mail folder, "<Kind>Nr_<n>.pdf" ("LieferscheinNr_7.pdf", ...), named
// as the kind's attachment (MerkeMailAnhang): the mail that follows sends exactly this file.
QString MailPdfDatei(TBelegArt art, int nummer);

// The routines as the editor's registry runs them (documents/entry/belegausgabe.h), the payment slips and
// the pro-forma run with it.
void RegisterBelegDruck();
