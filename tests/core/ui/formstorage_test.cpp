#include "core/ui/formstorage.h"
#include "core/ui/frm_virtual.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSettings>

class FormStorageTest : public RvTest {};

TEST_F(FormStorageTest, OnlyTheFirstArgumentInThreeSpellingsSelectsPortableMode) {
    struct Case { QStringList args; bool portable; };
    const Case cases[] = {
        {{"prog"}, false},
        {{"prog", "TRUE"}, true},
        {{"prog", "True"}, true},
        {{"prog", "true"}, true},
        {{"prog", "tRUE"}, false},
        {{"prog", "yes"}, false},
        {{"prog", "1"}, false},
        {{"prog", "x", "true"}, false},
        {{"prog", " true"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPortableModeArgument(c.args), c.portable) << c.args.join(QLatin1Char(' ')).toStdString();
}

TEST_F(FormStorageTest, ApplyIniPlacementRedirectsEveryStorageToTheIniBesideTheProgram) {
    QWidget form;
    auto* placement = new TFormPlacement(&form, QStringLiteral("fp_1"));
    auto* storage = new TFormStorage(&form, QStringLiteral("fs_1"));
    auto* check = new QCheckBox(&form);
    check->setObjectName(QStringLiteral("cb_x"));
    storage->StoredProps = {QStringLiteral("cb_x.checked")};

    ApplyIniPlacement(&form);
    const QString ini = home->file(QStringLiteral("Einstellungen.ini"));
    for (TFormPlacement* p : {placement, static_cast<TFormPlacement*>(storage)}) {
        EXPECT_FALSE(p->UseRegistry);
        EXPECT_EQ(p->IniFileName, ini);
    }
    EXPECT_FALSE(QFile::exists(ini));  // created by the first store, not before
    check->setChecked(true);
    storage->Save();
    ASSERT_TRUE(QFile::exists(ini));
    QSettings s(ini, QSettings::IniFormat);
    EXPECT_TRUE(s.value(QStringLiteral("QWidget/cb_x.checked")).toBool());

    check->setChecked(false);
    storage->Load();
    EXPECT_TRUE(check->isChecked());
}

TEST_F(FormStorageTest, TillSettingsHolderReadsWhatTheTillsStored) {
    Tfrm_virtual holder;
    EXPECT_EQ(holder.cb_drucker->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(holder.cb_papier->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(holder.cb_zufuhra4->currentText(), QStringLiteral("Default"));
    EXPECT_FALSE(holder.sw_kassenbuch->isChecked());
    EXPECT_FALSE(holder.sw_kassenbuchg->isChecked());
    EXPECT_FALSE(holder.fs_barverkauf->Active);

    // What the retail and restaurant tills store under their own sections.
    {
        auto store = OpenProgramSettings();
        store->setValue(QStringLiteral("Tfrm_barverkauf/cb_drucker.currentText"), QStringLiteral("EPSON_TM"));
        store->setValue(QStringLiteral("Tfrm_barverkauf/sw_kassenbuch.checked"), true);
        store->setValue(QStringLiteral("Tfrm_barverkauf_g/sw_kassenbuchg.checked"), true);
    }
    holder.LoadBarverkauf();
    EXPECT_EQ(holder.cb_drucker->currentText(), QStringLiteral("EPSON_TM"));
    EXPECT_TRUE(holder.sw_kassenbuch->isChecked());
    EXPECT_FALSE(holder.sw_kassenbuchg->isChecked());
    holder.LoadBarverkaufG();
    EXPECT_TRUE(holder.sw_kassenbuchg->isChecked());
}

TEST_F(FormStorageTest, PortableHolderUsesTheIniFile) {
    Session().CommandLineIniMode = true;
    {
        QSettings ini(home->file(QStringLiteral("Einstellungen.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Tfrm_barverkauf/cb_papier.currentText"), QStringLiteral("Roll 80mm"));
    }
    Tfrm_virtual holder;
    EXPECT_FALSE(holder.fs_barverkauf->UseRegistry);
    holder.LoadBarverkauf();
    EXPECT_EQ(holder.cb_papier->currentText(), QStringLiteral("Roll 80mm"));
}
