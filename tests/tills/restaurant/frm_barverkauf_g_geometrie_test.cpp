// The restaurant till on a laptop's and on a small screen, maximised or at its first size: every page keeps
// each button and field inside the window, none over another, every caption whole; the PLU keys are hit where
// they show, the PLU field takes typed digits and the order grid shows eight lines.

#include "core/clock.h"
#include "core/session.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "gasthaus_testdaten.h"
#include "support/fenstergeometrie.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_kassensichv.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/restaurant/panel_g_tagesbons.h"
#include "tills/restaurant/panel_g_zahlung.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <tuple>

namespace {

class GastroGeometrieTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
        Session().CurrentPreisart = 1;
        LegeGasthausAn(Db(), 0);
        const char* namen[] = {"Frittatensuppe", "Wiener Schnitzel", "Zipfer Märzen", "Apfelsaft gespritzt", "Melange"};
        for (int i = 0; i < 5; ++i)
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{"Artikel", QStringLiteral("A%1").arg(i + 1)}, {"Name_AR", namen[i]}, {"Buttontext1", namen[i]},
                       {"Preis1", 3.5 + i}, {"MWST", 1}, {"IstKassaArtikel", 1}, {"IstFavorit", 1}, {"Favoritenreihenfolge", i + 1},
                       {"PLU", 200 + i}, {"Suchbegriff", QString::fromUtf8(namen[i]).toUpper().left(20)}});
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    void Oeffne() {
        kasse = new Tfrm_barverkauf_g;
        kasse->Kellner()->SetzeKellner(3, QStringLiteral("Anna"));
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        kasse->show();
        QApplication::processEvents();
        erste = kasse->size();
    }
    // Every option that puts more controls on the pages: the PLU pad, the customer field, the tip, the
    // waiters' takings, the take-away switch, the stock location and RKSV ("0 Belege", "FA").
    void AllesAn() {
        Session().LagerorteAktiv = true;
        for (const char* name : {"cb_plu", "cb_kundeneingabe", "cb_trinkgeld", "cb_kellnereinkommen", "cb_ausserhausverkauf", "sw_rksv2017"}) {
            auto* c = kasse->findChild<QCheckBox*>(QLatin1String(name));
            ASSERT_TRUE(c) << name;
            c->setChecked(true);
        }
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        QApplication::processEvents();
    }
    void Groesse(const fenstergeometrie::TFenstergroesse& g) {
        kasse->resize(g.groesse.isValid() ? g.groesse : erste);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Each page at each size, the captions of the group and article buttons broken inside no word, every caption
    // readable on its panel.
    QStringList Pruefe() {
        return fenstergeometrie::JedeGroesse(kasse, QStringLiteral("Tfrm_barverkauf_g"), {}, [this](QStringList& fehler) {
            fehler << fenstergeometrie::WortBrueche(kasse) << fenstergeometrie::KontrastFehler(kasse);
        });
    }

    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
    QSize erste;
};

TEST_P(GastroGeometrieTest, OpensWithinASmallScreen) {
    Oeffne();
    EXPECT_LE(erste.width(), 1024);
    EXPECT_LE(erste.height(), kBildschirmHoehe);
    const QSize kleinste = kasse->minimumSizeHint().expandedTo(kasse->minimumSize());
    EXPECT_LE(kleinste.width(), 1024);
    EXPECT_LE(kleinste.height(), kBildschirmHoehe);
}

