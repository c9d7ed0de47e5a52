#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/datenbankpruefung.h"
#include "core/exceptions.h"
#include "core/data/dm_datenbank.h"
#include "core/ordnerspeicher.h"
#include "core/ui/formstorage.h"
#include "core/paths.h"
#include "core/secrets.h"
#include "core/settingsstore.h"
#include "core/data/einstellungen.h"
#include "core/startup.h"
#include "shell/erststart.h"
#include "shell/frm_anmeldung.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/frm_hauptfenster.h"
#include "shell/frm_wartungen.h"
#include "shell/hauptfenster_start.h"
#include "shell/shell_instances.h"
#include "shelltest.h"
#include "support/programmstart.h"

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QToolButton>
#include <QUuid>
#include <QSqlQuery>
#include <QFileInfo>

// Runs `script` on the first modal dialog of type T once it is open. Polls from the event loop, so it
// waits for the dialog however much other work (wait windows, painting) runs before it.
template <typename T>
class WhenModal {
public:
    explicit WhenModal(std::function<void(T*)> script) : m_script(std::move(script)) {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_poll.stop();
                seen = true;
                m_script(d);
            }
        });
        m_poll.start();
    }
    bool seen = false;

private:
    std::function<void(T*)> m_script;
    QTimer m_poll;
};

// The real start-up of the main window on a fresh program folder, with the real database module and
// settings form. A printer is always "there", so the only prompts are the ones a test provokes.
class StartTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        // The user's settings store lives as long as the test process: each start-up begins on an empty one.
        OpenProgramSettings()->clear();
        ClearInstances(true);
        RegisterShellInstances();
        CreateRegisteredInstance(QStringLiteral("dm_datenbank"));
        CreateRegisteredInstance(QStringLiteral("frm_einstellungen"));
        w = std::make_unique<Tfrm_hauptfenster>();
        umgebung.StandardDrucker = [] { return QStringLiteral("PDF"); };
    }
    void TearDown() override {
        w.reset();
        ProgrammStartAbbauen();
        RvTest::TearDown();
    }
    // A database as a previous run left it: created, its first-run choices taken, the folder's first start done.
    void VorhandeneDatenbank() {
        ASSERT_TRUE(dm_datenbank->ConnectMain());
        MarkErsteEinstellungenGetroffen(Db());
        MarkFirstStartDone();
    }
    QSqlDatabase Db() { return dm_datenbank->Datenbank_Verbindung(); }
    int Count(const QString& table) {
        TQuery q(Db(), QStringLiteral("select count(*) as N from ") + table);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }

    // A start that could not finish: nobody logged in, no right held, only the commands that need neither
    // a database nor a right are usable, and the status line says why.
    void ExpectNurFreieBefehle() {
        const QStringList frei = {QStringLiteral("mnu_datenbanken"), QStringLiteral("mnu_Diverses"),
                                  QStringLiteral("mnu_hilfe"), QStringLiteral("mnu_video"), QStringLiteral("Schliessen1")};
        for (QAction* a : w->Actions()) {
            const QString name = a->objectName();
            if (frei.contains(name) || name.startsWith(QLatin1String("mnu_datenbankfirma")))
                continue;
            EXPECT_FALSE(a->isEnabled()) << name.toStdString();
        }
        for (const QString& name : frei)
            EXPECT_TRUE(w->Action(name)->isEnabled()) << name.toStdString();
        EXPECT_FALSE(w->btn_finanzen->isEnabled());
        for (int i = 0; i < BenutzerRechtCount; ++i)
            EXPECT_FALSE(Session().UserRights[i]) << i;
        EXPECT_FALSE(Session().EmployeeLoggedIn);
        EXPECT_NE(Session().CurrentUser, QStringLiteral("Administrator"));
        EXPECT_TRUE(w->lbl_benutzer2->text().isEmpty());
        EXPECT_FALSE(w->statusBar()->currentMessage().isEmpty());
    }
    // The main database file as it lies on the disk, no connection holding it.
    QByteArray Hash(const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    QString DbFile() { return home->file(QStringLiteral("RudadaVidezad.db")); }

    std::unique_ptr<Tfrm_hauptfenster> w;
    TStartUmgebung umgebung;
};


