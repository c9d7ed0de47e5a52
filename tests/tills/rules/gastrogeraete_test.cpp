// The restaurant's printer roles, the drink dispenser (its bytes read on a pseudo-terminal pair standing for
// the serial line), the pole display's lines and the error tone.

#include "core/exceptions.h"
#include "core/settingsstore.h"
#include "support/rulesdb.h"
#include "tills/pseudoterminal.h"
#include "tills/rules/gastrogeraete.h"

#include <QSettings>
#include <thread>

namespace {

// The slot texts count from 1 while the role indexes count from 0, so an index of 2 has to deliver
// Drucker3, Papier3, Zufuhr3 and 3 copies. Each getter reads its role's index first and then the
// slot behind it.
TEST(GastroDrucker, EveryRoleReadsTheSlotItNames) {
    TGastroDruckerRollen d;
    for (int i = 0; i < 5; ++i)
        d.Slots[static_cast<size_t>(i)] = {QStringLiteral("Drucker%1").arg(i + 1), QStringLiteral("Papier%1").arg(i + 1),
                                           QStringLiteral("Zufuhr%1").arg(i + 1), i + 1};
    // The entries stand in the order receipt, kitchen, bar, pastry, journal. Kitchen and bar share
    // index 2, and -1 leaves the journal without a slot.
    d.Rollen = {0, 2, 2, 4, -1};
    const struct {
        QString drucker, papier, zufuhr;
        int anzahl;
        QString erwartet;
        int erwartetAnzahl;
    } faelle[] = {
        {d.GetDruckerRechnung(), d.GetPapierRechnung(), d.GetZufuhrRechnung(), d.GetAnzahlRechnung(), "1", 1},
        {d.GetDruckerKuechenbon(), d.GetPapierKuechenbon(), d.GetZufuhrKuechenbon(), d.GetAnzahlKuechenbon(), "3", 3},
        // two roles on one slot read the same
        {d.GetDruckerSchankbon(), d.GetPapierSchankbon(), d.GetZufuhrSchankbon(), d.GetAnzahlSchankbon(), "3", 3},
        {d.GetDruckerGebaeckbon(), d.GetPapierGebaeckbon(), d.GetZufuhrGebaeckbon(), d.GetAnzahlGebaeckbon(), "5", 5},
        // a role without a slot: nothing to print on, one copy
        {d.GetDruckerJournal(), d.GetPapierJournal(), d.GetZufuhrJournal(), d.GetAnzahlJournal(), "", 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.erwartet.toStdString());
        // An empty number marks the role without a slot, whose texts must be empty altogether and
        // not the bare word without a number.
        EXPECT_EQ(f.drucker, f.erwartet.isEmpty() ? QString() : QStringLiteral("Drucker") + f.erwartet);
        EXPECT_EQ(f.papier, f.erwartet.isEmpty() ? QString() : QStringLiteral("Papier") + f.erwartet);
        EXPECT_EQ(f.zufuhr, f.erwartet.isEmpty() ? QString() : QStringLiteral("Zufuhr") + f.erwartet);
        EXPECT_EQ(f.anzahl, f.erwartetAnzahl);
    }
    EXPECT_TRUE(d.HatDrucker(TDruckerRolle::Rechnung));
    EXPECT_FALSE(d.HatDrucker(TDruckerRolle::Journal));
    d.Rollen[4] = 5;  // an index beyond the five slots names none either
    EXPECT_FALSE(d.HatDrucker(TDruckerRolle::Journal));
}

// A message is a letter, K for a positive and S for a negative quantity, then the quantity in four
// digits if it is wanted, then the drink's number in four digits. So -3 of 1001 becomes S, 0003,
// 1001: the sign lives in the letter alone.
TEST(Schankanlage, TheCreditMessage) {
    const struct {
        const char* plu;
        int menge;
        bool mitMenge;
        const char* nachricht;  // nullptr: nothing to send
    } faelle[] = {
        {"1001", 2, true, "K00021001"}, {"1001", -3, true, "S00031001"}, {"1001", 1, false, "K1001"},
        {"1001", -1, false, "S1001"},   {" 42 ", 1, false, "K0042"},     {"0", 1, false, nullptr},
        {"  ", 1, true, nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.plu);
        const std::optional<QByteArray> n = SchankNachricht(QLatin1String(f.plu), f.menge, f.mitMenge);
        // In the rows with a text, a missing message turns into "-", which equals none of the
        // expected texts and so shows up as a plain mismatch.
        if (!f.nachricht)
            EXPECT_FALSE(n.has_value());
        else
            EXPECT_EQ(n.value_or("-"), QByteArray(f.nachricht));
    }
    // cutting a number to four digits would credit another drink: refused
    EXPECT_THROW(SchankNachricht(QStringLiteral("11001"), 1, false), ETestException);
    // The quantity field has four digits too, so 9999 is the most it can hold.
    EXPECT_THROW(SchankNachricht(QStringLiteral("1001"), 10000, true), ETestException);
    EXPECT_NO_THROW(SchankNachricht(QStringLiteral("1001"), 10000, false));  // the quantity is not sent then
}

TEST(Fehlerton, ThreeBeeps) {
    int piepse = 0;
    // The tone comes in as a callback, so the beeps can be counted without a sound device.
    Fehlerton([&] { ++piepse; });
    EXPECT_EQ(piepse, 3);
}

TEST(GastroKundendisplay, TheLinesOfTheTotal) {
    // The line is 20 characters wide: 7 for the label, 5 for the amount and 8 blanks between them.
    EXPECT_EQ(KundendisplayZeile(QStringLiteral("Gesamt:"), QStringLiteral("12,50")), QStringLiteral("Gesamt:") + QString(8, QLatin1Char(' ')) + QStringLiteral("12,50"));
    // An amount of 25 characters keeps its last 20, and the label is pushed out entirely.
    EXPECT_EQ(KundendisplayZeile(QStringLiteral("Gesamt:"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")), QStringLiteral("FGHIJKLMNOPQRSTUVWXY"));
}

// The serial devices on a database of their own for the activity log.
class GastroGeraeteTest : public RulesDbTest {
protected:
    // Verbinde writes to the program settings, so the whole group is removed again; otherwise a
    // later test opening the same port index would find this test's path.
    void TearDown() override {
        OpenProgramSettings()->remove(QStringLiteral("Schnittstellen"));
        RulesDbTest::TearDown();
    }
    // The index counts from 0 and the key from 1: port 3 is looked up under COM4.
    static void Verbinde(int index, const QString& pfad) {
        OpenProgramSettings()->setValue(QStringLiteral("Schnittstellen/COM%1").arg(index + 1), pfad);
    }
    // The pattern is open on both sides, so the text counts wherever it stands in an entry.
    int Protokollzeilen(const QString& anfang) {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%1%'").arg(anfang));
    }
};

TEST_P(GastroGeraeteTest, TheDispenserGetsItsBytesOnTheOpenPort) {
    TPseudoterminal pty;
    ASSERT_FALSE(pty.Pfad().isEmpty());
    Verbinde(3, pty.Pfad());
    TSchankanlage schank;
    // the dispenser answers the probe
    std::thread antwort([&] {
        // The probe is itself a nine-byte credit message, quantity 0000 of number 0001. It is
        // answered from a second thread because Oeffnen is still running on this one when the
        // answer is due.
        if (pty.Lesen(9) == QByteArray("K00000001"))
            (void)::write(pty.Master(), "OK", 2);
    });
    TSerielleEinstellung e;
    e.Port = 3;
    const bool offen = schank.Oeffnen(e);
    // The join comes before the assertion: ASSERT_TRUE leaves the function on failure, and
    // destroying a thread that was not joined ends the whole program.
    antwort.join();
    ASSERT_TRUE(offen);
    EXPECT_TRUE(schank.SendSchankanlage(QStringLiteral("1001"), 2, true));
    // Nine bytes are the letter, quantity and number; without the quantity it is five.
    EXPECT_EQ(pty.Lesen(9), QByteArray("K00021001"));
    EXPECT_TRUE(schank.SendSchankanlage(QStringLiteral("1001"), -3, true));
    EXPECT_EQ(pty.Lesen(9), QByteArray("S00031001"));
    EXPECT_TRUE(schank.SendSchankanlage(QStringLiteral("1001"), 1, false));
    EXPECT_EQ(pty.Lesen(5), QByteArray("K1001"));
    EXPECT_TRUE(schank.SendSchankanlage(QStringLiteral("1001"), -1, false));
    EXPECT_EQ(pty.Lesen(5), QByteArray("S1001"));
    EXPECT_FALSE(schank.SendSchankanlage(QStringLiteral("0"), 1, false));
    EXPECT_FALSE(schank.SendSchankanlage(QStringLiteral("  "), 1, true));
    EXPECT_THROW(schank.SendSchankanlage(QStringLiteral("12345"), 1, false), ETestException);
    // The three calls before this must not have put a single byte on the line, neither the two
    // that return false nor the one that throws.
    EXPECT_TRUE(pty.Vorhanden().isEmpty());
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Die Schankanlage nimmt nur")), 1);
}

TEST_P(GastroGeraeteTest, ADeadDispenserIsLoggedAndRefused) {
    // Index 5 is stored as COM6, with a path that does not exist.
    Verbinde(5, QStringLiteral("/dev/gibt-es-nicht"));
    TSchankanlage schank;
    TSerielleEinstellung e;
    e.Port = 5;
    EXPECT_FALSE(schank.Oeffnen(e));
    try {
        schank.SendSchankanlage(QStringLiteral("1001"), 1, false);
        ADD_FAILURE() << "sent without a port";
    } catch (const ETestException& x) {
        EXPECT_EQ(QString::fromUtf8(x.what()), QStringLiteral("keine Verbindung zur Schankanlage!"));
    }
    // The failed opening and the refused sending together leave one entry with this text, not two.
    EXPECT_EQ(Protokollzeilen(QStringLiteral("keine Verbindung zur Schankanlage!")), 1);
    // a display on a missing port costs one log line and no message
    TKassenperipherie p;
    e.Port = 5;
    p.ShowKundendisplay(QString(), QString(), QStringLiteral("Gesamt:"), QStringLiteral("1,00"), e, false);
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Fehler Kundendisplay Glancetron: ")), 1);
}

// The database serves these tests only as the place of the log, and they run on SQLite alone.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroGeraeteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
