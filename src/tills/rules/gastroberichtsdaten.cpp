#include "tills/rules/gastroberichtsdaten.h"

#include "core/data/query.h"
#include "core/rules/prices.h"
#include "tills/rules/angestelltenumsatz.h"
#include "tills/rules/gastrotisch.h"
#include "tills/fiscal/tagesabrechnung.h"

#include <QMap>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>
#include <tuple>

namespace {

const QString kTabelle = QStringLiteral("BarverkaeufeGastro");

// The ticked kinds of the page (pz1 .. pz6) and always the seventh; an interim bill is no receipt.
QString Belegbedingung(const QString& p) {
    QStringList teile;
    for (int nr = 1; nr <= 6; ++nr)
        teile << QStringLiteral("%1Zahlungsart = :pz%2").arg(p).arg(nr);
    teile << p + QStringLiteral("Zahlungsart = 6");
    return QLatin1Char('(') + teile.join(QStringLiteral(" or ")) + QStringLiteral(") and ") + p + QStringLiteral("Barverkauf_nr > 0");
}

QString Auswahlbedingung(const TBerichtsauswahl& a, const QString& p) {
    QString b = QStringLiteral("%1Firma = :pfirma and ").arg(p);
    switch (a.Art) {
    case TBerichtsauswahl::TArt::Offen:
        b += QStringLiteral("%1Kassa = :pkassa and %1Status = 0").arg(p);
        break;
    case TBerichtsauswahl::TArt::Abrechnung:
        b += QStringLiteral("%1Kassa = :pkassa and %1TagesabrechnungNummer = :pnummer and %1Status >= 1").arg(p);
        break;
    case TBerichtsauswahl::TArt::Bereich:
        // pbisdatum2 leaves out exactly the upper bound, the first instant of the day after the range.
        b += QStringLiteral("%1Kassa between :pvonkassa and :pbiskassa and %1Tagesabrechnung >= :pvondatum and "
                            "%1Tagesabrechnung <= :pbisdatum and %1Tagesabrechnung <> :pbisdatum2 and %1Status >= 1")
                 .arg(p);
        break;
    }
    return b + QStringLiteral(" and ") + Belegbedingung(p);
}

void Zahlarten(TQuery& q, const TZahlartFilter& f) {
    for (int nr = 1; nr <= 6; ++nr)
        q.Param(QStringLiteral("pz%1").arg(nr), f.Parameter(nr, TAbrechnungsKasse::Gastro));
}

void Bereich(TQuery& q, const TAbrechnungsListenFilter& f) {
    const QDateTime bis(f.Bis.addDays(1), QTime(0, 0));
    q.Param(QStringLiteral("pfirma"), f.Firma)
        .Param(QStringLiteral("pvonkassa"), f.VonKassa)
        .Param(QStringLiteral("pbiskassa"), f.BisKassa)
        .Param(QStringLiteral("pvondatum"), QDateTime(f.Von, QTime(0, 0)))
        .Param(QStringLiteral("pbisdatum"), bis)
        .Param(QStringLiteral("pbisdatum2"), bis);
    Zahlarten(q, f.Zahlarten);
}

void Auswahlparameter(TQuery& q, const TBerichtsauswahl& a) {
    if (a.Art == TBerichtsauswahl::TArt::Bereich) {
        Bereich(q, a.Bereich);
        return;
    }
    q.Param(QStringLiteral("pfirma"), a.Firma).Param(QStringLiteral("pkassa"), a.Kassa);
    if (a.Art == TBerichtsauswahl::TArt::Abrechnung)
        q.Param(QStringLiteral("pnummer"), a.Nummer);
    Zahlarten(q, a.Zahlarten);
}

// Every column of the open query as it comes, dates as date-times.
TBerichtsZeilen Lesen(TQuery& q, const std::function<void(const TQuery&, QVariantList&)>& zusatz = {}, const QStringList& zusatzfelder = {}) {
    TBerichtsZeilen z;
    q.Open();
    const QSqlRecord satz = q.Raw().record();
    for (int i = 0; i < satz.count(); ++i)
        z.Felder << satz.fieldName(i);
    z.Felder << zusatzfelder;
    for (; !q.Eof(); q.Next()) {
        QVariantList werte;
        for (int i = 0; i < satz.count(); ++i)
            werte << q.Field(satz.fieldName(i));
        if (zusatz)
            zusatz(q, werte);
        z.Werte << werte;
    }
    q.Close();
    return z;
}

QString Artikelspalten() {
    return QStringLiteral("B.Artikel as Artikel, coalesce(A.Name_AR, '') as Name_AR, coalesce(A.Einheit, '') as Einheit, "
                          "coalesce(G.Name_AG, '') as Name_AG, B.Menge as Menge, B.Preis as Preis, B.Rabatt as Rabatt, "
                          "B.Erfassung as Erfassung, B.KundeBruttoNetto as KundeBruttoNetto");
}

QString Artikeljoins() {
    return QStringLiteral(" from BarverkaeufeGastro B left join Artikelstamm A on A.Artikel = B.Artikel "
                          "left join Artikelgruppen G on G.Artikelgruppe = A.Artikelgruppe ");
}

QString Kundenjoins() {
    return QStringLiteral("left join Firmenstamm F on F.Firma = B.Firma left join Kundenstamm K on K.Firma = B.Firma and K.Kunde = B.Kunde ");
}

std::function<void(const TQuery&, QVariantList&)> MitBetrag(const TGastroBetragsregel& regel) {
    return [regel](const TQuery& q, QVariantList& w) {
        w << GastroJournalBetrag(q.AsFloat(QStringLiteral("Preis")), q.AsFloat(QStringLiteral("Menge")), q.AsFloat(QStringLiteral("Rabatt")),
                                 q.AsInteger(QStringLiteral("KundeBruttoNetto")), q.AsFloat(QStringLiteral("MwStProzent")), regel);
    };
}

} // namespace