TEST_F(StartTest, FreshFolderShowsTheFirstRunAndEndsReadyWithoutAnyOtherPrompt) {
    WhenModal<Tfrm_ersteeinstellungen> script([&](Tfrm_ersteeinstellungen* d) {
        d->gb_inland->SetItemIndex(1);         // Österreich
        d->gb_verwendenals->SetItemIndex(1);   // Kassenprogramm Einzelhandel
        d->btn_uebernehmen->click();
    });
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    EXPECT_TRUE(script.seen);
    EXPECT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();

    TQuery m(Db(), QStringLiteral("select MWST_A, MWST_B, MWST_C, MWST_D from MWST order by Firma, GueltigAb"));
    m.Open();
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("MWST_A")), 20);
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("MWST_B")), 10);
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("MWST_C")), 13);
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("MWST_D")), 0);
    TQuery e(Db(), QStringLiteral("select ArtikelPreisart from Einstellungen"));
    e.Open();
    EXPECT_EQ(e.AsInteger(QStringLiteral("ArtikelPreisart")), 1);
    EXPECT_EQ(Session().CurrentPreisart, 1);
    EXPECT_EQ(Session().CurrentWaehrungskuerzel, QStringLiteral("€"));
    EXPECT_FALSE(IsFirstStart());

    // Administrator without login and the one firm of a new database: every right, the labels filled.
    for (int i = 0; i < BenutzerRechtCount; ++i)
        EXPECT_TRUE(Session().UserRights[i]) << i;
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("Administrator"));
    EXPECT_EQ(Session().CurrentFirma, 1);
    EXPECT_EQ(w->lbl_datenbank2->text(), QStringLiteral("RudadaVidezad"));
    EXPECT_EQ(w->lbl_firma2->text(), Session().CurrentFirmaName);
    EXPECT_EQ(w->lbl_benutzer2->text(), QStringLiteral("Administrator"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("VELMAR SAMMELFAKTURA"));
    EXPECT_TRUE(w->Action(QStringLiteral("mnu_kunden"))->isEnabled());
    EXPECT_EQ(Session().CurrentSessionId.size(), 15);

    // The automatic backup is in force as the maintenance form shows it, before the form was ever opened.
    Tfrm_wartungen wartung;
    EXPECT_TRUE(wartung.cb_automatischsichern->isChecked());
    EXPECT_EQ(Session().AutoBackupEnabled, wartung.cb_automatischsichern->isChecked());
}

TEST_F(StartTest, TheAutomaticBackupSwitchStoredOnTheMaintenanceFormIsTheOneInForce) {
    VorhandeneDatenbank();
    for (bool an : {false, true}) {
        OpenProgramSettings()->setValue(QStringLiteral("Tfrm_wartungen/cb_automatischsichern.checked"), an);
        ASSERT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
        EXPECT_EQ(Session().AutoBackupEnabled, an);
        Tfrm_wartungen wartung;
        EXPECT_EQ(wartung.cb_automatischsichern->isChecked(), an);
    }
}

TEST_F(StartTest, ADatabaseOfAnotherVersionIsLeftUntouched) {
    VorhandeneDatenbank();
    const QDateTime alt(Date().addDays(-5000), QTime(8, 0));
    TQuery(Db(), QStringLiteral("update Einstellungen set WebShopServerName = '1.09.2023'")).ExecSQL();
    TQuery(Db(), QStringLiteral("insert into Protokoll (DatumZeit, Aufzeichnung, Benutzer) values (:p, 'alt', 'x')"))
        .Param(QStringLiteral("p"), alt).ExecSQL();
    TQuery(Db(), QStringLiteral("insert into DruckAuftraege (Datum) values (:p)")).Param(QStringLiteral("p"), alt).ExecSQL();
    TQuery(Db(), QStringLiteral("insert into Reservierungen (Tag) values (:p)")).Param(QStringLiteral("p"), alt).ExecSQL();
    // What the database held before the start (the set-up's own connection may have logged already).
    const int protokoll = Count(QStringLiteral("Protokoll"));

    prompts->Expect(QStringLiteral("Programmversion und Datenbank passen nicht zusammen!\rDas Programm kann so nicht verwendet werden!"));
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Gestoppt);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(prompts->seen.size(), 1);  // no login dialog, no other message
    EXPECT_FALSE(Db().isOpen());

    ASSERT_TRUE(Db().open());
    EXPECT_EQ(Count(QStringLiteral("Protokoll")), protokoll);
    EXPECT_EQ(Count(QStringLiteral("DruckAuftraege")), 1);
    EXPECT_EQ(Count(QStringLiteral("Reservierungen")), 1);
    // Without a usable database nobody logs in: only the settings, the database slots, help and close
    // remain, and no command that needs a right.
    ExpectNurFreieBefehle();
    EXPECT_FALSE(w->ObButton(QStringLiteral("Stammdaten"), QStringLiteral("Kunden"))->isEnabled());
    EXPECT_EQ(Session().CurrentFirma, 0);  // no firm was chosen
}

