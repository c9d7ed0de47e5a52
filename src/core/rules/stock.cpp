#include "core/rules/stock.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/data/query.h"
#include "core/session.h"
#include "core/data/transaction.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int kSlots = 30;

// "Lager1" .. "Lager30", and the markers ":pl1" .. ":pl30" of their values: built once, as every booking
// names all of them.
QStringList SlotNamen(const QString& muster) {
    QStringList n;
    for (int k = 1; k <= kSlots; ++k)
        n << muster.arg(k);
    return n;
}
const QString& Slot(int i) {
    static const QStringList namen = SlotNamen(QStringLiteral("Lager%1"));
    return namen.at(i);
}
const QString& SlotMarke(int i) {
    static const QStringList marken = SlotNamen(QStringLiteral(":pl%1"));
    return marken.at(i);
}

// Rows are read for update on the servers, so two workstations booking the same article queue up instead
// of overwriting each other's booking; SQLite's write transaction already holds the whole database.
QString ForUpdate(const QSqlDatabase& db) {
    return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update");
}

QString SlotList() {
    QStringList out;
    for (int i = 0; i < kSlots; ++i)
        out << Slot(i);
    return out.join(QStringLiteral(", "));
}

struct TBestand {
    double Gesamt = 0.0;
    TGroessenArray Groessen{};
};

struct TArtikelZeile {
    bool Lagerfuehrung = false;
    bool Chronologie = false;  // exactly 1, as the history asks
    TBestand Bestand;
    QString Links[5];
    double Faktoren[5] = {0, 0, 0, 0, 0};
};

// The total and the slots of a row whose columns stand from `ab` on in this order (Lagerbestand, Lager1 ..
// Lager30), as the statements below select them: read by place, as a booking reads them for every line.
TBestand ReadBestand(TQuery& q, int ab) {
    TBestand b;
    const QSqlQuery& r = q.Raw();
    b.Gesamt = r.value(ab).toDouble();
    for (int i = 0; i < kSlots; ++i)
        b.Groessen[i] = r.value(ab + 1 + i).toDouble();
    return b;
}

// The statement texts of a booking, built once per dialect.
struct TBuchungsSql {
    QString Artikel, Lagerstamm;
};
const TBuchungsSql& BuchungsSql(const QSqlDatabase& db) {
    static const auto bauen = [](bool sperren) {
        QString links;
        for (int i = 1; i <= 5; ++i) {
            const QString n = i == 1 ? QString() : QString::number(i);
            links += QStringLiteral(", BestandSammelArtikel") + n + QStringLiteral(", SammelArtikelUmrechnung") + n;
        }
        const QString sperre = sperren ? QStringLiteral(" for update") : QString();
        return TBuchungsSql{QStringLiteral("select Lagerfuehrung, Lagerbestand, ") + SlotList() + links +
                                QStringLiteral(" from Artikelstamm where Artikel = :partikel") + sperre,
                            QStringLiteral("select Lagerbestand, ") + SlotList() +
                                QStringLiteral(" from Lagerstamm where LagerortID = :plagerort and Artikel = :partikel") + sperre};
    };
    static const TBuchungsSql sqlite = bauen(false), server = bauen(true);
    return ForUpdate(db).isEmpty() ? sqlite : server;
}

std::optional<TArtikelZeile> ReadArtikel(const QSqlDatabase& db, const QString& artikel) {
    TQuery q(db, BuchungsSql(db).Artikel);
    q.Param(QStringLiteral("partikel"), artikel).Open();
    if (q.IsEmpty())
        return std::nullopt;
    // By place, in the order of the select: Lagerfuehrung, the stock, then each collective article's link
    // and factor.
    const QSqlQuery& r = q.Raw();
    TArtikelZeile z;
    const qint64 lagerfuehrung = r.value(0).toLongLong();
    z.Lagerfuehrung = lagerfuehrung > 0;
    z.Chronologie = lagerfuehrung == 1;
    z.Bestand = ReadBestand(q, 1);
    for (int i = 0; i < 5; ++i) {
        z.Links[i] = r.value(2 + kSlots + 2 * i).toString().trimmed();
        z.Faktoren[i] = r.value(3 + kSlots + 2 * i).toDouble();
    }
    return z;
}

