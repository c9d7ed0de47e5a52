#include "tills/rules/bonzeilen.h"

#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "tills/rules/kassenpreise.h"
#include "tills/rules/verkauf.h"

#include <QStringList>
#include <algorithm>

namespace {
const QString kArtikel = QStringLiteral("Artikel");
const QString kInfo = QStringLiteral("Info");
const QString kPreis = QStringLiteral("Preis");

QStringList Artikelspalte(TDataSet& bon) {
    QStringList artikel;
    for (int i = 0; i < bon.RecordCount(); ++i) {
        bon.MoveTo(i);
        artikel << bon.AsString(kArtikel).trimmed();
    }
    return artikel;
}

// The role of each keyed row: an article of its own, a component of the bill of materials in row
// `Eltern` (with its share of the parent's price), or the deposit of row `Eltern`.
struct TZeilenRolle {
    int Eltern = -1;
    bool Pfand = false;
    double Prozent = 0;
};

QList<TZeilenRolle> Rollen(const QStringList& artikel, const QSqlDatabase& db) {
    QList<TZeilenRolle> rollen(artikel.size());
    for (int i = 0; i < artikel.size(); ++i) {
        if (rollen[i].Eltern >= 0)
            continue;
        TQuery q(db, QStringLiteral("select Subartikel, ProzBetragVonArtikel from Stuecklisten where Artikel = :pArtikel "
                                    "order by Artikel, Subartikel"));
        q.Param(QStringLiteral("pArtikel"), artikel[i]);
        int k = i + 1;
        bool stueckliste = false;
        for (q.Open(); !q.Eof() && k < artikel.size(); q.Next(), ++k) {
            stueckliste = true;
            if (artikel[k] != q.AsString(QStringLiteral("Subartikel")).trimmed())
                break;
            rollen[k].Eltern = i;
            rollen[k].Prozent = q.AsFloat(QStringLiteral("ProzBetragVonArtikel"));
        }
        if (stueckliste || i + 1 >= artikel.size())
            continue;
        TArtikelDaten a;
        ReadArtikelDaten(artikel[i], a, db);
        const QString pfand = a.Pfandartikel.trimmed();
        if (!pfand.isEmpty() && artikel[i + 1] == pfand) {
            rollen[i + 1].Eltern = i;
            rollen[i + 1].Pfand = true;
        }
    }
    return rollen;
}
} // namespace

TKundenfeld PruefeKundenfeld(const QString& text, bool erzwingen, int firma, const QSqlDatabase& db) {
    TKundenfeld r;
    QString kunde = text.trimmed();
    if (erzwingen && kunde.isEmpty()) {
        r.Unveraendert = true;
        return r;
    }
    if (kunde.isEmpty())
        kunde = QStringLiteral("0");
    kunde = SearchMatchcode(mcKunde, kunde, QString::number(firma), QString(), QStringLiteral("%"), false).trimmed();
    int nummer = 0;
    TKundenDaten d;
    if (ToInteger(kunde, nummer))
        ReadKundenDaten(QString::number(firma), QString::number(nummer), d, db);
    if (d.Gefunden) {
        r.Kunde = QString::number(nummer);
        r.Name = d.Name_KU;
        r.Gefunden = true;
        return r;
    }
    r.Kunde = QStringLiteral("0");
    r.Name = QStringLiteral("Einmalkunde");
    // The walk-in customer needs no row of its own; anything else that names nobody is refused.
    if (nummer == 0 && kunde == QLatin1String("0"))
        r.Name = QStringLiteral("kein Kunde angeführt");
    else
        r.Meldung = kKundeUngueltig;
    return r;
}

QList<int> MitgekommeneZeilen(TDataSet& bon, int zeile, const QSqlDatabase& db) {
    const QList<TZeilenRolle> rollen = Rollen(Artikelspalte(bon), db);
    QList<int> zeilen;
    for (int i = 0; i < rollen.size(); ++i)
        if (rollen[i].Eltern == zeile && zeile >= 0)
            zeilen << i;
    return zeilen;
}

