// The article and customer masters on an embedded database of 100,000 articles and 20,000 customers as a
// shop holds them (bench_daten.h: names of goods, EAN-13 codes, groups of very different sizes): opening
// the form with its first page of rows, a match-code prefix search, the EAN search, the jump to the last
// row and the first fill of the article pick list over all groups, each timed beside bare QSqlQuery
// statements that read the same rows (the count, the page and the one current record). Counters: "ms" the
// program's path, "ms_bar" the bare path, "Faktor" their ratio, "RSS_MB" the resident memory of the process
// with the form open. Goal: open, searches and the pick list's first fill under 100 ms each; resident memory
// below 100 MB.
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/schema.h"
#include "core/data/sqlwindowmodel.h"
#include "core/session.h"
#include "core/ui/application.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "masterdata/frm_kundenstammdaten.h"
#include "documents/entry/frm_artikelliste.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench_daten.h"

namespace {
constexpr int kArtikel = 100000;
constexpr int kKunden = 20000;
constexpr int kSichtbar = 40;  // rows a grid shows at once

struct TBank {
    QTemporaryDir dir;
    QSqlDatabase db;
    TBank() {
        qputenv("RUDADAVIDEZAD_HOME", dir.path().toUtf8());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("masterdata_bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("RudadaVidezad.db")));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        CreateSchema(db, TDatenbankTeil::Haupt);
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        bench_daten::ArtikelAnlegen(db, kArtikel);
        bench_daten::KundenAnlegen(db, kKunden);
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        SetMainDb(db);
        Session().CurrentFirma = 1;
        Session().CurrentUser = QStringLiteral("bench");
        Session().CommandLineIniMode = true;  // form settings into the temporary program folder
        GrantAllRights();
    }
};

TBank& Bank() {
    static TBank bank;
    return bank;
}

double ResidentMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> teile = f.readAll().split(' ');
    return teile.size() > 1 ? teile.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// What a grid paints of its first rows.
void ZeigeZeilen(TSqlWindowModel* m, int erste) {
    for (int r = erste; r < std::min(m->RowCount(), erste + kSichtbar); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            benchmark::DoNotOptimize(m->index(r, c).data());
}

// The bare statements: count, one page of the grid's fields in its order, the current record in full.
void Bar(const QString& tabelle, const QString& felder, const QString& where, const QVariantList& werte,
         const QString& ordnung, const QString& satz, const QVariant& schluessel) {
    QSqlDatabase& db = Bank().db;
    QSqlQuery n(db);
    n.prepare(QStringLiteral("select count(*) from ") + tabelle + where);
    for (const QVariant& v : werte)
        n.addBindValue(v);
    n.exec();
    n.next();
    benchmark::DoNotOptimize(n.value(0));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select ") + felder + QStringLiteral(" from ") + tabelle + where + ordnung +
              QStringLiteral(" limit 100"));
    for (const QVariant& v : werte)
        q.addBindValue(v);
    q.exec();
    QVariant erster;
    while (q.next()) {
        if (!erster.isValid())
            erster = q.value(0);
        benchmark::DoNotOptimize(q.value(3));
    }
    QSqlQuery r(db);
    r.prepare(satz);
    r.addBindValue(schluessel.isValid() ? schluessel : erster);
    r.exec();
    r.next();
    benchmark::DoNotOptimize(r.value(1));
}

const QString kArtikelFelder = QStringLiteral("Artikel, Markierung, Artikelgruppe, Name_AR, Lagerbestand, Lagerfuehrung, Mindestbestand");
const QString kArtikelSatz = QStringLiteral("select * from Artikelstamm where Artikel = ?");

void Ergebnis(benchmark::State& state, qint64 form, qint64 bar, double rss) {
    const double n = double(std::max<qint64>(1, state.iterations()));
    state.counters["ms"] = form / n / 1e6;
    state.counters["ms_bar"] = bar / n / 1e6;
    state.counters["Faktor"] = bar > 0 ? double(form) / double(bar) : 0.0;
    if (rss > 0)
        state.counters["RSS_MB"] = rss;
}

// Opening a master form and painting its first rows, against the bare statements of the same rows.
template <class TForm>
void Oeffnen(benchmark::State& state, const std::function<TForm*()>& oeffne, const std::function<TSqlWindowModel*(TForm*)>& liste,
             const std::function<void()>& bar) {
    Bank();
    qint64 form = 0, barZeit = 0;
    double rss = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        TForm* f = oeffne();
        ZeigeZeilen(liste(f), 0);
        form += t.nsecsElapsed();
        t.start();
        bar();
        barZeit += t.nsecsElapsed();
        state.PauseTiming();
        rss = std::max(rss, ResidentMb());
        delete f;
        state.ResumeTiming();
    }
    Ergebnis(state, form, barZeit, rss);
}

void BM_Artikelstamm_Oeffnen(benchmark::State& state) {
    Oeffnen<Tfrm_artikelstammdaten>(
        state, [] { return OeffneArtikelstamm(akKeiner); }, [](Tfrm_artikelstammdaten* f) { return f->m_artikel; },
        [] {
            Bar(QStringLiteral("Artikelstamm"), kArtikelFelder, QString(), {}, QStringLiteral(" order by Name_AR, Artikel"),
                kArtikelSatz, {});
        });
}
BENCHMARK(BM_Artikelstamm_Oeffnen)->Unit(benchmark::kMillisecond)->Iterations(20);

// The data path of opening alone, without building the form's controls: the window of rows with its count
// and first page, and the current article read in full.
void BM_Artikelfenster_Oeffnen(benchmark::State& state) {
    Bank();
    qint64 form = 0, bar = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        TSqlWindowModel m(Bank().db);
        m.SetTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
        m.SetSpalten({{QStringLiteral("Markierung"), {}}, {QStringLiteral("Artikelgruppe"), {}}, {QStringLiteral("Artikel"), {}},
                      {QStringLiteral("Name_AR"), {}}, {QStringLiteral("Lagerbestand"), {}}});
        m.SetZusatzfelder({QStringLiteral("Lagerfuehrung"), QStringLiteral("Mindestbestand")});
        m.SetSort(QStringLiteral("Name_AR"));
        m.Refresh();
        ZeigeZeilen(&m, 0);
        TDataSet satz(Bank().db, QStringLiteral("select * from Artikelstamm where Artikel = :partikel"));
        satz.Param(QStringLiteral("partikel"), m.KeyAt(0).value(0));
        satz.Open();
        form += t.nsecsElapsed();
        t.start();
        Bar(QStringLiteral("Artikelstamm"), kArtikelFelder, QString(), {}, QStringLiteral(" order by Name_AR, Artikel"),
            kArtikelSatz, {});
        bar += t.nsecsElapsed();
    }
    Ergebnis(state, form, bar, 0);
}
BENCHMARK(BM_Artikelfenster_Oeffnen)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_Artikelstamm_Suche(benchmark::State& state) {
    Bank();
    Tfrm_artikelstammdaten* f = OeffneArtikelstamm(akKeiner);
    // A letter button, a word the user starts to type, a whole word, two letters.
    const QString texte[] = {QStringLiteral("S"), QStringLiteral("Kaf"), QStringLiteral("Schraube"), QStringLiteral("Bi")};
    qint64 form = 0, bar = 0;
    int i = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        const QString text = texte[i++ % 4];
        t.start();
        f->ed_artikelsuche->setText(text);
        ZeigeZeilen(f->m_artikel, 0);
        form += t.nsecsElapsed();
        t.start();
        Bar(QStringLiteral("Artikelstamm"), kArtikelFelder, QStringLiteral(" where Suchbegriff like ? escape '!'"),
            {QString(text + QLatin1Char('%'))}, QStringLiteral(" order by Name_AR, Artikel"), kArtikelSatz, {});
        bar += t.nsecsElapsed();
        state.PauseTiming();
        f->ed_artikelsuche->clear();
        state.ResumeTiming();
    }
    Ergebnis(state, form, bar, ResidentMb());
    delete f;
}
BENCHMARK(BM_Artikelstamm_Suche)->Unit(benchmark::kMillisecond)->Iterations(40);

