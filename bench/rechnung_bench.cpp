// An invoice of 200 positions in four VAT classes with cash discount.
//
// BM_Rechnungssummen200Speichern: its totals computed and stored (SpeichereRechnungssummen: read the rows
// with article, recipient and country, VAT rates, the arithmetic, the update of every row and the due
// dates) beside a bare floor: reading the same rows and one update of every row. Counters "ms", "ms_boden"
// and "Faktor".
//
// BM_Rechnung200ZuPdf: printed to PDF through the invoice module (statement, per-invoice figures, template,
// every handler, two passes) beside two floors: plain QPainter (belegboden.h: the invoice's texts read with
// plain SQL, the amounts, VAT block and payment terms computed and formatted, the same bands drawn by hand
// into a PDF) and the report engine's bare cost (a template of fixed texts that lays out the same number of
// pages in one pass). Counters "Seiten", "Seiten_Boden", "Seiten_fest", "ms_pro_Seite",
// "ms_pro_Seite_Boden", "ms_pro_Seite_fest", "Faktor" (over the QPainter floor) and "Faktor_fest".
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "documents/rules/rechnungssummen.h"
#include "documents/output/dm_rechnungen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "belegboden.h"

namespace {
// Also the number of data rows in the fixed-text report, so that the invoice and this floor repeat
// their detail band equally often.
constexpr int kPositionen = 200;
// The insert of the positions spells this period out in its SQL text, so both have to change
// together or the reads find no rows.
constexpr int kPeriode = 20240101;

// Runs one statement with a query object of its own. The map's keys are parameter names without
// the colon; without a map it also serves BEGIN and COMMIT.
void Exec(const QSqlDatabase& db, const QString& sql, const QVariantMap& p = {}) {
    TQuery q(db, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.Param(it.key(), it.value());
    q.ExecSQL();
}

// The company, customer, articles and positions behind invoice 15, in a temporary directory that
// also acts as the program's home.
struct TRechnungDb {
    QTemporaryDir dir;
    QSqlDatabase db;
    TRechnungDb() {
        // Has to come before the path lookups below, so that they lead into the temporary
        // directory and not into an installed program.
        qputenv("RUDADAVIDEZAD_HOME", dir.path().toLocal8Bit());
        // QFile::copy creates no directories, so the target has to exist before the template is
        // copied.
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Rechnung.rtm"), ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rechnung_bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
        db.open();
        CreateSchema(db, TDatenbankTeil::Haupt);
        // Tdm_rechnungen is later built without a database argument, so the main database and the
        // company have to be set by then.
        SetMainDb(db);
        Session().CurrentFirma = 1;
        Exec(db, QStringLiteral("insert into Firmenstamm (Firma, Name_FI, Strasse_FI, PLZ_FI, Ort_FI, Fusstext1) values "
                                "(1, 'Velmar KG', 'Ringstraße 1', '8010', 'Graz', 'Bank Steiermark')"));
        Exec(db, QStringLiteral("insert into Laender (Land, Name_LA, Waehrung, Umrechnung, RappenRundung) values "
                                "(1, 'Österreich', 'EUR', 1, 0)"));
        // One row of rates for the classes A to D. Articles refer to them by the numbers 1 to 4.
        Exec(db, QStringLiteral("insert into MWST (Firma, GueltigAb, MWST_A, MWST_B, MWST_C, MWST_D) values (1, :pab, 20, 10, 13, 7)"),
             {{"pab", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        // 3 % discount within 10 days, net within 30. For the invoice date of 5 March 2024 this
        // gives 15 March and 4 April.
        Exec(db, QStringLiteral("insert into Kundenstamm (Firma, Kunde, Name_KU, Strasse_Hnr, PLZ, Ort, Land, MWST, Skontotage, "
                                "Skontoprozent, Nettotage) values (1, 10, 'Huber GmbH', 'Hauptstraße 5', '1010', 'Wien', 1, 1, 10, 3, 30)"));
        // Five articles fall into each VAT class. A0, A5, A10 and A15 earn no cash discount, one
        // in each class, so the discount base differs from the total in all four.
        for (int a = 0; a < 20; ++a)
            Exec(db, QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, Einheit, MWST, Skontofaehig) values (:pa, :pn, 'Stk', :pk, :ps)"),
                 {{"pa", QStringLiteral("A%1").arg(a)}, {"pn", QStringLiteral("Artikelbezeichnung Nummer %1").arg(a)}, {"pk", 1 + a % 4},
                  {"ps", a % 5 == 0 ? 0 : 1}});
        // Row 120 is article A0 with quantity 2, price 5.49, discount 10 and delivery note 3. The
        // notes 1 to 4 hold 50 positions each. The rows with a discount are the ones whose article
        // earns no cash discount, as both follow from i % 5.
        for (int i = 0; i < kPositionen; ++i)
            Exec(db, QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Periode_re, Rechnung_nr, Position_X, "
                                    "Kunde, Rechnungsempfaenger, Status, Artikel, Menge, Preis, Rabatt, Rechnungsdatum, Valutadatum, "
                                    "Periode_ls, Lieferschein_nr) values (:pid, 1, 20240101, 15, :pid, 10, 10, 50, :pa, :pm, :pp, :pr, "
                                    ":pd, :pd, 20240101, :pls)"),
                 {{"pid", i + 1}, {"pa", QStringLiteral("A%1").arg(i % 20)}, {"pm", 1.0 + i % 7}, {"pp", 0.99 + (i % 13) * 1.5},
                  {"pr", i % 5 == 0 ? 10.0 : 0.0}, {"pd", QDateTime(QDate(2024, 3, 5), QTime(0, 0))}, {"pls", 1 + i / 50}});
    }
};

// One database for both benchmarks, filled on the first call. What one of them writes is still
// there when the other starts.
TRechnungDb& Db() {
    static TRechnungDb d;
    return d;
}

void BM_Rechnungssummen200Speichern(benchmark::State& state) {
    // Fetched before the loop, so that creating and filling the database is not timed.
    TRechnungDb& d = Db();
    qint64 summen = 0, boden = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        SpeichereRechnungssummen(kPeriode, 15, d.db, 1);
        summen += timer.nsecsElapsed();

        // the floor: the same rows read, one update of every row, in one transaction
        timer.start();
        // Takes the write lock before the read, so that read and update form one unit.
        Exec(d.db, QStringLiteral("BEGIN IMMEDIATE"));
        TQuery q(d.db, QStringLiteral("select P.Preis, P.Menge, P.Rabatt, A.MWST from Artikelpositionen P left join Artikelstamm A "
                                      "on A.Artikel = P.Artikel where P.Firma = 1 and P.Periode_re = :pp and P.Rechnung_nr = 15"));
        q.Param(QStringLiteral("pp"), kPeriode).Open();
        double summe = 0;
        // Only price times quantity. Discount and VAT class are read because the program needs
        // them too, but the floor does no invoice arithmetic with them.
        for (; !q.Eof(); q.Next())
            summe += q.AsFloat(QStringLiteral("Preis")) * q.AsFloat(QStringLiteral("Menge"));
        // Ends the select before the update changes the table it reads from.
        q.Close();
        // One statement writes the same sum into all 200 rows. The plain sum stays in
        // Rechnungsbetrag after the last round, so whoever needs real totals has to store them
        // again.
        Exec(d.db, QStringLiteral("update Artikelpositionen set Rechnungsbetrag = :pb where Firma = 1 and Periode_re = :pp and Rechnung_nr = 15"),
             {{"pb", summe}, {"pp", kPeriode}});
        Exec(d.db, QStringLiteral("COMMIT"));
        boden += timer.nsecsElapsed();
    }
    const double n = double(state.iterations());
    // Nanoseconds over all rounds, brought to milliseconds for one.
    state.counters["ms"] = summen / n / 1e6;
    state.counters["ms_boden"] = boden / n / 1e6;
    state.counters["Faktor"] = boden > 0 ? double(summen) / double(boden) : 0.0;
}
BENCHMARK(BM_Rechnungssummen200Speichern)->Unit(benchmark::kMillisecond);

// Fixed texts on the invoice's page: the same header, row and footer heights, eight labels a row.
QByteArray FesteTexte() {
    // A4 is 297 mm high. Less both margins, header and footer, 139.785 mm remain, room for 27 rows
    // of 5.1 mm, so by these heights 200 rows need 8 pages. Changing a height changes the page
    // count the comparison rests on.
    QByteArray xml = R"(<report name="rp_fest" dataset="pl_fest">
  <page paper="A4" marginLeft="0" marginTop="6.35" marginRight="0" marginBottom="6.35"/>
  <band kind="pageHeader" height="112.5"><label name="lbl_titel" left="20" top="88" width="60" height="5" text="Rechnung Nr. 15" size="11" bold="true"/></band>
  <band kind="detail" height="5.1">)";
    // Left edge and text of each column. The edges are those the QPainter floor uses for its
    // columns.
    const char* spalten[][2] = {{"21.4", "A7"}, {"51", "Artikelbezeichnung Nummer 7"}, {"119.5", "A"}, {"127", "3,00"},
                                {"143.1", "Stk"}, {"150.8", "10,49"}, {"168", "10,00%"}, {"180.7", "31,47"}};
    int n = 0;
    for (const auto& s : spalten)
        xml += QStringLiteral(R"(<label name="l%1" left="%2" top="0.5" width="20" height="4.2" text="%3" size="8"/>)")
                   .arg(n++).arg(QLatin1String(s[0]), QString::fromUtf8(s[1])).toUtf8();
    xml += R"(</band>
  <band kind="pageFooter" height="32.015"><label name="lbl_seite" left="90" top="27" width="16" height="4" text="Seite" size="8"/></band>
</report>)";
    return xml;
}

