// The folder's settings file at the start: a file that cannot be read, is not whole, belongs to another folder
// or lost the folder's connection stops the start before any database is made or opened, says which file and
// why, and offers the last good copy or the page "Client-Server Einstellungen"; without an answer the file and
// the secrets stay as they were.

#include "core/data/dm_datenbank.h"
#include "core/data/einstellungen.h"
#include "core/ordnerspeicher.h"
#include "core/paths.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "shell/erststart.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/frm_hauptfenster.h"
#include "shell/hauptfenster_start.h"
#include "shell/optionen.h"
#include "shell/ordnereinstellungen.h"
#include "shell/shell_instances.h"
#include "shelltest.h"
#include "support/programmstart.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTabWidget>

namespace {

const QString kMeldung = QStringLiteral("Die Einstellungsdatei dieses Programmordners kann nicht verwendet werden:");
const QString kPasswort = QStringLiteral("Kasse-geheim-42");

enum class TOrdnerArt { Eingebettet, Server, Portabel };

const char* Name(TOrdnerArt a) {
    switch (a) {
    case TOrdnerArt::Eingebettet: return "eingebettet";
    case TOrdnerArt::Server: return "Server";
    case TOrdnerArt::Portabel: return "portabel";
    }
    return "";
}

// What lies in the program folder, file by file with its bytes and rights (the text log aside, which the
// start writes its finding into).
QMap<QString, QByteArray> Ordnerinhalt(const QString& ordner) {
    QMap<QString, QByteArray> inhalt;
    for (const QFileInfo& f : QDir(ordner).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        if (f.fileName() == QLatin1String("LogMergePort.log"))
            continue;
        QByteArray daten = f.isDir() ? QByteArray("<Ordner>") : QCryptographicHash::hash(LiesDatei(f.filePath()), QCryptographicHash::Sha256);
        inhalt.insert(f.fileName(), daten + QByteArray::number(int(f.permissions()), 16));
    }
    return inhalt;
}

class OrdnerdateiTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        OpenSettingsStore(true, QString())->clear();
    }
    void TearDown() override {
        w.reset();
        ProgrammStartAbbauen();
        OpenSettingsStore(true, QString())->clear();
        RvTest::TearDown();
    }
    // The program as it starts: the database module, the settings form and the main window.
    void NeuesProgramm(bool portabel) {
        w.reset();
        ProgrammStartAbbauen();
        ResetSession();
        Session().CommandLineIniMode = portabel;
        ClearInstances(true);
        RegisterShellInstances();
        CreateRegisteredInstance(QStringLiteral("dm_datenbank"));
        CreateRegisteredInstance(QStringLiteral("frm_einstellungen"));
        w = std::make_unique<Tfrm_hauptfenster>();
        umgebung.StandardDrucker = [] { return QStringLiteral("PDF"); };
    }
    Tfrm_einstellungen* Einstellungen() { return qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen"))); }
    QSqlDatabase Db() { return dm_datenbank->Datenbank_Verbindung(); }

    // A folder in daily use: an embedded database with its first run behind it, or a server connection (to a
    // server nobody answers at: a start that tried it would fail instead of stopping first) whose password is
    // in the secret store, with the embedded file of the days before the server beside it (a start that fell
    // back to it would open it); both have connected once (the scratch file) and their settings are whole.
    void OrdnerInBetrieb(TOrdnerArt art) {
        NeuesProgramm(art == TOrdnerArt::Portabel);
        Tfrm_einstellungen* e = Einstellungen();
        ASSERT_NE(e, nullptr);
        e->RestoreSettings();
        if (art == TOrdnerArt::Server) {
            e->sw_client_server->setChecked(true);
            e->ed_servername->setText(QStringLiteral("127.0.0.1"));
            e->ed_port->setText(QStringLiteral("1"));
            e->ed_benutzer->setText(QStringLiteral("kasse"));
            e->ed_datenbank1->setText(QStringLiteral("Laden"));
            e->ed_passwort->setText(kPasswort);
            CreateDatabaseFile(ProgramPath(QStringLiteral("RudadaVidezad.db")), vwFaktura);
        } else {
            ASSERT_TRUE(dm_datenbank->ConnectMain());
            MarkErsteEinstellungenGetroffen(Db());
            e->ed_passwort->setText(kPasswort);  // a password the folder keeps, whatever it is for
        }
        e->SaveSettings();
        MarkFirstStartDone();
        ASSERT_TRUE(dm_datenbank->ConnectLocal());
        dm_datenbank->CloseConnections();
        schluessel = ServerPasswortKey();
        ASSERT_EQ(ReadSecret(schluessel), kPasswort);
        ASSERT_EQ(PruefeOrdnerdatei().Stand, TOrdnerdatei::InOrdnung);
        ASSERT_EQ(PruefeEinstellungsdatei(FolderSettingsCopyFile()), TEinstellungsdatei::Ganz);
        NeuesProgramm(art == TOrdnerArt::Portabel);
    }

    std::unique_ptr<Tfrm_hauptfenster> w;
    TStartUmgebung umgebung;
    QString schluessel;
};

