// Every place a PIN is typed at a till goes through the one count of wrong PINs kept in the database: three
// wrong PINs, then even the right one is refused while the wait runs, also in a program run started anew or
// a second instance with its own connection; the next wrong PIN after the wait doubles it; each wait is
// logged once, without the PIN; the right PIN after the wait logs in and clears the count; another
// workstation keeps its own count.

#include "core/passwords.h"
#include "core/rules/angestelltenpin.h"
#include "core/rules/pinsperre.h"
#include "support/rulesdb.h"
#include "tills/rules/kellneranmeldung.h"
#include "tills/rules/kellnereinnahmen.h"
#include "tills/rules/gastrozugang.h"
#include "tills/rules/kassenzugang.h"

#include <functional>

namespace {

enum class TAusgang { Angemeldet, Falsch, Gesperrt };

std::ostream& operator<<(std::ostream& os, TAusgang a) {
    return os << (a == TAusgang::Angemeldet ? "Angemeldet" : a == TAusgang::Falsch ? "Falsch" : "Gesperrt");
}

struct TStelle {
    const char* name;
    QString wer;  // the key the place counts under
    std::function<TAusgang(const QString& pin, const QSqlDatabase& db)> versuch;
};

// The approval of protected commands as the till asks it: the PIN typed into the prompt, if one is asked.
TAusgang Freigabe(const QString& anlass, const QString& pin, const QSqlDatabase& db) {
    ScriptedPrompts prompts;
    prompts.Expect(kFreigabePin, mrOk, pin);
    const TFreigabe f = KassenFreigabe(anlass, true, db);
    if (f.Meldung == kAnmeldungGesperrt) {
        EXPECT_EQ(prompts.Remaining(), 1) << "no PIN is asked during a wait";
        return TAusgang::Gesperrt;
    }
    EXPECT_EQ(prompts.Remaining(), 0);
    return f.Erteilt ? TAusgang::Angemeldet : TAusgang::Falsch;
}

const TStelle kStellen[] = {
    {"Kellneranmeldung", PinSperreLogin(QStringLiteral("chef")),
     [](const QString& pin, const QSqlDatabase& db) {
         TSession s;
         const TAnmeldeErgebnis e = MeldeKellnerAn(QStringLiteral("chef"), pin, s, db);
         return e.Angemeldet ? TAusgang::Angemeldet : e.Meldung == kAnmeldungGesperrt ? TAusgang::Gesperrt : TAusgang::Falsch;
     }},
    {"PIN-Eingabe", PinSperreLogin(QStringLiteral("chef")),
     [](const QString& pin, const QSqlDatabase& db) {
         TAngestellteDaten a;
         switch (PruefePinEingabe(QStringLiteral("chef"), pin, a, db)) {
         case TPinErgebnis::Angemeldet:
             return TAusgang::Angemeldet;
         case TPinErgebnis::Gesperrt:
             return TAusgang::Gesperrt;
         default:
             return TAusgang::Falsch;
         }
     }},
    {"Kellnereinnahmen", PinSperreLogin(QStringLiteral("chef")),
     [](const QString& pin, const QSqlDatabase& db) {
         try {
             KellnerEinnahmenMitPin(QStringLiteral("chef"), pin, 1, 1, db);
             return TAusgang::Angemeldet;
         } catch (const ETestException& e) {
             return ExceptionMessage(e) == kAnmeldungGesperrt ? TAusgang::Gesperrt : TAusgang::Falsch;
         }
     }},
    {"Freigabe", PinSperreLogin(QStringLiteral("chef")),
     [](const QString& pin, const QSqlDatabase& db) { return Freigabe(QStringLiteral("Handpreis"), pin, db); }},
    {"Kellnerschloss", PinSperreLogin(QStringLiteral("chef")),
     [](const QString& pin, const QSqlDatabase& db) { return Freigabe(QStringLiteral("Kellnerschloss"), pin, db); }},
};

class PinSperreStellenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(start);
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{"ID_Ang", 1}, {"Name", "Chef"}, {"BenutzerLogin", "chef"}, {"PIN", HashAngestelltenPin(QStringLiteral("42"))},
                   {"KassaEingeschraenkt", 0}, {"KassaEingeschraenktPlus", 0}});
    }
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }
    int Sperrzeilen() {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'PIN gesperrt nach%'"));
    }
    const QDateTime start{QDate(2025, 3, 4), QTime(18, 0)};
    std::unique_ptr<FixedClock> uhr;
};

