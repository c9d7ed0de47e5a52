#include "kassentest.h"

#include "core/data/sqlwindowmodel.h"
#include "core/uebergabe.h"
#include "core/ui/fenstergrid.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/rules/kassenlagerzugang.h"
#include "tills/rules/kassentastatur.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/seite_lagerzugang.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

// The stock intake page of an open till: looking an article up, the keypad, the booking with its history
// row, the history grids and the article master's hand-over.
class KasseLagerzugangTest : public KassenTest {
protected:
    void SetUp() override {
        KassenTest::SetUp();
        if (!tdb->Available())
            return;
        Artikel(QStringLiteral("L"), 1, {{"Lagerfuehrung", 1}, {"Lagerbestand", 12.0}, {"ID_GS", -1}, {"EANCode", "4001000000001"}});
        Artikel(QStringLiteral("N"), 1, {{"Lagerfuehrung", 0}, {"Lagerbestand", 3.0}, {"ID_GS", -1}});
        // A sized article: slot 3 is "M" with its own barcode, which is also the main barcode of "L2".
        Artikel(QStringLiteral("G"), 1,
                {{"Lagerfuehrung", 1}, {"Lagerbestand", 10.0}, {"Lager3", 4.0}, {"ID_GS", 1}, {"EANCode3", "7770000000003"},
                 {"EANCode4", "4001000000001"}});
        InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 1}, {"Name_GS", "Konfektion"}, {"Bez3", "M"}, {"Bez4", "L"}});
    }
    void TearDown() override {
        RegisterArtikelZiel(akBarcodeShop, {});
        KassenTest::TearDown();
    }

    TSeiteLagerzugang& Seite() {
        if (!kasse) {
            Zeige();
            kasse->pc_main->setCurrentWidget(kasse->ts_lagerzugang);
            kasse->Bon().lbl_angestellter->setText(QStringLiteral("Eva Berger"));
        }
        return *kasse->ts_lagerzugang;
    }
    void Suche(const QString& eingabe, bool barcode = false) {
        TSeiteLagerzugang& s = Seite();
        (barcode ? s.rb_barcode_l : s.rb_artikel_l)->click();
        s.ed_barcode_l->setText(eingabe);
        s.btn_OK->click();
    }
    // Presses keypad buttons by their captions ("Menge +" books).
    void Tippe(const QStringList& tasten) {
        for (const QString& t : tasten) {
            QPushButton* knopf = nullptr;
            for (QPushButton* b : Seite().Tasten)
                if (b->text() == t)
                    knopf = b;
            ASSERT_NE(knopf, nullptr) << t.toStdString();
            knopf->click();
        }
    }
    double Bestand(const QString& artikel, const QString& spalte = QStringLiteral("Lagerbestand")) {
        TQuery q(Db(), QStringLiteral("select ") + spalte + QStringLiteral(" from Artikelstamm where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        return q.AsFloat(spalte);
    }
    int Historie() { return CountRows(Db(), QStringLiteral("LagerChronologie")); }
    QVariant Zelle(int zeile, const QString& feld) { return Seite().qry_lagerchronologie->Value(zeile, feld); }
};

TEST_P(KasseLagerzugangTest, BookingFiveOnTwelveLeavesOneHistoryRowAndShowsSeventeen) {
    Suche(QStringLiteral("L"));
    TSeiteLagerzugang& s = Seite();
    EXPECT_EQ(s.lbl_artikel->text(), QStringLiteral("L"));
    EXPECT_EQ(s.lbl_artikelbezeichnung->text(), QStringLiteral("L"));
    EXPECT_EQ(s.lbl_groesse->text(), QStringLiteral("-17"));
    ASSERT_TRUE(s.HistorieOffen());
    EXPECT_EQ(s.qry_lagerchronologie->RowCount(), 0);

    Tippe({QStringLiteral("5"), QStringLiteral("Menge +")});
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("L")), 17.0);
    ASSERT_EQ(Historie(), 1);
    TQuery h(Db(), QStringLiteral("select * from LagerChronologie"));
    h.Open();
    EXPECT_DOUBLE_EQ(h.AsFloat(QStringLiteral("Alterbestand")), 12.0);
    EXPECT_DOUBLE_EQ(h.AsFloat(QStringLiteral("Menge")), 5.0);
    EXPECT_EQ(h.AsString(QStringLiteral("Anmerkung")), kLagerzugangAnmerkung);
    EXPECT_EQ(h.AsString(QStringLiteral("Angestellter")), QStringLiteral("Eva Berger"));
    EXPECT_EQ(h.AsString(QStringLiteral("Groessenbezeichnung")), QString());
    EXPECT_EQ(h.AsInteger(QStringLiteral("Firma")), 1);
    EXPECT_EQ(h.AsInteger(QStringLiteral("Barverkauf_nr")) + h.AsInteger(QStringLiteral("Rechnung_nr")) +
                  h.AsInteger(QStringLiteral("Lieferschein_nr")),
              0);
    EXPECT_EQ(s.ed_bar_l->text(), QStringLiteral("0"));
    ASSERT_EQ(s.qry_lagerchronologie->RowCount(), 1);
    EXPECT_DOUBLE_EQ(Zelle(0, QStringLiteral("Neuerbestand")).toDouble(), 17.0);

    // The same article again, with a remark and a fraction, a minute later: the newest row comes first.
    uhr->Set(QDateTime(QDate(2024, 3, 15), QTime(10, 31)));
    s.ed_hinweis->setText(QStringLiteral("  Lieferung 4711 "));
    Tippe({QStringLiteral("0"), QStringLiteral(","), QStringLiteral("5"), QStringLiteral("Menge +")});
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("L")), 17.5);
    ASSERT_EQ(s.qry_lagerchronologie->RowCount(), 2);
    EXPECT_EQ(Zelle(0, QStringLiteral("Anmerkung")).toString(), QStringLiteral("Lieferung 4711"));
    EXPECT_DOUBLE_EQ(Zelle(0, QStringLiteral("Alterbestand")).toDouble(), 17.0);
    EXPECT_DOUBLE_EQ(Zelle(0, QStringLiteral("Neuerbestand")).toDouble(), 17.5);

    // A quantity with "-" takes goods out the same way.
    Tippe({QStringLiteral("3"), QStringLiteral("-"), QStringLiteral("Menge +")});
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("L")), 14.5);
    EXPECT_EQ(Historie(), 3);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseLagerzugangTest, TheKeypadBuildsTheQuantityInTheLocalesNotation) {
    struct Fall {
        QStringList tasten;
        const char* anzeige;
        std::optional<double> menge;
    } faelle[] = {
        {{"0", "5"}, "5", 5.0},
        {{"0", ",", "5"}, "0,5", 0.5},
        {{"1", "2", "CL"}, "0", 0.0},
        {{"3", "-"}, "-3", -3.0},
        {{"3", "-", "-"}, "--3", std::nullopt},
        {{"1", "0", "0"}, "100", 100.0},
    };
    TSeiteLagerzugang& s = Seite();
    for (const Fall& f : faelle) {
        s.ed_bar_l->setText(QStringLiteral("0"));
        Tippe(f.tasten);
        EXPECT_EQ(s.ed_bar_l->text(), QLatin1String(f.anzeige)) << f.tasten.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(TastaturZahl(s.ed_bar_l->text()), f.menge) << f.anzeige;
    }
}

