// The collective invoicing run over open delivery notes of 10 positions each, output excluded: 1,000 and
// 10,000 notes (10,000 and 100,000 rows) of 200 customers on SQLite, in one transaction
// (FakturaVerrechnen: read and check every row with its master data, VAT rates, one number per invoice, the
// update of every row, both monthly statistics per row, the stored totals of every invoice with its VAT
// split, cash discount and due dates, the run's record and log line).
//
// Beside it a bare-SQL floor doing the same work (Boden): the same rows read and checked, the recipient's
// terms and number per invoice, the VAT split and due dates computed and stored per invoice, every row
// updated, both statistics per row, the record and the log line, in one transaction.
//
// Counters: "ms" and "ms_boden" (wall time of one run), "ms_pro_Lieferschein", "Faktor" (run / floor) and,
// on the larger size, "Verhaeltnis" (its time per note over that of 1,000 notes: linear work stays near 1,
// the goal is 10x the work within 11x the time, a ratio of at most 1.1).
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/session.h"
#include "core/rules/prices.h"
#include "documents/output/faktura.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <array>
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

// The floor: the run's work in bare prepared SQL and plain arithmetic, one transaction. It reads the open rows
// with the article's VAT class and discount flag and checks their master rows in one statement, reads the
// VAT rates once; per invoice it reads the recipient's terms and five-cent rule, draws the number (the last
// one, the walk over used numbers after it, the update) and, after its rows, splits the amounts by VAT class
// and stores the totals, the cash discount and both due dates in one update; per row it marks the row
// invoiced with number and dates and books both monthly statistics (update, insert when there was no row);
// at the end the run's record and its log line.
void Boden(const QSqlDatabase& db) {
    TTransaktion t(db);
    struct TZeile {
        qint64 id;
        int kunde, klasse;
        bool skonto;
        QString artikel;
        double menge, preis, rabatt, ek;
        QDate datum;
    };
    std::vector<TZeile> zeilen;
    {
        TQuery q(db, QStringLiteral("select P.ID_Artikelpositionen, P.Kunde, P.Artikel, P.Menge, P.Preis, P.Rabatt, P.Einkaufspreis, "
                                    "P.Lieferdatum, A.Artikel as AA, A.MWST, A.Skontofaehig, K.Kunde as KK "
                                    "from Artikelpositionen P left join Artikelstamm A on A.Artikel = P.Artikel "
                                    "left join Kundenstamm K on K.Firma = P.Firma and K.Kunde = P.Kunde "
                                    "where P.Firma = 1 and P.Status between 40 and 49 order by P.Kunde, P.ID_Artikelpositionen"));
        for (q.Open(); !q.Eof(); q.Next())
            zeilen.push_back({q.AsLargeInt(QStringLiteral("ID_Artikelpositionen")), q.AsInteger(QStringLiteral("Kunde")),
                              q.AsInteger(QStringLiteral("MWST")), q.AsInteger(QStringLiteral("Skontofaehig")) == 1,
                              q.AsString(QStringLiteral("Artikel")), q.AsFloat(QStringLiteral("Menge")), q.AsFloat(QStringLiteral("Preis")),
                              q.AsFloat(QStringLiteral("Rabatt")), q.AsFloat(QStringLiteral("Einkaufspreis")),
                              q.AsDate(QStringLiteral("Lieferdatum"))});
    }
    std::array<double, 4> saetze{};
    {
        TQuery m(db, QStringLiteral("select MWST_A, MWST_B, MWST_C, MWST_D from MWST where Firma = 1 and GueltigAb <= :pd "
                                    "order by GueltigAb desc"));
        m.Param(QStringLiteral("pd"), QDateTime(QDate(2024, 3, 31), QTime(0, 0))).Open();
        for (int k = 0; k < 4; ++k)
            saetze[std::size_t(k)] = m.AsFloat(QStringLiteral("MWST_") + QChar(u'A' + k));
    }
    const QDateTime rechnungsdatum(QDate(2024, 3, 31), QTime(0, 0));
    const QDate valuta(2024, 3, 31);
    TQuery kunde(db, QStringLiteral("select K.Skontotage, K.Skontoprozent, K.Nettotage, K.MWST, L.RappenRundung from Kundenstamm K "
                                    "left join Laender L on L.Land = K.Land where K.Firma = 1 and K.Kunde = :pk"));
    TQuery letzte(db, QStringLiteral("select Letzte_RE_Nummer from RechnungsNummern where Firma = 1 and Periode = :pp"));
    TQuery benutzt(db, QStringLiteral("select distinct Rechnung_nr from Artikelpositionen where Firma = 1 and Periode_re = :pp and "
                                      "Rechnung_nr > :pn order by Rechnung_nr"));
    TQuery nummer(db, QStringLiteral("update RechnungsNummern set Letzte_RE_Nummer = :pn where Firma = 1 and Periode = :pp"));
    TQuery zeile(db, QStringLiteral("update Artikelpositionen set Status = 55, Periode_re = :pp, Rechnung_nr = :pn, Rechnungsdatum = :pd, "
                                    "Valutadatum = :pv, Leistungszeitraum = :pl where ID_Artikelpositionen = :pid"));
    TQuery art(db, QStringLiteral("update Artikelstatistik set Menge = Menge + :pm, Nettoerloes = Nettoerloes + :pe, VariableKosten = "
                                  "VariableKosten + :pv where Firma = 1 and Artikel = :pa and Jahr = :pj and Monat = :pmo"));
    TQuery artNeu(db, QStringLiteral("insert into Artikelstatistik (Firma, Artikel, Jahr, Monat, Menge, Nettoerloes, VariableKosten) "
                                     "values (1, :pa, :pj, :pmo, :pm, :pe, :pv)"));
    TQuery kun(db, QStringLiteral("update Kundenstatistik set Menge = Menge + :pm, Nettoerloes = Nettoerloes + :pe, VariableKosten = "
                                  "VariableKosten + :pv where Firma = 1 and Kunde = :pk and Jahr = :pj and Monat = :pmo"));
    TQuery kunNeu(db, QStringLiteral("insert into Kundenstatistik (Firma, Kunde, Jahr, Monat, Menge, Nettoerloes, VariableKosten) "
                                     "values (1, :pk, :pj, :pmo, :pm, :pe, :pv)"));
    TQuery summen(db, QStringLiteral(
                          "update Artikelpositionen set Rechnungsbetrag = :pb, MWSTABetrag_O = :pma, MWSTBBetrag_O = :pmb, "
                          "MWSTCBetrag_O = :pmc, MWSTDBetrag_O = :pmd, MWSTANetto = :pna, MWSTBNetto = :pnb, MWSTCNetto = :pnc, "
                          "MWSTDNetto = :pnd, Skontobasis = :psb, Skontobetrag = :psk, SkontoprozentA = :psp, SkontoGueltigBis = :psg, "
                          "ZahlungBis = :pzb where Firma = 1 and Periode_re = :pp and Rechnung_nr = :pn"));
    int n = 0, aktuell = -1, von = -1, rundung = 0, skontotage = 0, nettotage = 0;
    bool mwstFaehig = true;
    double skontoprozent = 0;
    std::array<double, 4> netto{}, skontoNetto{};
    const auto abschliessen = [&] {
        if (n <= 0)
            return;
        // The VAT split: the class sums, their VAT, the total; the cash discount on the discountable part.
        double gesamt = 0, skontobasis = 0;
        std::array<double, 4> mwst{};
        for (std::size_t k = 0; k < 4; ++k) {
            netto[k] = RoundToCents(netto[k]);
            mwst[k] = mwstFaehig ? RoundToCents(netto[k] * saetze[k] / 100.0) : 0.0;
            gesamt += netto[k] + mwst[k];
            skontobasis += RoundToCents(skontoNetto[k] * (1.0 + (mwstFaehig ? saetze[k] / 100.0 : 0.0)));
        }
        if (rundung != 0)
            gesamt = RoundToFiveCents(gesamt);
        summen.Param(QStringLiteral("pb"), RoundToCents(gesamt)).Param(QStringLiteral("pma"), mwst[0]).Param(QStringLiteral("pmb"), mwst[1])
            .Param(QStringLiteral("pmc"), mwst[2]).Param(QStringLiteral("pmd"), mwst[3]).Param(QStringLiteral("pna"), netto[0])
            .Param(QStringLiteral("pnb"), netto[1]).Param(QStringLiteral("pnc"), netto[2]).Param(QStringLiteral("pnd"), netto[3])
            .Param(QStringLiteral("psb"), RoundToCents(skontobasis))
            .Param(QStringLiteral("psk"), RoundToCents(skontobasis * skontoprozent / 100.0))
            .Param(QStringLiteral("psp"), RoundToCents(skontoprozent))
            .Param(QStringLiteral("psg"), QDateTime(valuta.addDays(skontotage), QTime(0, 0)))
            .Param(QStringLiteral("pzb"), QDateTime(valuta.addDays(nettotage), QTime(0, 0)))
            .Param(QStringLiteral("pp"), kPeriode).Param(QStringLiteral("pn"), n).ExecSQL();
    };
    for (const TZeile& z : zeilen) {
        if (z.kunde != aktuell) {
            abschliessen();
            aktuell = z.kunde;
            kunde.Param(QStringLiteral("pk"), z.kunde).Open();
            skontotage = kunde.AsInteger(QStringLiteral("Skontotage"));
            skontoprozent = kunde.AsFloat(QStringLiteral("Skontoprozent"));
            nettotage = kunde.AsInteger(QStringLiteral("Nettotage"));
            mwstFaehig = kunde.AsInteger(QStringLiteral("MWST")) == 1;
            rundung = kunde.AsInteger(QStringLiteral("RappenRundung"));
            kunde.Close();
            letzte.Param(QStringLiteral("pp"), kPeriode).Open();
            n = letzte.AsInteger(QStringLiteral("Letzte_RE_Nummer"));
            letzte.Close();
            benutzt.Param(QStringLiteral("pp"), kPeriode).Param(QStringLiteral("pn"), n);
            for (benutzt.Open(); !benutzt.Eof() && benutzt.AsInteger(QStringLiteral("Rechnung_nr")) == n + 1; benutzt.Next())
                ++n;
            benutzt.Close();
            ++n;
            if (von < 0)
                von = n;
            nummer.Param(QStringLiteral("pn"), n).Param(QStringLiteral("pp"), kPeriode).ExecSQL();
            netto.fill(0);
            skontoNetto.fill(0);
        }
        double erloes = RoundToCents(z.menge * z.preis * (100.0 - z.rabatt) / 100.0);
        if (z.klasse >= 1 && z.klasse <= 4) {
            netto[std::size_t(z.klasse - 1)] += erloes;
            if (z.skonto)
                skontoNetto[std::size_t(z.klasse - 1)] += erloes;
        }
        if (rundung == 2)
            erloes = RoundToFiveCents(erloes);
        const double kosten = RoundToCents(z.menge * z.ek);
        zeile.Param(QStringLiteral("pp"), kPeriode).Param(QStringLiteral("pn"), n).Param(QStringLiteral("pd"), rechnungsdatum)
            .Param(QStringLiteral("pv"), rechnungsdatum).Param(QStringLiteral("pl"), QStringLiteral("März 2024"))
            .Param(QStringLiteral("pid"), z.id).ExecSQL();
        const int jahr = z.datum.year(), monat = z.datum.month();
        art.Param(QStringLiteral("pm"), z.menge).Param(QStringLiteral("pe"), erloes).Param(QStringLiteral("pv"), kosten)
            .Param(QStringLiteral("pa"), z.artikel).Param(QStringLiteral("pj"), jahr).Param(QStringLiteral("pmo"), monat);
        if (art.ExecSQL() == 0)
            artNeu.Param(QStringLiteral("pa"), z.artikel).Param(QStringLiteral("pj"), jahr).Param(QStringLiteral("pmo"), monat)
                .Param(QStringLiteral("pm"), z.menge).Param(QStringLiteral("pe"), erloes).Param(QStringLiteral("pv"), kosten).ExecSQL();
        kun.Param(QStringLiteral("pm"), z.menge).Param(QStringLiteral("pe"), erloes).Param(QStringLiteral("pv"), kosten)
            .Param(QStringLiteral("pk"), z.kunde).Param(QStringLiteral("pj"), jahr).Param(QStringLiteral("pmo"), monat);
        if (kun.ExecSQL() == 0)
            kunNeu.Param(QStringLiteral("pk"), z.kunde).Param(QStringLiteral("pj"), jahr).Param(QStringLiteral("pmo"), monat)
                .Param(QStringLiteral("pm"), z.menge).Param(QStringLiteral("pe"), erloes).Param(QStringLiteral("pv"), kosten).ExecSQL();
    }
    abschliessen();
    Exec(db, QStringLiteral("insert into Sammelfakturen (Sammelfaktura, Firma, Periode, vonRechnung, bisRechnung, Datum) values "
                            "(1, 1, :pp, :pv, :pn, :pd)"),
         {{"pp", kPeriode}, {"pv", von}, {"pn", n}, {"pd", QDateTime::currentDateTime()}});
    Exec(db, QStringLiteral("insert into Protokoll (DatumZeit, Benutzer, Aufzeichnung) values (:pd, 'bench', :pt)"),
         {{"pd", QDateTime::currentDateTime()}, {"pt", QStringLiteral("Sammelfaktura Periode: %1; von Rechnung: %2; bis Rechnung: %3")
                                                          .arg(kPeriode).arg(von).arg(n)}});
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