TEST_P(PinSperreStellenTest, ThreeWrongPinsMakeEveryPlaceWaitAcrossProgramRunsAndWorkstationsCountApart) {
    QSqlDatabase zweite = tdb->OpenSecondConnection();
    ASSERT_TRUE(zweite.isOpen());
    for (const TStelle& stelle : kStellen) {
        SCOPED_TRACE(stelle.name);
        PinSperre().Leeren(Db());
        TQuery(Db(), QStringLiteral("delete from Protokoll")).ExecSQL();
        uhr->Set(start);
        for (int i = 0; i < TPinSperre::kVersuche; ++i)
            EXPECT_EQ(stelle.versuch(QStringLiteral("43"), Db()), TAusgang::Falsch) << i;
        // the right PIN waits, here and in a second instance on its own connection
        EXPECT_EQ(stelle.versuch(QStringLiteral("42"), Db()), TAusgang::Gesperrt);
        EXPECT_EQ(stelle.versuch(QStringLiteral("42"), zweite), TAusgang::Gesperrt);
        EXPECT_EQ(TPinSperre().Wartezeit(stelle.wer, start, zweite), 60);
        // another workstation's count of the same employee or approval is its own
        EXPECT_FALSE(TPinSperre(QStringLiteral("Kasse-2")).Gesperrt(stelle.wer, start, Db()));
        EXPECT_EQ(Sperrzeilen(), 1);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%42%'")), 0) << "no PIN in the log";

        // after the wait a wrong PIN starts a wait twice as long, logged once
        uhr->Set(start.addSecs(60));
        EXPECT_EQ(stelle.versuch(QStringLiteral("43"), zweite), TAusgang::Falsch);
        EXPECT_EQ(stelle.versuch(QStringLiteral("42"), Db()), TAusgang::Gesperrt);
        EXPECT_EQ(TPinSperre().Wartezeit(stelle.wer, start.addSecs(60), Db()), 120);
        EXPECT_EQ(Sperrzeilen(), 2);

        // after that wait the right PIN logs in and clears the count: three free tries again
        uhr->Set(start.addSecs(180));
        EXPECT_EQ(stelle.versuch(QStringLiteral("42"), Db()), TAusgang::Angemeldet);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("PinFehlversuche")), 0);
        for (int i = 0; i < TPinSperre::kVersuche - 1; ++i)
            EXPECT_EQ(stelle.versuch(QStringLiteral("43"), Db()), TAusgang::Falsch);
        EXPECT_EQ(stelle.versuch(QStringLiteral("42"), Db()), TAusgang::Angemeldet);
        EXPECT_EQ(Sperrzeilen(), 2);
    }
    zweite.close();
}

