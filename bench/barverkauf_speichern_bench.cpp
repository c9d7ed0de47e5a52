// Storing a 10-line cash receipt at the retail till (number, rows, stock and stock history, statistics, the
// cash book through the program's own posting; no signing device, no printing) beside the floor of the same
// statements in bare SQL, prepared once (and once per receipt) and run in one transaction. Goals on SQLite:
// p99 below 20 ms and the save within 1.5 times the floor prepared once; PostgreSQL and MariaDB are reported.
// Wall time, as the servers work in another process. Measured on the shared 8-core machine at a load of 7 to
// 8 (medians of three runs, save against floor): SQLite 6.7 ms against 6.4 ms (p99 11 ms), PostgreSQL 36 ms
// against 20 ms, MariaDB 42 ms against 37 ms; at a load of 11, SQLite 10.3 ms against 7.2 ms. Wall times
// here swing with the load and the disk's syncs; under callgrind the SQLite save runs 13.2 million
// instructions per receipt against the floor's 12.4 million (24 million before its statements were kept).
// On the servers the save prepares its statements once per receipt.
// Arg: 0 SQLite, 1 PostgreSQL (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL).
//
// The sale page with 100,000 articles: opening it (the first group and favourites pages), a page step and
// a price lookup, each below 100 ms; the resident memory of the whole run is reported (below 100 MB: no
// catalogue is held in memory).
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/identifiers.h"
#include "core/rules/numbering.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/barverkaufspeichern.h"
#include "tills/rules/kassenknoepfe.h"
#include "tills/rules/kassenpreise.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {
constexpr int kZeilen = 10;
constexpr int kArtikel = 10;

struct TBank {
    std::unique_ptr<TTestDatabase> tdb;
    int periode = 0;
};

