// A stored delivery note of 200 positions printed to PDF through the delivery-note module (statement,
// calculated fields, template, every handler, VAT block), beside two floors:
//   - plain QPainter (belegboden.h): the note's texts read with plain SQL, the amounts and the VAT block
//     computed and formatted, the same bands drawn by hand into a PDF;
//   - the report engine's bare cost: a template of fixed texts that lays out the same number of pages.
// Counters: "Seiten" of the note, "Seiten_Boden" and "Seiten_fest" of the floors, "ms_pro_Seite",
// "ms_pro_Seite_Boden", "ms_pro_Seite_fest", and "Faktor" (the note's time over the QPainter floor's) and
// "Faktor_fest" (over the fixed texts').
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "documents/output/dm_lieferscheine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "belegboden.h"

namespace {
constexpr int kPositionen = 200;

// The map's keys are the parameter names without the colon, "pab" for :pab. An empty map binds
// nothing.
void Exec(const QSqlDatabase& db, const QString& sql, const QVariantMap& p = {}) {
    TQuery q(db, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.Param(it.key(), it.value());
    q.ExecSQL();
}

struct TLieferscheinDb {
    QTemporaryDir dir;
    QSqlDatabase db;
    TLieferscheinDb() {
        qputenv("RUDADAVIDEZAD_HOME", dir.path().toLocal8Bit());
        // The home folder is set before any program path is asked for, and the Reports folder must
        // exist before the copy, because QFile::copy creates no folders.
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Lieferschein.rtm"), ReportTemplatePath(QStringLiteral("Lieferschein.rtm")));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lieferschein_bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
        db.open();
        CreateSchema(db, TDatenbankTeil::Haupt);
        // The delivery-note module is later constructed without a connection, so this one has to
        // be the main database by then.
        SetMainDb(db);
        Exec(db, QStringLiteral("insert into Firmenstamm (Firma, Name_FI, Strasse_FI, PLZ_FI, Ort_FI, Fusstext1) values "
                                "(1, 'Velmar KG', 'Ringstraße 1', '8010', 'Graz', 'Bank Steiermark')"));
        Exec(db, QStringLiteral("insert into Laender (Land, Name_LA, Waehrung, Umrechnung, RappenRundung) values "
                                "(1, 'Österreich', 'EUR', 1, 0)"));
        Exec(db, QStringLiteral("insert into MWST (Firma, GueltigAb, MWST_A, MWST_B, MWST_C, MWST_D) values (1, :pab, 20, 10, 13, 0)"),
             {{"pab", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        Exec(db, QStringLiteral("insert into Kundenstamm (Firma, Kunde, Name_KU, Strasse_Hnr, PLZ, Ort, Land, MWST) values "
                                "(1, 10, 'Huber GmbH', 'Hauptstraße 5', '1010', 'Wien', 1, 1)"));
        // The tax classes go round 1, 2, 3: article A4 gets class 2, which is MWST_B at 10
        // percent. No article uses class 4.
        for (int a = 0; a < 20; ++a)
            Exec(db, QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, Einheit, MWST) values (:pa, :pn, 'Stk', :pk)"),
                 {{"pa", QStringLiteral("A%1").arg(a)}, {"pn", QStringLiteral("Artikelbezeichnung Nummer %1").arg(a)}, {"pk", 1 + a % 3}});
        // The values repeat with different periods so that the lines differ. For i = 5 this is
        // position 6 with article A5, quantity 6, price 0.99 + 5 * 1.5 = 8.49 and 10 percent
        // discount, an amount of 45.846 that rounds to 45.85.
        for (int i = 0; i < kPositionen; ++i)
            Exec(db, QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Periode_ls, Lieferschein_nr, "
                                    "Position_X, Kunde, Status, Artikel, Menge, Preis, Rabatt, Lieferdatum) values "
                                    "(:pid, 1, 20240101, 15, :pid, 10, 40, :pa, :pm, :pp, :pr, :pd)"),
                 {{"pid", i + 1}, {"pa", QStringLiteral("A%1").arg(i % 20)}, {"pm", 1.0 + i % 7}, {"pp", 0.99 + (i % 13) * 1.5},
                  {"pr", i % 5 == 0 ? 10.0 : 0.0}, {"pd", QDateTime(QDate(2024, 3, 5), QTime(0, 0))}});
    }
};

TLieferscheinDb& Db() {
    static TLieferscheinDb d;
    return d;
}

// Fixed texts on the delivery note's page: the same header, row and footer heights, seven labels a row.
QByteArray FesteTexte() {
    // By these heights an A4 page keeps 297 - 12.7 - 107.1 - 32.015 = 145.185 mm for rows, room
    // for 26 of 5.4 mm, so 200 rows take 8 pages. A change to a height here shifts the page count
    // that the comparison rests on.
    QByteArray xml = R"(<report name="rp_fest" dataset="pl_fest">
  <page paper="A4" marginLeft="0" marginTop="6.35" marginRight="0" marginBottom="6.35"/>
  <band kind="pageHeader" height="107.1"><label name="lbl_titel" left="20" top="88" width="60" height="5" text="Lieferschein Nr. 15" size="11" bold="true"/></band>
  <band kind="detail" height="5.4">)";
    // The left edges are those of the columns in Boden. They are kept as text and go into the XML
    // unconverted, with a decimal point whatever the locale.
    const char* spalten[][2] = {{"21.4", "A7"}, {"56.4", "Artikelbezeichnung Nummer 7"}, {"127", "3,00"}, {"143.1", "Stk"},
                                {"150.8", "10,49"}, {"168", "10,00%"}, {"180.7", "31,47"}};
    int n = 0;
    // The number fills %1 first, then both texts go in with a single call, so a percent sign
    // inside a text such as "10,00%" is never searched for a placeholder.
    for (const auto& s : spalten)
        xml += QStringLiteral(R"(<label name="l%1" left="%2" top="0.5" width="20" height="4.2" text="%3" size="8"/>)")
                   .arg(n++).arg(QLatin1String(s[0]), QString::fromUtf8(s[1])).toUtf8();
    xml += R"(</band>
  <band kind="pageFooter" height="32.015"><label name="lbl_seite" left="90" top="27" width="16" height="4" text="Seite" size="8"/></band>
</report>)";
    return xml;
}

// The QPainter floor: the note read with plain SQL, its amounts and VAT block computed, its pages drawn.
int Boden(const QSqlDatabase& db, const QString& datei) {
    using belegboden::Betrag;
    belegboden::TBeleg b;
    const double umrechnung = belegboden::LeseKopf(db, 10, b).Umrechnung;
    QSqlQuery m(db);
    // The newest rates come first. The query stays on that row until the VAT block at the end
    // reads its four columns, so the positions need a query of their own.
    m.exec(QStringLiteral("select MWST_A, MWST_B, MWST_C, MWST_D from MWST where Firma = 1 order by GueltigAb desc"));
    m.next();
    b.Titel = QStringLiteral("Lieferschein Nr. 15");
    b.KopfHoehe = 137.8 - 25.4;  // the header's QR code of the head text is hidden
    // The columns, the headings and the texts of each row are matched by position: seven entries
    // in the same order in all three.
    b.Spalten = {{21.4, 34, Qt::AlignLeft, true},    {56.4, 70, Qt::AlignLeft, true},   {127, 14, Qt::AlignRight, false},
                 {143.1, 7.5, Qt::AlignLeft, false}, {150.8, 16, Qt::AlignRight, false}, {168, 11, Qt::AlignRight, false},
                 {180.7, 22.6, Qt::AlignRight, false}};
    b.Ueberschriften = {QStringLiteral("Artikel NR"), QStringLiteral("Artikelbezeichnung"), QStringLiteral("Menge"), QStringLiteral("EH"),
                        QStringLiteral("Preis"), QStringLiteral("Rabatt"), QStringLiteral("Betrag")};
    QSqlQuery q(db);
    // The left join keeps a position whose article is missing; its name and unit are then empty
    // and its tax class reads as 0.
    q.prepare(QStringLiteral("select P.Artikel, A.Name_AR, P.Menge, A.Einheit, P.Preis, P.Rabatt, A.MWST, P.Lieferdatum from "
                             "Artikelpositionen P left join Artikelstamm A on A.Artikel = P.Artikel where P.Firma = 1 and "
                             "P.Periode_ls = ? and P.Lieferschein_nr = 15 order by P.Position_X"));
    q.addBindValue(20240101);
    q.exec();
    double klasse[4] = {0, 0, 0, 0};
    QDate lieferdatum;
    while (q.next()) {
        const double preis = q.value(4).toDouble() * umrechnung, menge = q.value(2).toDouble(), rabatt = q.value(5).toDouble();
        // Each line is rounded before it is added to its class, so the net sums agree with the
        // printed amounts: 1 * 0.99 less 10 percent is 0.891 and counts as 0.89.
        const double betrag = RoundToCents(menge * preis * (100.0 - rabatt) / 100.0);
        const int k4 = q.value(6).toInt();
        // Classes 1 to 4 map to the indexes 0 to 3. The check keeps any other value, such as the 0
        // of a missing article, from writing outside the array.
        if (k4 >= 1 && k4 <= 4)
            klasse[k4 - 1] += betrag;
        // The date of the last position read ends up in the head data; the test data has the same
        // date on each.
        lieferdatum = q.value(7).toDate();
        b.Zeilen.push_back({QString(), {q.value(0).toString(), q.value(1).toString(), Betrag(menge), q.value(3).toString(), Betrag(preis),
                                        QLocale().toString(rabatt, 'f', 2) + QLatin1Char('%'), Betrag(betrag)}});
    }
    b.Kopfdaten = {QStringLiteral("Bearbeiter:"), QStringLiteral("bench"), QStringLiteral("Datum:"),
                   QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("Lieferdatum:"),
                   lieferdatum.toString(QStringLiteral("dd.MM.yyyy"))};
    // The tax is computed on the sum of a class, not per line, and the class index also picks the
    // rate column and the letter: i = 1 with 100.00 net gives "MWST B" 10.00 and adds 110.00 to
    // the total. A class without an amount gets no lines, as class D here.
    double gesamt = 0;
    for (int i = 0; i < 4; ++i) {
        if (klasse[i] == 0)
            continue;
        const double mwst = RoundToCents(klasse[i] * m.value(i).toDouble() / 100.0);
        gesamt += klasse[i] + mwst;
        b.Summen << QStringLiteral("Netto") << Betrag(klasse[i]) << QStringLiteral("MWST ") + QChar(u'A' + i) << Betrag(mwst);
    }
    b.Summen << QStringLiteral("Gesamtbetrag EUR") << Betrag(gesamt);
    return belegboden::Zeichne(b, datei);
}

void BM_Lieferschein200ZuPdf(benchmark::State& state) {
    // Must come before the module is constructed, since this call creates the main database on
    // first use.
    TLieferscheinDb& d = Db();
    Tdm_lieferscheine dm;
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = d.dir.filePath(QStringLiteral("ls.pdf"));

    // the page count of the note decides the rows of the fixed texts
    dm.qry_lieferschein->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101).Param(QStringLiteral("pnummer"), 15);
    dm.qry_lieferschein->Oeffnen();
    BelegReportLaden(dm.report, *dm.qry_lieferschein, Trp_lieferschein::kPipeline, Trp_lieferschein::kTemplateFile);
    // Taken from one layout run outside the timing, because the printing call in the loop hands
    // back no page count here. It is the divisor of "ms_pro_Seite".
    const int seiten = int(dm.rp_lieferschein.Prepare()->pages.size());
    dm.qry_lieferschein->Close();
    TReport fest(QStringLiteral("rp_fest"));
    fest.SetTemplate(ParseReportTemplate(FesteTexte(), QStringLiteral("fest.rtm")));
    // The rows only make the detail band repeat once per position; no label shows their value.
    auto zeilen = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Nr")});
    for (int i = 0; i < kPositionen; ++i)
        zeilen->AddRow({i});
    fest.SetDataPipeline(QStringLiteral("pl_fest"), zeilen);
    const QString festPdf = d.dir.filePath(QStringLiteral("fest.pdf"));

