// The restaurant till's frame on a SQLite database: the favourites pages, a tap through the frame's keys,
// the totals after it, and a line deleted from the grid.

#include "core/clock.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "support/beschriftungen.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/rules/bonkopf.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/retail/glasknopf.h"
#include "tills/rules/kassenknoepfe.h"

#include <QLabel>
#include <QSettings>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

namespace {

class GastroKasseTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0, 123)));
        Session().CurrentPreisart = 1;
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
        Favorit(QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 3.50, 1);
        // a name another writer stored with markup shows as plain text
        Favorit(QStringLiteral("BIER"), QStringLiteral("<b>Bier</b>"), 4.00, 29);
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Favorit(const QString& artikel, const QString& name, double preis, int reihenfolge) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", artikel}, {"Name_AR", name}, {"Buttontext1", name}, {"Preis1", preis}, {"MWST", 1}, {"IstKassaArtikel", 1},
                   {"IstFavorit", 1}, {"Favoritenreihenfolge", reihenfolge}, {"Suchbegriff", artikel}});
    }
    int Zeilen() { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12")); }

    std::unique_ptr<FixedClock> uhr;
};

TEST_P(GastroKasseTest, ATapThroughTheFrameBooksAndTheTotalsFollow) {
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->Kellner()->SetzeKellner(3, QStringLiteral("Anna"));
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_EQ(kasse->windowTitle(), QStringLiteral("Gastro-Kasse"));
    TGastroArtikelPanel* a = kasse->Artikel();
    ASSERT_EQ(a->b.size(), 28);
    EXPECT_EQ(a->b[0]->Hint, QStringLiteral("SUPPE"));

    kasse->Kopf()->M2->click();
    a->b[0]->click();
    EXPECT_EQ(Zeilen(), 5);
    EXPECT_TRUE(kasse->Kopf()->M1->isChecked());  // a quantity choice holds for one tap
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("17,50"));
    EXPECT_EQ(dm_barverkaeufe_g->tbl_barverkauferfassen->rowCount(), 5);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Angestellter = 'Anna' and ZeitStempelString = '20250301120000123'")), 5);

    // "M": the count from the keypad, a cancelled keypad books nothing
    kasse->Mengenwahl = [] { return 0; };
    kasse->Kopf()->M4->click();
    a->b[0]->click();
    EXPECT_EQ(Zeilen(), 5);
    kasse->Mengenwahl = [] { return 2; };
    kasse->Kopf()->M4->click();
    a->b[0]->click();
    EXPECT_EQ(Zeilen(), 7);

    // favourite position 29 is the first button of the second page
    a->btn_artikel_downClick();
    EXPECT_EQ(a->b[0]->Hint, QStringLiteral("BIER"));
    EXPECT_EQ(a->b[0]->text(), QStringLiteral("<b>Bier</b>"));
    a->btn_artikel_downClick();  // nothing further: the page stays
    EXPECT_EQ(a->b[0]->Hint, QStringLiteral("BIER"));
    a->b[0]->click();
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("28,50"));

    // the selected line leaves the table and the total follows
    kasse->Positionen()->gr_barverkauf->selectRow(7);
    kasse->Positionen()->btn_loeschen->click();
    EXPECT_EQ(Zeilen(), 7);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Artikel = 'BIER'")), 0);
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("24,50"));
}

// Every page of the till speaks German: no toolkit or serial-port English, amounts and captions as the user reads
// them.
TEST_P(GastroKasseTest, EveryPageOfTheTillSpeaksGerman) {
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    // The dispenser's parity and flow-control lists keep the items its settings name ("None", "Odd", "Even", ...,
    // stored by position); no other English.
    QStringList englisch = EnglischeBeschriftungen(kasse);
    englisch.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("ed_parity: ")) || t.startsWith(QStringLiteral("ed_flowcontrol: ")); });
    EXPECT_EQ(englisch, QStringList());
    EXPECT_TRUE(AlleBeschriftungen(kasse).contains(QStringLiteral("ed_com: COM 1")));  // the scan reaches the settings pages
}

// The group buttons come from the layout at every opening, not only after "Artikel anlegen"; every opening
// starts on the favourites.
TEST_P(GastroKasseTest, EveryOpeningFillsTheGroupButtonsAndStartsOnTheFavourites) {
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 5}, {"Name_AG", "Getränke"}, {"Reihenfolge", 2}, {"IstKassaGruppe", 1}});
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    TGastroArtikelPanel* a = kasse->Artikel();
    EXPECT_EQ(a->bg[1]->text(), QStringLiteral("Getränke"));
    EXPECT_EQ(a->bg[1]->Hint, QStringLiteral("5"));
    // a group the layout gained while the till was closed shows at the next opening
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 6}, {"Name_AG", "Speisen"}, {"Reihenfolge", 1}, {"IstKassaGruppe", 1}});
    a->bg_1Click(2);
    EXPECT_EQ(a->ed_vonartikelgruppe, 5);
    kasse->btn_schliessenClick();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_EQ(a->bg[0]->text(), QStringLiteral("Speisen"));
    EXPECT_EQ(a->bg[1]->text(), QStringLiteral("Getränke"));
    EXPECT_EQ(a->ed_vonartikelgruppe, kFavoritenTag);
    EXPECT_EQ(a->l_bar_artikel->text(), QStringLiteral("Artikel in Favoriten"));
    EXPECT_EQ(a->b[0]->Hint, QStringLiteral("SUPPE"));
}

