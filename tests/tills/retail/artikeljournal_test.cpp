/*
 * Checks the article journal and the top-seller lists of a till on several database dialects. The
 * fixture writes sales positions straight into the tables, runs the statements that JournalListe
 * and the Topseller functions hand out as a table expression plus named parameters, and compares
 * rows and sums with hand-calculated figures. Two derived fixtures reuse the same day's positions:
 * one prints the journal to a PDF and reads its text back, the other drives the till's pages.
 * Positions must be inserted before a list is read or the till is shown, since the expected totals
 * depend on what is stored by then.
 */
#include "../../core/report/report_test_util.h"
#include "core/data/sqlwindowmodel.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/rules/belege.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "kassentest.h"
#include "tills/fiscal/abrechnungslisten.h"
#include "tills/retail/artikeljournal.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_artikeljournal.h"
#include "tills/retail/seite_tagesabrechnung.h"
#include "tills/retail/seite_topseller.h"
#include "tills/retail/tagesabrechnungsdruck.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTabWidget>

// Positions of till 1 of firm 1 on 15.03.2024, in two article groups, with a customer of their own.
class ArtikeljournalTest : public KassenTest {
protected:
    // Without a database the base class leaves nothing to insert into, so the master data is
    // skipped as well. Semmel is the one article flagged as not taxable, and customer 9001 the one
    // named customer, so the tax and customer filters each have a single row of the day to pick
    // out.
    void SetUp() override {
        KassenTest::SetUp();
        if (!tdb->Available())
            return;
        EnsureEinmalkunde(1, Db());
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 9001}, {"Name_KU", QStringLiteral("Huber Anna")}});
        Gruppe(501, QStringLiteral("Getränke"));
        Gruppe(502, QStringLiteral("Brot"));
        Artikel(QStringLiteral("SAFT"), 501, QStringLiteral("Apfelsaft"));
        Artikel(QStringLiteral("WEIN"), 501, QStringLiteral("Wein"));
        Artikel(QStringLiteral("SEMMEL"), 502, QStringLiteral("Semmel"), 1);
        Artikel(QStringLiteral("LAIB"), 502, QStringLiteral("Laib"));
    }
    // The journal sorts by the group's name, so the names given here decide the row order the
    // tests expect.
    void Gruppe(int nr, const QString& name) {
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", nr}, {"Name_AG", name}});
    }
    // A nonzero last argument puts the article on the "not taxable" side of the filter (Steuer 2).
    void Artikel(const QString& nr, int gruppe, const QString& name, int nichtSteuerpflichtig = 0) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", nr}, {"Name_AR", name}, {"MWST", 1}, {"Artikelgruppe", gruppe}, {"NichtSteuerpflichtig", nichtSteuerpflichtig}});
    }
    // Tests fill this by position, so the order of the fields matters: {SEMMEL, 10, 0.45, 10:00,
    // 1, 0, 0, 15.03.2024, 10} means till 1, customer 0, status 0 and 10 % discount. A field
    // inserted in the middle would shift the later values of those calls.
    struct TPos {
        QString Artikel;
        double Menge = 1;
        double Preis = 1;
        QTime Zeit = QTime(9, 0);
        int Kassa = 1;
        int Kunde = 0;
        int Status = 0;
        QDate Tag = QDate(2024, 3, 15);
        double Rabatt = 0;
    };
    // Each position gets a receipt number of its own, equal to its id. Flag 7 and
    // Artikelgruppensumme 99 are values the journal would not produce for these rows: if they turn
    // up in a result, stored columns were read instead of calculated ones, and if they vanish from
    // the table, something wrote to it.
    void Position(const TPos& p, const QString& tabelle = QStringLiteral("Barverkaeufe")) {
        ++m_id;
        InsertRow(Db(), tabelle,
                  {{"ID_Barverkaufspositionen", m_id}, {"Firma", 1}, {"Periode_bv", 2024}, {"Barverkauf_nr", m_id}, {"Kassa", p.Kassa},
                   {"Erfassung", QDateTime(p.Tag, p.Zeit)}, {"Artikel", p.Artikel}, {"Menge", p.Menge}, {"Preis", p.Preis},
                   {"Rabatt", p.Rabatt}, {"Kunde", p.Kunde}, {"Status", p.Status}, {"MwStProzent", 20.0}, {"KundeBruttoNetto", 0},
                   {"Flag", 7}, {"Artikelgruppensumme", 99.0}});
    }
    // The day's positions: Getränke 3 × 2.50 + 12.00 (in two rows), Brot 0.45 × 10 (discount 10 %) + 4.20.
    void Tag() {
        // Getränke comes to 7.50 + 12.00 = 19.50. Semmel is 10 × 0.45 = 4.50 less 10 % = 4.05, so
        // Brot comes to 4.05 + 4.20 = 8.25 and the day to 27.75. Many expected values below are
        // built from these, so a change here moves them too.
        Position({QStringLiteral("SAFT"), 3, 2.5, QTime(8, 0)});
        Position({QStringLiteral("WEIN"), 1, 12, QTime(9, 0)});
        Position({QStringLiteral("SEMMEL"), 10, 0.45, QTime(10, 0), 1, 0, 0, QDate(2024, 3, 15), 10});
        Position({QStringLiteral("LAIB"), 1, 4.2, QTime(11, 0), 1, 9001});
    }
    // JournalZeitraum sets the range, firm and till are added afterwards. The end is given as
    // 23:59:59 and that last second still belongs to the day.
    static TJournalFilter Tagesfilter() {
        TJournalFilter f = JournalZeitraum(QDate(2024, 3, 15), QTime(0, 0), QDate(2024, 3, 15), QTime(23, 59, 59));
        f.Firma = 1, f.Kassa = 1;
        return f;
    }
    struct TZeile {
        QString Artikel;
        int Flag = 0;
        double Gruppensumme = 0;
    };
    // Runs the list the way a consumer has to: the table expression goes behind "from", its
    // parameters are bound by name, and the rows are sorted by Zeile, because SQL promises no
    // order without it.
    QList<TZeile> Liste(const TJournalFilter& f) {
        const TAbrechnungsListe l = JournalListe(f);
        TQuery q(Db(), QStringLiteral("select * from ") + l.Tabelle + QStringLiteral(" order by Zeile"));
        for (auto it = l.Parameter.cbegin(); it != l.Parameter.cend(); ++it)
            q.Param(it.key(), it.value());
        QList<TZeile> out;
        for (q.Open(); !q.Eof(); q.Next())
            out << TZeile{q.AsString(QStringLiteral("Artikel")), q.AsInteger(QStringLiteral("Flag")), q.AsFloat(QStringLiteral("ArtikelGruppenSumme"))};
        return out;
    }
    // Reduces rows to their article numbers, keeping order and duplicates, so one comparison
    // checks sorting and selection together.
    static QStringList Artikel(const QList<TZeile>& z) {
        QStringList out;
        for (const TZeile& x : z)
            out << x.Artikel;
        return out;
    }
    TBonKontext Kontext() { return JournalKontext(1, false, Db()); }
    // Raised before use, so the first position has id 1. googletest builds a new fixture for each
    // test, which starts the count again.
    int m_id = 0;
};