    const QString bodenPdf = d.dir.filePath(QStringLiteral("boden.pdf"));

    qint64 beleg = 0, bare = 0, boden = 0;
    int festSeiten = 0, bodenSeiten = 0;
    QElapsedTimer timer;
    // The three paths take turns within each iteration, each with the timer started anew. The
    // library's own time column therefore covers all three together, and only the counters tell
    // them apart.
    for (auto _ : state) {
        timer.start();
        dm.Drucken(1, 20240101, 15, a);
        beleg += timer.nsecsElapsed();
        timer.start();
        bodenSeiten = Boden(d.db, bodenPdf);
        boden += timer.nsecsElapsed();
        timer.start();
        // Only layout and PDF writing are timed for the fixed texts; parsing the template and
        // filling the rows happened once before the loop.
        const auto doc = fest.Prepare();
        WriteReportPdf(*doc, festPdf);
        bare += timer.nsecsElapsed();
        festSeiten = int(doc->pages.size());
    }
    const double n = double(state.iterations());
    state.counters["Seiten"] = seiten;
    state.counters["Seiten_Boden"] = bodenSeiten;
    state.counters["Seiten_fest"] = festSeiten;
    // Nanoseconds are divided by iterations, by 1e6 and by pages: 800,000,000 over 10 iterations
    // and 8 pages is 10 ms a page. For the floors qMax avoids a division by zero if nothing was
    // drawn.
    state.counters["ms_pro_Seite"] = beleg / n / 1e6 / seiten;
    state.counters["ms_pro_Seite_Boden"] = boden / n / 1e6 / qMax(1, bodenSeiten);
    state.counters["ms_pro_Seite_fest"] = bare / n / 1e6 / qMax(1, festSeiten);
    state.counters["Faktor"] = boden > 0 ? double(beleg) / double(boden) : 0.0;
    state.counters["Faktor_fest"] = bare > 0 ? double(beleg) / double(bare) : 0.0;
}
BENCHMARK(BM_Lieferschein200ZuPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before it. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QLocale() in the floor formats the discount with this default, giving "10,00%" on any
    // machine, so it is set before the benchmarks run.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