std::optional<TBestand> ReadLagerstamm(const QSqlDatabase& db, int lagerortId, const QString& artikel) {
    TQuery q(db, BuchungsSql(db).Lagerstamm);
    q.Param(QStringLiteral("plagerort"), lagerortId).Param(QStringLiteral("partikel"), artikel).Open();
    if (q.IsEmpty())
        return std::nullopt;
    return ReadBestand(q, 0);
}

// The store row of a stock-keeping article, made with the article's other missing rows when it has none.
// The caller holds the article's lock, so a second workstation waits for this insert and then finds the row.
std::optional<TBestand> LagerzeileZumBuchen(const QSqlDatabase& db, int lagerortId, const QString& artikel, bool lagerfuehrung) {
    std::optional<TBestand> zeile = ReadLagerstamm(db, lagerortId, artikel);
    if (zeile || !lagerfuehrung)
        return zeile;
    LagerzeilenAnlegen(artikel, db);
    return ReadLagerstamm(db, lagerortId, artikel);
}

// The part of `menge` that may leave stocks holding `bestaende`: all of it for a receipt or with negative
// stock allowed; else no more than the smallest stock holds, and nothing from a stock already below 0.
double Buchbar(double menge, std::initializer_list<std::optional<double>> bestaende) {
    if (menge <= 0.0 || Session().NegativerLagerbestandErlaubt)
        return menge;
    double limit = std::numeric_limits<double>::infinity();
    for (const auto& b : bestaende)
        if (b)
            limit = std::min(limit, std::max(*b, 0.0));
    return std::min(menge, limit);
}

void WriteBestand(const QSqlDatabase& db, const QString& table, const QString& where, const TBestand& b,
                  const std::function<void(TQuery&)>& bindKey) {
    static const QString sets = [] {
        QStringList s{QStringLiteral("Lagerbestand = :pbestand")};
        for (int i = 0; i < kSlots; ++i)
            s << Slot(i) + QStringLiteral(" = ") + SlotMarke(i);
        return s.join(QStringLiteral(", "));
    }();
    TQuery q(db, QStringLiteral("update ") + table + QStringLiteral(" set ") + sets + QStringLiteral(" where ") + where);
    q.Param(QStringLiteral(":pbestand"), b.Gesamt);
    for (int i = 0; i < kSlots; ++i)
        q.Param(SlotMarke(i), b.Groessen[i]);
    bindKey(q);
    q.ExecSQL();
}

void WriteGesamt(const QSqlDatabase& db, const QString& table, const QString& where, double gesamt,
                 const std::function<void(TQuery&)>& bindKey) {
    TQuery q(db, QStringLiteral("update ") + table + QStringLiteral(" set Lagerbestand = :pbestand where ") + where);
    q.Param(QStringLiteral("pbestand"), gesamt);
    bindKey(q);
    q.ExecSQL();
}

// Quantities closer than this are the same: sums of store rows carry the float's last digits.
constexpr double kGleich = 0.000001;

// The first store: the lowest number, as the store lists show it first; none while no store is defined.
std::optional<int> ErsterLagerort(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select min(LagerortID) as Erster from Lagerorte where LagerortID >= 0"));
    q.Open();
    if (q.IsEmpty() || q.IsNull(QStringLiteral("Erster")))
        return std::nullopt;
    return q.AsInteger(QStringLiteral("Erster"));
}

// The sums of the store rows per article, named as the article's own columns.
QString LagerSummenSql() {
    QStringList summen{QStringLiteral("sum(Lagerbestand) as Lagerbestand")};
    for (int i = 0; i < kSlots; ++i)
        summen << QStringLiteral("sum(") + Slot(i) + QStringLiteral(") as ") + Slot(i);
    return QStringLiteral("select Artikel, ") + summen.join(QStringLiteral(", ")) + QStringLiteral(" from Lagerstamm");
}

TBestand Differenz(const TBestand& a, const TBestand& b) {
    TBestand d;
    d.Gesamt = a.Gesamt - b.Gesamt;
    for (int i = 0; i < kSlots; ++i)
        d.Groessen[i] = a.Groessen[i] - b.Groessen[i];
    return d;
}

bool IstNull(const TBestand& b) {
    if (std::abs(b.Gesamt) > kGleich)
        return false;
    for (double g : b.Groessen)
        if (std::abs(g) > kGleich)
            return false;
    return true;
}