TBank Prepare(TSqlDialect dialect) {
    TBank b;
    b.tdb = std::make_unique<TTestDatabase>(dialect);
    if (!b.tdb->Available())
        return b;
    QSqlDatabase& db = b.tdb->Db();
    CreateRulesTables(db);
    b.periode = 20240301;
    InsertRow(db, QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Velmar KG"}});
    InsertRow(db, QStringLiteral("BarverkaufNummern"), {{"Firma", 1}, {"Periode", b.periode}, {"Letzte_BV_Nummer", 0}});
    InsertRow(db, QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Einmalkunde"}});
    InsertRow(db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0},
                                           {"MWST_B", 10.0}, {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    for (int a = 0; a < kArtikel; ++a)
        InsertRow(db, QStringLiteral("Artikelstamm"),
                  {{"Artikel", QStringLiteral("A%1").arg(a)}, {"Name_AR", QStringLiteral("Artikel %1").arg(a)}, {"MWST", 1 + a % 2},
                   {"Preis1", 1.5 + a}, {"Lagerfuehrung", 1}, {"Lagerbestand", 1e9}});
    SetMainDb(db);
    Session().CurrentFirma = 1;
    Session().CurrentUser = QStringLiteral("Bench");
    Session().CurrentPreisart = 1;
    Session().LagerchronologieEnabled = true;
    return b;
}

TBarverkaufBeleg Beleg(int periode) {
    TBarverkaufBeleg b;
    b.Periode = periode;
    b.Erfassung = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    b.Saetze.Gefunden = true;
    b.Saetze.MWST_A = 20;
    b.Saetze.MWST_B = 10;
    b.Saetze.MWST_C = 13;
    for (int i = 0; i < kZeilen; ++i) {
        TBonZeile z;
        z.Artikel = QStringLiteral("A%1").arg(i % kArtikel);
        z.Menge = 1 + i % 3;
        z.Preis = 1.5 + i % kArtikel;
        b.Zeilen << z;
    }
    b.Gesamtbetrag = 100;
    return b;
}

TBelegSummen Split() {
    TBelegSummen s;
    s.Gesamtbetrag = 100;
    s.MwstA = 8.33, s.NettoA = 41.67;
    s.MwstB = 4.55, s.NettoB = 45.45;
    return s;
}

// The time of every save, for the 99th percentile.
void Perzentil(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
    state.counters["p50_ms"] = ms[ms.size() / 2];
}

void BM_Barverkauf10Speichern(benchmark::State& state) {
    TBank b = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!b.tdb->Available()) {
        state.SkipWithError(b.tdb->Unavailable().toStdString().c_str());
        return;
    }
    QSqlDatabase db = b.tdb->Db();
    const TBarverkaufBeleg beleg = Beleg(b.periode);
    const TBelegSummen split = Split();
    TKassenEinstellungen e;
    e.Kassenbuch.sw_kassenbuch = true;
    e.Einstellungen1.cb_statistik = true;
    std::vector<double> ms;
    int nummer = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TTransaktion tr(db);
        nummer = SchreibeBarverkauf(beleg, split, e, TFiskalLaufzeit(), db, 1).Nummer;
        tr.Commit();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    if (nummer != int(state.iterations()))
        state.SkipWithError("numbers were not drawn one by one");
    Perzentil(state, ms);
}

// The same statements in bare SQL, with the texts the save runs: the transaction begun as the program
// begins it, the number row read (locked) and written, the article's tax data and the customer's country
// once, per line (by article) the stock row read (total, slots, collective articles; locked) and written,
// the key lock and key of its history line and the line, and the two statistics rows added to in one
// statement; the position key under its lock and the ten rows with every column the save writes; the cash
// book's rates and its two rows with their keys under the lock; the commit. `einmal` prepares the statements
// once for all receipts; otherwise they are prepared in each receipt's transaction.
struct TBoden {
    explicit TBoden(const QSqlDatabase& db) : db(db) {}
    QSqlDatabase db;
    QSqlQuery* Q(const QString& sql) {
        auto it = vorbereitet.find(sql);
        if (it == vorbereitet.end()) {
            auto q = std::make_unique<QSqlQuery>(db);
            q->prepare(sql);
            it = vorbereitet.emplace(sql, std::move(q)).first;
        }
        return it->second.get();
    }
    QSqlQuery* Lauf(const QString& sql, const QVariantList& werte) {
        QSqlQuery* q = Q(sql);
        for (int i = 0; i < werte.size(); ++i)
            q->bindValue(i, werte[i]);
        q->exec();
        return q;
    }
    QVariant Wert(const QString& sql, const QVariantList& werte) {
        QSqlQuery* q = Lauf(sql, werte);
        const QVariant v = q->next() ? q->value(0) : QVariant();
        q->finish();
        return v;
    }
    std::map<QString, std::unique_ptr<QSqlQuery>> vorbereitet;
};

void BodenLauf(benchmark::State& state, bool einmal) {
    TBank b = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!b.tdb->Available()) {
        state.SkipWithError(b.tdb->Unavailable().toStdString().c_str());
        return;
    }
    QSqlDatabase db = b.tdb->Db();
    const TSqlDialect dialekt = DialectOf(db);
    const QString sperre = dialekt == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update");
    const TBarverkaufBeleg beleg = Beleg(b.periode);
    const QStringList& spalten = BarverkaufSpalten();
    QStringList slots, setzen;
    for (int i = 1; i <= 30; ++i) {
        slots << QStringLiteral("Lager%1").arg(i);
        setzen << QStringLiteral("Lager%1 = ?").arg(i);
    }
    QString links;
    for (int i = 1; i <= 5; ++i) {
        const QString n = i == 1 ? QString() : QString::number(i);
        links += QStringLiteral(", BestandSammelArtikel") + n + QStringLiteral(", SammelArtikelUmrechnung") + n;
    }
    const QString sqlNummer = QStringLiteral("select Letzte_BV_Nummer from BarverkaufNummern where Firma = ? and Periode = ?") + sperre;
    const QString sqlNummerDa = QStringLiteral("select Firma from BarverkaufNummern where Firma = ? and Periode = ?");
    const QString sqlNummerSchreiben = QStringLiteral("update BarverkaufNummern set Letzte_BV_Nummer = ? where Firma = ? and Periode = ?");
    const QString sqlZeile = QStringLiteral("insert into Barverkaeufe (") + spalten.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                             QStringList(spalten.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString sqlSteuer = QStringLiteral("select MWST, NichtSteuerpflichtig, Hauptnummer, Lagerfuehrung from Artikelstamm where Artikel = ?");
    const QString sqlBestand = QStringLiteral("select Lagerfuehrung, Lagerbestand, ") + slots.join(QStringLiteral(", ")) + links +
                               QStringLiteral(" from Artikelstamm where Artikel = ?") + sperre;
    const QString sqlBuchen = QStringLiteral("update Artikelstamm set Lagerbestand = ?, ") + setzen.join(QStringLiteral(", ")) +
                              QStringLiteral(" where Artikel = ?");
    const QString sqlChronik = QStringLiteral(
        "insert into LagerChronologie (ID, LagerortID, Artikel, ZeitStempel, Menge, Alterbestand, Angestellter, Groessenbezeichnung, "
        "Firma, Periode_re, Rechnung_nr, Periode_ls, Lieferschein_nr, Periode_bv, Barverkauf_nr, Anmerkung, Benutzer, Benutzerdatum) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The key lock of a table on the servers, as the program takes it before it draws a key.
    QString sqlSchluessel;
    if (dialekt == TSqlDialect::PostgreSQL)
        sqlSchluessel = QStringLiteral("select pg_advisory_xact_lock(hashtextextended(s.Geheimnis || '.' || current_database() || '.' || "
                                       "current_schema() || '.' || ?, 0)) from Sperrnamen s where s.Sperre = 'Schluessel'");
    else if (dialekt == TSqlDialect::MySQL)
        sqlSchluessel = QStringLiteral("select get_lock(sha2(concat(s.Geheimnis, '.', database(), '.', ?), 256), ?) as "
                                       "Gesperrt from Sperrnamen s where s.Sperre = 'Schluessel'");
    auto statistik = [&](const QString& tabelle, const QString& spalte) -> QString {
        const QString insert = QStringLiteral("insert into ") + tabelle + QStringLiteral(" (Firma, ") + spalte +
                               QStringLiteral(", Jahr, Monat, Menge, Nettoerloes, VariableKosten) values (?, ?, ?, ?, ?, ?, ?)");
        if (dialekt == TSqlDialect::MySQL)
            return insert + QStringLiteral(" on duplicate key update Menge = coalesce(Menge, 0) + values(Menge), Nettoerloes = "
                                           "coalesce(Nettoerloes, 0) + values(Nettoerloes), VariableKosten = coalesce(VariableKosten, 0) + "
                                           "values(VariableKosten)");
        return insert + QStringLiteral(" on conflict (Firma, ") + spalte +
               QStringLiteral(", Jahr, Monat) do update set Menge = coalesce(%1.Menge, 0) + excluded.Menge, Nettoerloes = "
                              "coalesce(%1.Nettoerloes, 0) + excluded.Nettoerloes, VariableKosten = coalesce(%1.VariableKosten, 0) + "
                              "excluded.VariableKosten")
                   .arg(tabelle);
    };
    const QString artStat = statistik(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"));
    const QString kuStat = statistik(QStringLiteral("Kundenstatistik"), QStringLiteral("Kunde"));
    const QString sqlKasse = QStringLiteral("insert into KassenbuchShop (Firma, ID_Kassenbuch, Periode, Belegnummer, Datum, Vorgang, "
                                            "EinnahmenBrutto, Umsatzsteuer, EnthalteneUmsatzsteuer, AusgabenBrutto, EnthalteneVorsteuer, "
                                            "AusgabenNetto, Markierung, Sperrung, Zahlungsart, Kassa) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                            "?, 0, 0, ?, ?)");
    {
        // The lock's secret row, made by the first key lock as the program makes it.
        TTransaktion t(db);
        LockKeyTable(db, QStringLiteral("Barverkaeufe"));
        t.Commit();
    }
    std::unique_ptr<TBoden> dauer = einmal ? std::make_unique<TBoden>(db) : nullptr;
    QSqlQuery steuer(db);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<TBoden> jeBeleg = einmal ? nullptr : std::make_unique<TBoden>(db);
        TBoden& s = einmal ? *dauer : *jeBeleg;
        auto schluessel = [&](const QString& tabelle, const QString& spalte, const QString& bedingung, const QVariantList& werte) {
            if (dialekt == TSqlDialect::PostgreSQL)
                s.Wert(sqlSchluessel, {tabelle});
            else if (dialekt == TSqlDialect::MySQL)
                s.Wert(sqlSchluessel, {tabelle, 10});
            return s.Wert(QStringLiteral("select max(") + spalte + QStringLiteral(") as MaxNummer from ") + tabelle + bedingung, werte)
                       .toInt() +
                   1;
        };
        switch (dialekt) {
        case TSqlDialect::SQLite: steuer.exec(QStringLiteral("BEGIN IMMEDIATE")); break;
        case TSqlDialect::PostgreSQL: steuer.exec(QStringLiteral("BEGIN")); break;
        case TSqlDialect::MySQL:
            steuer.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
            steuer.exec(QStringLiteral("START TRANSACTION"));
            break;
        }
        const int nummer = s.Wert(sqlNummer, {1, b.periode}).toInt() + 1;
        s.Wert(sqlNummerDa, {1, b.periode});
        s.Lauf(sqlNummerSchreiben, {nummer, 1, b.periode});
        const QDateTime jetzt = beleg.Erfassung;
        std::map<QString, QVariantList> steuerdaten;
        for (const TBonZeile& z : beleg.Zeilen)
            if (!steuerdaten.count(z.Artikel))
                steuerdaten[z.Artikel] = {s.Wert(sqlSteuer, {z.Artikel})};
        s.Wert(QStringLiteral("select * from Kundenstamm where Firma = ? and Kunde = ?"), {1, 0});
        s.Wert(QStringLiteral("select * from Laender where Land = ?"), {0});
        // The lines are booked in the order of their articles, as the save books them.
        std::vector<const TBonZeile*> nachArtikel;
        for (const TBonZeile& z : beleg.Zeilen)
            nachArtikel.push_back(&z);
        std::stable_sort(nachArtikel.begin(), nachArtikel.end(), [](const TBonZeile* x, const TBonZeile* y) { return x->Artikel < y->Artikel; });
        for (const TBonZeile* z : nachArtikel) {
            QSqlQuery* bestand = s.Lauf(sqlBestand, {z->Artikel});
            bestand->next();
            const double alt = bestand->value(1).toDouble();
            bestand->finish();
            QVariantList buchung{alt - z->Menge};
            for (int i = 0; i < 30; ++i)
                buchung << 0.0;
            buchung << z->Artikel;
            s.Lauf(sqlBuchen, buchung);
            const int chronikId = schluessel(QStringLiteral("LagerChronologie"), QStringLiteral("ID"), QString(), {});
            s.Lauf(sqlChronik, {chronikId, -17, z->Artikel, jetzt, -z->Menge, alt, QStringLiteral("Bench"), QString(), 1, 0, 0, 0, 0,
                                b.periode, nummer, QStringLiteral("Lagerabbuchung Shopkasse"), QStringLiteral("Bench"), jetzt});
            s.Lauf(artStat, {1, z->Artikel, 2024, 3, z->Menge, z->Menge * z->Preis, 0.0});
            s.Lauf(kuStat, {1, 0, 2024, 3, z->Menge, z->Menge * z->Preis, 0.0});
        }
        int id = schluessel(QStringLiteral("Barverkaeufe"), QStringLiteral("ID_Barverkaufspositionen"), QString(), {});
        int position = 0;
        for (const TBonZeile& z : beleg.Zeilen) {
            ++position;
            QVariantList werte{id++, 1, b.periode, nummer, position, 0, 1, jetzt, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0, 0, 0,
                               QStringLiteral("keine Angabe"), z.Artikel, z.Menge};
            for (int i = 0; i < 30; ++i)
                werte << 0.0;
            werte << 0 << 0 << z.Preis << 0.0 << 0.0 << 0 << 0 << 100.0 << 0.0 << 0 << 8.33 << 4.55 << 0.0 << 0.0 << 41.67 << 45.45 << 0.0
                  << 0.0 << 0.0;
            for (int i = 0; i < 20; ++i)
                werte << 0.0;
            werte << QString() << QStringLiteral("Bench") << jetzt << QStringLiteral("A") << QStringLiteral("A") << QStringLiteral("A")
                  << QStringLiteral("A") << 0 << QString() << 0 << QString() << QString() << QString() << QString() << -1 << 20.0 << -1.0
                  << 0 << 20.0 << -1 << 0.0 << 0.0 << QString() << 0 << 0 << QString() << QString() << QString() << QString() << z.Menge;
            s.Lauf(sqlZeile, werte);
        }
        s.Wert(QStringLiteral("select * from MWST where Firma = ? and GueltigAb <= ? order by Firma, GueltigAb desc"), {1, jetzt});
        for (const auto& [netto, mwst, satz] : {std::tuple{41.67, 8.33, 20.0}, std::tuple{45.45, 4.55, 10.0}}) {
            const int kid = schluessel(QStringLiteral("KassenbuchShop"), QStringLiteral("ID_Kassenbuch"), QStringLiteral(" where Firma = ?"), {1});
            s.Lauf(sqlKasse, {1, kid, b.periode, QString::number(nummer), jetzt, QStringLiteral("Kassenverkauf"), netto + mwst, satz, mwst,
                              0.0, 0.0, 0.0, 0, 1});
        }
        steuer.exec(QStringLiteral("COMMIT"));
        if (dialekt == TSqlDialect::MySQL)
            steuer.exec(QStringLiteral("DO RELEASE_ALL_LOCKS()"));
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    Perzentil(state, ms);
}

void BM_BareSqlFloor(benchmark::State& state) { BodenLauf(state, false); }
void BM_BareSqlFloorVorbereitet(benchmark::State& state) { BodenLauf(state, true); }

// ---- The sale page over 100,000 articles -------------------------------------------------------------------

constexpr int kKatalog = 100000;

long RssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith("VmHWM:"))
            return zeile.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

std::unique_ptr<TTestDatabase> Katalog() {
    auto tdb = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
    QSqlDatabase& db = tdb->Db();
    CreateRulesTables(db);
    InsertRow(db, QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 5}, {"Name_KU", "Huber"}, {"Preisliste", 2}, {"Rabatt", 3.0}});
    QSqlQuery q(db);
    q.exec(QStringLiteral("begin"));
    for (int g = 1; g <= 100; ++g)
        InsertRow(db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", g}, {"Name_AG", QStringLiteral("Gruppe %1").arg(g)},
                                                         {"Reihenfolge", g}, {"IstKassaGruppe", 1}});
    q.prepare(QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, Suchbegriff, Artikelgruppe, IstKassaArtikel, "
                             "ReihenfolgeInGruppe, IstFavorit, Favoritenreihenfolge, Buttontext1, Preis1, Preis2, MWST) "
                             "values (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 1)"));
    for (int i = 0; i < kKatalog; ++i) {
        const QString nr = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        const QVariantList w{nr, QString(QStringLiteral("Artikel ") + nr), nr, 1 + i % 100, 1 + i / 100, i % 50 == 0 ? 1 : 0, i / 50 + 1, nr,
                             1.0 + i % 97, 0.9 + i % 97};
        for (int k = 0; k < w.size(); ++k)
            q.bindValue(k, w[k]);
        q.exec();
    }
    QSqlQuery(db).exec(QStringLiteral("commit"));
    SetMainDb(db);
    Session().CurrentFirma = 1;
    return tdb;
}

