#include "tills/rules/kassentastatur.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "tills/rules/kassenpreise.h"
#include "tills/rules/verkauf.h"

#include <QLocale>
#include <algorithm>

namespace {
const QString kInfo = QStringLiteral("Info");
const QString kArtikel = QStringLiteral("Artikel");

bool Gewogen(const TDataSet& bon) { return GewogeneZeile(bon.AsString(kInfo)); }
} // namespace

QString TastaturTaste(const QString& anzeige, int tag, QChar dezimal) {
    if (tag >= 0 && tag <= 9)
        return (anzeige.trimmed() == QLatin1String("0") ? QString() : anzeige) + QString::number(tag);
    switch (tag) {
    case 10: return anzeige + dezimal;
    case 100: return anzeige.startsWith(QLatin1Char('-')) ? anzeige : QLatin1Char('-') + anzeige;
    case 200: return QStringLiteral("0");
    default: return anzeige;
    }
}

QString BetragTaste(const QString& anzeige, int tag, QChar dezimal) {
    const QString neu = TastaturTaste(anzeige, tag, dezimal);
    if (tag < 0 || tag > 9)
        return neu;
    const qsizetype komma = neu.indexOf(dezimal);
    const QString vorne = komma < 0 ? neu : neu.left(komma);
    const qsizetype ganze = std::count_if(vorne.begin(), vorne.end(), [](QChar c) { return c.isDigit(); });
    const qsizetype nachkomma = komma < 0 ? 0 : neu.size() - komma - 1;
    return ganze > 9 || nachkomma > 2 ? anzeige : neu;
}

std::optional<double> TastaturZahl(const QString& anzeige) {
    bool ok = false;
    const double wert = QLocale().toDouble(anzeige.trimmed(), &ok);
    if (!ok || !std::isfinite(wert))
        return std::nullopt;
    return wert;
}

double Wechselgeld(double gegeben, double gesamt) {
    const double rueck = RoundToCents(gegeben - gesamt);
    return rueck > 0 ? rueck : 0;
}

double BanknotenWert(bool franken, int index) {
    static const double euro[] = {500, 200, 100, 50, 20, 10, 5, 2, 1};
    static const double chf[] = {1000, 200, 100, 50, 20, 10, 5, 2, 1};
    if (index < 0 || index > 8)
        return 0;
    return franken ? chf[index] : euro[index];
}

TTastaturRegel::TTastaturRegel(TDataSet& bon, const TTastaturKontext& kontext, int firma, const QSqlDatabase& db)
    : m_bon(bon), m_k(kontext), m_firma(firma), m_db(db) {
    if (!m_k.Heute.isValid())
        m_k.Heute = Date();
}

void TTastaturRegel::Summieren() {
    if (const std::optional<double> g = BonZeilenGesamt(m_bon.AsFloat(QStringLiteral("Preis")), m_bon.AsFloat(QStringLiteral("Menge")),
                                                        m_bon.AsFloat(QStringLiteral("Rabatt")), m_k.RappenRundung, m_bon.AsString(kInfo)))
        m_bon.SetValue(QStringLiteral("Gesamt"), *g);
}

std::optional<TTastaturErgebnis> TTastaturRegel::Freigeben(const QString& anlass) const {
    if (!m_k.Freigabe)
        return std::nullopt;
    const TFreigabe f = m_k.Freigabe(anlass);
    if (f.Erteilt)
        return std::nullopt;
    return TTastaturErgebnis{false, f.Meldung};
}

TTastaturErgebnis TTastaturRegel::Menge(const QString& anzeige) {
    if (!m_bon.Active() || m_bon.IsEmpty())
        return {};
    // A weight from the certified scale must not be overwritten by hand, even after a price was set.
    if (Gewogen(m_bon))
        return {false, kGewogen};
    const std::optional<double> menge = TastaturZahl(anzeige);
    if (!menge)
        return {false, kMengeFalsch};
    try {
        const int zeile = m_bon.RecNo();
        const QString artikel = m_bon.AsString(kArtikel);
        m_bon.Edit();
        m_bon.SetValue(QStringLiteral("Menge"), *menge);
        const int groesse = m_bon.AsInteger(QStringLiteral("Groesse"));
        if (groesse > 0 && groesse <= 30)
            m_bon.SetValue(QStringLiteral("Menge%1").arg(groesse), *menge);
        TPreisDaten p;
        DetermineKassenPreisDaten(m_k.Kunde, artikel, *menge, m_k.Heute, p, m_firma, m_db);
        if (!PreisFestgelegt(m_bon.AsString(kInfo)) && m_k.PreisstufeEins)
            m_bon.SetValue(QStringLiteral("Preis"), m_k.Kunde != -1 ? p.KundenPreisVermindert : p.PreisVermindert[0]);
        Summieren();
        m_bon.Post();

        TArtikelDaten a;
        ReadArtikelDaten(artikel, a, m_db);
        const QString pfand = a.Pfandartikel.trimmed();
        if (!pfand.isEmpty() && zeile + 1 < m_bon.RecordCount()) {
            m_bon.MoveTo(zeile + 1);
            if (m_bon.AsString(kArtikel).trimmed() == pfand) {
                m_bon.Edit();
                m_bon.SetValue(QStringLiteral("Menge"), *menge);
                Summieren();
                m_bon.Post();
                m_bon.MoveTo(zeile);
            }
        }
    } catch (const std::exception&) {
        if (m_bon.State() != dsBrowse)
            m_bon.Cancel();
        return {false, kMengeFalsch};
    }
    return {true, QString()};
}

