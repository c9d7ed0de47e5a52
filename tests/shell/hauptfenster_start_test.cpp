#include "core/clock.h"
#include "core/exceptions.h"
#include "core/data/dm_datenbank.h"
#include "core/ui/formstorage.h"
#include "core/secrets.h"
#include "core/data/einstellungen.h"
#include "core/startup.h"
#include "shell/erststart.h"
#include "shell/frm_anmeldung.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/frm_hauptfenster.h"
#include "shell/hauptfenster_start.h"
#include "shell/shell_instances.h"
#include "shelltest.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QToolButton>
#include <QUuid>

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
        if (dm_datenbank)
            dm_datenbank->CloseConnections();
        delete Instance(QStringLiteral("frm_einstellungen"));
        delete Instance(QStringLiteral("dm_datenbank"));
        ClearInstances(true);
        for (const QString& n : {kMainConnection, kLocalConnection})
            QSqlDatabase::removeDatabase(n);
        RvTest::TearDown();
    }
    // A database as a previous run left it: created, first start already done.
    void VorhandeneDatenbank() {
        ASSERT_TRUE(dm_datenbank->ConnectMain());
        MarkFirstStartDone();
    }
    QSqlDatabase Db() { return dm_datenbank->Datenbank_Verbindung(); }
    int Count(const QString& table) {
        TQuery q(Db(), QStringLiteral("select count(*) as N from ") + table);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }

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
}

TEST_F(StartTest, ADatabaseOfAnotherVersionIsLeftUntouched) {
    VorhandeneDatenbank();
    const QDateTime alt(Date().addDays(-5000), QTime(8, 0));
    TQuery(Db(), QStringLiteral("update Einstellungen set WebShopServerName = '1.09.2023'")).ExecSQL();
    TQuery(Db(), QStringLiteral("insert into Protokoll (DatumZeit, Aufzeichnung, Benutzer) values (:p, 'alt', 'x')"))
        .Param(QStringLiteral("p"), alt).ExecSQL();
    TQuery(Db(), QStringLiteral("insert into DruckAuftraege (Datum) values (:p)")).Param(QStringLiteral("p"), alt).ExecSQL();
    TQuery(Db(), QStringLiteral("insert into Reservierungen (Tag) values (:p)")).Param(QStringLiteral("p"), alt).ExecSQL();

    prompts->Expect(QStringLiteral("Programmversion und Datenbank passen nicht zusammen!\rDas Programm kann so nicht verwendet werden!"));
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Gestoppt);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(prompts->seen.size(), 1);  // no login dialog, no other message
    EXPECT_FALSE(Db().isOpen());

    ASSERT_TRUE(Db().open());
    EXPECT_EQ(Count(QStringLiteral("Protokoll")), 1);
    EXPECT_EQ(Count(QStringLiteral("DruckAuftraege")), 1);
    EXPECT_EQ(Count(QStringLiteral("Reservierungen")), 1);
    // Without a usable database only the settings, the database slots, help and close remain.
    for (const char* name : {"mnu_kunden", "mnu_lieferschein", "mnu_barverkauf", "mnu_firmawechseln", "mnu_protokoll"})
        EXPECT_FALSE(w->Action(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name : {"mnu_datenbanken", "mnu_clientserver", "mnu_Datenbankupgraden", "Schliessen1"})
        EXPECT_TRUE(w->Action(QString::fromLatin1(name))->isEnabled()) << name;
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
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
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

    // The switch keeps 120 days of the activity log of the database it opens.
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
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 1);
    EXPECT_EQ(prompts->seen.size(), 1);
}

TEST_F(StartTest, ADatabaseSlotOfAnotherVersionIsNotPurgedOrLoggedInto) {
    VorhandeneDatenbank();
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    ASSERT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    auto* e = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
    ASSERT_NE(e, nullptr);
    e->DatenbankEdit(2)->setText(QStringLiteral("Alt"));
    QAction* slot1 = w->Action(QStringLiteral("mnu_datenbankfirma1"));
    QAction* slot2 = w->Action(QStringLiteral("mnu_datenbankfirma2"));
    slot2->setEnabled(true);
    slot2->trigger();  // makes the database of slot 2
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
    EXPECT_FALSE(w->Action(QStringLiteral("mnu_kunden"))->isEnabled());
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

TEST_F(StartTest, CancelledLoginClosesTheMainWindowAndAMissingPrinterIsOnlyAHint) {
    VorhandeneDatenbank();
    TQuery(Db(), QStringLiteral("update Rechte set Login = 1 where Type = 'Administrator'")).ExecSQL();
    umgebung.StandardDrucker = [] { return QString(); };
    prompts->Expect(QStringLiteral("Bitte einen Standarddrucker unter Windows festlegen"));
    WhenModal<Tfrm_anmeldung> script([](Tfrm_anmeldung* d) { d->btn_close->click(); });
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Schliessen);
    EXPECT_TRUE(script.seen);
    EXPECT_EQ(prompts->Remaining(), 0);
    w->show();
    ApplyStartErgebnis(w.get(), TStartErgebnis::Schliessen);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(StartTest, AMissingNetworkFolderStopsBeforeAnyConnection) {
    auto* e = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
    ASSERT_NE(e, nullptr);
    {
        // What an earlier session stored: a multi-user file in a folder that is gone.
        auto store = OpenProgramSettings();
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
        auto store = OpenProgramSettings();
        store->setValue(QStringLiteral("Tfrm_einstellungen/sw_client_server.checked"), true);
        store->setValue(QStringLiteral("Tfrm_einstellungen/rg_servertyp.itemIndex"), 1);
        store->setValue(QStringLiteral("Tfrm_einstellungen/rg_sqlserverauthentifizierung.itemIndex"), 1);
        store->setValue(QStringLiteral("Tfrm_einstellungen/ed_servername.text"),
                        QString(cfg.value(QStringLiteral("host")) + QLatin1Char(':') + cfg.value(QStringLiteral("port"))));
        store->setValue(QStringLiteral("Tfrm_einstellungen/ed_benutzer.text"), cfg.value(QStringLiteral("user")));
        store->setValue(QStringLiteral("Tfrm_einstellungen/ed_datenbank1.text"), name);
    }
    ASSERT_TRUE(WriteSecret(kServerPasswortKey, cfg.value(QStringLiteral("password"))));

    // Client/server mode never runs the first-run file swap; the start-up ends ready without a prompt.
    EXPECT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
    EXPECT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
    EXPECT_TRUE(Session().ClientServerMode);
    EXPECT_EQ(DialectOf(Db()), TSqlDialect::PostgreSQL);
    EXPECT_EQ(Db().databaseName(), name);
    EXPECT_EQ(w->lbl_datenbank2->text(), name);
    EXPECT_EQ(Session().CurrentFirma, 1);
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("Administrator"));
    TQuery q(Db(), QStringLiteral("select WebShopServerName from Einstellungen"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("WebShopServerName")), QStringLiteral("01.09.2023"));
    DeleteSecret(kServerPasswortKey);
    dm_datenbank->CloseConnections();
}