// The QPainter floor: the invoice read with plain SQL, its amounts, VAT block and payment terms computed, its
// pages drawn.
int Boden(const QSqlDatabase& db, const QString& datei) {
    using belegboden::Betrag;
    belegboden::TBeleg b;
    // Fills the head of b and returns the recipient's terms, which the amounts and due dates below
    // need.
    const belegboden::TEmpfaenger e = belegboden::LeseKopf(db, 10, b);
    const double umrechnung = e.Umrechnung, skontoprozent = e.Skontoprozent;
    const int skontotage = e.Skontotage, nettotage = e.Nettotage;
    QSqlQuery m(db);
    // Takes the newest rates without comparing them with the invoice date, which is enough for the
    // single row stored. The query stays on that row until the VAT block reads it.
    m.exec(QStringLiteral("select MWST_A, MWST_B, MWST_C, MWST_D from MWST where Firma = 1 order by GueltigAb desc"));
    m.next();
    b.Titel = QStringLiteral("Rechnung Nr. 15");
    // Columns, headings and the cells of each row are matched by position, so all three need the
    // same eight entries in the same order.
    b.Spalten = {{21.4, 29, Qt::AlignLeft, true},     {51, 68, Qt::AlignLeft, true},     {119.5, 8, Qt::AlignCenter, false},
                 {127, 14, Qt::AlignRight, false},    {143.1, 7.5, Qt::AlignLeft, false}, {150.8, 16, Qt::AlignRight, false},
                 {168, 11, Qt::AlignRight, false},    {180.7, 22.6, Qt::AlignRight, false}};
    b.Ueberschriften = {QStringLiteral("Artikel NR"), QStringLiteral("Artikelbezeichnung"), QStringLiteral("MWST"), QStringLiteral("Menge"),
                        QStringLiteral("EH"), QStringLiteral("Preis"), QStringLiteral("Rabatt"), QStringLiteral("Betrag")};
    QSqlQuery q(db);
    // Sorted by delivery note first, because the loop recognises a new group only by a change from
    // the row before.
    q.prepare(QStringLiteral("select P.Artikel, A.Name_AR, A.MWST, P.Menge, A.Einheit, P.Preis, P.Rabatt, A.Skontofaehig, "
                             "P.Lieferschein_nr, P.Lieferdatum, P.Valutadatum from Artikelpositionen P left join Artikelstamm A "
                             "on A.Artikel = P.Artikel where P.Firma = 1 and P.Periode_re = ? and P.Rechnung_nr = 15 "
                             "order by P.Lieferschein_nr, P.Position_X"));
    q.addBindValue(kPeriode);
    q.exec();
    // Net amounts per VAT class, and beside them the part that earns cash discount.
    double klasse[4] = {0, 0, 0, 0}, skontoKlasse[4] = {0, 0, 0, 0};
    int lieferschein = -1;
    QDate valuta;
    while (q.next()) {
        const double preis = q.value(5).toDouble() * umrechnung, menge = q.value(3).toDouble(), rabatt = q.value(6).toDouble();
        // Rounded per row before adding, so that the totals agree with the printed amounts. Row
        // 120 gives 2 * 5.49 * 0.9 = 9.882, printed and added as 9.88.
        const double betrag = RoundToCents(menge * preis * (100.0 - rabatt) / 100.0);
        const int k4 = q.value(2).toInt();
        // A position without a matching article has class 0 from the left join. It is still
        // printed, with the letter A through qBound, but enters no class total.
        if (k4 >= 1 && k4 <= 4) {
            klasse[k4 - 1] += betrag;
            if (q.value(7).toInt() == 1)
                skontoKlasse[k4 - 1] += betrag;
        }
        // The last row's date remains after the loop and serves as invoice date and start of the
        // payment terms. All stored rows carry the same one.
        valuta = q.value(10).toDate();
        QString gruppe;
        // The start value -1 matches no note, so the first row opens a group too. Further group
        // lines come at rows 51, 101 and 151; the other rows get an empty text.
        if (q.value(8).toInt() != lieferschein) {
            lieferschein = q.value(8).toInt();
            gruppe = QStringLiteral("LS Nr.: %1   Lieferdatum: %2").arg(lieferschein).arg(q.value(9).toDate().toString(QStringLiteral("dd.MM.yyyy")));
        }
        b.Zeilen.push_back({gruppe, {q.value(0).toString(), q.value(1).toString(), QString(QChar(u'A' + qBound(0, k4 - 1, 3))),
                                     Betrag(menge), q.value(4).toString(), Betrag(preis),
                                     QLocale().toString(rabatt, 'f', 2) + QLatin1Char('%'), Betrag(betrag)}});
    }
    b.Kopfdaten = {QStringLiteral("Bearbeiter:"), QStringLiteral("bench"), QStringLiteral("Datum:"),
                   valuta.toString(QStringLiteral("dd.MM.yyyy"))};
    double gesamt = 0, skontobasis = 0;
    for (int i = 0; i < 4; ++i) {
        // Skips classes no row was added to, so that they leave no line in the VAT block.
        if (klasse[i] == 0)
            continue;
        const double satz = m.value(i).toDouble();
        const double mwst = RoundToCents(klasse[i] * satz / 100.0);
        gesamt += klasse[i] + mwst;
        // The base is gross and rounded per class. For example, 100.00 net at 20 % with everything
        // discountable gives 120.00, and 3 % of that is a cash discount of 3.60.
        skontobasis += RoundToCents(skontoKlasse[i] * (1.0 + satz / 100.0));
        b.Summen << QStringLiteral("Netto") << Betrag(klasse[i]) << QStringLiteral("MWST ") + QChar(u'A' + i) << Betrag(mwst);
    }
    b.Summen << QStringLiteral("Gesamtbetrag EUR") << Betrag(gesamt);
    const double skonto = RoundToCents(skontobasis * skontoprozent / 100.0);
    // The discount line shows the total less the discount, the net line the full total. Both due
    // dates count from the invoice date.
    b.Zahlung = {QStringLiteral("Zahlungsbedingungen                                   zahlbar bis            Zahlbetrag"),
                 QStringLiteral("%1 % Skonto innerhalb von %2 Tagen   %3   %4")
                     .arg(Betrag(skontoprozent)).arg(skontotage)
                     .arg(valuta.addDays(skontotage).toString(QStringLiteral("dd.MM.yyyy")), Betrag(gesamt - skonto)),
                 QStringLiteral("netto innerhalb von %1 Tagen   %2   %3")
                     .arg(nettotage).arg(valuta.addDays(nettotage).toString(QStringLiteral("dd.MM.yyyy")), Betrag(gesamt))};
    b.SummenHoehe = 48;
    // Hands on the page count, by which the benchmark divides this floor's time.
    return belegboden::Zeichne(b, datei);
}