TEST_P(ArtikeljournalTest, EachGroupCarriesItsSubtotalOnceOnItsFirstRow) {
    Tag();
    const QList<TZeile> z = Liste(Tagesfilter());
    // Groups by name, then articles by name.
    ASSERT_EQ(Artikel(z), (QStringList{QStringLiteral("LAIB"), QStringLiteral("SEMMEL"), QStringLiteral("SAFT"), QStringLiteral("WEIN")}));
    // Rows 0 and 2 open the groups Brot and Getränke and carry the flag; the rows after them carry
    // neither flag nor subtotal.
    const int flags[] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(z[i].Flag, flags[i]) << i;
    EXPECT_DOUBLE_EQ(z[1].Gruppensumme, 0);
    EXPECT_DOUBLE_EQ(z[3].Gruppensumme, 0);
    const TJournalSummen s = JournalSummen(Tagesfilter(), Kontext(), Db());
    EXPECT_EQ(s.Zeilen, 4);
    EXPECT_DOUBLE_EQ(s.Gruppen.value(502), 8.25);  // 4.05 + 4.20
    EXPECT_DOUBLE_EQ(s.Gruppen.value(501), 19.5);
    EXPECT_DOUBLE_EQ(s.Gesamt, 27.75);
    EXPECT_DOUBLE_EQ(JournalGruppensumme(501, Tagesfilter(), Kontext(), Db()), 19.5);
}

TEST_P(ArtikeljournalTest, ReadingTheJournalWritesNothing) {
    Tag();
    Liste(Tagesfilter());
    JournalSummen(Tagesfilter(), Kontext(), Db());
    // The four rows must still hold the marker values from Position; a journal that stored its
    // flags or subtotals in the table would lower the count.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Flag = 7 and Artikelgruppensumme = 99")), 4);
}

