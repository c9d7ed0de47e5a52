#include "core/settingsstore.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSettings>

// The settings name the shop's servers, users and folders: the store's file is readable by its owner only,
// in the user's store as in portable mode, and stays so after every save.
TEST(SettingsStoreTest, TheSettingsFileIsTheOwnersOnly) {
    TempProgramFolder home;
    for (const bool portable : {true, false}) {
        SCOPED_TRACE(portable ? "portabel" : "Benutzer");
        QString file;
        {
            auto store = OpenSettingsStore(!portable, portable ? home.file(QStringLiteral("Einstellungen.ini")) : QString());
            file = store->fileName();
        }
        QFile::remove(file);
        for (int i = 0; i < 2; ++i) {
            auto store = OpenSettingsStore(!portable, portable ? home.file(QStringLiteral("Einstellungen.ini")) : QString());
            store->setValue(QStringLiteral("Tfrm_einstellungen/ed_servername.text"), QStringLiteral("db%1").arg(i));
            store->sync();
            EXPECT_EQ(store->status(), QSettings::NoError);
        }
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        EXPECT_EQ(OpenSettingsStore(!portable, portable ? home.file(QStringLiteral("Einstellungen.ini")) : QString())
                      ->value(QStringLiteral("Tfrm_einstellungen/ed_servername.text")),
                  QStringLiteral("db1"));
    }
}

// ---- the settings files of the program folder ------------------------------------------------------------

#include "core/ordnerspeicher.h"
#include "core/session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

namespace {

QByteArray Bytes(const QString& datei) { return LiesDatei(datei); }

// A folder's settings as the program writes them: a server connection and the folder's id.
QByteArray GuteDatei(const QString& datei) {
    {
        auto s = OpenSettingsStore(false, datei);
        s->setValue(QStringLiteral("Programm/Kennung"), QStringLiteral("0f3e9a7c5b2d4e6f8a1b3c5d7e9f1a2b"));
        s->setValue(QStringLiteral("Programm/ErsterStart"), false);
        s->setValue(QStringLiteral("Tfrm_einstellungen/sw_client_server.checked"), true);
        s->setValue(QStringLiteral("Tfrm_einstellungen/ed_servername.text"), QStringLiteral("kassenserver"));
        s->setValue(QStringLiteral("Tfrm_einstellungen/ed_datenbank1.text"), QStringLiteral("Laden"));
        s->sync();
        EXPECT_EQ(s->status(), QSettings::NoError);
    }
    return Bytes(datei);
}

} // namespace

// What lies on the disk decides whether the file is whole: its seal, not whether some lines still read.
TEST(EinstellungsdateiTest, TheSealTellsAWholeFileFromOneCutOffOverwrittenOrUnreadable) {
    TempProgramFolder home;
    const QString datei = home.file(QStringLiteral("Datenbank.ini"));
    const QByteArray gut = GuteDatei(datei);
    ASSERT_TRUE(gut.endsWith('\n'));
    ASSERT_EQ(PruefeEinstellungsdatei(datei), TEinstellungsdatei::Ganz);
    // the seal is a comment to every other reader of ini files, which read the same values
    QSettings fremd(datei, QSettings::IniFormat);
    EXPECT_EQ(fremd.value(QStringLiteral("Tfrm_einstellungen/ed_servername.text")).toString(), QStringLiteral("kassenserver"));
    EXPECT_EQ(fremd.status(), QSettings::NoError);

    QByteArray zufall(700, '\0');
    QRandomGenerator gen(4711);
    for (char& c : zufall)
        c = static_cast<char>(gen.bounded(256));
    QByteArray umgeschrieben = gut;
    umgeschrieben.replace("kassenserver", "kassenservex");
    struct Fall {
        const char* name;
        QByteArray inhalt;
        TEinstellungsdatei stand;
    };
    const Fall faelle[] = {
        {"leer", QByteArray(), TEinstellungsdatei::Leer},
        {"nur Leerzeichen", QByteArray(" \n\n"), TEinstellungsdatei::Leer},
        {"ganz", gut, TEinstellungsdatei::Ganz},
        {"ohne das letzte Zeilenende", gut.chopped(1), TEinstellungsdatei::Ganz},
        {"mitten in der Prüfsumme abgeschnitten", gut.chopped(20), TEinstellungsdatei::Beschaedigt},
        {"in der Zeile der Prüfsumme abgeschnitten", gut.left(gut.lastIndexOf("; Pruefsumme") + 5), TEinstellungsdatei::OhneSiegel},
        {"vor der Prüfsumme abgeschnitten", gut.left(gut.size() / 2), TEinstellungsdatei::OhneSiegel},
        {"ein Wert überschrieben", umgeschrieben, TEinstellungsdatei::Beschaedigt},
        {"Zufallsbytes", zufall, TEinstellungsdatei::OhneSiegel},
        {"von einer älteren Version", QByteArray("[Programm]\nErsterStart=false\n"), TEinstellungsdatei::OhneSiegel},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        SchreibeDatei(datei, f.inhalt);
        EXPECT_EQ(PruefeEinstellungsdatei(datei), f.stand);
    }
    QFile::remove(datei);
    EXPECT_EQ(PruefeEinstellungsdatei(datei), TEinstellungsdatei::Fehlt);
    // without its owner's right to read it, and a folder where the file belongs
    SchreibeDatei(datei, gut);
    QFile::setPermissions(datei, QFileDevice::Permissions());
    EXPECT_EQ(PruefeEinstellungsdatei(datei), TEinstellungsdatei::Unlesbar);
    QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(datei);
    ASSERT_TRUE(QDir().mkpath(datei));
    EXPECT_EQ(PruefeEinstellungsdatei(datei), TEinstellungsdatei::Unlesbar);
}

