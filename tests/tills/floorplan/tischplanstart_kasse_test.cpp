// What the floor plan's start-up fills in the restaurant till: the cash-book lists from the database and the
// till's presets, the till's settings stored after a ready signing card (read back by a new till), and the
// export page; on the three databases.

#include "core/clock.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "support/rulesdb.h"
#include "tills/rules/handybruecke.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/restaurant/seite_g_exporte.h"
#include "tills/restaurant/seite_g_kassenbuch.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>

namespace {

class TischplanStartKasseTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{"ServerFuerMobileKasseAktiv", 0}});
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Wirt"}});
        Saetze(QDate(2000, 1, 1), 20, 10, 13, 0);
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 5}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", "Fenster"}, {"XPosition", 120},
                                                          {"YPosition", 80}, {"Gesperrt", 0}, {"Geblockt", 0}});
        Vergessen();
    }
    void TearDown() override {
        delete plan.data();
        HandyBruecke().Beenden();
        GastroTSE.reset();
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        Vergessen();
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // what earlier plans and tills of the run stored
    static void Vergessen() {
        auto store = OpenSettingsStore(true, QString());
        store->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        store->remove(QStringLiteral("Tfrm_barverkauf_g"));
    }
    void Saetze(const QDate& ab, double a, double b, double c, double d) {
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", ab}, {"MWST_A", a}, {"MWST_B", b}, {"MWST_C", c}, {"MWST_D", d}});
    }
    // A plan opened as the main window opens it, the till created first when missing; the till's fiscal
    // settings as `anpassen` sets them.
    bool Oeffnen() {
        if (!frm_barverkauf_g)
            CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
        delete plan.data();
        plan = new Tfrm_tischeverwaltung;
        plan->StartDatenAnpassen = [this](TTischplanStartDaten& d) {
            if (anpassen)
                anpassen(d);
        };
        return plan->StartAblauf();
    }
    void Schliessen() {
        plan->accept();
        delete plan.data();
    }
    TGastroSeiteKassenbuch& K() { return *frm_barverkauf_g->Kassenbuch(); }
    static QStringList Eintraege(const QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    static QList<double> Werte(const QComboBox* c) {
        QList<double> l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemData(i).toDouble();
        return l;
    }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
    std::function<void(TTischplanStartDaten&)> anpassen;
};

TEST_P(TischplanStartKasseTest, TheStartFillsTheCashBookListsAndTheNextStartShowsNewRatesAndPresets) {
    ASSERT_TRUE(Oeffnen());
    ASSERT_TRUE(frm_barverkauf_g && frm_barverkauf_g->Kassenbuch());
    EXPECT_EQ(Werte(K().ed_mwstsatz), (QList<double>{20, 10, 13, 0}));
    EXPECT_EQ(K().ed_mwstsatz->itemText(0), FormatFloat(QStringLiteral(",0.00;-,0.00"), 20));
    EXPECT_EQ(K().ed_mwstsatz->currentIndex(), -1);  // nothing chosen
    EXPECT_TRUE(Eintraege(K().ed_einlage).isEmpty());
    EXPECT_EQ(K().ed_vondatum_k->date(), QDate(2026, 12, 15));
    EXPECT_EQ(K().ed_bisdatum_k->date(), QDate(2026, 12, 15));

    // a rate in force from yesterday and new presets of the till; a rate of tomorrow is not today's
    Saetze(QDate(2026, 12, 14), 19, 7, 0, 5.5);
    Saetze(QDate(2026, 12, 16), 21, 8, 1, 2);
    K().me_vorgangeinlagen->setPlainText(QStringLiteral("Wechselgeld\nEinlage Chef\n"));
    K().me_vorgangentnahmen->setPlainText(QStringLiteral("Trinkgeld Personal\r\nBank"));
    K().ed_vondatum_k->setDate(QDate(2026, 1, 1));
    frm_barverkauf_g->FormStorage1->Save();
    Schliessen();
    // the till lives on between openings of the plan; a new till reads its presets from the storage
    delete frm_barverkauf_g;
    ASSERT_TRUE(Oeffnen());
    EXPECT_EQ(Werte(K().ed_mwstsatz), (QList<double>{19, 7, 0, 5.5}));
    EXPECT_EQ(K().ed_mwstsatz->itemText(3), FormatFloat(QStringLiteral(",0.00;-,0.00"), 5.5));
    EXPECT_EQ(Eintraege(K().ed_einlage), (QStringList{QStringLiteral("Wechselgeld"), QStringLiteral("Einlage Chef")}));
    EXPECT_EQ(Eintraege(K().ed_entnahme), (QStringList{QStringLiteral("Trinkgeld Personal"), QStringLiteral("Bank")}));
    EXPECT_EQ(K().ed_vondatum_k->date(), QDate(2026, 12, 15));
    EXPECT_EQ(K().ed_mwstsatz->currentIndex(), -1);
}

TEST_P(TischplanStartKasseTest, AReadyCardsDataAreStoredWithTheTillsSettingsAndReadBackByTheNextStart) {
    QList<TRksvKartendaten> gesehen;  // what each start handed to the card check
    bool bereit = false;
    anpassen = [&](TTischplanStartDaten& d) {
        d.sw_rksv2017 = true;
        d.Kartenpruefung = [&](const TRksvKartendaten& bisher) {
            gesehen << bisher;
            TRksvKartenpruefung p;
            p.Bereit = bereit;
            p.Meldung = QStringLiteral("Keine Karte gefunden!");
            p.Karte = bisher;
            // the tool reads only what is still empty
            if (p.Karte.ZdaID.isEmpty())
                p.Karte.ZdaID = QStringLiteral("AT1");
            if (p.Karte.ZertifikatSeriennummerHex.isEmpty())
                p.Karte.ZertifikatSeriennummerHex = QStringLiteral("4F2A");
            p.Gueltigkeit = QDate(2027, 3, 31);
            return p;
        };
    };
    // a card error stops the start-up: nothing is stored, the warning stays
    prompts->Expect(QStringLiteral("Keine Karte gefunden!"));
    EXPECT_FALSE(Oeffnen());
    EXPECT_FALSE(plan->lbl_rksv->isHidden());
    Schliessen();
    delete frm_barverkauf_g;

    bereit = true;
    ASSERT_TRUE(Oeffnen());
    EXPECT_TRUE(plan->lbl_rksv->isHidden());
    EXPECT_EQ(frm_barverkauf_g->findChild<QLineEdit*>(QStringLiteral("ed_zda"))->text(), QStringLiteral("AT1"));
    Schliessen();

    // a new till (as after a restart of the program) has the card's data, and the check is handed them
    delete frm_barverkauf_g;
    ASSERT_TRUE(Oeffnen());
    ASSERT_EQ(gesehen.size(), 3);
    EXPECT_TRUE(gesehen[0].ZdaID.isEmpty());
    EXPECT_TRUE(gesehen[1].ZdaID.isEmpty());
    EXPECT_EQ(gesehen[2].ZdaID, QStringLiteral("AT1"));
    EXPECT_EQ(gesehen[2].ZertifikatSeriennummerHex, QStringLiteral("4F2A"));
    EXPECT_EQ(frm_barverkauf_g->AbrechnungsOptionen.ZdaID, QStringLiteral("AT1"));
}

TEST_P(TischplanStartKasseTest, TheStartOpensTheTillsExportPagesOnTheTseExport) {
    ASSERT_TRUE(Oeffnen());
    ASSERT_TRUE(frm_barverkauf_g && frm_barverkauf_g->pc_exporte);
    TGastroExporte* e = frm_barverkauf_g->pc_exporte;
    EXPECT_EQ(e->currentWidget(), e->ts_export_tse);
    e->setCurrentWidget(e->ts_export_dsfinv);
    Schliessen();
    ASSERT_TRUE(Oeffnen());
    EXPECT_EQ(e->currentWidget(), e->ts_export_tse);
}

// A TSE that starts whenever asked: the start-up only counts how often it was made.
class TBereiteTse : public TKassenTse {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {true, QString(), {}, QString()}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override { return {}; }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray&, const QString&) override { return {}; }
};

