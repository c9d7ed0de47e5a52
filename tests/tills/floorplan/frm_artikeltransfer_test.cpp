// The dialog that moves lines between tables, over the floor plan and the till: its pages and symbols, the
// move by a click with its messages, and the till's button that opens it.

#include "core/clock.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_artikeltransfer.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/restaurant_instances.h"
#include "tills/floorplan/seite_raum.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrotransfer.h"
#include "tills/rules/tischplan.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Tables 5 "Fenster" (room 1, two lines), 6 "Ecke" (room 1, empty) and bar stool 7 (room 2), the floor plan
// open with room 1 named "Saal" and coloured, the till open on table 5.
class ArtikeltransferTest : public RulesDbTest {
protected:
    const QDateTime kJetzt{QDate(2025, 3, 1), QTime(12, 0)};

    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(kJetzt);
        Session().CurrentPreisart = 1;
        Session().CurrentWaehrungskuerzel.clear();
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", kJetzt.addDays(-1)}, {"ZeitStempelSchank", kJetzt.addDays(-1)},
                                                        {"ZeitStempelGebaeck", kJetzt.addDays(-1)}});
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 2}, {"Bezeichnung", "Barhocker"}, {"Bild", 2}});
        Objekt(5, 1, 120, 80, "Fenster");
        Objekt(6, 1, 0, 300, "Ecke");
        Objekt(7, 2, 400, 200, "Bar", 2);
        Zeile(5, 1, "COLA", 3.0);
        Zeile(5, 2, "SUPPE", 5.5);

        plan = new Tfrm_tischeverwaltung;
        plan->ts_einstellungen->ed_tab[0]->setText(QStringLiteral("Saal"));
        plan->resize(1050, 840);
        plan->FormShow();
        plan->ts[0]->SetFarbe(QColor(Qt::yellow));
        frm_barverkauf_g = new Tfrm_barverkauf_g;
        frm_barverkauf_g->OeffneTisch(5, QStringLiteral("Fenster"));
    }
    void TearDown() override {
        delete dialog;
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        RegisterFormOpener(QStringLiteral("Tfrm_artikeltransfer"), nullptr);
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Objekt(int nr, int ort, int x, int y, const char* titel, int typ = 1) {
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", nr}, {"Ort", ort}, {"XPosition", x}, {"YPosition", y},
                                                          {"ID_TypNr", typ}, {"Titel", titel}, {"Gesperrt", 0}, {"Geblockt", 0}});
    }
    void Zeile(int tisch, int pos, const char* artikel, double preis) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", tisch}, {"Position_X", pos}, {"Artikel", artikel},
                                                             {"Preis", preis}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0},
                                                             {"ZeitStempel", kJetzt}});
    }
    // The dialog as the till's button opens it, built with small (0) or big (1) symbols.
    Tfrm_artikeltransfer* Dialog(int auswahl) {
        dialog = new Tfrm_artikeltransfer(plan, frm_barverkauf_g);
        dialog->rg_auswahl->SetItemIndex(auswahl);
        dialog->lbl_tisch->setText(QStringLiteral("von Fenster"));
        dialog->ed_tisch->setText(QStringLiteral("5"));
        dialog->FormShow();
        return dialog;
    }
    QStringList Artikel(int tisch) {
        QStringList r;
        TQuery q(Db(), QStringLiteral("select Artikel, Position_X from GastroPositionen where Tischnummer = :t order by Position_X"));
        for (q.Param(QStringLiteral("t"), tisch).Open(); !q.Eof(); q.Next())
            r << q.AsString(QStringLiteral("Artikel")) + QLatin1Char('@') + QString::number(q.AsInteger(QStringLiteral("Position_X")));
        return r;
    }
    QStringList Raster() {
        QStringList r;
        const TGastroPositionenModell* m = dm_barverkaeufe_g->tbl_barverkauferfassen;
        for (int row = 0; row < m->rowCount(); ++row)
            r << m->Zeile(row).Artikel;
        return r;
    }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
    QPointer<Tfrm_artikeltransfer> dialog;
};

