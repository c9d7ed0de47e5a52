// The waiters' rules of the restaurant till without its form: the access levels and the rights per action,
// the happy-hour grid, and the PIN check with its refusals and its lock after wrong tries.

#include "core/passwords.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrozugang.h"

#include <QSet>

namespace {

using Z = TGastroZugang;
using Akt = TGastroAktion;

bool Wert(const char* name, Z zugang) {
    const TZugangsSteuerung* z = GastroZugangZeile(QLatin1String(name));
    EXPECT_NE(z, nullptr) << name;
    return z && z->Wert(zugang);
}

TEST(GastroZugang, TheFlagsGiveTheLevelAndPlusDecides) {
    struct Fall {
        bool eingeschraenkt, plus;
        Z erwartet;
    } faelle[] = {{false, false, Z::Voll},
                  {true, false, Z::Eingeschraenkt},
                  {false, true, Z::EingeschraenktPlus},
                  {true, true, Z::EingeschraenktPlus}};
    for (const Fall& f : faelle) {
        TAngestellteDaten a;
        a.Gefunden = true;
        a.KassaEingeschraenkt = f.eingeschraenkt;
        a.KassaEingeschraenktPlus = f.plus;
        EXPECT_EQ(GastroZugangFuer(a), f.erwartet) << f.eingeschraenkt << f.plus;
        EXPECT_EQ(IstVollzugriff(a), !f.eingeschraenkt && !f.plus);
    }
    EXPECT_FALSE(IstVollzugriff(TAngestellteDaten())); // nobody is no full-access employee
}

TEST(GastroZugang, PlusKeepsTheDayClosingButtonsAndTheCashBookOnly) {
    for (const char* an : {"btn_kassa_abrechnen", "bvl_kassa_abrechnen", "btn_tagesabrechnung", "lbl_xbons",
                           "ts_kassenjournal", "btn_preismanuell", "ed_rabatt", "P2", "P3"})
        EXPECT_TRUE(Wert(an, Z::EingeschraenktPlus)) << an;
    for (const char* aus : {"pnl_rechtsaussen", "pnl_mitte", "lbl_gesamt3", "ed_gesamt_heute",
                            "btn_umsatzangestellte", "ts_journal", "ts_einstellungen"})
        EXPECT_FALSE(Wert(aus, Z::EingeschraenktPlus)) << aus;
}

TEST(GastroZugang, EveryLevelSetsEveryControlAndOnlyFullAccessShowsAll) {
    for (const TZugangsSteuerung& z : GastroZugangTabelle()) {
        EXPECT_TRUE(z.Wert(Z::Voll)) << z.Name;
        EXPECT_FALSE(z.Wert(Z::Gesperrt)) << z.Name;
        // restricted differs from locked only in the manual price
        EXPECT_EQ(z.Wert(Z::Eingeschraenkt), QLatin1String(z.Name) == QLatin1String("btn_preismanuell"))
            << z.Name;
    }
    EXPECT_EQ(GastroZugangZeile(QStringLiteral("gr_barverkauf")), nullptr);
}

TEST(GastroZugang, EachPrivilegedActionAsksItsLevel) {
    struct Fall {
        Akt aktion;
        bool voll, gesperrt, eingeschraenkt, plus;
    } faelle[] = {
        {Akt::Storno, true, true, true, true},
        {Akt::Tagesabschluss, true, false, false, true},
        {Akt::Zwischenbericht, true, false, false, true},
        {Akt::Einstellungen, true, false, false, false},
        {Akt::Journal, true, false, false, false},
        {Akt::Kassenbuch, true, false, false, true},
        {Akt::Rabatt, true, false, false, true},
        {Akt::PreisManuell, true, false, true, true},
        {Akt::Preisstufe, true, false, false, true},
        {Akt::UmsatzAngestellte, true, false, false, false},
        {Akt::Guthaben, true, false, false, false},
        {Akt::PositionenVerschieben, true, false, true, true},
        {Akt::Tischmenue, true, false, false, false},
        // the service keys are guarded by a full-access employee's PIN, at every level
        {Akt::Servicefunktionen, true, true, true, true},
        // the payment kind of an open receipt as the day closing; a closed day's receipts with full access
        {Akt::Zahlungsart, true, false, false, true},
        {Akt::Abrechnungsbelege, true, false, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(GastroAktionName(f.aktion).toStdString());
        EXPECT_EQ(GastroDarf(Z::Voll, f.aktion), f.voll);
        EXPECT_EQ(GastroDarf(Z::Gesperrt, f.aktion), f.gesperrt);
        EXPECT_EQ(GastroDarf(Z::Eingeschraenkt, f.aktion), f.eingeschraenkt);
        EXPECT_EQ(GastroDarf(Z::EingeschraenktPlus, f.aktion), f.plus);
    }
}

TEST(GastroZugang, HappyHourReadsTheBoxOfTheWeekdayAndHour) {
    const QDate montag(2025, 3, 3);
    struct Fall {
        QDateTime zeit;
        const char* box;
    } faelle[] = {
        {QDateTime(montag.addDays(1), QTime(18, 30)), "cb_d18"},
        {QDateTime(montag.addDays(6), QTime(0, 15)), "cb_so24"},
        {QDateTime(montag, QTime(4, 59)), "cb_m4"},
        {QDateTime(montag, QTime(8, 0)), "cb_m8"},
        {QDateTime(montag.addDays(2), QTime(23, 59)), "cb_mi23"},
        {QDateTime(montag.addDays(3), QTime(1, 0)), "cb_do1"},
        {QDateTime(montag.addDays(4), QTime(12, 0)), "cb_fr12"},
        {QDateTime(montag.addDays(5), QTime(3, 10)), "cb_sa3"},
        {QDateTime(montag, QTime(5, 0)), ""},
        {QDateTime(montag.addDays(4), QTime(6, 30)), ""},
        {QDateTime(montag.addDays(6), QTime(7, 59)), ""},
    };
    const QStringList alle = HappyHourBoxen();
    const QSet<QString> alleAngehakt(alle.begin(), alle.end());
    EXPECT_EQ(alleAngehakt.size(), 7 * 21);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeit.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(HappyHourBox(f.zeit), QLatin1String(f.box));
        // 05:00 to 07:59 is never happy hour, whatever is ticked
        EXPECT_EQ(IstHappyHour(alleAngehakt, f.zeit), *f.box != 0);
        if (*f.box) {
            EXPECT_TRUE(alle.contains(QLatin1String(f.box)));
            EXPECT_TRUE(IstHappyHour({QLatin1String(f.box)}, f.zeit));
            EXPECT_FALSE(IstHappyHour({QStringLiteral("cb_m9")}, f.zeit));
        }
    }
}

// ---- PIN

class GastroPinTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        VergissPinFehlversuche();
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 4), QTime(18, 0)));
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{"ID_Ang", 1},
                   {"Name", "Chef"},
                   {"BenutzerLogin", "chef"},
                   {"PIN", HashPassword(QStringLiteral("42"), 1000)}});
        // an older database keeps the PIN as the number itself
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{"ID_Ang", 2}, {"Name", "Alt"}, {"BenutzerLogin", "alt"}, {"PIN", "815"}});
    }
    void TearDown() override {
        VergissPinFehlversuche();
        uhr.reset();
        RulesDbTest::TearDown();
    }
    bool Protokolliert(const QString& teil) {
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        for (q.Open(); !q.Eof(); q.Next())
            if (q.AsString(QStringLiteral("Aufzeichnung")).contains(teil))
                return true;
        return false;
    }
    std::unique_ptr<FixedClock> uhr;
};