TEST_P(KasseLagerzugangTest, F4AndF5SwitchTheEntryModeAndEnterLooksUp) {
    TSeiteLagerzugang& s = Seite();
    EXPECT_TRUE(s.rb_artikel_l->isChecked());
    s.ed_barcode_l->setText(QStringLiteral("L"));
    QTest::keyClick(s.ed_barcode_l, Qt::Key_F4);
    EXPECT_TRUE(s.rb_barcode_l->isChecked() && !s.rb_artikel_l->isChecked());
    EXPECT_TRUE(s.ed_barcode_l->text().isEmpty());
    QTest::keyClicks(s.ed_barcode_l, QStringLiteral("4001000000001"));
    QTest::keyClick(s.ed_barcode_l, Qt::Key_Return);
    EXPECT_EQ(s.lbl_artikel->text(), QStringLiteral("L"));
    QTest::keyClick(s.ed_barcode_l, Qt::Key_F5);
    EXPECT_TRUE(s.rb_artikel_l->isChecked() && !s.rb_barcode_l->isChecked());
    EXPECT_TRUE(s.ed_barcode_l->text().isEmpty());
}

// What the page refuses: a message each, and neither stock nor history moves.
TEST_P(KasseLagerzugangTest, RefusedLookupsAndBookingsWriteNothing) {
    struct Suchfall {
        const char* eingabe;
        bool barcode;
        QString meldung;
        const char* bezeichnung;
    } suchfaelle[] = {
        {"0000000000000", true, kLagerzugangBarcodeFehlt, "Artikel zu Barcode nicht gefunden"},
        {"XYZ", false, kLagerzugangArtikelFehlt, "Artikel nicht gefunden"},
    };
    for (const Suchfall& f : suchfaelle) {
        prompts->Expect(f.meldung);
        Suche(QLatin1String(f.eingabe), f.barcode);
        EXPECT_TRUE(Seite().lbl_artikel->text().isEmpty()) << f.eingabe;
        EXPECT_EQ(Seite().lbl_artikelbezeichnung->text(), QLatin1String(f.bezeichnung)) << f.eingabe;
        EXPECT_FALSE(Seite().HistorieOffen()) << f.eingabe;
    }
    // The failed lookup left no article to book.
    prompts->Expect(kLagerzugangKeinArtikel);
    Tippe({QStringLiteral("2"), QStringLiteral("Menge +")});

    struct Buchfall {
        const char* artikel;
        QStringList tasten;
        QString meldung;
    } buchfaelle[] = {
        {"N", {"2", "Menge +"}, kLagerzugangKeineLagerfuehrung},
        {"L", {"3", "-", "-", "Menge +"}, kLagerzugangMengeUngueltig},
        // Nothing would move: a quantity of 0 is no booking.
        {"L", {"CL", "Menge +"}, kLagerzugangMengeUngueltig},
    };
    for (const Buchfall& f : buchfaelle) {
        Suche(QLatin1String(f.artikel));
        prompts->Expect(f.meldung);
        Tippe(f.tasten);
        EXPECT_EQ(prompts->Remaining(), 0) << f.artikel;
    }
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Historie(), 0);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("L")), 12.0);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("N")), 3.0);

    // The rule refuses a quantity of 0 also when called without the page.
    TLagerzugang z;
    z.Artikel = QStringLiteral("L");
    EXPECT_EQ(BucheLagerzugang(z, Db()).Meldung, kLagerzugangMengeUngueltig);
    EXPECT_EQ(Historie(), 0);

    // An empty entry does nothing at all, Enter in it neither.
    Seite().ed_barcode_l->setText(QStringLiteral("  "));
    Seite().btn_OK->click();
    Seite().ed_barcode_lKeyDown(Qt::Key_Return);
    EXPECT_TRUE(Seite().lbl_artikel->text().isEmpty());
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseLagerzugangTest, SizesComeFromTheSizeBarcodeOrTheSizeDialog) {
    TSeiteLagerzugang& s = Seite();
    int gefragt = 0;
    int antwort = -17;
    kasse->Groessenwahl = [&](const QString& artikel) {
        EXPECT_EQ(artikel, QStringLiteral("G"));
        ++gefragt;
        return antwort;
    };
    // A size barcode: no dialog, the slot of the barcode.
    Suche(QStringLiteral("7770000000003"), true);
    EXPECT_EQ(gefragt, 0);
    EXPECT_EQ(s.lbl_artikel->text(), QStringLiteral("G"));
    EXPECT_EQ(s.lbl_groesse->text(), QStringLiteral("3"));
    Tippe({QStringLiteral("6"), QStringLiteral("Menge +")});
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("G")), 16.0);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("G"), QStringLiteral("Lager3")), 10.0);
    ASSERT_EQ(s.qry_lagerchronologie->RowCount(), 1);
    EXPECT_EQ(Zelle(0, QStringLiteral("Groessenbezeichnung")).toString(), QStringLiteral("M"));
    EXPECT_DOUBLE_EQ(Zelle(0, QStringLiteral("Alterbestand")).toDouble(), 10.0);  // the article's total

    // A barcode that is one article's main barcode and another's size barcode: the main barcode wins.
    Suche(QStringLiteral("4001000000001"), true);
    EXPECT_EQ(s.lbl_artikel->text(), QStringLiteral("L"));
    EXPECT_EQ(gefragt, 0);

    // The article number of a sized article asks the size; cancelling shows no article.
    prompts->Expect(kLagerzugangGroesseFehlt);
    Suche(QStringLiteral("G"));
    EXPECT_EQ(gefragt, 1);
    EXPECT_TRUE(s.lbl_artikel->text().isEmpty());
    EXPECT_EQ(s.lbl_groesse->text(), QStringLiteral("-17"));
    EXPECT_FALSE(s.HistorieOffen());
    antwort = 4;
    Suche(QStringLiteral("G"));
    EXPECT_EQ(s.lbl_groesse->text(), QStringLiteral("4"));
    Tippe({QStringLiteral("1"), QStringLiteral("Menge +")});
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("G"), QStringLiteral("Lager4")), 1.0);
    EXPECT_EQ(Zelle(0, QStringLiteral("Groessenbezeichnung")).toString(), QStringLiteral("L"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseLagerzugangTest, WithStoresTheTillsStoreReceivesTheGoodsToo) {
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Laden"}});
    InsertRow(Db(), QStringLiteral("Lagerstamm"), {{"LagerortID", 2}, {"Artikel", "L"}, {"Lagerbestand", 3.0}});
    Seite();
    Session().LagerorteAktiv = true;
    kasse->Einstellungen1().ed_lagerort->setText(QStringLiteral("2"));
    Suche(QStringLiteral("L"));
    Tippe({QStringLiteral("4"), QStringLiteral("Menge +")});
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("L")), 16.0);
    TQuery l(Db(), QStringLiteral("select Lagerbestand from Lagerstamm where LagerortID = 2 and Artikel = 'L'"));
    l.Open();
    // the store rows hold the stock: the 9 the total held beyond the store's 3 joined the store (the first)
    // before the 4 came in
    EXPECT_DOUBLE_EQ(l.AsFloat(QStringLiteral("Lagerbestand")), 16.0);
    TQuery h(Db(), QStringLiteral("select LagerortID from LagerChronologie"));
    h.Open();
    EXPECT_EQ(h.AsInteger(QStringLiteral("LagerortID")), 2);
}

