#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/passwords.h"
#include "core/rules/mail.h"
#include "shell/angestellte.h"
#include "shell/frm_angestellte.h"
#include "support/fenstergeometrie.h"
#include "support/rulesdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <thread>

// The employees' rules and the tills' PIN check on every database kind.
class AngestellteTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        GrantAllRights();
    }
    void Angestellter(int id, const QString& name, const QString& login, const QString& pin) {
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{QStringLiteral("ID_Ang"), id}, {QStringLiteral("Name"), name}, {QStringLiteral("BenutzerLogin"), login},
                   {QStringLiteral("PIN"), pin}});
    }
    QString Pin(int id) {
        TQuery q(Db(), QStringLiteral("select PIN from Angestellte where ID_Ang = :p"));
        q.Param(QStringLiteral("p"), id).Open();
        return q.AsString(QStringLiteral("PIN"));
    }
};

TEST_P(AngestellteTest, ThePinLoginFindsTheEmployeeByExactLoginAndHashedPin) {
    Angestellter(1, QStringLiteral("Anna"), QStringLiteral("Anna"), HashAngestelltenPin(QStringLiteral("1234")));
    Angestellter(2, QStringLiteral("Bert"), QStringLiteral("Bert"), QString());
    Angestellter(3, QStringLiteral("Carl"), QStringLiteral("Carl"), QStringLiteral("4711"));  // an older database's number
    struct Fall {
        const char* login;
        const char* pin;
        int id;
    };
    for (const Fall f : {Fall{"Anna", "1234", 1}, Fall{"Anna", "1235", -1}, Fall{"anna", "1234", -1}, Fall{"Anna", "", -1},
                         Fall{"Bert", "", -1}, Fall{"Bert", "0", -1}, Fall{"Carl", "04711", 3}, Fall{"Niemand", "1234", -1}}) {
        SCOPED_TRACE(std::string(f.login) + "/" + f.pin);
        EXPECT_EQ(PruefeAngestelltenPin(QString::fromLatin1(f.login), QString::fromLatin1(f.pin)), f.id);
    }
    // The number of the older database is a hash after the first login, and still logs in.
    EXPECT_TRUE(IsPasswordHash(Pin(3)));
    EXPECT_EQ(PruefeAngestelltenPin(QStringLiteral("Carl"), QStringLiteral("4711")), 3);
}

// A PIN is digits; it is checked together with its login only, so a colleague's PIN is no reason to refuse
// one (the form would tell who has which PIN). The stored form is the slow hash, never the digits.
TEST_P(AngestellteTest, APinMustBeDigitsAndIsStoredAsItsSlowHash) {
    Angestellter(1, QStringLiteral("Anna"), QStringLiteral("Anna"), HashAngestelltenPin(QStringLiteral("1234")));
    Angestellter(2, QStringLiteral("Bert"), QStringLiteral("Bert"), QString());
    for (const char* falsch : {"", "12a4", "1234567890", " 12"}) {
        try {
            NeuerPinWert(QString::fromLatin1(falsch));
            ADD_FAILURE() << "taken: " << falsch;
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), kPinKeineZahl) << falsch;
        }
    }
    const QString wert = NeuerPinWert(QStringLiteral("1234"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("1234"), wert));
    EXPECT_FALSE(wert.contains(QStringLiteral("1234")));
    EXPECT_EQ(PasswordHashIterations(wert), kPinHashIterationen);
    TQuery(Db(), QStringLiteral("update Angestellte set PIN = :p where ID_Ang = 2")).Param(QStringLiteral("p"), wert).ExecSQL();
    EXPECT_EQ(PruefeAngestelltenPin(QStringLiteral("Anna"), QStringLiteral("1234")), 1);
    EXPECT_EQ(PruefeAngestelltenPin(QStringLiteral("Bert"), QStringLiteral("1234")), 2);
}

// A PIN stored by an earlier version with fewer rounds still logs in and is stored anew at that login, with
// the rounds of a new PIN; a wrong PIN changes nothing.
TEST_P(AngestellteTest, AWeakerPinFormOfAnEarlierVersionLogsInAndIsRenewed) {
    const QString alt = HashPassword(QStringLiteral("815"), 20000);
    Angestellter(1, QStringLiteral("Anna"), QStringLiteral("Anna"), alt);
    EXPECT_EQ(PruefeAngestelltenPin(QStringLiteral("Anna"), QStringLiteral("0816")), -1);
    EXPECT_EQ(Pin(1), alt);
    EXPECT_EQ(PruefeAngestelltenPin(QStringLiteral("Anna"), QStringLiteral("0815")), 1);
    const QString neu = Pin(1);
    EXPECT_NE(neu, alt);
    EXPECT_EQ(PasswordHashIterations(neu), kPinHashIterationen);
    EXPECT_FALSE(AngestelltenPinVeraltet(neu));
    EXPECT_EQ(PruefeAngestelltenPin(QStringLiteral("Anna"), QStringLiteral("815")), 1);
    EXPECT_EQ(Pin(1), neu);  // a current form stays
}

