// Which database a program folder works on is the folder's own: its connection, its database slots and its
// first-run mark live in the folder's settings, so a second folder of the same user never works on the first
// one's database; a folder an older version worked in takes over what the user's store kept for every folder.

#include "core/data/dm_datenbank.h"
#include "core/ordnerspeicher.h"
#include "core/paths.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "shell/erststart.h"
#include "shell/frm_einstellungen.h"
#include "shell/optionen.h"
#include "shell/ordnereinstellungen.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <memory>

namespace {

const QString kServer = QStringLiteral("Tfrm_einstellungen/ed_servername.text");
const QString kSchalter = QStringLiteral("Tfrm_einstellungen/sw_client_server.checked");
const QString kSlot1 = QStringLiteral("Tfrm_einstellungen/ed_datenbank1.text");
const QString kErsterStart = QStringLiteral("Programm/ErsterStart");

// The user's own store, whatever mode the run is in.
std::unique_ptr<QSettings> Benutzer() { return OpenSettingsStore(true, QString()); }

class OrdnerEinstellungenTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        Benutzer()->clear();
    }
    void TearDown() override {
        Benutzer()->clear();
        for (const QString& k : {kServerPasswortKey, kVerbindungsPasswortKey})
            DeleteSecret(k);
        RvTest::TearDown();
    }
    // What an older version kept in the user's store for every folder: a server connection, slot 1, the passed
    // first start, and the server and connection passwords.
    void AlteBenutzerEinstellungen() {
        auto s = Benutzer();
        s->setValue(kSchalter, true);
        s->setValue(kServer, QStringLiteral("laden-server"));
        s->setValue(kSlot1, QStringLiteral("Laden"));
        s->setValue(kErsterStart, false);
        s->setValue(QStringLiteral("Tfrm_einstellungen/cb_kassaoeffnen.checked"), true);  // the user's, not the folder's
        s->sync();
        ASSERT_TRUE(WriteSecret(kServerPasswortKey, QStringLiteral("Server-geheim-7")));
        ASSERT_TRUE(WriteSecret(kVerbindungsPasswortKey, QStringLiteral("Text-geheim-8")));
    }
};