// The till makes the walk-in customer itself (the first settlement names customer 0), and its receipt header
// leaves the shipped sample for the firm data: every field that still holds the sample, none the owner typed.
TEST_P(GastroKasseTest, TheTillMakesTheWalkInCustomerAndTakesItsHeaderFromTheFirmData) {
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthof Adler"}, {"Strasse_FI", "Dorfplatz 3"}, {"PLZ_FI", "6020"},
                                                    {"Ort_FI", "Innsbruck"}, {"Telefon", "0512 4711"}, {"FirmaUID", "ATU99999999"}});
    InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 1}, {"Name_LA", "Österreich"}});
    ASSERT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 0")), 0);
    OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_barverkauf_g"));  // what earlier tills of the run stored
    auto* kasse = new Tfrm_barverkauf_g;
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Firma = 1 and Kunde = 0")), 1);
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    auto feld = [kasse](const char* name) { return kasse->findChild<QLineEdit*>(QLatin1String(name)); };
    EXPECT_EQ(feld("ed_firma")->text(), QStringLiteral("Gasthof Adler"));
    EXPECT_EQ(feld("ed_strasse")->text(), QStringLiteral("Dorfplatz 3"));
    EXPECT_EQ(feld("ed_ort")->text(), QStringLiteral("6020 Innsbruck"));
    EXPECT_EQ(feld("ed_telefon")->text(), QStringLiteral("Tel.: 0512 4711"));
    EXPECT_EQ(feld("ed_firmennummer")->text(), QStringLiteral("ATU99999999"));
    EXPECT_EQ(GastroDruckOptionen.ed_firma, QStringLiteral("Gasthof Adler"));
    EXPECT_EQ(kasse->BerichtsOptionen.ed_firma, QStringLiteral("Gasthof Adler"));
    // what the owner typed stays, also when the firm data change; a field put back to the sample follows them
    feld("ed_firma")->setText(QStringLiteral("Adler Stube"));
    feld("ed_strasse")->setText(kMusterBonKopfGastro.Strasse);
    TQuery(Db(), QStringLiteral("update Firmenstamm set Name_FI = 'Adler GmbH', Strasse_FI = 'Bahnhofstraße 1'")).ExecSQL();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_EQ(feld("ed_firma")->text(), QStringLiteral("Adler Stube"));
    EXPECT_EQ(feld("ed_strasse")->text(), QStringLiteral("Bahnhofstraße 1"));
    EXPECT_EQ(GastroDruckOptionen.ed_strasse, QStringLiteral("Bahnhofstraße 1"));
}

TEST_P(GastroKasseTest, OpeningATableReappliesItsDiscount) {
    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "SUPPE"}, {"Preis", 10.0},
                                                         {"Menge", 1.0}, {"MengeAbrechnen", 0.0}, {"Rabatt", 0.0}, {"RabattFuerAnzeige", 10.0}});
    TQuery(Db(), QStringLiteral("update Artikelstamm set Rabattfaehig = 1")).ExecSQL();
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_EQ(kasse->Kopf()->ed_rabatt->text(), QStringLiteral("10"));
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("9,00"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Rabatt = 10 and MengeAbrechnen = 1 and Gesamt = 9")), 1);
}

TEST_P(GastroKasseTest, TheDrawerKickGoesToTheReceiptPrinterOnly) {
    QList<std::pair<QString, QByteArray>> auftraege;
    RegisterRohdruck([&](const QString& drucker, const QString&, const QByteArray& daten, QString&) {
        auftraege.append({drucker, daten});
        return true;
    });
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->Drucker.Slots[1].Drucker = QStringLiteral("Bondrucker");
    kasse->Drucker.Rollen[0] = 1;
    EXPECT_TRUE(kasse->OpenKassenladeDrucker());
    kasse->Drucker.Rollen[0] = -1;  // no printer for receipts: nothing is sent, and the caller knows
    EXPECT_FALSE(kasse->OpenKassenladeDrucker());
    RegisterRohdruck({});
    ASSERT_EQ(auftraege.size(), 1);
    EXPECT_EQ(auftraege[0].first, QStringLiteral("Bondrucker"));
    EXPECT_EQ(auftraege[0].second.toHex(), QByteArray("1b700037ff"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroKasseTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
