// The restaurant's windows on a laptop screen: the floor plan, the till opened for a table and the dialogs
// the waiters reach from them. Each fits 1366 x 768 and every button it shows can be reached there.

#include "core/clock.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "tills/floorplan/frm_artikeltransfer.h"
#include "tills/floorplan/frm_monitorliste.h"
#include "tills/floorplan/frm_tischerzeugen.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/frm_tischreservieren.h"
#include "tills/floorplan/seite_raum.h"
#include "support/fenstergeometrie.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/frm_beilageninfo.h"
#include "tills/restaurant/frm_guthaben.h"
#include "tills/restaurant/frm_kellnerlogin.h"
#include "tills/restaurant/frm_pineingabe.h"
#include "tills/restaurant/frm_trinkgeld.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <algorithm>

namespace {

struct TRestaurantFenster {
    const char* name;
    std::function<QWidget*()> erzeuge;
};

class RestaurantFensterTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
        Session().CurrentPreisart = 1;
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Anna"}, {"BenutzerLogin", "ANNA"}, {"PIN", 0}});
        const char* namen[] = {"Suppe", "Schnitzel", "Bier", "Apfelsaft", "Kaffee"};
        for (int i = 0; i < 5; ++i)
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{"Artikel", QStringLiteral("A%1").arg(i + 1)}, {"Name_AR", namen[i]}, {"Buttontext1", namen[i]},
                       {"Preis1", 3.5 + i}, {"MWST", 1}, {"IstKassaArtikel", 1}, {"IstFavorit", 1}, {"Favoritenreihenfolge", i + 1},
                       {"Suchbegriff", QString::fromLatin1(namen[i]).toUpper()}});
        for (int t = 1; t <= 6; ++t)
            InsertRow(Db(), QStringLiteral("GastroObjekte"),
                      {{"Tischnummer", t}, {"Ort", 1}, {"XPosition", 40 + 140 * (t - 1)}, {"YPosition", 60}, {"ID_TypNr", 1},
                       {"Titel", QStringLiteral("Tisch %1").arg(t)}, {"Gesperrt", 0}, {"Geblockt", 0}});
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", 2}, {"Position_X", 1}, {"Artikel", "A2"}, {"ArtikelName", "Schnitzel"}, {"Preis", 12.5},
                   {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Markierung", "N"}, {"Angestellter", "Anna"},
                   {"ZeitStempel", QDateTime(QDate(2025, 3, 1), QTime(11, 0))}});
    }
    void TearDown() override {
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    // The windows as the floor plan and the till open them; the plan stays open behind the others, as it does
    // while waiters work.
    std::vector<TRestaurantFenster> AlleFenster() {
        return {
            {"Tfrm_tischeverwaltung", [this] { return Plan(); }},
            {"Tfrm_barverkauf_g",
             [] {
                 auto* kasse = new Tfrm_barverkauf_g;
                 kasse->OeffneTisch(2, QStringLiteral("Tisch 2"));
                 return kasse;
             }},
            {"Tfrm_kellnerlogin",
             [] {
                 auto* login = new Tfrm_kellnerlogin;
                 login->FormShow();
                 return login;
             }},
            {"Tfrm_pineingabe", [] { return new Tfrm_pineingabe; }},
            {"Tfrm_beilageninfo",
             [] {
                 auto* info = new Tfrm_beilageninfo;
                 info->SetzeZeile(QStringLiteral("Schnitzel"), 12.5, 12.5, QString());
                 return info;
             }},
            {"Tfrm_guthaben", [] { return new Tfrm_guthaben(2); }},
            {"Tfrm_trinkgeld", [] { return new Tfrm_trinkgeld; }},
            {"Tfrm_artikeltransfer", [this] { return new Tfrm_artikeltransfer(Plan()); }},
            {"Tfrm_tischreservieren", [] { return new Tfrm_tischreservieren; }},
            {"Tfrm_tischerzeugen", [] { return new Tfrm_tischerzeugen; }},
            {"Tfrm_kuechenliste", [] { return new Tfrm_kuechenliste; }},
            {"Tfrm_schankliste", [] { return new Tfrm_schankliste; }},
        };
    }
    Tfrm_tischeverwaltung* Plan() {
        if (!plan) {
            plan = new Tfrm_tischeverwaltung;
            plan->FormShow();
        }
        return plan;
    }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
};

// A button counts as reachable when the whole of it lies inside its window, or inside the visible part of a
// scroll area that can bring it into view.
bool Erreichbar(QWidget* fenster, QAbstractButton* knopf) {
    for (QWidget* w = knopf->parentWidget(); w && w != fenster; w = w->parentWidget())
        if (qobject_cast<QScrollArea*>(w))
            return true;
    const QRect r(knopf->mapTo(fenster, QPoint(0, 0)), knopf->size());
    return fenster->rect().contains(r);
}