TEST_P(GastroPinTest, APinIsCheckedAsANumberAndBadInputNeverReachesTheDatabase) {
    struct Fall {
        const char* login;
        const char* pin;
        TPinErgebnis erwartet;
        int id;
    } faelle[] = {
        {"chef", "42", TPinErgebnis::Angemeldet, 1},  {"chef", " 0042 ", TPinErgebnis::Angemeldet, 1},
        {"alt", "0815", TPinErgebnis::Angemeldet, 2}, {"chef", "43", TPinErgebnis::Falsch, -1},
        {"alt", "42", TPinErgebnis::Falsch, -1}, // another's PIN is no login
        {"niemand", "42", TPinErgebnis::Falsch, -1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.login) + " " + f.pin);
        VergissPinFehlversuche();
        TAngestellteDaten a;
        a.Gefunden = true;
        EXPECT_EQ(PruefePinEingabe(QLatin1String(f.login), QLatin1String(f.pin), a, Db()), f.erwartet);
        EXPECT_EQ(a.Gefunden, f.id != -1);
        EXPECT_EQ(a.ID_Ang, f.id);
    }
    // blank, letters and numbers beyond an integer are refused before any query: a closed connection is
    // never touched
    const QSqlDatabase keine;
    for (const auto& [pin, erwartet] :
         {std::pair{"", TPinErgebnis::Leer}, std::pair{"   ", TPinErgebnis::Leer},
          std::pair{"12a", TPinErgebnis::KeineZahl}, std::pair{"99999999999", TPinErgebnis::KeineZahl},
          std::pair{"4 2", TPinErgebnis::KeineZahl}}) {
        TAngestellteDaten a;
        EXPECT_EQ(PruefePinEingabe(QStringLiteral("chef"), QLatin1String(pin), a, keine), erwartet) << pin;
        EXPECT_FALSE(a.Gefunden);
    }
    EXPECT_EQ(PinMeldung(TPinErgebnis::Leer), QStringLiteral("geben sie bitte einen PIN ein"));
    EXPECT_EQ(PinMeldung(TPinErgebnis::KeineZahl), QStringLiteral("PIN-Code muß eine Zahl sein!"));
    EXPECT_TRUE(PinMeldung(TPinErgebnis::Falsch).startsWith(QStringLiteral("Fehler bei der Anmeldung!")));
}