TEST_P(GastroGeometrieTest, EveryPageFitsEachScreenWithNothingOverlappingOrCut) {
    Oeffne();
    const QStringList fehler = Pruefe();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

TEST_P(GastroGeometrieTest, EveryPageFitsEachScreenWithEveryOptionalControlShown) {
    Oeffne();
    AllesAn();
    const QStringList fehler = Pruefe();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

// The settings a service key shows (the pro-forma box on "Einstellungen 3", the TSE's service lines) take a row
// of their own at every size, over no other line of their page.
TEST_P(GastroGeometrieTest, EveryPageFitsEachScreenWithTheServiceKeysSettingsShown) {
    Oeffne();
    AllesAn();
    for (const char* name : {"cb_proformarechnung", "cb_zeitaktualisieren", "ed_zeitaktualisieren", "cb_fehlfunktionaufrechnung"}) {
        auto* w = kasse->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(w) << name;
        EXPECT_TRUE(w->isHidden()) << name << " is hidden until the service key";
    }
    // what the service key does to them
    kasse->findChild<QWidget*>(QStringLiteral("cb_proformarechnung"))->setVisible(true);
    auto* tse = kasse->findChild<TGastroSeiteKassenSichV*>();
    ASSERT_TRUE(tse);
    tse->DienstzeilenZeigen();
    QApplication::processEvents();
    const QStringList fehler = Pruefe();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

// The long names of a real menu on the group and article buttons: at every size each caption wraps between
// words or shrinks, and its lines fit the button.
TEST_P(GastroGeometrieTest, LongGroupAndArticleNamesWrapBetweenWords) {
    const QStringList gruppen{QStringLiteral("Speisen"), QStringLiteral("Getränke"), QStringLiteral("Mineralwässer und Fruchtsäfte"),
                              QStringLiteral("Hauptspeisenempfehlungen")};
    for (int i = 0; i < gruppen.size(); ++i)
        InsertRow(Db(), QStringLiteral("Artikelgruppen"),
                  {{"Artikelgruppe", 90 + i}, {"Name_AG", gruppen[i]}, {"Reihenfolge", i + 1}, {"IstKassaGruppe", 1}});
    const char* namen[] = {"Mineralwasser prickelnd", "Donaudampfschifffahrtskapitänsteller", "Wiener Schnitzel vom Kalb mit Erdäpfelsalat"};
    for (int i = 0; i < 3; ++i)
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", QStringLiteral("L%1").arg(i + 1)}, {"Name_AR", namen[i]}, {"Buttontext1", namen[i]}, {"Preis1", 2.5},
                   {"MWST", 1}, {"IstKassaArtikel", 1}, {"IstFavorit", 1}, {"Favoritenreihenfolge", 10 + i}, {"Artikelgruppe", 90},
                   {"ReihenfolgeInGruppe", i + 1}, {"Suchbegriff", QString::fromUtf8(namen[i]).toUpper().left(20)}});
    Oeffne();
    const QStringList fehler = Pruefe();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

// At each size the keys are hit where they show: "2", "0", "2" tapped at their centres give 202, and the
// order grid has room for eight lines.
TEST_P(GastroGeometrieTest, ThePluKeysAreHitWhereTheyShowAndTheGridShowsEightLines) {
    Oeffne();
    AllesAn();
    TGastroEingabePanel* e = kasse->Eingabe();
    QTableView* grid = kasse->Positionen()->gr_barverkauf;
    for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
        Groesse(g);
        e->btn_200->click();
        for (int ziffer : {2, 0, 2}) {
            QPushButton* taste = e->btn_ziffern.at(ziffer);
            const QPoint mitte = taste->mapTo(kasse, taste->rect().center());
            QWidget* getroffen = kasse->childAt(mitte);
            EXPECT_EQ(getroffen, taste) << g.name << ": " << ziffer << " hits "
                                        << (getroffen ? getroffen->objectName().toStdString() : std::string("nothing"));
            if (getroffen)
                QTest::mouseClick(getroffen, Qt::LeftButton, Qt::NoModifier, getroffen->mapFrom(kasse, mitte));
        }
        EXPECT_EQ(e->ed_plu->text(), QStringLiteral("202")) << g.name;
        const int zeilenhoehe = grid->verticalHeader()->defaultSectionSize();
        EXPECT_GE(grid->viewport()->height() / zeilenhoehe, 8) << g.name << ": " << grid->viewport()->height() << " px of rows of " << zeilenhoehe;
    }
}

// The payment keys in rows of six: whichever of them the options hide, the visible ones close up in their order
// at every size, with no empty slot between two keys.
TEST_P(GastroGeometrieTest, HiddenPaymentKindsLeaveNoGapBetweenTheVisibleKeys) {
    Oeffne();
    TGastroZahlungPanel* z = kasse->Zahlung();
    auto* wahl = kasse->findChild<TRadioGroup*>(QStringLiteral("rg_schaltknopfwahl"));
    auto* trinkgeld = kasse->findChild<QCheckBox*>(QStringLiteral("cb_trinkgeld"));
    auto* keinZettel = kasse->findChild<QCheckBox*>(QStringLiteral("cb_keinkellnerzettel"));
    auto* rksv = kasse->findChild<QCheckBox*>(QStringLiteral("sw_rksv2017"));
    ASSERT_TRUE(wahl && trinkgeld && keinZettel && rksv);
    const struct {
        int schaltknopf;  // 0 "nur speichern", 1 "Scheck", 2 "Rechnung", 3 "RFID", 4 "Sonstiges"
        bool tg, zettel, rksv;
        std::vector<const char*> sichtbar;
    } faelle[] = {
        {4, false, true, false, {"btn_speichern_bon", "btn_bankomat", "btn_kreditkarte", "btn_sonstiges", "btn_kellnerzettel"}},
        {0, false, true, false, {"btn_speichern_bon", "btn_nurspeichern", "btn_bankomat", "btn_kreditkarte", "btn_kellnerzettel"}},
        {1, true, true, false, {"btn_speichern_bon", "btn_bankomat", "btn_kreditkarte", "btn_scheck", "btn_kellnerzettel", "btn_trinkgeld"}},
        {2, true, false, false, {"btn_speichern_bon", "btn_bankomat", "btn_kreditkarte", "btn_rechnung", "btn_trinkgeld"}},
        {3, false, false, false, {"btn_speichern_bon", "btn_bankomat", "btn_kreditkarte", "btn_rfid"}},
        {4, true, false, false, {"btn_speichern_bon", "btn_bankomat", "btn_kreditkarte", "btn_sonstiges", "btn_trinkgeld"}},
        {4, false, true, true, {"btn_speichern_bon", "btn_bankomat", "btn_kreditkarte", "btn_sonstiges", "btn_kellnerzettel", "btn_nullbelege"}},
        {1, true, true, true,
         {"btn_speichern_bon", "btn_bankomat", "btn_kreditkarte", "btn_scheck", "btn_kellnerzettel", "btn_trinkgeld", "btn_nullbelege"}},
    };
    const QList<QWidget*> reihenfolge{z->btn_speichern_bon, z->btn_speichern,   z->btn_speichern_beleg, z->btn_nurspeichern,
                                      z->btn_bankomat,      z->btn_kreditkarte, z->btn_scheck,          z->btn_rechnung,
                                      z->btn_sonstiges,     z->btn_rfid,        z->btn_kellnerzettel,   z->btn_trinkgeld,
                                      z->btn_nullbelege};
    for (const auto& f : faelle) {
        wahl->Button(f.schaltknopf)->click();
        if (trinkgeld->isChecked() != f.tg)
            trinkgeld->click();
        if (keinZettel->isChecked() == f.zettel)
            keinZettel->click();
        rksv->setChecked(f.rksv);  // its switch is enabled by a service key only
        for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
            if (g.groesse.height() != 768)
                continue;
            Groesse(g);
            QStringList sichtbar;
            for (QWidget* t : reihenfolge)
                if (t->isVisible())
                    sichtbar << t->objectName();
            QStringList soll;
            for (const char* n : f.sichtbar)
                soll << QString::fromLatin1(n);
            EXPECT_EQ(sichtbar, soll) << g.name << ", choice " << f.schaltknopf;
            const QStringList fehler = fenstergeometrie::Lueckenlos(reihenfolge, 6);
            EXPECT_TRUE(fehler.isEmpty()) << g.name << ", choice " << f.schaltknopf << ": " << fehler.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// With rows in them, the closing page's lists and the cash book read whole at every size: no column behind a
// scroll bar, every title, date, business case and amount (two decimals) in full; the newest open receipt of a
// payment kind first.
TEST_P(GastroGeometrieTest, TheClosingAndCashBookPagesShowTheirRowsWhole) {
    int id = 0;
    const auto beleg = [&](int nummer, const QDateTime& erfassung, double betrag, int zahlungsart, int status, int abrechnung) {
        QVariantMap z{{"ID_Barverkaufspositionen", ++id}, {"Firma", 1}, {"Periode_bv", 2025}, {"Barverkauf_nr", nummer}, {"Position_X", 1},
                      {"Kassa", 1}, {"Tischnummer", 1234}, {"Erfassung", erfassung}, {"Status", status}, {"TagesabrechnungNummer", abrechnung},
                      {"Zahlungsart", zahlungsart}, {"BarBetrag", betrag}, {"NettoABetrag", betrag}, {"Artikel", QStringLiteral("A1")},
                      {"Menge", 1.0}, {"Preis", betrag}};
        if (status > 0)
            z.insert(QStringLiteral("Tagesabrechnung"), erfassung.addSecs(3600));
        InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"), z);
    };
    const QDateTime morgens(QDate(2025, 1, 1), QTime(9, 0));
    beleg(123456, morgens, 4.9, 0, 0, 0);
    beleg(123457, morgens.addSecs(60), 16, 2, 0, 0);
    beleg(123458, morgens.addSecs(120), -12345.5, 0, 0, 0);
    beleg(123400, morgens.addDays(-1), 98765.43, 0, 1, 17);
    beleg(123401, morgens.addDays(-1), 16, 1, 1, 17);
    int kb = 0;
    for (const auto& [vorgang, ein, aus] : {std::tuple{"TrinkgeldAG", 1234.5, 0.0}, std::tuple{"Kassenverkauf Storno", -16.0, 0.0},
                                            std::tuple{"DifferenzSollIst", 0.0, 98765.43}})
        InsertRow(Db(), QStringLiteral("KassenbuchGastro"),
                  {{"Firma", 1}, {"ID_Kassenbuch", ++kb}, {"Datum", morgens.addSecs(60 * kb)}, {"Vorgang", QLatin1String(vorgang)},
                   {"Belegnummer", QStringLiteral("123456")}, {"Umsatzsteuer", 20.0}, {"EinnahmenBrutto", ein}, {"EnthalteneUmsatzsteuer", ein / 10},
                   {"AusgabenBrutto", aus}, {"EnthalteneVorsteuer", aus / 10}, {"AusgabenNetto", aus - aus / 10}, {"Zahlungsart", 0}});
    Oeffne();
    for (const char* name : {"ed_vondatum_k", "ed_bisdatum_k"})
        kasse->findChild<QDateEdit*>(QLatin1String(name))->setDate(morgens.date());
    fenstergeometrie::TPruefung p;
    p.Raster = true;
    QStringList fehler;
    for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
        Groesse(g);
        for (QWidget* seite : {kasse->ts_tagesabrechnungen, kasse->ts_kassenjournal}) {
            kasse->pc_main->setCurrentWidget(seite);
            QApplication::processEvents();
            QApplication::processEvents();
            for (const QString& f : fenstergeometrie::Fehler(kasse, p))
                fehler << QStringLiteral("%1, %2: %3").arg(QLatin1String(g.name), seite->objectName(), f);
        }
    }
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kasse->findChild<TFensterGrid*>(QStringLiteral("gr_kassenbuch"))->model()->index(2, 2).data().toString(),
              QStringLiteral("Trinkgeld Arbeitgeber"));
    // the page's lists are open while it is shown
    kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnungen);
    QApplication::processEvents();
    const TSqlWindowModel* bons = kasse->Tagesbons()->qry_tagesbons;
    ASSERT_EQ(bons->RowCount(), 3);
    EXPECT_EQ(bons->Value(0, QStringLiteral("Barverkauf_nr")).toInt(), 123458);
}

// The geometry does not depend on the kind of database.
INSTANTIATE_TEST_SUITE_P(Eingebettet, GastroGeometrieTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