// Adds `zugang` to the article's row in the store, making the article's missing rows first.
void LagerzeileErhoehen(const QSqlDatabase& db, int lagerort, const QString& artikel, const TBestand& zugang) {
    QStringList sets{QStringLiteral("Lagerbestand = coalesce(Lagerbestand, 0) + :pbestand")};
    for (int i = 0; i < kSlots; ++i)
        sets << Slot(i) + QStringLiteral(" = coalesce(") + Slot(i) + QStringLiteral(", 0) + :pl") + QString::number(i + 1);
    const QString sql = QStringLiteral("update Lagerstamm set ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" where LagerortID = :plagerort and Artikel = :partikel");
    auto erhoehen = [&] {
        TQuery q(db, sql);
        q.Param(QStringLiteral("pbestand"), zugang.Gesamt).Param(QStringLiteral("plagerort"), lagerort).Param(QStringLiteral("partikel"), artikel);
        for (int i = 0; i < kSlots; ++i)
            q.Param(QStringLiteral("pl") + QString::number(i + 1), zugang.Groessen[i]);
        return q.ExecSQL();
    };
    if (erhoehen() > 0)
        return;
    LagerzeilenAnlegen(artikel, db);
    erhoehen();
}

// With stores active the store rows hold the stock, and the article's total and size slots are their sums.
// Stock that the total holds beyond its rows (kept before stores were switched on, or before the article
// kept stock) goes into the first store, so a booking moves the article and a store row alike from there on.
// The caller holds the article's lock; `bestand` is the article's stock read under it.
void InLagerzeilenAusgleichen(const QSqlDatabase& db, const QString& artikel, const TBestand& bestand) {
    const std::optional<int> erster = ErsterLagerort(db);
    if (!erster)
        return;
    TQuery q(db, LagerSummenSql() + QStringLiteral(" where Artikel = :partikel group by Artikel"));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    const TBestand zeilen = q.IsEmpty() ? TBestand{} : ReadBestand(q, 1);
    const TBestand fehlt = Differenz(bestand, zeilen);
    if (!IstNull(fehlt))
        LagerzeileErhoehen(db, *erster, artikel, fehlt);
}

struct TSammelBuchung {
    QString Artikel;
    double Menge = 0.0;  // what leaves the collective article
    std::optional<double> Lager;
};

} // namespace

int BuchungsLagerort(int lagerortId, const QSqlDatabase& db) {
    if (!Session().LagerorteAktiv)
        return lagerortId;
    TQuery q(db, QStringLiteral("select min(LagerortID) as Erster, max(case when LagerortID = :plagerort then 1 else 0 end) as Gewaehlt"
                                " from Lagerorte where LagerortID >= 0"));
    q.Param(QStringLiteral("plagerort"), lagerortId).Open();
    if (q.IsEmpty() || q.IsNull(QStringLiteral("Erster")))
        return lagerortId;
    return q.AsInteger(QStringLiteral("Gewaehlt")) == 1 ? lagerortId : q.AsInteger(QStringLiteral("Erster"));
}

void LagerzeilenAnlegen(const QString& artikel, const QSqlDatabase& db) {
    TQuery q(db, SharedSqlFor(QStringLiteral("qry_artikellagerorteanlegen"), db) + QStringLiteral(" and A.Artikel = :partikel"));
    q.Param(QStringLiteral("pjetzt"), Now()).Param(QStringLiteral("partikel"), artikel).ExecSQL();
}

void ArtikelbestandInLagerorte(const QString& artikel, const QSqlDatabase& db) {
    if (!Session().LagerorteAktiv)
        return;
    TTransaktion t(db);
    const std::optional<TArtikelZeile> zeile = ReadArtikel(db, artikel);
    if (zeile && zeile->Chronologie) {
        LagerzeilenAnlegen(artikel, db);
        InLagerzeilenAusgleichen(db, artikel, zeile->Bestand);
    }
    t.Commit();
}

