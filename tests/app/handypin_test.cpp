// The waiter phones' PIN login: the employee master writes the phones' form of a PIN beside its slow hash, and
// the login statement the bridge's settings file carries finds the employee on the database server for the
// right PIN only. The statement is taken from the written file and run with its "?" bound in order, as the
// bridge's JDBC driver binds them.

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/passwords.h"
#include "core/rules/angestelltenpin.h"
#include "core/rules/handyabfragen.h"
#include "core/rules/pinsperre.h"
#include "shell/frm_angestellte.h"
#include "support/rulesdb.h"
#include "tills/rules/handybruecke.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// The first link of the chain as the phones' form was before it: one SHA-256 of salt and PIN.
QString EinfacherHash(const QString& salz, const QString& pin) {
    return QString::fromLatin1(QCryptographicHash::hash((salz + pin).toUtf8(), QCryptographicHash::Sha256).toHex());
}

TEST(HandyPin, ThePhonesFormIsASaltedChainThatNamesItsMethodAndRounds) {
    const THandyPin a = HandyPinPaar(QStringLiteral("0815"));
    const THandyPin b = HandyPinPaar(QStringLiteral("0815"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(a.Salz).hasMatch()) << a.Salz.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(a.Hash).hasMatch()) << a.Hash.toStdString();
    // a slow form: tens of thousands of hashes per PIN tried, and the stored form says so
    EXPECT_EQ(a.Verfahren, QStringLiteral("SHA256-Kette"));
    EXPECT_GE(a.Runden, 50000);
    EXPECT_EQ(a.Runden % kHandyPinRundenJeSchritt, 0);
    EXPECT_FALSE(HandyPinVeraltet(a));
    EXPECT_NE(a.Hash, EinfacherHash(a.Salz, QStringLiteral("815")));
    // every PIN its own salt: equal PINs do not show as equal hashes
    EXPECT_NE(a.Salz, b.Salz);
    EXPECT_NE(a.Hash, b.Hash);
    // the form written before the chain: no method, one hash of salt and PIN
    const THandyPin alt{a.Salz, EinfacherHash(a.Salz, QStringLiteral("815")), QString(), 0};
    EXPECT_TRUE(HandyPinVeraltet(alt));
    struct Fall {
        const char* pin;
        bool passt;
    };
    for (const THandyPin& form : {a, alt})
        for (const Fall f : {Fall{"0815", true}, Fall{"815", true}, Fall{"00815", true}, Fall{"816", false}, Fall{"8150", false}, Fall{"", false}}) {
            SCOPED_TRACE(std::string(f.pin) + " " + form.Verfahren.toStdString());
            EXPECT_EQ(HandyPinPasst(QString::fromLatin1(f.pin), form), f.passt);
        }
    // fewer rounds than stored, an unknown method or an odd count do not match
    THandyPin weniger = a;
    weniger.Runden -= kHandyPinRundenJeSchritt;
    THandyPin fremd = a;
    fremd.Verfahren = QStringLiteral("scrypt");
    THandyPin schief = a;
    schief.Runden += 1;
    for (const THandyPin& form : {weniger, fremd, schief})
        EXPECT_FALSE(HandyPinPasst(QStringLiteral("815"), form)) << form.Verfahren.toStdString() << " " << form.Runden;
    // a PIN of zeros only has no phone form: an empty PIN from a phone must never match it
    for (const char* pin : {"0", "000", ""})
        EXPECT_TRUE(HandyPinPaar(QString::fromLatin1(pin)).Hash.isEmpty()) << pin;
}

class HandyPinTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        GrantAllRights();
        Session().CommandLineIniMode = true;
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("AT")}});
        // an employee without a PIN and one whose PIN was set before the phones' form existed
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{QStringLiteral("ID_Ang"), 5}, {QStringLiteral("Name"), QStringLiteral("Bert")}, {QStringLiteral("BenutzerLogin"), QStringLiteral("bert")},
                   {QStringLiteral("PIN"), QString(QLatin1String(""))}});
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{QStringLiteral("ID_Ang"), 6}, {QStringLiteral("Name"), QStringLiteral("Cora")}, {QStringLiteral("BenutzerLogin"), QStringLiteral("cora")},
                   {QStringLiteral("PIN"), HashAngestelltenPin(QStringLiteral("2468"))}});
        // and one whose phone form was written before the chain: one SHA-256 of salt and PIN, no method
        const QString salz = QStringLiteral("0123456789abcdef0123456789abcdef");
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{QStringLiteral("ID_Ang"), 9}, {QStringLiteral("Name"), QStringLiteral("Dora")}, {QStringLiteral("BenutzerLogin"), QStringLiteral("dora")},
                   {QStringLiteral("PIN"), HashAngestelltenPin(QStringLiteral("1357"))}, {QStringLiteral("PinHandySalz"), salz},
                   {QStringLiteral("PinHandyHash"), EinfacherHash(salz, QStringLiteral("1357"))}});
    }

    // The login statement as the bridge's settings file for this server carries it, written as the floor plan
    // writes it on the connection `db` (the test's own unless named); `ohneSperre` gets what the owner is told
    // when the server's login check could not be made.
    QString Anmeldeabfrage(QString* ohneSperre = nullptr, const QSqlDatabase* db = nullptr) {
        TBrueckenZugang z;
        z.Servertyp = DialectOf(Db()) == TSqlDialect::MySQL ? 0 : 1;
        z.Servername = QStringLiteral("srv");
        z.Datenbank = QStringLiteral("RV");
        z.Benutzer = QStringLiteral("kellner");
        z.Passwort = QStringLiteral("pw");
        z.Port = QStringLiteral("17178");
        z.Firma = 1;
        QTemporaryDir ordner;
        const QString hinweis = SchreibeBrueckenEinstellungen(z, HandyAbfragen(), ordner.path(), db ? *db : Db());
        if (ohneSperre)
            *ohneSperre = hinweis;
        else
            EXPECT_EQ(hinweis, QString());
        QFile datei(ordner.filePath(QStringLiteral("config.properties")));
        EXPECT_TRUE(datei.open(QIODevice::ReadOnly));
        const QString kopf = QStringLiteral("sql.select_anmeldungpruefen=");
        for (const QString& zeile : QString::fromUtf8(datei.readAll()).split(QStringLiteral("\r\n")))
            if (zeile.startsWith(kopf))
                return zeile.mid(kopf.size());
        ADD_FAILURE() << "no login statement in the file";
        return {};
    }

    // The employees the statement returns for a login and a PIN, bound in order as the bridge binds them.
    QList<int> Anmeldung(const QString& sql, const QString& login, const QString& pin) {
        QSqlQuery q(Db());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        q.addBindValue(login);
        q.addBindValue(pin);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QList<int> ids;
        while (q.next())
            ids << q.value(1).toInt();
        return ids;
    }

    QVariantMap Zeile(int id) {
        TQuery q(Db(), QStringLiteral("select * from Angestellte where ID_Ang = :p"));
        q.Param(QStringLiteral("p"), id).Open();
        QVariantMap m;
        const QSqlRecord r = q.Raw().record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toLower(), r.value(i));
        return m;
    }
};

TEST_P(HandyPinTest, TheMasterWritesThePhonesFormAndTheBridgesStatementFindsOnlyTheRightPin) {
    Tfrm_angestellte form;
    form.show();
    form.btn_neuClick();
    QTest::keyClicks(form.ed_nummer, QStringLiteral("8"));
    QTest::keyClicks(form.ed_name, QStringLiteral("Anna"));
    form.ed_nameExit();
    QTest::keyClicks(form.ed_pin, QStringLiteral("0815"));
    form.btn_uebernehmenClick();
    ASSERT_EQ(form.tbl_angestellte->State(), dsBrowse);

    const QVariantMap anna = Zeile(8);
    EXPECT_TRUE(IsPasswordHash(anna.value(QStringLiteral("pin")).toString()));
    EXPECT_EQ(anna.value(QStringLiteral("pinhandysalz")).toString().size(), 32);
    EXPECT_EQ(anna.value(QStringLiteral("pinhandyhash")).toString().size(), 64);
    EXPECT_EQ(anna.value(QStringLiteral("pinhandyverfahren")).toString(), kHandyPinVerfahren);
    EXPECT_EQ(anna.value(QStringLiteral("pinhandyrunden")).toInt(), kHandyPinRunden);
    // the PIN in clear is in no column
    for (auto it = anna.cbegin(); it != anna.cend(); ++it)
        for (const char* klar : {"0815", "815"})
            EXPECT_NE(it.value().toString(), QLatin1String(klar)) << it.key().toStdString();

    const QString sql = Anmeldeabfrage();
    struct Fall {
        const char* login;
        const char* pin;
        QList<int> ids;
    };
    const Fall faelle[] = {
        {"Anna", "0815", {8}},  // as set
        {"Anna", "815", {8}},   // the tills' PIN without its leading zero
        {"Anna", "0816", {}},   // wrong
        {"Anna", "", {}},
        {"bert", "", {}},  // no PIN: no phone login, whatever is sent
        {"bert", "0", {}},
        {"cora", "2468", {}},  // set before the phones' form: not yet
        {"dora", "1357", {9}},  // the form before the chain still logs in
        {"dora", "01357", {9}},
        {"dora", "1358", {}},
        {"Niemand", "0815", {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.login) + "/" + f.pin);
        EXPECT_EQ(Anmeldung(sql, QString::fromLatin1(f.login), QString::fromLatin1(f.pin)), f.ids);
    }

    // Cora's first login at a till makes her phone form; from then on her phone logs in too.
    EXPECT_EQ(PruefeAngestelltenPin(QStringLiteral("cora"), QStringLiteral("2468")), 6);
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("cora"), QStringLiteral("2468")), QList<int>{6});
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("cora"), QStringLiteral("2469")), QList<int>{});

    // Dora's next till login renews her older form to the chain; her phone logs in as before.
    EXPECT_EQ(PruefeAngestelltenPin(QStringLiteral("dora"), QStringLiteral("1357")), 9);
    const QVariantMap dora = Zeile(9);
    EXPECT_EQ(dora.value(QStringLiteral("pinhandyverfahren")).toString(), kHandyPinVerfahren);
    EXPECT_EQ(dora.value(QStringLiteral("pinhandyrunden")).toInt(), kHandyPinRunden);
    EXPECT_NE(dora.value(QStringLiteral("pinhandyhash")).toString(),
              EinfacherHash(QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("1357")));
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("dora"), QStringLiteral("1357")), QList<int>{9});
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("dora"), QStringLiteral("1358")), QList<int>{});

    // A changed PIN changes the phone form: the old PIN no longer logs in.
    ASSERT_TRUE(form.tbl_angestellte->Locate(QStringLiteral("ID_Ang"), 8));
    form.tbl_angestellte->Edit();
    QTest::keyClicks(form.ed_pin, QStringLiteral("4711"));
    form.btn_uebernehmenClick();
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("Anna"), QStringLiteral("4711")), QList<int>{8});
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("Anna"), QStringLiteral("0815")), QList<int>{});
}

