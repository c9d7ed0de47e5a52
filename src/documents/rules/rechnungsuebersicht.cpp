#include "documents/rules/rechnungsuebersicht.h"

#include "core/exceptions.h"

#include <QTime>

TRechnungsFilter RechnungsFilter(const QString& jahrText, int monatIndex) {
    bool ok = false;
    const int jahr = jahrText.trimmed().toInt(&ok);
    if (!ok || jahr < 1900 || jahr > 9999)
        throw ETestException(QStringLiteral("Bitte wählen Sie ein gültiges Jahr!"));
    TRechnungsFilter f;
    f.Jahr = jahr;
    if (monatIndex >= 1 && monatIndex <= 12)
        f.VonMonat = f.BisMonat = monatIndex;
    f.Von = QDateTime(QDate(jahr, f.VonMonat, 1), QTime(0, 0));
    f.Bis = QDateTime(QDate(jahr, f.BisMonat, 1).addMonths(1), QTime(0, 0));
    return f;
}

QString RechnungsUebersichtTabelle(TSqlDialect dialekt) {
    const QString eku = QStringLiteral("RTRIM(LTRIM(COALESCE(max(P.Name_EKU), '')))");
    const QString ku = QStringLiteral("RTRIM(LTRIM(COALESCE(max(KS.Name_KU), '')))");
    const QString kanu = dialekt == TSqlDialect::MySQL ? QStringLiteral("CONCAT(%1, %2)").arg(eku, ku) : eku + QStringLiteral(" || ") + ku;
    QString mwst;
    for (const char* k : {"A", "B", "C", "D"})
        mwst += QStringLiteral(", max(P.MWST%1Betrag_O) as MWST%1Betrag").arg(QLatin1String(k));
    // The invoice date as a range, not as year and month functions: the same statement on every database, and
    // the database can use an index on the date.
    return QStringLiteral(
               "(select '' as M, P.Firma, P.Periode_re, P.Rechnung_nr, max(P.Rechnungsdatum) as Rechnungsdatum, "
               "max(P.Kunde) as Kunde, case when max(P.Kunde) <> 0 then max(KS.Name_KU) else max(P.Name_EKU) end as Kundenname, "
               "max(P.Rechnungsbetrag) as Rechnungsbetrag, max(P.ZahlungsStatus) as ZahlungsStatus, max(P.ZahlungBis) as ZahlungBis, "
               "max(P.Rechnungsbetrag_Bezahlt) as Rechnungsbetrag_Bezahlt, max(P.BezahltAm) as BezahltAm, max(P.Hinweis) as Hinweis, "
               "max(P.Status) as Status, max(P.Rechnungsempfaenger) as Rechnungsempfaenger, max(RE.Name_KU) as ReEmpfName") +
           mwst + QStringLiteral(", ") + kanu +
           QStringLiteral(
               " as KANU from Artikelpositionen P "
               "left join Kundenstamm KS on KS.Firma = P.Firma and KS.Kunde = P.Kunde "
               "left join Kundenstamm RE on RE.Firma = P.Firma and RE.Kunde = P.Rechnungsempfaenger "
               "where P.Firma = :pfirma and P.Rechnung_nr <> 0 and P.Status >= 50 and P.Rechnungsdatum >= :pvon and "
               "P.Rechnungsdatum < :pbis group by P.Firma, P.Periode_re, P.Rechnung_nr) ue");
}

TZahlungsMarke ZahlungsMarke(const QString& status, const QVariant& zahlungBis, const QDate& heute) {
    static const QStringList offen{QStringLiteral("Mahnung Nr 1"), QStringLiteral("Mahnung Nr 2"), QStringLiteral("letzte Mahnung"),
                                   QStringLiteral("Keine Zahlung")};
    if (offen.contains(status)) {
        const QDate bis = DateTimeFromVariant(zahlungBis).date();
        if (!zahlungBis.isNull() && bis.isValid() && heute > bis.addDays(7))
            return zmUeberfaellig;
        return zmKeine;
    }
    if (status == QStringLiteral("Uneinbringbar"))
        return zmUneinbringbar;
    if (status == QStringLiteral("Bezahlt"))
        return zmBezahlt;
    if (status.left(12) == QStringLiteral("Teil bezahlt"))
        return zmTeilBezahlt;
    return zmKeine;
}

namespace {
TRechnungWiederholungFunktion& Wiederholung() {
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
