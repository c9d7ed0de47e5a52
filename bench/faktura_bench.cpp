// The collective invoicing run over open delivery notes of 10 positions each, output excluded: 1,000 and
// 10,000 notes (10,000 and 100,000 rows) of 200 customers on SQLite, in one transaction
// (FakturaVerrechnen: read and check every row with its master data, VAT rates, one number per invoice, the
// update of every row, both monthly statistics per row, the stored totals of every invoice, the run's
// record and log line).
//
// Beside it a bare-SQL floor doing the same writes: the same rows read, one number update per invoice, one
// update of every row, an update-or-insert of both statistics per row, one totals update per invoice and the
// record, in one transaction.
//
// Counters: "ms" and "ms_boden" (wall time of one run), "ms_pro_Lieferschein", "Faktor" (run / floor) and,
// on the larger size, "Verhaeltnis" (its time per note over that of 1,000 notes: linear work stays near 1,
// the goal is 10x the work within 11x the time, a ratio of at most 1.1).
//
// Measured: 1,000 notes 0.50 ms per note (factor 2.3), 10,000 notes 0.47 ms per note (factor 2.2), ratio 0.95
// (6.5 and 10 ms per note while the run still read customer and country twice per row for the statistics
// and prepared its statements anew for every row).
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/session.h"
#include "documents/output/faktura.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {
constexpr int kPositionen = 10;
constexpr int kKunden = 200;
constexpr int kPeriode = 20240101;