QVariant TBerichtsZeilen::Wert(int zeile, const QString& feld) const {
    // A server may hand back the names of computed columns in its own case.
    int i = -1;
    for (int f = 0; f < Felder.size() && i < 0; ++f)
        if (Felder[f].compare(feld, Qt::CaseInsensitive) == 0)
            i = f;
    return i < 0 || zeile < 0 || zeile >= Anzahl() ? QVariant() : Werte[zeile].value(i);
}

double GastroJournalBetrag(double preis, double menge, double rabatt, int kundeBruttoNetto, double mwstProzent,
                           const TGastroBetragsregel& regel) {
    if (!regel.BruttoPreise || kundeBruttoNetto == 0)
        return GastroZeilenBetrag(preis, menge, rabatt, regel.RappenRundung);
    const double netto = RoundToCents(NetFromGross(Zeilenwert(preis, menge, rabatt), mwstProzent));
    return regel.RappenRundung == 2 ? RoundToFiveCents(netto) : netto;
}

int GastroJournalMarkierung(double ausserhausMwSt, int kundeBruttoNetto) {
    if (kundeBruttoNetto == 1)
        return 2;
    return ausserhausMwSt >= 0 ? 1 : 0;
}

QString GastroBerichtArtZahlung(int zahlungsart) {
    return zahlungsart == 6 ? QStringLiteral("CHIP-ZAHLUNG") : GastroArtZahlungText(zahlungsart);
}

std::optional<QString> GastroKurzZahlart(int zahlungsart) {
    if (zahlungsart == 0)
        return QStringLiteral("BAR");
    if (zahlungsart >= 1 && zahlungsart <= 5)
        return GastroArtZahlungText(zahlungsart);
    return std::nullopt;
}

TBerichtsZeilen GastroBerichtsBelege(const TBerichtsauswahl& a, const QSqlDatabase& db) {
    QString spalten = QStringLiteral(
        "Firma, Kassa, max(Tischnummer) as Tischnummer, Periode_bv, Barverkauf_nr, max(Angestellte) as Angestellte, max(Kunde) as Kunde, "
        "max(Erfassung) as Erfassung, max(Zahlungsart) as Zahlungsart, max(BarBetrag) as BarBetragGesamt, "
        "max(KundeBruttoNetto) as KundeBruttoNetto");
    for (const char* k : {"A", "B", "C", "D"})
        spalten += QStringLiteral(", max(MWST%1Betrag) as MWST%1Betrag").arg(QLatin1String(k));
    for (const char* k : {"A", "B", "C", "D"})
        spalten += QStringLiteral(", max(Netto%1Betrag) as Netto%1Betrag").arg(QLatin1String(k));
    spalten += QStringLiteral(", max(Anfangsbestand) as Anfangsbestand");
    for (int i = 1; i <= 10; ++i)
        spalten += QStringLiteral(", max(Entnahme%1) as Entnahme%1").arg(i);
    for (int i = 1; i <= 10; ++i)
        spalten += QStringLiteral(", max(Einlage%1) as Einlage%1").arg(i);
    spalten += QStringLiteral(", max(SatzTyp) as SatzTyp, max(Tagesabrechnung) as Tagesabrechnung, "
                              "max(TagesabrechnungNummer) as TagesabrechnungNummer");
    TQuery q(db, QStringLiteral("select ") + spalten + QStringLiteral(" from ") + kTabelle + QStringLiteral(" where ") +
                     Auswahlbedingung(a, QString()) +
                     QStringLiteral(" group by Firma, Kassa, Periode_bv, Barverkauf_nr order by Zahlungsart, Erfassung desc, Barverkauf_nr desc"));
    Auswahlparameter(q, a);
    return Lesen(
        q, [](const TQuery& q, QVariantList& w) { w << GastroBerichtArtZahlung(q.AsInteger(QStringLiteral("Zahlungsart"))); },
        {QStringLiteral("ArtZahlung")});
}

