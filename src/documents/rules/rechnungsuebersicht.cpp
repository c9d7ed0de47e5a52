/*
 * Supports a list of invoices by period: it turns the chosen year and month into a date range,
 * builds the grouped query that yields one row per invoice, and derives a payment mark from an
 * invoice's status and due date. The range's two ends match the query's :pvon and :pbis.
 * Separately, it passes requests to output an invoice again to a function that must be registered
 * first.
 */
#include "documents/rules/rechnungsuebersicht.h"

#include "core/exceptions.h"
#include "documents/rules/belegzeile.h"

#include <QTime>

TRechnungsFilter RechnungsFilter(const QString& jahrText, int monatIndex) {
    bool ok = false;
    const int jahr = jahrText.trimmed().toInt(&ok);
    if (!ok || jahr < 1900 || jahr > 9999)
        throw ETestException(QStringLiteral("Bitte wählen Sie ein gültiges Jahr!"));
    TRechnungsFilter f;
    f.Jahr = jahr;
    // Any other index leaves the month bounds at the defaults of TRechnungsFilter.
    if (monatIndex >= 1 && monatIndex <= 12)
        f.VonMonat = f.BisMonat = monatIndex;
    f.Von = QDateTime(QDate(jahr, f.VonMonat, 1), QTime(0, 0));
    // The end is exclusive, so times on the last day still count: December 2024 gives 1 January
    // 2025.
    f.Bis = QDateTime(QDate(jahr, f.BisMonat, 1).addMonths(1), QTime(0, 0));
    return f;
}

TGruppenTabelle RechnungsUebersichtTabelle(TSqlDialect dialekt) {
    QString mwst;
    for (const char* k : {"A", "B", "C", "D"})
        mwst += QStringLiteral(", max(P.MWST%1Betrag_O) as MWST%1Betrag").arg(QLatin1String(k));
    // The invoice date as a range, not as year and month functions: the same statement on every database, and
    // the database can use an index on the date. Customer and recipient are found once per invoice.
    TUebersichtsGruppe g;
    // The invoice's totals are repeated in each of its rows, so max takes the amount once where a
    // sum would multiply it: three positions storing 100 give 100, not 300.
    g.Spalten = QStringLiteral("'' as M, P.Firma, P.Periode_re, P.Rechnung_nr, max(P.Rechnungsdatum) as Rechnungsdatum, "
                               "max(P.Kunde) as Kunde, max(P.Name_EKU) as Name_EKU, max(P.Rechnungsbetrag) as Rechnungsbetrag, "
                               "max(P.ZahlungsStatus) as ZahlungsStatus, max(P.ZahlungBis) as ZahlungBis, "
                               "max(P.Rechnungsbetrag_Bezahlt) as Rechnungsbetrag_Bezahlt, max(P.BezahltAm) as BezahltAm, "
                               "max(P.Hinweis) as Hinweis, max(P.Status) as Status, max(P.Rechnungsempfaenger) as Rechnungsempfaenger") +
                mwst;
    g.Positionen = QStringLiteral("Artikelpositionen");
    g.Schluessel = {QStringLiteral("Firma"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr")};
    g.Bedingung = QStringLiteral("P.Firma = :pfirma and P.Rechnung_nr <> 0 and P.Status >= 50 and P.Rechnungsdatum >= :pvon and "
                                 "P.Rechnungsdatum < :pbis");
    // The join reads U.Rechnungsempfaenger, so that column must stay in the list above. As a left
    // join it keeps invoices whose recipient has no master record.
    return UebersichtsTabelle(dialekt, g, 200, QStringLiteral("ue"), QStringLiteral("RE.Name_KU as ReEmpfName"),
                              QStringLiteral("left join Kundenstamm RE on RE.Firma = U.Firma and RE.Kunde = U.Rechnungsempfaenger"));
}

TZahlungsMarke ZahlungsMarke(const QString& status, const QVariant& zahlungBis, const QDate& heute) {
    static const QStringList offen{QStringLiteral("Mahnung Nr 1"), QStringLiteral("Mahnung Nr 2"), QStringLiteral("letzte Mahnung"),
                                   QStringLiteral("Keine Zahlung")};
    if (offen.contains(status)) {
        const QDate bis = DateTimeFromVariant(zahlungBis).date();
        // Seven days of grace: due on 1 March, an invoice is still unmarked on the 8th and overdue
        // from the 9th. Without a due date it is never overdue.
        if (!zahlungBis.isNull() && bis.isValid() && heute > bis.addDays(7))
            return zmUeberfaellig;
        return zmKeine;
    }
    if (status == QStringLiteral("Uneinbringbar"))
        return zmUneinbringbar;
    if (status == QStringLiteral("Bezahlt"))
        return zmBezahlt;
    // Only the 12 characters of the prefix are compared, so the status may carry further text.
    if (status.left(12) == QStringLiteral("Teil bezahlt"))
        return zmTeilBezahlt;
    return zmKeine;
}

namespace {
TRechnungWiederholungFunktion& Wiederholung() {
    // Created on first use, so registering also works during static initialization; a later
    // registration replaces the earlier one.
    static TRechnungWiederholungFunktion f;
    return f;
}
} // namespace

void RegisterRechnungWiederholung(TRechnungWiederholungFunktion funktion) { Wiederholung() = std::move(funktion); }

QString RechnungWiederholen(const TRechnungWiederholung& auftrag) {
    if (!Wiederholung())
        throw ETestException(QStringLiteral("Rechnungsausgabe ist noch nicht verfügbar."));
    return Wiederholung()(auftrag);
}
