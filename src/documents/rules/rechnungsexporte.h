#pragma once

#include "core/rules/tabellenexport.h"
#include "core/session.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TFortschritt;

// The folders below the program folder that the invoice page proposes while its settings are empty: the
// invoice PDFs and XML files, and the RZL booking file. Each is made the first time an export goes there.
inline const QString kRechnungsablageVorschlag = QStringLiteral("Rechnungen_PDF");
inline const QString kSonstigesVorschlag = QStringLiteral("Sonstiges");
// The invoice PDF folder as the invoice page uses it: the setting without its quotes, or while it is empty
// the folder the page proposes (program folder + kRechnungsablageVorschlag).
QString RechnungsablageOrdner(const QString& einstellung);
// Why invoice PDFs cannot go to `ordner` (it is not there and cannot be made): "Pfad für PDF-Ablage existiert
// nicht!", the folder, and where it is set.
QString PdfAblageFehltText(const QString& ordner);

// The exports of stored invoices that the invoice page and its overview offer: the e-invoices (ebInterface,
// FatturaPA), the RZL booking file and the invoice list. They live with the data exchange, which comes after
// the editor in the building order and registers them here at start-up; the pages call them through
// Rechnungsexporte(). A member that nobody registered is empty, and the page's command says that it is not
// available.

// One stored invoice as an ebInterface file, from the overview's current row.
struct TEbInterfaceAuftrag {
    int Firma = 0;
    int Periode = 0;  // Periode_re
    int Nummer = 0;
    int Rechnungsempfaenger = 0;  // of the overview's row
    TXMLBankdaten Bank;           // ed_xml_bankname, ed_xml_kontoinhaber, ed_xml_iban, ed_xml_bic (trimmed by the export)
    QString Ordner;               // ed_xml_ablage_faktura; surrounding double quotes are removed
    TBelegSprache Sprache = 0;
};

// One stored invoice as a FatturaPA file from the overview: with the attachment its PDF is written first
// (the invoicing run in output-only mode, "<P>_RechnungNr_<n>_w.pdf" into `PdfOrdner`).
struct TFatturaPAAuftrag {
    int Firma = 0;
    int Periode = 0;
    int Nummer = 0;
    bool MitAnhang = false;  // cb_base64rechnung
    QString PdfOrdner;       // ed_pdf_ablage_faktura
    QString XmlOrdner;       // ed_xml_ablage_faktura
    TBelegSprache Sprache = 0;
    QString Drucker, Papier, Zufuhr;  // the invoice printer settings the PDF is laid out for
};

// The RZL booking file of the overview's year and month.
struct TRzlAuftrag {
    int Firma = 0;
    QString JahrText;     // cb_jahr_re
    int MonatIndex = 0;   // cb_monat_re: 0 "Alle" (January to December), 1..12 that month
    QString MonatText;    // its text, part of the file name
    TFortschritt* Fortschritt = nullptr;  // pb_fortschritt_rechnungen with its count labels
};

struct TRechnungsexporte {
    // The checks of the ebInterface button: the message of the first that fails, or an empty text.
    std::function<QString(const TEbInterfaceAuftrag&)> PruefeEbInterface;
    // Writes the file (checks again); the file written. Errors are thrown.
    std::function<QString(const TEbInterfaceAuftrag&)> EbInterface;
    // The file written. Errors of the PDF are swallowed, the writer's are thrown.
    std::function<QString(const TFatturaPAAuftrag&)> FatturaPA;
    // The file written; nothing when the export failed (the error was shown). Refusals before the run are thrown.
    std::function<std::optional<QString>(const TRzlAuftrag&)> Rzl;
    // The invoice list: its columns with the titles of the rates of `heute`, the wizard's proposal for the
    // year and month texts, the message after an export to `datei`.
    std::function<QList<TExportSpalte>(const QDate& heute)> RechnungslisteSpalten;
    std::function<TExportOptionen(const QString& jahrText, const QString& monatText)> RechnungslisteOptionen;
    std::function<QString(const QString& datei)> RechnungslisteMeldung;
};
void RegisterRechnungsexporte(TRechnungsexporte exporte);
const TRechnungsexporte& Rechnungsexporte();