TBerichtsZeilen GastroBerichtsArtikel(const TBerichtsauswahl& a, const TGastroBetragsregel& regel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select ") + Artikelspalten() +
                     QStringLiteral(", B.MwStProzent as MwStProzent, B.Firma as Firma, coalesce(F.Name_FI, '') as Name_FI, B.Kunde as Kunde, "
                                    "coalesce(K.Name_KU, '') as Name_KU") +
                     Artikeljoins() + Kundenjoins() + QStringLiteral("where ") + Auswahlbedingung(a, QStringLiteral("B.")) +
                     QStringLiteral(" order by Name_AG, Name_AR, Erfassung, B.ID_Barverkaufspositionen"));
    Auswahlparameter(q, a);
    return Lesen(q, MitBetrag(regel), {QStringLiteral("Betrag")});
}

TKassenblock GastroOffenerKassenblock(int firma, int kassa, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select min(Erfassung) as Beginn from BarverkaeufeGastro where Firma = :pfirma and Kassa = :pkassa and "
                                "Status = 0 and Barverkauf_nr > 0"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa).Open();
    if (q.IsEmpty() || q.IsNull(QStringLiteral("Beginn")))
        return {};
    return KassenblockAb(q.AsDateTime(QStringLiteral("Beginn")), TAbrechnungsKasse::Gastro, firma, db, QDateTime(), kassa);
}

TBerichtsZeilen GastroAbrechnungenMitSummen(const TAbrechnungsListenFilter& f, const QSqlDatabase& db) {
    QString spalten = QStringLiteral("max(BarBetrag) as BarBetrag");
    for (const char* k : {"A", "B", "C", "D"})
        spalten += QStringLiteral(", max(MWST%1Betrag) as MWST%1Betrag").arg(QLatin1String(k));
    for (const char* k : {"A", "B", "C", "D"})
        spalten += QStringLiteral(", max(Netto%1Betrag) as Netto%1Betrag").arg(QLatin1String(k));
    TBerichtsauswahl a;
    a.Art = TBerichtsauswahl::TArt::Bereich;
    a.Bereich = f;
    TQuery q(db, QStringLiteral("select Firma, Kassa, Tagesabrechnung, TagesabrechnungNummer, Periode_bv, Barverkauf_nr, ") + spalten +
                     QStringLiteral(" from BarverkaeufeGastro where ") + Auswahlbedingung(a, QString()) +
                     QStringLiteral(" group by Firma, Kassa, Tagesabrechnung, TagesabrechnungNummer, Periode_bv, Barverkauf_nr"));
    Bereich(q, f);
    // Newest first, then by till; the sums of a closing over its receipts, each counted once.
    using TSchluessel = std::tuple<qint64, int, int, int>;  // -time, till, number, firm
    QMap<TSchluessel, QVariantList> abrechnungen;
    static const char* const betraege[] = {"BarBetrag", "MWSTABetrag", "MWSTBBetrag", "MWSTCBetrag", "MWSTDBetrag",
                                           "NettoABetrag", "NettoBBetrag", "NettoCBetrag", "NettoDBetrag"};
    for (q.Open(); !q.Eof(); q.Next()) {
        const QDateTime datum = q.AsDateTime(QStringLiteral("Tagesabrechnung"));
        const TSchluessel s{-datum.toMSecsSinceEpoch(), q.AsInteger(QStringLiteral("Kassa")), q.AsInteger(QStringLiteral("TagesabrechnungNummer")),
                            q.AsInteger(QStringLiteral("Firma"))};
        QVariantList& z = abrechnungen[s];
        if (z.isEmpty()) {
            z << std::get<3>(s) << std::get<1>(s) << datum << std::get<2>(s);
            for (int i = 0; i < 9; ++i)
                z << 0.0;
        }
        for (int i = 0; i < 9; ++i)
            z[4 + i] = z[4 + i].toDouble() + q.AsFloat(QLatin1String(betraege[i]));
    }
    TBerichtsZeilen out;
    out.Felder = QStringList{QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("Tagesabrechnung"), QStringLiteral("TagesabrechnungNummer"),
                             QStringLiteral("BarBetragGesamt")};
    for (int i = 1; i < 9; ++i)
        out.Felder << QLatin1String(betraege[i]);
    for (QVariantList z : abrechnungen) {
        for (int i = 4; i < 13; ++i)
            z[i] = RoundToCents(z[i].toDouble());
        out.Werte << z;
    }
    return out;
}