TEST_P(GastroPinTest, ThreeWrongPinsInARowLockTheLoginForAMinuteAndTheLogNeverHoldsThePin) {
    TAngestellteDaten a;
    for (int i = 0; i < TAnmeldeSperre::kVersuche; ++i)
        EXPECT_EQ(PruefePinEingabe(QStringLiteral("chef"), QStringLiteral("9876"), a, Db()),
                  TPinErgebnis::Falsch);
    // even the right PIN waits now, and another login is not held up
    EXPECT_EQ(PruefePinEingabe(QStringLiteral("chef"), QStringLiteral("42"), a, Db()),
              TPinErgebnis::Gesperrt);
    EXPECT_FALSE(a.Gefunden);
    EXPECT_EQ(PruefePinEingabe(QStringLiteral("alt"), QStringLiteral("815"), a, Db()),
              TPinErgebnis::Angemeldet);
    uhr->Set(QDateTime(QDate(2025, 3, 4), QTime(18, 0, 59)));
    EXPECT_EQ(PruefePinEingabe(QStringLiteral("chef"), QStringLiteral("42"), a, Db()),
              TPinErgebnis::Gesperrt);
    uhr->Set(QDateTime(QDate(2025, 3, 4), QTime(18, 1, 0)));
    EXPECT_EQ(PruefePinEingabe(QStringLiteral("chef"), QStringLiteral("42"), a, Db()),
              TPinErgebnis::Angemeldet);

    // a success starts the count anew: two wrong tries do not lock
    for (int i = 0; i < TAnmeldeSperre::kVersuche - 1; ++i)
        PruefePinEingabe(QStringLiteral("chef"), QStringLiteral("1"), a, Db());
    EXPECT_EQ(PruefePinEingabe(QStringLiteral("chef"), QStringLiteral("42"), a, Db()),
              TPinErgebnis::Angemeldet);

    EXPECT_TRUE(Protokolliert(QStringLiteral("PIN Eingabe fehlgeschlagen: chef")));
    EXPECT_TRUE(Protokolliert(QStringLiteral("PIN gesperrt nach 3 falschen Eingaben für 60 s: PIN Eingabe chef")));
    EXPECT_FALSE(Protokolliert(QStringLiteral("9876")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroPinTest, AllDialects(), DialectParamName);

} // namespace