// A one-line caption is read in full: a button squeezed below its caption's width or height hides what it does.
bool TextPasst(QAbstractButton* knopf) {
    if (knopf->text().contains(QLatin1Char('\n')))
        return true;
    const QFontMetrics fm(knopf->font());
    const QString text = QString(knopf->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
    return fm.horizontalAdvance(text) <= knopf->width() && fm.height() <= knopf->height();
}

TEST_P(RestaurantFensterTest, EveryWindowFitsALaptopScreenWithItsButtonsInReach) {
    const QString fotos = qEnvironmentVariable("RV_BILDSCHIRMFOTOS");
    const QSize bildschirm(kBildschirmBreite, kBildschirmHoehe);
    for (const TRestaurantFenster& f : AlleFenster()) {
        QPointer<QWidget> w = f.erzeuge();
        ASSERT_TRUE(w) << f.name;
        if (w->isWindow() && w->windowState() & Qt::WindowMaximized)
            w->resize(bildschirm);
        w->show();
        QApplication::processEvents();
        const QSize kleinste = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(kleinste.width(), bildschirm.width()) << f.name;
        EXPECT_LE(kleinste.height(), bildschirm.height()) << f.name;
        EXPECT_LE(w->width(), bildschirm.width()) << f.name;
        EXPECT_LE(w->height(), bildschirm.height()) << f.name;
        // at the window's own size on the laptop's screen
        w->resize(w->size().boundedTo(bildschirm));
        QApplication::processEvents();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (b->isVisibleTo(w) && !b->text().isEmpty()) {
                EXPECT_TRUE(Erreichbar(w, b)) << f.name << " " << b->objectName().toStdString() << " \""
                                              << b->text().toStdString() << "\" outside " << w->width() << "x" << w->height();
                EXPECT_TRUE(TextPasst(b)) << f.name << " " << b->objectName().toStdString() << " \"" << b->text().toStdString()
                                          << "\" cut in " << b->width() << "x" << b->height();
            }
        }
        if (!fotos.isEmpty()) {
            QDir().mkpath(fotos);
            w->raise();
            w->activateWindow();
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(fotos).filePath(QString::fromLatin1(f.name) + QStringLiteral(".png")));
        }
        if (w != plan) {
            w->hide();
            if (w == frm_barverkauf_g)
                continue;  // the till lives on between tables, as it does under the floor plan
            delete w.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The floor plan at each size: every page (the nine rooms and each settings page) keeps each button and field
// inside the window, none over another, every caption whole.
TEST_P(RestaurantFensterTest, TheFloorPlansPagesFitEachScreenWithNothingOverlappingOrCut) {
    Plan()->show();
    QApplication::processEvents();
    const QSize erste = plan->size();
    EXPECT_LE(erste.width(), 1024);
    EXPECT_LE(erste.height(), kBildschirmHoehe);
    // the tiles and pictures of a room, and the tables' markers on the handhelds' screens, stand where the
    // owner put them
    fenstergeometrie::TPruefung pruefung;
    pruefung.Frei = [this](const QWidget* w) {
        for (const TTischRaumSeite* raum : plan->ts)
            if (raum->p->isAncestorOf(w))
                return true;
        for (const QWidget* k = w; k; k = k->parentWidget())
            for (const auto* marken : {&MobilMarken, &AndroidMarken})
                if (k && std::find(marken->begin(), marken->end(), k) != marken->end())
                    return true;
        return false;
    };
    const QStringList fehler = fenstergeometrie::JedeGroesse(plan, QStringLiteral("Tfrm_tischeverwaltung"), pruefung,
                                                             [this](QStringList& f) {
                                                                 f << fenstergeometrie::WortBrueche(plan) << fenstergeometrie::KontrastFehler(plan);
                                                             });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

// The restaurant's windows and the program's messages and questions over the till, on a small and on a laptop
// screen: each title whole in its title bar, each caption readable on the panel it stands on.
TEST_P(RestaurantFensterTest, TitlesFitTheirBarsAndCaptionsReadOnTheirPanels) {
    QStringList fehler;
    for (const TRestaurantFenster& f : AlleFenster()) {
        QPointer<QWidget> w = f.erzeuge();
        ASSERT_TRUE(w) << f.name;
        w->show();
        QApplication::processEvents();
        if (const QString t = fenstergeometrie::TitelAbgeschnitten(w); !t.isEmpty())
            fehler << t;
        for (const QString& k : fenstergeometrie::KontrastFehler(w))
            fehler << QString::fromLatin1(f.name) + QStringLiteral(": ") + k;
        if (w != plan) {
            w->hide();
            if (w != frm_barverkauf_g)
                delete w.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(frm_barverkauf_g);
    // short texts under the program's title, the longest title of the till's questions
    fehler << fenstergeometrie::MeldungsTitelFehlerUeber(frm_barverkauf_g, [] {
        ShowMessage(QStringLiteral("Tisch ist noch aktiv!"));
        AskYesNo(QStringLiteral("Positionen wirklich löschen?"));
        QString nummer;
        InputQuery(QStringLiteral("letzte RKSV-Nummer"), QStringLiteral("bitte Nummer eingeben"), nummer);
        ShowNotice(QStringLiteral("gedruckt"));
    });
    frm_barverkauf_g->hide();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

// Sizes and texts of the windows do not depend on the kind of database.
INSTANTIATE_TEST_SUITE_P(Eingebettet, RestaurantFensterTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
} // namespace