TEST_F(StartTest, HousekeepingDeletesOnlyWhatIsOldEnough) {
    VorhandeneDatenbank();
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    const QDate heute(2026, 12, 14);
    struct Row { const char* table; const char* column; int tageAlt; bool bleibt; };
    const Row rows[] = {
        {"Protokoll", "DatumZeit", 3651, false}, {"Protokoll", "DatumZeit", 3649, true},
        {"DruckAuftraege", "Datum", 2, false},   {"DruckAuftraege", "Datum", 1, true},
        {"Reservierungen", "Tag", 8, false},     {"Reservierungen", "Tag", 7, true},
    };
    for (const Row& r : rows) {
        const QString sql = QStringLiteral("insert into %1 (%2) values (:p)").arg(QLatin1String(r.table), QLatin1String(r.column));
        TQuery(Db(), sql).Param(QStringLiteral("p"), QDateTime(heute.addDays(-r.tageAlt), QTime(12, 0))).ExecSQL();
    }
    // An archive a backup was building when the last run ended goes as well.
    const QString rest = home->file(QStringLiteral("RudadaVidezad131220262359.0123456789ab.tmp"));
    {
        QFile f(rest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The PDF of a letter mailed in the last run was read by the mail client meanwhile; the user's own file stays.
    ASSERT_TRUE(QDir().mkpath(home->file(QStringLiteral("EMAILS"))));
    const QString brief = home->file(QStringLiteral("EMAILS/BriefNummer_7.pdf"));
    const QString eigene = home->file(QStringLiteral("EMAILS/Preisliste.pdf"));
    for (const QString& name : {brief, eigene}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    EXPECT_FALSE(QFile::exists(rest));
    EXPECT_FALSE(QFile::exists(brief));
    EXPECT_TRUE(QFile::exists(eigene));
    for (const Row& r : rows) {
        TQuery q(Db(), QStringLiteral("select count(*) as N from %1 where %2 = :p").arg(QLatin1String(r.table), QLatin1String(r.column)));
        q.Param(QStringLiteral("p"), QDateTime(heute.addDays(-r.tageAlt), QTime(12, 0))).Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("N")), r.bleibt ? 1 : 0) << r.table << " " << r.tageAlt;
    }
}

TEST_F(StartTest, SynchronisedStoresRebuildTheArticleStockAtStart) {
    VorhandeneDatenbank();
    TQuery(Db(), QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, Lagerbestand, Lagerfuehrung, ID_GS) "
                                "values ('W1', 'Wein', 0, 1, -1)"))
        .ExecSQL();
    TQuery(Db(), QStringLiteral("insert into Lagerorte (LagerortID, Name_LG) values (1, 'Keller')")).ExecSQL();
    TQuery(Db(), QStringLiteral("insert into Lagerorte (LagerortID, Name_LG) values (2, 'Laden')")).ExecSQL();
    TQuery(Db(), QStringLiteral("insert into Lagerstamm (LagerortID, Artikel, Lagerbestand) values (1, 'W1', 5)")).ExecSQL();
    TQuery(Db(), QStringLiteral("insert into Lagerstamm (LagerortID, Artikel, Lagerbestand) values (2, 'W1', 2)")).ExecSQL();
    auto bestand = [this] {
        TQuery q(Db(), QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = 'W1'"));
        q.Open();
        return q.AsFloat(QStringLiteral("Lagerbestand"));
    };
    struct Fall { bool aktiv, synchron; double erwartet; };
    for (const Fall& f : {Fall{true, false, 0}, Fall{false, true, 0}, Fall{true, true, 7}}) {
        {
            auto store = OpenProgramSettings();
            store->setValue(QStringLiteral("Tfrm_lagerorte/cb_lageraktivieren.checked"), f.aktiv);
            store->setValue(QStringLiteral("Tfrm_lagerorte/cb_lagerSynchronisieren.checked"), f.synchron);
        }
        EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
        EXPECT_DOUBLE_EQ(bestand(), f.erwartet) << f.aktiv << f.synchron;
    }
}

TEST_F(StartTest, ArticleListsAndTillsThatOpenByThemselvesRunThroughTheirRegisteredHooks) {
    VorhandeneDatenbank();
    QStringList ablauf;
    RegisterArtikellistenLader(QStringLiteral("Artikelliste"), {[&] { ablauf << QStringLiteral("Auswahlliste"); }, false, false});
    RegisterArtikellistenLader(QStringLiteral("Erfassung"), {[&] {
                                                                ablauf << QStringLiteral("Erfassungsliste");
                                                                throw EDatenbankFehler(QStringLiteral("kaputt"));
                                                            },
                                                            true, true});
    RegisterKassenStarter(TKasse::Shop, [&](const TKassenAufruf& a) {
        ablauf << QStringLiteral("Shop %1").arg(a.Automatisch);
        throw ETestException(QStringLiteral("Fehler in der Kasse"));  // ignored: the start-up is done
    });
    RegisterKassenStarter(TKasse::Gastro, [&](const TKassenAufruf& a) { ablauf << QStringLiteral("Gastro %1").arg(a.Automatisch); });
    auto optionen = [](bool skip, bool shop, bool gastro) {
        auto store = OpenProgramSettings();
        store->setValue(QStringLiteral("Tfrm_einstellungen/cb_artikelnichtladen.checked"), skip);
        store->setValue(QStringLiteral("Tfrm_einstellungen/cb_kassaoeffnen.checked"), shop);
        store->setValue(QStringLiteral("Tfrm_einstellungen/cb_gastrokassaoeffnen.checked"), gastro);
    };

    optionen(false, true, true);
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    EXPECT_EQ(ablauf, (QStringList{QStringLiteral("Auswahlliste"), QStringLiteral("Erfassungsliste"), QStringLiteral("Shop 1"),
                                   QStringLiteral("Gastro 1")}));
    EXPECT_TRUE(prompts->seen.isEmpty());

    // Without the articles in the editor's list, and a till that asks the program to end.
    ablauf.clear();
    optionen(true, false, true);
    RegisterKassenStarter(TKasse::Gastro, [&](const TKassenAufruf&) { Session().ShutdownRequested = true; });
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Schliessen);
    EXPECT_EQ(ablauf, QStringList{QStringLiteral("Auswahlliste")});

}

