#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "documents/rules/lieferscheinspeichern.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Saving an invoice keyed on the invoice page: the checks, the rows, stock and statistics, the stored
// totals, the output and the FatturaPA file. The page collects its values into a TRechnungsBeleg and calls
// these functions; they run without the window, on the connection and for the firm they are given.

inline const QString kMwstFehltMeldung = QStringLiteral(
    "MWST existiert nicht!\r\rÜberprüfen Sie in den Firmenstammdaten ob\reine MWST hinterlegt ist die für dieses "
    "Valutadatum greift!");

// An invoice as the page holds it.
struct TRechnungsBeleg {
    int Periode = 0;
    QDate Datum;  // invoice, delivery and value date
    bool Einmalkunde = false;
    int Kunde = 0;                // a one-time customer: 0 (ed_einmalkunde_re_nummer)
    int Rechnungsempfaenger = 0;  // a one-time customer: 0 as well
    QString Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU;
    QString Kopftext, Fusstext;
    QString Leistungszeitraum;
    bool Lagerabbuchen = true;  // cb_lagerabbuchen
    int Lagerort = -17;         // ed_lagerort; -17: none
    QList<TErfassungsZeile> Zeilen;
};

// The checks of the page before anything is changed, in the order the save runs them: the firm exists, the
// period is a whole number and exists, the firm has VAT rates on the invoice date. The message of the first
// that fails, or an empty text. (The page checks first that its table is open and holds rows with articles.)
QString PruefeRechnungKopf(const QString& periode, const QDate& datum, const QSqlDatabase& db = MainDb(),
                           int firma = Session().CurrentFirma);

// Writes the invoice inside the caller's transaction (its own when none is open) and answers its number
// (rows with amounts no document may hold are refused first, PruefeErfassungsBetraege):
// the next number of the period in the normal invoice series; every non-blank row with Status 50,
// "RECHNUNG", Position_X counting every row from 1; stock out of the store (with its history) when
// `Lagerabbuchen`; both monthly statistics; then the invoice's totals (SpeichereRechnungssummen). An
// article that does not exist throws "Artikel <nr> nicht vorhanden!Transaktion wird abgebrochen".
int SchreibeRechnung(const TRechnungsBeleg& beleg, const std::function<void(int zeile)>& fortschritt = {},
                     const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// ---- Output -------------------------------------------------------------------------------------------

// The output of one stored invoice (the invoicing routine in output-only mode): printed with the invoice
// page's settings, or its mail PDF written; the PDF archive and the payment slip as set.
struct TRechnungsausgabeAuftrag {
    int Firma = 0;
    int Periode = 0;
    int Nummer = 0;
    QDate Rechnungsdatum;  // also the value date
    TBelegSprache Sprache = 0;
    QString Drucker, Papier, Zufuhr;
    int Kopien = 2;
    bool PdfArchiv = false;  // cb_rechnung_als_pdf_sa
    QString PdfOrdner;       // ed_pdf_ablage_faktura, quotes stripped
    QString ZsDrucker, ZsPapier, ZsZufuhr;
    int ZsKopien = 1;
    bool Zahlschein = false;         // cb_zahlschein_aktivieren and sw_zahlschein_re
    bool ZahlscheinFragen = false;   // cb_wartefenster_zahlschein_ls
    bool Drucken = false;            // print button: to the printer
    bool MailPdf = false;            // mail button: "EMAILS/RechnungNr_<n>.pdf"
};
// Answers the archive PDF's file name, empty when none was written. Errors are thrown, so the save rolls
// back. Registered by the invoice output at start-up.
using TRechnungsausgabe = std::function<QString(const TRechnungsausgabeAuftrag& auftrag, const QSqlDatabase& db)>;
void RegisterRechnungsausgabe(TRechnungsausgabe ausgabe);
// Runs the registered output for an invoice stored elsewhere (invoices made from an order); the archive
// PDF's name. Throws ETestException while no output is registered.
QString RechnungAusgeben(const TRechnungsausgabeAuftrag& auftrag, const QSqlDatabase& db = MainDb());

// The FatturaPA XML of one stored invoice into `ordner`; `pdf` the archive PDF to embed (empty: none).
// Errors are thrown. Registered by the data exchange; without a writer nothing is written.
using TFatturaPAWriter = std::function<void(int firma, int periode, int nummer, const QString& pdf, bool base64,
                                            const QString& ordner, const QSqlDatabase& db)>;
void RegisterFatturaPAWriter(TFatturaPAWriter writer);

// What the save does besides the rows.
struct TRechnungsspeicherung {
    bool Mail = false;  // btn_rechnung_mailen
    TRechnungsausgabeAuftrag Ausgabe;  // firm, period and number are filled in by the save
    bool FatturaPA = false;            // cb_fatturapa
    bool Base64 = false;               // cb_base64rechnung
    QString XmlOrdner;                 // ed_xml_ablage_faktura
};

// What a save did.
struct TRechnungsErgebnis {
    int Nummer = 0;
    bool Ausgegeben = false;  // an output routine was registered and ran
};

// The whole save as one transaction on `db`: the invoice (SchreibeRechnung), its output and the FatturaPA
// file, which gets the archive PDF's name from the output. On any error it rolls back, shows "Ein Fehler
// ist aufgetreten! … Transaktion wurde zurückgesetzt." and logs "Fehler Rechnungspeicherung: …". Nothing
// when it was rolled back. The mail leaves after the commit (SendeRechnungsMail).
std::optional<TRechnungsErgebnis> SpeichereRechnung(const TRechnungsBeleg& beleg, const TRechnungsspeicherung& speicherung,
                                                    const std::function<void(const QString&)>& status = {},
                                                    const std::function<void(int zeile)>& fortschritt = {},
                                                    const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// The invoice mail to the recipient (0 for a one-time customer), after the commit. The failure's text, or
// an empty text when it was sent.
QString SendeRechnungsMail(const TRechnungsBeleg& beleg, const QString& betreff, const QString& text,
                           int firma = Session().CurrentFirma);
