#include "core/rules/prices.h"

#include "core/data/database.h"
#include "core/rules/lookups.h"
#include "core/data/query.h"
#include "core/session.h"

#include <QHash>
#include <QSqlQuery>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <optional>

// The product of a double and 100, 20 or 10000 needs at most 53 + 10 bits; a long double of 64 bits holds it
// exactly, so the rounding decides on the true binary value of the amount.
static_assert(LDBL_MANT_DIG >= 64, "the exact product of an amount needs a long double of 64 bits");

namespace {
// Rounds the exact product of the amount and the factor to a whole number, halves to even. The factors are
// 100, 20 and the powers of ten up to 10000: the product needs at most 53 + 10 significant bits, which a
// long double of 64 holds exactly. Nothing is rounded from 2^52 on: such a double holds whole numbers only,
// and its product may not even fit a double again.
std::optional<long double> GanzesVielfaches(double betrag, long double faktor) {
    if (!std::isfinite(betrag) || std::fabs(betrag) >= 0x1p52)
        return std::nullopt;
    const long double produkt = static_cast<long double>(betrag) * faktor;
    // nearbyint follows the current rounding mode, which the program never changes from
    // round-to-nearest-even; state it rather than rely on it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const long double ganz = std::nearbyintl(produkt);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return ganz;
}

double RoundExact(double betrag, long double faktor) {
    const std::optional<long double> ganz = GanzesVielfaches(betrag, faktor);
    if (!ganz)
        return betrag;
    if (*ganz == 0)
        return 0;  // never a negative zero, which would print as "-0,00"
    // A whole number up to 2^53 is exact in a double, and one division there gives the nearest double of
    // the quotient; in extended precision and narrowed afterwards it could be rounded twice.
    if (std::fabs(*ganz) <= 0x1p53)
        return static_cast<double>(*ganz) / static_cast<double>(faktor);
    return static_cast<double>(*ganz / faktor);
}
} // namespace

double RoundToCents(double betrag) { return RoundExact(betrag, 100); }
double RoundToFiveCents(double betrag) { return RoundExact(betrag, 20); }

double BezahlterAnteil(double betrag, double bezahlt, double rechnungsbetrag) {
    if (rechnungsbetrag == 0)
        return 0;
    if (bezahlt / rechnungsbetrag >= 1)
        return RoundToCents(betrag);
    return RoundToCents(betrag * bezahlt / rechnungsbetrag);
}

double RoundToDecimals(double wert, int stellen) {
    if (stellen <= 0)
        return RoundExact(wert, 1);
    long double faktor = 1;
    for (int i = 0; i < stellen; ++i)
        faktor *= 10;
    return RoundExact(wert, faktor);
}

qint64 BetragInCent(double betrag) {
    const std::optional<long double> ganz = GanzesVielfaches(betrag, 100);
    return ganz ? static_cast<qint64>(*ganz) : 0;
}

double Zeilenwert(double preis, double menge, double rabatt) {
    return static_cast<double>(static_cast<long double>(preis) * menge * (100.0L - rabatt) / 100.0L);
}

double KassenZeilenbetrag(double preis, double menge, double rabatt, int rappenRundung) {
    const double cent = RoundToCents(Zeilenwert(preis, menge, rabatt));
    return rappenRundung == 2 ? RoundToFiveCents(cent) : cent;
}

int ZeilenRappenRundung(int rappenRundung, bool gewogen) { return gewogen && rappenRundung == 2 ? 1 : rappenRundung; }

double NetFromGross(double betrag, double satz) {
    if (satz == 0 || satz == -100)
        return betrag;
    return static_cast<double>(static_cast<long double>(betrag) * 100.0L / (static_cast<long double>(satz) + 100.0L));
}

namespace {
QString ArtikelPreisSql() {
    // Only the columns pricing needs: the article row is wide and this runs for every position.
    QString cols = QStringLiteral("Artikelgruppe, Einkaufspreis");
    for (int i = 1; i <= 6; ++i)
        cols += QStringLiteral(", Preis%1").arg(i);
    for (int i = 1; i <= 3; ++i)
        cols += QStringLiteral(", Betrag_Verminderung_%1, Menge_Verminderung_%1").arg(i);
    return QStringLiteral("select ") + cols + QStringLiteral(" from Artikelstamm where Artikel = :partikel");
}
} // namespace