// The phones' login counts wrong PINs on the server, as the bridge runs statement 2: one statement in
// autocommit per try. Three wrong PINs, then even the right one is refused while the wait runs (measured by
// the server's clock); the next wrong PIN after the wait doubles it; each wait is logged once, without the
// PIN; the right PIN after the wait logs in and clears the count; other logins are not held up.
TEST_P(HandyPinTest, ThePhonesLoginWaitsAfterThreeWrongPinsByTheServersClock) {
    InsertRow(Db(), QStringLiteral("Angestellte"),
              {{QStringLiteral("ID_Ang"), 10}, {QStringLiteral("Name"), QStringLiteral("Emil")}, {QStringLiteral("BenutzerLogin"), QStringLiteral("emil")},
               {QStringLiteral("PIN"), HashAngestelltenPin(QStringLiteral("4711"))}});
    SchreibeHandyPin(10, QStringLiteral("4711"), Db());
    const QString sql = Anmeldeabfrage();
    EXPECT_EQ(sql, HandyPinSperrAbfrage());
    const bool mariadb = DialectOf(Db()) == TSqlDialect::MySQL;
    const QString serverjetzt = mariadb ? QStringLiteral("NOW(3)") : QStringLiteral("LOCALTIMESTAMP");
    // the count of emil's phone: wrong PINs and the seconds of the wait still to run by the server's clock
    const auto stand = [&]() -> std::pair<int, int> {
        QSqlQuery q(Db());
        EXPECT_TRUE(q.exec(QStringLiteral("select Fehler, Frei, %1 from PinFehlversuche where Arbeitsplatz = '%2' and Wer = 'Login:emil'")
                               .arg(serverjetzt, kPinSperreHandys)))
            << q.lastError().text().toStdString();
        if (!q.next())
            return {0, 0};
        const int warten = q.value(1).isNull() ? 0 : int(std::max<qint64>(0, q.value(2).toDateTime().secsTo(q.value(1).toDateTime())));
        return {q.value(0).toInt(), warten};
    };
    // the wait has run out: its end as the server's clock passes it
    const auto warteAb = [&]() {
        QSqlQuery q(Db());
        EXPECT_TRUE(q.exec(QStringLiteral("update PinFehlversuche set Frei = %1 where Arbeitsplatz = '%2'").arg(serverjetzt, kPinSperreHandys)))
            << q.lastError().text().toStdString();
    };
    const auto sperrzeilen = [&] {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'PIN gesperrt nach%Kellnerhandy, Benutzer emil'"));
    };

    EXPECT_EQ(Anmeldung(sql, QStringLiteral("emil"), QStringLiteral("4711")), QList<int>{10});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Anmeldung(sql, QStringLiteral("emil"), QStringLiteral("4712")), QList<int>{}) << i;
    std::pair<int, int> s = stand();
    EXPECT_EQ(s.first, 3);
    EXPECT_GT(s.second, 50);
    EXPECT_LE(s.second, 60);
    // the right PIN during the wait: refused and not counted
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("emil"), QStringLiteral("4711")), QList<int>{});
    EXPECT_EQ(stand().first, 3);
    EXPECT_EQ(sperrzeilen(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'PIN gesperrt nach 3 falschen Eingaben für 60 s: Kellnerhandy, Benutzer emil'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%4711%' or Aufzeichnung like '%4712%'")), 0);
    // other logins go on; the tills' own count of emil is another workstation's
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("dora"), QStringLiteral("1357")), QList<int>{9});
    EXPECT_FALSE(PinSperre().Gesperrt(PinSperreLogin(QStringLiteral("emil")), Now(), Db()));

    // after the wait the next wrong PIN starts one twice as long
    warteAb();
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("emil"), QStringLiteral("4712")), QList<int>{});
    s = stand();
    EXPECT_EQ(s.first, 4);
    EXPECT_GT(s.second, 110);
    EXPECT_LE(s.second, 120);
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("emil"), QStringLiteral("4711")), QList<int>{});
    EXPECT_EQ(sperrzeilen(), 2);

    // after that wait the right PIN logs in and clears the count: three free tries again
    warteAb();
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("emil"), QStringLiteral("4711")), QList<int>{10});
    EXPECT_EQ(stand().first, 0);
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("emil"), QStringLiteral("4712")), QList<int>{});
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("emil"), QStringLiteral("4712")), QList<int>{});
    EXPECT_EQ(Anmeldung(sql, QStringLiteral("emil"), QStringLiteral("4711")), QList<int>{10});
    EXPECT_EQ(sperrzeilen(), 2);
}