TEST_P(ArtikeljournalTest, TheRangeTheTillAndTheFilters) {
    Tag();
    // The first two extra rows must appear in none of the cases below. The other three add 70, 2 ×
    // 1 = 2 and 5 to the day's 27.75. The row of customer 4711 has no Kundenstamm record and would
    // be lost if the journal insisted on finding one.
    Position({QStringLiteral("WEIN"), 1, 50, QTime(9, 0), 2});                                    // another till
    Position({QStringLiteral("WEIN"), 1, 60, QTime(0, 0), 1, 0, 0, QDate(2024, 3, 16)});          // the next day
    Position({QStringLiteral("WEIN"), 1, 70, QTime(23, 59, 59)});                                 // the day's last second
    Position({QStringLiteral("SAFT"), 2, 1, QTime(7, 0), 1, 4711});                               // its customer is missing
    Position({QStringLiteral("WEIN"), 1, 5, QTime(7, 30), 1, 0, 1}, QStringLiteral("BarverkaeufeShopVerschieben"));  // archived
    // Setze changes a fresh day filter, so no case inherits the settings of the one before.
    struct TFall {
        const char* Name;
        std::function<void(TJournalFilter&)> Setze;
        std::vector<const char*> Artikel;
        double Gesamt;
    };
    // Repeated articles stand for separate positions, as the journal does not merge them. The
    // lower bound is inclusive: "from 9:00" keeps the Wein sold at exactly 9:00 and drops the
    // sales of 7:00, 7:30 and 8:00, which leaves 12 + 4.05 + 4.20 + 70 = 90.25.
    const std::vector<TFall> faelle = {
        {"all", [](TJournalFilter&) {}, {"LAIB", "SEMMEL", "SAFT", "SAFT", "WEIN", "WEIN", "WEIN"}, 27.75 + 2 + 5 + 70},
        {"one customer", [](TJournalFilter& f) { f.VonKunde = f.BisKunde = 9001; }, {"LAIB"}, 4.2},
        {"one group", [](TJournalFilter& f) { f.VonGruppe = f.BisGruppe = 501; }, {"SAFT", "SAFT", "WEIN", "WEIN", "WEIN"}, 19.5 + 2 + 5 + 70},
        {"taxable", [](TJournalFilter& f) { f.Steuer = 1; }, {"LAIB", "SAFT", "SAFT", "WEIN", "WEIN", "WEIN"}, 27.75 - 4.05 + 2 + 5 + 70},
        {"not taxable", [](TJournalFilter& f) { f.Steuer = 2; }, {"SEMMEL"}, 4.05},
        {"from 9:00", [](TJournalFilter& f) { f.Von = QDateTime(QDate(2024, 3, 15), QTime(9, 0)); }, {"LAIB", "SEMMEL", "WEIN", "WEIN"}, 20.25 + 70},
        // The "to" time counts whole: up to 23:59:58 leaves the last second out, up to 23:59:59 holds it.
        {"to 23:59:58", [](TJournalFilter& f) { f.Bis = JournalZeitraum({}, {}, QDate(2024, 3, 15), QTime(23, 59, 58, 999)).Bis; },
         {"LAIB", "SEMMEL", "SAFT", "SAFT", "WEIN", "WEIN"}, 27.75 + 2 + 5},
    };
    for (const TFall& fall : faelle) {
        TJournalFilter f = Tagesfilter();
        fall.Setze(f);
        const QList<TZeile> z = Liste(f);
        QStringList erwartet;
        for (const char* a : fall.Artikel)
            erwartet << QLatin1String(a);
        EXPECT_EQ(Artikel(z), erwartet) << fall.Name;
        const TJournalSummen s = JournalSummen(f, Kontext(), Db());
        // Compared with a tolerance because the sums are doubles, and adding the same amounts in
        // another order may differ in the last digits.
        EXPECT_NEAR(s.Gesamt, fall.Gesamt, 1e-9) << fall.Name;
        EXPECT_EQ(s.Zeilen, z.size()) << fall.Name;
        // The subtotals count only what the filter shows.
        double gruppen = 0;
        for (double g : s.Gruppen)
            gruppen += g;
        EXPECT_NEAR(gruppen, fall.Gesamt, 1e-9) << fall.Name;
    }
}