// The EAN search: the whole code of a scanned label, and the first seven digits (country and maker) that
// find a maker's articles, each shown with its current article; beside the bare statements of the same rows
// through the barcode's index.
void BM_Artikelstamm_EanSuche(benchmark::State& state) {
    Bank();
    Tfrm_artikelstammdaten* f = OeffneArtikelstamm(akKeiner);
    QStringList codes;
    {
        QSqlQuery q(Bank().db);
        q.exec(QStringLiteral("select EANCode from Artikelstamm where EANCode <> '' and rowid in (4711, 52000, 90001) order by rowid"));
        while (q.next())
            codes << q.value(0).toString();
    }
    codes << codes.value(0).left(7) << codes.value(1).left(7);
    // The first code past every code of the prefix.
    auto danach = [](QString c) {
        while (c.endsWith(QLatin1Char('9')))
            c.chop(1);
        if (!c.isEmpty())
            c.back() = QChar(c.back().unicode() + 1);
        return c;
    };
    qint64 form = 0, bar = 0;
    int i = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        const QString code = codes.at(i++ % codes.size());
        t.start();
        f->EanCodeFiltern(code);
        ZeigeZeilen(f->m_artikel, 0);
        form += t.nsecsElapsed();
        t.start();
        Bar(QStringLiteral("Artikelstamm"), kArtikelFelder, QStringLiteral(" where EANCode >= ? and EANCode < ?"), {code, danach(code)},
            QStringLiteral(" order by Name_AR, Artikel"), kArtikelSatz, {});
        bar += t.nsecsElapsed();
        state.PauseTiming();
        f->btn_alleClick();
        state.ResumeTiming();
    }
    Ergebnis(state, form, bar, ResidentMb());
    delete f;
}
BENCHMARK(BM_Artikelstamm_EanSuche)->Unit(benchmark::kMillisecond)->Iterations(40);