TEST_F(StartTest, DatabaseSlotSwitchesTheConnectionAndSettlesUserAndFirmAgain) {
    VorhandeneDatenbank();
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    ASSERT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    auto* e = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
    ASSERT_NE(e, nullptr);
    CreateDatabaseFile(home->file(QStringLiteral("Filiale.db")), vwFaktura);
    // The database of the slot is one of an older program: it lacks a column added at connect time.
    MitDatei(home->file(QStringLiteral("Filiale.db")),
             [](QSqlDatabase& db) { Sql(db, QStringLiteral("alter table Einstellungen drop column KassenIDG")); });
    e->DatenbankEdit(2)->setText(QStringLiteral("  Filiale "));
    QAction* slot1 = w->Action(QStringLiteral("mnu_datenbankfirma1"));
    QAction* slot2 = w->Action(QStringLiteral("mnu_datenbankfirma2"));
    slot2->setEnabled(true);  // as the settings form's closing does for a named slot

    // Another open form stops the switch; the item of the database in use stays checked.
    QDialog offen;
    offen.setWindowTitle(QStringLiteral("Kundenstamm"));
    offen.show();
    prompts->Expect(QStringLiteral("Zuerst offene Formulare schließen! \r\roffenes Formular: Kundenstamm"));
    slot2->trigger();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(slot1->isChecked());
    EXPECT_TRUE(Db().databaseName().endsWith(QLatin1String("RudadaVidezad.db")));
    offen.hide();

    Session().UserRights.fill(false);  // a restricted user of the previous database
    slot2->trigger();
    EXPECT_EQ(prompts->seen.size(), 1) << "no message beyond the refused first attempt";
    EXPECT_TRUE(Db().isOpen());
    EXPECT_TRUE(Db().databaseName().endsWith(QLatin1String("Filiale.db")));
    EXPECT_EQ(Session().JetDatabaseName, QStringLiteral("Filiale"));
    EXPECT_TRUE(slot2->isChecked());
    EXPECT_EQ(w->lbl_datenbank2->text(), QStringLiteral("Filiale"));
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("Administrator"));
    EXPECT_EQ(Session().CurrentFirma, 1);
    for (int i = 0; i < BenutzerRechtCount; ++i)
        EXPECT_TRUE(Session().UserRights[i]) << i;
    {
        // The switch ran the column upkeep on it.
        TQuery k(Db(), QStringLiteral("select KassenIDG from Einstellungen"));
        EXPECT_NO_THROW(k.Open());
    }

    // The switch leaves the activity log of the database it opens as it is.
    for (int tage : {121, 119})
        TQuery(Db(), QStringLiteral("insert into Protokoll (DatumZeit, Aufzeichnung) values (:p, 'alt')"))
            .Param(QStringLiteral("p"), QDateTime(QDate(2026, 12, 14).addDays(-tage), QTime(12, 0)))
            .ExecSQL();
    slot1->trigger();
    EXPECT_TRUE(Db().databaseName().endsWith(QLatin1String("RudadaVidezad.db")));
    EXPECT_TRUE(slot1->isChecked());
    slot2->trigger();
    TQuery q(Db(), QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung = 'alt'"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 2);
    q.Close();
    EXPECT_EQ(prompts->seen.size(), 1);

    // A slot naming a database that does not exist makes none: the message, and the database in use
    // stays connected with its user and rights.
    e->DatenbankEdit(3)->setText(QStringLiteral("Gibtsnicht"));
    QAction* slot3 = w->Action(QStringLiteral("mnu_datenbankfirma3"));
    slot3->setEnabled(true);
    prompts->Expect(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden !"));
    slot3->trigger();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(prompts->seen.last().text.contains(QStringLiteral("Gibtsnicht.db"))) << prompts->seen.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("Gibtsnicht.db"))));
    EXPECT_TRUE(Db().isOpen());
    EXPECT_TRUE(Db().databaseName().endsWith(QLatin1String("Filiale.db")));
    EXPECT_EQ(Session().JetDatabaseName, QStringLiteral("Filiale"));
    EXPECT_TRUE(slot2->isChecked());
    EXPECT_TRUE(w->Action(QStringLiteral("mnu_kunden"))->isEnabled());
    EXPECT_TRUE(Session().UserRights[brDatenLoeschen]);
    EXPECT_EQ(Count(QStringLiteral("Firmenstamm")), 1);  // the connection works
}

TEST_F(StartTest, ADatabaseSlotOfAnotherVersionIsNotPurgedOrLoggedInto) {
    VorhandeneDatenbank();
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    ASSERT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    auto* e = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
    ASSERT_NE(e, nullptr);
    CreateDatabaseFile(home->file(QStringLiteral("Alt.db")), vwFaktura);
    e->DatenbankEdit(2)->setText(QStringLiteral("Alt"));
    QAction* slot1 = w->Action(QStringLiteral("mnu_datenbankfirma1"));
    QAction* slot2 = w->Action(QStringLiteral("mnu_datenbankfirma2"));
    slot2->setEnabled(true);
    slot2->trigger();
    ASSERT_TRUE(Db().databaseName().endsWith(QLatin1String("Alt.db")));
    TQuery(Db(), QStringLiteral("insert into Protokoll (DatumZeit, Aufzeichnung) values (:p, 'alt')"))
        .Param(QStringLiteral("p"), QDateTime(QDate(2026, 12, 14).addDays(-400), QTime(12, 0)))
        .ExecSQL();
    TQuery(Db(), QStringLiteral("update Einstellungen set WebShopServerName = '1.09.2023'")).ExecSQL();
    slot1->trigger();
    ASSERT_TRUE(slot1->isChecked());

    prompts->Expect(QStringLiteral("Programmversion und Datenbank passen nicht zusammen!"));
    slot2->trigger();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(slot1->isChecked());
    // The database in use before is connected again and stays usable.
    EXPECT_TRUE(Db().isOpen());
    EXPECT_TRUE(Db().databaseName().endsWith(QLatin1String("RudadaVidezad.db")));
    EXPECT_EQ(Session().JetDatabaseName, QStringLiteral("RudadaVidezad"));
    EXPECT_TRUE(w->Action(QStringLiteral("mnu_kunden"))->isEnabled());
    QSqlDatabase alt = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alt_pruefen"));
    alt.setDatabaseName(home->file(QStringLiteral("Alt.db")));
    ASSERT_TRUE(alt.open());
    {
        TQuery q(alt, QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung = 'alt'"));
        q.Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 1);
    }
    alt.close();
    alt = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("alt_pruefen"));
}