QString LoescheBonZeile(TDataSet& bon, const QSqlDatabase& db) {
    if (!bon.Active() || bon.IsEmpty())
        return QString();
    const int zeile = bon.RecNo();
    const QString artikel = bon.AsString(kArtikel);
    const QList<int> mit = MitgekommeneZeilen(bon, zeile, db);
    // From the back, so the rows in front keep their place.
    for (int i = mit.size() - 1; i >= 0; --i) {
        bon.MoveTo(mit[i]);
        bon.Delete();
    }
    bon.MoveTo(zeile);
    bon.Delete();
    if (!bon.IsEmpty())
        bon.MoveTo(std::min(zeile, bon.RecordCount() - 1));
    return artikel;
}

void BonNeuBepreisen(TDataSet& bon, const QString& kundenfeld, int preisstufe, int rappenRundung, const QDate& heute, int firma,
                     const QSqlDatabase& db) {
    if (!bon.Active() || bon.IsEmpty())
        return;
    const TKassenKunde k = KassenKunde(kundenfeld, firma, db);
    if (!k.Fehler.isEmpty())
        return;
    const int stufe = std::clamp(preisstufe, 1, 3);
    const int vorher = bon.RecNo();
    const QList<TZeilenRolle> rollen = Rollen(Artikelspalte(bon), db);
    QList<double> preise(rollen.size(), 0);
    for (int i = 0; i < rollen.size(); ++i) {
        bon.MoveTo(i);
        preise[i] = bon.AsFloat(kPreis);
        const QString info = bon.AsString(kInfo);
        const bool vonHand = PreisFestgelegt(info) || info.contains(QLatin1String("RM")) || info.contains(QLatin1String("PW"));
        if (vonHand || rollen[i].Pfand)
            continue;
        const QString artikel = bon.AsString(kArtikel).trimmed();
        const double menge = bon.AsFloat(QStringLiteral("Menge"));
        TPreisDaten p;
        DetermineKassenPreisDaten(k.Kunde, artikel, menge, heute, p, firma, db);
        double preis = k.Kunde != -1 ? p.KundenPreisVermindert : p.PreisVermindert[stufe - 1];
        if (rollen[i].Eltern >= 0 && rollen[i].Prozent != 0)
            preis = rollen[i].Prozent * preise[rollen[i].Eltern] / 100;
        TArtikelDaten a;
        ReadArtikelDaten(artikel, a, db);
        bon.Edit();
        bon.SetValue(kPreis, preis);
        bon.SetValue(QStringLiteral("Rabatt"), a.Rabattfaehig ? p.Rabatt : 0.0);
        if (const std::optional<double> g = BonZeilenGesamt(preis, menge, bon.AsFloat(QStringLiteral("Rabatt")), rappenRundung, info))
            bon.SetValue(QStringLiteral("Gesamt"), *g);
        bon.Post();
        preise[i] = preis;
    }
    bon.MoveTo(vorher);
}