TLagerBuchung BookLagerbestand(const QString& artikel, const TGroessenArray& groessen, int lagerortId, double menge, const QSqlDatabase& db,
                               const QList<TSammelAbgang>* sammelVorgabe) {
    TLagerBuchung result;
    const TSession& s = Session();
    // The locks below hold until the end of a transaction: without one they would end with each statement.
    TTransaktion t(db);

    std::optional<TArtikelZeile> zeile = ReadArtikel(db, artikel);
    const bool artikelBucht = zeile && zeile->Lagerfuehrung;
    result.Lagerfuehrung = zeile && zeile->Chronologie;
    const int lagerort = BuchungsLagerort(lagerortId, db);
    const bool lagerAktiv = lagerort >= 0 && s.LagerorteAktiv;
    std::optional<TBestand> lager;
    if (lagerAktiv) {
        if (zeile && zeile->Chronologie)
            InLagerzeilenAusgleichen(db, artikel, zeile->Bestand);
        lager = LagerzeileZumBuchen(db, lagerort, artikel, zeile && zeile->Chronologie);
    }

    // One figure per slot and for the total, booked alike on the article and its store row. What a size
    // slot cannot give is not taken from the total either, so the total stays the sum of the slots and the
    // history written from the result tells the same figure.
    TGroessenArray groessenGebucht{};
    double fehltInGroessen = 0.0;
    for (int i = 0; i < kSlots; ++i) {
        groessenGebucht[i] = Buchbar(groessen[i], {artikelBucht ? std::optional<double>(zeile->Bestand.Groessen[i]) : std::nullopt,
                                                   lager ? std::optional<double>(lager->Groessen[i]) : std::nullopt});
        fehltInGroessen += groessen[i] - groessenGebucht[i];
    }
    const double gebucht = Buchbar(menge - fehltInGroessen,
                                   {artikelBucht ? std::optional<double>(zeile->Bestand.Gesamt) : std::nullopt,
                                    lager ? std::optional<double>(lager->Gesamt) : std::nullopt});

    if (artikelBucht) {
        TBestand neu = zeile->Bestand;
        neu.Gesamt -= gebucht;
        for (int i = 0; i < kSlots; ++i)
            neu.Groessen[i] -= groessenGebucht[i];
        WriteBestand(db, QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = :partikel"), neu,
                     [&](TQuery& q) { q.Param(QStringLiteral("partikel"), artikel); });
        result.Gebucht = true;
        result.Alterbestand = zeile->Bestand.Gesamt;
        result.Menge = -gebucht;
    }

    // The collective articles and what each is to give: the figures the caller names, else the article's
    // links with the quantity times their factors.
    QList<TSammelAbgang> ziele;
    if (sammelVorgabe)
        ziele = *sammelVorgabe;
    else if (artikelBucht)
        for (int i = 0; i < 5; ++i)
            if (!zeile->Links[i].isEmpty())
                ziele << TSammelAbgang{zeile->Links[i], menge * zeile->Faktoren[i]};
    QList<TSammelBuchung> sammel;
    for (const TSammelAbgang& v : ziele) {
        const QString& link = v.Artikel;
        std::optional<TArtikelZeile> ziel = ReadArtikel(db, link);
        if (!ziel || !ziel->Lagerfuehrung)
            continue;  // a collective article that keeps no stock is skipped, also in the store
        TSammelBuchung b;
        b.Artikel = link;
        if (lagerAktiv) {
            if (ziel->Chronologie)
                InLagerzeilenAusgleichen(db, link, ziel->Bestand);
            if (std::optional<TBestand> l = LagerzeileZumBuchen(db, lagerort, link, ziel->Chronologie))
                b.Lager = l->Gesamt;
        }
        b.Menge = Buchbar(v.Menge, {ziel->Bestand.Gesamt, b.Lager});
        WriteGesamt(db, QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = :partikel"), ziel->Bestand.Gesamt - b.Menge,
                    [&](TQuery& q) { q.Param(QStringLiteral("partikel"), link); });
        sammel << b;
        result.Sammel << TSammelAbgang{link, b.Menge};
    }

    if (lager) {
        TBestand neu = *lager;
        neu.Gesamt -= gebucht;
        for (int i = 0; i < kSlots; ++i)
            neu.Groessen[i] -= groessenGebucht[i];
        WriteBestand(db, QStringLiteral("Lagerstamm"), QStringLiteral("LagerortID = :plagerort and Artikel = :partikel"), neu,
                     [&](TQuery& q) { q.Param(QStringLiteral("plagerort"), lagerort).Param(QStringLiteral("partikel"), artikel); });
        if (!result.Gebucht) {
            result.Alterbestand = lager->Gesamt;
            result.Menge = -gebucht;
        }
        result.Gebucht = true;
        result.Lagerort = lagerort;
    }
    // The collective articles' store rows, also where the article has none (figures given for an article
    // that keeps no stock now).
    for (const TSammelBuchung& b : sammel) {
        result.Gebucht = true;
        if (!b.Lager)
            continue;
        WriteGesamt(db, QStringLiteral("Lagerstamm"), QStringLiteral("LagerortID = :plagerort and Artikel = :partikel"),
                    *b.Lager - b.Menge, [&](TQuery& q) {
                        q.Param(QStringLiteral("plagerort"), lagerort).Param(QStringLiteral("partikel"), b.Artikel);
                    });
    }
    result.Neuerbestand = result.Alterbestand + result.Menge;
    t.Commit();
    return result;
}