// Files that are not a usable database of this program are opened, read and closed without a single write:
// the message names the fault, nobody logs in and the file stays byte for byte as it was.
TEST_F(StartTest, AnUnusableDatabaseFileIsReportedAndLeftByteForByte) {
    MarkFirstStartDone();
    struct Fall {
        const char* name;
        std::function<void(const QString& file)> machen;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"leer", [](const QString& f) { QFile d(f); ASSERT_TRUE(d.open(QIODevice::WriteOnly)); },
         "ist leer (0 Byte)"},
        {"keine Datenbank", [](const QString& f) {
             QFile d(f);
             ASSERT_TRUE(d.open(QIODevice::WriteOnly));
             d.write(QByteArray(8192, 'x'));
         },
         "ist keine Datenbank"},
        {"beschädigte Seite", [](const QString& f) {
             CreateDatabaseFile(f, vwFaktura);
             MitDatei(f, [](QSqlDatabase& db) {
                 for (int i = 0; i < 400; ++i)
                     Sql(db, QStringLiteral("insert into Protokoll (DatumZeit, Aufzeichnung) values ('2001-01-01T00:00:00.000', '%1')")
                                 .arg(QString(100, QLatin1Char('a' + i % 26))));
             });
             ZerstoereSeite(f, QStringLiteral("Protokoll"));
         },
         "Die Datenbank ist beschädigt!"},
        {"andere Version, Tabelle fehlt, Journal DELETE", [](const QString& f) {
             CreateDatabaseFile(f, vwFaktura);
             MitDatei(f, [](QSqlDatabase& db) {
                 Sql(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
                 Sql(db, QStringLiteral("update Einstellungen set WebShopServerName = '01.09.2022'"));
                 Sql(db, QStringLiteral("drop table Reservierungen"));
             });
         },
         "Programmversion und Datenbank passen nicht zusammen!"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(DbFile());
        f.machen(DbFile());
        const QByteArray vorher = Hash(DbFile());
        const qint64 groesse = QFileInfo(DbFile()).size();
        prompts->seen.clear();
        prompts->Expect(QString::fromUtf8(f.meldung));
        EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Gestoppt);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(prompts->seen.size(), 1);
        EXPECT_TRUE(prompts->seen.first().text.contains(DbFile()) || QString::fromUtf8(f.meldung).startsWith(QLatin1String("Programm")));
        EXPECT_FALSE(Db().isOpen());
        dm_datenbank->CloseConnections();
        EXPECT_EQ(QFileInfo(DbFile()).size(), groesse);
        EXPECT_EQ(Hash(DbFile()), vorher);
        ExpectNurFreieBefehle();
    }
}

