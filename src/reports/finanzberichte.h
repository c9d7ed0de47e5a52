#pragma once

#include "core/report/report.h"
#include "core/rules/prices.h"
#include "reports/finanzen.h"

#include <QList>
#include <QString>
#include <memory>

class TMemoryPipeline;

// The printed lists of the financial overview: "Reports/Bezahlterechnungen.rtm", "Reports/OffenePosten.rtm"
// and "Reports/Ausgaben.rtm", to the screen preview or into a PDF file.

enum TFinanzListe { flBezahlteRechnungen, flOffenePosten, flAusgaben };

// What the headers of the lists print beside the rows.
struct TFinanzKopf {
    int Firma = 0;
    QString FirmaName;
    TFinanzZeitraum Zeitraum;
    QString MwstLabel = QStringLiteral("MwSt.");
    TMwstSaetze Saetze;  // today's rates of the firm
    // expenses: the caption edits of kind, account and first extra text, and the chosen filters
    QString ArtTitel = QStringLiteral("Ausgabenart"), KontoTitel = QStringLiteral("Konto"), SonstigesTitel = QStringLiteral("Sonstiges");
    TAusgabenFilter Filter;
};

std::shared_ptr<TMemoryPipeline> RechnungenPipeline(const QList<TFinanzRechnung>& rechnungen);
std::shared_ptr<TMemoryPipeline> AusgabenPipeline(const QList<TAusgabe>& ausgaben);

class TFinanzBericht {
public:
    explicit TFinanzBericht(TFinanzListe liste);
    static QString TemplateFile(TFinanzListe liste);
    // The proposed PDF name: "BezahlteRechnungen_", "OffenePosten_" or "Ausgaben_" + ddmmyyyy + ".pdf".
    static QString PdfVorschlag(TFinanzListe liste, const QDate& heute);

    // Loads the template and the rows; the header texts come from `kopf`. Throws EReportFehler for a
    // missing or broken template.
    void Vorbereiten(std::shared_ptr<TMemoryPipeline> zeilen, const TFinanzKopf& kopf);
    // The screen preview.
    bool Vorschau();
    // Writes the PDF; a folder that does not exist or cannot be written is refused with ETestException
    // before anything is written.
    bool AlsPdf(const QString& datei);

    TReport rp{};

private:
    TFinanzListe m_liste;
};