// A login names one employee: another's login, also in other letter case or with blanks around, is refused;
// an employee with a PIN needs a login. The check of an older database lists what is missing or shared
// without changing anything.
TEST_P(AngestellteTest, ALoginBelongsToOneEmployeeAndOlderDatabasesAreReported) {
    Angestellter(1, QStringLiteral("Chef"), QStringLiteral("team"), HashAngestelltenPin(QStringLiteral("42")));
    Angestellter(2, QStringLiteral("Anna"), QStringLiteral("Anna"), QString());
    struct Fall {
        const char* login;
        int id;
        bool hatPin;
        QString meldung;  // empty: accepted
    };
    const Fall faelle[] = {
        {"team", 2, false, kLoginVergeben}, {"TEAM", 2, true, kLoginVergeben}, {" team ", 3, false, kLoginVergeben},
        {"team", 1, true, QString()},       {"team2", 2, true, QString()},     {"", 3, false, QString()},
        {"  ", 3, true, kLoginFehlt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.login);
        try {
            PruefeBenutzerLogin(QString::fromLatin1(f.login), f.id, f.hatPin, Db());
            EXPECT_TRUE(f.meldung.isEmpty());
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), f.meldung);
        }
    }

    EXPECT_TRUE(LoginMaengel(Db()).isEmpty());
    Angestellter(3, QStringLiteral("Tina"), QStringLiteral("Team"), HashAngestelltenPin(QStringLiteral("55")));
    Angestellter(4, QStringLiteral("Otto"), QString(), QString());
    EXPECT_EQ(LoginMaengel(Db()), (QStringList{QStringLiteral("Angestellter 4 (Otto) hat keinen Benutzer-Login."),
                                               QStringLiteral("Benutzer-Login \"team\" mehrfach vergeben: Angestellte 1, 3")}));
    // nothing guessed: the logins stay as they were
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angestellte"), QStringLiteral("ID_Ang = 3 and BenutzerLogin = 'Team'")), 1);
}

// Two workstations save an employee with the same login at the same moment: the first is still in its save's
// transaction (its row written, not committed) when the second saves. The second waits for the first's commit,
// then finds its login and is refused; never two employees with one login. The lock is there whatever the
// database holds: with or without the settings row, with or without an employee.
TEST_P(AngestellteTest, TwoWorkstationsSavingOneLoginQueueAndTheSecondIsRefused) {
    struct Fall {
        const char* name;
        bool einstellungen;
        bool angestellter;
    };
    int naechste = 10;
    for (const Fall f : {Fall{"mit Einstellungen", true, true}, Fall{"ohne Einstellungen", false, true},
                         Fall{"ohne Einstellungen und Angestellte", false, false}}) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("delete from Einstellungen")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from Angestellte")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from Schreibsperren")).ExecSQL();
        if (f.einstellungen)
            InsertRow(Db(), QStringLiteral("Einstellungen"), {{QStringLiteral("ArtikelPreisart"), 0}});
        if (f.angestellter)
            Angestellter(1, QStringLiteral("Chef"), QStringLiteral("chef"), QString());
        auto neuerAngestellter = [&](TDataSet& ds, int id, const QString& login) {
            ds.SetUpdateTable(QStringLiteral("Angestellte"), {QStringLiteral("ID_Ang")});
            ds.BeforeWrite = [&ds](TDataSet& row) { AngestellterVorDemSchreiben(row, QStringLiteral("2468"), ds.Database()); };
            ds.Open();
            ds.Append();
            ds.SetValue(QStringLiteral("ID_Ang"), id);
            ds.SetValue(QStringLiteral("Name"), login);
            ds.SetValue(QStringLiteral("BenutzerLogin"), login);
        };
        const int erster = naechste++, zweiter = naechste++;

        // the first workstation, in the middle of its save
        QSqlDatabase erste = tdb->OpenSecondConnection();
        auto sperre = std::make_unique<TTransaktion>(erste);
        TDataSet ersteZeile(erste, QStringLiteral("select * from Angestellte where 1 = 0"));
        neuerAngestellter(ersteZeile, erster, QStringLiteral("team"));
        ersteZeile.Post();

        std::promise<QString> ergebnis;
        std::future<QString> zweiteFertig = ergebnis.get_future();
        std::thread zweite([&] {
            QString name, meldung;
            try {
                QSqlDatabase db = tdb->OpenSecondConnection();
                name = db.connectionName();
                TDataSet zeile(db, QStringLiteral("select * from Angestellte where 1 = 0"));
                neuerAngestellter(zeile, zweiter, QStringLiteral(" Team"));
                zeile.Post();
            } catch (const std::exception& e) {
                meldung = ExceptionMessage(e);
            }
            if (!name.isEmpty()) {
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
            }
            ergebnis.set_value(meldung);
        });
        const bool wartet = zweiteFertig.wait_for(std::chrono::milliseconds(700)) == std::future_status::timeout;
        EXPECT_TRUE(wartet) << "the second save did not wait for the first";
        sperre->Commit();
        sperre.reset();
        zweite.join();
        EXPECT_EQ(zweiteFertig.get(), kLoginVergeben);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Angestellte"), QStringLiteral("ID_Ang = %1").arg(erster)), 1);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Angestellte"), QStringLiteral("ID_Ang = %1").arg(zweiter)), 0);
        QSqlDatabase::database(erste.connectionName(), false).close();
    }
}