// The start reads every page of the file only when there is a reason. After a clean end on the day of a
// passing full check it reads header, version and tables, so damage on a page of serial numbers goes unseen;
// the marker a run leaves behind when it does not end cleanly, a request of the maintenance form and the
// first start of a day each bring the full check back, which refuses the damaged file as always and leaves
// it byte for byte; without any of them a file that is no database is still refused by its header. The
// decisions of the starts that passed are in the activity log.
TEST_F(StartTest, TheFullCheckRunsAfterAnUncleanEndOnRequestAndOnceADay) {
    MarkFirstStartDone();
    CreateDatabaseFile(DbFile(), vwFaktura);
    MitDatei(DbFile(), [](QSqlDatabase& db) {
        MarkErsteEinstellungenGetroffen(db);
        Sql(db, QStringLiteral("begin"));
        for (int i = 0; i < 400; ++i)
            Sql(db, QStringLiteral("insert into Seriennummern (Artikel, Seriennummer) values ('A1', 'SN-%1')").arg(i, 6, 10, QLatin1Char('0')));
        Sql(db, QStringLiteral("commit"));
    });
    auto pruefungen = [this] {
        QStringList out;
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll where Aufzeichnung like 'Datenbankpr%' order by DatumZeit"));
        for (q.Open(); !q.Eof(); q.Next())
            out << q.AsString(QStringLiteral("Aufzeichnung"));
        return out;
    };
    auto start = [this](const QDateTime& wann) {
        FixedClock clock(wann);
        prompts->seen.clear();
        return RunHauptfensterStart(w.get(), umgebung);
    };
    const QDateTime morgen(QDate(2026, 12, 14), QTime(8, 0));

    ASSERT_EQ(start(morgen), TStartErgebnis::Fertig);
    EXPECT_TRUE(DatenbankOffenMarkiert(DbFile()));
    EXPECT_EQ(pruefungen(), QStringList{QStringLiteral("Datenbankprüfung vollständig (noch nie vollständig geprüft)")});
    dm_datenbank->CloseConnections();
    EXPECT_FALSE(DatenbankOffenMarkiert(DbFile()));

    ZerstoereSeite(DbFile(), QStringLiteral("Seriennummern"));
    ASSERT_EQ(start(morgen.addSecs(3600)), TStartErgebnis::Fertig);
    EXPECT_EQ(pruefungen().value(1), QStringLiteral("Datenbankprüfung von Kopf, Version und Tabellen (vollständig geprüft am "
                                                    "14.12.2026, letzter Lauf sauber beendet)"));
    dm_datenbank->CloseConnections();

    const QByteArray vorher = Hash(DbFile());
    const struct {
        const char* was;
        std::function<void()> machen;
        QDateTime wann;
    } gruende[] = {
        {"the marker of a run that did not end cleanly", [this] { MarkiereDatenbankOffen(DbFile()); }, morgen.addSecs(7200)},
        {"the maintenance form's request", [this] { FordereVollePruefungAn(DbFile()); }, morgen.addSecs(7200)},
        {"the first start of the next day", [] {}, morgen.addDays(1)},
    };
    for (const auto& g : gruende) {
        SCOPED_TRACE(g.was);
        // Clean end on the day of a passing check, then the reason.
        MarkiereDatenbankGeschlossen(DbFile());
        OpenProgramSettings()->remove(QStringLiteral("Datenbankpruefung"));
        MerkeVollePruefung(DbFile(), morgen.date());
        g.machen();
        prompts->Expect(QStringLiteral("Die Datenbank ist beschädigt!"));
        EXPECT_EQ(start(g.wann), TStartErgebnis::Gestoppt);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_FALSE(Db().isOpen());
        dm_datenbank->CloseConnections();
        EXPECT_EQ(Hash(DbFile()), vorher);
        ExpectNurFreieBefehle();
    }

    // Without any reason for the full check the header is still read: a file that is no database is refused.
    MarkiereDatenbankGeschlossen(DbFile());
    OpenProgramSettings()->remove(QStringLiteral("Datenbankpruefung"));
    MerkeVollePruefung(DbFile(), morgen.date());
    {
        QFile d(DbFile());
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(QByteArray(8192, 'x'));
    }
    prompts->Expect(QStringLiteral("ist keine Datenbank"));
    EXPECT_EQ(start(morgen.addSecs(7200)), TStartErgebnis::Gestoppt);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Hash(DbFile()), QCryptographicHash::hash(QByteArray(8192, 'x'), QCryptographicHash::Sha256));
}

// Another workstation holds the write lock past the wait, with the administrator's login on: the start
// stops before the login, says why in German, and leaves nobody with a right.
TEST_F(StartTest, ALockHeldPastTheWaitStopsTheStartWithoutRightsOrLogin) {
    VorhandeneDatenbank();
    TQuery(Db(), QStringLiteral("update Rechte set Login = 1 where Type = 'Administrator'")).ExecSQL();
    dm_datenbank->CloseConnections();
    SetSperrWartezeit(0);
    struct Zurueck { ~Zurueck() { SetSperrWartezeit(120); } } zurueck;
    WhenModal<Tfrm_anmeldung> login([](Tfrm_anmeldung* d) { d->btn_close->click(); });

    QSqlDatabase andere = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("anderer_platz"));
    andere.setDatabaseName(DbFile());
    ASSERT_TRUE(andere.open());
    {
        QSqlQuery q(andere);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into Protokoll (DatumZeit, Aufzeichnung) values ('2020-01-01', 'x')")));
    }
    prompts->Expect(QStringLiteral("Der Programmstart wurde abgebrochen.\r\r") + kDatenbankGesperrt);
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Gestoppt);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(login.seen);
    ExpectNurFreieBefehle();
    EXPECT_TRUE(w->statusBar()->currentMessage().contains(kDatenbankGesperrt));
    QSqlQuery(andere).exec(QStringLiteral("ROLLBACK"));
    andere.close();
    andere = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("anderer_platz"));
}

// After the first start of the installation a missing database is made only on request, with the warning
// that all numbering begins anew.
TEST_F(StartTest, AMissingDatabaseAfterTheFirstStartIsMadeOnlyWhenTheUserAgrees) {
    MarkFirstStartDone();
    for (const int antwort : {mrNo, mrYes}) {
        prompts->seen.clear();
        prompts->Expect(QStringLiteral("wurde nicht gefunden"), antwort);
        // the database made now asks its first-run choices, and may be swapped for the use's own
        WhenModal<Tfrm_ersteeinstellungen> wahl([](Tfrm_ersteeinstellungen* d) {
            EXPECT_TRUE(d->cb_ersterstart->isChecked());
            d->gb_inland->SetItemIndex(1);
            d->btn_uebernehmen->click();
        });
        const TStartErgebnis r = RunHauptfensterStart(w.get(), umgebung);
        EXPECT_EQ(wahl.seen, antwort == mrYes);
        EXPECT_EQ(prompts->Remaining(), 0);
        ASSERT_FALSE(prompts->seen.isEmpty());
        EXPECT_TRUE(prompts->seen.first().text.contains(QStringLiteral("Nummerierung")));
        EXPECT_EQ(prompts->seen.first().kind, PromptRequest::Question);
        if (antwort == mrNo) {
            EXPECT_EQ(r, TStartErgebnis::Gestoppt);
            EXPECT_FALSE(QFile::exists(DbFile()));
            ExpectNurFreieBefehle();
        } else {
            EXPECT_EQ(r, TStartErgebnis::Fertig);
            EXPECT_EQ(Count(QStringLiteral("Einstellungen")), 1);
            EXPECT_TRUE(w->Action(QStringLiteral("mnu_kunden"))->isEnabled());
            EXPECT_TRUE(w->statusBar()->currentMessage().isEmpty());
        }
    }
}

