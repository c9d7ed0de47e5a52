#pragma once

#include "core/data/database.h"
#include "documents/rules/rechnungsexporte.h"
#include "exchange/exporteinstellungen.h"

#include <QString>

// The Italian e-invoice: one stored invoice as a FatturaPA 1.2 document of transmission format "FPR12"
// (ISO-8859-1, CR LF), for a seller under the flat-rate scheme: fiscal regime "RF19", every line and summary
// not taxable with nature "N2.2". Optionally the invoice's PDF rides along in Base64.
//
// The invoice save writes it when "Fattura PA bei Rechnungserstellung automatisch erstellen" is on (the
// writer is registered with the save, documents/rules/rechnungspeichern.h), with the archive PDF the save's
// output wrote; the invoice overview's button writes it for a stored invoice after producing its PDF.
//
// Everything the schema and the exchange system demand is checked before the file is begun, and a value
// that does not fit is refused with a German message naming the field (ETestException): a class rate other
// than 0, an empty recipient code (`Sonstiges2`) or IBAN, a negative quantity, a text too long or with
// characters the format does not take, a postcode of other than five digits, a transmitter code
// (`ed_steuernummerPA`) of other than letters and digits. The file is written under a temporary name and
// takes its name only when complete; a failure leaves no file (and an older file of the invoice as it was).
//
// The document: the header (transmission, seller, buyer), all lines, then one summary per rate and nature
// present (the classes at that rate together, each class's stored net and VAT once), the payment (due date: `ZahlungBis`, else the invoice date + 15 days), the
// attachment. Country codes are written as ISO codes ("I" becomes "IT") for the buyer's `IdPaese` and
// `Nazione` alike.

// The file of an invoice: "<folder>/IT<transmitter code>_<number>.xml".
QString FatturaPADatei(const QString& ordner, const QString& steuernummerPA, int nummer);

// Writes the file of the stored invoice (firma, periode, nummer) into `ordner` (surrounding double quotes
// removed); `pdf` the invoice's PDF to embed when `mitAnhang`. True; errors are thrown:
// "keine Daten für FatturaPA!" for an invoice without rows, "PDF-Rechnung wurde nicht gefunden!" for a
// missing PDF (also logged), the field messages above, a folder that does not exist.
bool WriteFatturaPA(int firma, int periode, const QString& pdf, bool mitAnhang, const QString& ordner, int nummer,
                    const TRechnungsexportEinstellungen& einstellungen = LeseRechnungsexportEinstellungen(),
                    const QSqlDatabase& db = MainDb());

// The Base64 text of the file at `pfad` (standard alphabet, "=" padding, CR LF after every 76 characters);
// "-1" when there is no such file, after writing "PDF Rechnung für FatturaPA existiert nicht. " and the path
// to the activity log.
QString ReadPdfAsBase64(const QString& pfad);

// The overview's button: with the attachment the invoice's PDF first (the invoicing run in output-only mode
// with `AufrufKontext` akSammelfaktura, reset afterwards; a failure there is not reported, the writer then
// finds no PDF), then the file. The file written.
QString FatturaPASchreiben(const TFatturaPAAuftrag& auftrag, const QSqlDatabase& db = MainDb());
