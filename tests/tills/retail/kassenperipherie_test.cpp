// The drawer and the pole display: the bytes they make, on a pseudo-terminal pair standing for the serial
// port, and through the raw print job's writer.

#include "kassentest.h"

#include "tills/rules/kassenperipherie.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/retail_instances.h"
#include "tills/pseudoterminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The sequence starts with ESC (1b), and each field holding a number adds one byte in field order:
// 112 is 70, 55 is 37, 255 is ff. A zero is a real byte 00, unlike an empty field. Of 300 the low
// byte remains, 300 - 256 = 44, which is 2c.
TEST(Kassenlade, TheSequenceOfTheEscapeFields) {
    const struct {
        QStringList esc;
        QByteArray bytes;
    } faelle[] = {
        {{"112", "0", "55", "255"}, QByteArray::fromHex("1b700037ff")},  // the defaults: ESC p 0 55 255
        {{"112", "", "55", "255"}, QByteArray::fromHex("1b7037ff")},     // an empty field is left out
        {{"112", "x", " 55 ", ""}, QByteArray::fromHex("1b7037")},       // so is a text that is no number
        {{"", "", "", ""}, QByteArray::fromHex("1b")},
        {{"300", "0", "55", "255"}, QByteArray::fromHex("1b2c0037ff")},  // a stored value above 255: its low byte
    };
    for (const auto& f : faelle)
        EXPECT_EQ(BuildKassenladeSequenz(f.esc).toHex(), f.bytes.toHex()) << f.esc.join(QLatin1Char('|')).toStdString();
    // What the entry fields take.
    for (const char* gut : {"", "0", "112", "255", " 55 "})
        EXPECT_TRUE(IstEscWert(QLatin1String(gut))) << gut;
    // The entry check is stricter than the builder: it refuses 256 and above, while the builder
    // still turns a stored 300 into a byte. Empty and padded texts pass, as the builder copes with
    // both.
    for (const char* schlecht : {"256", "-1", "1000", "p", "1,5"})
        EXPECT_FALSE(IstEscWert(QLatin1String(schlecht))) << schlecht;
}

// A line has 20 columns, the left text starting at the first and the right text ending at the
// last. "Gesamt:" and "12,50" take 7 and 5 columns, leaving 8 blanks. Where they overlap,
// "1.234,56" covers the last 8 columns, so 12 of the left text remain. Blanks around the right
// text are dropped first, so "  9  " ends in the last column.
TEST(Kundendisplay, TheTwoTextsOfALine) {
    const struct {
        QString links, rechts, zeile;
    } faelle[] = {
        // An 18-character name with one umlaut grows to 19 and pushes "+ " out but for the "+".
        {QStringLiteral("+ "), QStringLiteral("Müsli Knusper Honi"), QStringLiteral("+Muesli Knusper Honi")},
        {QStringLiteral("Gesamt:"), QStringLiteral("12,50"), QStringLiteral("Gesamt:        12,50")},
        {QStringLiteral("Kasse geschlossen"), QString(), QStringLiteral("Kasse geschlossen   ")},
        // Too long: the left text keeps its first 20, the right its last 20 characters.
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QString(), QStringLiteral("ABCDEFGHIJKLMNOPQRST")},
        {QString(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("GHIJKLMNOPQRSTUVWXYZ")},
        // The right text wins; a blank of the left text leaves what stands there.
        {QStringLiteral("Rueck:  xxxxxxxxxxx"), QStringLiteral("1.234,56"), QStringLiteral("Rueck:  xxxx1.234,56")},
        {QStringLiteral("A B"), QStringLiteral("  9  "), QStringLiteral("A B                9")},
    };
    for (const auto& f : faelle) {
        const QString zeile = KundendisplayZeile(f.links, f.rechts);
        EXPECT_EQ(zeile, f.zeile) << f.links.toStdString() << " / " << f.rechts.toStdString();
        // The exact width matters because both lines go to the display one after the other without
        // a separator: a shorter first line would pull the second one up.
        EXPECT_EQ(zeile.size(), 20);
    }
}