QVariantMap KassenArtikelNeuWerte(int artikelgruppe, bool kleinunternehmer, const QDateTime& jetzt) {
    QVariantMap w;
    auto setze = [&w](const QStringList& spalten, const QVariant& wert) {
        for (const QString& s : spalten)
            w.insert(s, wert);
    };
    QStringList leer = {"Artikel", "Suchbegriff", "BenutzerSession", "ErloesKontoInland", "ErloesKontoAusland", "ErloesKontoEU",
                        "EANCode", "Bildpfad", "Lagerort", "Lieferant1Name", "FremdartikelnummerLieferant1", "Lieferant2Name",
                        "FremdartikelnummerLieferant2", "Name_AR_e", "Name_AR_f", "Name_AR_s", "Name_AR_n", "Beschreibung_AR_e",
                        "Beschreibung_AR_f", "Beschreibung_AR_s", "Beschreibung_AR_n", "Hauptnummer", "Subnummer", "Buttontext1",
                        "Buttontext2", "BestandSammelArtikel", "Einheit", "Pfandartikel", "HandyButtontext1", "HandyButtontext2",
                        "NennfuellmengeEH", "BasismengeEH"};
    QStringList null = {"Preis1", "Preis2", "Preis3", "Preis4", "Preis5", "Preis6", "Einkaufspreis", "Betrag_Verminderung_1",
                        "Betrag_Verminderung_2", "Betrag_Verminderung_3", "Menge_Verminderung_1", "Menge_Verminderung_2",
                        "Menge_Verminderung_3", "Lagerbestand", "Lieferant1Einkaufspreis", "Lieferant2Einkaufspreis",
                        "SammelArtikelUmrechnung", "Nennfuellmenge", "Basismenge"};
    for (int i = 1; i <= 5; ++i)
        leer << QStringLiteral("Sonstiges%1").arg(i);
    for (int i = 2; i <= 5; ++i) {
        leer << QStringLiteral("BestandSammelArtikel%1").arg(i);
        null << QStringLiteral("SammelArtikelUmrechnung%1").arg(i);
    }
    for (int i = 1; i <= 30; ++i)
        null << QStringLiteral("Lager%1").arg(i);
    setze(leer, QString());
    setze(null, 0.0);
    setze({"Markierung", "BildAufRechnung", "BildAufLieferschein", "BildAufAuftrag", "BildAufAngebot", "BildAufBestellung",
           "Lieferant1", "Lieferant2", "IstKuechenArtikel", "IstSchankArtikel", "IstGebaeckArtikel", "IstFavorit", "IstKassaArtikel",
           "IstBeilage", "NichtSteuerpflichtig", "OrderManFarbe", "HatSeriennummern", "PLU", "AnzahlTickets", "Preiskalkulation",
           "BildAufKasse", "Gebraucht", "Exportiert"},
          0);
    setze({"Skontofaehig", "Rabattfaehig", "Lagerfuehrung", "Aktiv", "PreisAenderbar"}, 1);
    setze({"Mindestbestand", "UmrechnungAEHinWEH"}, 1.0);
    setze({"ID_GS", "Favoritenreihenfolge", "ReihenfolgeInGruppe"}, -1);
    w.insert(QStringLiteral("Artikelgruppe"), artikelgruppe);
    w.insert(QStringLiteral("MWST"), kleinunternehmer ? 4 : 1);
    w.insert(QStringLiteral("Seriennummer"), QStringLiteral("0"));
    w.insert(QStringLiteral("ButtonFarbe"), 12632256);  // silver
    w.insert(QStringLiteral("Anlagedatum"), jetzt);
    return w;
}

void InsertKassenArtikel(QVariantMap werte, bool kleinunternehmer, const QDateTime& jetzt, const QSqlDatabase& db) {
    TQuery g(db, QStringLiteral("select min(Artikelgruppe) as G from Artikelgruppen"));
    g.Open();
    QVariantMap alle = KassenArtikelNeuWerte(g.IsNull(QStringLiteral("G")) ? 0 : g.AsInteger(QStringLiteral("G")), kleinunternehmer, jetzt);
    g.Close();
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        alle.insert(it.key(), it.value());
    // The column names are our own; only the values are bound.
    QStringList spalten, parameter;
    for (auto it = alle.cbegin(); it != alle.cend(); ++it) {
        spalten << it.key();
        parameter << QString(QLatin1Char(':') + it.key());
    }
    TQuery q(db, QStringLiteral("insert into Artikelstamm (%1) values (%2)").arg(spalten.join(QLatin1Char(',')), parameter.join(QLatin1Char(','))));
    for (auto it = alle.cbegin(); it != alle.cend(); ++it)
        q.Param(it.key(), it.value());
    q.ExecSQL();
}