// An approval names the employee who approves: wrong PINs tried for one of them count against him alone, so
// the colleagues at that till still approve, and the wait of the one tried holds also for his PIN login here.
TEST_P(PinSperreStellenTest, WrongApprovalPinsLockOutOnlyTheEmployeeTried) {
    InsertRow(Db(), QStringLiteral("Angestellte"),
              {{"ID_Ang", 2}, {"Name", "Maria"}, {"BenutzerLogin", "maria"}, {"PIN", HashAngestelltenPin(QStringLiteral("77"))},
               {"KassaEingeschraenkt", 0}, {"KassaEingeschraenktPlus", 0}});
    // an employee of an older database without a login is offered by name and number
    InsertRow(Db(), QStringLiteral("Angestellte"),
              {{"ID_Ang", 4}, {"Name", "Otto"}, {"PIN", HashPassword(QStringLiteral("99"), 1000)}, {"KassaEingeschraenkt", 0},
               {"KassaEingeschraenktPlus", 0}});
    // a restricted employee with a PIN approves nothing and is not offered
    InsertRow(Db(), QStringLiteral("Angestellte"),
              {{"ID_Ang", 3}, {"Name", "Toni"}, {"BenutzerLogin", "toni"}, {"PIN", HashAngestelltenPin(QStringLiteral("88"))},
               {"KassaEingeschraenkt", 1}, {"KassaEingeschraenktPlus", 0}});
    auto freigabe = [&](const QString& login, const QString& pin) {
        ScriptedPrompts p;
        p.Expect(kFreigabeWer, mrOk, login).Expect(kFreigabePin, mrOk, pin);
        const TFreigabe f = KassenFreigabe(QStringLiteral("Storno"), true, Db());
        for (const PromptRequest& r : p.seen) {
            if (r.text.startsWith(kFreigabeWer)) {
                EXPECT_EQ(r.text, kFreigabeWer + QStringLiteral("\r4 Otto\r1 chef\r2 maria"));
            }
        }
        return f;
    };
    for (int i = 0; i < TPinSperre::kVersuche; ++i) {
        const TFreigabe f = freigabe(QStringLiteral("chef"), QStringLiteral("77"));  // Maria's PIN is not the chef's
        EXPECT_FALSE(f.Erteilt);
        EXPECT_EQ(f.Meldung, kFreigabeFalsch);
    }
    EXPECT_EQ(freigabe(QStringLiteral("chef"), QStringLiteral("42")).Meldung, kAnmeldungGesperrt);
    // the colleague approves at once, also after the chef's wait started
    const TFreigabe maria = freigabe(QStringLiteral("maria"), QStringLiteral("77"));
    EXPECT_TRUE(maria.Erteilt);
    EXPECT_EQ(maria.Von, QStringLiteral("Maria"));
    EXPECT_EQ(freigabe(QStringLiteral("4"), QStringLiteral("099")).Von, QStringLiteral("Otto"));
    EXPECT_EQ(freigabe(QStringLiteral(" MARIA "), QStringLiteral("77")).Von, QStringLiteral("Maria"));
    TSession s;
    EXPECT_TRUE(MeldeKellnerAn(QStringLiteral("maria"), QStringLiteral("77"), s, Db()).Angemeldet);
    // the chef's count is his, at the till's login too
    EXPECT_EQ(MeldeKellnerAn(QStringLiteral("chef"), QStringLiteral("42"), s, Db()).Meldung, kAnmeldungGesperrt);
    EXPECT_TRUE(PinSperre().Gesperrt(PinSperreLogin(QStringLiteral("chef")), start, Db()));
    EXPECT_FALSE(PinSperre().Gesperrt(PinSperreLogin(QStringLiteral("maria")), start, Db()));
    // the refusals name whom the PIN was tried for, never a PIN
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Kasse Freigabe Storno verweigert, Benutzer chef'")),
              TPinSperre::kVersuche + 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%77%' or Aufzeichnung like '%42%'")), 0);
    // a cancelled or unknown name asks no PIN and counts nothing
    for (const auto& [antwort, meldung] : {std::pair{int(mrCancel), QString()}, std::pair{int(mrOk), kFreigabeWerUnbekannt}}) {
        ScriptedPrompts p;
        p.Expect(kFreigabeWer, antwort, QStringLiteral("toni"));
        const TFreigabe f = KassenFreigabe(QStringLiteral("Storno"), true, Db());
        EXPECT_FALSE(f.Erteilt);
        EXPECT_EQ(f.Meldung, meldung);
        EXPECT_EQ(p.Remaining(), 0);
    }
    EXPECT_FALSE(PinSperre().Gesperrt(PinSperreLogin(QStringLiteral("toni")), start, Db()));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, PinSperreStellenTest, AllDialects(), DialectParamName);

} // namespace