// Two workstations save "team" and "Team" at the same instant, on a database without settings row and
// without employees, twenty times: each time exactly one is stored and the other refused with the message.
TEST_P(AngestellteTest, TwoWorkstationsSavingOneLoginAtTheSameInstantNeverBothSucceed) {
    TQuery(Db(), QStringLiteral("delete from Einstellungen")).ExecSQL();
    int doppelt = 0;
    for (int runde = 0; runde < 20; ++runde) {
        SCOPED_TRACE(runde);
        TQuery(Db(), QStringLiteral("delete from Angestellte")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from Schreibsperren")).ExecSQL();
        std::latch bereit(2);
        const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
            const QString login = platz == 1 ? QStringLiteral("team") : QStringLiteral("Team");
            TDataSet zeile(db, QStringLiteral("select * from Angestellte where 1 = 0"));
            zeile.SetUpdateTable(QStringLiteral("Angestellte"), {QStringLiteral("ID_Ang")});
            zeile.BeforeWrite = [&db](TDataSet& row) { AngestellterVorDemSchreiben(row, QString(), db); };
            zeile.Open();
            zeile.Append();
            zeile.SetValue(QStringLiteral("ID_Ang"), 100 + platz);
            zeile.SetValue(QStringLiteral("Name"), login);
            zeile.SetValue(QStringLiteral("BenutzerLogin"), login);
            bereit.arrive_and_wait();
            zeile.Post();
        });
        const int gespeichert = CountRows(Db(), QStringLiteral("Angestellte"), QStringLiteral("lower(BenutzerLogin) = 'team'"));
        doppelt += gespeichert > 1 ? 1 : 0;
        EXPECT_EQ(gespeichert, 1);
        ASSERT_EQ(fehler.size(), 1) << fehler.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(fehler.first().endsWith(kLoginVergeben)) << fehler.first().toStdString();
    }
    EXPECT_EQ(doppelt, 0);
}

TEST_P(AngestellteTest, DeletingNeedsTheRightAndLogsTheName) {
    Angestellter(1, QString(), QStringLiteral("x"), QString());
    Session().UserRights[brAngestelltendaten] = false;
    EXPECT_THROW(LoescheAngestellten(1, QString()), ETestException);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angestellte")), 1);
    Session().UserRights[brAngestelltendaten] = true;
    LoescheAngestellten(1, QString());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angestellte")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Angestellte:  wurde gelöscht'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AngestellteTest, AllDialects(), DialectParamName);

TEST(AngestellteRegeln, TheLoginFollowsTheNameOfANewEmployeeOnly) {
    const QString name = QStringLiteral("Maximilian Alexander von Habsburg");  // 33 characters with the blanks
    ASSERT_EQ(name.size(), 33);
    EXPECT_EQ(LoginNachName(name, QString(), true), QStringLiteral("Maximilian Alexander"));
    EXPECT_EQ(LoginNachName(QStringLiteral("Neu"), QStringLiteral("alt"), true), QStringLiteral("Neu"));
    EXPECT_EQ(LoginNachName(QStringLiteral("Umbenannt"), QStringLiteral("alt"), false), QStringLiteral("alt"));
    EXPECT_EQ(LoginNachName(QStringLiteral("Umbenannt"), QStringLiteral("  "), false), QStringLiteral("Umbenannt"));
}

// The form over a SQLite database.
class FrmAngestellteTest : public AngestellteTest {
protected:
    void SetUp() override {
        AngestellteTest::SetUp();
        if (IsSkipped())
            return;
        Session().CommandLineIniMode = true;
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 3}, {QStringLiteral("Name_LA"), QStringLiteral("DE")}});
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("AT")}});
        Angestellter(5, QStringLiteral("Martina"), QStringLiteral("tina"), QString());
        Angestellter(6, QStringLiteral("Max"), QStringLiteral("max"), QString());
        Angestellter(7, QStringLiteral("Otto"), QStringLiteral("otto"), QString());
        form = new Tfrm_angestellte();
        form->show();
    }
    void TearDown() override {
        delete form.data();
        AngestellteTest::TearDown();
    }
    QPointer<Tfrm_angestellte> form;
};