TEST_F(StartTest, CancelledLoginClosesTheMainWindowWithoutAPrinterHint) {
    VorhandeneDatenbank();
    TQuery(Db(), QStringLiteral("update Rechte set Login = 1 where Type = 'Administrator'")).ExecSQL();
    umgebung.StandardDrucker = [] { return QString(); };
    WhenModal<Tfrm_anmeldung> script([](Tfrm_anmeldung* d) { d->btn_close->click(); });
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Schliessen);
    EXPECT_TRUE(script.seen);
    // The program ends: a hint about printing would only stand in the way.
    EXPECT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
    w->show();
    ApplyStartErgebnis(w.get(), TStartErgebnis::Schliessen);
    EXPECT_FALSE(w->isVisible());
}

// The first start on a machine without a default printer: the hint comes once, as a notice that waits for
// nobody, and only after the dialogs of the start (login, first run) have closed, so that no dialog and not the
// main window is shown after it and covers it.
TEST_F(StartTest, APrinterHintComesAfterTheFirstRunDialogNotBehindIt) {
    umgebung.StandardDrucker = [] { return QString(); };
    prompts->Expect(QStringLiteral("Es ist kein Standarddrucker eingerichtet."));
    int hinweiseBeimDialog = -1;
    WhenModal<Tfrm_ersteeinstellungen> script([&](Tfrm_ersteeinstellungen* d) {
        hinweiseBeimDialog = prompts->seen.size();
        d->gb_inland->SetItemIndex(1);
        d->gb_verwendenals->SetItemIndex(1);
        d->btn_uebernehmen->click();
    });
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    ASSERT_TRUE(script.seen);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(hinweiseBeimDialog, 0) << "the hint came before the first-run dialog, which covers it";
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_EQ(prompts->seen.first().kind, PromptRequest::Notice);
    EXPECT_TRUE(prompts->seen.first().text.startsWith(QStringLiteral("Es ist kein Standarddrucker eingerichtet.\rRichten Sie "
                                                                      "bitte einen Drucker im Drucksystem CUPS ein")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(StartTest, AMissingNetworkFolderStopsBeforeAnyConnection) {
    auto* e = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
    ASSERT_NE(e, nullptr);
    {
        // What an earlier session stored: a multi-user file in a folder that is gone.
        auto store = OpenFolderSettings();
        store->setValue(QStringLiteral("Tfrm_einstellungen/ed_netzlaufwerkordner.text"), home->file(QStringLiteral("fehlt")));
        store->setValue(QStringLiteral("Tfrm_einstellungen/rg_mehrbenutzer_access.itemIndex"), 1);
    }
    prompts->Expect(QStringLiteral("Netzlaufwerkordner für Datenbank exisitiert nicht"));
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Gestoppt);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("RudadaVidezad.db"))));
}