TEST_P(ArtikeltransferTest, BigTilesStandWhereThePlanHasThemWithTheirAmounts) {
    Tfrm_artikeltransfer* d = Dialog(1);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Artikel Transfer"));
    ASSERT_EQ(d->pc_orte->count(), 10);
    EXPECT_EQ(d->pc_orte->tabText(0), QStringLiteral("Saal"));
    EXPECT_EQ(d->pc_orte->tabText(1), QStringLiteral("Raum 2"));
    EXPECT_EQ(d->pc_orte->tabText(9), QStringLiteral("Einstellungen"));
    EXPECT_EQ(d->p[0]->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_EQ(d->size(), plan->size());  // big tiles take the plan's size

    ttisch* fenster = TransferKacheln[5];
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->parentWidget(), d->p[0]);
    EXPECT_EQ(fenster->pos(), QPoint(120, 80));
    EXPECT_EQ(fenster->lbl_tischconst->text(), QStringLiteral("Fenster"));
    EXPECT_EQ(fenster->lbl_tischnummer->text(), QStringLiteral("5"));
    EXPECT_EQ(fenster->lbl_info2->text(), QStringLiteral("€8,50"));
    EXPECT_EQ(fenster->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(fenster->property("Hint").toString(), QString());
    ASSERT_TRUE(TransferKacheln[6]);
    EXPECT_EQ(TransferKacheln[6]->pos(), QPoint(0, 300));
    EXPECT_EQ(TransferKacheln[6]->palette().color(QPalette::Window), QColor(253, 220, 153));
    ASSERT_TRUE(TransferKacheln[7]);
    EXPECT_EQ(TransferKacheln[7]->parentWidget(), d->p[1]);
    EXPECT_EQ(TransferKacheln[7]->imagetisch->pixmap().toImage(), plan->im_vorlage[2]->pixmap().toImage());
    for (int n : {1, 4, 8})
        EXPECT_FALSE(TransferKacheln[n]) << n;
    EXPECT_FALSE(TransferSymbole[5]);

    // closing frees every symbol, so the next opening builds anew
    d->reject();
    EXPECT_FALSE(TransferKacheln[5]);
    EXPECT_FALSE(TransferKacheln[7]);
}

TEST_P(ArtikeltransferTest, SmallSymbolsAreScaledNumberedAndNameTheirKind) {
    dialog = new Tfrm_artikeltransfer(plan, frm_barverkauf_g);
    dialog->rg_auswahl->SetItemIndex(0);
    dialog->p[0]->resize(500, 400);  // half the plan's client area less its margins
    dialog->FormShow();
    EXPECT_EQ(dialog->pc_orte->tabText(0), QStringLiteral("Saal"));

    QLabel* fenster = TransferSymbole[5];
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->parentWidget(), dialog->p[0]);
    EXPECT_EQ(fenster->text(), QStringLiteral("5"));
    EXPECT_EQ(fenster->size(), QSize(35, 45));
    EXPECT_EQ(fenster->pos(), QPoint(60, 40));  // 120 x 500 / 1000, 80 x 400 / 800
    EXPECT_EQ(fenster->toolTip(), QStringLiteral("Tisch"));
    ASSERT_TRUE(TransferSymbole[7]);
    EXPECT_EQ(TransferSymbole[7]->parentWidget(), dialog->p[1]);
    EXPECT_EQ(TransferSymbole[7]->property("Hint").toString(), QStringLiteral("Barhocker"));
    EXPECT_FALSE(TransferKacheln[5]);
}