TEST_P(FrmAngestellteTest, ANewEmployeeGetsDefaultsLoginFromTheNameAndAHashedPin) {
    form->btn_neuClick();
    ASSERT_EQ(form->tbl_angestellte->State(), dsInsert);
    EXPECT_EQ(form->tbl_angestellte->AsInteger(QStringLiteral("Land")), 1);  // the first country by number
    QTest::keyClicks(form->ed_nummer, QStringLiteral("8"));
    const QString name = QStringLiteral("Maximilian Alexander von Habsburg");
    QTest::keyClicks(form->ed_name, name);
    form->ed_nameExit();
    EXPECT_EQ(form->ed_login->text(), name.left(20));
    QTest::keyClicks(form->ed_pin, QStringLiteral("2468"));
    // The salary account: a wrong IBAN keeps the employee unsaved.
    QTest::keyClicks(form->ed_iban, QStringLiteral("AT611904300234573202"));
    prompts->Expect(QStringLiteral("Die Prüfziffer stimmt nicht"));
    EXPECT_THROW(form->btn_uebernehmenClick(), EAbort);
    EXPECT_EQ(form->tbl_angestellte->State(), dsInsert);
    form->ed_iban->clear();
    QTest::keyClicks(form->ed_iban, QStringLiteral("AT611904300234573201"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_angestellte->State(), dsBrowse);
    EXPECT_EQ(PruefeAngestelltenPin(name.left(20), QStringLiteral("2468")), 8);
    EXPECT_TRUE(form->ed_pin->text().isEmpty());

    // Renaming keeps the login; saving without the right refuses and keeps the row in edit.
    ASSERT_TRUE(form->tbl_angestellte->Locate(QStringLiteral("ID_Ang"), 8));
    form->ed_name->setFocus();
    QTest::keyClicks(form->ed_name, QStringLiteral("X"));
    form->ed_nameExit();
    EXPECT_EQ(form->tbl_angestellte->AsString(QStringLiteral("BenutzerLogin")), name.left(20));
    Session().UserRights[brAngestelltendaten] = false;
    prompts->Expect(kKeinRechtAngestellte);
    EXPECT_THROW(form->btn_uebernehmenClick(), EAbort);  // silent once it leaves the button's slot
    EXPECT_EQ(form->tbl_angestellte->State(), dsEdit);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(FrmAngestellteTest, SavingAnotherEmployeesLoginIsRefused) {
    form->btn_neuClick();
    QTest::keyClicks(form->ed_nummer, QStringLiteral("9"));
    QTest::keyClicks(form->ed_name, QStringLiteral("Maximilian"));
    form->ed_nameExit();
    form->ed_login->clear();
    QTest::keyClicks(form->ed_login, QStringLiteral("Max"));
    try {
        form->btn_uebernehmenClick();
        ADD_FAILURE() << "a second employee got the login max";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), kLoginVergeben);
    }
    EXPECT_EQ(form->tbl_angestellte->State(), dsInsert);
    form->ed_login->clear();
    QTest::keyClicks(form->ed_login, QStringLiteral("maxi"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_angestellte->State(), dsBrowse);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angestellte"), QStringLiteral("ID_Ang = 9")), 1);
}

TEST_P(FrmAngestellteTest, SearchAndLetterButtonsListNamesThatBeginWithTheText) {
    auto namen = [&] {
        QStringList n;
        for (int i = 0; i < form->tbl_angestellte->RecordCount(); ++i) {
            form->tbl_angestellte->MoveTo(i);
            n << form->tbl_angestellte->AsString(QStringLiteral("Name"));
        }
        return n;
    };
    EXPECT_EQ(namen(), (QStringList{QStringLiteral("Martina"), QStringLiteral("Max"), QStringLiteral("Otto")}));
    form->ed_suche->setText(QStringLiteral("Ma"));
    EXPECT_EQ(namen(), (QStringList{QStringLiteral("Martina"), QStringLiteral("Max")}));
    form->ed_suche->setText(QStringLiteral("M'a%"));  // bound: no statement of its own, no wildcard
    EXPECT_TRUE(namen().isEmpty());
    form->BuchstabeClick(QStringLiteral("O"));
    EXPECT_EQ(namen(), QStringList{QStringLiteral("Otto")});
    form->BuchstabeClick(QStringLiteral("Alle"));
    EXPECT_EQ(namen().size(), 3);
}

TEST_P(FrmAngestellteTest, DeleteAsksAndLogs) {
    ASSERT_TRUE(form->tbl_angestellte->Locate(QStringLiteral("ID_Ang"), 6));
    prompts->Expect(QStringLiteral("Angestellte(n) wirklich löschen ?"), mrYes);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angestellte")), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Angestellte: Max wurde gelöscht'")), 1);
}

