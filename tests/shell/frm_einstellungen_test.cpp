/*
 * Drives the settings form through its whole life: restore, start copy, clicks, key presses, close
 * and the next start. Values come from the program settings, the folder settings and the secret
 * store into the controls, from the controls into Session(), and at a save or close back into the
 * stores. Tests that check storage therefore destroy the form and open a fresh one, so that what
 * they read can only have come from the stores. Rights in Session().UserRights have to be set
 * before the form is shown, and expected messages have to be announced to prompts before the
 * action that raises them.
 */
#include "core/ordnerspeicher.h"
#include "core/secrets.h"
#include "shell/frm_einstellungen.h"

#include "core/report/druckerwahl.h"
#include "core/ui/druckerwahlfeld.h"
#include "core/ui/formstorage.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "shell/ordnereinstellungen.h"
#include "shell/shell_instances.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "shelltest.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {
// Every file the native settings store of this test run may have written.
QByteArray NativeStoreContents() {
    // QSettings may keep writes in memory, so the store is synchronised before its file is read as
    // raw bytes. Raw bytes let a caller search for a text under whatever key it might have been
    // written. A file that cannot be opened counts as empty.
    auto store = OpenSettingsStore(true, QString());
    store->sync();
    QFile f(store->fileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Gives each test a form that starts from its built-in defaults, with all rights granted, so a
// test only has to take away the right it is about.
class FrmEinstellungenTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        // Leftover values of this group would be restored over the defaults that the tests compare
        // with.
        OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_einstellungen"));
        // The password is not among the stored form values, so removing the settings group does
        // not clear it; it has to be emptied separately.
        WriteDatenbankPasswort(QString());
        GrantAllRights();
        SetPdfRichTextAlsImage(true);
    }
    void TearDown() override {
        // The form goes first, so that nothing it does while being destroyed can write into the
        // stores after they were cleared, and so that it does not outlive what the base class
        // tears down.
        form.reset();
        OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_einstellungen"));
        WriteDatenbankPasswort(QString());
        RvTest::TearDown();
    }
    // Builds the form and restores its values as two separate steps. The returned pointer is owned
    // by the member and dangles after form.reset(). The assignment constructs the new form before
    // it deletes an old one, which is why tests that reopen the form reset it first and never have
    // two alive.
    Tfrm_einstellungen* Open() {
        form = std::make_unique<Tfrm_einstellungen>();
        form->RestoreSettings();
        return form.get();
    }
    std::unique_ptr<Tfrm_einstellungen> form;
};