// With KassenSichV the floor plan starts no TSE for rates whose every class has no slot in the process data:
// 10,00 in class C at 16 % would be signed as nothing. The rates of the day decide.
TEST_P(TischplanStartKasseTest, AVatSetupTheTseCannotRecordIsRefusedAtTheStart) {
    int tseErzeugt = 0;
    anpassen = [&](TTischplanStartDaten& d) {
        d.sw_kassensichv = true;
        d.ed_kassenID2 = QStringLiteral("KASSE1");
        d.TseFabrik = [&tseErzeugt]() -> std::unique_ptr<TKassenTse> {
            ++tseErzeugt;
            return std::make_unique<TBereiteTse>();
        };
    };
    Saetze(QDate(2026, 1, 1), 19, 7, 16, 0);
    const QString keinPlatz = QStringLiteral("MwSt C (16 %): Ein Betrag zum Steuersatz 16 % kann in der TSE nicht aufgezeichnet werden!");
    prompts->Expect(keinPlatz);
    EXPECT_FALSE(Oeffnen());
    EXPECT_EQ(tseErzeugt, 0);
    EXPECT_FALSE(GastroTSE);
    EXPECT_EQ(prompts->Remaining(), 0);
    Schliessen();

    Saetze(QDate(2026, 12, 1), 19, 7, 10.7, 0);
    EXPECT_TRUE(Oeffnen());
    EXPECT_EQ(tseErzeugt, 1);
    EXPECT_TRUE(GastroTSE);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TischplanStartKasseTest, AllDialects(), DialectParamName);

} // namespace