void Exec(const QSqlDatabase& db, const QString& sql, const QVariantMap& p = {}) {
    TQuery q(db, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.Param(it.key(), it.value());
    q.ExecSQL();
}

// A database of `lieferscheine` open delivery notes, the notes of a customer next to each other.
struct TFakturaDb {
    QTemporaryDir dir;
    QSqlDatabase db;
    explicit TFakturaDb(int lieferscheine) {
        qputenv("RUDADAVIDEZAD_HOME", dir.path().toLocal8Bit());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("faktura_bench_%1").arg(lieferscheine));
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
        db.open();
        CreateSchema(db, TDatenbankTeil::Haupt);
        SetMainDb(db);
        Session().CurrentFirma = 1;
        Exec(db, QStringLiteral("insert into Firmenstamm (Firma, Name_FI) values (1, 'Velmar KG')"));
        Exec(db, QStringLiteral("insert into Laender (Land, Name_LA, Waehrung, Umrechnung, RappenRundung) values (1, 'Österreich', 'EUR', 1, 0)"));
        Exec(db, QStringLiteral("insert into MWST (Firma, GueltigAb, MWST_A, MWST_B, MWST_C, MWST_D) values (1, :pab, 20, 10, 13, 7)"),
             {{"pab", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        Exec(db, QStringLiteral("insert into RechnungsNummern (Firma, Periode, Letzte_RE_Nummer) values (1, :pp, 0)"), {{"pp", kPeriode}});
        TTransaktion t(db);
        for (int k = 1; k <= kKunden; ++k)
            Exec(db, QStringLiteral("insert into Kundenstamm (Firma, Kunde, Name_KU, Land, MWST, Rechnungsempfaenger, Skontotage, "
                                    "Skontoprozent, Nettotage) values (1, :pk, :pn, 1, 1, :pk, 10, 2, 30)"),
                 {{"pk", k}, {"pn", QStringLiteral("Kunde %1").arg(k)}});
        for (int a = 0; a < 50; ++a)
            Exec(db, QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, Einheit, MWST, Skontofaehig) values (:pa, :pn, 'Stk', :pk, 1)"),
                 {{"pa", QStringLiteral("A%1").arg(a)}, {"pn", QStringLiteral("Artikel %1").arg(a)}, {"pk", 1 + a % 4}});
        TQuery ins(db, QStringLiteral(
                           "insert into Artikelpositionen (ID_Artikelpositionen, Firma, Periode_ls, Lieferschein_nr, Position_X, Kunde, "
                           "Rechnungsempfaenger, Status, Artikel, Menge, Preis, Rabatt, Einkaufspreis, Lieferdatum, Periode_re, "
                           "Rechnung_nr, Periode_au, Auftrag_nr, Name_EKU, Strasse_Hnr_EKU) values (:pid, 1, :pp, :pls, :px, :pk, :pk, 40, "
                           ":pa, :pm, :ppr, 0, :pek, :pd, 0, 0, 0, 0, '', '')"));
        int id = 0;
        for (int ls = 1; ls <= lieferscheine; ++ls) {
            const int kunde = 1 + (ls - 1) * kKunden / lieferscheine;
            for (int p = 1; p <= kPositionen; ++p) {
                ++id;
                ins.Param(QStringLiteral("pid"), id).Param(QStringLiteral("pp"), kPeriode).Param(QStringLiteral("pls"), ls)
                    .Param(QStringLiteral("px"), p).Param(QStringLiteral("pk"), kunde)
                    .Param(QStringLiteral("pa"), QStringLiteral("A%1").arg(id % 50)).Param(QStringLiteral("pm"), 1.0 + id % 5)
                    .Param(QStringLiteral("ppr"), 1.5 + id % 17).Param(QStringLiteral("pek"), 1.0 + id % 11)
                    .Param(QStringLiteral("pd"), QDateTime(QDate(2024, 3, 1 + ls % 28), QTime(0, 0)))
                    .ExecSQL();
            }
        }
        t.Commit();
    }
    // Back to open notes before the next run (not timed).
    void Zuruecksetzen() {
        TTransaktion t(db);
        Exec(db, QStringLiteral("update Artikelpositionen set Status = 40, Periode_re = 0, Rechnung_nr = 0"));
        Exec(db, QStringLiteral("update RechnungsNummern set Letzte_RE_Nummer = 0"));
        for (const char* tabelle : {"Artikelstatistik", "Kundenstatistik", "Sammelfakturen", "Protokoll"})
            Exec(db, QStringLiteral("delete from ") + QLatin1String(tabelle));
        t.Commit();
    }
};

// The floor: the same writes in bare SQL, one transaction.
void Boden(const QSqlDatabase& db) {
    TTransaktion t(db);
    struct TZeile {
        qint64 id;
        int kunde;
        QString artikel;
        double menge, preis, ek;
    };
    std::vector<TZeile> zeilen;
    {
        TQuery q(db, QStringLiteral("select P.ID_Artikelpositionen, P.Kunde, P.Artikel, P.Menge, P.Preis, P.Einkaufspreis, A.Artikel as AA, "
                                    "K.Kunde as KK from Artikelpositionen P left join Artikelstamm A on A.Artikel = P.Artikel "
                                    "left join Kundenstamm K on K.Firma = P.Firma and K.Kunde = P.Kunde "
                                    "where P.Firma = 1 and P.Status between 40 and 49 order by P.Kunde, P.ID_Artikelpositionen"));
        for (q.Open(); !q.Eof(); q.Next())
            zeilen.push_back({q.AsLargeInt(QStringLiteral("ID_Artikelpositionen")), q.AsInteger(QStringLiteral("Kunde")),
                              q.AsString(QStringLiteral("Artikel")), q.AsFloat(QStringLiteral("Menge")), q.AsFloat(QStringLiteral("Preis")),
                              q.AsFloat(QStringLiteral("Einkaufspreis"))});
    }
    TQuery nummer(db, QStringLiteral("update RechnungsNummern set Letzte_RE_Nummer = :pn where Firma = 1 and Periode = :pp"));
    TQuery zeile(db, QStringLiteral("update Artikelpositionen set Status = 55, Periode_re = :pp, Rechnung_nr = :pn where ID_Artikelpositionen = :pid"));
    TQuery art(db, QStringLiteral("update Artikelstatistik set Menge = Menge + :pm, Nettoerloes = Nettoerloes + :pe, VariableKosten = "
                                  "VariableKosten + :pv where Firma = 1 and Artikel = :pa and Jahr = 2024 and Monat = 3"));
    TQuery artNeu(db, QStringLiteral("insert into Artikelstatistik (Firma, Artikel, Jahr, Monat, Menge, Nettoerloes, VariableKosten) "
                                     "values (1, :pa, 2024, 3, :pm, :pe, :pv)"));
    TQuery kun(db, QStringLiteral("update Kundenstatistik set Menge = Menge + :pm, Nettoerloes = Nettoerloes + :pe, VariableKosten = "
                                  "VariableKosten + :pv where Firma = 1 and Kunde = :pk and Jahr = 2024 and Monat = 3"));
    TQuery kunNeu(db, QStringLiteral("insert into Kundenstatistik (Firma, Kunde, Jahr, Monat, Menge, Nettoerloes, VariableKosten) "
                                     "values (1, :pk, 2024, 3, :pm, :pe, :pv)"));
    TQuery summen(db, QStringLiteral("update Artikelpositionen set Rechnungsbetrag = :pb where Firma = 1 and Periode_re = :pp and Rechnung_nr = :pn"));
    int n = 0, kunde = -1;
    double betrag = 0;
    const auto abschliessen = [&] {
        if (n > 0)
            summen.Param(QStringLiteral("pb"), betrag).Param(QStringLiteral("pp"), kPeriode).Param(QStringLiteral("pn"), n).ExecSQL();
    };
    for (const TZeile& z : zeilen) {
        if (z.kunde != kunde) {
            abschliessen();
            ++n;
            betrag = 0;
            kunde = z.kunde;
            nummer.Param(QStringLiteral("pn"), n).Param(QStringLiteral("pp"), kPeriode).ExecSQL();
        }
        const double erloes = z.menge * z.preis, kosten = z.menge * z.ek;
        betrag += erloes * 1.2;
        zeile.Param(QStringLiteral("pp"), kPeriode).Param(QStringLiteral("pn"), n).Param(QStringLiteral("pid"), z.id).ExecSQL();
        art.Param(QStringLiteral("pm"), z.menge).Param(QStringLiteral("pe"), erloes).Param(QStringLiteral("pv"), kosten)
            .Param(QStringLiteral("pa"), z.artikel);
        if (art.ExecSQL() == 0)
            artNeu.Param(QStringLiteral("pa"), z.artikel).Param(QStringLiteral("pm"), z.menge).Param(QStringLiteral("pe"), erloes)
                .Param(QStringLiteral("pv"), kosten).ExecSQL();
        kun.Param(QStringLiteral("pm"), z.menge).Param(QStringLiteral("pe"), erloes).Param(QStringLiteral("pv"), kosten)
            .Param(QStringLiteral("pk"), z.kunde);
        if (kun.ExecSQL() == 0)
            kunNeu.Param(QStringLiteral("pk"), z.kunde).Param(QStringLiteral("pm"), z.menge).Param(QStringLiteral("pe"), erloes)
                .Param(QStringLiteral("pv"), kosten).ExecSQL();
    }
    abschliessen();
    Exec(db, QStringLiteral("insert into Sammelfakturen (Sammelfaktura, Firma, Periode, vonRechnung, bisRechnung, Datum) values "
                            "(1, 1, :pp, 1, :pn, :pd)"),
         {{"pp", kPeriode}, {"pn", n}, {"pd", QDateTime::currentDateTime()}});
    t.Commit();
}

double& MsProLieferschein1000() {
    static double ms = 0;
    return ms;
}

void BM_Sammelfaktura(benchmark::State& state) {
    const int lieferscheine = int(state.range(0));
    TFakturaDb d(lieferscheine);
    TFakturaArgumente a;
    a.Firma = 1;
    a.PeriodeRe = kPeriode;
    a.Rechnungsdatum = a.Valutadatum = QDate(2024, 3, 31);
    a.Leistungszeitraum = QStringLiteral("März 2024");
    qint64 lauf = 0, boden = 0;
    int rechnungen = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        {
            TTransaktion t(d.db);
            rechnungen = FakturaVerrechnen(a, d.db).Rechnungen;
            t.Commit();
        }
        lauf += timer.nsecsElapsed();
        state.PauseTiming();
        d.Zuruecksetzen();
        state.ResumeTiming();

        timer.start();
        Boden(d.db);
        boden += timer.nsecsElapsed();
        state.PauseTiming();
        d.Zuruecksetzen();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    const double ms = lauf / n / 1e6;
    state.counters["Rechnungen"] = rechnungen;
    state.counters["ms"] = ms;
    state.counters["ms_boden"] = boden / n / 1e6;
    state.counters["ms_pro_Lieferschein"] = ms / lieferscheine;
    state.counters["Faktor"] = boden > 0 ? double(lauf) / double(boden) : 0.0;
    if (lieferscheine == 1000)
        MsProLieferschein1000() = ms / lieferscheine;
    else if (MsProLieferschein1000() > 0)
        state.counters["Verhaeltnis"] = (ms / lieferscheine) / MsProLieferschein1000();
}
BENCHMARK(BM_Sammelfaktura)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