// A login that may not create the server's check: the file keeps the statement without a limit, so the phones
// still log in, and the owner is told why and what to do; the reason is logged. The server refuses the
// creation for a session that may not change the database, and on PostgreSQL for a login without the right
// to create in the schema.
TEST_P(HandyPinTest, WithoutTheServersCheckThePhonesKeepTheirLoginAndTheOwnerIsTold) {
    QSqlDatabase nurLesen = tdb->OpenSecondConnection();
    ASSERT_TRUE(nurLesen.isOpen());
    const bool mariadb = DialectOf(Db()) == TSqlDialect::MySQL;
    QSqlQuery lesen(nurLesen);
    ASSERT_TRUE(lesen.exec(mariadb ? QStringLiteral("SET SESSION TRANSACTION READ ONLY")
                                   : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")))
        << lesen.lastError().text().toStdString();
    struct Fall {
        const char* name;
        std::function<void()> vorher, nachher;
        const QSqlDatabase* db;
    };
    QList<Fall> faelle{{"read-only session", {}, {}, &nurLesen}};
    QString schema;
    if (!mariadb) {
        QSqlQuery q(Db());
        ASSERT_TRUE(q.exec(QStringLiteral("select current_schema()")) && q.next());
        schema = q.value(0).toString();
        faelle.append({"no CREATE in the schema",
                       [&] { TQuery(Db(), QStringLiteral("revoke create on schema %1 from current_user").arg(schema)).ExecSQL(); },
                       [&] { TQuery(Db(), QStringLiteral("grant create on schema %1 to current_user").arg(schema)).ExecSQL(); }, &Db()});
    }
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("delete from Protokoll")).ExecSQL();
        if (f.vorher)
            f.vorher();
        QString hinweis;
        const QString sql = Anmeldeabfrage(&hinweis, f.db);
        if (f.nachher)
            f.nachher();
        EXPECT_TRUE(hinweis.startsWith(QStringLiteral("Die Kellnerhandys haben keine Sperre nach falschen PIN-Eingaben"))) << hinweis.toStdString();
        EXPECT_TRUE(hinweis.contains(QStringLiteral("das Recht, Funktionen anzulegen"))) << hinweis.toStdString();
        EXPECT_EQ(sql, HandyPinAnmeldeAbfrage(mariadb));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Kellnerhandys ohne PIN-Sperre: %'")), 1);
        // the phones log in as before, without a count
        EXPECT_EQ(Anmeldung(sql, QStringLiteral("dora"), QStringLiteral("1357")), QList<int>{9});
        EXPECT_EQ(Anmeldung(sql, QStringLiteral("dora"), QStringLiteral("1358")), QList<int>{});
        EXPECT_EQ(CountRows(Db(), QStringLiteral("PinFehlversuche")), 0);
    }
    nurLesen.close();
}

// the phones' bridge works on a database server only
INSTANTIATE_TEST_SUITE_P(Dialekte, HandyPinTest, ::testing::Values(TSqlDialect::PostgreSQL, TSqlDialect::MySQL), DialectParamName);

} // namespace
