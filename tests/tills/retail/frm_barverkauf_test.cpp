#include "kassentest.h"

#include "core/data/dataset.h"
#include "core/rules/numbering.h"
#include "tills/fiscal/fiskalpruefung.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_barverkauf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

class FrmBarverkaufTest : public KassenTest {};

TEST_P(FrmBarverkaufTest, OpeningAFreshInstallationPreparesTheTillAndLogsStartAndEnd) {
    Zeige();
    EXPECT_EQ(kasse->windowTitle(), QStringLiteral("KASSE NR.: 1"));
    EXPECT_EQ(kasse->Bon().ed_periode_bv->text(), QString::number(GetAktuellePeriode(baBarverkauf, 1)));
    EXPECT_EQ(kasse->Bon().ed_periode_bv->text(), QStringLiteral("20240315"));
    for (const char* name : {"cb_drucker", "cb_zufuhr", "cb_druckera4", "cb_zufuhra4", "cb_drucker_kd", "cb_zufuhr_kd", "cb_drucker_ti",
                             "cb_zufuhr_ti"})
        EXPECT_EQ(kasse->findChild<QComboBox*>(QLatin1String(name))->currentText(), QStringLiteral("Default")) << name;
    for (const char* name : {"cb_papier", "cb_papiera4", "cb_papier_kd", "cb_papier_ti"})
        EXPECT_EQ(kasse->findChild<QComboBox*>(QLatin1String(name))->currentText(), QStringLiteral("Custom")) << name;
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty());
    EXPECT_TRUE(kasse->Zahlung().btn_bargeld->isEnabled());
    EXPECT_EQ(kasse->pc_main->currentWidget(), static_cast<QWidget*>(kasse->ts_barverkauf));
    EXPECT_EQ(kasse->pc_main->count(), 8);
    EXPECT_TRUE(Protokolliert(QStringLiteral("KASSENSTART")));
    EXPECT_FALSE(Protokolliert(QStringLiteral("KASSENENDE")));
    Schliesse();
    EXPECT_TRUE(Protokolliert(QStringLiteral("KASSENENDE")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FrmBarverkaufTest, AllDialects(), DialectParamName);
