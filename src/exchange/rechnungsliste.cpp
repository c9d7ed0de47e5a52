/*
 * Prepares the invoice list for the export wizard: its columns with their titles, the proposed
 * text file and the closing message. The VAT columns get their titles from the firm's rates on the
 * given day, so the same list can carry other titles on another day.
 */
#include "exchange/rechnungsliste.h"

#include "core/rules/prices.h"
#include "core/rules/report_format.h"
#include "exchange/exporteinstellungen.h"

#include <QDir>

QList<TExportSpalte> RechnungslisteSpalten(const QDate& heute, const QSqlDatabase& db, int firma) {
    TMwstSaetze s;
    ReadMwstSaetze(firma, QDateTime(heute, QTime(0, 0)), s, db);
    QList<TExportSpalte> spalten{{QStringLiteral("Kunde"), QStringLiteral("KundenNr"), TSpaltenart::Ganzzahl},
                                 {QStringLiteral("Kundenname"), QStringLiteral("Name"), TSpaltenart::Text},
                                 {QStringLiteral("Periode_re"), QStringLiteral("Periode"), TSpaltenart::Ganzzahl},
                                 {QStringLiteral("Rechnung_nr"), QStringLiteral("ReNr"), TSpaltenart::Ganzzahl},
                                 {QStringLiteral("Rechnungsdatum"), QStringLiteral("Datum"), TSpaltenart::Datum},
                                 {QStringLiteral("Rechnungsbetrag"), QStringLiteral("Betrag"), TSpaltenart::Betrag}};
    // Same order as `klassen` below; the index k pairs a rate with its class letter.
    const double saetze[] = {s.MWST_A, s.MWST_B, s.MWST_C, s.MWST_D};
    const char* const klassen[] = {"A", "B", "C", "D"};
    for (int k = 0; k < 4; ++k) {
        const QString klasse = QLatin1String(klassen[k]);
        // The field name keeps the class letter ("MWSTABetrag") even where the title shows the
        // rate, so the lookup in the grid doesn't depend on the rates.
        spalten.append({QStringLiteral("MWST%1Betrag").arg(klasse),
                        s.Gefunden ? QStringLiteral("MwSt ") + FormatFloat(QStringLiteral(",0.00%;-,0.00%"), saetze[k])
                                   : QStringLiteral("MWST ") + klasse,
                        TSpaltenart::Betrag});
    }
    return spalten;
}

TExportOptionen RechnungslisteOptionen(const QString& jahrText, const QString& monatText) {
    TExportOptionen o;
    o.Format = TExportFormat::Text;
    o.Titelzeile = true;
    // Only the year is trimmed: " 2024" and "Mai" give "2024_Mai_Rechnungen.TXT".
    o.Datei = QDir(SonstigesOrdner()).filePath(jahrText.trimmed() + QLatin1Char('_') + monatText + QStringLiteral("_Rechnungen.TXT"));
    return o;
}

QString RechnungslisteMeldung(const QString& datei) {
    return QStringLiteral("Die Rechnungen wurden erfolgreich exportiert!\rDateipfad:") + QDir::toNativeSeparators(datei);
}