TBerichtsZeilen GastroJournal(const TGastroJournalFilter& f, const TGastroBetragsregel& regel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select ") + Artikelspalten() +
                     QStringLiteral(", B.AusserhausMwSt as AusserhausMwSt, B.ArtikelMwSt as ArtikelMwSt, B.MwStProzent as MwStProzent, "
                                    "B.Barverkauf_nr as Barverkauf_nr, B.Tischnummer as Tischnummer, B.Firma as Firma, "
                                    "coalesce(F.Name_FI, '') as Name_FI, B.Kunde as Kunde, coalesce(K.Name_KU, '') as Name_KU, "
                                    "coalesce(K.Strasse_Hnr, '') as Kunden_Strasse, coalesce(K.PLZ, '') as Kunden_PLZ, "
                                    "coalesce(K.Ort, '') as Kunden_Ort") +
                     Artikeljoins() + Kundenjoins() +
                     QStringLiteral("where B.Firma = :pfirma and B.Kassa = :pkassa and B.Erfassung >= :pvondatum and B.Erfassung <= :pbisdatum "
                                    "and B.Erfassung <> :pbisdatum2 and B.Kunde between :pvonkunde and :pbiskunde and B.Barverkauf_nr > 0 "
                                    "order by MwStProzent, Name_AG, Name_AR, Erfassung, B.ID_Barverkaufspositionen"));
    q.Param(QStringLiteral("pfirma"), f.Firma)
        .Param(QStringLiteral("pkassa"), f.Kassa)
        .Param(QStringLiteral("pvondatum"), f.Von)
        .Param(QStringLiteral("pbisdatum"), f.Bis)
        .Param(QStringLiteral("pbisdatum2"), f.Bis)
        .Param(QStringLiteral("pvonkunde"), f.VonKunde)
        .Param(QStringLiteral("pbiskunde"), f.BisKunde);
    const auto betrag = MitBetrag(regel);
    return Lesen(
        q,
        [betrag](const TQuery& q, QVariantList& w) {
            betrag(q, w);
            w << GastroJournalMarkierung(q.AsFloat(QStringLiteral("AusserhausMwSt")), q.AsInteger(QStringLiteral("KundeBruttoNetto")));
        },
        {QStringLiteral("Betrag"), QStringLiteral("Markierung")});
}

TBerichtsZeilen GastroAngestelltenJournal(int firma, int kassa, int angNr, std::optional<int> tagesabrechnungNummer,
                                          const TGastroBetragsregel& regel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select B.Zahlungsart as Zahlungsart, ") + Artikelspalten() + QStringLiteral(", B.MwStProzent as MwStProzent") +
                     Artikeljoins() +
                     QStringLiteral("where B.Firma = :pfirma and B.Kassa = :pkassa and B.AngNr = :pAngestellter and B.Barverkauf_nr > 0 and ") +
                     (tagesabrechnungNummer ? QStringLiteral("B.TagesabrechnungNummer = :pTagesabrechnungNummer") : QStringLiteral("B.Status = 0")) +
                     QStringLiteral(" order by Zahlungsart, Name_AG, Name_AR, Erfassung, B.ID_Barverkaufspositionen"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa).Param(QStringLiteral("pAngestellter"), angNr);
    if (tagesabrechnungNummer)
        q.Param(QStringLiteral("pTagesabrechnungNummer"), *tagesabrechnungNummer);
    const auto betrag = MitBetrag(regel);
    return Lesen(
        q,
        [betrag](const TQuery& q, QVariantList& w) {
            betrag(q, w);
            w << GastroArtZahlungText(q.AsInteger(QStringLiteral("Zahlungsart")));
        },
        {QStringLiteral("Betrag"), QStringLiteral("ArtZahlung")});
}

double KellnerEinnahmen(int firma, int kassa, int angNr, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Periode_bv, Barverkauf_nr, max(BarBetrag) as BarBetrag from BarverkaeufeGastro where Firma = :pfirma and "
                                "Kassa = :pkassa and AngNr = :pangestellte and Status = 0 and Barverkauf_nr > 0 group by Periode_bv, Barverkauf_nr"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa).Param(QStringLiteral("pangestellte"), angNr);
    double summe = 0;
    for (q.Open(); !q.Eof(); q.Next())
        summe += q.AsFloat(QStringLiteral("BarBetrag"));
    return RoundToCents(summe);
}
