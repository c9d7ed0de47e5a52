// A restaurant from an empty program folder: the first-run set-up ("Deutschland", "Kassenprogramm Gastronomie")
// through the real start-up, then only the program's own forms: the floor plan makes its first table from the
// types the new database ships with, and the till names the firm entered and has its walk-in customer.

#include "app/programm.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_tischerzeugen.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "shell/erststart.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/frm_firmendaten.h"
#include "shell/frm_hauptfenster.h"
#include "shell/hauptfenster_start.h"
#include "support/testsupport.h"
#include "support/wennmodal.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "support/programmstart.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>
#include <string>

namespace {

// A choice of the first-run dialog: the country (0 Deutschland, 1 Österreich) and the use (0 invoicing, 1 retail
// till, 2 restaurant till).
struct TWahl {
    int land;
    int verwendung;
    const char* name;
};

class GastroErststartTest : public RvTest {
protected:
    virtual TWahl Wahl() const { return {0, 2, "DeutschlandGastronomie"}; }
    void SetUp() override {
        RvTest::SetUp();
        OpenProgramSettings()->clear();
        ClearInstances(true);
        RegisterAllInstances();
        CreateRegisteredInstance(QStringLiteral("dm_datenbank"));
        CreateRegisteredInstance(QStringLiteral("frm_einstellungen"));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(11, 0)));
        w = std::make_unique<Tfrm_hauptfenster>();
        TStartUmgebung umgebung;
        umgebung.StandardDrucker = [] { return QStringLiteral("PDF"); };
        const TWahl gewaehlt = Wahl();
        WennModal<Tfrm_ersteeinstellungen> wahl([gewaehlt](Tfrm_ersteeinstellungen* d) {
            d->gb_inland->SetItemIndex(gewaehlt.land);
            d->gb_verwendenals->SetItemIndex(gewaehlt.verwendung);
            d->btn_uebernehmen->click();
        });
        ASSERT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
        ASSERT_TRUE(wahl.gesehen);
        ASSERT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        w.reset();
        ProgrammStartAbbauen();
        uhr.reset();
        RvTest::TearDown();
    }
    int Zeilen(const QString& tabelle, const QString& bedingung) {
        TQuery q(MainDb(), QStringLiteral("select count(*) as N from ") + tabelle + QStringLiteral(" where ") + bedingung);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }

    std::unique_ptr<FixedClock> uhr;
    std::unique_ptr<Tfrm_hauptfenster> w;
};

// Every choice of the first run makes a database the floor plan can use.
class GastroErststartWahlTest : public GastroErststartTest, public ::testing::WithParamInterface<TWahl> {
protected:
    TWahl Wahl() const override { return GetParam(); }
};

// "Tische usw. anlegen" offers the nine types of a new database, and the first table is made through it.
TEST_P(GastroErststartWahlTest, TheFloorPlanMakesTheFirstTableFromTheShippedTypes) {
    auto* plan = new Tfrm_tischeverwaltung;
    plan->FormShow();
    plan->pc_orte->setCurrentIndex(0);
    plan->btn_erzeugen->click();
    auto* dialog = plan->findChild<Tfrm_tischerzeugen*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tische usw. anlegen"));
    QStringList typen;
    for (int i = 0; i < dialog->dlcb_tischtypen->count(); ++i)
        typen << dialog->dlcb_tischtypen->itemText(i);
    EXPECT_EQ(typen, (QStringList{QStringLiteral("Tisch"), QStringLiteral("Barhocker"), QStringLiteral("Zimmer"), QStringLiteral("Person"),
                                  QStringLiteral("Abfall"), QStringLiteral("Werbung"), QStringLiteral("Personal"), QStringLiteral("Billard"),
                                  QStringLiteral("Kegeln")}));
    QTest::keyClicks(dialog->ed_tischnummer, QStringLiteral("1"));
    dialog->dlcb_tischtypen->setCurrentIndex(0);
    dialog->btn_tischhinzufuegen->click();
    EXPECT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
    ASSERT_TRUE(TischKacheln[1]);
    EXPECT_EQ(TischKacheln[1]->lbl_tischconst->text(), QStringLiteral("Tisch"));
    EXPECT_EQ(Zeilen(QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 1 and Ort = 1 and ID_TypNr = 1")), 1);
    dialog->close();
    plan->accept();
    delete plan;
}

INSTANTIATE_TEST_SUITE_P(Erststart, GastroErststartWahlTest,
                         ::testing::Values(TWahl{0, 2, "DeutschlandGastronomie"}, TWahl{1, 2, "OesterreichGastronomie"},
                                           TWahl{0, 1, "DeutschlandEinzelhandel"}, TWahl{1, 0, "OesterreichFaktura"}),
                         [](const ::testing::TestParamInfo<TWahl>& i) { return std::string(i.param.name); });

// The firm data entered in their form head every receipt of the till (no sample firm), and the till has made
// the walk-in customer its first settlement names.
TEST_F(GastroErststartTest, TheTillNamesTheFirmEnteredAndHasItsWalkInCustomer) {
    {
        Tfrm_firmendaten firma;
        firma.show();
        for (auto [feld, text] : {std::pair{firma.ed_name, "Gasthof Adler"}, std::pair{firma.ed_strasse, "Dorfplatz 3"},
                                  std::pair{firma.ed_plz, "83209"}, std::pair{firma.ed_ort, "Prien"},
                                  std::pair{firma.ed_telefon, "08051 4711"}, std::pair{firma.ed_uid, "DE123456789"}}) {
            feld->selectAll();
            QTest::keyClicks(feld, QString::fromUtf8(text));
        }
        QTest::mouseClick(firma.btn_uebernehmen, Qt::LeftButton);
        EXPECT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
    }
    EXPECT_EQ(Zeilen(QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 0")), 0);
    // the floor plan's start makes the till
    auto* plan = new Tfrm_tischeverwaltung;
    plan->FormShow();
    EXPECT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
    Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
    ASSERT_TRUE(kasse);
    EXPECT_EQ(Zeilen(QStringLiteral("Kundenstamm"), QStringLiteral("Firma = 1 and Kunde = 0")), 1);
    auto feld = [kasse](const char* name) { return kasse->findChild<QLineEdit*>(QLatin1String(name))->text(); };
    EXPECT_EQ(feld("ed_firma"), QStringLiteral("Gasthof Adler"));
    EXPECT_EQ(feld("ed_strasse"), QStringLiteral("Dorfplatz 3"));
    EXPECT_EQ(feld("ed_ort"), QStringLiteral("83209 Prien"));
    EXPECT_EQ(feld("ed_telefon"), QStringLiteral("Tel.: 08051 4711"));
    EXPECT_EQ(feld("ed_firmennummer"), QStringLiteral("DE123456789"));
    // what the receipt, the closing and the DSFinV-K location rows read
    EXPECT_EQ(GastroDruckOptionen.ed_firma, QStringLiteral("Gasthof Adler"));
    EXPECT_EQ(GastroDruckOptionen.ed_firmennummer, QStringLiteral("DE123456789"));
    EXPECT_EQ(kasse->BerichtsOptionen.ed_firma, QStringLiteral("Gasthof Adler"));
    plan->accept();
    delete plan;
}

} // namespace