class KassenperipherieTest : public KassenTest {
protected:
    // The port paths and the raw print handler outlive a single test. The handlers here refer to
    // local lists, so they must be unregistered before another test can print, and the port
    // entries must not lead to a closed pseudo-terminal.
    void TearDown() override {
        OpenProgramSettings()->remove(QStringLiteral("Schnittstellen"));
        RegisterRohdruck({});
        KassenTest::TearDown();
    }
    // "COM<index + 1>" is the pseudo-terminal.
    static void Verbinde(int index, const QString& pfad) {
        // Indexes count from 0 and the setting names from 1: index 2 is stored as COM3. The same
        // index is what the device calls take as their port.
        OpenProgramSettings()->setValue(QStringLiteral("Schnittstellen/COM%1").arg(index + 1), pfad);
    }
    TKassenperipherie geraet;
};

TEST_P(KassenperipherieTest, TheSerialDrawerGetsItsTextAt9600Baud8N1) {
    TPseudoterminal pty;
    ASSERT_FALSE(pty.Pfad().isEmpty());
    Verbinde(2, pty.Pfad());
    // The port keeps its line settings only while it is open: a watcher looks at them meanwhile.
    std::atomic<bool> gesehen{false};
    // The watcher starts before the signal is sent, since the port is opened and closed within
    // that call. It ends once it has seen the settings or after two seconds, so the join cannot
    // hang on a wrong setting.
    std::thread beobachter([&] {
        QElapsedTimer uhr;
        uhr.start();
        while (!gesehen && uhr.elapsed() < 2000) {
            const termios t = pty.Einstellung();
            // 8N1 in flags: CS8 for eight data bits, PARENB clear for no parity, CSTOPB clear for
            // one stop bit. The conditions must hold in the same snapshot.
            gesehen = ::cfgetospeed(&t) == B9600 && (t.c_cflag & CSIZE) == CS8 && !(t.c_cflag & PARENB) && !(t.c_cflag & CSTOPB);
        }
    });
    geraet.OpenKassenladeSignal(QStringLiteral("A"), 2);
    // Joining first makes the flag final and ends the thread before the locals it refers to go
    // away.
    beobachter.join();
    EXPECT_EQ(pty.Lesen(1), QByteArray("A"));
    EXPECT_TRUE(gesehen);
}

TEST_P(KassenperipherieTest, ThePoleDisplayClearsThenWritesBothLines) {
    TPseudoterminal pty;
    ASSERT_FALSE(pty.Pfad().isEmpty());
    Verbinde(0, pty.Pfad());
    TSerielleEinstellung port;
    port.Port = 0;
    geraet.ShowKundendisplay(QStringLiteral("+ "), QStringLiteral("Äpfel Gala"), QStringLiteral("Gesamt:"), QStringLiteral("3,20"), port,
                             true);
    // Form feed and carriage return come first, then 2 x 20 characters, 42 bytes in all. "Äpfel
    // Gala" grows to 11 characters, so 8 blanks remain after the "+".
    const QByteArray erwartet = QByteArray("\x0C\x0D") + "+        Aepfel Gala" + "Gesamt:         3,20";
    EXPECT_EQ(pty.Lesen(erwartet.size()), erwartet);
    // Nothing may follow the second line: an extra line end would show up here.
    EXPECT_TRUE(pty.Vorhanden().isEmpty());
    // Without the clear-screen option the output begins with the carriage return.
    geraet.ShowKundendisplay(QStringLiteral("Kasse geschlossen"), QString(), QString(), QString(), port, false);
    // 41 bytes: the carriage return and two full lines. The empty second line is sent as 20
    // blanks, which overwrite what stood there before, as nothing clears the screen in this mode.
    EXPECT_EQ(pty.Lesen(41), QByteArray("\x0D") + "Kasse geschlossen   " + QByteArray(20, ' '));
    EXPECT_TRUE(pty.Vorhanden().isEmpty());
}

TEST_P(KassenperipherieTest, AMissingPortIsLoggedAndTheSaleGoesOn) {
    // The path does not exist, so opening the port fails. Both calls must come back normally and
    // leave just a log entry, each with its own text, so the log tells the drawer from the
    // display.
    Verbinde(4, QStringLiteral("/dev/gibt-es-nicht"));
    geraet.OpenKassenladeSignal(QStringLiteral("A"), 4);
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Fehler Kassenöffnersignal: ")));
    TSerielleEinstellung port;
    port.Port = 4;
    geraet.ShowKundendisplay(QStringLiteral("x"), QString(), QString(), QString(), port, true);
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Fehler Kundendisplay Glancetron: ")));
}