// The same start-up on a PostgreSQL server named in the settings: server, user and password.
TEST_F(StartTest, StartsOnAPostgreSqlServerFromTheSettingsLikeOnTheEmbeddedDatabase) {
    const QString env = qEnvironmentVariable("RV_TEST_PG");
    if (env.isEmpty())
        GTEST_SKIP() << "RV_TEST_PG is not set: no PostgreSQL server for this test";
    const auto cfg = TTestDatabase::ParseSettings(env);
    const QString name = QStringLiteral("rvstart_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("start_admin"));
        admin.setHostName(cfg.value(QStringLiteral("host")));
        admin.setPort(cfg.value(QStringLiteral("port")).toInt());
        admin.setUserName(cfg.value(QStringLiteral("user")));
        admin.setPassword(cfg.value(QStringLiteral("password")));
        admin.setDatabaseName(cfg.value(QStringLiteral("dbname")));
        ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        ASSERT_TRUE(QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + name));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("start_admin"));
    struct Drop {
        QHash<QString, QString> cfg;
        QString name;
        ~Drop() {
            {
                QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("start_drop"));
                admin.setHostName(cfg.value(QStringLiteral("host")));
                admin.setPort(cfg.value(QStringLiteral("port")).toInt());
                admin.setUserName(cfg.value(QStringLiteral("user")));
                admin.setPassword(cfg.value(QStringLiteral("password")));
                admin.setDatabaseName(cfg.value(QStringLiteral("dbname")));
                if (admin.open())
                    QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
                admin.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("start_drop"));
        }
    } drop{cfg, name};

    {
        // what this folder's settings hold; "host:port" in the server field, as older settings have it
        auto store = OpenFolderSettings();
        store->setValue(QStringLiteral("Tfrm_einstellungen/sw_client_server.checked"), true);
        store->setValue(QStringLiteral("Tfrm_einstellungen/rg_servertyp.itemIndex"), 1);
        store->setValue(QStringLiteral("Tfrm_einstellungen/rg_sqlserverauthentifizierung.itemIndex"), 1);
        store->setValue(QStringLiteral("Tfrm_einstellungen/ed_servername.text"),
                        QString(cfg.value(QStringLiteral("host")) + QLatin1Char(':') + cfg.value(QStringLiteral("port"))));
        store->setValue(QStringLiteral("Tfrm_einstellungen/ed_benutzer.text"), cfg.value(QStringLiteral("user")));
        store->setValue(QStringLiteral("Tfrm_einstellungen/ed_datenbank1.text"), name);
    }
    ASSERT_TRUE(WriteSecret(ServerPasswortKey(), cfg.value(QStringLiteral("password"))));

    // The new server database gets its first-run choices as the embedded one does, without a file swap.
    WhenModal<Tfrm_ersteeinstellungen> wahl([](Tfrm_ersteeinstellungen* d) {
        EXPECT_FALSE(d->cb_ersterstart->isChecked());
        d->gb_inland->SetItemIndex(1);        // Österreich
        d->gb_verwendenals->SetItemIndex(1);  // Kassenprogramm Einzelhandel
        d->btn_uebernehmen->click();
    });
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    EXPECT_TRUE(wahl.seen);
    EXPECT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
    EXPECT_EQ(Session().CurrentPreisart, 1);
    {
        TQuery m(Db(), QStringLiteral("select MWST_A, MWST_B from MWST order by Firma, GueltigAb"));
        m.Open();
        EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("MWST_A")), 20);
        EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("MWST_B")), 10);
        TQuery l(Db(), QStringLiteral("select Name_LA, Kennung from Laender order by Land"));
        l.Open();
        EXPECT_EQ(l.AsString(QStringLiteral("Kennung")), QStringLiteral("AT"));
    }
    EXPECT_EQ(ReadErsteEinstellungen(Db()), TErsteEinstellungenStand::Getroffen);
    EXPECT_TRUE(Session().ClientServerMode);
    EXPECT_EQ(DialectOf(Db()), TSqlDialect::PostgreSQL);
    EXPECT_EQ(Db().databaseName(), name);
    EXPECT_EQ(w->lbl_datenbank2->text(), name);
    EXPECT_EQ(Session().CurrentFirma, 1);
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("Administrator"));
    TQuery q(Db(), QStringLiteral("select WebShopServerName from Einstellungen"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("WebShopServerName")), QStringLiteral("01.09.2023"));
    DeleteSecret(ServerPasswortKey());
    dm_datenbank->CloseConnections();
}

// A second program folder of the same user, made while the first works on a database server: the program started
// there asks its own first-run choices and works on its own new file; the first folder keeps its server.
TEST_F(StartTest, ASecondProgramFolderStartsWithItsOwnFirstRunAndItsOwnDatabase) {
    const QString ersterOrdner = ProgramFolder();
    {
        auto* e = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
        ASSERT_NE(e, nullptr);
        e->RestoreSettings();
        // A server nobody answers at: a start that tried it would stop instead of asking the first run.
        e->sw_client_server->setChecked(true);
        e->ed_servername->setText(QStringLiteral("127.0.0.1"));
        e->ed_port->setText(QStringLiteral("1"));
        e->SaveSettings();
        MarkFirstStartDone();
    }
    // The program ends; it is started again from the new folder.
    w.reset();
    ProgrammStartAbbauen();
    TempProgramFolder zweiter;
    RegisterShellInstances();
    CreateRegisteredInstance(QStringLiteral("dm_datenbank"));
    CreateRegisteredInstance(QStringLiteral("frm_einstellungen"));
    w = std::make_unique<Tfrm_hauptfenster>();
    WhenModal<Tfrm_ersteeinstellungen> wahl([](Tfrm_ersteeinstellungen* d) {
        EXPECT_TRUE(d->cb_ersterstart->isChecked());
        d->gb_inland->SetItemIndex(0);
        d->btn_uebernehmen->click();
    });
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    EXPECT_TRUE(wahl.seen);
    EXPECT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
    EXPECT_FALSE(Session().ClientServerMode);
    EXPECT_EQ(DialectOf(Db()), TSqlDialect::SQLite);
    EXPECT_EQ(QFileInfo(Db().databaseName()).absoluteFilePath(), QFileInfo(zweiter.file(QStringLiteral("RudadaVidezad.db"))).absoluteFilePath());
    EXPECT_FALSE(IsFirstStart());
    dm_datenbank->CloseConnections();
    QSettings erster(QDir(ersterOrdner).filePath(QStringLiteral("Datenbank.ini")), QSettings::IniFormat);
    EXPECT_TRUE(erster.value(QStringLiteral("Tfrm_einstellungen/sw_client_server.checked")).toBool());
    EXPECT_EQ(erster.value(QStringLiteral("Tfrm_einstellungen/ed_servername.text")).toString(), QStringLiteral("127.0.0.1"));
}