QByteArray Zufallsbytes(int n) {
    QByteArray b(n, '\0');
    QRandomGenerator gen(110);
    for (char& c : b)
        c = static_cast<char>(gen.bounded(256));
    return b;
}

} // namespace

// Every way a folder's settings file gets lost, in a folder on the embedded database, on a server and in
// portable mode: the start stops with the message that names the file, opens and makes no database, and leaves
// the folder (the file among it) and the secrets as they were, also once the run has ended.
TEST_F(OrdnerdateiTest, ADamagedSettingsFileStopsTheStartAndStaysAsItWas) {
    struct Schaden {
        const char* name;
        std::function<void(const QString& datei)> anrichten;
        bool nurMeldung;  // nothing the user could choose would help: a message, no question
    };
    const QString fremdeKennung = QStringLiteral("aaaabbbbccccddddeeeeffff00001111");
    const QList<Schaden> schaeden = {
        {"leer", [](const QString& d) { SchreibeDatei(d, QByteArray()); }, false},
        {"abgeschnitten", [](const QString& d) { SchreibeDatei(d, LiesDatei(d).left(LiesDatei(d).size() / 2)); }, false},
        {"Zufallsbytes", [](const QString& d) { SchreibeDatei(d, Zufallsbytes(512)); }, false},
        {"eines anderen Ordners",
         [&](const QString& d) {
             SchreibeDatei(d, Versiegelt("[Programm]\nErsterStart=false\nKennung=" + fremdeKennung.toLatin1() +
                                         "\n\n[Tfrm_einstellungen]\ned_datenbank1.text=RudadaVidezad\nsw_client_server.checked=false\n"));
         },
         false},
        {"ohne Verbindung neu geschrieben",
         [](const QString& d) {
             SchreibeDatei(d, Versiegelt("[Programm]\nErsterStart=true\nKennung=" + FolderIdIn(FolderSettingsCopyFile()).toLatin1() + "\n"));
         },
         false},
        {"fehlt", [](const QString& d) { QFile::remove(d); }, false},
        {"unlesbar", [](const QString& d) { QFile::setPermissions(d, QFileDevice::Permissions()); }, false},
        {"schreibgeschützt", [](const QString& d) { QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::ReadUser); }, true},
    };
    for (const TOrdnerArt art : {TOrdnerArt::Eingebettet, TOrdnerArt::Server, TOrdnerArt::Portabel}) {
        for (const Schaden& schaden : schaeden) {
            SCOPED_TRACE(std::string(Name(art)) + ", " + schaden.name);
            TempProgramFolder ordner;
            OrdnerInBetrieb(art);
            const QString datei = FolderSettingsFile();
            schaden.anrichten(datei);
            const auto vorher = Ordnerinhalt(ordner.path());
            prompts->seen.clear();
            prompts->Expect(kMeldung, mrCancel);

            EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Gestoppt);
            EXPECT_EQ(prompts->Remaining(), 0);
            ASSERT_FALSE(prompts->seen.isEmpty());
            const PromptRequest& meldung = prompts->seen.first();
            EXPECT_TRUE(meldung.text.contains(datei)) << meldung.text.toStdString();
            EXPECT_EQ(meldung.kind == PromptRequest::Message, schaden.nurMeldung) << meldung.text.toStdString();
            if (!schaden.nurMeldung) {
                EXPECT_TRUE(meldung.text.contains(QStringLiteral("Client-Server Einstellungen")));
            }
            EXPECT_FALSE(Db().isOpen());
            EXPECT_FALSE(Session().UserRights[brKundendaten]);
            EXPECT_EQ(Ordnerinhalt(ordner.path()), vorher);
            EXPECT_EQ(ReadSecret(schluessel), kPasswort);

            // The run ends: nothing it stores on the way reaches the file.
            w->close();
            ProgrammStartAbbauen();
            EXPECT_EQ(Ordnerinhalt(ordner.path()), vorher);
            EXPECT_EQ(ReadSecret(schluessel), kPasswort);
            QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            DeleteSecret(schluessel);
        }
    }
}