TTastaturErgebnis TTastaturRegel::Preis(const QString& anzeige) {
    if (!m_bon.Active() || m_bon.IsEmpty())
        return {};
    // A weighed line keeps its weight, not its price: the price may be set by hand like any other line's.
    TArtikelDaten a;
    ReadArtikelDaten(m_bon.AsString(kArtikel), a, m_db);
    if (a.Gefunden && !a.PreisAenderbar)
        return {false, kPreisFest};
    const std::optional<double> preis = TastaturZahl(anzeige);
    if (!preis)
        return {false, kPreisFalsch};
    // A 0 is most often a slip of the keypad ("0,0" for "0,90"): it gives the article away.
    if (*preis == 0 && m_k.NullpreisBestaetigen && !m_k.NullpreisBestaetigen(m_bon.AsString(QStringLiteral("ArtikelName")).trimmed()))
        return {};
    if (const auto f = Freigeben(QStringLiteral("Preis von Hand")))
        return *f;
    try {
        const double alt = m_bon.AsFloat(QStringLiteral("Preis"));
        m_bon.Edit();
        m_bon.SetValue(QStringLiteral("Preis"), *preis);
        m_bon.SetValue(kInfo, QString(m_bon.AsString(kInfo) + QStringLiteral("PM")));
        Summieren();
        m_bon.Post();
        WriteProtokoll(ProtokollText(QStringLiteral("Kasse Preis von Hand: %1 %2 -> %3")
                                         .arg(m_bon.AsString(kArtikel).trimmed())
                                         .arg(alt, 0, 'f', 2)
                                         .arg(*preis, 0, 'f', 2)));
    } catch (const std::exception&) {
        if (m_bon.State() != dsBrowse)
            m_bon.Cancel();
        return {false, kPreisFalsch};
    }
    return {true, QString()};
}

TTastaturErgebnis TTastaturRegel::Rabatt(const QString& anzeige, bool alleZeilen) {
    if (!m_bon.Active() || m_bon.IsEmpty())
        return {};
    const std::optional<double> rabatt = TastaturZahl(anzeige);
    // A discount outside 0 .. 100 % would turn a line into a payout or a surcharge.
    if (!rabatt || *rabatt < 0 || *rabatt > 100)
        return {false, kRabattFalsch};
    if (const auto f = Freigeben(QStringLiteral("Rabatt von Hand")))
        return *f;
    auto setzen = [&]() {
        TArtikelDaten a;
        ReadArtikelDaten(m_bon.AsString(kArtikel), a, m_db);
        if (!a.Gefunden || !a.Rabattfaehig)
            return false;
        m_bon.Edit();
        m_bon.SetValue(QStringLiteral("Rabatt"), *rabatt);
        m_bon.SetValue(kInfo, QString(m_bon.AsString(kInfo) + QStringLiteral("RM")));
        Summieren();
        m_bon.Post();
        WriteProtokoll(ProtokollText(QStringLiteral("Kasse Rabatt von Hand: %1 %2 %").arg(m_bon.AsString(kArtikel).trimmed()).arg(*rabatt)));
        return true;
    };
    try {
        if (!alleZeilen) {
            if (!setzen())
                return {false, kNichtRabattfaehig};
        } else {
            for (int i = 0; i < m_bon.RecordCount(); ++i) {
                m_bon.MoveTo(i);
                setzen();
            }
        }
    } catch (const std::exception&) {
        if (m_bon.State() != dsBrowse)
            m_bon.Cancel();
        return {false, kRabattFalsch};
    }
    return {true, QString()};
}
