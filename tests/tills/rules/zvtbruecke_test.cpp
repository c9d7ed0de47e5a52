// The card bridge against the card-terminal stand-in, run as the tills run it, in the user's store and in
// portable mode's "Einstellungen.ini".

#include "core/session.h"
#include "core/settingsstore.h"
#include "support/testsupport.h"
#include "tills/rules/zvtbruecke.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The bool parameter becomes CommandLineIniMode, so each test runs against both settings stores.
// The settings group kZvtGruppe carries the request to the terminal program and its answer back,
// and the tests look into that same group.
class ZvtBrueckeTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Set before the first Gruppe() call, so that the clearing below and all later access work
        // on the store under test.
        Session().CommandLineIniMode = GetParam();
        // An empty key removes everything in the current group, so no value of an earlier test
        // survives.
        Gruppe()->remove(QString());
        programm = home.file(QStringLiteral("Kartenterminal"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RV_KARTENTERMINAL_PATH), programm));
        QFile(programm).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Has to follow the clearing: a test below shows that with the group removed, no terminal
        // counts as installed.
        ASSERT_TRUE(WriteZvtStartProgram(programm));
    }
    void TearDown() override {
        // Cleared while the mode still has the test's value; after the reset below, this would
        // open the other store.
        Gruppe()->remove(QString());
        // The environment belongs to the whole process and is inherited by started programs, so a
        // leftover switch would change the next test's outcome.
        qunsetenv("RV_ZVT_ERGEBNIS");
        Session().CommandLineIniMode = false;
    }

    // Opens the store anew on each call. The QSettings destructor writes pending changes, so a
    // value set through a temporary is stored before the next statement runs.
    static std::unique_ptr<QSettings> Gruppe() {
        auto s = OpenProgramSettings();
        s->beginGroup(kZvtGruppe);
        return s;
    }
    static QVariant Wert(const QString& name) { return Gruppe()->value(name); }
    static void Setze(const QString& name, const QVariant& wert) { Gruppe()->setValue(name, wert); }

    QStringList Journal() const {
        QFile f(home.file(QStringLiteral("Kartenterminal.journal")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Counts only the lines whose result is a charge; declined payments and ends of day do not
    // match.
    qsizetype Belastungen() const { return Journal().filter(QStringLiteral(";Ergebnis=belastet;")).size(); }

    // A complete network request that tests alter as needed. The amount is in cents, so 1234 means
    // 12.34.
    static TKartenzahlung Lan(qint64 cent) {
        TKartenzahlung z;
        z.BetragCent = cent;
        z.Com = QStringLiteral("LAN");
        z.IpAdresse = QStringLiteral("192.168.0.100");
        z.Port = 22000;
        z.KasseDruckt = true;
        z.KasseNr = 3;
        return z;
    }

    TempProgramFolder home;
    QString programm;
};

TEST_P(ZvtBrueckeTest, APaymentWritesTheRequestAndIsChargedOnce) {
    const TKartenErgebnis r = ZvtKartenzahlung(Lan(1234));
    EXPECT_EQ(r.Art, TKartenErgebnis::TArt::Bezahlt);
    EXPECT_EQ(r.Exitcode, 0);
    EXPECT_FALSE(r.Drucktext.isEmpty());
    // Function 0 is the payment; the end of day leaves 2 in the same value.
    EXPECT_EQ(Wert(QStringLiteral("Funktion")).toInt(), 0);
    EXPECT_EQ(Wert(QStringLiteral("Betrag")).toInt(), 1234);
    EXPECT_EQ(Wert(QStringLiteral("COM")).toString(), QStringLiteral("LAN"));
    EXPECT_EQ(Wert(QStringLiteral("IP")).toString(), QStringLiteral("192.168.0.100"));
    EXPECT_EQ(Wert(QStringLiteral("Port")).toInt(), 22000);
    EXPECT_EQ(Wert(QStringLiteral("KasseNr")).toInt(), 3);
    EXPECT_EQ(Wert(QStringLiteral("Kassedruck")).toInt(), 1);
    EXPECT_EQ(Belastungen(), 1);
}

TEST_P(ZvtBrueckeTest, ValuesARequestDoesNotWriteKeepWhatTheLastOneLeft) {
    // Fills IP and Port, so that the serial request below has older values to leave standing.
    ASSERT_EQ(ZvtKartenzahlung(Lan(500)).Art, TKartenErgebnis::TArt::Bezahlt);
    // A serial terminal: IP and Port stay, COM names the port.
    TKartenzahlung seriell = Lan(700);
    seriell.Com = QStringLiteral("COM4");
    seriell.IpAdresse.clear();
    seriell.Port = 0;
    // Unlike the empty address and port 0, false is not skipped: it is written and turns the
    // stored 1 into 0.
    seriell.KasseDruckt = false;
    ASSERT_EQ(ZvtKartenzahlung(seriell).Art, TKartenErgebnis::TArt::Bezahlt);
    EXPECT_EQ(Wert(QStringLiteral("COM")).toString(), QStringLiteral("COM4"));
    EXPECT_EQ(Wert(QStringLiteral("IP")).toString(), QStringLiteral("192.168.0.100"));
    EXPECT_EQ(Wert(QStringLiteral("Port")).toInt(), 22000);
    EXPECT_EQ(Wert(QStringLiteral("Kassedruck")).toInt(), 0);
    // The end of day leaves the payment's amount and receipt flag alone.
    EXPECT_EQ(ZvtKassenschnitt(seriell), std::nullopt);
    EXPECT_EQ(Wert(QStringLiteral("Funktion")).toInt(), 2);
    EXPECT_EQ(Wert(QStringLiteral("Betrag")).toInt(), 700);
    EXPECT_EQ(Wert(QStringLiteral("Kassedruck")).toInt(), 0);
    EXPECT_EQ(Journal().filter(QStringLiteral(";Ergebnis=kassenschnitt;")).size(), 1);
    // Both payments, 500 and 700, were charged; the end of day adds its own journal line but no
    // charge.
    EXPECT_EQ(Belastungen(), 2);
}

TEST_P(ZvtBrueckeTest, EveryWayAPaymentCanFailChargesNothing) {
    // Holds a script that would exit with 0 and so count as paid. It is created without execute
    // permission, and that alone must stop it.
    const QString nichtAusfuehrbar = home.file(QStringLiteral("kein_programm"));
    {
        QFile f(nichtAusfuehrbar);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    const struct {
        const char* fall;
        const char* ergebnis;  // switch of the stand-in
        QString start;         // empty: the copied stand-in
        qint64 cent;
        int code;
        QString text;
    } faelle[] = {
        {"declined", "abgelehnt", {}, 1234, 1, QStringLiteral("Karte abgelehnt")},
        {"killed mid-payment", "absturz", {}, 1234, -1, QStringLiteral("konnte nicht gestartet werden oder wurde abgebrochen")},
        {"no program set", "ok", QStringLiteral(" "), 1234, -1, QStringLiteral("kein Programm eingestellt")},
        {"relative path", "ok", QStringLiteral("Kartenterminal"), 1234, -1, QStringLiteral("vollständigem Pfad")},
        {"missing program", "ok", QStringLiteral("/gibt/es/nicht"), 1234, -1, QStringLiteral("nicht gefunden")},
        {"not executable", "ok", nichtAusfuehrbar, 1234, -1, QStringLiteral("nicht ausführbar")},
        {"negative amount", "ok", {}, -1234, -1, QStringLiteral("negativer Betrag")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // A marker no case sends: if it still reads 1 afterwards, the request was not written.
        Setze(QStringLiteral("Betrag"), 1);
        ASSERT_TRUE(WriteZvtStartProgram(f.start.isEmpty() ? programm : f.start));
        qputenv("RV_ZVT_ERGEBNIS", f.ergebnis);
        const TKartenErgebnis r = ZvtKartenzahlung(Lan(f.cent));
        EXPECT_EQ(r.Art, TKartenErgebnis::TArt::Abgelehnt);
        EXPECT_EQ(r.Exitcode, f.code);
        EXPECT_TRUE(r.Ergebnistext.contains(f.text)) << r.Ergebnistext.toStdString();
        // The journal is not emptied between cases, so 0 covers all cases run so far.
        EXPECT_EQ(Belastungen(), 0);
        if (f.cent < 0) {  // never sent
            EXPECT_EQ(Wert(QStringLiteral("Betrag")).toInt(), 1);
        }
    }
    // The retry after the crash is charged exactly once.
    ASSERT_TRUE(WriteZvtStartProgram(programm));
    qputenv("RV_ZVT_ERGEBNIS", "ok");
    EXPECT_EQ(ZvtKartenzahlung(Lan(1234)).Art, TKartenErgebnis::TArt::Bezahlt);
    // One charge in total, counting the failed cases above as well.
    EXPECT_EQ(Belastungen(), 1);
}

TEST_P(ZvtBrueckeTest, AnErrorTextWithExitCodeZeroCountsAsPaid) {
    // The exit code alone decides between paid and declined; the text is handed on without
    // changing the result.
    qputenv("RV_ZVT_ERGEBNIS", "fehlertext");
    const TKartenErgebnis r = ZvtKartenzahlung(Lan(1234));
    EXPECT_EQ(r.Art, TKartenErgebnis::TArt::Bezahlt);
    EXPECT_EQ(r.Ergebnistext, QStringLiteral("Terminalfehler: keine Verbindung"));
}

// A terminal program that writes no answer: the till never shows the text or the card slip of the request
// before (the last customer's slip), for a payment, a refusal or an end of day.
TEST_P(ZvtBrueckeTest, ATerminalThatWritesNoAnswerNeverShowsTheLastOne) {
    // Leaves a text and a slip in the store. Without them the checks for empty answers below would
    // pass even if nothing were cleared.
    const TKartenErgebnis vorher = ZvtKartenzahlung(Lan(1234));
    ASSERT_EQ(vorher.Art, TKartenErgebnis::TArt::Bezahlt);
    ASSERT_FALSE(vorher.Drucktext.isEmpty());
    ASSERT_FALSE(vorher.Ergebnistext.isEmpty());
    const QString stumm = home.file(QStringLiteral("stumm"));
    const struct {
        const char* fall;
        int code;
        TKartenErgebnis::TArt art;
    } faelle[] = {{"paid", 0, TKartenErgebnis::TArt::Bezahlt}, {"declined", 1, TKartenErgebnis::TArt::Abgelehnt}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        {
            // The inner block closes the script, and so flushes it, before it is started. Truncate
            // lets the second round replace the first round's exit code.
            QFile skript(stumm);
            ASSERT_TRUE(skript.open(QIODevice::WriteOnly | QIODevice::Truncate));
            skript.write(QByteArray("#!/bin/sh\nexit ") + QByteArray::number(f.code) + "\n");
        }
        QFile(stumm).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(WriteZvtStartProgram(stumm));
        const TKartenErgebnis r = ZvtKartenzahlung(Lan(500));
        EXPECT_EQ(r.Art, f.art);
        EXPECT_EQ(r.Exitcode, f.code);
        EXPECT_TRUE(r.Ergebnistext.isEmpty()) << r.Ergebnistext.toStdString();
        EXPECT_TRUE(r.Drucktext.isEmpty()) << r.Drucktext.toStdString();
        // Refilled by a program that answers, emptied again by the next end of day.
        ASSERT_TRUE(WriteZvtStartProgram(programm));
        // Declining refills the result text without adding a charge, which keeps the final count
        // at 1.
        qputenv("RV_ZVT_ERGEBNIS", "abgelehnt");
        ASSERT_EQ(ZvtKartenzahlung(Lan(500)).Ergebnistext, QStringLiteral("Karte abgelehnt"));
        qunsetenv("RV_ZVT_ERGEBNIS");
        ASSERT_TRUE(WriteZvtStartProgram(stumm));
        // With code 0 there is no error. With code 1 the message ends right after the carriage
        // return, because the silent script gave no reason; a stale text would show up there as
        // "Karte abgelehnt".
        EXPECT_EQ(ZvtKassenschnitt(Lan(0)), f.code == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("Fehler bei Kassenschnitt!\r")));
        EXPECT_TRUE(Wert(QStringLiteral("ErgebnisText")).toString().isEmpty());
        EXPECT_TRUE(Wert(QStringLiteral("Drucktext")).toString().isEmpty());
    }
    EXPECT_EQ(Belastungen(), 1);
}

TEST_P(ZvtBrueckeTest, WithoutTheExchangeGroupThereIsNoTerminal) {
    // Undoes what SetUp stored, including the start program.
    Gruppe()->remove(QString());
    EXPECT_FALSE(IsZvtInstalled());
    // A result of its own, distinct from a declined payment.
    EXPECT_EQ(ZvtKartenzahlung(Lan(1234)).Art, TKartenErgebnis::TArt::KeinTerminal);
    EXPECT_EQ(ZvtKassenschnitt(Lan(0)), std::optional<QString>(kKartenterminalFehlt));
    EXPECT_TRUE(Journal().isEmpty());
}

TEST_P(ZvtBrueckeTest, AFailedEndOfDayRaisesItsReason) {
    qputenv("RV_ZVT_ERGEBNIS", "abgelehnt");
    // The message is a fixed first part, a carriage return and then the reason, here the
    // terminal's own text.
    EXPECT_EQ(ZvtKassenschnitt(Lan(0)), std::optional<QString>(QStringLiteral("Fehler bei Kassenschnitt!\rKarte abgelehnt")));
    qputenv("RV_ZVT_ERGEBNIS", "absturz");
    // After a crash there is no answer from the terminal, so the reason is the till's own text;
    // only its beginning is compared.
    const auto fehler = ZvtKassenschnitt(Lan(0));
    ASSERT_TRUE(fehler.has_value());
    EXPECT_TRUE(fehler->startsWith(QStringLiteral("Fehler bei Kassenschnitt!\rDas Zahlungsterminal-Programm konnte nicht")));
    // An end of day without a program set must report an error too, not pass as done.
    ASSERT_TRUE(WriteZvtStartProgram(QString()));
    EXPECT_TRUE(ZvtKassenschnitt(Lan(0)).has_value());
}

TEST_P(ZvtBrueckeTest, ARequestThatCannotBeWrittenIsNotSent) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    // Asks the store for its real path, so the same test locks the right file in both modes. SetUp
    // has already written to it, so it exists.
    const QString datei = OpenProgramSettings()->fileName();
    ASSERT_TRUE(QFile(datei).setPermissions(QFile::ReadOwner));
    const TKartenErgebnis r = ZvtKartenzahlung(Lan(1234));
    // Made writable again straight after the call, because TearDown has to clear the group in this
    // file.
    QFile(datei).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(r.Art, TKartenErgebnis::TArt::Abgelehnt);
    EXPECT_TRUE(r.Ergebnistext.contains(QStringLiteral("nicht gespeichert")));
    EXPECT_EQ(Belastungen(), 0);
}

// Bool() supplies false and true; the lambda turns them into readable test name suffixes.
INSTANTIATE_TEST_SUITE_P(Speicher, ZvtBrueckeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Portabel" : "Benutzer"; });

} // namespace