// "Ja": the damaged file is kept beside its place, the last good copy takes it and the start goes on as on
// any day: the folder's own database, no first-run question.
TEST_F(OrdnerdateiTest, TheLastGoodCopyTakesThePlaceOfTheDamagedFileAndTheStartGoesOn) {
    OrdnerInBetrieb(TOrdnerArt::Eingebettet);
    const QString datei = FolderSettingsFile();
    const QByteArray gut = LiesDatei(FolderSettingsCopyFile());
    SchreibeDatei(datei, Zufallsbytes(300));
    prompts->Expect(kMeldung, mrYes);

    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(prompts->seen.size(), 1);
    EXPECT_TRUE(Db().isOpen());
    EXPECT_EQ(QFileInfo(Db().databaseName()).absoluteFilePath(), QFileInfo(ProgramPath(QStringLiteral("RudadaVidezad.db"))).absoluteFilePath());
    EXPECT_EQ(LiesDatei(datei), gut);
    const QStringList beiseite = QDir(ProgramFolder()).entryList({QStringLiteral("Datenbank.ini.unbrauchbar-*")});
    ASSERT_EQ(beiseite.size(), 1);
    EXPECT_EQ(LiesDatei(ProgramPath(beiseite.first())), Zufallsbytes(300));
    EXPECT_EQ(ReadSecret(schluessel), kPasswort);
    EXPECT_EQ(PruefeOrdnerdatei().Stand, TOrdnerdatei::InOrdnung);
}

// "Nein" (and, without a last good copy, "Ja" to the only offer): the damaged file is kept beside its place, a
// new one begun (from the last good copy where there is one, so under the folder's id and the password stored
// under it is found again), and the settings form opens on the connection page, which may be changed this once
// although no database says who may. Once the connection is entered and the form closed, the folder's
// settings are whole again.
TEST_F(OrdnerdateiTest, TheConnectionPageBeginsANewFileUnderTheFoldersOwnId) {
    for (const bool mitKopie : {true, false}) {
        SCOPED_TRACE(mitKopie ? "mit Kopie" : "ohne Kopie");
        TempProgramFolder ordner;
        OrdnerInBetrieb(TOrdnerArt::Server);
        const QString id = FolderIdIn(FolderSettingsCopyFile());
        const QByteArray eingebettet = LiesDatei(ProgramPath(QStringLiteral("RudadaVidezad.db")));
        if (!mitKopie) {
            // a folder an older version set up: no copy beside the file, which is what names the id
            QFile::remove(FolderSettingsCopyFile());
        }
        SchreibeDatei(FolderSettingsFile(), mitKopie ? Zufallsbytes(300) : LiesDatei(FolderSettingsFile()).left(40));
        prompts->seen.clear();
        prompts->Expect(kMeldung, mitKopie ? mrNo : mrYes);

        EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Gestoppt);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_FALSE(Db().isOpen());
        EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("RudadaVidezad.db"))), eingebettet);
        EXPECT_EQ(QDir(ProgramFolder()).entryList({QStringLiteral("Datenbank.ini.unbrauchbar-*")}).size(), 1);
        EXPECT_EQ(PruefeEinstellungsdatei(FolderSettingsFile()), TEinstellungsdatei::Ganz);
        if (mitKopie) {
            EXPECT_EQ(FolderIdIn(FolderSettingsFile()), id);
        }
        EXPECT_FALSE(IsFirstStart());

        Tfrm_einstellungen* e = Einstellungen();
        ASSERT_TRUE(e->isVisible());
        EXPECT_TRUE(e->ts_mehrbenutzer->isVisibleTo(e));
        const auto* reiter = e->ts_mehrbenutzer->parentWidget() ? qobject_cast<QTabWidget*>(e->ts_mehrbenutzer->parentWidget()->parentWidget()) : nullptr;
        ASSERT_NE(reiter, nullptr);
        EXPECT_EQ(reiter->currentWidget(), e->ts_mehrbenutzer);
        EXPECT_TRUE(reiter->isTabEnabled(reiter->indexOf(e->ts_mehrbenutzer)));
        EXPECT_FALSE(e->ed_datenbankname->isReadOnly());
        if (mitKopie) {
            // the page shows the connection of the last good copy: closed unchanged, the folder keeps it
            EXPECT_EQ(e->ed_passwort->text(), kPasswort);
            EXPECT_TRUE(e->sw_client_server->isChecked());
            EXPECT_EQ(e->ed_servername->text(), QStringLiteral("127.0.0.1"));
        }

        e->sw_client_server->setChecked(true);
        e->ed_servername->setText(QStringLiteral("127.0.0.1"));
        e->ed_port->setText(QStringLiteral("1"));
        e->ed_datenbankname->setText(QStringLiteral("Laden"));
        e->ed_passwort->setText(kPasswort);
        e->reject();
        EXPECT_EQ(PruefeOrdnerdatei().Stand, TOrdnerdatei::InOrdnung);
        auto s = OpenFolderSettings();
        EXPECT_TRUE(s->value(QStringLiteral("Tfrm_einstellungen/sw_client_server.checked")).toBool());
        EXPECT_EQ(s->value(QStringLiteral("Tfrm_einstellungen/ed_servername.text")).toString(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(ReadDatenbankPasswort(), kPasswort);
        DeleteSecret(ServerPasswortKey());
        DeleteSecret(schluessel);
    }
}
