// The article journal of a year at one till: positions spread over a year in an embedded database the
// benchmark makes (2,000 articles in 40 groups). RV_JOURNAL_POSITIONEN sets how many (default 1,000,000, a
// year of a busy till). One run opens the journal as the page does
// (the subtotals and the total, the count and the first window of rows in the journal's order) and changes
// the filter to one group; beside it the floor: the same positions counted and their first 50 rows read in
// time order, bare, without articles, groups or the journal's order.
// The default takes about 300 MB in the temporary folder (measured peak 284 MB); the folder is removed when the
// run ends.
// Counters: "ms" the journal (open plus filter change), of it "ms_summen" the subtotals and totals, "ms_sql"
// the floor, "Faktor", "Zeilen" the positions.
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/sqlwindowmodel.h"
#include "tills/retail/artikeljournal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {
int Positionen() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("RV_JOURNAL_POSITIONEN", &ok);
    return ok && n > 0 ? n : 1000000;
}
const QDateTime kBeginn(QDate(2025, 1, 1), QTime(0, 0));

struct TJournalDb {
    QTemporaryDir dir;
    QSqlDatabase db;
    bool ok = false;
    TJournalDb() {
        qputenv("RUDADAVIDEZAD_HOME", dir.path().toUtf8());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journal_bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("RudadaVidezad.db")));
        if (!db.open())
            return;
        CreateSchema(db, TDatenbankTeil::Haupt);
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        QSqlQuery(db).exec(QStringLiteral("insert into Firmenstamm (Firma, Name_FI) values (1, 'Bench')"));
        QSqlQuery(db).exec(QStringLiteral("insert into Kundenstamm (Firma, Kunde, Name_KU) values (1, 0, 'Einmalkunde')"));
        QSqlQuery g(db);
        g.prepare(QStringLiteral("insert into Artikelgruppen (Artikelgruppe, Name_AG) values (?, ?)"));
        for (int i = 1; i <= 40; ++i) {
            g.addBindValue(i);
            g.addBindValue(QStringLiteral("Gruppe %1").arg(i, 2, 10, QLatin1Char('0')));
            g.exec();
        }
        QSqlQuery a(db);
        a.prepare(QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, MWST, Artikelgruppe, NichtSteuerpflichtig) values (?, ?, 1, ?, 0)"));
        for (int i = 1; i <= 2000; ++i) {
            a.addBindValue(QStringLiteral("A%1").arg(i));
            a.addBindValue(QStringLiteral("Artikel %1").arg(i));
            a.addBindValue(1 + i % 40);
            a.exec();
        }
        QSqlQuery p(db);
        p.prepare(QStringLiteral("insert into Barverkaeufe (ID_Barverkaufspositionen, Firma, Periode_bv, Barverkauf_nr, Kassa, Erfassung, "
                                 "Artikel, Menge, Preis, Rabatt, Kunde, Status, MwStProzent, KundeBruttoNetto) "
                                 "values (?, 1, 2025, ?, 1, ?, ?, ?, 2.5, 0, 0, 1, 20, 0)"));
        // The positions spread over the year whatever their number.
        const int n = Positionen();
        const qint64 abstand = std::max<qint64>(1, 366LL * 86400 / n);
        for (int i = 1; i <= n; ++i) {
            p.addBindValue(i);
            p.addBindValue(i / 3);
            p.addBindValue(SqliteDateTimeText(kBeginn.addSecs(qint64(i) * abstand)));
            p.addBindValue(QStringLiteral("A%1").arg(1 + (i * 7919) % 2000));
            p.addBindValue(1 + i % 4);
            if (!p.exec())
                qFatal("%s", qPrintable(p.lastError().text()));
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        ok = true;
    }
};

// Opens the model as the page does and reads the first window of rows.
int Fenster(TSqlWindowModel& m, const TJournalFilter& f) {
    const TAbrechnungsListe l = JournalListe(f);
    m.SetTable(l.Tabelle, {QStringLiteral("Zeile")});
    // The grid's columns, as the page shows them.
    QList<TSqlWindowModel::TSpalte> spalten;
    for (const char* feld : {"Barverkauf_nr", "Erfassung", "Artikel", "Name_AR", "Menge", "Preis", "Rabatt", "Name_AG", "Flag",
                             "ArtikelGruppenSumme"})
        spalten.append({QString::fromLatin1(feld), QString()});
    m.SetSpalten(spalten);
    m.SetFilter(QString(), l.Parameter);
    m.SetSort(QStringLiteral("Zeile  ASC"));
    m.Refresh();
    for (int r = 0; r < std::min(50, m.RowCount()); ++r)
        benchmark::DoNotOptimize(m.Value(r, QStringLiteral("Name_AR")));
    return m.RowCount();
}

void Boden(const QSqlDatabase& db, const TJournalFilter& f) {
    for (const QString& sql : {QStringLiteral("select count(*) from Barverkaeufe where Firma = 1 and Kassa = 1 and Erfassung >= :v and Erfassung < :b"),
                               QStringLiteral("select * from Barverkaeufe where Firma = 1 and Kassa = 1 and Erfassung >= :v and Erfassung < :b "
                                              "order by Erfassung limit 50")}) {
        TQuery q(db, sql);
        q.Param(QStringLiteral("v"), f.Von).Param(QStringLiteral("b"), f.Bis);
        for (q.Open(); !q.Eof(); q.Next())
            benchmark::DoNotOptimize(q.Raw().value(0));
    }
}

void BM_ArtikeljournalJahr(benchmark::State& state) {
    static TJournalDb d;
    if (!d.ok) {
        state.SkipWithError("database not made");
        return;
    }
    TJournalFilter f = JournalZeitraum(kBeginn.date(), QTime(0, 0), kBeginn.date().addDays(366), QTime(0, 0));
    f.Firma = 1, f.Kassa = 1;
    const TBonKontext k = JournalKontext(1, false, d.db);
    qint64 journal = 0, boden = 0, summen = 0;
    int zeilen = 0, laeufe = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TSqlWindowModel m(d.db);
        QElapsedTimer s;
        s.start();
        benchmark::DoNotOptimize(JournalSummen(f, k, d.db));
        summen += s.nsecsElapsed();
        zeilen = Fenster(m, f);
        TJournalFilter gruppe = f;
        gruppe.VonGruppe = gruppe.BisGruppe = 7;
        s.restart();
        benchmark::DoNotOptimize(JournalSummen(gruppe, k, d.db));
        summen += s.nsecsElapsed();
        Fenster(m, gruppe);
        journal += t.nsecsElapsed();
        t.restart();
        Boden(d.db, f);
        Boden(d.db, f);
        boden += t.nsecsElapsed();
        ++laeufe;
    }
    state.counters["ms"] = double(journal) / laeufe / 1e6;
    state.counters["ms_summen"] = double(summen) / laeufe / 1e6;
    state.counters["ms_sql"] = double(boden) / laeufe / 1e6;
    state.counters["Faktor"] = boden > 0 ? double(journal) / double(boden) : 0;
    state.counters["Zeilen"] = zeilen;
}
} // namespace

BENCHMARK(BM_ArtikeljournalJahr)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