TEST_P(ArtikeltransferTest, AClickMovesTheTickedLinesAndRefreshesBothSides) {
    // the waiter unticks the soup: only the cola moves
    TQuery(Db(), QStringLiteral("update GastroPositionen set MengeAbrechnen = 0 where Artikel = 'SUPPE'")).ExecSQL();
    dm_barverkaeufe_g->Aktualisieren();
    Tfrm_artikeltransfer* d = Dialog(0);

    // the source's own symbol
    prompts->Expect(QStringLiteral("Sie können nicht auf denselben Tisch transferieren!"));
    d->Panel3Click(TransferSymbole[5]);
    // the question answered No
    prompts->Expect(QStringLiteral("Artikeln transferieren nach\r\nTisch Nr. 6"), mrNo);
    d->Panel3Click(TransferSymbole[6]);
    EXPECT_EQ(Artikel(5), QStringList({"COLA@1", "SUPPE@2"}));
    // a target a phone holds
    TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 1 where Tischnummer = 6")).ExecSQL();
    prompts->Expect(QStringLiteral("Artikeln transferieren nach"), mrYes).Expect(kTischGesperrt);
    d->Panel3Click(TransferSymbole[6]);
    EXPECT_EQ(Artikel(5), QStringList({"COLA@1", "SUPPE@2"}));
    EXPECT_EQ(d->result(), 0);
    TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 0 where Tischnummer = 6")).ExecSQL();

    prompts->Expect(QStringLiteral("Artikeln transferieren nach\r\nTisch Nr. 6"), mrYes);
    d->Panel3Click(TransferSymbole[6]);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Artikel(6), QStringList({"COLA@1"}));
    EXPECT_EQ(Artikel(5), QStringList({"SUPPE@2"}));
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    // the till shows what stays, ticked again; the plan's target tile shows its new amount
    EXPECT_EQ(Raster(), QStringList({"SUPPE"}));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = Menge")), 2);
    ASSERT_TRUE(TischKacheln[6]);
    EXPECT_EQ(TischKacheln[6]->lbl_info2->text(), QStringLiteral("€3,00"));
    EXPECT_EQ(TischKacheln[6]->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(GetZeitStempelKueche(Db()), kJetzt);
}

TEST_P(ArtikeltransferTest, AFailedMoveKeepsTheDialogOpenAndTheLinesOnTheSource) {
    Tfrm_artikeltransfer* d = Dialog(1);
    // the grid still shows the soup, which another till settled meanwhile
    TQuery(Db(), QStringLiteral("delete from GastroPositionen where Artikel = 'SUPPE'")).ExecSQL();
    prompts->Expect(QStringLiteral("Artikeln transferieren nach\r\n Nr. 7"), mrYes)
        .Expect(QStringLiteral("Die Position 2 von Tisch 5 wurde inzwischen geändert oder abgerechnet."));
    d->Panel3Click(TransferKacheln[7]);
    EXPECT_EQ(prompts->Remaining(), 0);
    // the loser of the race reads the reason itself, not the general error box around it
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Ein Fehler ist aufgetreten!")));
    EXPECT_EQ(Artikel(5), QStringList({"COLA@1"}));
    EXPECT_TRUE(Artikel(7).isEmpty());
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(Raster(), QStringList({"COLA"}));  // the grid shows the table as it stands now
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Gastroartikeltransfer %'")), 1);
}

TEST_P(ArtikeltransferTest, TheTillsButtonAsksTheLevelAndTheOptionFirst) {
    int geoeffnet = 0;
    RegisterFormOpener(QStringLiteral("Tfrm_artikeltransfer"), [&](const QString& seite) {
        ++geoeffnet;
        EXPECT_EQ(seite, QStringLiteral("modal"));
    });
    Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
    kasse->btn_transferClick();
    EXPECT_EQ(geoeffnet, 1);

    kasse->ApplyKassaGesperrt();
    prompts->Expect(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    kasse->btn_transferClick();
    EXPECT_EQ(geoeffnet, 1);
    kasse->ApplyKassaVoll();

    kasse->Optionen.cb_artikelverschieben = false;
    kasse->FormShow();
    EXPECT_FALSE(kasse->btn_transfer->isEnabled());
    kasse->btn_transferClick();
    EXPECT_EQ(geoeffnet, 1);
    kasse->Optionen.cb_artikelverschieben = true;

    // lines on the table, none ticked: the waiter is told, nothing opens and nothing moves
    kasse->btn_uebernehmenClick();  // "Nichts anhak."
    prompts->Expect(kTransferNichtsAngehakt);
    kasse->btn_transferClick();
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Artikel(5), QStringList({"COLA@1", "SUPPE@2"}));
    kasse->btn_allesabrechnenClick();

    TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
    dm_barverkaeufe_g->Aktualisieren();
    prompts->Expect(kTransferKeineDaten);
    kasse->btn_transferClick();
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(prompts->Remaining(), 0);

    // the program's own registration opens the dialog
    RegisterRestaurantInstances();
    EXPECT_TRUE(HasFormOpener(QStringLiteral("Tfrm_artikeltransfer")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikeltransferTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
