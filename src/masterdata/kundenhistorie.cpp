#include "masterdata/kundenhistorie.h"

#include "masterdata/stammdaten.h"

QString RechnungenUebersichtSql() {
    return QStringLiteral(
        "select Firma, Rechnungsdatum, Periode_re, Rechnung_nr, Kunde, Name_EKU, Status, ZahlungsStatus, Hinweis, "
        "max(ZahlungBis) as ZahlungBis, max(Rechnungsbetrag) as Rechnungsbetrag, "
        "max(Rechnungsbetrag_Bezahlt) as Rechnungsbetrag_Bezahlt, max(BezahltAm) as BezahltAm "
        "from Artikelpositionen where Firma = :pfirma and Kunde = :pkunde and Rechnung_nr <> 0 and Status >= 50 "
        "group by Firma, Rechnungsdatum, Periode_re, Rechnung_nr, Kunde, Name_EKU, Status, ZahlungsStatus, Hinweis "
        "order by Firma, Periode_re desc, Rechnung_nr desc");
}

QString LieferscheineUebersichtSql() {
    return QStringLiteral(
        "select distinct Firma, Lieferdatum, Periode_ls, Lieferschein_nr, Kunde, Name_EKU, Status, Rechnung_nr "
        "from Artikelpositionen where Firma = :pfirma and Kunde = :pkunde and Lieferschein_nr <> 0 "
        "order by Firma, Periode_ls desc, Lieferschein_nr desc");
}

QString AuftraegeUebersichtSql() {
    return QStringLiteral(
        "select distinct Artikelpositionen.Firma, Artikelpositionen.Auftragsdatum, Artikelpositionen.Periode_au, "
        "Artikelpositionen.Auftrag_nr, Artikelpositionen.Kunde, Artikelpositionen.Name_EKU, Artikelpositionen.Status, "
        "Artikelpositionen.Rechnung_nr, Artikelpositionen.Lieferschein_nr, Artikelpositionen.Rechnungsempfaenger, "
        "Kundenstamm.Name_KU from Artikelpositionen left join Kundenstamm on Kundenstamm.Firma = Artikelpositionen.Firma "
        "and Kundenstamm.Kunde = Artikelpositionen.Kunde "
        "where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Kunde = :pkunde and Artikelpositionen.Auftrag_nr <> 0 "
        "order by Artikelpositionen.Firma, Artikelpositionen.Periode_au desc, Artikelpositionen.Auftrag_nr desc");
}

QString AngeboteUebersichtSql(TSqlDialect dialekt) {
    const QString kanu = TexteVerbinden(dialekt, {GetrimmterText(QStringLiteral("Angebotspositionen.Name_EKU")),
                                                  GetrimmterText(QStringLiteral("Kundenstamm.Name_KU"))});
    return QStringLiteral(
               "select distinct Angebotspositionen.Firma, Angebotspositionen.Angebotsdatum, Angebotspositionen.Periode_an, "
               "Angebotspositionen.Angebot_nr, Angebotspositionen.Kunde, Angebotspositionen.Name_EKU, "
               "Angebotspositionen.Angebotstitel, Angebotspositionen.Status, Kundenstamm.Name_KU, ") +
           kanu +
           QStringLiteral(
               " as KANU from Angebotspositionen left join Kundenstamm on Kundenstamm.Firma = Angebotspositionen.Firma "
               "and Kundenstamm.Kunde = Angebotspositionen.Kunde "
               "where Angebotspositionen.Firma = :pfirma and Angebotspositionen.Kunde = :pkunde and "
               "Angebotspositionen.Angebot_nr <> 0 "
               "order by Angebotspositionen.Firma, Angebotspositionen.Periode_an desc, Angebotspositionen.Angebot_nr desc");
}

QString ShopkasseSql() {
    QStringList spalten{QStringLiteral("Firma"),        QStringLiteral("Kassa"),       QStringLiteral("Tagesabrechnung"),
                        QStringLiteral("Periode_bv"),   QStringLiteral("Barverkauf_nr"), QStringLiteral("Angestellte"),
                        QStringLiteral("Kunde"),        QStringLiteral("Erfassung"),   QStringLiteral("Zahlungsart"),
                        QStringLiteral("KundeBruttoNetto")};
    for (const char* k : {"A", "B", "C", "D"})
        spalten << QStringLiteral("MWST%1Betrag").arg(QLatin1String(k));
    for (const char* k : {"A", "B", "C", "D"})
        spalten << QStringLiteral("Netto%1Betrag").arg(QLatin1String(k));
    spalten << QStringLiteral("Anfangsbestand");
    for (int i = 1; i <= 10; ++i)
        spalten << QStringLiteral("Entnahme%1").arg(i);
    for (int i = 1; i <= 10; ++i)
        spalten << QStringLiteral("Einlage%1").arg(i);
    spalten << QStringLiteral("TagesabrechnungNummer");
    const QString liste = spalten.join(QStringLiteral(", "));
    return QStringLiteral("select ") + liste + QStringLiteral(", BarBetrag as BarBetragGesamt from Barverkaeufe "
                                                              "where Firma = :pfirma and Kunde = :pkunde group by ") +
           liste + QStringLiteral(", BarBetrag, BarBetrag2 order by Zahlungsart, Erfassung desc");
}

TRechnungsMarke RechnungsMarke(const QString& zahlungsStatus, const QDateTime& zahlungBis, const QDate& heute) {
    static const char* const offen[] = {"Mahnung Nr 1", "Mahnung Nr 2", "letzte Mahnung", "Keine Zahlung"};
    for (const char* o : offen)
        if (zahlungsStatus == QLatin1String(o))
            return zahlungBis.isValid() && heute > zahlungBis.date().addDays(7) ? TRechnungsMarke::Ueberfaellig
                                                                                : TRechnungsMarke::Keine;
    if (zahlungsStatus == QLatin1String("Uneinbringbar"))
        return TRechnungsMarke::Uneinbringbar;
    if (zahlungsStatus == QLatin1String("Bezahlt"))
        return TRechnungsMarke::Bezahlt;
    if (zahlungsStatus.left(12) == QLatin1String("Teil bezahlt"))
        return TRechnungsMarke::TeilBezahlt;
    return TRechnungsMarke::Keine;
}

bool LieferscheinVerrechnet(int status) { return status >= 50 && status < 60; }