// The first fill of the article pick list over all groups, as the document editor's "ArLi" shows it: the
// group names, the count and the first rows painted with prices and free texts; beside the bare statements
// of the same rows (the group names, the count of the active articles in the group range, the first page
// through the index of names).
void BM_Artikelliste_ErsteFuellung(benchmark::State& state) {
    Bank();
    Tfrm_artikelliste liste;
    qint64 form = 0, bar = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        liste.FillArtikelliste();
        TPickListe* l = liste.qry_artikelliste;
        for (int r = 0; r < std::min(l->rowCount(), kSichtbar); ++r)
            for (int c = 0; c < l->columnCount(); ++c)
                benchmark::DoNotOptimize(l->index(r, c).data());
        form += t.nsecsElapsed();
        t.start();
        QSqlQuery g(Bank().db);
        g.exec(QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen"));
        QHash<int, QString> gruppen;
        while (g.next())
            gruppen.insert(g.value(0).toInt(), g.value(1).toString());
        Bar(QStringLiteral("Artikelstamm"),
            QStringLiteral("Artikel, Name_AR, Artikelgruppe, Sonstiges1, Sonstiges2, Sonstiges3, Preis1, Preis2, Preis3"),
            QStringLiteral(" where +Artikelgruppe between ? and ? and Aktiv = 1"), {1, 32767},
            QStringLiteral(" order by Name_AR, Artikel"), kArtikelSatz, {});
        bar += t.nsecsElapsed();
    }
    Ergebnis(state, form, bar, ResidentMb());
}
BENCHMARK(BM_Artikelliste_ErsteFuellung)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Artikelstamm_ZumEnde(benchmark::State& state) {
    Bank();
    Tfrm_artikelstammdaten* f = OeffneArtikelstamm(akKeiner);
    qint64 form = 0, bar = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        f->m_artikel->Refresh();  // no page of the end in memory
        f->gr_artikeln->SelectRow(0);
        state.ResumeTiming();
        t.start();
        const int letzte = f->m_artikel->RowCount() - 1;
        f->gr_artikeln->SelectRow(letzte);
        ZeigeZeilen(f->m_artikel, letzte - kSichtbar + 1);
        form += t.nsecsElapsed();
        t.start();
        Bar(QStringLiteral("Artikelstamm"), kArtikelFelder, QString(), {},
            QStringLiteral(" order by Name_AR desc, Artikel desc"), kArtikelSatz, {});
        bar += t.nsecsElapsed();
    }
    Ergebnis(state, form, bar, ResidentMb());
    delete f;
}
BENCHMARK(BM_Artikelstamm_ZumEnde)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Kundenstamm_Oeffnen(benchmark::State& state) {
    Oeffnen<Tfrm_kundenstammdaten>(
        state, [] { return OeffneKundenstamm(akKeiner); }, [](Tfrm_kundenstammdaten* f) { return f->m_kunden; },
        [] {
            Bar(QStringLiteral("Kundenstamm"),
                QStringLiteral("Kunde, Firma, Markierung, Kundengruppe, Name_KU, Zusatzname_KU, PLZ, Ort, Strasse_Hnr, "
                               "TelefonPrivat, EMail1"),
                QStringLiteral(" where Firma = ?"), {1}, QStringLiteral(" order by Kunde desc, Firma desc"),
                QStringLiteral("select * from Kundenstamm where Firma = 1 and Kunde = ?"), {});
        });
}
BENCHMARK(BM_Kundenstamm_Oeffnen)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("RUDADAVIDEZAD_PROMPTS", "console");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