namespace {

// The history row of an article known to keep stock.
void SchreibeChronologie(const TLagerChronologieZeile& z, const QSqlDatabase& db) {
    const int id = NextLagerChronologieId(db);
    TQuery q(db, QStringLiteral(
                     "insert into LagerChronologie (ID, LagerortID, Artikel, ZeitStempel, Menge, Alterbestand, Angestellter, "
                     "Groessenbezeichnung, Firma, Periode_re, Rechnung_nr, Periode_ls, Lieferschein_nr, Periode_bv, Barverkauf_nr, "
                     "Anmerkung, Benutzer, Benutzerdatum) values (:pid, :plagerort, :partikel, :pzeit, :pmenge, :palt, :pangestellter, "
                     ":pgroesse, :pfirma, :pperiode_re, :prechnung, :pperiode_ls, :plieferschein, :pperiode_bv, :pbarverkauf, "
                     ":panmerkung, :pbenutzer, :pbenutzerdatum)"));
    q.Param(QStringLiteral("pid"), id)
        .Param(QStringLiteral("plagerort"), z.LagerortID)
        .Param(QStringLiteral("partikel"), z.Artikel)
        .Param(QStringLiteral("pzeit"), z.ZeitStempel)
        .Param(QStringLiteral("pmenge"), z.Menge)
        .Param(QStringLiteral("palt"), z.Alterbestand)
        .Param(QStringLiteral("pangestellter"), z.Angestellter)
        .Param(QStringLiteral("pgroesse"), z.Groessenbezeichnung)
        .Param(QStringLiteral("pfirma"), z.Firma)
        .Param(QStringLiteral("pperiode_re"), z.Periode_re)
        .Param(QStringLiteral("prechnung"), z.Rechnung_nr)
        .Param(QStringLiteral("pperiode_ls"), z.Periode_ls)
        .Param(QStringLiteral("plieferschein"), z.Lieferschein_nr)
        .Param(QStringLiteral("pperiode_bv"), z.Periode_bv)
        .Param(QStringLiteral("pbarverkauf"), z.Barverkauf_nr)
        .Param(QStringLiteral("panmerkung"), z.Anmerkung)
        .Param(QStringLiteral("pbenutzer"), Session().CurrentUser.left(50))
        .Param(QStringLiteral("pbenutzerdatum"), Now());
    q.ExecSQL();
}

} // namespace

TGroessenArray GroessenBis(const TGroessenArray& groessen, double menge) {
    TGroessenArray out{};
    double rest = std::abs(menge);
    for (int i = 0; i < kSlots; ++i) {
        const double teil = std::min(std::abs(groessen[i]), rest);
        out[i] = groessen[i] < 0 ? -teil : teil;
        rest -= teil;
    }
    return out;
}

double NeuerBestand(double alterBestand, double menge) { return std::max(alterBestand + menge, 0.0); }

QString NeuerBestandSql(const QString& alterbestand, const QString& menge) {
    const QString summe = QStringLiteral("coalesce(") + alterbestand + QStringLiteral(", 0) + coalesce(") + menge + QStringLiteral(", 0)");
    return QStringLiteral("case when ") + summe + QStringLiteral(" < 0 then 0 else ") + summe + QStringLiteral(" end");
}

