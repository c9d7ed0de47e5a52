#include "core/ui/formstorage.h"
#include "core/ui/anfangsgroesse.h"
#include "core/ui/frm_auswahlfenster.h"
#include "core/ui/frm_datumsuebergabe.h"
#include "core/ui/frm_kundematchcodeliste.h"
#include "core/ui/frm_virtual.h"
#include "core/secrets.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <functional>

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

// A secret property (a waiter key's number) never stands in the settings: saved into the secret store, read
// back from it by the next form, and a value an older version left in the clear is moved there at the load.
TEST_F(FormStorageTest, SecretPropertiesLiveInTheSecretStoreOnly) {
    const QString eintrag = QStringLiteral("Tfrm_schloss/ed_schloss1.text");
    const auto formular = [](QWidget& form) {
        form.setObjectName(QStringLiteral("Tfrm_schloss"));
        auto* storage = new TFormStorage(&form, QStringLiteral("fs_1"));
        storage->IniSection = QStringLiteral("Tfrm_schloss");
        auto* feld = new QLineEdit(&form);
        feld->setObjectName(QStringLiteral("ed_schloss1"));
        storage->SecretProps = {QStringLiteral("ed_schloss1.text")};
        return std::pair{storage, feld};
    };
    {
        // an older version kept the number in the clear
        auto store = OpenProgramSettings();
        store->setValue(eintrag, QStringLiteral("0123456789ABCDEF"));
    }
    {
        QWidget form;
        const auto [storage, feld] = formular(form);
        storage->Load();
        EXPECT_EQ(feld->text(), QStringLiteral("0123456789ABCDEF"));
        EXPECT_FALSE(OpenProgramSettings()->contains(eintrag));
        EXPECT_EQ(ReadSecret(eintrag), QStringLiteral("0123456789ABCDEF"));
        feld->setText(QStringLiteral("FEDCBA9876543210"));
        storage->Save();
    }
    EXPECT_FALSE(OpenProgramSettings()->contains(eintrag));
    EXPECT_EQ(ReadSecret(eintrag), QStringLiteral("FEDCBA9876543210"));
    EXPECT_EQ(RedactSecrets(QStringLiteral("Schlüssel FEDCBA9876543210")), QStringLiteral("Schlüssel ***"));
    {
        QWidget form;
        const auto [storage, feld] = formular(form);
        storage->Load();
        EXPECT_EQ(feld->text(), QStringLiteral("FEDCBA9876543210"));
        feld->clear();
        storage->Save();
    }
    EXPECT_EQ(ReadSecret(eintrag, QStringLiteral("keiner")), QStringLiteral("keiner"));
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

// Every dialog that keeps its place: moved and sized by the user, closed, and made anew (as the next run
// makes it), it comes back where it was, in the user's settings store or in the portable ini.
class FormPlacementTest : public RvTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FormPlacementTest, ADialogComesBackAtTheSizeAndPlaceItWasClosedAt) {
    const bool portable = GetParam();
    Session().CommandLineIniMode = portable;
    struct Form { const char* name; std::function<QDialog*()> make; QRect where; };
    const Form forms[] = {
        {"Tfrm_datumsuebergabe", [] { return new Tfrm_datumsuebergabe(); }, QRect(50, 60, 411, 222)},
        {"Tfrm_auswahlfenster", [] { return new Tfrm_auswahlfenster(); }, QRect(50, 60, 411, 222)},
        // the grid's columns need more room than the small dialogs
        {"Tfrm_kundematchcodeliste", [] { return new Tfrm_kundematchcodeliste(); }, QRect(50, 60, 711, 322)},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const QString key = QString::fromLatin1(f.name) + QStringLiteral("/Placement");
        OpenSettingsStore(true, QString())->remove(key);  // the user's store lives as long as the test program
        {
            QPointer<QDialog> d = f.make();
            d->show();
            d->setGeometry(f.where);
            d->close();
            delete d.data();
        }
        QPointer<QDialog> d = f.make();
        EXPECT_NE(d->geometry(), f.where);  // nothing is read before the form shows
        d->show();
        EXPECT_EQ(d->geometry(), f.where);
        d->hide();
        delete d.data();
        QSettings ini(home->file(QStringLiteral("Einstellungen.ini")), QSettings::IniFormat);
        EXPECT_EQ(ini.contains(key), portable);
        EXPECT_EQ(OpenSettingsStore(true, QString())->contains(key), !portable);
    }
}

// A place stored on a larger screen (or by a form that could not be narrower then) comes back inside this
// screen's work area: no wider or taller than it, its title bar on the screen.
TEST_F(FormStorageTest, APlacementLargerThanTheScreenComesBackInsideItsWorkArea) {
    const QString key = QStringLiteral("Tfrm_datumsuebergabe/Placement");
    OpenSettingsStore(true, QString())->remove(key);
    const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QPointer<QDialog> d = new Tfrm_datumsuebergabe();
        d->show();
        d->setGeometry(QRect(frei.left() - 40, frei.top() - 30, frei.width() + 300, frei.height() + 200));
        d->close();
        delete d.data();
    }
    QPointer<QDialog> d = new Tfrm_datumsuebergabe();
    d->show();
    EXPECT_TRUE(frei.contains(d->geometry())) << d->geometry().x() << "," << d->geometry().y() << " " << d->width() << "x"
                                              << d->height();
    d->hide();
    delete d.data();
    OpenSettingsStore(true, QString())->remove(key);
}

// A window placed before it is shown: centred in the work area as it will show, and a window nobody gave a size
// still takes the size of its layout when it shows (placing it does not freeze the size it had before).
TEST_F(FormStorageTest, AWindowPlacedBeforeItIsShownKeepsTheSizeOfItsLayout) {
    const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    auto* text = new QLabel(QStringLiteral("Eine Zeile, die breiter ist als ein Fenster, dem niemand eine Größe gab, "
                                           "und noch ein gutes Stück länger."),
                            &d);
    layout->addWidget(text);
    ImArbeitsbereich(&d);
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.size(), d.sizeHint());
    EXPECT_TRUE(frei.contains(d.geometry()));

    // one that has its size keeps it and lies centred as placed
    QDialog e;
    e.resize(400, 300);
    ImArbeitsbereich(&e);
    e.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(e.size(), QSize(400, 300));
    EXPECT_EQ(e.geometry().center(), frei.center());
}

INSTANTIATE_TEST_SUITE_P(Ablage, FormPlacementTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Portabel" : "Einstellungsspeicher"; });

TEST_F(FormStorageTest, AHolderOfAnotherFormsValuesNeverStoresItsOwnPlacement) {
    Tfrm_virtual holder;
    holder.sw_kassenbuch->setChecked(true);
    holder.fs_barverkauf->Save();
    auto store = OpenProgramSettings();
    EXPECT_TRUE(store->value(QStringLiteral("Tfrm_barverkauf/sw_kassenbuch.checked")).toBool());
    EXPECT_FALSE(store->contains(QStringLiteral("Tfrm_barverkauf/Placement")));
}