TEST_F(FrmEinstellungenTest, EveryNamedControlExistsWithItsKindAndDefault) {
    Tfrm_einstellungen* f = Open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(frm_einstellungen, f);

    struct Case {
        const char* name;
        const char* kind;
        const char* property;  // nullptr: only the kind is checked
        // A QVariant lets one table carry bool, int, double, text and colour defaults; rows
        // without a property leave it empty.
        QVariant value;
    };
    const Case cases[] = {
        {"pc_einstellungen", "QTabWidget", nullptr, {}},
        {"ts_einstellungen", "QWidget", nullptr, {}},
        {"ts_firmendaten", "QWidget", nullptr, {}},
        {"pc_firma", "QTabWidget", nullptr, {}},
        {"ts_subfirma", "QWidget", nullptr, {}},
        {"ts_neue_perioden", "QWidget", nullptr, {}},
        {"ts_datenbanken", "QWidget", nullptr, {}},
        {"ts_mehrbenutzer", "QWidget", nullptr, {}},
        {"ts_clientserver", "QWidget", nullptr, {}},
        {"ts_fileserver", "QWidget", nullptr, {}},
        {"ts_sonstiges", "QWidget", nullptr, {}},
        {"ts_sonstiges2", "QWidget", nullptr, {}},
        {"ts_drucker", "QWidget", nullptr, {}},
        {"btn_help", "QPushButton", nullptr, {}},
        {"btn_schliessen", "QPushButton", "text", QStringLiteral("Schliessen")},
        {"fs_einstellungen", "TFormStorage", nullptr, {}},
        {"fs_verbindung", "TFormStorage", nullptr, {}},
        {"cb_focusfarbe", "TColorBox", "colorValue", QColor(0x00, 0xFF, 0xFF)},
        {"ed_mwstmerken", "QLineEdit", "text", QStringLiteral("MwSt")},
        {"cb_periode", "QCheckBox", "checked", false},
        {"cb_mwstsymbolanzeigen", "QCheckBox", "checked", false},
        {"cb_falzlinien", "QCheckBox", "checked", false},
        {"cb_kassaoeffnen", "QCheckBox", "checked", false},
        {"cb_gastrokassaoeffnen", "QCheckBox", "checked", false},
        {"cb_uebersetzungshinweis", "QCheckBox", "checked", false},
        {"cb_kleinunternehmer", "QCheckBox", "checked", false},
        {"cb_betragnullnichtanzeigen", "QCheckBox", "checked", false},
        {"cb_smtp", "QCheckBox", "checked", false},
        {"cb_kellneranmeldung", "QCheckBox", "checked", false},
        {"cb_fenstergmaximiertohneleiste", "QCheckBox", "checked", false},
        {"cb_htmlhilfe", "QCheckBox", "checked", true},
        {"rg_emailversand", "TRadioGroup", "itemIndex", 1},
        {"cb_groessenschemaoeffnen", "QCheckBox", "checked", true},
        {"ed_block_a", "QDoubleSpinBox", "value", 0.0},
        {"ed_block_b", "QDoubleSpinBox", "value", 0.0},
        {"ed_block_c", "QDoubleSpinBox", "value", 0.0},
        {"ed_block_d", "QDoubleSpinBox", "value", 0.0},
        {"cb_pdf_richtext_als_immage", "QCheckBox", "checked", true},
        {"cb_groessensynchron", "QCheckBox", "checked", true},
        {"cb_KundenNummerAmEnde", "QCheckBox", "checked", false},
        {"cb_datenvonReempf", "QCheckBox", "checked", false},
        {"cb_artikelnichtladen", "QCheckBox", "checked", false},
        {"cb_kundennichtladen", "QCheckBox", "checked", false},
        {"cb_ReportDurchlauf", "QCheckBox", "checked", true},
        {"cb_kassavollbild", "QCheckBox", "checked", false},
        {"cb_nachfragen_ob_einstellungen_speichern", "QCheckBox", "checked", true},
        {"cb_erweitertefunktionen", "QCheckBox", "checked", false},
        {"cb_lagerinsminusbuchen", "QCheckBox", "checked", true},
        {"cb_uebersetzungoberflaeche", "QCheckBox", "checked", false},
        {"cb_zahlenformat", "QCheckBox", "checked", true},
        {"cb_erfassungueberallrein", "QCheckBox", "checked", false},
        {"cb_drucker_ett", "QComboBox", "currentText", QStringLiteral("Default")},
        {"cb_papier_ett", "QComboBox", "currentText", QStringLiteral("Custom")},
        {"cb_zufuhr_ett", "QComboBox", "currentText", QStringLiteral("Default")},
        {"cb_tolvan_aktivieren", "QCheckBox", "checked", false},
        {"sw_client_server", "QCheckBox", "checked", false},
        {"rg_servertyp", "TRadioGroup", "itemIndex", 1},
        {"rg_sqlserverauthentifizierung", "TRadioGroup", "itemIndex", 1},
        {"ed_servername", "QLineEdit", "text", QString()},
        {"ed_port", "QLineEdit", "text", QString()},
        {"ed_datenbankname", "QLineEdit", "text", QStringLiteral("RudadaVidezad")},
        {"ed_benutzer", "QLineEdit", "text", QString()},
        {"ed_passwort", "QLineEdit", "text", QString()},
        {"ed_connection", "QLineEdit", "text", QString()},
        {"l1", "QLabel", "text", QStringLiteral("Servername")},
        {"l2", "QLabel", "text", QStringLiteral("Benutzer")},
        {"l3", "QLabel", "text", QStringLiteral("Passwort")},
        {"l4", "QLabel", nullptr, {}},
        {"l5", "QLabel", nullptr, {}},
        {"l6", "QLabel", nullptr, {}},
        {"me_abfragestrings", "QPlainTextEdit", nullptr, {}},
        {"ed_netzlaufwerkordner", "QLineEdit", "text", QString()},
        {"rg_mehrbenutzer_access", "TRadioGroup", "itemIndex", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Searching for QObject instead of QWidget also finds the two TFormStorage objects, which
        // are looked up by name like the controls.
        QObject* o = f->findChild<QObject*>(QString::fromLatin1(c.name));
        ASSERT_NE(o, nullptr);
        // Compares the exact class name. A subclass of the named kind would fail here, although
        // qobject_cast would accept it.
        EXPECT_STREQ(o->metaObject()->className(), c.kind);
        if (c.property) {
            EXPECT_EQ(o->property(c.property), c.value);
        }
    }
    // The slots count from 1 to 10, in the object names as well as in MenueEdit and DatenbankEdit.
    // Each slot has a default menu caption, but only slot 1 has a default database name, and the
    // names start out locked.
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        QLineEdit* menue = f->findChild<QLineEdit*>(QStringLiteral("ed_menue%1").arg(n));
        QLineEdit* name = f->findChild<QLineEdit*>(QStringLiteral("ed_datenbank%1").arg(n));
        ASSERT_NE(menue, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(menue, f->MenueEdit(n));
        EXPECT_EQ(name, f->DatenbankEdit(n));
        EXPECT_EQ(menue->text(), QStringLiteral("Datenbank Firma %1").arg(n));
        EXPECT_EQ(name->text(), n == 1 ? QStringLiteral("RudadaVidezad") : QString());
        EXPECT_TRUE(name->isReadOnly());
    }
    EXPECT_EQ(f->ed_passwort->echoMode(), QLineEdit::Password);
    // the kind of server is the owner's choice, named as the program knows them
    EXPECT_FALSE(f->rg_servertyp->isHidden());
    EXPECT_EQ(f->rg_servertyp->Button(0)->text(), QStringLiteral("MariaDB (MySQL)"));
    EXPECT_EQ(f->rg_servertyp->Button(1)->text(), QStringLiteral("PostgreSQL"));
    // The form is not shown in this test, so isVisible() would be false for any child. isHidden()
    // tells whether the control itself was hidden explicitly, which is what is meant here.
    EXPECT_TRUE(f->me_abfragestrings->isHidden());
    EXPECT_TRUE(f->cb_zahlenformat->isHidden());
    EXPECT_TRUE(f->cb_erfassungueberallrein->isHidden());
    EXPECT_TRUE(f->pnl_tolvan->isHidden());

    // The inner pages in tab order with their captions.
    const QStringList captions = {"Firmendaten", "neue Perioden", "Datenbankauswahl", "Mehrbenutzer Einstellungen",
                                  "Sonstiges", "Sonstiges 2", "Drucker"};
    // The count is asserted first because the loop reads tab texts by index.
    ASSERT_EQ(f->pc_firma->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(f->pc_firma->tabText(i), captions.at(i));
    EXPECT_EQ(f->pc_einstellungen->tabText(0), QStringLiteral("Einstellungen"));
    EXPECT_EQ(f->pc_einstellungen->tabText(1), QStringLiteral("Firmendaten"));
    EXPECT_EQ(f->rg_emailversand->Button(0)->text(), QStringLiteral("Emailclient QUARVIN"));
    EXPECT_EQ(f->rg_emailversand->Button(1)->text(), QStringLiteral("Standard Emailclient"));
}

// 67 stored values: the program folder's connection and database slots in the folder's settings, the rest in
// the user's store; never the password.
TEST_F(FrmEinstellungenTest, StoresSixtySevenValuesTheFoldersApartAndNeverThePassword) {
    Tfrm_einstellungen* f = Open();
    // Joins the lists of both storages. removeDuplicates() returns how many entries it dropped, so
    // 0 proves that no value is stored in two places, where the two copies could drift apart.
    QStringList alle = f->fs_einstellungen->StoredProps + f->fs_verbindung->StoredProps;
    EXPECT_EQ(alle.size(), 67);
    EXPECT_EQ(alle.removeDuplicates(), 0);
    // List equality includes the order, so OrdnerEinstellungen() and the storage have to agree
    // entry by entry.
    EXPECT_EQ(f->fs_verbindung->StoredProps, OrdnerEinstellungen());
    for (const char* c : {"sw_client_server.checked", "ed_servername.text", "ed_port.text", "ed_datenbank1.text",
                          "ed_menue1.text", "ed_connection.text", "rg_servertyp.itemIndex", "ed_netzlaufwerkordner.text"})
        EXPECT_TRUE(f->fs_verbindung->StoredProps.contains(QLatin1String(c))) << c;
    for (const QString& entry : alle) {
        // An entry is "control.property", split at the last dot: "ed_port.text" gives the control
        // ed_port and the property text. A renamed control or property would make one of the
        // following checks fail.
        const int dot = entry.lastIndexOf(QLatin1Char('.'));
        QObject* control = f->findChild<QObject*>(entry.left(dot));
        ASSERT_NE(control, nullptr) << entry.toStdString();
        // property() returns an invalid QVariant for a name the object does not know, so a
        // misspelt property shows up here.
        EXPECT_TRUE(control->property(entry.mid(dot + 1).toLatin1().constData()).isValid()) << entry.toStdString();
        EXPECT_FALSE(entry.startsWith(QLatin1String("ed_passwort")));
    }
}

// The label printer's choosers read "Standard" and "Benutzerdefiniert" and store "Default" and "Custom" as
// before, so what an earlier version stored selects the same entry and the address label prints with it.
TEST_F(FrmEinstellungenTest, TheLabelPrinterReadsGermanAndStoresTheNamesOfBefore) {
    {
        Tfrm_einstellungen* f = Open();
        // DruckerwahlGezeigt gives the text the user reads, while currentText gives the name that
        // is stored. The two differ only for the translated entries; "A4" further down is the same
        // in both.
        EXPECT_EQ(DruckerwahlGezeigt(f->cb_drucker_ett), QStringLiteral("Standard"));
        EXPECT_EQ(DruckerwahlGezeigt(f->cb_papier_ett), QStringLiteral("Benutzerdefiniert"));
        EXPECT_EQ(DruckerwahlGezeigt(f->cb_zufuhr_ett), QStringLiteral("Standard"));
        f->cb_papier_ett->setCurrentText(QStringLiteral("A4"));
        f->SaveSettings();
        // The form is gone before the stored choice is read, so the values below cannot come from
        // live controls.
        form.reset();
    }
    EXPECT_EQ(GespeicherterEtikettendrucker().Drucker, QStringLiteral("Default"));
    EXPECT_EQ(GespeicherterEtikettendrucker().Papier, QStringLiteral("A4"));
    EXPECT_EQ(GespeicherterEtikettendrucker().Zufuhr, QStringLiteral("Default"));
    {
        Tfrm_einstellungen* f = Open();
        EXPECT_EQ(f->cb_drucker_ett->currentText(), QStringLiteral("Default"));
        EXPECT_EQ(DruckerwahlGezeigt(f->cb_drucker_ett), QStringLiteral("Standard"));
        EXPECT_EQ(DruckerwahlGezeigt(f->cb_papier_ett), QStringLiteral("A4"));
        // Code selects an entry by its stored name, not by the German text the user sees.
        f->cb_papier_ett->setCurrentText(QStringLiteral("Custom"));
        f->SaveSettings();
        form.reset();
    }
    EXPECT_EQ(GespeicherterEtikettendrucker().Papier, QStringLiteral("Custom"));
}

// Every stored control set away from its default, then read back by a fresh form, in both stores.
TEST_F(FrmEinstellungenTest, ValuesRoundTripThroughTheNativeStoreAndThePortableIni) {
    // The native round has to come first: it expects that no Einstellungen.ini exists, and the
    // clean-up at the end of a round removes settings groups but not the file the portable round
    // creates.
    for (const bool portable : {false, true}) {
        SCOPED_TRACE(portable ? "portable" : "native");
        // The mode has to be set before the form is opened, because it decides which store the
        // form restores from and saves to.
        Session().CommandLineIniMode = portable;
        {
            Tfrm_einstellungen* f = Open();
            // Each box is inverted rather than ticked, so boxes that are on by default also end up
            // away from their default. cb_htmlhilfe goes from on to off, cb_kleinunternehmer from
            // off to on. Hidden boxes are included, since findChildren does not look at
            // visibility.
            for (QCheckBox* c : f->findChildren<QCheckBox*>())
                c->setChecked(!c->isChecked());
            f->cb_focusfarbe->SetColorValue(QColor(0x12, 0x34, 0x56));
            f->ed_mwstmerken->setText(QStringLiteral("USt"));
            f->rg_emailversand->SetItemIndex(0);
            f->rg_servertyp->SetItemIndex(0);
            f->rg_sqlserverauthentifizierung->SetItemIndex(2);
            f->rg_mehrbenutzer_access->SetItemIndex(1);
            f->ed_block_a->setValue(2.5);
            f->ed_block_d->setValue(-3.25);
            f->ed_menue3->setText(QStringLiteral("Filiale Graz"));
            f->ed_datenbank3->setText(QStringLiteral("Graz"));
            f->ed_servername->setText(QStringLiteral("dbserver"));
            f->ed_port->setText(QStringLiteral("3307"));
            f->ed_benutzer->setText(QStringLiteral("kasse"));
            f->ed_passwort->setText(QStringLiteral("Pa55-wort"));
            // The password stands in the middle on purpose. Saving cuts it out and stores
            // "host=x;dbname=y"; restoring appends it again, so it comes back as the last part and
            // the text differs from what was typed only in its order.
            f->ed_connection->setText(QStringLiteral("host=x;Password=Verb-geheim-9;dbname=y"));
            f->ed_netzlaufwerkordner->setText(QStringLiteral("/mnt/daten"));
            f->cb_drucker_ett->setCurrentText(QStringLiteral("Etiketten"));
            f->cb_papier_ett->setCurrentText(QStringLiteral("A4"));
            f->cb_zufuhr_ett->setCurrentText(QStringLiteral("Tray2"));
            f->SaveSettings();
            form.reset();
        }
        Tfrm_einstellungen* f = Open();
        EXPECT_FALSE(f->cb_htmlhilfe->isChecked());
        EXPECT_TRUE(f->cb_kleinunternehmer->isChecked());
        EXPECT_FALSE(f->cb_lagerinsminusbuchen->isChecked());
        EXPECT_TRUE(f->cb_tolvan_aktivieren->isChecked());
        EXPECT_TRUE(f->sw_client_server->isChecked());
        EXPECT_TRUE(f->cb_erfassungueberallrein->isChecked());
        EXPECT_EQ(f->cb_focusfarbe->ColorValue(), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(f->ed_mwstmerken->text(), QStringLiteral("USt"));
        EXPECT_EQ(f->rg_emailversand->ItemIndex(), 0);
        EXPECT_EQ(f->rg_servertyp->ItemIndex(), 0);
        EXPECT_EQ(f->rg_sqlserverauthentifizierung->ItemIndex(), 2);
        EXPECT_EQ(f->rg_mehrbenutzer_access->ItemIndex(), 1);
        EXPECT_DOUBLE_EQ(f->ed_block_a->value(), 2.5);
        EXPECT_DOUBLE_EQ(f->ed_block_d->value(), -3.25);
        EXPECT_EQ(f->ed_menue3->text(), QStringLiteral("Filiale Graz"));
        EXPECT_EQ(f->ed_datenbank3->text(), QStringLiteral("Graz"));
        // Slot 3 was changed and slot 4 was not, so slot 4 has to show its default: values must
        // not slip into a neighbouring slot.
        EXPECT_EQ(f->ed_menue4->text(), QStringLiteral("Datenbank Firma 4"));
        EXPECT_EQ(f->ed_servername->text(), QStringLiteral("dbserver"));
        EXPECT_EQ(f->ed_port->text(), QStringLiteral("3307"));
        EXPECT_EQ(f->ed_benutzer->text(), QStringLiteral("kasse"));
        EXPECT_EQ(f->ed_passwort->text(), QStringLiteral("Pa55-wort"));
        // The own connection text comes back whole; its password came from the secret store.
        EXPECT_EQ(f->ed_connection->text(), QStringLiteral("host=x;dbname=y;Password=Verb-geheim-9"));
        EXPECT_EQ(f->ed_netzlaufwerkordner->text(), QStringLiteral("/mnt/daten"));
        EXPECT_EQ(f->cb_drucker_ett->currentText(), QStringLiteral("Etiketten"));
        EXPECT_EQ(f->cb_papier_ett->currentText(), QStringLiteral("A4"));
        EXPECT_EQ(f->cb_zufuhr_ett->currentText(), QStringLiteral("Tray2"));
        // The server-kind hints follow the restored kind (MySQL).
        EXPECT_EQ(f->l4->text(), QStringLiteral("hier Datenbankservernamen eingeben."));

        const QString ini = home->file(QStringLiteral("Einstellungen.ini"));
        // The ini file belongs to portable mode alone; in native mode the form must not create it.
        EXPECT_EQ(QFile::exists(ini), portable);
        if (portable) {
            // Reads the file with a QSettings of its own, so the result does not depend on the
            // store functions under test.
            QSettings s(ini, QSettings::IniFormat);
            EXPECT_EQ(s.value(QStringLiteral("Tfrm_einstellungen/ed_servername.text")).toString(),
                      QStringLiteral("dbserver"));
            EXPECT_EQ(s.value(QStringLiteral("Tfrm_einstellungen/ed_connection.text")).toString(), QStringLiteral("host=x;dbname=y"));
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The whole file is searched instead of single keys, so a password would be found
            // under any key it might have been written to.
            const QByteArray inhalt = file.readAll();
            EXPECT_FALSE(inhalt.contains("Pa55-wort"));
            EXPECT_FALSE(inhalt.contains("Verb-geheim-9"));
        } else {
            // the connection is the program folder's, the user's store does not hold it
            EXPECT_TRUE(LiesDatei(home->file(QStringLiteral("Datenbank.ini"))).contains("dbserver"));
            EXPECT_FALSE(NativeStoreContents().contains("dbserver"));
            EXPECT_TRUE(NativeStoreContents().contains("Etiketten"));
        }
        // These checks stand outside the branch because they hold in both modes: neither the
        // folder settings nor the native store may contain a password.
        EXPECT_FALSE(LiesDatei(FolderSettingsFile()).contains("Pa55-wort"));
        EXPECT_FALSE(NativeStoreContents().contains("Pa55-wort"));
        EXPECT_FALSE(NativeStoreContents().contains("Verb-geheim-9"));
        form.reset();
        // Both stores and both secrets have to be cleared, or the second round would restore what
        // the first one saved and pass without having stored anything itself.
        OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_einstellungen"));
        OpenFolderSettings()->remove(QStringLiteral("Tfrm_einstellungen"));
        WriteDatenbankPasswort(QString());
        // The password from the connection text has its own key and is not removed by emptying the
        // database password.
        DeleteSecret(VerbindungsPasswortKey());
    }
}

// An own connection text that an older version stored with its password loses it from the settings store
// at the next restore; the password moves into the secret store, the field still holds the whole text.
TEST_F(FrmEinstellungenTest, AStoredConnectionPasswordMovesIntoTheSecretStore) {
    for (const bool portable : {false, true}) {
        SCOPED_TRACE(portable ? "portable" : "native");
        Session().CommandLineIniMode = portable;
        // Written before the form exists, so the restore meets a text that still carries its
        // password, here under the short key PWD.
        OpenFolderSettings()->setValue(QStringLiteral("Tfrm_einstellungen/ed_connection.text"),
                                       QStringLiteral("Server=db;PWD=Alt-geheim-3;Database=x"));
        Tfrm_einstellungen* f = Open();
        // Nothing is saved in this test: the move happens during the restore itself. PWD is taken
        // out of the middle and comes back at the end under the name Password, while the stored
        // text shrinks to "Server=db;Database=x".
        EXPECT_EQ(f->ed_connection->text(), QStringLiteral("Server=db;Database=x;Password=Alt-geheim-3"));
        EXPECT_EQ(OpenFolderSettings()->value(QStringLiteral("Tfrm_einstellungen/ed_connection.text")).toString(),
                  QStringLiteral("Server=db;Database=x"));
        EXPECT_EQ(ReadSecret(VerbindungsPasswortKey()), QStringLiteral("Alt-geheim-3"));
        form.reset();
        OpenFolderSettings()->remove(QStringLiteral("Tfrm_einstellungen"));
        DeleteSecret(VerbindungsPasswortKey());
    }
}

TEST_F(FrmEinstellungenTest, EmptyPrinterChoicesGetTheirDefaultsAfterARestore) {
    {
        // The block ends the life of this store handle before the form opens the settings for
        // itself.
        auto store = OpenProgramSettings();
        // A key that exists with an empty text is not the same as a missing key. The restore finds
        // a value, and the chooser would stay empty if the default were not filled in afterwards.
        store->setValue(QStringLiteral("Tfrm_einstellungen/cb_drucker_ett.currentText"), QString());
        store->setValue(QStringLiteral("Tfrm_einstellungen/cb_papier_ett.currentText"), QString());
        store->setValue(QStringLiteral("Tfrm_einstellungen/cb_zufuhr_ett.currentText"), QString());
    }
    Tfrm_einstellungen* f = Open();
    EXPECT_EQ(f->cb_drucker_ett->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(f->cb_papier_ett->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(f->cb_zufuhr_ett->currentText(), QStringLiteral("Default"));
}

TEST_F(FrmEinstellungenTest, StartCopyFromTheRestoredForm) {
    {
        // The values are chosen so that the copy has to tidy them: blanks around the texts, a
        // fraction for a whole-number offset, and quotes around the folder.
        auto store = OpenProgramSettings();
        store->setValue(QStringLiteral("Tfrm_einstellungen/cb_kassaoeffnen.checked"), true);
        store->setValue(QStringLiteral("Tfrm_einstellungen/ed_mwstmerken.text"), QStringLiteral(" IVA "));
        store->setValue(QStringLiteral("Tfrm_einstellungen/ed_block_b.value"), 2.9);
        auto ordner = OpenFolderSettings();
        ordner->setValue(QStringLiteral("Tfrm_einstellungen/ed_datenbank1.text"), QStringLiteral(" Haupt "));
        ordner->setValue(QStringLiteral("Tfrm_einstellungen/ed_netzlaufwerkordner.text"), QStringLiteral("\"/srv/x\""));
    }
    Tfrm_einstellungen* f = Open();
    int menus = 0;
    EXPECT_TRUE(f->CopyOptionsAtStart([&] { ++menus; }));
    const TSession& s = Session();
    // The callback handed to the copy has to run exactly once.
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(s.AutoOpenShopTill);
    EXPECT_EQ(s.MwstLabel, QStringLiteral("IVA"));
    // 2.9 becomes 2: the fraction is cut off, not rounded to 3.
    EXPECT_EQ(s.MwstBlockOffsetB, 2);
    EXPECT_EQ(QColor::fromRgba(s.FocusColor), QColor(0x00, 0xFF, 0xFF));
    EXPECT_TRUE(s.HelpInBrowser);
    EXPECT_TRUE(s.ReportTwoPass);
    EXPECT_TRUE(s.NegativerLagerbestandErlaubt);
    EXPECT_TRUE(s.GroessenLagerSynchron);
    EXPECT_TRUE(s.OpenGroessenschemaOnEntry);
    EXPECT_EQ(s.MailClientMode, 1);
    EXPECT_EQ(s.JetDatabaseName, QStringLiteral("Haupt"));
    EXPECT_EQ(s.NetworkDatabaseFolder, QStringLiteral("/srv/x"));
    EXPECT_FALSE(s.NetworkDatabase);
    EXPECT_TRUE(PdfRichTextAlsImage());

    // Without a form every option takes its failure value.
    ResetSession();
    EXPECT_FALSE(CopyOptionsAtStart(TEinstellungenQuelle(nullptr), Session()));
    // The failure value "MwSt." has a dot, unlike the default "MwSt" of the edit field, so the two
    // sources can be told apart. The focus colour likewise falls back to the window colour and not
    // to the cyan default of the form.
    EXPECT_EQ(Session().MwstLabel, QStringLiteral("MwSt."));
    EXPECT_EQ(QColor::fromRgba(Session().FocusColor), SystemWindowColor());
}

TEST_F(FrmEinstellungenTest, SevenBoxesActTheMomentTheyAreClicked) {
    Tfrm_einstellungen* f = Open();
    f->show();
    // Pairs a box with the session flag it controls; the pointer to member lets one loop read and
    // set a different flag in each row.
    struct Case {
        QCheckBox* box;
        bool TSession::*option;
    };
    const Case cases[] = {
        {f->cb_datenvonReempf, &TSession::StatistikAufRechnungsempfaenger},
        {f->cb_artikelnichtladen, &TSession::SkipArtikelListen},
        {f->cb_kundennichtladen, &TSession::SkipKundenListen},
        {f->cb_erweitertefunktionen, &TSession::ExtendedFunctions},
        {f->cb_lagerinsminusbuchen, &TSession::NegativerLagerbestandErlaubt},
        {f->cb_htmlhilfe, &TSession::HelpInBrowser},
        {f->cb_ReportDurchlauf, &TSession::ReportTwoPass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        // setCurrentWidget only accepts a page of that tab widget, so this relies on the listed
        // boxes being direct children of their page.
        f->pc_firma->setCurrentWidget(c.box->parentWidget());
        Session().*c.option = !c.box->isChecked();
        c.box->click();
        EXPECT_EQ(Session().*c.option, c.box->isChecked());
        // The flag stands at the value of the first click, so this second click has to change it.
        // For a box that starts unticked the flag goes from true back to false.
        c.box->click();
        EXPECT_EQ(Session().*c.option, c.box->isChecked());
    }
    // Any other box waits for the close.
    f->cb_kleinunternehmer->click();
    EXPECT_FALSE(Session().KleinunternehmerMode);
    f->close();
    EXPECT_TRUE(Session().KleinunternehmerMode);
}

TEST_F(FrmEinstellungenTest, CloseCopiesAndStoresButNextStartOptionsWaitForTheNextStart) {
    Tfrm_einstellungen* f = Open();
    ASSERT_TRUE(f->CopyOptionsAtStart());
    // A copy by value, taken after the start copy. It is the reference for the options that may
    // not change while the program is running.
    const TSession before = Session();
    // The spy has to exist before the first close, or that signal would not be counted.
    QSignalSpy closed(f, &Tfrm_einstellungen::Geschlossen);

    f->show();
    f->cb_kassaoeffnen->setChecked(true);
    f->cb_gastrokassaoeffnen->setChecked(true);
    f->cb_fenstergmaximiertohneleiste->setChecked(true);
    f->rg_emailversand->SetItemIndex(0);
    f->cb_tolvan_aktivieren->setChecked(true);
    f->cb_kleinunternehmer->setChecked(true);
    f->cb_mwstsymbolanzeigen->setChecked(true);
    f->ed_mwstmerken->setText(QStringLiteral(" USt "));
    // Together with 2.9 becoming 2 in the start copy, -2.9 becoming -2 shows that the offset is
    // cut towards zero and not rounded down to -3.
    f->ed_block_c->setValue(-2.9);
    f->btn_schliessen->click();

    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(closed.count(), 1);
    const TSession& s = Session();
    // The controls behind these five options were all changed above, yet the session still has to
    // equal the snapshot. The options after them take effect at the close.
    EXPECT_EQ(s.AutoOpenShopTill, before.AutoOpenShopTill);
    EXPECT_EQ(s.AutoOpenGastroTill, before.AutoOpenGastroTill);
    EXPECT_EQ(s.FloorPlanWithoutTitleBar, before.FloorPlanWithoutTitleBar);
    EXPECT_EQ(s.MailClientMode, before.MailClientMode);
    EXPECT_EQ(s.SpecialFeaturesVisible, before.SpecialFeaturesVisible);
    EXPECT_TRUE(s.KleinunternehmerMode);
    // Ticking cb_mwstsymbolanzeigen is what fills the symbol; the session holds the finished text
    // "(A)" and not a flag.
    EXPECT_EQ(s.MwstSymbolA, QStringLiteral("(A)"));
    EXPECT_EQ(s.MwstLabel, QStringLiteral("USt"));
    EXPECT_EQ(s.MwstBlockOffsetC, -2);

    // Escape closes the same way; the form is only hidden and keeps its values.
    f->show();
    f->cb_kleinunternehmer->setChecked(false);
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(closed.count(), 2);
    EXPECT_FALSE(Session().KleinunternehmerMode);
    EXPECT_EQ(frm_einstellungen, f);

    // The next start sees what was stored at the close.
    form.reset();
    ResetSession();
    Tfrm_einstellungen* next = Open();
    ASSERT_TRUE(next->CopyOptionsAtStart());
    EXPECT_TRUE(Session().AutoOpenShopTill);
    EXPECT_TRUE(Session().AutoOpenGastroTill);
    EXPECT_TRUE(Session().FloorPlanWithoutTitleBar);
    // 0 is what was chosen before the close; the running session kept its old mode until now.
    EXPECT_EQ(Session().MailClientMode, 0);
    EXPECT_TRUE(Session().SpecialFeaturesVisible);
}

TEST_F(FrmEinstellungenTest, PagesFollowTheRightsAndTheFirmPageIsShownFirst) {
    // Names the right that opens a page and the object name of that page.
    struct Case {
        TBenutzerRecht recht;
        const char* page;
    };
    const Case cases[] = {{brFirmendaten, "ts_subfirma"},
                          {brPerioden_Setzen, "ts_neue_perioden"},
                          {brClient_Server, "ts_mehrbenutzer"},
                          {brDatenbankwechsel, "ts_datenbanken"}};
    Tfrm_einstellungen* f = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        GrantAllRights();
        // Exactly one right is missing in each round, and it has to be taken away before show(),
        // which is when the form applies the rights to its pages. The same form is used
        // throughout, so it also has to enable the page again that the round before had disabled.
        Session().UserRights[c.recht] = false;
        f->show();
        EXPECT_EQ(f->pc_einstellungen->currentWidget(), f->ts_firmendaten);
        for (const Case& other : cases) {
            QWidget* page = f->findChild<QWidget*>(QString::fromLatin1(other.page));
            // Expected to be disabled only where the page belongs to the missing right; the other
            // three have to stay open.
            EXPECT_EQ(f->pc_firma->isTabEnabled(f->pc_firma->indexOf(page)), other.recht != c.recht) << other.page;
        }
        for (QWidget* always : {f->ts_sonstiges, f->ts_sonstiges2, f->ts_drucker})
            EXPECT_TRUE(f->pc_firma->isTabEnabled(f->pc_firma->indexOf(always)));
        // Hidden so that the next round shows the form anew and the rights are read again.
        f->hide();
    }
}

TEST_F(FrmEinstellungenTest, CloseKeepsTheStoredValuesOfPagesTheUserMayNotChange) {
    {
        // The first form stores the old values while all rights are still granted.
        Tfrm_einstellungen* f = Open();
        f->ed_servername->setText(QStringLiteral("alt"));
        f->ed_passwort->setText(QStringLiteral("altes-pw"));
        f->ed_datenbank2->setText(QStringLiteral("Zweit"));
        f->SaveSettings();
        form.reset();
    }
    // Taken away before the second form is opened, so it works without these rights from the
    // start.
    Session().UserRights[brClient_Server] = false;
    Session().UserRights[brDatenbankwechsel] = false;
    Tfrm_einstellungen* f = Open();
    f->show();
    // setText and SetItemIndex reach the controls although their pages are disabled. That is the
    // point: the close itself has to leave out what the user may not change, whatever the controls
    // hold.
    f->ed_servername->setText(QStringLiteral("boese"));
    f->ed_passwort->setText(QStringLiteral("neu"));
    f->rg_mehrbenutzer_access->SetItemIndex(1);
    f->ed_datenbank2->setText(QStringLiteral("Fremd"));
    f->cb_kleinunternehmer->setChecked(true);  // an always-open page
    f->close();
    // The network choice stands at 1 in the control, but the page is barred, so the session may
    // not take it over. The box from the open page is taken over in the same close.
    EXPECT_FALSE(Session().NetworkDatabase);
    EXPECT_TRUE(Session().KleinunternehmerMode);

    form.reset();
    // Read by a third form, because the second one still holds the refused texts in its controls.
    Tfrm_einstellungen* again = Open();
    EXPECT_EQ(again->ed_servername->text(), QStringLiteral("alt"));
    EXPECT_EQ(again->ed_passwort->text(), QStringLiteral("altes-pw"));
    // This choice was not touched by the first form, so it has to come back as its default 0.
    EXPECT_EQ(again->rg_mehrbenutzer_access->ItemIndex(), 0);
    EXPECT_EQ(again->ed_datenbank2->text(), QStringLiteral("Zweit"));
    EXPECT_TRUE(again->cb_kleinunternehmer->isChecked());
}

TEST_F(FrmEinstellungenTest, ShiftF2UnlocksDatabaseNamesOnlyWithShiftAloneAndTheRight) {
    // One key press: the modifiers, whether the right is granted, and whether the names are
    // unlocked and the panel is shown afterwards. The last two are separate because the right
    // governs only the names.
    struct Case {
        Qt::KeyboardModifiers mods;
        bool recht;
        bool unlocked;
        bool panel;
    };
    // Shift alone with the right does both. Control or Alt on top of Shift does nothing at all.
    // Shift without the right still shows the panel but leaves the names locked.
    const Case cases[] = {
        {Qt::ShiftModifier, true, true, true},
        {Qt::ShiftModifier | Qt::ControlModifier, true, false, false},
        {Qt::ShiftModifier | Qt::AltModifier, true, false, false},
        {Qt::NoModifier, true, false, false},
        {Qt::ShiftModifier, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mods) << c.recht);
        GrantAllRights();
        Session().UserRights[brDatenbankwechsel] = c.recht;
        Tfrm_einstellungen* f = Open();
        f->show();
        // The key goes to an edit field and not to the form, so the shortcut has to work from
        // within a control that has the focus.
        QTest::keyClick(f->ed_mwstmerken, Qt::Key_F2, c.mods);
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(!f->DatenbankEdit(n)->isReadOnly(), c.unlocked) << n;
        EXPECT_EQ(!f->pnl_tolvan->isHidden(), c.panel);
        // Showing again locks the names again.
        f->hide();
        f->show();
        EXPECT_TRUE(f->ed_datenbank5->isReadOnly());
        form.reset();
    }
}

TEST_F(FrmEinstellungenTest, EnterMovesToTheNextControl) {
    Tfrm_einstellungen* f = Open();
    f->show();
    f->pc_firma->setCurrentWidget(f->ts_sonstiges);
    // A widget only reports hasFocus() while its window is active, so the form is activated before
    // the focus is set.
    QApplication::setActiveWindow(f);
    f->ed_mwstmerken->setFocus();
    // Activation and focus can arrive later through the event loop; the wait gives them up to one
    // second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->ed_mwstmerken->hasFocus(); }, 1000));
    QTest::keyClick(f->ed_mwstmerken, Qt::Key_Return);
    EXPECT_FALSE(f->ed_mwstmerken->hasFocus());
    // Enter must move on without closing the form, as a default button would do.
    EXPECT_TRUE(f->isVisible());

    // In an open drop-down list Enter still picks the entry.
    f->cb_focusfarbe->showPopup();
    QAbstractItemView* list = f->cb_focusfarbe->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 1000));
    // Row 1 is the second entry of the list, which is black. Enter has to go to the list here
    // instead of moving the focus to the next control.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(f->cb_focusfarbe->ColorValue(), QColor(Qt::black));
}

TEST_F(FrmEinstellungenTest, NetworkFolderCheckWarnsOnlyForAMissingFolderAndKeepsTheChoice) {
    // The name contains a blank, so the quoted spelling is one a user might really enter.
    QDir(home->path()).mkdir(QStringLiteral("Server Freigabe"));
    const QString existing = home->file(QStringLiteral("Server Freigabe"));
    struct Case {
        QString typed;
        bool warns;
    };
    // The quoted path must not warn, so the quotes have to be removed before the folder is looked
    // up. An empty entry counts as missing and warns.
    const Case cases[] = {{QStringLiteral("\"") + existing + QStringLiteral("\""), false},
                          {existing, false},
                          {home->file(QStringLiteral("fehlt")), true},
                          {QString(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Tfrm_einstellungen* f = Open();
        f->show();
        f->pc_firma->setCurrentWidget(f->ts_mehrbenutzer);
        f->pc_mehrbenutzer->setCurrentWidget(f->ts_fileserver);
        f->ed_netzlaufwerkordner->setText(c.typed);
        if (c.warns)
            prompts->Expect(QStringLiteral("Netzlaufwerkordner exisitiert nicht oder kann nicht gefunden werden!"));
        // Nothing is cleared between the rounds, so from the second round on the choice was
        // already restored as 1 before this click. The warnings of the later rounds show that the
        // check also runs when the chosen button is clicked again.
        f->rg_mehrbenutzer_access->Button(1)->click();
        EXPECT_EQ(prompts->Remaining(), 0);
        // The warning only informs: the choice is not turned back, and the close below takes it
        // over together with the folder as typed, less its quotes.
        EXPECT_EQ(f->rg_mehrbenutzer_access->ItemIndex(), 1);
        f->close();
        EXPECT_TRUE(Session().NetworkDatabase);
        EXPECT_EQ(Session().NetworkDatabaseFolder, OhneAnfuehrungszeichen(c.typed));
        form.reset();
    }
    // Going back to the local database needs no check.
    Tfrm_einstellungen* f = Open();
    f->show();
    f->pc_firma->setCurrentWidget(f->ts_mehrbenutzer);
    f->pc_mehrbenutzer->setCurrentWidget(f->ts_fileserver);
    // The last round stored the network choice with an empty folder. A check would therefore warn
    // here, but no prompt is announced.
    f->rg_mehrbenutzer_access->Button(0)->click();
    EXPECT_EQ(f->rg_mehrbenutzer_access->ItemIndex(), 0);
}

// The page speaks of the two servers the program talks to: their standard ports, no default login, no
// operating-system account for MariaDB, and no word of another make of server.
TEST_F(FrmEinstellungenTest, ServerHintsFollowTheKindAndNameNoDefaultLogin) {
    Tfrm_einstellungen* f = Open();
    f->show();
    f->pc_firma->setCurrentWidget(f->ts_mehrbenutzer);
    // The index of a server kind, the hints expected for it, and whether an account of the
    // operating system can be chosen to log in.
    struct Fall {
        int typ;
        const char* l4;
        const char* port;
        bool kontoWaehlbar;
    };
    // The form starts with kind 1, so clicking 0 and then 1 changes the kind both times and the
    // hints have to follow each way.
    for (const Fall& c : {Fall{0, "hier Datenbankservernamen eingeben.", "leer = Standardport 3306", false},
                          Fall{1, "hier Computername oder IP Adresse  des Rechners wo die Datenbank liegt eingeben.",
                               "leer = Standardport 5432", true}}) {
        SCOPED_TRACE(c.typ);
        f->rg_servertyp->Button(c.typ)->click();
        EXPECT_EQ(f->l4->text(), QString::fromUtf8(c.l4));
        EXPECT_EQ(f->l5->text(), QStringLiteral("hier Benutzername für die Datenbank eingeben."));
        EXPECT_EQ(f->l6->text(), QStringLiteral("hier Passwort für die Datenbank eingeben."));
        EXPECT_EQ(f->lbl_porthinweis->text(), QString::fromUtf8(c.port));
        // Button 0 of the login choice is selectable for kind 1 only.
        EXPECT_EQ(f->rg_sqlserverauthentifizierung->Button(0)->isEnabled(), c.kontoWaehlbar);
    }
    QStringList texte;
    // Collects the texts as the controls hold them, with no regard to visibility. Radio buttons
    // and check boxes are included, since they derive from QAbstractButton.
    for (QLabel* l : f->ts_clientserver->findChildren<QLabel*>())
        texte << l->text();
    for (QAbstractButton* b : f->ts_clientserver->findChildren<QAbstractButton*>())
        texte << b->text();
    // A tab caption belongs to the tab widget and is neither a label nor a button on the page, so
    // it is added by hand.
    texte << f->pc_mehrbenutzer->tabText(0);
    for (const QString& t : texte) {
        EXPECT_FALSE(t.contains(QStringLiteral("Standard =")) || t.contains(QStringLiteral("(Standard"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("SQL-Server")) || t.contains(QStringLiteral("SQL Server"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Windows"))) << t.toStdString();
    }
    EXPECT_TRUE(f->ed_benutzer->text().isEmpty());
}

// The server's database is slot 1 of the database choice: typed on the connection page without any key, it is
// the slot's name, and the slot's name shows there; without the right to change the slots it stays as it is.
TEST_F(FrmEinstellungenTest, TheDatabaseNameOnTheServerPageIsSlotOne) {
    Tfrm_einstellungen* f = Open();
    f->OeffnenAufSeite(QStringLiteral("ts_mehrbenutzer"));
    ASSERT_EQ(f->pc_mehrbenutzer->currentWidget(), f->ts_clientserver);
    EXPECT_FALSE(f->ed_datenbankname->isReadOnly());
    f->ed_datenbankname->setFocus();
    // Without the selection the typed name would be added to the default text instead of replacing
    // it.
    f->ed_datenbankname->selectAll();
    QTest::keyClicks(f->ed_datenbankname, QStringLiteral("laden_wien"));
    EXPECT_EQ(f->ed_datenbank1->text(), QStringLiteral("laden_wien"));
    // The other direction: a change of the slot has to show on the connection page as well.
    f->ed_datenbank1->setText(QStringLiteral("Haupt"));
    EXPECT_EQ(f->ed_datenbankname->text(), QStringLiteral("Haupt"));
    // Closed before the right is taken away, because the lock is applied when the form is opened
    // the next time.
    f->close();
    Session().UserRights[brDatenbankwechsel] = false;
    f->OeffnenAufSeite(QStringLiteral("ts_mehrbenutzer"));
    EXPECT_TRUE(f->ed_datenbankname->isReadOnly());
}

TEST_F(FrmEinstellungenTest, FirmAndPeriodButtonsCheckTheirRightThenOpenTheirForms) {
    // The firm and period forms work on the main database, so the test provides one: first the
    // tables, then the initial data, then the registration as the main database.
    TTestDatabase t(TSqlDialect::SQLite);
    CreateSchema(t.Db(), TDatenbankTeil::Haupt);
    InitializeNewDatabase(t.Db());
    SetMainDb(t.Db());
    Session().CurrentFirma = 1;
    struct Case {
        TBenutzerRecht recht;
        bool granted;
        const char* expected;  // the refusal, or the form that opens
    };
    const Case cases[] = {
        {brFirmendaten, false, "Sie haben nicht die Berechtigung um Firmendaten zu ändern!"},
        {brFirmendaten, true, "frm_firmendaten"},
        {brPerioden_Setzen, false, "Sie haben nicht die Berechtigung um Nummernkreise zu ändern!"},
        {brPerioden_Setzen, true, "frm_perioden"},
    };
    Tfrm_einstellungen* f = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        GrantAllRights();
        Session().UserRights[c.recht] = c.granted;
        QString opened;
        std::unique_ptr<TModalScript> script;
        // A modal dialog blocks the click until it is closed, so the script has to be in place
        // beforehand. While the dialog is open it notes the object name and then rejects the
        // dialog, which lets the click return.
        if (c.granted)
            script = std::make_unique<TModalScript>([&opened] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                opened = dialog->objectName();
                dialog->reject();
            });
        else
            prompts->Expect(QString::fromUtf8(c.expected));
        // Called directly: a disabled page is no protection for the operation itself.
        if (c.recht == brFirmendaten)
            f->btn_firmendatenClick();
        else
            f->btn_periodenClick();
        EXPECT_EQ(prompts->Remaining(), 0);
        // A refused click must not open anything, so the name stays empty; a granted one has to
        // open exactly the form named in the row.
        EXPECT_EQ(opened, c.granted ? QString::fromUtf8(c.expected) : QString());
    }
    // The main database is given up while t still exists, so that no handle to the finished test
    // database stays registered after this test.
    SetMainDb(QSqlDatabase());
}

TEST_F(FrmEinstellungenTest, BridgeStatementsAreTheFixedListAsTheyStand) {
    Tfrm_einstellungen* f = Open();
    const QStringList lines = f->me_abfragestrings->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 27);
    QStringList keys;
    for (const QString& line : lines) {
        ASSERT_TRUE(line.startsWith(QLatin1String("sql."))) << line.toStdString();
        // Splits at the first equals sign, because the statements contain further ones:
        // "sql.select_firmenname=Select ... where Firma = 1 " has to give just
        // "sql.select_firmenname".
        keys << line.left(line.indexOf(QLatin1Char('=')));
    }
    // A key that occurs twice would make it unclear which statement is meant.
    EXPECT_EQ(keys.removeDuplicates(), 0);
    // The bridge reads the statements by these keys, in this order.
    EXPECT_EQ(keys, (QStringList{
        "sql.select_benutzer", "sql.select_anmeldungpruefen", "sql.select_GastroObjekte", "sql.select_GastroPositionenTisch",
        "sql.update_Zahlung", "sql.insert_Druckauftrag_Zahlung", "sql.select_artikelgruppen", "sql.select_artikelstamm",
        "sql.insert_Gastroposition", "sql.select_MaxGastroPosition", "sql.update_ZeitStempelKueche",
        "sql.update_ZeitStempelSchank", "sql.update_ZeitStempelGebaeck", "sql.insert_Druckauftrag_Bons",
        "sql.update_AlleAufNichtAbrechnen", "sql.insert_Druckauftrag_Tischaktualisieren", "sql.select_barverkaufnummer",
        "sql.select_firmenname", "sql.select_mwsteuern", "sql.select_uidnummer", "sql.select_tischstatus",
        "sql.delete_Gastropositionen", "sql.update_Gastroposition", "sql.select_MaxGastroPositionTisch",
        "sql.select_einstellungen", "sql.update_KartenZahlung", "sql.insert_Druckauftrag_StornoMobile"}));
    // Sent as they stand: double blanks inside and blanks at the end are part of the statements.
    for (const char* genau : {
             "sql.select_benutzer=SELECT BenutzerLogin,PIN,ID_Ang FROM Angestellte",
             "sql.update_Zahlung=Update Gastropositionen Set MengeAbrechnen = Menge,Abrechnen = 1 where Tischnummer = ?  and Position_X = ? ",
             "sql.select_artikelgruppen=select Artikelgruppe,Name_AG,Reihenfolge,Farbe from Artikelgruppen  WHERE IstKassaGruppe = 1",
             "sql.select_firmenname=Select Name_FI from Firmenstamm where Firma = 1 ",
             "sql.select_uidnummer=Select FirmaUID from Firmenstamm where Firma = 1 ",
             "sql.select_tischstatus=Select Tischnummer from Gastropositionen group by Tischnummer ",
             "sql.delete_Gastropositionen=Delete from Gastropositionen where Tischnummer = ?  and Position_X = ? ",
             "sql.update_Gastroposition=Update Gastropositionen Set Tischnummer  = ?,Position_X = ? where  Tischnummer = ?  and Position_X = ?",
             "sql.update_KartenZahlung=Update Gastropositionen Set  Lieferservice  = ?,TransactionID = ? where  Tischnummer = ?  and Position_X = ?",
             "sql.select_einstellungen=SELECT Top 1 Text1,Text2,Text3,Text4,Text5,Text6,Text7,Text8,Text9,Text10,Text11,Text12,Text13,Text14,Text15,Text16 FROM Einstellungen order by WebShopServerName desc",
         })
        EXPECT_TRUE(lines.contains(QString::fromLatin1(genau))) << genau;
    for (const QString& line : lines)  // every statement of the bridge binds with "?", never with a name
        EXPECT_FALSE(line.contains(QLatin1Char(':'))) << line.toStdString();
}

TEST_F(FrmEinstellungenTest, MainWindowCommandsOpenTheFormOnTheirPage) {
    Tfrm_einstellungen* f = Open();
    for (const char* page : {"ts_mehrbenutzer", "ts_datenbanken", "ts_sonstiges", "ts_subfirma", "ts_fileserver"}) {
        SCOPED_TRACE(page);
        // The form already exists, so the command has to show this very instance, which the checks
        // on f confirm, and has to leave it non-modal.
        ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_einstellungen"), QString::fromLatin1(page)));
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->isModal());
        EXPECT_EQ(f->pc_einstellungen->currentWidget(), f->ts_firmendaten);
        QWidget* shown = f->pc_firma->currentWidget();
        // This page lies one level deeper: the outer tab has to show ts_mehrbenutzer and the inner
        // one ts_fileserver. The other pages are direct tabs of pc_firma.
        if (QString::fromLatin1(page) == QLatin1String("ts_fileserver")) {
            EXPECT_EQ(shown, f->ts_mehrbenutzer);
            EXPECT_EQ(f->pc_mehrbenutzer->currentWidget(), f->ts_fileserver);
        } else {
            EXPECT_EQ(shown->objectName(), QString::fromLatin1(page));
        }
        f->close();
    }
    // Without an instance the command does not create one. It shows a message and still returns
    // true.
    form.reset();
    prompts->Expect(QStringLiteral("noch nicht verfügbar"));
    EXPECT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_einstellungen"), QStringLiteral("ts_sonstiges")));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(FrmEinstellungenTest, StartUpCreatesTheFormThroughItsRegisteredName) {
    // The factories have to be registered before a form can be created by name.
    RegisterShellInstances();
    ASSERT_TRUE(HasInstanceFactory(QStringLiteral("frm_einstellungen")));
    // The caller owns the created object; holding it as QObject is enough, and the cast below
    // proves its real type.
    std::unique_ptr<QObject> created(CreateRegisteredInstance(QStringLiteral("frm_einstellungen")));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created.get(), frm_einstellungen);
    EXPECT_NE(qobject_cast<Tfrm_einstellungen*>(created.get()), nullptr);
    // Destroying the form has to clear the global pointer too, so that other code can tell by null
    // that no form exists.
    created.reset();
    EXPECT_EQ(frm_einstellungen, nullptr);
}

// The focus colour comes from the one filter on the application: a form of its own has no code for it.
TEST_F(FrmEinstellungenTest, AnEntryFieldTakesTheFocusColourAndGivesItBackOnLeaving) {
    Tfrm_einstellungen* f = Open();
    // Set before a field receives the focus, and stored as a plain rgba number, hence the
    // conversion.
    Session().FocusColor = QColor(Qt::cyan).rgba();
    f->OeffnenAufSeite(QStringLiteral("ts_sonstiges2"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    const QColor eigen = f->ed_block_a->palette().color(QPalette::Base);
    // A precondition: if the field were cyan by itself, the later comparisons could not tell the
    // focus colour from its own.
    ASSERT_NE(eigen, QColor(Qt::cyan));
    struct Feld { QWidget* feld; QWidget* farbe; };  // the spin box shows the colour of its edit
    // Focusing the second field takes the focus from the first, so after the loop one field has
    // been left and the other is still coloured.
    for (const Feld& x : {Feld{f->ed_block_a, f->ed_block_a}, Feld{f->ed_block_b, f->ed_block_b}}) {
        x.feld->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(x.farbe->palette().color(QPalette::Base), QColor(Qt::cyan)) << x.feld->objectName().toStdString();
    }
    EXPECT_EQ(f->ed_block_a->palette().color(QPalette::Base), eigen);  // left: its own colour again
    // A check box takes the focus without being an entry field: the spin box has to get its colour
    // back, and the box itself must not be coloured.
    f->cb_groessensynchron->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f->ed_block_b->palette().color(QPalette::Base), eigen);
    EXPECT_EQ(f->cb_groessensynchron->palette().color(QPalette::Base), eigen);  // no entry control

    f->OeffnenAufSeite(QStringLiteral("ts_sonstiges"));
    f->ed_mwstmerken->setFocus(Qt::TabFocusReason);
    // Repeated on another page with a plain line edit, since the spin boxes above are only one
    // kind of entry field.
    EXPECT_EQ(f->ed_mwstmerken->palette().color(QPalette::Base), QColor(Qt::cyan));
    f->cb_periode->setFocus(Qt::TabFocusReason);
    // Compared with the colour taken from the spin box earlier; both kinds of field share the same
    // base colour when they are not focused.
    EXPECT_EQ(f->ed_mwstmerken->palette().color(QPalette::Base), eigen);
    f->hide();
}