TPreisermittlung::TPreisermittlung(int firma, const QSqlDatabase& db)
    : m_firma(firma),
      m_artikel(db, ArtikelPreisSql()),
      m_kunde(db, QStringLiteral("select Preisliste, Rabatt, Kundengruppe from Kundenstamm where Firma = :pfirma and Kunde = :pkunde")),
      // One read for the three priorities; the lowest priority number with a row wins. Both ends of the
      // period count whole days, so a condition ending today applies all day.
      m_konditionen(db, QStringLiteral(
                            "select Prioritaet, Rabatt, Bezeichnung from Sonderkonditionen where Firma = :pfirma"
                            " and VonDatum < :pnaechstertag and BisDatum >= :ptag and ("
                            "(Prioritaet = 1 and Kunde = :pkunde1 and Artikel = :partikel)"
                            " or (Prioritaet = 2 and Kunde = :pkunde2 and Artikelgruppe = :partikelgruppe2)"
                            " or (Prioritaet = 3 and Kundengruppe = :pkundengruppe and Artikelgruppe = :partikelgruppe3))"
                            // Overlapping conditions of one level: the one that started last wins, and of
                            // two starting on the same day the one stored last (one without a stamp counts as
                            // the oldest). The rest makes the choice the same on every database, whose orders of
                            // empty values differ.
                            " order by Prioritaet, VonDatum desc, case when Benutzerdatum is null then 1 else 0 end,"
                            " Benutzerdatum desc, Rabatt desc, coalesce(Bezeichnung, '')")) {}

void TPreisermittlung::Ermitteln(int kunde, const QString& artikel, TPreisDaten& daten, double menge, const QDateTime& datum) {
    daten = TPreisDaten{};

    bool artikelGefunden = false;
    int artikelgruppe = -1;  // a missing article has no group
    m_artikel.Param(QStringLiteral("partikel"), artikel).Open();
    if (!m_artikel.IsEmpty()) {
        QSqlQuery& r = m_artikel.Raw();  // fixed column order of the select
        artikelGefunden = true;
        artikelgruppe = r.value(0).toInt();
        daten.Einkaufspreis = r.value(1).toDouble();
        for (int i = 0; i < 6; ++i)
            daten.Preis[i] = r.value(2 + i).toDouble();
        std::array<double, 3> mengen{};
        for (int i = 0; i < 3; ++i) {
            daten.Betrag_Verminderung[i] = r.value(8 + 2 * i).toDouble();
            mengen[i] = r.value(9 + 2 * i).toDouble();
        }
        daten.PreisVermindert = daten.Preis;
        // The highest level whose quantity is reached wins; a level with quantity 0 never applies.
        for (int level = 2; level >= 0; --level) {
            if (mengen[level] > 0 && mengen[level] <= menge) {
                for (int i = 0; i < 6; ++i)
                    daten.PreisVermindert[i] = (100 - daten.Betrag_Verminderung[level]) * daten.Preis[i] / 100;
                break;
            }
        }
    }
    m_artikel.Close();

    // The customer of the firm: price level, discount and group in one read.
    int kundengruppe = 0;  // a missing customer counts as group 0
    if (kunde != -1) {
        m_kunde.Param(QStringLiteral("pfirma"), m_firma).Param(QStringLiteral("pkunde"), kunde).Open();
        if (!m_kunde.IsEmpty()) {
            kundengruppe = m_kunde.AsInteger(QStringLiteral("Kundengruppe"));
            daten.Preisliste = m_kunde.AsInteger(QStringLiteral("Preisliste"));
            daten.Rabatt = m_kunde.AsFloat(QStringLiteral("Rabatt"));
            if (daten.Rabatt != 0)
                daten.Bezeichnung = QStringLiteral("KuRa");
            if (artikelGefunden && daten.Preisliste >= 1 && daten.Preisliste <= 6) {
                daten.KundenPreis = daten.Preis[daten.Preisliste - 1];
                daten.KundenPreisVermindert = daten.PreisVermindert[daten.Preisliste - 1];
            }
        }
        m_kunde.Close();
    }

    // Special conditions by priority; the first priority with a row wins.
    const QDateTime tag(datum.date(), QTime(0, 0));
    m_konditionen.Param(QStringLiteral("pfirma"), m_firma)
        .Param(QStringLiteral("pnaechstertag"), tag.addDays(1))
        .Param(QStringLiteral("ptag"), tag)
        .Param(QStringLiteral("pkunde1"), kunde)
        .Param(QStringLiteral("partikel"), artikel)
        .Param(QStringLiteral("pkunde2"), kunde)
        .Param(QStringLiteral("partikelgruppe2"), artikelgruppe)
        .Param(QStringLiteral("pkundengruppe"), kundengruppe)
        .Param(QStringLiteral("partikelgruppe3"), artikelgruppe)
        .Open();
    if (!m_konditionen.IsEmpty()) {
        daten.Rabatt = m_konditionen.AsFloat(QStringLiteral("Rabatt"));
        daten.Bezeichnung = m_konditionen.AsString(QStringLiteral("Bezeichnung"));
    }
    m_konditionen.Close();
}

