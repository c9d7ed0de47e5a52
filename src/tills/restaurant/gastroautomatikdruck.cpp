#include "tills/restaurant/gastroautomatikdruck.h"

#include "core/exceptions.h"
#include "core/report/report.h"
#include "core/rules/checks.h"
#include "tills/rules/automatisation.h"
#include "tills/rules/gastroberichtsdaten.h"

#include <QDateTime>

namespace {

// A folder left empty would put the file wherever the program happens to run.
void OrdnerPruefen(const QString& ordner) {
    if (StripQuotes(ordner.trimmed()).isEmpty())
        throw ETestException(QStringLiteral("Ablageort existiert nicht: kein Ordner eingestellt"));
}

} // namespace

bool GastroJournalPdf(const TGastroAutoJournal& j, const QDate& von, const QDate& bis, const QString& datei, const QSqlDatabase& db) {
    TGastroJournaldruck d;
    d.O = j.O;
    d.Filter.Firma = j.Firma;
    d.Filter.Kassa = j.Kassa;
    d.Filter.Von = QDateTime(von, QTime(0, 0));
    d.Filter.Bis = QDateTime(bis, QTime(0, 0));
    d.BruttoPreise = j.BruttoPreise;
    // A night without a sale leaves no file and nothing to say (the print itself would say "keine Daten").
    if (GastroJournal(d.Filter, TGastroBetragsregel{d.BruttoPreise, 0}, db).Anzahl() == 0)
        return false;
    d.Ziel.Drucker = j.Drucker.Drucker;
    d.Ziel.Papier = j.Drucker.Papier;
    d.Ziel.Zufuhr = j.Drucker.Zufuhr;
    d.Ziel.Kopien = 1;
    d.Ziel.Ziel = TKassenDruck::TZiel::Pdf;
    bool geschrieben = false;
    PdfAusgeben(datei, [&](const QString& scratch) {
        d.Ziel.PdfDatei = scratch;
        TReport rp_journal(QStringLiteral("rp_journal"));
        geschrieben = DruckeGastroJournal(rp_journal, d, db);
        return geschrieben;
    });
    return geschrieben;
}

QString GastroArtikeljournalTagPdf(const TGastroAutoJournal& j, const QString& ordner, const QDate& tag, const QSqlDatabase& db) {
    OrdnerPruefen(ordner);
    const QString datei = JournalTagDatei(ordner, tag);
    return GastroJournalPdf(j, tag, tag.addDays(1), datei, db) ? datei : QString();
}

QString GastroArtikeljournalMonatPdf(const TGastroAutoJournal& j, const QString& ordner, const QDate& tag, const QSqlDatabase& db) {
    OrdnerPruefen(ordner);
    const QDate erster(tag.year(), tag.month(), 1);
    const QString datei = JournalMonatDatei(ordner, tag);
    return GastroJournalPdf(j, erster, erster.addMonths(1), datei, db) ? datei : QString();
}