bool WriteLagerChronologie(const TLagerChronologieZeile& z, const QSqlDatabase& db) {
    {
        // Only whether the article keeps stock: a save writes one line per row, the whole article is not needed.
        TQuery a(db, QStringLiteral("select Lagerfuehrung from Artikelstamm where Artikel = :partikel"));
        a.Param(QStringLiteral("partikel"), z.Artikel).Open();
        if (a.IsEmpty() || a.AsInteger(QStringLiteral("Lagerfuehrung")) != 1)
            return false;
    }
    SchreibeChronologie(z, db);
    return true;
}

TLagerBuchung BookLagerbestandMitChronologie(const QString& artikel, const TGroessenArray& groessen, int lagerortId,
                                             double menge, TLagerChronologieZeile zeile, const QSqlDatabase& db,
                                             const QList<TSammelAbgang>* sammel) {
    TTransaktion t(db);
    const TLagerBuchung b = BookLagerbestand(artikel, groessen, lagerortId, menge, db, sammel);
    // The booking read the article under its lock: whether it keeps stock needs no second read.
    if (b.Gebucht && b.Lagerfuehrung && Session().LagerchronologieEnabled) {
        // The history names the store the goods left or came into, which a storno gives them back to.
        if (b.Lagerort)
            zeile.LagerortID = *b.Lagerort;
        zeile.Artikel = artikel;
        zeile.Menge = b.Menge;
        zeile.Alterbestand = b.Alterbestand;
        SchreibeChronologie(zeile, db);
    }
    t.Commit();
    return b;
}

void RebuildLagerbestand(const QSqlDatabase& db) {
    if (!Session().LagerorteAktiv)
        return;
    TTransaktion t(db);
    QStringList slotSum;
    for (int i = 0; i < kSlots; ++i)
        slotSum << QStringLiteral("coalesce(") + Slot(i) + QStringLiteral(", 0)");
    const QString sumOfSlots = slotSum.join(QStringLiteral(" + "));
    const QString sized = QStringLiteral("(select A.Artikel from Artikelstamm A where A.ID_GS >= 0)");

    if (Session().GroessenLagerSynchron)
        TQuery(db, QStringLiteral("update Lagerstamm set Lagerbestand = ") + sumOfSlots +
                       QStringLiteral(" where Artikel in ") + sized)
            .ExecSQL();

    TQuery(db, QStringLiteral("update Artikelstamm set Lagerbestand = coalesce((select sum(L.Lagerbestand) from Lagerstamm L "
                              "where L.Artikel = Artikelstamm.Artikel), 0) where ID_GS < 0 or ID_GS is null"))
        .ExecSQL();

    QStringList sets;
    for (int i = 0; i < kSlots; ++i)
        sets << Slot(i) + QStringLiteral(" = coalesce((select sum(L.") + Slot(i) +
                    QStringLiteral(") from Lagerstamm L where L.Artikel = Artikelstamm.Artikel), 0)");
    TQuery(db, QStringLiteral("update Artikelstamm set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where ID_GS >= 0"))
        .ExecSQL();
    if (Session().GroessenLagerSynchron)
        TQuery(db, QStringLiteral("update Artikelstamm set Lagerbestand = ") + sumOfSlots + QStringLiteral(" where ID_GS >= 0")).ExecSQL();
    else
        TQuery(db, QStringLiteral("update Artikelstamm set Lagerbestand = coalesce((select sum(L.Lagerbestand) from Lagerstamm L "
                                  "where L.Artikel = Artikelstamm.Artikel), 0) where ID_GS >= 0"))
            .ExecSQL();
    t.Commit();
}

void CleanupLagerstamm(const QSqlDatabase& db) {
    if (!Session().LagerorteAktiv)
        return;
    TTransaktion t(db);
    TQuery(db, QStringLiteral("delete from Lagerstamm where Artikel in (select A.Artikel from Artikelstamm A where A.Lagerfuehrung <> 1)"))
        .ExecSQL();
    TQuery q(db, SharedSqlFor(QStringLiteral("qry_artikellagerorteanlegen"), db));
    q.Param(QStringLiteral("pjetzt"), Now()).ExecSQL();
    t.Commit();
}

bool HasStueckliste(const QString& artikel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Artikel, Subartikel from Stuecklisten where Artikel = :partikel order by Artikel, Subartikel"));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    return !q.IsEmpty();
}