void DeterminePreisDaten(int kunde, const QString& artikel, TPreisDaten& daten, double menge, const QDateTime& datum,
                         int firma, const QSqlDatabase& db) {
    TPreisermittlung(firma, db).Ermitteln(kunde, artikel, daten, menge, datum);
}

void ReadMwstSaetze(int firma, const QDateTime& datum, TMwstSaetze& saetze, const QSqlDatabase& db) {
    saetze = TMwstSaetze{};
    TQuery q(db, QStringLiteral("select * from MWST where Firma = :pfirma and GueltigAb <= :pdatum order by Firma, GueltigAb desc"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pdatum"), datum).Open();
    if (q.IsEmpty())
        return;
    saetze.Gefunden = true;
    saetze.MWST_A = q.AsFloat(QStringLiteral("MWST_A"));
    saetze.MWST_B = q.AsFloat(QStringLiteral("MWST_B"));
    saetze.MWST_C = q.AsFloat(QStringLiteral("MWST_C"));
    saetze.MWST_D = q.AsFloat(QStringLiteral("MWST_D"));
}

double NetPriceForArtikel(const QString& artikel, double betrag, const QDateTime& datum, int firma,
                          const QSqlDatabase& db) {
    TArtikelDaten a;
    ReadArtikelDaten(artikel, a, db);
    if (a.MWST < mkA || a.MWST > mkD)
        return betrag;
    TMwstSaetze s;
    ReadMwstSaetze(firma, datum, s, db);
    switch (static_cast<TMwstKlasse>(a.MWST)) {
    case mkA: return NetFromGross(betrag, s.MWST_A);
    case mkB: return NetFromGross(betrag, s.MWST_B);
    case mkC: return NetFromGross(betrag, s.MWST_C);
    case mkD: return NetFromGross(betrag, s.MWST_D);
    }
    return betrag;
}

double PositionBetrag(TBelegArt kind, double menge, double preis, double rabatt) {
    switch (kind) {
    case baLieferschein: case baRechnung: case baBarverkauf: case baAngebot: case baAuftrag: case baBarverkaufGastro:
        return RoundToCents(Zeilenwert(preis, menge, rabatt));
    case baBestellung:
        return RoundToCents(static_cast<double>(static_cast<long double>(preis) * menge));
    default:
        return 0;
    }
}

namespace {
QHash<int, TPositionQuelle>& Quellen() {
    static QHash<int, TPositionQuelle> quellen;
    return quellen;
}
} // namespace

void SetPositionQuelle(TBelegArt kind, TPositionQuelle quelle) {
    if (quelle)
        Quellen().insert(kind, std::move(quelle));
    else
        Quellen().remove(kind);
}

double PositionBetrag(TBelegArt kind) {
    const auto it = Quellen().constFind(kind);
    if (it == Quellen().cend())
        return 0;
    const std::optional<TPositionZeile> zeile = (*it)();
    if (!zeile)
        return 0;
    return PositionBetrag(kind, zeile->Menge, zeile->Preis, zeile->Rabatt);
}

bool IsKundeLandTyp23(int firma, int kunde, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select l.LandTyp from Kundenstamm k inner join Laender l on l.Land = k.Land"
                                      " where k.Firma = :pfirma and k.Kunde = :pkunde"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkunde"), kunde).Open();
    return !q.IsEmpty() && q.AsInteger(QStringLiteral("LandTyp")) == 23;
}
