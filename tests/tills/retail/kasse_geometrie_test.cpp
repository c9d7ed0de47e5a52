// The till on a laptop's and on a small screen: opened at its design size of 1002 x 729 and scaled with its
// window, every page keeps each button and field inside the window, none over another, every caption whole.

#include "kassentest.h"

#include "core/ui/controls.h"
#include "core/rules/prices.h"
#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formresizer.h"
#include "support/fenstergeometrie.h"
#include "core/prompts.h"
#include "tills/retail/frm_groessenwahl.h"
#include "tills/retail/frm_nullbelegwaehlen.h"
#include "tills/retail/frm_preismanuell.h"
#include "tills/retail/frm_reportzielauswahl.h"
#include "tills/retail/frm_seriennummerwahl.h"
#include "tills/retail/frm_tastatur.h"
#include "tills/retail/frm_zaehlhilfe.h"
#include "tills/retail/frm_zahlungsart.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_kassenbuch.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <tuple>
#include <QTableView>
#include <QTabWidget>

namespace {

class KasseGeometrieTest : public KassenTest {
protected:
    // Every switch that puts more controls on the pages: the quick login bar, the shutdown and lock buttons,
    // the customer and take-away fields, the net prices, the journal's filters, the target/actual panel, the
    // size column; with RKSV the null receipts, the tax office button and the signature status.
    void AllesAn() {
        Saetze(20, 10, 13, 0);
        for (const char* schalter : {"sw_rksv2017", "cb_schnellanmeldung", "cb_shutdown", "cb_sperre", "cb_kundeneingabe",
                                     "cb_ausserhausverkauf", "cb_nettorechnungwahl", "cb_kundenfilterartikeljournal",
                                     "cb_steuerbefreiteArtikelBeruecksichtigen", "cb_sollistabgleich", "cb_groesseanzeigen"})
            Speichere(QString::fromLatin1(schalter) + QStringLiteral(".checked"), true);
        Session().LagerorteAktiv = true;
        RegisterRksvKartenpruefung([](const TRksvKartendaten& bisher) {
            TRksvKartenpruefung p;
            p.Bereit = true;
            p.Gueltigkeit = QDate(2027, 3, 31);
            p.Karte = bisher;
            return p;
        });
    }