// The mail button builds its link as the customer's does: the address is the only recipient, nothing in the
// field becomes a header, a further recipient or a body.
// The login of an employee is in sight as the form opens on a laptop's screen: the login, the PIN and both
// switches stand whole inside every control that holds them, none below the fold of the scrolling area, and
// each switch has the room its caption needs.
TEST_P(FrmAngestellteTest, TheLoginSwitchesAreInSightAsTheFormOpens) {
    QApplication::processEvents();
    for (QWidget* w : std::initializer_list<QWidget*>{form->ed_login, form->ed_pin, form->cb_eingeschraenkt, form->cb_eingeschraenktplus}) {
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_TRUE(w->isVisible());
        for (QWidget* halter = w->parentWidget(); halter; halter = halter->parentWidget()) {
            const QRect stelle(w->mapTo(halter, QPoint(0, 0)), w->size());
            EXPECT_TRUE(halter->rect().contains(stelle)) << halter->metaObject()->className() << " "
                                                         << halter->objectName().toStdString();
            if (halter->isWindow())
                break;
        }
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
        EXPECT_GE(w->height(), w->minimumSizeHint().height());
    }
    for (QCheckBox* c : {form->cb_eingeschraenkt, form->cb_eingeschraenktplus})
        EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString();
}

// The countries are read as the form shows; each one's name reads whole in the country box on a laptop's
// screen and on a wider one.
TEST_P(FrmAngestellteTest, TheCountryBoxShowsEachCountryWhole) {
    const struct {
        int land;
        const char* name;
    } laender[] = {{1, "Österreich"}, {3, "Deutschland"}, {4, "Italien"}};
    for (const auto& l : laender) {
        TQuery(Db(), QStringLiteral("delete from Laender where Land = :l")).Param(QStringLiteral("l"), l.land).ExecSQL();
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), l.land}, {QStringLiteral("Name_LA"), QString::fromUtf8(l.name)}});
    }
    form->FormShow();
    for (const QSize groesse : {QSize(1024, kBildschirmHoehe), QSize(kBildschirmBreite, kBildschirmHoehe)}) {
        form->resize(groesse);
        QApplication::processEvents();
        for (const auto& l : laender) {
            form->cb_land->setCurrentIndex(form->cb_land->findData(l.land));
            ASSERT_EQ(form->cb_land->currentText(), QString::fromUtf8(l.name));
            EXPECT_EQ(fenstergeometrie::Abgeschnitten(form->cb_land).toStdString(), "") << groesse.width();
        }
    }
}

TEST_P(FrmAngestellteTest, TheMailButtonNamesTheAddressOnly) {
    QList<QUrl> geoeffnet;
    form->MailOeffnen = [&](const QUrl& link) { geoeffnet << link; };
    form->ed_email->setText(QStringLiteral(" anna@example.at "));
    form->btn_emailClick();
    form->ed_email->setText(QStringLiteral("anna@example.at?bcc=spion@example.com&body=Hallo"));
    form->btn_emailClick();
    form->ed_email->setText(QStringLiteral("  "));
    form->btn_emailClick();
    ASSERT_EQ(geoeffnet.size(), 2);
    EXPECT_EQ(geoeffnet[0], MailLink(QStringLiteral("anna@example.at")));
    EXPECT_EQ(geoeffnet[0].toString(), QStringLiteral("mailto:anna@example.at"));
    EXPECT_FALSE(geoeffnet[1].hasQuery());
    EXPECT_EQ(geoeffnet[1].path(), QStringLiteral("anna@example.at?bcc=spion@example.com&body=Hallo"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FrmAngestellteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