// The folder an older version worked in holds its database (or, on a server, its scratch file) and takes
// over what the user's store kept; any other folder takes nothing and starts anew.
TEST_F(OrdnerEinstellungenTest, TheFirstFolderThatHoldsADatabaseTakesOverTheConnectionOnce) {
    struct Fall {
        const char* name;
        const char* datei;  // what the folder holds; empty: nothing
        bool portable;
        bool uebernommen;
    };
    const Fall faelle[] = {
        {"the slot's database", "Laden.db", false, true},
        {"the scratch file of a server connection", "RudadaVidezad_Lokal.db", false, true},
        {"an empty folder", "", false, false},
        {"another database only", "RudadaVidezad.db", false, false},
        {"a portable folder", "Laden.db", true, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TempProgramFolder ordner;
        AlteBenutzerEinstellungen();
        Session().CommandLineIniMode = f.portable;
        if (*f.datei)
            SchreibeDatei(ProgramPath(QString::fromLatin1(f.datei)), "db");

        EXPECT_EQ(UebernimmAlteOrdnerEinstellungen(), f.uebernommen);
        auto benutzer = Benutzer();
        EXPECT_EQ(benutzer->contains(kServer), !f.uebernommen);
        EXPECT_TRUE(benutzer->value(QStringLiteral("Tfrm_einstellungen/cb_kassaoeffnen.checked")).toBool());
        if (f.uebernommen) {
            auto eigene = OpenFolderSettings();
            EXPECT_EQ(eigene->value(kServer).toString(), QStringLiteral("laden-server"));
            EXPECT_TRUE(eigene->value(kSchalter).toBool());
            EXPECT_EQ(eigene->value(kSlot1).toString(), QStringLiteral("Laden"));
            EXPECT_FALSE(eigene->contains(QStringLiteral("Tfrm_einstellungen/cb_kassaoeffnen.checked")));
            EXPECT_FALSE(IsFirstStart());
            EXPECT_EQ(ReadDatenbankPasswort(), QStringLiteral("Server-geheim-7"));
            EXPECT_EQ(ReadSecret(VerbindungsPasswortKey()), QStringLiteral("Text-geheim-8"));
            EXPECT_TRUE(ReadSecret(kServerPasswortKey).isEmpty());
            // once only: the next folder finds nothing left to take
            TempProgramFolder naechster;
            SchreibeDatei(ProgramPath(QStringLiteral("Laden.db")), "db");
            EXPECT_FALSE(UebernimmAlteOrdnerEinstellungen());
            EXPECT_TRUE(IsFirstStart());
        } else {
            EXPECT_TRUE(IsFirstStart() || f.portable);
            EXPECT_EQ(ReadSecret(kServerPasswortKey), QStringLiteral("Server-geheim-7"));
        }
        Session().CommandLineIniMode = false;
        Benutzer()->clear();
    }
}

// Two folders of one user through the settings form: each keeps its own connection, slots, password and
// first-run mark, and what the user keeps for every folder stays shared.
TEST_F(OrdnerEinstellungenTest, TwoFoldersOfOneUserKeepTheirOwnConnectionAndFirstStart) {
    const QString ersterOrdner = ProgramFolder();
    {
        Tfrm_einstellungen erster;
        erster.RestoreSettings();
        erster.sw_client_server->setChecked(true);
        for (auto [feld, text] : {std::pair{erster.ed_servername, "laden-server"}, std::pair{erster.ed_port, "5433"},
                                  std::pair{erster.ed_datenbankname, "laden"}, std::pair{erster.ed_passwort, "Laden-geheim-5"}}) {
            feld->clear();
            QTest::keyClicks(feld, QString::fromLatin1(text));
        }
        EXPECT_EQ(erster.ed_datenbank1->text(), QStringLiteral("laden"));  // the server page edits slot 1
        erster.cb_kassaoeffnen->setChecked(true);
        erster.SaveSettings();
        MarkFirstStartDone();
    }
    {
        TempProgramFolder zweiter;
        Tfrm_einstellungen form;
        form.RestoreSettings();
        EXPECT_FALSE(form.sw_client_server->isChecked());
        EXPECT_TRUE(form.ed_servername->text().isEmpty());
        EXPECT_TRUE(form.ed_port->text().isEmpty());
        EXPECT_EQ(form.ed_datenbank1->text(), QStringLiteral("RudadaVidezad"));
        EXPECT_EQ(form.ed_datenbankname->text(), QStringLiteral("RudadaVidezad"));
        EXPECT_TRUE(form.ed_passwort->text().isEmpty());
        EXPECT_TRUE(IsFirstStart());
        // the user's own options are the same in every folder
        EXPECT_TRUE(form.cb_kassaoeffnen->isChecked());
    }
    ASSERT_EQ(ProgramFolder(), ersterOrdner);
    Tfrm_einstellungen wieder;
    wieder.RestoreSettings();
    EXPECT_TRUE(wieder.sw_client_server->isChecked());
    EXPECT_EQ(wieder.ed_servername->text(), QStringLiteral("laden-server"));
    EXPECT_EQ(wieder.ed_port->text(), QStringLiteral("5433"));
    EXPECT_EQ(wieder.ed_datenbank1->text(), QStringLiteral("laden"));
    EXPECT_EQ(wieder.ed_passwort->text(), QStringLiteral("Laden-geheim-5"));
    EXPECT_FALSE(IsFirstStart());
    // the folder's file names the connection, the user's store does not
    QSettings datei(ProgramPath(QStringLiteral("Datenbank.ini")), QSettings::IniFormat);
    EXPECT_EQ(datei.value(kServer).toString(), QStringLiteral("laden-server"));
    EXPECT_FALSE(Benutzer()->contains(kServer));
    EXPECT_FALSE(LiesDatei(ProgramPath(QStringLiteral("Datenbank.ini"))).contains("Laden-geheim-5"));
    WriteDatenbankPasswort(QString());
}

} // namespace