// Both groups are called "Waren", so the rows sort by article name a, b, c and the group numbers
// run 503, 504, 503. The number changes on each row, so each one opens a group, and 503 does so
// twice.
TEST_P(ArtikeljournalTest, GroupsOfOneNameGetASubtotalAtEveryChangeOfNumber) {
    Gruppe(503, QStringLiteral("Waren"));
    Gruppe(504, QStringLiteral("Waren"));
    Artikel(QStringLiteral("X1"), 503, QStringLiteral("a"));
    Artikel(QStringLiteral("X2"), 504, QStringLiteral("b"));
    Artikel(QStringLiteral("X3"), 503, QStringLiteral("c"));
    for (const char* a : {"X1", "X2", "X3"})
        Position({QLatin1String(a), 1, 1});
    const QList<TZeile> z = Liste(Tagesfilter());
    ASSERT_EQ(Artikel(z), (QStringList{QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")}));
    for (const TZeile& x : z)
        EXPECT_EQ(x.Flag, 1) << x.Artikel.toStdString();
}

TEST_P(ArtikeljournalTest, TopSellersCountEveryTillOfTheFirmOverTheirRange) {
    Position({QStringLiteral("SEMMEL"), 10, 0.5});                                               // 10 pieces, 5.00
    Position({QStringLiteral("SEMMEL"), 5, 0.5, QTime(9, 0), 2, 0, 1});                          // closed, till 2
    Position({QStringLiteral("WEIN"), 2, 12, QTime(9, 0), 3});                                   // 2 bottles, 24.00
    Position({QStringLiteral("SAFT"), 4, 2, QTime(9, 0), 1, 0, 0, QDate(2023, 3, 15)});          // outside the year
    Position({QStringLiteral("SAFT"), 1, 2, QTime(9, 0), 1, 0, 0, QDate(2023, 3, 16)});          // first day of the year
    // The start is inclusive: the Saft sold on 16.03.2023 counts and the four of the day before do
    // not. Tills 1 to 3 and both status values add up, so Semmel reaches 10 + 5 = 15 pieces and
    // 7.50.
    const QDateTime von(QDate(2023, 3, 16), QTime(0, 0)), bis(QDate(2024, 3, 16), QTime(0, 0));
    // The sum column is both sort key and value read. No two sums in a list are equal, so the
    // descending order is unambiguous.
    auto lies = [&](const TAbrechnungsListe& l, const QString& summe) {
        TQuery q(Db(), QStringLiteral("select * from ") + l.Tabelle + QStringLiteral(" order by ") + summe + QStringLiteral(" desc"));
        for (auto it = l.Parameter.cbegin(); it != l.Parameter.cend(); ++it)
            q.Param(it.key(), it.value());
        QStringList out;
        for (q.Open(); !q.Eof(); q.Next())
            out << q.AsString(QStringLiteral("Artikel")) + QLatin1Char('=') + QString::number(q.AsFloat(summe));
        return out;
    };
    EXPECT_EQ(lies(TopsellerMenge(1, von, bis), QStringLiteral("Gesamtmenge")),
              (QStringList{QStringLiteral("SEMMEL=15"), QStringLiteral("WEIN=2"), QStringLiteral("SAFT=1")}));
    EXPECT_EQ(lies(TopsellerUmsatz(1, von, bis), QStringLiteral("Gesamtbetrag")),
              (QStringList{QStringLiteral("WEIN=24"), QStringLiteral("SEMMEL=7.5"), QStringLiteral("SAFT=2")}));
}

// The statements find their rows through the index on the time of sale.
TEST_P(ArtikeljournalTest, TheJournalAndTheTopSellersReadThroughAnIndex) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "EXPLAIN QUERY PLAN is SQLite's";
    const QDateTime von(QDate(2024, 3, 15), QTime(0, 0));
    for (const TAbrechnungsListe& l : {JournalListe(Tagesfilter()), TopsellerMenge(1, von, von.addDays(1))}) {
        TQuery q(Db(), QStringLiteral("explain query plan select * from ") + l.Tabelle);
        for (auto it = l.Parameter.cbegin(); it != l.Parameter.cend(); ++it)
            q.Param(it.key(), it.value());
        QStringList plan;
        for (q.Open(); !q.Eof(); q.Next())
            plan << q.AsString(QStringLiteral("detail"));
        const QString alles = plan.join(QLatin1Char('\n'));
        // The texts are the wording of SQLite's plan output, which may change between its
        // releases. The check below compares only the start of a line, so it also rejects a full
        // scan of a table whose name merely begins with Barverkaeufe, such as the archive.
        EXPECT_TRUE(alles.contains(QStringLiteral("SEARCH Barverkaeufe USING INDEX"))) << alles.toStdString();
        for (const QString& zeile : plan)
            EXPECT_FALSE(zeile.startsWith(QStringLiteral("SCAN Barverkaeufe"))) << zeile.toStdString();
    }
}

// The journal printed with the shipped layout into a PDF, read back with pdftotext.
class ArtikeljournalDruckTest : public ArtikeljournalTest {
protected:
    void SetUp() override {
        ArtikeljournalTest::SetUp();
        if (!tdb->Available())
            return;
        QDir().mkpath(home->file(QStringLiteral("Reports")));
        // QFile::copy creates no folders, so Reports has to exist first.
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + kArtikeljournalVorlage, ReportTemplatePath(kArtikeljournalVorlage));
    }
    // Takes the print job by value because it redirects it to a PDF. A filter without a firm
    // counts as not set and is replaced by the whole day.
    QString Drucke(TJournaldruck d) {
        d.Ziel.Ziel = TKassenDruck::TZiel::Pdf;
        d.Ziel.PdfDatei = home->file(QStringLiteral("journal.pdf"));
        d.E.BonDrucker.ed_firma = QStringLiteral("Velmar KG");
        if (!d.Filter.Firma)
            d.Filter = Tagesfilter();
        TReport r;
        // Returning here matters when a test prints twice: the PDF has a fixed name, and the text
        // of the earlier print would be read instead.
        if (!DruckeArtikeljournal(r, d, Db()))
            return QString();
        return PdfText(d.Ziel.PdfDatei);
    }
};

TEST_P(ArtikeljournalDruckTest, GroupsArticlesSubtotalsAndTheTotal) {
    RV_REQUIRE_TOOL("pdftotext");
    Tag();
    // The printout nets an article's positions, here even across two customers: 4.20 - 4.20 = 0
    // removes the line, and the total falls from 27.75 to 23.55.
    Position({QStringLiteral("LAIB"), -1, 4.2, QTime(12, 0)});  // Laib sold and taken back: no line
    const QString text = Drucke(TJournaldruck());
    for (const char* s : {"Artikeljournal", "Velmar KG", "15.03.2024", "Getränke", "Brot", "Apfelsaft", "Semmel", "Summe Gesamt"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Laib"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("19,50"))) << text.toStdString();   // Getränke
    // The total in the firm's currency.
    const QString summe = text.mid(text.indexOf(QLatin1String("Summe Gesamt")));
    EXPECT_TRUE(summe.contains(QStringLiteral("€")) && summe.contains(QLatin1String("23,55"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Huber Anna")));  // no customer chosen
}

TEST_P(ArtikeljournalDruckTest, OnlyGroupTotalsWhenAsked) {
    RV_REQUIRE_TOOL("pdftotext");
    Tag();
    TJournaldruck d;
    d.E.Einstellungen3.cb_artikeljournalnurgruppensumme = true;
    const QString text = Drucke(d);
    EXPECT_TRUE(text.contains(QLatin1String("19,50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("8,25"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Apfelsaft"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Semmel"))) << text.toStdString();
}

TEST_P(ArtikeljournalDruckTest, TheChosenCustomerPrintsAndAnEmptyJournalDoesNot) {
    RV_REQUIRE_TOOL("pdftotext");
    Tag();
    TJournaldruck d;
    d.Filter = Tagesfilter();
    d.Filter.VonKunde = d.Filter.BisKunde = 9001;
    d.KundeGewaehlt = true;
    EXPECT_TRUE(Drucke(d).contains(QLatin1String("Huber Anna")));
    // An empty journal raises a message, so messages have to be allowed before the second print.
    // Customer 9002 has no positions.
    prompts->AllowMessages();
    d.Filter.VonKunde = d.Filter.BisKunde = 9002;
    EXPECT_TRUE(Drucke(d).isEmpty());
    EXPECT_TRUE(prompts->SawText(kKeineDruckdaten));
}

// The page of the till.
class ArtikeljournalSeiteTest : public ArtikeljournalTest {};

TEST_P(ArtikeljournalSeiteTest, TodayTheTotalAndTheColumnThatDoesNotSort) {
    Tag();
    Position({QStringLiteral("WEIN"), 1, 60, QTime(8, 0), 1, 0, 0, QDate(2024, 3, 16)});  // tomorrow: not today
    Zeige();
    TSeiteArtikeljournal& s = *kasse->ts_journal;
    // Making the page current is what opens the journal, with the till's own today as its range;
    // the expected total holds only while that day is 15.03.2024.
    kasse->pc_main->setCurrentWidget(&s);
    ASSERT_TRUE(s.JournalOffen());
    EXPECT_EQ(s.qry_journal->RowCount(), 4);
    EXPECT_DOUBLE_EQ(s.ed_gesamt_journal->Wert(), 27.75);
    // The subtotal shows on the first row of its group only.
    EXPECT_DOUBLE_EQ(s.qry_journal->data(s.qry_journal->index(0, 9)).toDouble(), 8.25);
    EXPECT_DOUBLE_EQ(s.qry_journal->data(s.qry_journal->index(1, 9)).toDouble(), 0);
    EXPECT_DOUBLE_EQ(s.qry_journal->data(s.qry_journal->index(1, 6)).toDouble(), 4.05);

    // The expected message is registered before the click that raises it. Emitting sectionClicked
    // stands in for the user's click on the header of column 6, the row amount.
    prompts->Expect(kNichtSortierbar);
    s.gr_journal->horizontalHeader()->sectionClicked(6);
    EXPECT_EQ(prompts->Remaining(), 0);

    // Another page closes the journal.
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    EXPECT_FALSE(s.JournalOffen());
    EXPECT_EQ(s.qry_journal->RowCount(), 0);
}

TEST_P(ArtikeljournalSeiteTest, TheTaxFilterFollowsItsSettingAndFiltersTheJournal) {
    Tag();
    Zeige();
    TSeiteArtikeljournal& s = *kasse->ts_journal;
    kasse->Einstellungen3().cb_steuerbefreiteArtikelBeruecksichtigen->click();
    // isHidden is used because the page is not current yet: isVisible would be false for a child
    // of an unshown page whatever the setting says.
    EXPECT_FALSE(s.rg_steuerpflichtige->isHidden());
    kasse->pc_main->setCurrentWidget(&s);
    s.rg_steuerpflichtige->SetItemIndex(2);
    s.btn_journalneuClick();
    EXPECT_EQ(s.qry_journal->RowCount(), 1);
    EXPECT_EQ(s.qry_journal->Value(0, QStringLiteral("Artikel")).toString(), QStringLiteral("SEMMEL"));
    EXPECT_DOUBLE_EQ(s.ed_gesamt_journal->Wert(), 4.05);
    // The second click turns the setting off again. The choice must fall back to 0 as well, or a
    // filter the user can no longer see would go on limiting the journal.
    kasse->Einstellungen3().cb_steuerbefreiteArtikelBeruecksichtigen->click();
    EXPECT_TRUE(s.rg_steuerpflichtige->isHidden());
    EXPECT_EQ(s.rg_steuerpflichtige->ItemIndex(), 0);
}

TEST_P(ArtikeljournalSeiteTest, TheTopSellerPageShowsTheLastYear) {
    Position({QStringLiteral("SEMMEL"), 10, 0.5});
    Position({QStringLiteral("WEIN"), 2, 12, QTime(9, 0), 2});
    Zeige();
    TSeiteTopseller& t = *kasse->ts_topseller;
    kasse->pc_main->setCurrentWidget(&t);
    // Both dates are shown inclusively, so one year back from 15.03.2024 starts on 16.03.2023.
    EXPECT_EQ(t.ed_vondatumts->date(), QDate(2023, 3, 16));
    EXPECT_EQ(t.ed_bisdatumts->date(), QDate(2024, 3, 15));
    ASSERT_EQ(t.qry_topseller_menge->RowCount(), 2);
    // The two lists rank differently on purpose: Semmel leads by pieces (10 against 2), Wein by
    // turnover (24.00 against 5.00), although it was sold on till 2.
    EXPECT_EQ(t.qry_topseller_menge->Value(0, QStringLiteral("Artikel")).toString(), QStringLiteral("SEMMEL"));
    EXPECT_EQ(t.qry_topseller_umsatz->Value(0, QStringLiteral("Artikel")).toString(), QStringLiteral("WEIN"));
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    EXPECT_EQ(t.qry_topseller_menge->RowCount(), 0);
}

// googletest treats each fixture class as a suite of its own, and a derived fixture does not run
// its base's tests, so each needs its own line here to run at all.
INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikeljournalTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikeljournalDruckTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikeljournalSeiteTest, AllDialects(), DialectParamName);