    // Each page at each size; the faults by size and page.
    QStringList Pruefe() {
        Zeige();
        QApplication::processEvents();
        return fenstergeometrie::JedeGroesse(kasse, QStringLiteral("Tfrm_barverkauf"), {}, [this](QStringList& fehler) {
            fehler << fenstergeometrie::WortBrueche(kasse) << fenstergeometrie::KontrastFehler(kasse);
            // the receipt's columns, amounts included, are all in view
            QTableView* bon = kasse->Bon().gr_barverkauf;
            if (bon->horizontalHeader()->length() > bon->viewport()->width())
                fehler << QStringLiteral("the receipt's columns need %1 px, the grid shows %2")
                              .arg(bon->horizontalHeader()->length())
                              .arg(bon->viewport()->width());
        });
    }
};

TEST_P(KasseGeometrieTest, OpensAtItsDesignSizeAndScalesItsFontsWithTheWindow) {
    Zeige();
    QApplication::processEvents();
    EXPECT_EQ(kasse->size(), QSize(1002, 729));
    ASSERT_TRUE(kasse->fr_kasse);
    EXPECT_EQ(kasse->fr_kasse->Entwurfsgroesse(), QSize(1002, 729));
    // the window can be made as small as a small screen's work area
    EXPECT_LE(kasse->minimumWidth(), 1002);
    EXPECT_LE(kasse->minimumHeight(), kBildschirmHoehe);
    const double entwurf = kasse->font().pointSizeF();
    kasse->resize(2004, 1458);
    QApplication::processEvents();
    EXPECT_NEAR(kasse->font().pointSizeF(), std::min(48.0, 2 * entwurf), 0.01);
    kasse->resize(1002, 729);
    QApplication::processEvents();
    EXPECT_NEAR(kasse->font().pointSizeF(), entwurf, 0.01);

    // kept maximised, it opens maximised and scales against the same design
    kasse->showMaximized();
    QApplication::processEvents();
    Schliesse();
    Zeige();
    QApplication::processEvents();
    EXPECT_TRUE(kasse->isMaximized());
    EXPECT_EQ(kasse->fr_kasse->Entwurfsgroesse(), QSize(1002, 729));
}

// The till's small windows and the program's messages and questions over it, on a small and on a laptop screen:
// each title whole in its title bar, each caption readable on the panel it stands on.
TEST_P(KasseGeometrieTest, TitlesFitTheirBarsAndCaptionsReadOnTheirPanels) {
    Zeige();
    QApplication::processEvents();
    QStringList fehler;
    const QList<QWidget*> dialoge{new Tfrm_preismanuell(kasse), new Tfrm_zahlungsart(kasse),      new Tfrm_groessenwahl(kasse),
                                  new Tfrm_seriennummerwahl(kasse), new Tfrm_nullbelegwaehlen(kasse), new Tfrm_tastatur(kasse),
                                  new Tfrm_zaehlhilfe(*kasse),     new Tfrm_reportzielauswahl(kasse)};
    fehler << fenstergeometrie::DialogTitelFehler(dialoge);
    for (QWidget* d : dialoge) {
        d->show();
        QApplication::processEvents();
        fehler << fenstergeometrie::KontrastFehler(d);
        d->hide();
    }
    qDeleteAll(dialoge);
    fehler << fenstergeometrie::MeldungsTitelFehlerUeber(kasse, [] {
        ShowMessage(QStringLiteral("Artikel nicht gefunden!"));
        AskYesNo(QStringLiteral("Startbeleg erstellen?"));
        QString text;
        InputQuery(QStringLiteral("Anfangsbestand"), QStringLiteral("Betrag"), text);
        ShowNotice(QStringLiteral("gedruckt"));
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

TEST_P(KasseGeometrieTest, EveryPageFitsEachScreenWithNothingOverlappingOrCut) {
    const QStringList fehler = Pruefe();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

// A weighed article with a name of 40 characters on the receipt: at every size the amounts stay in view and are
// read whole; the name takes the room they leave.
TEST_P(KasseGeometrieTest, ALongArticleNameLeavesTheAmountsInView) {
    Zeige();
    QApplication::processEvents();
    const QString name = QStringLiteral("Bio-Vollmilch frisch 3,8% Fett Glasfl 1L");
    ASSERT_EQ(name.size(), 40);
    for (const auto& [nr, text, menge, preis] : {std::tuple{"1001", name, 2.375, 18.90},
                                                 std::tuple{"1002", QStringLiteral("Olivenseife handgemacht Lavendel 100 g"), 3.0, 3.90}}) {
        TDataSet* t = dm->tbl_barverkauferfassen;
        t->Append();
        t->SetValue(QStringLiteral("Artikel"), QLatin1String(nr));
        t->SetValue(QStringLiteral("ArtikelName"), text);
        t->SetValue(QStringLiteral("Menge"), menge);
        t->SetValue(QStringLiteral("Preis"), preis);
        t->SetValue(QStringLiteral("Gesamt"), RoundToCents(menge * preis));
        t->Post();
    }
    QTableView* bon = kasse->Bon().gr_barverkauf;
    QStringList fehler;
    for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
        if (g.groesse.isValid())
            kasse->resize(g.groesse);
        QApplication::processEvents();
        QApplication::processEvents();
        for (const QString& f : fenstergeometrie::RasterFehler(bon))
            if (!f.contains(QStringLiteral("in column \"Artikel\"")))
                fehler << QStringLiteral("%1: %2").arg(QLatin1String(g.name), f);
    }
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

TEST_P(KasseGeometrieTest, EveryPageFitsEachScreenWithEveryOptionalControlShown) {
    AllesAn();
    const QStringList fehler = Pruefe();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    // what the cashier needs on the sale page is there at every size
    const TZahlungPanel& z = kasse->Zahlung();
    const QList<QWidget*> noetig = {z.ed_gesamtbetrag, z.ed_baranzeige, z.ed_wechselgeld, z.btn_bargeld, z.btn_bankomat,
                                    z.btn_kreditkarte, z.btn_nullbelege, kasse->Tastatur().ed_bar};
    for (QWidget* w : noetig)
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : kasse->Tastatur().Ziffern)
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
}

// The shop's long group and article names on the sale page's buttons: at every size each caption wraps
// between words or shrinks, and its lines fit the button.
TEST_P(KasseGeometrieTest, LongGroupAndArticleNamesWrapBetweenWords) {
    const QStringList gruppen{QStringLiteral("Geschenkpapier"), QStringLiteral("Schreibwaren und Bürobedarf"),
                              QStringLiteral("Haushaltswarenabteilung")};
    for (int i = 0; i < gruppen.size(); ++i)
        InsertRow(Db(), QStringLiteral("Artikelgruppen"),
                  {{"Artikelgruppe", 90 + i}, {"Name_AG", gruppen[i]}, {"Reihenfolge", i + 1}, {"IstKassaGruppe", 1}});
    const QStringList namen{QStringLiteral("Geschenkpapier Weihnachten"), QStringLiteral("Mineralwasser prickelnd"),
                            QStringLiteral("Donaudampfschifffahrtskapitänsmütze")};
    for (int i = 0; i < namen.size(); ++i)
        Artikel(QStringLiteral("L%1").arg(i + 1), 1, {{"Buttontext1", namen[i]}, {"IstKassaArtikel", 1}, {"IstFavorit", 1}, {"Favoritenreihenfolge", i + 1},
                              {"ReihenfolgeInGruppe", i + 1}, {"Preis1", 2.5}});
    const QStringList fehler = Pruefe();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

// The payment keys two to a row: with the keys the switch "Schaltknopf" and RKSV show or hide, the visible ones
// close up in their order at every size, with no empty slot between two keys.
TEST_P(KasseGeometrieTest, HiddenPaymentKindsLeaveNoGapBetweenTheVisibleKeys) {
    const struct {
        bool rksv;
        int schaltknopf;  // 0 "nur speichern", 1 "Rechnung"
        QStringList sichtbar;
    } faelle[] = {
        {false, 0, {"btn_bargeld", "btn_kreditkarte", "btn_bankomat", "btn_gutschrift", "btn_speichern", "btn_kassenlade"}},
        {false, 1, {"btn_bargeld", "btn_kreditkarte", "btn_bankomat", "btn_gutschrift", "btn_rechnung", "btn_kassenlade"}},
        {true, 1, {"btn_bargeld", "btn_kreditkarte", "btn_bankomat", "btn_gutschrift", "btn_rechnung", "btn_nullbelege", "btn_kassenlade"}},
        {true, 0, {"btn_bargeld", "btn_kreditkarte", "btn_bankomat", "btn_gutschrift", "btn_speichern", "btn_nullbelege", "btn_kassenlade"}},
    };
    std::optional<bool> offenMitRksv;
    for (const auto& f : faelle) {
        if (offenMitRksv != f.rksv) {
            if (offenMitRksv)
                Schliesse();
            if (f.rksv)
                AllesAn();
            Zeige();
            offenMitRksv = f.rksv;
        }
        QApplication::processEvents();
        kasse->Einstellungen2().rg_schaltknopfwahl->Button(f.schaltknopf)->click();
        const TZahlungPanel& z = kasse->Zahlung();
        const QList<QWidget*> reihenfolge{z.btn_bargeld, z.btn_kreditkarte, z.btn_bankomat, z.btn_gutschrift, z.btn_rechnung, z.btn_speichern,
                                          z.btn_rfid, z.btn_proforma, z.btn_scheck, z.btn_sonstiges, z.btn_nullbelege, z.btn_kassenlade};
        for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
            if (g.groesse.height() != 768)
                continue;
            kasse->resize(g.groesse);
            QApplication::processEvents();
            QApplication::processEvents();
            QStringList sichtbar;
            for (QWidget* t : reihenfolge)
                if (t->isVisible())
                    sichtbar << t->objectName();
            EXPECT_EQ(sichtbar, f.sichtbar) << g.name << ", RKSV " << f.rksv << ", choice " << f.schaltknopf;
            const QStringList fehler = fenstergeometrie::Lueckenlos(reihenfolge, 2);
            EXPECT_TRUE(fehler.isEmpty()) << g.name << ", RKSV " << f.rksv << ", choice " << f.schaltknopf << ": "
                                          << fehler.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// With rows in them, the closing page's lists (the open receipts, the closings, the receipts of one) and the
// cash book read whole at every size: no column behind a scroll bar, every title, date, business case and
// amount (two decimals) in full.
TEST_P(KasseGeometrieTest, TheClosingAndCashBookPagesShowTheirRowsWhole) {
    int id = 0;
    const auto beleg = [&](int nummer, const QDateTime& erfassung, double betrag, int zahlungsart, int status, int abrechnung) {
        QVariantMap z{{"ID_Barverkaufspositionen", ++id}, {"Firma", 1}, {"Periode_bv", 2024}, {"Barverkauf_nr", nummer}, {"Position_X", 1},
                      {"Kassa", 1}, {"Erfassung", erfassung}, {"Status", status}, {"TagesabrechnungNummer", abrechnung},
                      {"Zahlungsart", zahlungsart}, {"BarBetrag", betrag}, {"NettoABetrag", betrag}, {"Artikel", QStringLiteral("A")},
                      {"Menge", 1.0}, {"Preis", betrag}};
        if (status > 0)
            z.insert(QStringLiteral("Tagesabrechnung"), erfassung.addSecs(3600));
        InsertRow(Db(), QStringLiteral("Barverkaeufe"), z);
    };
    const QDateTime morgens(QDate(2024, 3, 15), QTime(9, 0));
    beleg(123456, morgens, 4.9, 0, 0, 0);
    beleg(123457, morgens.addSecs(60), 16, 2, 0, 0);
    beleg(123458, morgens.addSecs(120), -12345.5, 6, 0, 0);
    beleg(123400, morgens.addDays(-1), 98765.43, 0, 1, 17);
    beleg(123401, morgens.addDays(-1), 16, 1, 1, 17);
    int kb = 0;
    for (const auto& [vorgang, ein, aus] : {std::tuple{"TrinkgeldAN", 1234.5, 0.0}, std::tuple{"Kassenverkauf Storno", -16.0, 0.0},
                                            std::tuple{"DifferenzSollIst", 0.0, 98765.43}})
        InsertRow(Db(), QStringLiteral("KassenbuchShop"),
                  {{"Firma", 1}, {"ID_Kassenbuch", ++kb}, {"Datum", morgens.addSecs(60 * kb)}, {"Vorgang", QLatin1String(vorgang)},
                   {"Belegnummer", QStringLiteral("123456")}, {"Umsatzsteuer", 19.0}, {"EinnahmenBrutto", ein}, {"EnthalteneUmsatzsteuer", ein / 10},
                   {"AusgabenBrutto", aus}, {"EnthalteneVorsteuer", aus / 10}, {"AusgabenNetto", aus - aus / 10}, {"Zahlungsart", 0}});
    Zeige();
    QApplication::processEvents();
    fenstergeometrie::TPruefung p;
    p.Raster = true;
    QStringList fehler;
    for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
        if (g.groesse.isValid())
            kasse->resize(g.groesse);
        for (QWidget* seite : {static_cast<QWidget*>(kasse->ts_tagesabrechnung), static_cast<QWidget*>(kasse->ts_kassenjournal)}) {
            kasse->pc_main->setCurrentWidget(seite);
            QApplication::processEvents();
            QApplication::processEvents();
            for (const QString& f : fenstergeometrie::Fehler(kasse, p))
                fehler << QStringLiteral("%1, %2: %3").arg(QLatin1String(g.name), seite->objectName(), f);
        }
    }
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    // the lists did show their rows (the page's lists are open while it is shown)
    EXPECT_EQ(kasse->ts_kassenjournal->qry_kassenbuch->RowCount(), 3);
    kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnung);
    QApplication::processEvents();
    EXPECT_EQ(kasse->ts_tagesabrechnung->qry_tagesbons->RowCount(), 3);
    EXPECT_EQ(kasse->ts_tagesabrechnung->qry_tagesabrechnung_details->RowCount(), 2);
    const QModelIndex betrag = kasse->ts_tagesabrechnung->gr_tagesbons->model()->index(0, 4);
    QStyleOptionViewItem o;
    kasse->ts_tagesabrechnung->gr_tagesbons->itemDelegateForIndex(betrag)->sizeHint(o, betrag);
    EXPECT_EQ(qobject_cast<QStyledItemDelegate*>(kasse->ts_tagesabrechnung->gr_tagesbons->itemDelegateForIndex(betrag))
                  ->displayText(betrag.data(), QLocale()),
              QStringLiteral("4,90"));
    EXPECT_EQ(kasse->ts_kassenjournal->gr_kassenbuch->model()->index(2, 2).data().toString(), QStringLiteral("Trinkgeld Arbeitnehmer"));
}

// The geometry does not depend on the kind of database.
INSTANTIATE_TEST_SUITE_P(Eingebettet, KasseGeometrieTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