// The store writes over a whole file and over an older version's (sealing it), never over what it cannot
// read, a broken seal, or an empty or unsealed file whose folder had sealed settings before: what the file
// still holds stays for the user to decide on. What it does not write keeps the old file byte for byte.
TEST(EinstellungsdateiTest, TheStoreWritesOverNoFileThatLostItsContent) {
    TempProgramFolder home;
    const QString datei = home.file(QStringLiteral("Datenbank.ini"));
    const QString kopie = LetzteGuteKopie(datei);
    const QByteArray gut = GuteDatei(datei);
    struct Fall {
        const char* name;
        QByteArray inhalt;  // the file before the write
        bool kopie;         // a sealed copy lies beside it
        bool geschrieben;
    };
    const Fall faelle[] = {
        {"ganz", gut, true, true},
        {"von einer älteren Version, ohne Kopie", QByteArray("[Programm]\nErsterStart=false\n"), false, true},
        {"leer, ohne Kopie (ein neuer Ordner)", QByteArray(), false, true},
        {"leer, mit Kopie", QByteArray(), true, false},
        {"abgeschnitten, mit Kopie", gut.left(gut.size() / 2), true, false},
        {"Prüfsumme falsch", QByteArray(gut).replace("Laden", "Lagen"), false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(kopie);
        if (f.kopie)
            SchreibeDatei(kopie, gut);
        SchreibeDatei(datei, f.inhalt);
        {
            auto s = OpenSettingsStore(false, datei);
            s->setValue(QStringLiteral("Tfrm_hauptfenster/Placement"), QByteArray("\x01\x02\xff", 3));
            s->sync();
            EXPECT_EQ(s->status() == QSettings::NoError, f.geschrieben);
        }
        if (f.geschrieben) {
            EXPECT_EQ(PruefeEinstellungsdatei(datei), TEinstellungsdatei::Ganz);
            EXPECT_EQ(OpenSettingsStore(false, datei)->value(QStringLiteral("Tfrm_hauptfenster/Placement")).toByteArray(),
                      QByteArray("\x01\x02\xff", 3));
            EXPECT_EQ(QFile::permissions(datei) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                      QFileDevice::Permissions());
        } else {
            EXPECT_EQ(Bytes(datei), f.inhalt);
        }
    }
    // Nor over a whole file the start found not to be the folder's own, until that is lifted.
    SchreibeDatei(datei, gut);
    SperreEinstellungsdatei(datei);
    OpenSettingsStore(false, datei)->setValue(QStringLiteral("Tfrm_hauptfenster/Placement"), QByteArray("x"));
    EXPECT_EQ(Bytes(datei), gut);
    SperreEinstellungsdatei(datei, false);
    OpenSettingsStore(false, datei)->setValue(QStringLiteral("Tfrm_hauptfenster/Placement"), QByteArray("x"));
    EXPECT_NE(Bytes(datei), gut);
    EXPECT_EQ(PruefeEinstellungsdatei(datei), TEinstellungsdatei::Ganz);
}

// The folder's id and its last good copy: a file that lost the id takes it back from the copy, so the
// secrets stored under it are found again; a file that cannot be read gets no new id.
TEST(EinstellungsdateiTest, AFolderKeepsItsIdThroughItsLastGoodCopy) {
    TempProgramFolder home;
    ResetSession();
    const QString id = ProgramFolderId();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(ProgramFolderId(), id);
    EXPECT_EQ(FolderIdIn(FolderSettingsCopyFile()), id);
    EXPECT_EQ(Bytes(FolderSettingsCopyFile()), Bytes(FolderSettingsFile()));

    // a whole file without the id (as a program that began it anew would leave it)
    SchreibeDatei(FolderSettingsFile(), Versiegelt("[Programm]\nErsterStart=false\n"));
    EXPECT_EQ(ProgramFolderId(), id);
    EXPECT_EQ(FolderIdIn(FolderSettingsFile()), id);

    // a damaged one: no id at all rather than a new one
    const QByteArray kaputt("[Programm]\nErst");
    SchreibeDatei(FolderSettingsFile(), kaputt);
    EXPECT_THROW(ProgramFolderId(), std::exception);
    EXPECT_EQ(Bytes(FolderSettingsFile()), kaputt);
    // and the copy is never made from it
    EXPECT_FALSE(SichereOrdnerEinstellungen());
    EXPECT_EQ(FolderIdIn(FolderSettingsCopyFile()), id);

    // another folder's whole file does not become the copy either
    SchreibeDatei(FolderSettingsFile(), Versiegelt("[Programm]\nKennung=aaaabbbbccccddddeeeeffff00001111\n"));
    EXPECT_FALSE(SichereOrdnerEinstellungen());
    EXPECT_EQ(FolderIdIn(FolderSettingsCopyFile()), id);

    // an older version's file is sealed before it is kept
    QFile::remove(FolderSettingsCopyFile());
    SchreibeDatei(FolderSettingsFile(), "[Programm]\nKennung=" + id.toLatin1() + "\n");
    EXPECT_TRUE(SichereOrdnerEinstellungen());
    EXPECT_EQ(PruefeEinstellungsdatei(FolderSettingsFile()), TEinstellungsdatei::Ganz);
    EXPECT_EQ(Bytes(FolderSettingsCopyFile()), Bytes(FolderSettingsFile()));
}

// A workstation killed at any moment while it writes the settings leaves the file whole: the last round it
// finished or the one it was writing, never a part of either.
TEST(EinstellungsdateiTest, AKillDuringTheWriteLeavesTheOldOrTheNewFileWhole) {
    TempProgramFolder home;
    const QString datei = home.file(QStringLiteral("Einstellungen.ini"));
    QRandomGenerator gen(20261214);
    int vorher = 0;
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        QProcess p;
        p.start(QStringLiteral(RV_EINSTELLUNGEN_SCHREIBER), {datei});
        ASSERT_TRUE(p.waitForStarted());
        // A writer killed while it made the toolkit's lock file beside the settings leaves one that is taken for
        // stale only after 30 seconds: the next writer waits that long before its first round.
        ASSERT_TRUE(p.waitForReadyRead(90000)) << p.readAllStandardError().toStdString();
        QThread::usleep(gen.bounded(40000));
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
        QByteArray text;
        ASSERT_EQ(PruefeEinstellungsdatei(datei, &text), TEinstellungsdatei::Ganz);
        const QString lesbar = home.file(QStringLiteral("runde%1.ini").arg(i));
        SchreibeDatei(lesbar, text);
        QSettings gelesen(lesbar, QSettings::IniFormat);
        const int runde = gelesen.value(QStringLiteral("Programm/Runde")).toInt();
        EXPECT_GE(runde, 1);
        for (int k = 0; k < 200; ++k)
            ASSERT_EQ(gelesen.value(QStringLiteral("Tfrm_einstellungen/wert%1.text").arg(k)).toString(),
                      QStringLiteral("Runde %1 ").arg(runde).repeated(8))
                << k;
        vorher = runde;
    }
    EXPECT_GT(vorher, 0);
}
