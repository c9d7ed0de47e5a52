#include "tills/rules/verkauf.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/rules/stock.h"
#include "tills/rules/kassenpreise.h"

#include <QList>
#include <cmath>

namespace {
const QString kArtikel = QStringLiteral("Artikel");
const QString kMenge = QStringLiteral("Menge");
const QString kPreis = QStringLiteral("Preis");
const QString kRabatt = QStringLiteral("Rabatt");
const QString kGesamt = QStringLiteral("Gesamt");
const QString kInfo = QStringLiteral("Info");
const QString kGroesse = QStringLiteral("Groesse");

QString MengeN(int groesse) { return QStringLiteral("Menge%1").arg(groesse); }

// A quantity as the user types it, with a decimal comma or point.
std::optional<double> Mengenwert(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

std::optional<double> BonZeilenGesamt(double preis, double menge, double rabatt, int rappenRundung, const QString& info) {
    if (rappenRundung < 0 || rappenRundung > 2)
        return std::nullopt;
    return KassenZeilenbetrag(preis, menge, rabatt, ZeilenRappenRundung(rappenRundung, GewogeneZeile(info)));
}

bool PreisFestgelegt(const QString& info) { return info.contains(kInfoPreisVonHand) || info.contains(kInfoPreisAusBarcode); }
bool GewogeneZeile(const QString& info) { return info.contains(kInfoGewogen); }

struct TBonVerkauf::TKomponente {
    QString Artikel;
    double Menge = 0;
    double Prozent = 0;
    TArtikelDaten Daten;
};

TBonVerkauf::TBonVerkauf(TDataSet& bon, const TVerkaufsOptionen& optionen, int firma, const QSqlDatabase& db)
    : m_bon(bon), m_o(optionen), m_firma(firma), m_db(db) {
    if (!m_o.Heute.isValid())
        m_o.Heute = Date();
    m_o.Preisstufe = std::clamp(m_o.Preisstufe, 1, 3);
}

void TBonVerkauf::Summieren() {
    if (const std::optional<double> g = BonZeilenGesamt(m_bon.AsFloat(kPreis), m_bon.AsFloat(kMenge), m_bon.AsFloat(kRabatt),
                                                        m_o.RappenRundung, m_bon.AsString(kInfo)))
        m_bon.SetValue(kGesamt, *g);
}

void TBonVerkauf::Bepreisen(int kunde, const QString& artikel, double menge, bool rabattfaehig, bool nurPreis) {
    TPreisDaten p;
    DetermineKassenPreisDaten(kunde, artikel, menge, m_o.Heute, p, m_firma, m_db);
    const QString info = m_bon.AsString(kInfo);
    if (!PreisFestgelegt(info)) {
        m_bon.SetValue(kPreis, kunde != -1 ? p.KundenPreisVermindert : p.PreisVermindert[m_o.Preisstufe - 1]);
        if (!nurPreis)
            m_bon.SetValue(QStringLiteral("Einkaufspreis"), p.Einkaufspreis);
    }
    if (!nurPreis && !info.contains(QLatin1String("RM")) && rabattfaehig)
        m_bon.SetValue(kRabatt, p.Rabatt);
    Summieren();
}

void TBonVerkauf::Barcodepreis(const TVerkaufsArtikel& a) {
    const QString info = m_bon.AsString(kInfo);
    if (!a.Barcodepreis || info.contains(kInfoPreisVonHand))
        return;
    m_bon.SetValue(kPreis, a.Daten.PLU == -1 ? -*a.Barcodepreis : *a.Barcodepreis);
    if (!info.contains(kInfoPreisAusBarcode))
        m_bon.SetValue(kInfo, QString(info + kInfoPreisAusBarcode));
    Summieren();
}

QString TBonVerkauf::Verkaufe(const QString& kundenfeld, const TVerkaufsArtikel& a) {
    const TKassenKunde k = KassenKunde(kundenfeld, m_firma, m_db);
    if (!k.Fehler.isEmpty())
        return k.Fehler;
    if (HasStueckliste(a.Artikel, m_db))
        return Stueckliste(k.Kunde, a);
    if (!Verdichten(k.Kunde, a)) {
        NeueZeile(k.Kunde, a);
        Pfandzeile(a);
    }
    return QString();
}

bool TBonVerkauf::Verdichten(int kunde, const TVerkaufsArtikel& a) {
    // Only lines of the same article and size are joined, so each size slot keeps its own quantity. A piece
    // with a serial number is a line of its own, and so is an article with a deposit, whose deposit line
    // would not follow the merged quantity.
    if (!m_o.Verdichten || !a.Seriennummer.isEmpty() || !a.Daten.Pfandartikel.trimmed().isEmpty())
        return false;
    int zeile = -1;
    for (int i = 0; i < m_bon.RecordCount() && zeile < 0; ++i) {
        m_bon.MoveTo(i);
        if (m_bon.AsString(kArtikel).trimmed() == a.Artikel && m_bon.AsInteger(kGroesse) == a.Groesse)
            zeile = i;
    }
    if (zeile < 0)
        return false;
    m_bon.MoveTo(zeile);
    m_bon.Edit();
    const double menge = m_bon.AsFloat(kMenge) + 1;
    m_bon.SetValue(kMenge, menge);
    if (a.Groesse > 0)
        m_bon.SetValue(MengeN(a.Groesse), m_bon.AsFloat(MengeN(a.Groesse)) + 1);
    Bepreisen(kunde, a.Artikel, menge, a.Daten.Rabattfaehig, true);
    Barcodepreis(a);
    m_bon.Post();
    return true;
}

void TBonVerkauf::NeueZeile(int kunde, const TVerkaufsArtikel& a) {
    m_bon.Append();
    m_bon.SetValue(kArtikel, a.Artikel);
    m_bon.SetValue(kGroesse, a.Groesse);
    m_bon.SetValue(kMenge, 1.0);
    if (a.Groesse > 0) {
        m_bon.SetValue(MengeN(a.Groesse), 1.0);
        m_bon.SetValue(QStringLiteral("Groessenbezeichnung"), ReadGroessenBezeichnung(a.Daten.ID_GS, a.Groesse, m_db));
    }
    m_bon.SetValue(QStringLiteral("ArtikelName"), a.Daten.Name_AR);
    m_bon.SetValue(QStringLiteral("Einheit"), a.Daten.Einheit);
    m_bon.SetValue(QStringLiteral("Seriennummer"), a.Seriennummer);
    m_bon.SetValue(QStringLiteral("AnzahlTickets"), a.Daten.AnzahlTickets);
    Bepreisen(kunde, a.Artikel, 1.0, a.Daten.Rabattfaehig, false);
    Barcodepreis(a);
    m_bon.Post();
}

void TBonVerkauf::Pfandzeile(const TVerkaufsArtikel& a) {
    const QString nr = a.Daten.Pfandartikel.trimmed();
    if (nr.isEmpty())
        return;
    TArtikelDaten pfand;
    ReadArtikelDaten(nr, pfand, m_db);
    if (!pfand.Gefunden)
        return;
    m_bon.Append();
    m_bon.SetValue(kArtikel, pfand.Artikel);
    m_bon.SetValue(kMenge, 1.0);
    m_bon.SetValue(QStringLiteral("ArtikelName"), pfand.Name_AR);
    m_bon.SetValue(QStringLiteral("Einheit"), pfand.Einheit);
    m_bon.SetValue(QStringLiteral("AnzahlTickets"), pfand.AnzahlTickets);
    // The deposit is the same for every customer: the list price of the price level, no discount.
    m_bon.SetValue(kPreis, pfand.Preis[m_o.Preisstufe - 1]);
    m_bon.SetValue(QStringLiteral("Einkaufspreis"), pfand.Einkaufspreis);
    Summieren();
    m_bon.Post();
    m_bon.Prior();
}

QString TBonVerkauf::Stueckliste(int kunde, const TVerkaufsArtikel& a) {
    QString mengeText = QStringLiteral("1");
    if (!m_o.StuecklisteMengeEins && StuecklistenMengeFragen)
        mengeText = StuecklistenMengeFragen();
    const std::optional<double> menge = Mengenwert(mengeText);
    if (!menge)
        return QStringLiteral("\"%1\" ist keine gültige Menge! Die Stückliste wurde nicht hinzugefügt.").arg(mengeText);

    // Every component is read and checked before the first line is added: a bill of materials goes onto
    // the receipt whole or not at all.
    QList<TKomponente> komponenten;
    TQuery q(m_db, QStringLiteral("select * from Stuecklisten where Artikel = :pArtikel order by Artikel, Subartikel"));
    q.Param(QStringLiteral("pArtikel"), a.Artikel);
    for (q.Open(); !q.Eof(); q.Next()) {
        TKomponente k;
        k.Artikel = q.AsString(QStringLiteral("Subartikel"));
        bool ok = false;
        const QVariant m = q.Field(kMenge);
        k.Menge = m.isNull() ? 0 : m.toDouble(&ok);
        const QVariant p = q.Field(QStringLiteral("ProzBetragVonArtikel"));
        bool okProzent = true;
        k.Prozent = p.isNull() ? 0 : p.toDouble(&okProzent);
        if (!ok || !std::isfinite(k.Menge) || !okProzent || !std::isfinite(k.Prozent))
            return QStringLiteral("Die Stückliste von Artikel %1 hat bei %2 keine gültige Menge! Es wurde nichts hinzugefügt.")
                .arg(a.Artikel, k.Artikel);
        ReadArtikelDaten(k.Artikel, k.Daten, m_db);
        if (!k.Daten.Gefunden)
            return QStringLiteral("Der Stücklistenartikel %1 von Artikel %2 ist nicht vorhanden! Es wurde nichts hinzugefügt.")
                .arg(k.Artikel, a.Artikel);
        komponenten << k;
    }
    q.Close();

    m_bon.Append();
    m_bon.SetValue(kArtikel, a.Artikel);
    m_bon.SetValue(kGroesse, a.Groesse);
    m_bon.SetValue(kMenge, *menge);
    if (a.Groesse > 0) {
        m_bon.SetValue(MengeN(a.Groesse), *menge);
        m_bon.SetValue(QStringLiteral("Groessenbezeichnung"), ReadGroessenBezeichnung(a.Daten.ID_GS, a.Groesse, m_db));
    }
    m_bon.SetValue(QStringLiteral("ArtikelName"), a.Daten.Name_AR);
    m_bon.SetValue(QStringLiteral("Einheit"), a.Daten.Einheit);
    m_bon.SetValue(QStringLiteral("Seriennummer"), a.Seriennummer);
    m_bon.SetValue(QStringLiteral("AnzahlTickets"), a.Daten.AnzahlTickets);
    Bepreisen(kunde, a.Artikel, *menge, a.Daten.Rabattfaehig, false);
    Barcodepreis(a);
    const double elternpreis = m_bon.AsFloat(kPreis);
    m_bon.Post();

    for (const TKomponente& k : komponenten) {
        const double kmenge = k.Menge * *menge;
        m_bon.Append();
        m_bon.SetValue(kArtikel, k.Artikel);
        m_bon.SetValue(kGroesse, -17);
        m_bon.SetValue(kMenge, kmenge);
        m_bon.SetValue(QStringLiteral("ArtikelName"), k.Daten.Name_AR);
        m_bon.SetValue(QStringLiteral("Einheit"), k.Daten.Einheit);
        m_bon.SetValue(QStringLiteral("AnzahlTickets"), k.Daten.AnzahlTickets);
        m_bon.SetValue(QStringLiteral("Seriennummer"), a.Seriennummer);
        Bepreisen(kunde, k.Artikel, kmenge, k.Daten.Rabattfaehig, false);
        if (k.Prozent != 0 && !m_bon.AsString(kInfo).contains(QLatin1String("PM"))) {
            m_bon.SetValue(kPreis, k.Prozent * elternpreis / 100);
            Summieren();
        }
        m_bon.Post();
    }
    return QString();
}