TEST_P(KasseLagerzugangTest, TheNewStockOfAHistoryRowNeverShowsBelowZero) {
    for (const auto& [id, alt, menge] : {std::tuple{1, 2.0, -5.0}, std::tuple{2, 2.0, 3.0}})
        InsertRow(Db(), QStringLiteral("LagerChronologie"),
                  {{"ID", id}, {"Artikel", "L"}, {"ZeitStempel", QDateTime(QDate(2024, 3, id), QTime(9, 0))}, {"Alterbestand", alt},
                   {"Menge", menge}, {"Anmerkung", "x"}});
    Suche(QStringLiteral("L"));
    ASSERT_EQ(Seite().qry_lagerchronologie->RowCount(), 2);
    EXPECT_DOUBLE_EQ(Zelle(0, QStringLiteral("Neuerbestand")).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(Zelle(1, QStringLiteral("Neuerbestand")).toDouble(), 0.0);
}

TEST_P(KasseLagerzugangTest, TheSearchesTakeTheirTextLiterally) {
    const char* anmerkungen[] = {"50%_Rabatt", "50 Stück", "Lieferung 'A'", "x50%_Rabatt"};
    int id = 0;
    for (const char* a : anmerkungen)
        for (const char* artikel : {"L", "G"}) {
            ++id;
            InsertRow(Db(), QStringLiteral("LagerChronologie"),
                      {{"ID", id}, {"Artikel", artikel}, {"ZeitStempel", QDateTime(QDate(2024, 3, 1), QTime(9, id))},
                       {"Alterbestand", 1.0}, {"Menge", 1.0}, {"Anmerkung", a}});
        }
    TSeiteLagerzugang& s = Seite();
    struct Fall {
        const char* text;
        int zeilen;
    } faelle[] = {{"50%_", 2}, {"50", 4}, {"Lieferung 'A", 2}, {"%", 0}, {"_0", 0}, {"  ", -1}};
    for (const Fall& f : faelle) {
        s.ed_anmerkungsuchen->setText(QLatin1String(f.text));
        if (f.zeilen < 0) {
            EXPECT_FALSE(s.GlobaleSucheOffen()) << "an empty text lists nothing";
            continue;
        }
        ASSERT_TRUE(s.GlobaleSucheOffen()) << f.text;
        EXPECT_EQ(s.qry_lagerchronologieglobal->RowCount(), f.zeilen) << f.text;
    }
    // Ordered by article, the newest first within one.
    s.ed_anmerkungsuchen->setText(QStringLiteral("50"));
    EXPECT_EQ(s.qry_lagerchronologieglobal->Value(0, QStringLiteral("Artikel")).toString(), QStringLiteral("G"));
    EXPECT_EQ(s.qry_lagerchronologieglobal->Value(0, QStringLiteral("Anmerkung")).toString(), QStringLiteral("50 Stück"));

    // The search in the shown history stands on the newest matching row of the article.
    Suche(QStringLiteral("L"));
    s.ed_finden->setText(QStringLiteral("50%"));
    const int zeile = s.gr_lagerchronologie->CurrentRow();
    ASSERT_GE(zeile, 0);
    EXPECT_EQ(Zelle(zeile, QStringLiteral("Anmerkung")).toString(), QStringLiteral("50%_Rabatt"));
}

TEST_P(KasseLagerzugangTest, TheArticleMasterHandsItsArticleToThePage) {
    RegisterLagerzugangZiel();
    TSeiteLagerzugang& s = Seite();
    s.rb_barcode_l->click();
    EXPECT_EQ(UebergebeArtikel(akBarcodeShop, {QStringLiteral("L"), QStringLiteral("L")}), TUebergabeErgebnis::Uebernommen);
    EXPECT_TRUE(s.rb_artikel_l->isChecked());
    EXPECT_FALSE(s.rb_barcode_l->isChecked());
    EXPECT_EQ(s.ed_barcode_l->text(), QStringLiteral("L"));
    EXPECT_EQ(s.lbl_artikel->text(), QStringLiteral("L"));
    EXPECT_TRUE(s.HistorieOffen());

    // A restricted view disables the page: it takes nothing.
    kasse->ApplyKassaEingeschraenkt();
    EXPECT_EQ(UebergebeArtikel(akBarcodeShop, {QStringLiteral("G"), QStringLiteral("G")}), TUebergabeErgebnis::Abgelehnt);
    EXPECT_EQ(s.lbl_artikel->text(), QStringLiteral("L"));
}

// Two tills booking goods of one article at the same moment: every quantity arrives and every booking has
// its history row, each starting from the stock the one before left.
TEST_P(KasseLagerzugangTest, TwoTillsBookingOneArticleAtOnceLoseNothing) {
    constexpr int kJe = 10;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int platz) {
        for (int i = 0; i < kJe; ++i) {
            TLagerzugang z;
            z.Artikel = QStringLiteral("L");
            z.Menge = platz;
            z.Firma = 1;
            z.Angestellter = QStringLiteral("Kasse %1").arg(platz);
            const TLagerzugangErgebnis r = BucheLagerzugang(z, db);
            if (!r.Meldung.isEmpty())
                throw ETestException(r.Meldung);
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("L")), 12.0 + kJe * 1 + kJe * 2);
    ASSERT_EQ(Historie(), 2 * kJe);
    TQuery h(Db(), QStringLiteral("select Alterbestand, Menge from LagerChronologie order by Alterbestand"));
    double erwartet = 12.0;
    for (h.Open(); !h.Eof(); h.Next()) {
        EXPECT_DOUBLE_EQ(h.AsFloat(QStringLiteral("Alterbestand")), erwartet);
        erwartet += h.AsFloat(QStringLiteral("Menge"));
    }
    EXPECT_DOUBLE_EQ(erwartet, 42.0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseLagerzugangTest, AllDialects(), DialectParamName);