void BM_Rechnung200ZuPdf(benchmark::State& state) {
    TRechnungDb& d = Db();
    // The other benchmark leaves its floor's plain sum in the rows, and with a filter on the
    // command line it may not have run at all. The invoice's totals are therefore stored here,
    // outside the measured time.
    SpeichereRechnungssummen(kPeriode, 15, d.db, 1);
    Tdm_rechnungen dm;
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = d.dir.filePath(QStringLiteral("re.pdf"));

    // the page count of the invoice decides the rows of the fixed texts
    dm.qry_rechnung->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode_re"), kPeriode).Param(QStringLiteral("prechnung_nr"), 15);
    dm.qry_rechnung->Oeffnen();
    BelegReportLaden(dm.report, *dm.qry_rechnung, Trp_rechnung::kPipeline, Trp_rechnung::kTemplateFile);
    // Laid out once before the loop, only to learn the page count that "ms_pro_Seite" divides by.
    const int seiten = int(dm.rp_rechnung.Prepare()->pages.size());
    // Closed again, so that the measured printing does not start on a query left open here.
    dm.qry_rechnung->Close();
    TReport fest(QStringLiteral("rp_fest"));
    // The names rp_fest and pl_fest also stand in the template text and have to stay the same in
    // both places.
    fest.SetTemplate(ParseReportTemplate(FesteTexte(), QStringLiteral("fest.rtm")));
    auto zeilen = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Nr")});
    for (int i = 0; i < kPositionen; ++i)
        zeilen->AddRow({i});
    fest.SetDataPipeline(QStringLiteral("pl_fest"), zeilen);
    const QString festPdf = d.dir.filePath(QStringLiteral("fest.pdf"));

    const QString bodenPdf = d.dir.filePath(QStringLiteral("boden.pdf"));

    qint64 beleg = 0, bare = 0, boden = 0;
    int festSeiten = 0, bodenSeiten = 0;
    QElapsedTimer timer;
    // The three ways run in turn within each round, so that slow phases of the machine hit them
    // alike. Each writes a PDF of its own and overwrites it in the next round.
    for (auto _ : state) {
        timer.start();
        dm.Drucken(1, kPeriode, 15, a);
        beleg += timer.nsecsElapsed();
        timer.start();
        bodenSeiten = Boden(d.db, bodenPdf);
        boden += timer.nsecsElapsed();
        timer.start();
        // Layout and writing are both timed, as the invoice and the QPainter floor also end in a
        // finished file.
        const auto doc = fest.Prepare();
        WriteReportPdf(*doc, festPdf);
        bare += timer.nsecsElapsed();
        festSeiten = int(doc->pages.size());
    }
    const double n = double(state.iterations());
    state.counters["Seiten"] = seiten;
    state.counters["Seiten_Boden"] = bodenSeiten;
    state.counters["Seiten_fest"] = festSeiten;
    // Two rounds of 160,000,000 ns together for 8 pages give 80 ms a round and 10 ms a page. The
    // two factors further down compare whole documents, so differing page counts are not evened
    // out there.
    state.counters["ms_pro_Seite"] = beleg / n / 1e6 / seiten;
    state.counters["ms_pro_Seite_Boden"] = boden / n / 1e6 / qMax(1, bodenSeiten);
    state.counters["ms_pro_Seite_fest"] = bare / n / 1e6 / qMax(1, festSeiten);
    state.counters["Faktor"] = boden > 0 ? double(beleg) / double(boden) : 0.0;
    state.counters["Faktor_fest"] = bare > 0 ? double(beleg) / double(bare) : 0.0;
}
BENCHMARK(BM_Rechnung200ZuPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Lets the benchmark run without a display unless the caller chose a platform. It has to be
    // set before QApplication is made, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The full application class and not QCoreApplication, because drawing text needs Qt's font
    // system.
    QApplication app(argc, argv);
    // Amounts formatted through a default QLocale get the decimal comma from here, as in "10,00%",
    // so it has to be set before the first benchmark formats one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