void BM_SeiteOeffnen(benchmark::State& state) {
    static std::unique_ptr<TTestDatabase> tdb = Katalog();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LeseGruppenSeite(1));
        benchmark::DoNotOptimize(LeseFavoritenSeite(1, true));
    }
    state.counters["rss_mb"] = RssKb() / 1024.0;
}

void BM_Seitenschritt(benchmark::State& state) {
    static std::unique_ptr<TTestDatabase> tdb = Katalog();
    int start = 1;
    for (auto _ : state) {
        start += kArtikelKnoepfe;
        if (start > 1000)
            start = 1;
        benchmark::DoNotOptimize(LeseArtikelSeite(start, 42, 42, true));
    }
    state.counters["rss_mb"] = RssKb() / 1024.0;
}

void BM_Preisabfrage(benchmark::State& state) {
    static std::unique_ptr<TTestDatabase> tdb = Katalog();
    int i = 0;
    for (auto _ : state) {
        TPreisDaten p;
        DetermineKassenPreisDaten(5, QStringLiteral("%1").arg((i++ * 7919) % kKatalog, 6, 10, QLatin1Char('0')), 3, QDate(2024, 3, 5), p);
        benchmark::DoNotOptimize(p);
    }
    state.counters["rss_mb"] = RssKb() / 1024.0;
}

BENCHMARK(BM_Barverkauf10Speichern)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqlFloor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqlFloorVorbereitet)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeiteOeffnen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Seitenschritt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Preisabfrage)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