TEST_P(KassenperipherieTest, TheEscapeSequenceIsOneRawJobForTheNamedPrinterOnly) {
    struct TAuftrag {
        QString drucker, titel;
        QByteArray daten;
    };
    QList<TAuftrag> auftraege;
    RegisterRohdruck([&](const QString& drucker, const QString& titel, const QByteArray& daten, QString& fehler) {
        if (drucker != QLatin1String("Bondrucker")) {
            fehler = QStringLiteral("Drucker nicht gefunden: ") + drucker;
            return false;
        }
        auftraege << TAuftrag{drucker, titel, daten};
        return true;
    });
    geraet.OpenKassenladeEscape(BuildKassenladeSequenz({"112", "0", "55", "255"}), QStringLiteral("Bondrucker"));
    ASSERT_EQ(auftraege.size(), 1);
    EXPECT_EQ(auftraege[0].titel, QStringLiteral("Lade oeffnen"));
    EXPECT_EQ(auftraege[0].daten.toHex(), QByteArray("1b700037ff"));
    geraet.OpenKassenladeEscape(BuildKassenladeSequenz({"112", "0", "55", "255"}), QStringLiteral("Unbekannt"));
    // A job for an unknown printer is dropped, not sent to another one, and the writer's reason
    // ends up in the log behind the drawer's own prefix.
    EXPECT_EQ(auftraege.size(), 1);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler Kassenlade ESC: Drucker nicht gefunden: Unbekannt")));
}

TEST_P(KassenperipherieTest, TheDrawerButtonSendsTheSequenceToTheReceiptPrinter) {
    QList<QPair<QString, QByteArray>> auftraege;
    RegisterRohdruck([&](const QString& drucker, const QString&, const QByteArray& daten, QString&) {
        auftraege << qMakePair(drucker, daten);
        return true;
    });
    RegisterKassenperipherie();
    Speichere(QStringLiteral("cb_drucker.currentText"), QStringLiteral("Bondrucker"));
    Zeige();
    kasse->Zahlung().btn_kassenlade->click();
    Schliesse();
    // The till is closed before the setting changes and opened again afterwards, so the second
    // click works with the new value. Emptying the second field removes the byte 00: 1b 70 00 37
    // ff becomes 1b 70 37 ff.
    Speichere(QStringLiteral("ed_esc2.text"), QString());
    Zeige();
    kasse->Zahlung().btn_kassenlade->click();
    Schliesse();
    // Two clicks make exactly two jobs, so opening and closing the till sent none here.
    ASSERT_EQ(auftraege.size(), 2);
    EXPECT_EQ(auftraege[0].first, QStringLiteral("Bondrucker"));
    EXPECT_EQ(auftraege[0].second.toHex(), QByteArray("1b700037ff"));
    EXPECT_EQ(auftraege[1].second.toHex(), QByteArray("1b7037ff"));
}

TEST_P(KassenperipherieTest, TheSerialDisplayShowsTheWelcomeAfterItsTimeAndTheClosedTill) {
    TPseudoterminal pty;
    ASSERT_FALSE(pty.Pfad().isEmpty());
    // Index 1 is COM2 and has to match the port index stored for the display below.
    Verbinde(1, pty.Pfad());
    RegisterKassenperipherie();
    Speichere(QStringLiteral("sw_display.checked"), true);
    Speichere(QStringLiteral("cb_glancetronkundendisplayverwenden.checked"), true);
    Speichere(QStringLiteral("cb_glancetroncomport.currentIndex"), 1);
    Speichere(QStringLiteral("ed_display1.text"), QStringLiteral("Grüß Gott"));
    // The serial display prints no report: a program folder without templates opens the till.
    ASSERT_FALSE(QFile::exists(home->file(QStringLiteral("Reports/Kundendisplay.rtm"))));
    Zeige();
    ASSERT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    // Without emptying the terminal here, the next read would return bytes from the opening
    // instead of the welcome.
    pty.Vorhanden();  // what the start showed
    // The timer is started and its handler called by hand, which spares the wait. The handler must
    // stop the timer, so the welcome is not sent again at each interval.
    kasse->ti_display->start();
    kasse->ti_displayTimer();
    EXPECT_FALSE(kasse->ti_display->isActive());
    // "Grüß Gott" becomes "Gruess Gott", 11 characters and 9 blanks. The second line is blank
    // because no other text was stored.
    EXPECT_EQ(pty.Lesen(41), QByteArray("\x0D") + "Gruess Gott         " + QByteArray(20, ' '));
    Schliesse();
    EXPECT_EQ(pty.Lesen(41), QByteArray("\x0D") + "Kasse geschlossen   " + QByteArray(20, ' '));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassenperipherieTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
