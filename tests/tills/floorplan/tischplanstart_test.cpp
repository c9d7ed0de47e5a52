// The floor plan's start-up and shut-down rules, the waiter phones' bridge settings file and start, the
// markers' positions, and the TSE transactions a killed till left open (also with two plans starting at once),
// on the three databases where rows are involved.

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/angestelltenpin.h"
#include "core/rules/handyabfragen.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/handybruecke.h"
#include "tills/rules/tischplanstart.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_mobil.h"
#include "tills/floorplan/seite_raum.h"
#include "tills/floorplan/seite_schankverkauf.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/pseudoterminal.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/rules/gastrorunde.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/tsetest.h"
#include "tills/restaurant/panel_g_zahlung.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace {

// Base access data that the cases below change one field at a time. The blanks around SA are
// deliberate: the expected URLs read user=SA, so they must be trimmed on the way. Port is the
// bridge's own port and ends up in ServerPort; the database port in the URL, 5432 or 3306, comes
// from the server type instead.
TBrueckenZugang Zugang(int servertyp) {
    TBrueckenZugang z;
    z.Servertyp = servertyp;
    z.Servername = QStringLiteral("srv");
    z.Datenbank = QStringLiteral("RV");
    z.Benutzer = QStringLiteral(" SA ");
    z.Passwort = QStringLiteral("pw");
    z.Port = QStringLiteral("17178");
    z.Firma = 1;
    return z;
}

// Reads the expected bytes from the source tree, whose path is joined in at compile time through
// RV_SOURCE_DIR. If the file is missing, the expectation here names it and an empty array is
// returned, so the caller's comparison fails as well.
QByteArray Golden(const char* name) {
    QFile f(QStringLiteral(RV_SOURCE_DIR "/tests/tills/floorplan/golden/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Writes the settings file once for each server kind and compares it as raw bytes, so line ends
// and trailing blanks count. The checks after the comparison spell out the rules behind the golden
// files: file rights, line ends, fixed line places and the order of the statements.
TEST(ConfigProperties, TheFileOfEachServerKindEqualsItsGoldenFile) {
    struct Fall {
        int servertyp;
        const char* golden;
        const char* url;
    };
    // Server type 1 is PostgreSQL and 0 is MariaDB. The scheme and the default port change with
    // it, while host, database, user and password keep their places in the URL.
    const Fall faelle[] = {
        {1, "config_properties_postgresql.txt", "JdbcUrl=jdbc:postgresql://srv:5432/RV?user=SA&password=pw"},
        {0, "config_properties_mariadb.txt", "JdbcUrl=jdbc:mariadb://srv:3306/RV?user=SA&password=pw"},
    };
    for (const Fall& f : faelle) {
        QTemporaryDir ordner;
        WriteConfigProperties(Zugang(f.servertyp), HandyAbfragen(), ordner.path());
        QFile datei(ordner.filePath(QStringLiteral("config.properties")));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        const QByteArray text = datei.readAll();
        EXPECT_EQ(text, Golden(f.golden)) << f.golden;
        // the password is in it: only the owner reads and writes the file
        EXPECT_EQ(QFileInfo(datei.fileName()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(text.endsWith("\r\n"));
        // The last line feed is cut off first, because splitting at it would add an empty item at
        // the end. The 32 lines are one line before the URL, the URL, a blank line, the port,
        // another blank line and 27 statements. The carriage returns stay on the items, which the
        // next loop relies on.
        const QList<QByteArray> zeilen = text.left(text.size() - 1).split('\n');
        ASSERT_EQ(zeilen.size(), 32);
        for (const QByteArray& z : zeilen)
            EXPECT_TRUE(z.endsWith('\r')) << z.constData();
        EXPECT_EQ(zeilen[1].chopped(1), QByteArray(f.url));
        EXPECT_EQ(zeilen[2], QByteArray("\r"));
        EXPECT_EQ(zeilen[3], QByteArray("ServerPort=17178\r"));
        EXPECT_EQ(zeilen[4], QByteArray("\r"));
        // the statements keep their names and order
        const QStringList abfragen = HandyAbfragen();
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ(QString::fromUtf8(zeilen[5 + i]).section(QLatin1Char('='), 0, 0), abfragen[i].section(QLatin1Char('='), 0, 0));
    }
}

// Firm 3 is passed because it differs from the firm 1 used elsewhere in these tests: a statement
// that kept a fixed firm would show at once. The list is built for both server types, and
// statements are addressed by their index, so inserting one in the middle of HandyAbfragen shifts
// the checks below.
TEST(ConfigProperties, TheStatementsGiveNoPinReadTheCurrentFirmAndSpeakTheServersDialect) {
    const QStringList pg = BrueckenAbfragen(HandyAbfragen(), 1, 3);
    const QStringList my = BrueckenAbfragen(HandyAbfragen(), 0, 3);
    EXPECT_EQ(pg[0], QStringLiteral("sql.select_benutzer=SELECT BenutzerLogin,'' AS PIN,ID_Ang FROM Angestellte"));
    EXPECT_EQ(pg[17], QStringLiteral("sql.select_firmenname=Select Name_FI from Firmenstamm where Firma = 3 "));
    EXPECT_EQ(pg[18], QStringLiteral("sql.select_mwsteuern=SELECT MWST_A,MWST_B,MWST_C,MWST_D FROM MWST where Firma = 3 order by GueltigAb"));
    EXPECT_EQ(pg[19], QStringLiteral("sql.select_uidnummer=Select FirmaUID from Firmenstamm where Firma = 3 "));
    EXPECT_FALSE(pg[24].contains(QStringLiteral("Top 1")));
    // PostgreSQL sorts nulls first in a descending order, MariaDB sorts them last. Without "nulls
    // last" the single row that LIMIT 1 lets through could be one with no server name, so only the
    // PostgreSQL text carries it.
    EXPECT_TRUE(pg[24].endsWith(QStringLiteral("order by WebShopServerName desc nulls last LIMIT 1")));
    EXPECT_TRUE(my[24].endsWith(QStringLiteral("order by WebShopServerName desc LIMIT 1")));
    // the rest word for word, the blanks inside and at the end included
    // the login compares the phone's form of the PIN, computed by the server, never the PIN column: through
    // the server's check that counts wrong PINs, or without it where that could not be made
    EXPECT_EQ(pg[1], QStringLiteral("sql.select_anmeldungpruefen=") + HandyPinSperrAbfrage());
    EXPECT_EQ(my[1], QStringLiteral("sql.select_anmeldungpruefen=") + HandyPinSperrAbfrage());
    // The fourth argument set to false picks the login statement without the counter of wrong
    // PINs. That statement differs between the servers: the flag of HandyPinAnmeldeAbfrage is
    // false for type 1 and true for type 0, whereas the counting form above is the same text for
    // both.
    EXPECT_EQ(BrueckenAbfragen(HandyAbfragen(), 1, 3, false)[1], QStringLiteral("sql.select_anmeldungpruefen=") + HandyPinAnmeldeAbfrage(false));
    EXPECT_EQ(BrueckenAbfragen(HandyAbfragen(), 0, 3, false)[1], QStringLiteral("sql.select_anmeldungpruefen=") + HandyPinAnmeldeAbfrage(true));
    for (const QString& z : {pg[1], my[1]})
        EXPECT_FALSE(z.contains(QStringLiteral("PIN = ?"))) << z.toStdString();
    // These ten statements must pass through unchanged. The ones adapted to firm, login or
    // dialect, numbers 0, 1, 17, 18, 19 and 24, are checked with their own expectations above.
    for (int i : {2, 3, 4, 5, 8, 20, 21, 22, 25, 26})
        EXPECT_EQ(pg[i], HandyAbfragen()[i]) << i;
    EXPECT_TRUE(pg[4].endsWith(QStringLiteral("and Position_X = ? ")));
}

// Covers how a typed server name is taken apart and which values are refused before they reach the
// URL or the settings file. PruefeBrueckenZugang answers with a message or with nothing, hence
// value_or with an empty string in the comparisons.
TEST(ConfigProperties, ServerInstanceAndRefusedValues) {
    struct Fall {
        const char* servername;
        const char* server;
        const char* instanz;
        int port;
    };
    const Fall faelle[] = {
        {"srv\\SQLEXPRESS", "srv", "SQLEXPRESS", 5432},
        {"  srv  ", "srv", "", 5432},
        {"db.lokal:5433", "db.lokal", "", 5433},
        {"10.0.0.5\\a\\b", "10.0.0.5", "a\\b", 5432},
    };
    for (const Fall& f : faelle) {
        const TBrueckenServer s = TrenneServername(QString::fromUtf8(f.servername), 1);
        EXPECT_EQ(s.Server, QString::fromUtf8(f.server)) << f.servername;
        EXPECT_EQ(s.Instanz, QString::fromUtf8(f.instanz)) << f.servername;
        EXPECT_EQ(s.Port, f.port) << f.servername;
    }
    // a semicolon or a line break would change the URL or add lines to the file
    for (const char* boese : {"a;b", "a\rb", "a\nb"}) {
        // Three bad texts in four fields make twelve cases. The access data are rebuilt in each
        // pass so that exactly one field is bad and the refusal can only come from that one.
        for (int feld = 0; feld < 4; ++feld) {
            TBrueckenZugang z = Zugang(1);
            // The pointers lead into the z of this pass, so the array has to be built after it and
            // inside the loop.
            QString* ziel[] = {&z.Servername, &z.Datenbank, &z.Benutzer, &z.Passwort};
            *ziel[feld] = QString::fromUtf8(boese);
            EXPECT_EQ(PruefeBrueckenZugang(z).value_or(QString()), kBrueckeZugangUngueltig) << feld;
            // The check reports the value with a message, and building the text throws as well. A
            // caller that skips the check therefore still gets no file text with such a value in
            // it.
            EXPECT_THROW(ConfigPropertiesText(z, HandyAbfragen()), ETestException);
        }
    }
    TBrueckenZugang z = Zugang(1);
    // A slash or question mark would end the host part of the URL early and turn the rest into a
    // database name or options, so the server name is refused rather than encoded.
    z.Servername = QStringLiteral("srv/x?y");
    EXPECT_EQ(PruefeBrueckenZugang(z).value_or(QString()), kBrueckeZugangUngueltig);
    // Empty, zero and a number above 65535 are no usable ports. The last text starts with a good
    // number but carries a line break and a further property, so the whole text has to be checked
    // and not just its leading digits.
    for (const char* port : {"", "0", "70000", "17178\r\nsql.x=DROP"}) {
        z = Zugang(1);
        z.Port = QString::fromUtf8(port);
        EXPECT_EQ(PruefeBrueckenZugang(z).value_or(QString()), kBrueckePortUngueltig) << port;
    }
    // other signs in user, password or database are percent-encoded, so they stay values of the URL
    z = Zugang(0);
    // In this password the characters with a meaning in a URL are replaced: & becomes %26, =
    // becomes %3D, # becomes %23 and the backslash becomes %5C. Unencoded, the & would start a new
    // option and the password would end after the p.
    z.Passwort = QStringLiteral("p&w=1#x\\");
    EXPECT_EQ(BrueckenJdbcUrl(z), QStringLiteral("jdbc:mariadb://srv:3306/RV?user=SA&password=p%26w%3D1%23x%5C"));
}

// Reads the file back with Java's own Properties class, since that format gives backslashes,
// separators and leading blanks a meaning of their own. The golden files only fix the bytes; this
// test shows that the bytes mean the intended statements. It is skipped where no java is found on
// the path.
TEST(ConfigProperties, JavaPropertiesReadsEveryStatementUnchanged) {
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty())
        GTEST_SKIP() << "no Java runtime";
    QTemporaryDir ordner;
    const TBrueckenZugang z = Zugang(1);
    WriteConfigProperties(z, HandyAbfragen(), ordner.path());
    QFile quelle(ordner.filePath(QStringLiteral("Lies.java")));
    ASSERT_TRUE(quelle.open(QIODevice::WriteOnly));
    // A small program that loads the file and prints each key with its value in UTF-8. It is
    // started straight from its source file, with no separate compile step. The bar printed behind
    // each value marks where the value ends.
    quelle.write("import java.io.*; import java.util.*;\n"
                 "public class Lies { public static void main(String[] a) throws Exception {\n"
                 "  Properties p = new Properties(); try (InputStream in = new FileInputStream(a[0])) { p.load(in); }\n"
                 "  PrintStream o = new PrintStream(System.out, true, \"UTF-8\");\n"
                 "  for (String k : new TreeSet<>(p.stringPropertyNames())) o.print(k + \"=\" + p.getProperty(k) + \"|\\n\"); } }\n");
    // Closing writes the buffered source to disk; the Java process started next would otherwise
    // read an empty or cut file.
    quelle.close();
    QProcess p;
    p.start(java, {quelle.fileName(), ordner.filePath(QStringLiteral("config.properties"))});
    // Two minutes leave room for a slow machine, because the runtime has to start and translate
    // the source before it prints anything. After a timeout the assertion ends the test, so no
    // half output is judged.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // The program prints the keys sorted and not in file order, so the result is kept as a set and
    // checked by membership. The order of the statements is covered by the golden test.
    std::set<QString> gelesen;
    for (const QString& zeile : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        gelesen.insert(zeile.chopped(1));  // the "|" keeps trailing blanks visible
    for (const QString& a : BrueckenAbfragen(HandyAbfragen(), 1, 1))
        EXPECT_TRUE(gelesen.count(a)) << a.toStdString();
    EXPECT_TRUE(gelesen.count(QStringLiteral("JdbcUrl=") + BrueckenJdbcUrl(z)));
    EXPECT_TRUE(gelesen.count(QStringLiteral("ServerPort=17178")));
    // The file's 32 lines less its two blank ones leave 30 properties. The exact count shows that
    // no statement was split into a second key and that no two lines share a key, as the later one
    // would silently replace the earlier.
    EXPECT_EQ(gelesen.size(), size_t(30));
}

// ---- the bridge's start --------------------------------------------------------------------------------------

class BrueckenStart : public ::testing::Test {
protected:
    // Each test gets its own folder, removed with the fixture. The java folder "bin" and the
    // program folder "prog" both lie in it, so one test never sees the start record of another.
    QTemporaryDir ordner;
    // A java that records its arguments and working folder, then waits to be ended.
    QString FalschesJava(QFileDevice::Permissions rechte = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) {
        QDir().mkpath(ordner.filePath(QStringLiteral("bin")));
        const QString datei = ordner.filePath(QStringLiteral("bin/java"));
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The script leaves an empty file in its working folder, and that file's existence is the
        // sign that it was started. exec replaces the shell with sleep, so the process id stays
        // the same and ending that process leaves no sleep behind.
        f.write("#!/bin/sh\ntouch \"$PWD/bruecke_aufruf.txt\"\nexec sleep 300\n");
        f.close();
        // The rights are set explicitly after writing, so the umask of the machine has no say in
        // them. The start checks depend on exactly these bits.
        QFile::setPermissions(datei, rechte);
        return ordner.filePath(QStringLiteral("bin"));
    }
    // The trailing slash is part of the contract: callers append file names to the result
    // directly, as with prog + "bruecke_aufruf.txt".
    QString Programmordner() {
        QDir().mkpath(ordner.filePath(QStringLiteral("prog")));
        return ordner.filePath(QStringLiteral("prog")) + QLatin1Char('/');
    }
    // Waits up to ten seconds for the started process to leave its complete record, then returns
    // its lines without the empty ones. When the time runs out the list is empty, which the
    // callers notice by its size. The file is opened afresh in each round, because it may not
    // exist yet or may still be growing.
    QStringList Aufruf() {
        // the child writes its record once it runs; its last line ends the record
        QFile f(ordner.filePath(QStringLiteral("prog/bruecke_aufruf.txt")));
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < 10000) {
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray text = f.readAll();
                f.close();
                if (text.contains("config: "))
                    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            }
            QThread::yieldCurrentThread();
        }
        return {};
    }
};

// Starts the bridge twice and checks the command line, the working folder and the process ids. The
// unrelated sleep process runs all the while: a restart that ended processes by name or by group
// would hit it, one that keeps to its own process does not.
TEST_F(BrueckenStart, JavaGetsTheClassPathAndMainClassAndARestartEndsOnlyItsOwnProcess) {
    // the stand-in of the bridge's java launcher: it records its start and the settings file, serves nothing
    const QString bin = QStringLiteral(RV_WERKZEUG_ORDNER "/handybruecke");
    const QString prog = Programmordner();
    // The settings file must exist before the start, because the started program looks at it and
    // reports the result as "config: ok", the last line of the record.
    WriteConfigProperties(Zugang(1), HandyAbfragen(), prog);
    QProcess fremd;  // another program's process that the restart must leave alone
    fremd.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    ASSERT_TRUE(fremd.waitForStarted());

    TBrueckenProzess bruecke;
    QString fehler;
    ASSERT_TRUE(bruecke.Neustarten(bin, prog, &fehler)) << fehler.toStdString();
    const QStringList aufruf = Aufruf();
    // Six lines: four arguments, the working folder and the state of the settings file.
    ASSERT_EQ(aufruf.size(), 6);
    EXPECT_EQ(aufruf[0], QStringLiteral("-Xmx256m"));
    EXPECT_EQ(aufruf[1], QStringLiteral("-cp"));
    // The class path is built from the cleaned program folder with one slash put back, so a
    // doubled or missing slash in prog makes no difference. Both places marked %1 are filled by
    // the single arg call. The stars are left for java to expand, and the colon is the separator
    // on Unix.
    EXPECT_EQ(aufruf[2], QStringLiteral(".:%1libs/*:%1jdbc_driver/*").arg(QDir::cleanPath(prog) + QLatin1Char('/')));
    EXPECT_EQ(aufruf[3], QStringLiteral("anywheresoftware.b4a.remotedatabase.RemoteServer"));
    // Both paths are resolved first, because the temporary folder may be reached through a
    // symbolic link while the child reports the real path.
    EXPECT_EQ(QFileInfo(aufruf[4]).canonicalFilePath(), QFileInfo(prog).canonicalFilePath());
    EXPECT_EQ(aufruf[5], QStringLiteral("config: ok"));
    const qint64 erste = bruecke.ProzessId();

    // Without removing the first record, Aufruf would find it at once and return before the second
    // process had written anything.
    QFile::remove(prog + QStringLiteral("bruecke_aufruf.txt"));
    ASSERT_TRUE(bruecke.Neustarten(bin, prog, &fehler));
    EXPECT_EQ(Aufruf().size(), 6);
    EXPECT_NE(bruecke.ProzessId(), erste);
    EXPECT_TRUE(bruecke.Laeuft());
    // Signal 0 sends nothing and only asks whether the process exists. The answer is -1 only when
    // it has ended and its parent has collected it; a process that ended but was not collected
    // would still be found.
    EXPECT_EQ(::kill(pid_t(erste), 0), -1);  // the first bridge is gone
    EXPECT_EQ(fremd.state(), QProcess::Running);
    bruecke.Beenden();
    EXPECT_FALSE(bruecke.Laeuft());
    EXPECT_EQ(fremd.state(), QProcess::Running);
    // The helper process would sleep for five minutes, so it is ended here and waited for before
    // its QProcess object goes out of scope.
    fremd.kill();
    fremd.waitForFinished();
}

// Five ways in which a java folder can be wrong, each of which must give a text for the user and
// leave no process running. The file check at the end covers all of them at once: had one script
// been run, its record would lie in the program folder.
TEST_F(BrueckenStart, OnlyAnAbsoluteExecutableJavaThatOnlyItsOwnerMayChangeIsStarted) {
    const QString prog = Programmordner();
    struct Fall {
        const char* name;
        std::function<QString()> pfad;
    };
    // The paths are functions, so a folder is prepared only when its case runs. This matters
    // because the last two write the same bin/java with different rights; prepared in advance, the
    // later rights would apply to both.
    const Fall faelle[] = {
        {"relative", [] { return QStringLiteral("bin"); }},
        {"Windows default", [] { return QStringLiteral("C:\\Programme\\Java\\jre7\\bin"); }},
        {"missing", [this] { return ordner.filePath(QStringLiteral("nichts")); }},
        {"not executable", [this] { return FalschesJava(QFileDevice::ReadOwner | QFileDevice::WriteOwner); }},
        {"writable by others",
         [this] { return FalschesJava(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::WriteOther); }},
    };
    for (const Fall& f : faelle) {
        TBrueckenProzess bruecke;
        QString fehler;
        EXPECT_FALSE(bruecke.Neustarten(f.pfad(), prog, &fehler)) << f.name;
        EXPECT_FALSE(fehler.isEmpty()) << f.name;
        EXPECT_FALSE(bruecke.Laeuft()) << f.name;
    }
    EXPECT_FALSE(QFile::exists(ordner.filePath(QStringLiteral("prog/bruecke_aufruf.txt"))));
}

// ---- positions, counters and the steps ----------------------------------------------------------------

TEST(TischplanStartRegeln, MarkerPositionsOnTheMobileScreens) {
    // gespeichert is the value in the database, doppelt says that the screen stores twice the
    // page's coordinates, and angezeigt is where the marker then stands.
    struct Fall {
        int gespeichert;
        bool doppelt;
        int angezeigt;
    };
    // With doubling, 200 and 201 both show at 100, because the half is a whole number. A stored
    // 1000 shows at 0 although its half would fit: the limit applies to the stored value, before
    // halving. 999 is the last value shown as it is, and negative values go to the edge.
    const Fall faelle[] = {{200, true, 100}, {201, true, 100}, {1000, true, 0}, {0, true, 0},  {1000, false, 0},
                           {0, false, 0},    {999, false, 999}, {1, false, 1},   {-5, false, 0}};
    for (const Fall& f : faelle)
        EXPECT_EQ(MobilAnzeigePosition(f.gespeichert, f.doppelt), f.angezeigt) << f.gespeichert << " " << f.doppelt;
    // Storing is the reverse of showing: 100 on a doubled page is stored as 200. A marker read
    // from 201 and saved untouched therefore comes back as 200.
    EXPECT_EQ(MobilSpeicherPosition(100, true), 200);
    EXPECT_EQ(MobilSpeicherPosition(100, false), 100);
    // dragged beyond the page's right edge it stops with its right edge on the page's edge
    EXPECT_EQ(KlemmeMarke({400, 10}, {55, 55}, {297, 371}), QPoint(242, 10));
    // The page is 240 by 268 and the marker 34 by 36. The left side stops at 0, and the lower
    // limit is 268 - 36 = 232, so the marker's far edge counts and not its corner.
    EXPECT_EQ(KlemmeMarke({-7, 500}, {34, 36}, {240, 268}), QPoint(0, 232));
}

// Fixes the limits of three small rules: when the ticket counter restarts, which timer interval is
// used, and which tile positions may be stored. Each is tested right beside its limit, so a
// changed comparison shows up.
TEST(TischplanStartRegeln, CounterIntervalAndPlaces) {
    const QDateTime start(QDate(2026, 12, 15), QTime(10, 0));
    const double merken = DateTimeToSerial(start);
    EXPECT_FALSE(TicketzaehlerZuruecksetzen(start.addSecs(4 * 3600), merken));
    EXPECT_FALSE(TicketzaehlerZuruecksetzen(start.addSecs(4 * 3600 + 4 * 60 + 47), merken));
    // The limit lies between 4:04:47 and 4:04:49. 4:04:48 is 14688 seconds, which is 0.17 of a
    // day; at exactly four hours, as in the first case, the counter still runs on.
    EXPECT_TRUE(TicketzaehlerZuruecksetzen(start.addSecs(4 * 3600 + 4 * 60 + 49), merken));
    // An interval below 1000 milliseconds is replaced by one hour, 3600000 milliseconds. From 1000
    // on the value is used as given.
    EXPECT_EQ(ZeitAktualisierenIntervall(999), 3600000);
    EXPECT_EQ(ZeitAktualisierenIntervall(1000), 1000);
    // Positions from 1 to 2999 count as real places. 0 and 3000 already lie outside, which is why
    // a tile pushed to the very edge keeps the place stored before.
    for (int wert : {1, 2999})
        EXPECT_TRUE(TischPositionSpeichern(wert)) << wert;
    for (int wert : {0, -3, 3000})
        EXPECT_FALSE(TischPositionSpeichern(wert)) << wert;
}

// Start and shut-down both run a list of steps but treat a failure in opposite ways: the start
// stops and rolls back, the shut-down carries on so that the later steps still get their turn. The
// trail in spur records each action with a plus and each undo with a minus.
TEST(TischplanStartRegeln, AStoppedStartUpUndoesWhatRanBeforeAndTheShutDownGoesOnPastAFailure) {
    QStringList spur;
    const auto schritt = [&spur](const char* name, bool scheitert, bool ignorieren) {
        // Builds a step from its name, its action, its undo and the flag that lets a failure pass.
        // The name is captured as a pointer, which is fine for the string literals used here but
        // not for a temporary text. The plus is noted before the throw, so a failed step shows in
        // the trail too.
        return TAblaufSchritt{QString::fromLatin1(name),
                              [&spur, name, scheitert] {
                                  spur << QStringLiteral("+") + QLatin1String(name);
                                  if (scheitert)
                                      throw ETestException(QStringLiteral("kaputt ") + QLatin1String(name));
                              },
                              [&spur, name] { spur << QStringLiteral("-") + QLatin1String(name); }, ignorieren};
    };
    // Bilder fails but may, so it is only listed as skipped. RKSV fails for good: TSE is never
    // reached, and the undo runs backwards over what succeeded, Druckserver before Bruecke.
    // Neither failed step is undone, because neither was completed.
    const TAblaufErgebnis start = FuehreStartAus({schritt("Bruecke", false, false), schritt("Bilder", true, true),
                                                  schritt("Druckserver", false, false), schritt("RKSV", true, false),
                                                  schritt("TSE", false, false)});
    EXPECT_FALSE(start.Vollstaendig);
    EXPECT_EQ(start.Schritt, QStringLiteral("RKSV"));
    EXPECT_EQ(start.Fehler, QStringLiteral("kaputt RKSV"));
    EXPECT_EQ(spur, QStringList({"+Bruecke", "+Bilder", "+Druckserver", "+RKSV", "-Druckserver", "-Bruecke"}));
    EXPECT_EQ(start.Uebergangen, QStringList({"Bilder: kaputt Bilder"}));

    spur.clear();
    // All four steps run although two of them fail, and nothing is undone. Positionen counts as a
    // failure; Hook fails too, but its flag keeps it out of the list. KASSENENDE still comes last.
    const TAblaufErgebnis ende = FuehreEndeAus({schritt("Druckserver", false, false), schritt("Positionen", true, false),
                                                schritt("Hook", true, true), schritt("KASSENENDE", false, true)});
    EXPECT_FALSE(ende.Vollstaendig);
    EXPECT_EQ(spur, QStringList({"+Druckserver", "+Positionen", "+Hook", "+KASSENENDE"}));
    EXPECT_EQ(ende.Fehlgeschlagen, QStringList({"Positionen: kaputt Positionen"}));
}

// ---- on the databases ------------------------------------------------------------------------------------

// A TSE shared by the workstations of a test: it counts the finishes per transaction and refuses a second
// finish as the device does.
class TZaehlendeTse : public TKassenTse {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    // Numbers start at 41, since m_nummer is raised before use. The lock is needed because two
    // workstation threads share one object in the test of simultaneous starts.
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override {
        std::lock_guard<std::mutex> l(m_mutex);
        TTransaktionStart s;
        s.TransactionNumber = ++m_nummer;
        s.ResultCode = 0;
        m_offen.insert(s.TransactionNumber);
        return s;
    }
    // Each attempt is counted before it is judged, so a refused finish raises the count as well.
    // With AbschlussCode set, the method returns before the number leaves m_offen: the transaction
    // stays open and a later attempt can succeed. Otherwise erase decides, giving 0 for a number
    // that was open and 18 for one that was not.
    TTransaktionEnde FinishTransaction(const QString&, qint64 nummer, const QByteArray& daten, const QString& typ) override {
        std::lock_guard<std::mutex> l(m_mutex);
        ++Abschluesse[nummer];
        Daten[nummer] = QString::fromUtf8(daten) + QLatin1Char('|') + typ;
        TTransaktionEnde e;
        if (AbschlussCode != 0) {
            e.ResultCode = AbschlussCode;
            return e;
        }
        e.ResultCode = m_offen.erase(nummer) ? 0 : 18;
        return e;
    }
    // The tests read these maps directly, without the lock, so they may do so only when no other
    // thread is using the object. Reading with square brackets creates a zero entry; to show that
    // a number was never touched, use count.
    std::map<qint64, int> Abschluesse;
    std::map<qint64, QString> Daten;
    int AbschlussCode = 0;
    // a transaction a till started before this program ran, still open on the TSE
    void HaeltOffen(qint64 nummer) {
        // Use a number of 40 or less, such as 7, so that it cannot meet one given out by
        // StartTransaction.
        std::lock_guard<std::mutex> l(m_mutex);
        m_offen.insert(nummer);
    }

private:
    std::mutex m_mutex;
    qint64 m_nummer = 40;
    std::set<qint64> m_offen;
};

// Common rows for the tests on the databases: the settings row, one object type and table 5 at
// 120/80. The position tests start from these two numbers and check which of them changed.
class TischplanStartDbTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base class only ends the base class's SetUp, so this method has to ask for
        // itself; going on would insert rows without a database.
        if (IsSkipped())
            return;
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{"ServerFuerMobileKasseAktiv", 0}});
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 5}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", "Fenster"}, {"XPosition", 120},
                                                          {"YPosition", 80}, {"Gesperrt", 0}, {"Geblockt", 0}});
    }
    int Rows(const char* tabelle, const QString& where = QString()) { return CountRows(Db(), QString::fromLatin1(tabelle), where); }
    void Saetze(double a, double b, double c, double d) {
        // The old rates are deleted first, so exactly one row is in force after each call. It is
        // valid from the year 2000 and hence for the dates these tests use.
        TQuery(Db(), QStringLiteral("delete from MWST")).ExecSQL();
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", a}, {"MWST_B", b}, {"MWST_C", c}, {"MWST_D", d}});
    }
};

// PruefeRksvStart returns nothing when all is well and otherwise the text for the user. First the
// order of the rates is varied with one firm, then the number of firms with correct rates.
TEST_P(TischplanStartDbTest, TheRksvStartChecksTheVatOrderAndOneFirm) {
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Wirt"}});
    struct Fall {
        double a, b, c, d;
        bool ok;
    };
    // The first three rates must be 20, 10 and 13 in this order. The fourth may be 0 or 5, as the
    // second case shows, although the message speaks of 0. Swapping 10 and 13 is refused, and so
    // are the rates 19 and 7.
    const Fall faelle[] = {{20, 10, 13, 0, true}, {20, 10, 13, 5, true}, {20, 13, 10, 0, false}, {19, 7, 0, 0, false}};
    for (const Fall& f : faelle) {
        Saetze(f.a, f.b, f.c, f.d);
        const auto r = PruefeRksvStart(1, QDateTime(QDate(2026, 12, 15), QTime(10, 0)), Db());
        EXPECT_EQ(!r.has_value(), f.ok) << f.a << f.b << f.c << f.d;
        if (!f.ok) {
            // the second line asks the user to call the support
            EXPECT_EQ(r.value_or(QString()).section(QLatin1Char('\r'), 0, 0),
                      QStringLiteral("MwSt Reihenfolge (soll 20%,10%,13%,0 sein) stimmt nicht für RKSV 2017!"));
            EXPECT_EQ(r.value_or(QString()).count(QLatin1Char('\r')), 1);
        }
    }
    // The correct rates are put back before the second firm is added, so the message that follows
    // can only come from the number of firms.
    Saetze(20, 10, 13, 0);
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 2}, {"Name_FI", "Zweite"}});
    EXPECT_EQ(PruefeRksvStart(1, QDateTime(QDate(2026, 12, 15), QTime(10, 0)), Db()).value_or(QString()),
              QStringLiteral("RKSV 2017 Funktion geht nur mit einer Firma!"));
}

// ErzeugeHilfsartikel returns the names it has created in this call, so an empty list on the
// second call means the articles were found and left alone. Kind 2 and kind 1 create different
// pairs and kind 0 creates none, which makes four articles in the end.
TEST_P(TischplanStartDbTest, TheOnlineOrderArticlesAreCreatedOnce) {
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 7}, {"Name_AG", "Speisen"}});
    EXPECT_EQ(ErzeugeHilfsartikel(2, Db()), QStringList({"Trinkgeld", "Anmerkung"}));
    EXPECT_EQ(ErzeugeHilfsartikel(2, Db()), QStringList());
    // Group 7 is the only article group in the database, and the new articles are filed there.
    EXPECT_EQ(Rows("Artikelstamm", QStringLiteral("Artikel in ('Trinkgeld', 'Anmerkung') and Artikelgruppe = 7 and LieferandoID = Artikel")), 2);
    EXPECT_EQ(ErzeugeHilfsartikel(1, Db()), QStringList({"HINWEIS", "DELIVERY"}));
    EXPECT_EQ(Rows("Artikelstamm", QStringLiteral("Artikel = 'DELIVERY' and Name_AR = 'Lieferkosten'")), 1);
    EXPECT_EQ(ErzeugeHilfsartikel(0, Db()), QStringList());
    EXPECT_EQ(Rows("Artikelstamm"), 4);
}

// Each coordinate is judged by itself. With 0/300 the 0 is dropped and only YPosition changes;
// with 3000/0 both are dropped and the row stays as it was; with 45/2999 both are stored.
TEST_P(TischplanStartDbTest, TheShutDownStoresPlacesColoursAndTextsAndTheServerFlag) {
    SpeichereTischPosition(5, 0, 300, Db());  // a tile dragged to the left edge keeps its stored XPosition
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("XPosition = 120 and YPosition = 300")), 1);
    SpeichereTischPosition(5, 3000, 0, Db());
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("XPosition = 120 and YPosition = 300")), 1);
    SpeichereTischPosition(5, 45, 2999, Db());
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("XPosition = 45 and YPosition = 2999")), 1);

    TEinstellungenFuerHandys e;
    e.FarbeLasche[0] = PackThreeBytes(10, 20, 30);
    e.Texte[0] = QStringLiteral("blutig");
    e.Texte[11] = QStringLiteral("Frei 8");
    e.BeilageOhne = true;
    SpeichereEinstellungenFuerHandys(e, Db());
    // The three colour bytes are stored as one number with the first in the highest place: 10 *
    // 65536 + 20 * 256 + 30 = 660510. The texts count from 0 here and from 1 in the table, so
    // Texte[11] is Text12. Text15 and Text16 hold switches as '0' and '1', and only BeilageOhne
    // was set.
    EXPECT_EQ(Rows("Einstellungen", QStringLiteral("GK_FarbeLasche1 = %1 and Text1 = 'blutig' and Text12 = 'Frei 8' and Text15 = '0' and "
                                                   "Text16 = '1'")
                                        .arg(10 * 65536 + 20 * 256 + 30)),
              1);

    EnableServerFuerMobileKasse(Db());
    EXPECT_EQ(Rows("Einstellungen", QStringLiteral("ServerFuerMobileKasseAktiv = 1")), 1);
    DisableServerFuerMobileKasse(Db());
    EXPECT_EQ(Rows("Einstellungen", QStringLiteral("ServerFuerMobileKasseAktiv = 0")), 1);

    SpeichereMobilPosition(5, 200, 44, Db());
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("XPositionMobile = 200 and YPositionMobile = 44")), 1);
}

// Two workstation threads clear the same notes at once. Each transaction may be finished only one
// time, so a note has to be claimed by one thread before it speaks to the TSE. The third
// transaction has the same client id but another workstation's name, and must be left alone.
TEST_P(TischplanStartDbTest, ALeftOpenTransactionIsFinishedOnceEvenWithTwoPlansStartingAtOnce) {
    TZaehlendeTse tse;
    const qint64 a = tse.StartTransaction(QStringLiteral("KASSE1"), {}, QStringLiteral("Bestellung-V1")).TransactionNumber;
    const qint64 b = tse.StartTransaction(QStringLiteral("KASSE1"), {}, QStringLiteral("Bestellung-V1")).TransactionNumber;
    const qint64 fremd = tse.StartTransaction(QStringLiteral("KASSE1"), {}, QStringLiteral("Bestellung-V1")).TransactionNumber;
    MerkeOffeneTseTransaktion(QStringLiteral("KASSE1"), a, QStringLiteral("Bestellung-V1"), QStringLiteral("1;COLA"), 5, Db(), QStringLiteral("Platz1"));
    MerkeOffeneTseTransaktion(QStringLiteral("KASSE1"), b, QStringLiteral("Bestellung-V1"), QStringLiteral("2;BIER"), 6, Db(), QStringLiteral("Platz1"));
    // another workstation's round still running: not this start-up's to end
    MerkeOffeneTseTransaktion(QStringLiteral("KASSE1"), fremd, QStringLiteral("Bestellung-V1"), QString(), 7, Db(), QStringLiteral("Platz2"));

    std::mutex m;
    int beendet = 0;
    // Each thread works on a database connection of its own. How the two transactions are shared
    // out between them is open, so only the sum is checked, and it is added up under a lock.
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        const TOffeneTseErgebnis r = BeendeOffeneTseTransaktionen(tse, QStringLiteral("KASSE1"), db, QStringLiteral("Platz1"));
        std::lock_guard<std::mutex> l(m);
        beendet += r.Beendet;
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(beendet, 2);
    // The count includes refused attempts. A value of 1 therefore shows that the second
    // workstation did not even try, not merely that the TSE turned it away.
    EXPECT_EQ(tse.Abschluesse[a], 1);
    EXPECT_EQ(tse.Abschluesse[b], 1);
    EXPECT_EQ(tse.Abschluesse.count(fremd), 0u);
    EXPECT_EQ(tse.Daten[a], QStringLiteral("1;COLA|Bestellung-V1"));
    EXPECT_EQ(Rows("GastroTseOffen"), 1);
    EXPECT_EQ(Rows("GastroTseOffen", QStringLiteral("Arbeitsplatz = 'Platz2'")), 1);
}

// An older version's round note: a finish the TSE refuses keeps it. One the TSE had finished before (the till
// died between the finish and storing the order) is the round's order as the TSE signed it: stored from the
// TSE's own log, and where the log cannot be read the note stays until it can.
TEST_P(TischplanStartDbTest, ARefusedFinishKeepsTheNoteAndAFinishedRoundBecomesItsOrderFromTheTseLog) {
    // Goes through the three outcomes for a note: finish refused, already finished without a
    // readable log, and already finished with one. The counting TSE serves the first two, the
    // software TSE the third, because only the latter can tell what it signed.
    TZaehlendeTse tse;
    const qint64 a = tse.StartTransaction(QStringLiteral("KASSE1"), {}, QStringLiteral("Bestellung-V1")).TransactionNumber;
    MerkeOffeneTseTransaktion(QStringLiteral("KASSE1"), a, QStringLiteral("Bestellung-V1"), QStringLiteral("x"), 5, Db(), QStringLiteral("Platz1"));
    // Code 3 stands in for any refusal here. The error is reported and the note must survive,
    // because it is the only trace of the transaction for the next start.
    tse.AbschlussCode = 3;
    TOffeneTseErgebnis r = BeendeOffeneTseTransaktionen(tse, QStringLiteral("KASSE1"), Db(), QStringLiteral("Platz1"));
    EXPECT_EQ(r.Beendet, 0);
    EXPECT_EQ(r.Fehler.size(), 1);
    EXPECT_EQ(Rows("GastroTseOffen"), 1);
    tse.AbschlussCode = 0;
    ASSERT_EQ(tse.FinishTransaction(QStringLiteral("KASSE1"), a, {}, QStringLiteral("Bestellung-V1")).ResultCode, 0);  // finished, note left
    // The transaction is no longer open, so the finish is refused with 18. The order would now
    // have to come from the TSE's log, which this TSE cannot supply: one error, no order stored,
    // and the note stays.
    r = BeendeOffeneTseTransaktionen(tse, QStringLiteral("KASSE1"), Db(), QStringLiteral("Platz1"));
    EXPECT_EQ(r.Beendet, 0);
    EXPECT_EQ(r.Nachgetragen, 0);
    ASSERT_EQ(r.Fehler.size(), 1);
    EXPECT_TRUE(r.Fehler[0].contains(QStringLiteral("Protokoll der TSE ist nicht lesbar"))) << r.Fehler[0].toStdString();
    EXPECT_EQ(Rows("GastroTseOffen"), 1);
    EXPECT_EQ(Rows("TseBestellungen"), 0);
    // Clears the note left by the first half, so the counts below belong to the software TSE
    // alone.
    TQuery(Db(), QStringLiteral("delete from GastroTseOffen")).ExecSQL();

    // The software TSE tells what it signed.
    const std::unique_ptr<TTseDienst> echt = StarteSoftwareTse(home->file(QStringLiteral("tse")));
    const QString text = QStringLiteral("1;\"Cola\";3.50");
    const TTransaktionStart s = echt->StartTransaction(QStringLiteral("KASSE1"), {}, QStringLiteral("Bestellung-V1"));
    ASSERT_EQ(s.ResultCode, 0);
    // The order of these steps imitates the crash: the note is written after the start and before
    // the finish, then the finish succeeds, and nothing stores the order or removes the note.
    MerkeOffeneTseTransaktion(QStringLiteral("KASSE1"), s.TransactionNumber, QStringLiteral("Bestellung-V1"), text, 6, Db(), QStringLiteral("Platz1"));
    const TTransaktionEnde e = echt->FinishTransaction(QStringLiteral("KASSE1"), s.TransactionNumber, text.toUtf8(), QStringLiteral("Bestellung-V1"));
    ASSERT_EQ(e.ResultCode, 0);
    r = BeendeOffeneTseTransaktionen(*echt, QStringLiteral("KASSE1"), Db(), QStringLiteral("Platz1"));
    EXPECT_TRUE(r.Fehler.isEmpty()) << r.Fehler.join(QLatin1Char('\n')).toStdString();
    // The same transaction is counted twice on purpose: as found finished, and as an order stored
    // afterwards. Beendet is not raised, since nothing was finished in this run.
    EXPECT_EQ(r.SchonBeendet, 1);
    EXPECT_EQ(r.Nachgetragen, 1);
    EXPECT_EQ(Rows("GastroTseOffen"), 0);
    // The end of the range lies a day ahead, so an order stored at this moment falls inside it.
    const QList<TTseBestellung> b = LiesTseBestellungen(1, QStringLiteral("KASSE1"), QDateTime(), Now().addDays(1), Db());
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].Transaktion, s.TransactionNumber);
    EXPECT_EQ(b[0].Tischnummer, 6);
    EXPECT_EQ(b[0].Prozessdaten, text);
    EXPECT_EQ(b[0].TseSeriennummer, echt->Zustand().Seriennummer);
    // Only the first six fields are compared: version, client id, process type, an empty field,
    // the transaction number and the signature counter. The empty field matters, because leaving
    // it out would shift the numbers. The signed data themselves are kept in Prozessdaten.
    EXPECT_EQ(b[0].JWSString.section(QLatin1Char(';'), 0, 5),
              QStringLiteral("V0;KASSE1;Bestellung-V1;;%1;%2").arg(s.TransactionNumber).arg(e.SignatureCounter));
    EXPECT_TRUE(b[0].JWSString.contains(e.Signature));
    // a second start finds nothing left
    r = BeendeOffeneTseTransaktionen(*echt, QStringLiteral("KASSE1"), Db(), QStringLiteral("Platz1"));
    EXPECT_EQ(r.Nachgetragen + r.SchonBeendet + r.Beendet, 0);
    EXPECT_EQ(Rows("TseBestellungen"), 1);
}

// Follows one round through a refused finish and a second try. The note in the journal must appear
// with the start and vanish only when the order is stored, and both tries must use the same
// transaction.
TEST_P(TischplanStartDbTest, TheRoundCloseNotesItsTransactionUntilItsOrderIsStored) {
    // ZeitStempelString ties the position to its round: the same text is passed to Schliessen
    // below, and a different one would leave the round without an order.
    InsertRow(Db(), QStringLiteral("GastroPositionen"),
              {{"Tischnummer", 5}, {"Position_X", 1}, {"Artikel", "COLA"}, {"ArtikelName", "Cola"}, {"Preis", 3.5}, {"Menge", 1.0},
               {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 3.5}, {"ZeitStempelString", "20261215100000000"}});
    TZaehlendeTse tse;
    TRundenEinstellungen e;
    e.sw_kassensichv = true;
    e.TseStatus = QStringLiteral("TSE OK");
    e.GastroTSE = &tse;
    // No kitchen, bar or bakery slip is wanted, so closing the round touches nothing but the TSE
    // and the database.
    e.Kuechenbon = e.Schankbon = e.Gebaeckbon = false;
    TRundenAbschluss runde;
    tse.AbschlussCode = 3;
    EXPECT_THROW(runde.Schliessen(5, QStringLiteral("20261215100000000"), e, Db()), ETestException);
    // the started transaction is noted in the journal: a till killed now leaves it for its next start
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 1);
    EXPECT_EQ(Rows("GastroTseOffen"), 0);
    // held by the round while it may still finish it: another transaction's settling passes it by
    EXPECT_EQ(KlaereTseJournal(&tse, QStringLiteral("KASSE1"), Db()).Bestellungen, 0);
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 1);
    tse.AbschlussCode = 0;
    const TRundenErgebnis r = runde.Schliessen(5, QStringLiteral("20261215100000000"), e, Db());
    EXPECT_TRUE(r.TseAufgezeichnet);
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 0);
    EXPECT_EQ(Rows("TseBestellungen", QStringLiteral("Tischnummer = 5 and Transaktion = %1").arg(r.Tse.Start.TransactionNumber)), 1);
    // Two finishes for one number: the refused one and the accepted one. The second try thus went
    // on with the transaction already started; a newly started one would show a count of 1 and
    // leave the first open.
    EXPECT_EQ(tse.Abschluesse[r.Tse.Start.TransactionNumber], 2);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TischplanStartDbTest, AllDialects(), DialectParamName);

// ---- the plan's start-up and shut-down --------------------------------------------------------------------

// A TSE whose start-up goes through; its life is counted.
class TStartTse : public TZaehlendeTse {
public:
    // Counts living objects through a counter owned by the test. A value of 0 shows that no TSE
    // was made or that it has been freed, 1 that somebody still holds it. The counter must outlive
    // the object, so TearDown releases the global TSE while the fixture still exists.
    explicit TStartTse(int* lebend) : m_lebend(lebend) { ++*m_lebend; }
    ~TStartTse() override { --*m_lebend; }
    TTseStartErgebnis Starten(const TTseStartDaten&) override {
        TTseStartErgebnis e;
        e.Bereit = true;
        return e;
    }

private:
    int* m_lebend;
};

// A dotted IPv4 address.
bool QHostAddressText(const QString& text) {
    // Expects exactly four parts, each a number from 0 to 255. An empty part fails as well,
    // because toInt reports it as no number.
    const QStringList teile = text.split(QLatin1Char('.'));
    if (teile.size() != 4)
        return false;
    for (const QString& t : teile) {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

// Opens the real floor plan with its outside services replaced by counters. druckserver goes up
// and down, so a missing stop leaves 1 and a stop too many gives -1. tseTimer holds the interval,
// -1 when started switched off, and 0 when stopped or never started.
class TischplanStartPlanTest : public TischplanStartDbTest {
protected:
    void SetUp() override {
        TischplanStartDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Wirt"}});
        Saetze(20, 10, 13, 0);
        // Table 6 lies in the second room, so the tests can check that things follow a table into
        // its own room.
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 6}, {"Ort", 2}, {"ID_TypNr", 1}, {"Titel", "Ecke"}, {"XPosition", 30},
                                                          {"YPosition", 30}, {"Gesperrt", 0}, {"Geblockt", 0}});
        // The stored places are chosen for their edge cases: 201 is odd and does not halve evenly,
        // 1000 is past the limit and shows at 0, and 40 halves to 20 on the doubled page.
        TQuery(Db(), QStringLiteral("update GastroObjekte set XPositionMobile = 201, YPositionMobile = 1000 where Tischnummer = 5")).ExecSQL();
        TQuery(Db(), QStringLiteral("update GastroObjekte set XPositionMobile = 0, YPositionMobile = 40 where Tischnummer = 6")).ExecSQL();
        // the plans of earlier tests stored their settings in the run's store
        OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        plan = new Tfrm_tischeverwaltung;
        // Called with the start data while the plan starts. The test's own anpassen runs last, so
        // it can override everything set here, and it is looked up at that moment, which is why a
        // test may assign it after SetUp.
        plan->StartDatenAnpassen = [this](TTischplanStartDaten& d) {
            d.TseFabrik = [this]() -> std::unique_ptr<TKassenTse> { return std::make_unique<TStartTse>(&tseLebend); };
            d.DruckserverStarten = [this] { ++druckserver; };
            d.DruckserverStoppen = [this] { --druckserver; };
            d.TseTimerStarten = [this](int intervall, bool an) { tseTimer = an ? intervall : -1; };
            d.TseTimerStoppen = [this] { tseTimer = 0; };
            if (anpassen)
                anpassen(d);
        };
    }
    // The till, its data module, the TSE and the bridge are global and would otherwise live on
    // into the next test. The plan goes first because it works with all of them, and the fixed
    // clock is released after everything that may still ask for the time.
    void TearDown() override {
        delete plan;
        HandyBruecke().Beenden();
        OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        GastroTSE.reset();
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        TischplanStartDbTest::TearDown();
    }
    std::unique_ptr<FixedClock> uhr;
    // Turns null by itself when the plan is deleted, so the delete in TearDown does no harm in
    // that case.
    QPointer<Tfrm_tischeverwaltung> plan;
    std::function<void(TTischplanStartDaten&)> anpassen;
    int tseLebend = 0;
    int druckserver = 0;
    int tseTimer = 0;
};

// Follows the markers of both kinds of handheld from the stored numbers to the screen and back.
// The two kinds share the same columns but not the same scale: the handheld page shows half the
// stored values, the phone page shows them unchanged.
TEST_P(TischplanStartPlanTest, TheMarkersArePlacedDraggedStoredAndGoWithTheirTable) {
    plan->FormShow();
    TMobilEinstellungenSeite* m = plan->ts_mobiletischpositionen;
    ASSERT_EQ(m->rg_ipaqaufloesung->ItemIndex(), 1);  // 480 x 640
    ASSERT_TRUE(MobilMarken[5] && AndroidMarken[5] && MobilMarken[6] && AndroidMarken[6]);
    EXPECT_EQ(MobilMarken[5]->pos(), QPoint(100, 0));  // a stored 201 shows at 100, 1000 at the edge
    // The phone's marker takes 201 as it is. Its height of 1000 is past the limit and becomes 0,
    // just as on the handheld page.
    EXPECT_EQ(AndroidMarken[5]->pos(), QPoint(201, 0));
    EXPECT_EQ(MobilMarken[6]->pos(), QPoint(0, 20));
    EXPECT_EQ(AndroidMarken[6]->parentWidget(), m->tpA[1]);
    EXPECT_EQ(AndroidMarken[5]->size(), QSize(55, 55));
    EXPECT_EQ(MobilMarken[5]->size(), QSize(34, 36));

    // dragged by the left button beyond the page's right edge: it stops on the edge
    QWidget* a = AndroidMarken[5];
    // Positions inside the events are relative to the marker. Pressed at 10/10 and moved to
    // 110/12, it should travel by 100 and 2: 201 + 100 = 301 is too far right, so it stops at 297
    // - 55 = 242, and its height becomes 2.
    QMouseEvent druck(QEvent::MouseButtonPress, QPointF(10, 10), a->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(a, &druck);
    QMouseEvent zug(QEvent::MouseMove, QPointF(110, 12), a->mapToGlobal(QPointF(110, 12)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(a, &zug);
    EXPECT_EQ(m->ed_tablenummerA->text(), QStringLiteral("5"));
    EXPECT_EQ(a->pos(), QPoint(297 - 55, 2));
    // with the shift key held nothing moves
    QMouseEvent schiebe(QEvent::MouseMove, QPointF(5, 5), a->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(a, &schiebe);
    EXPECT_EQ(a->pos(), QPoint(297 - 55, 2));

    prompts->Expect(QStringLiteral("Positionen wurden gespeichert"));
    plan->btn_PositionenSpeichernAndroidClick();
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Tischnummer = 5 and XPositionMobile = 242 and YPositionMobile = 2")), 1);

    // The handheld page doubles when storing, so 100/50 becomes 200/100. This overwrites the 242/2
    // just stored from the phone page, because both buttons write the same two columns.
    MobilMarken[5]->move(100, 50);
    prompts->Expect(QStringLiteral("Positionen wurden gespeichert"));
    plan->btn_PositionSpeichernClick();
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Tischnummer = 5 and XPositionMobile = 200 and YPositionMobile = 100")), 1);

    // deleting the table takes its tile and both markers
    plan->ed_tablenummer->setText(QStringLiteral("6"));
    // The question is answered with yes in advance. The click deletes the table whose number
    // stands in the field, not a tile that was clicked on.
    prompts->Expect(QStringLiteral("Gastroobjekt wirklich löschen?"), mrYes);
    plan->mnu_loeschenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(TischKacheln[6]);
    EXPECT_FALSE(MobilMarken[6]);
    EXPECT_FALSE(AndroidMarken[6]);
    EXPECT_TRUE(AndroidMarken[5]);
}

// A room's colour chosen on the settings page colours the room and its pages of the tables' places on the
// handhelds and the phones, where the tables of that room are laid out.
TEST_P(TischplanStartPlanTest, ARoomsColourReachesItsPagesOfTheHandheldPositions) {
    plan->FormShow();
    const QColor farbe(10, 20, 30);
    plan->ts_einstellungen->cb_background[1]->SetColorValue(farbe);
    const TMobilEinstellungenSeite* m = plan->ts_mobiletischpositionen;
    // The list needs its element type written out, because the three pointers need not have the
    // same type and could not be deduced together.
    for (const QWidget* seite : std::initializer_list<const QWidget*>{plan->ts[1]->p, m->tp[1], m->tpA[1]}) {
        SCOPED_TRACE(seite->objectName().toStdString());
        EXPECT_EQ(seite->palette().color(QPalette::Window), farbe);
        // A plain widget paints its palette colour only with this flag set; without it the palette
        // would be right and the page would still look unchanged.
        EXPECT_TRUE(seite->autoFillBackground());
    }
    EXPECT_NE(m->tpA[0]->palette().color(QPalette::Window), farbe) << "room 1 keeps its own";
}

// Checks the way from the plan's pages through accept into the database, where the phones read
// colours and texts. It also covers the log entries at both ends, one at the start and one at the
// close.
TEST_P(TischplanStartPlanTest, ShuttingDownKeepsATileAtTheLeftEdgeAndWritesWhatThePhonesRead) {
    plan->FormShow();
    EXPECT_EQ(Rows("Protokoll", QStringLiteral("Aufzeichnung = 'KASSENSTART'")), 1);
    plan->ts_einstellungen->cb_background[0]->SetColorValue(QColor(10, 20, 30));
    // 0 is no storable position, so XPosition keeps its 120, while the 77 is stored. The tile
    // would otherwise come back glued to the left edge.
    TischKacheln[5]->move(0, 77);
    plan->accept();
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Tischnummer = 5 and XPosition = 120 and YPosition = 77")), 1);
    EXPECT_EQ(Rows("Einstellungen", QStringLiteral("GK_FarbeLasche1 = %1 and Text1 = 'blutig' and Text12 = 'Frei 8'").arg(10 * 65536 + 20 * 256 + 30)), 1);
    EXPECT_EQ(Rows("Protokoll", QStringLiteral("Aufzeichnung = 'KASSENENDE'")), 1);
}

TEST_P(TischplanStartPlanTest, TheTicketCounterStartsAgainAfterMoreThanFourHours) {
    struct Fall {
        int sekundenSeitLetztemStart;
        int zaehler;
    };
    // Four hours exactly keeps the 17; four hours and five minutes is past the limit of 4:04:48
    // and starts again at 1.
    for (const Fall& f : {Fall{4 * 3600, 17}, Fall{4 * 3600 + 5 * 60, 1}}) {
        // Each case uses a new plan and runs StartAblauf directly, so the two values set here are
        // the ones the start-up sees.
        auto* p = new Tfrm_tischeverwaltung;
        p->ts_einstellungen->ts_schankverkauf->ed_zaehlerticket->setValue(17);
        p->ts_einstellungen->ts_schankverkauf->dt_merken->setValue(DateTimeToSerial(Now().addSecs(-f.sekundenSeitLetztemStart)));
        p->StartAblauf();
        EXPECT_EQ(p->ts_einstellungen->ts_schankverkauf->ed_zaehlerticket->value(), f.zaehler) << f.sekundenSeitLetztemStart;
        // The remembered time moves to the present in both cases, also when the counter runs on.
        // The interval is therefore measured from the last start and not from the last restart of
        // the counter.
        EXPECT_NEAR(p->ts_einstellungen->ts_schankverkauf->dt_merken->value(), DateTimeToSerial(Now()), 0.0001);
        delete p;
    }
}

// A failed RKSV check stops only the fiscal step: the waiter is told what failed and that the rest runs, the
// print-job server stays up (the parts started beside the plan serve the phones and the hub), the till signs
// nothing. The shut-down then stops what the start-up started.
TEST_P(TischplanStartPlanTest, RksvErrorsStopOnlyTheFiscalStepAndTheOtherServicesRun) {
    const QString werkzeug = QStringLiteral(RV_WERKZEUG_ORDNER "/ATrustRegistrierkasseExe");
    struct Fall {
        const char* name;
        std::function<void()> vorbereiten;
        const char* karte;  // the card in the stand-in's reader
        const char* was;    // what the message says failed
        const char* meldung;
    };
    // The first two cases fail in the check of the database although the card is ready; the last
    // two have correct data and fail at the card. The opening sentence of the message tells the
    // two kinds apart.
    const Fall faelle[] = {
        {"VAT order", [this] { Saetze(20, 13, 10, 0); }, "aktiv", "Die RKSV-Prüfung beim Start ist fehlgeschlagen:",
         "MwSt Reihenfolge (soll 20%,10%,13%,0 sein) stimmt nicht für RKSV 2017!"},
        {"two firms", [this] { InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 2}, {"Name_FI", "Zweite"}}); }, "aktiv",
         "Die RKSV-Prüfung beim Start ist fehlgeschlagen:", "RKSV 2017 Funktion geht nur mit einer Firma!"},
        {"card not activated", [] {}, "nicht_aktiviert", "Die Signaturkarte (RKSV) ist nicht bereit:", "Keine aktivierte Karte gefunden!"},
        {"no card", [] {}, "keine", "Die Signaturkarte (RKSV) ist nicht bereit:", "Keine Karte gefunden!"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Puts back what the case before has changed, so each case fails for its own reason only.
        Saetze(20, 10, 13, 0);
        TQuery(Db(), QStringLiteral("delete from Firmenstamm where Firma = 2")).ExecSQL();
        f.vorbereiten();
        qputenv("RV_ATRUST_KARTE", f.karte);
        // KassenSichV is switched on as well. That makes the check for zero living TSEs below mean
        // something: the TSE was wanted and was still not created, because the signature check had
        // failed before.
        anpassen = [werkzeug](TTischplanStartDaten& d) {
            d.sw_rksv2017 = true;
            d.sw_kassensichv = true;
            d.Kartenpruefung = [werkzeug](const TRksvKartendaten& bisher) {
                return PruefeRksvKarte(TRksvWerkzeug(werkzeug), bisher, TBonTabelle::BarverkaeufeGastro);
            };
        };
        auto* p = new Tfrm_tischeverwaltung;
        // The new plan borrows the hooks of the fixture's plan and so shares its counters. The
        // fixture's plan is never started here, which leaves all counts to p.
        p->StartDatenAnpassen = plan->StartDatenAnpassen;
        p->ts_mobiletischpositionen->cb_druckserver->setChecked(true);
        // Starting from 1 shows that the failed check really sets the value to 0; with 0 from the
        // outset the later expectation would prove nothing.
        GastroDruckOptionen.KartenleserTrust = 1;  // what an earlier opening with the card ready left
        prompts->Expect(QString::fromUtf8(f.meldung));
        EXPECT_FALSE(p->StartAblauf());
        EXPECT_EQ(prompts->Remaining(), 0);
        const QString gesagt = prompts->seen.isEmpty() ? QString() : prompts->seen.last().text;
        EXPECT_TRUE(gesagt.startsWith(QString::fromUtf8(f.was))) << gesagt.toStdString();
        EXPECT_TRUE(gesagt.contains(QStringLiteral("Druck-Server, Handys, Schankanlage und Online-Bestellungen laufen weiter."))) << gesagt.toStdString();
        // the print-job server runs on, the TSE never came, nothing signs
        EXPECT_EQ(druckserver, 1);
        EXPECT_EQ(Rows("Einstellungen", QStringLiteral("ServerFuerMobileKasseAktiv = 1")), 1);
        EXPECT_EQ(tseLebend, 0);
        ASSERT_TRUE(frm_barverkauf_g);
        EXPECT_EQ(frm_barverkauf_g->KartenleserTrust, 0);
        EXPECT_EQ(GastroDruckOptionen.KartenleserTrust, 0) << "the receipt says the device failed";
        EXPECT_EQ(frm_barverkauf_g->RundenOptionen.TseStatus, QStringLiteral("auf Kartenleser warten"));
        // The reason is logged once, word for word. The log is emptied afterwards so that the next
        // case counts its own entry only.
        EXPECT_EQ(Rows("Protokoll", QStringLiteral("Aufzeichnung = '%1'").arg(QString::fromUtf8(f.meldung))), 1);
        TQuery(Db(), QStringLiteral("delete from Protokoll")).ExecSQL();
        p->accept();  // the shut-down stops the server the start-up started
        EXPECT_EQ(druckserver, 0);
        EXPECT_EQ(Rows("Einstellungen", QStringLiteral("ServerFuerMobileKasseAktiv = 0")), 1);
        delete p;
    }
    qunsetenv("RV_ATRUST_KARTE");
}

// The TSE's start gets the admin PIN and the drive stored on the till's TSE page (the PIN from the secret store);
// a TSE found under another drive is the till's from then on. A TSE that does not start stops only the fiscal
// step: the message says so, the till shows "TSE NICHT OK" and the print-job server runs on.
TEST_P(TischplanStartPlanTest, TheTseStartGetsTheStoredPinAndDriveAndAFailedStartStopsOnlyIt) {
    // Copies the start data into a struct of the test, because the object itself is gone after a
    // refused start. It reports the drive "/media/tse" in both outcomes, so the test can see that
    // the found drive is taken over even when the login fails.
    struct TAufnehmendeTse final : TZaehlendeTse {
        TAufnehmendeTse(TTseStartDaten* daten, bool bereit) : m_daten(daten), m_bereit(bereit) {}
        TTseStartErgebnis Starten(const TTseStartDaten& d) override {
            *m_daten = d;
            TTseStartErgebnis e;
            e.Bereit = m_bereit;
            e.Meldung = m_bereit ? QString() : QStringLiteral("Fehler Login:AUTHENTICATION_FAILED");
            e.Laufwerk = QStringLiteral("/media/tse");
            return e;
        }
        TTseStartDaten* m_daten;
        bool m_bereit;
    };
    // a German restaurant's rates: every class has its slot in the TSE's data
    Saetze(19, 7, 0, 0);
    // The till is created before the plan, so PIN and drive can be typed into its page first; the
    // plan then uses the till it finds.
    CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
    ASSERT_TRUE(frm_barverkauf_g);
    frm_barverkauf_g->findChild<QLineEdit*>(QStringLiteral("ed_pin"))->setText(QStringLiteral("12345"));
    frm_barverkauf_g->findChild<QLineEdit*>(QStringLiteral("ed_laufwerk"))->setText(QStringLiteral("/mnt/alt"));
    for (const bool bereit : {true, false}) {
        SCOPED_TRACE(bereit ? "ready" : "refused");
        TTseStartDaten gesehen;
        anpassen = [&gesehen, bereit](TTischplanStartDaten& d) {
            d.sw_kassensichv = true;
            d.TseFabrik = [&gesehen, bereit]() -> std::unique_ptr<TKassenTse> { return std::make_unique<TAufnehmendeTse>(&gesehen, bereit); };
        };
        auto* p = new Tfrm_tischeverwaltung;
        p->StartDatenAnpassen = plan->StartDatenAnpassen;
        p->ts_mobiletischpositionen->cb_druckserver->setChecked(true);
        // Only the refused start may show a message. In the ready pass nothing is expected, so a
        // message there would not be answered for.
        if (!bereit)
            prompts->Expect(QStringLiteral("Die TSE konnte nicht gestartet werden:\rFehler Login:AUTHENTICATION_FAILED"));
        EXPECT_EQ(p->StartAblauf(), bereit);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(gesehen.Pin, QStringLiteral("12345"));
        EXPECT_EQ(gesehen.ClientID, QStringLiteral("KASSE1"));
        EXPECT_EQ(frm_barverkauf_g->findChild<QLineEdit*>(QStringLiteral("ed_laufwerk"))->text(), QStringLiteral("/media/tse"));
        EXPECT_EQ(frm_barverkauf_g->RundenOptionen.TseStatus, bereit ? QStringLiteral("TSE OK") : QStringLiteral("TSE NICHT OK"));
        EXPECT_EQ(frm_barverkauf_g->GastroTSE != nullptr, bereit);
        EXPECT_EQ(druckserver, 1);
        p->accept();
        delete p;
        // The start has replaced the field with the drive it found. Putting the old one back gives
        // the next pass, and the last start below, the same beginning.
        frm_barverkauf_g->findChild<QLineEdit*>(QStringLiteral("ed_laufwerk"))->setText(QStringLiteral("/mnt/alt"));
    }
    // the first start handed the drive stored then
    TTseStartDaten gesehen;
    anpassen = [&gesehen](TTischplanStartDaten& d) {
        d.sw_kassensichv = true;
        d.TseFabrik = [&gesehen]() -> std::unique_ptr<TKassenTse> { return std::make_unique<TAufnehmendeTse>(&gesehen, true); };
    };
    // This start looks only at what goes in: the drive from the page must reach the TSE before the
    // answer changes the field.
    auto* p = new Tfrm_tischeverwaltung;
    p->StartDatenAnpassen = plan->StartDatenAnpassen;
    EXPECT_TRUE(p->StartAblauf());
    EXPECT_EQ(gesehen.Laufwerk, QStringLiteral("/mnt/alt"));
    p->accept();
    delete p;
}

// The opposite of the failed check above: status, receipt option and card data all have to reach
// the till. The option for the receipt starts at 0, so the 1 can only come from this start, and it
// is set back at the end because it is global.
TEST_P(TischplanStartPlanTest, AReadyCardMakesTheReaderReadyAndShowsItsValidity) {
    QString gueltig;
    anpassen = [&gueltig](TTischplanStartDaten& d) {
        d.sw_rksv2017 = true;
        d.Kartenpruefung = [](const TRksvKartendaten& bisher) {
            TRksvKartenpruefung p;
            p.Bereit = true;
            p.Karte = bisher;
            p.Karte.ZdaID = QStringLiteral("AT1");
            p.Gueltigkeit = QDate(2027, 3, 31);
            return p;
        };
        d.KarteBereit = [&gueltig](const TRksvKartenpruefung&, const QString& bis) { gueltig = bis; };
    };
    GastroDruckOptionen.KartenleserTrust = 0;
    plan->FormShow();
    EXPECT_EQ(gueltig, QStringLiteral("31.03.2027"));
    ASSERT_TRUE(frm_barverkauf_g);
    EXPECT_EQ(frm_barverkauf_g->KartenleserTrust, 1);
    EXPECT_EQ(GastroDruckOptionen.KartenleserTrust, 1) << "the receipt does not say the device failed";
    EXPECT_EQ(frm_barverkauf_g->RundenOptionen.TseStatus, QStringLiteral("Kartenleser betriebsbereit"));
    EXPECT_EQ(frm_barverkauf_g->AbrechnungsOptionen.ZdaID, QStringLiteral("AT1"));
    EXPECT_EQ(tseLebend, 0);  // KassenSichV is off
    GastroDruckOptionen.KartenleserTrust = 0;
}

// The full start with both devices. Beyond the states of card and TSE it checks that a transaction
// left open earlier is settled during the same start, and that the shut-down takes back the TSE
// and its timers.
TEST_P(TischplanStartPlanTest, AReadyCardAndTseStartTheTillsTseItsTimersAndEndALeftOpenOrder) {
    QString gueltig;
    TZaehlendeTse* tse = nullptr;
    anpassen = [&](TTischplanStartDaten& d) {
        d.sw_rksv2017 = true;
        d.sw_kassensichv = true;
        // 999 lies below the smallest interval of 1000, so the timer is expected at one hour,
        // 3600000.
        d.ed_zeitaktualisieren = 999;
        d.Kartenpruefung = [](const TRksvKartendaten& bisher) {
            TRksvKartenpruefung p;
            p.Bereit = true;
            p.Karte = bisher;
            p.Gueltigkeit = QDate(2027, 3, 31);
            return p;
        };
        d.KarteBereit = [&gueltig](const TRksvKartenpruefung&, const QString& bis) { gueltig = bis; };
        // Runs after the TSE has started and before the left-open transactions are settled. At
        // this point transaction 7 is made known as open; any later, and the finish would be
        // refused and the note would stay.
        d.TseGestartet = [&tse](TKassenTse& t) {
            tse = dynamic_cast<TZaehlendeTse*>(&t);
            if (tse)
                tse->HaeltOffen(7);
        };
    };
    // rates the card check and the TSE both take: a 5 % rate, and every class with its slot in the TSE's data
    Saetze(16, 5, 10.7, 0);
    // an order an older version's till killed between start and finish left open on this workstation
    MerkeOffeneTseTransaktion(QStringLiteral("KASSE1"), 7, QStringLiteral("Bestellung-V1"), QStringLiteral("1;COLA"), 5, Db());
    plan->FormShow();
    EXPECT_EQ(gueltig, QStringLiteral("31.03.2027"));
    ASSERT_TRUE(frm_barverkauf_g);
    EXPECT_EQ(frm_barverkauf_g->KartenleserTrust, 1);
    EXPECT_EQ(tseLebend, 1);
    EXPECT_EQ(frm_barverkauf_g->GastroTSE, GastroTSE.get());
    EXPECT_EQ(frm_barverkauf_g->RundenOptionen.TseStatus, QStringLiteral("TSE OK"));
    EXPECT_EQ(tseTimer, 3600000);
    ASSERT_TRUE(tse);
    // The pointer tse belongs to the till's TSE, which is freed by accept below. Everything asked
    // of it has to stand before that call.
    EXPECT_EQ(tse->Abschluesse[7], 1);
    EXPECT_EQ(Rows("GastroTseOffen"), 0);
    // The stored note held the table number and the order text, and from these the order is
    // written after the finish. The note itself is then gone.
    EXPECT_EQ(Rows("TseBestellungen", QStringLiteral("Transaktion = 7 and Tischnummer = 5")), 1);
    // the export folders left empty get the program's folders
    EXPECT_EQ(frm_barverkauf_g->findChild<QLineEdit*>(QStringLiteral("ed_tar"))->text(), ProgramFolder() + QStringLiteral("Sicherungen"));
    EXPECT_EQ(frm_barverkauf_g->findChild<QLineEdit*>(QStringLiteral("ed_dsfinv"))->text(), ProgramFolder() + QStringLiteral("Finanzpruefung"));
    plan->accept();
    EXPECT_EQ(tseLebend, 0);  // the shut-down frees the TSE
    EXPECT_EQ(tseTimer, 0);
    EXPECT_EQ(frm_barverkauf_g->GastroTSE, nullptr);
}

// A TSE with a serial that runs once started; `bereit` false: the start finds no TSE.
class TSerienTse : public TStartTse {
public:
    // The serial is there from construction on, while the status turns to Ok only with a
    // successful start. After a failed start the object is dropped, so the page must not go on
    // showing the serial.
    TSerienTse(int* lebend, bool bereit) : TStartTse(lebend), m_bereit(bereit) { m_zustand.Seriennummer = QStringLiteral("5A1B2C3D4E"); }
    TTseStartErgebnis Starten(const TTseStartDaten&) override {
        TTseStartErgebnis e;
        e.Bereit = m_bereit;
        if (m_bereit)
            m_zustand.Status = TTseStatus::Ok;
        else
            e.Meldung = QStringLiteral("keine TSE unter dem Laufwerk gefunden");
        return e;
    }
    const TTseZustand& Zustand() const override { return m_zustand; }

private:
    bool m_bereit;
    TTseZustand m_zustand;
};

// The TSE switched on at the settings page of the open till starts at once, not only at the plan's next
// opening: the page shows its serial and the next round is recorded. One that cannot start is said, and a
// round with an order stays open instead of closing unrecorded; an empty round still closes.
TEST_P(TischplanStartPlanTest, TheTseSwitchedOnInTheOpenTillStartsAtOnceAndRecordsTheNextRound) {
    Saetze(19, 7, 10.7, 0);  // every class with its slot in the TSE's process data
    // Captured by reference together with tse, so changing it later decides how the next created
    // TSE behaves. No new hook has to be set for the second attempt.
    bool bereit = false;
    TSerienTse* tse = nullptr;
    anpassen = [&](TTischplanStartDaten& d) {
        d.TseFabrik = [&]() -> std::unique_ptr<TKassenTse> {
            auto t = std::make_unique<TSerienTse>(&tseLebend, bereit);
            tse = t.get();
            return t;
        };
    };
    plan->FormShow();
    ASSERT_TRUE(frm_barverkauf_g);
    Tfrm_barverkauf_g& kasse = *frm_barverkauf_g;
    EXPECT_EQ(tseLebend, 0) << "the TSE is off at the plan's start";
    auto* schalter = kasse.findChild<QCheckBox*>(QStringLiteral("sw_kassensichv"));
    auto* serie = kasse.findChild<QLineEdit*>(QStringLiteral("ed_seriennummer"));
    ASSERT_TRUE(schalter && serie);
    schalter->setEnabled(true);  // as the service key leaves it

    // the round of table 5: one cola keyed in this opening
    kasse.RundenZeitStempel = Now();
    // The position carries the till's own round stamp, both as time and as text. That is what
    // makes it part of the running round and lets RundeBrauchtTse find an order on table 5.
    InsertRow(Db(), QStringLiteral("GastroPositionen"),
              {{"Tischnummer", 5}, {"Position_X", 1}, {"Artikel", "COLA"}, {"ArtikelName", "Cola"}, {"Preis", 3.2}, {"PreisOriginal", 3.2},
               {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 3.2}, {"ZeitStempel", kasse.RundenZeitStempel},
               {"ZeitStempelString", kasse.RundenZeitStempelString()}});

    // no TSE to be found: the waiter is told why, and the round with its order does not close unrecorded
    prompts->Expect(QStringLiteral("Die TSE konnte nicht gestartet werden:\rkeine TSE unter dem Laufwerk gefunden"));
    schalter->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(kasse.GastroTSE, nullptr);
    EXPECT_EQ(tseLebend, 0);
    EXPECT_TRUE(serie->text().isEmpty());
    prompts->Expect(QStringLiteral("Die Bestellung wurde nicht abgeschlossen"));
    // false means that the round must not close. It needs both an order in this round and a
    // missing TSE; table 6 has no order and gets true under the same conditions.
    EXPECT_FALSE(kasse.RundeBrauchtTse(5));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(kasse.RundeBrauchtTse(6)) << "a table without an order of this round is never held";

    // switched off and on again with the TSE in place: it starts at once
    bereit = true;
    // The first click switches off, the second on again. The start hangs on the switching on, so
    // the failed attempt is not repeated by itself.
    schalter->click();
    schalter->click();
    ASSERT_EQ(tseLebend, 1);
    ASSERT_TRUE(tse);
    EXPECT_EQ(kasse.GastroTSE, GastroTSE.get());
    EXPECT_EQ(kasse.RundenOptionen.TseStatus, QStringLiteral("TSE OK"));
    EXPECT_EQ(kasse.lbl_kartenleseratrust->text(), QStringLiteral("TSE OK"));
    EXPECT_EQ(serie->text(), GastroTSE->Zustand().Seriennummer);
    EXPECT_EQ(serie->text(), QStringLiteral("5A1B2C3D4E"));
    // No interval was set in this test, so the hour comes from the till's own setting.
    EXPECT_EQ(tseTimer, 3600000) << "the TSE's timers run as after the plan's start";

    // the round closes as the till closes it: recorded as one order of the TSE
    ASSERT_TRUE(kasse.RundeBrauchtTse(5));
    TRundenEinstellungen e = kasse.RundenOptionen;
    const TRundenErgebnis r = kasse.Rundenabschluss.Schliessen(5, kasse.RundenZeitStempelString(), e, Db());
    EXPECT_TRUE(r.TseAufgezeichnet);
    // The first number this TSE gives out is 41, so no transaction was started before this round,
    // neither by the switch nor by the check.
    EXPECT_EQ(r.Tse.Start.TransactionNumber, 41);
    EXPECT_EQ(tse->Abschluesse[41], 1);
    // The signed text lists quantity, quoted name and unit price with a point and two decimals.
    // The bar and the type behind it are added by the counting TSE.
    EXPECT_EQ(tse->Daten[41], QStringLiteral("1;\"Cola\";3.20|Bestellung-V1"));

    // the plan's shut-down takes the TSE and the page forgets its serial
    plan->accept();
    EXPECT_EQ(tseLebend, 0);
    EXPECT_EQ(kasse.GastroTSE, nullptr);
    EXPECT_TRUE(serie->text().isEmpty());
    // The till outlives the plan, but the hook that starts a TSE must not, since it reaches into
    // the plan. The click that follows therefore only changes the switch and starts nothing.
    EXPECT_FALSE(kasse.TseStarten);
    // the switch was stored with the settings: the next tests' tills start without a TSE
    schalter->click();
    kasse.FormStorage1->Save();
}

// A pseudo-terminal takes the place of the serial line and never answers. The start has to report
// the missing answer and still go through the steps that come after the dispenser.
TEST_P(TischplanStartPlanTest, ASilentDispenserIsSaidAndTheStartGoesOn) {
    TPseudoterminal pty;
    ASSERT_FALSE(pty.Pfad().isEmpty());
    // Maps the port name to the pseudo-terminal. The port is counted from 0 in the start data, so
    // the 2 below is COM3.
    OpenProgramSettings()->setValue(QStringLiteral("Schnittstellen/COM3"), pty.Pfad());
    anpassen = [](TTischplanStartDaten& d) {
        d.cb_schankverwenden = true;
        d.Schank.Port = 2;
        d.rg_mergeport = 2;
    };
    prompts->Expect(QStringLiteral("Keine Rückmeldung von der Schankanlage!\rPrüfen Sie die Verbindung"));
    plan->FormShow();
    EXPECT_EQ(prompts->Remaining(), 0);
    // The device was addressed even though it stayed silent: nine bytes arrived on the line, which
    // rules out that the message came from a port that could not be opened.
    EXPECT_EQ(pty.Lesen(9), QByteArray("K00000001"));
    // the later steps ran: the in-house app's articles exist
    EXPECT_EQ(Rows("Artikelstamm", QStringLiteral("Artikel in ('Trinkgeld', 'Anmerkung')")), 2);
    OpenProgramSettings()->remove(QStringLiteral("Schnittstellen"));
}

// Tries two protected buttons with a restricted employee and then with one who has no restriction.
// The rows are counted after each step, because a refusal or a "no" must leave all locks in place.
TEST_P(TischplanStartPlanTest, UnlockingAllTablesAsksAndNeedsFullAccess) {
    plan->FormShow();
    TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 1, GesperrtVon = 'Kasse2', Geblockt = 1")).ExecSQL();
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 3}, {"Name", "Kellner"}, {"KassaEingeschraenkt", 1}, {"KassaEingeschraenktPlus", 0}});
    plan->ed_angestellter->setText(QStringLiteral("3"));
    prompts->Expect(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    plan->btn_TischeEntsperrenClick();
    prompts->Expect(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    plan->btn_shutdownClick();
    EXPECT_FALSE(Session().ShutdownRequested);
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Gesperrt = 1 and Geblockt = 1")), 2);

    // No employee 0 is stored, so no restriction applies and the question appears.
    plan->ed_angestellter->setText(QStringLiteral("0"));
    prompts->Expect(QStringLiteral("Alle Tische entsperren?"), mrNo);
    plan->btn_TischeEntsperrenClick();
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Gesperrt = 1")), 2);
    prompts->Expect(QStringLiteral("Alle Tische entsperren?"), mrYes);
    prompts->Expect(QStringLiteral("Tische wurden entsperrt"));
    plan->btn_TischeEntsperrenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Gesperrt = 0 and Geblockt = 0")), 2);

    // the shutdown button shows with its box and closes the plan for the shutdown
    plan->ts_einstellungen->cb_shutdown->setChecked(true);
    EXPECT_FALSE(plan->btn_shutdown->isHidden());
    plan->btn_shutdownClick();
    EXPECT_TRUE(Session().ShutdownRequested);
    EXPECT_EQ(plan->result(), int(QDialog::Accepted));
}

// Both tables are locked, one in another workstation's name and one in this one's. Opening the
// plan clears up after its own earlier run only; freeing table 5 would let two tills work on an
// order at once.
TEST_P(TischplanStartPlanTest, OpeningThePlanFreesOnlyThisWorkstationsTables) {
    TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 1, GesperrtVon = :pvon where Tischnummer = 5"))
        .Param(QStringLiteral("pvon"), QStringLiteral("Kasse-A"))
        .ExecSQL();
    TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 1, GesperrtVon = :pvon where Tischnummer = 6"))
        .Param(QStringLiteral("pvon"), GastroArbeitsplatz())
        .ExecSQL();
    plan->FormShow();
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Tischnummer = 5 and Gesperrt = 1")), 1);  // A keeps table 5
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Tischnummer = 6 and Gesperrt = 0")), 1);
}

TEST_P(TischplanStartPlanTest, TheTicketPicturesOfMoreThanAWeekGo) {
    QDir().mkpath(ProgramPath(QStringLiteral("GastroFaxe")));
    struct Fall {
        const char* name;
        int tageAlt;
        bool bleibt;
    };
    // The limit lies between 6 and 8 days, and only jpg, jpeg and bmp are removed. The png is 30
    // days old and stays, so the age alone does not decide.
    const Fall faelle[] = {{"alt.jpg", 8, false}, {"alt.jpeg", 8, false}, {"alt.bmp", 30, false}, {"neu.jpg", 6, true}, {"alt.png", 30, true}};
    for (const Fall& f : faelle) {
        QFile datei(ProgramPath(QStringLiteral("GastroFaxe/") + QLatin1String(f.name)));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("x");
        datei.flush();  // a later flush would stamp the file anew
        // The age is counted from the program's clock, which is fixed in December 2026, and not
        // from the system's time. A file dated by the system would not have the age that the table
        // states.
        ASSERT_TRUE(datei.setFileTime(Now().addDays(-f.tageAlt), QFileDevice::FileModificationTime));
    }
    plan->FormShow();
    for (const Fall& f : faelle)
        EXPECT_EQ(QFile::exists(ProgramPath(QStringLiteral("GastroFaxe/") + QLatin1String(f.name))), f.bleibt) << f.name;
}

// Runs the whole life of the bridge: settings file written, process started, both gone from
// service with the plan. A second plan then gets access data that must be refused, and opens all
// the same.
TEST_P(TischplanStartPlanTest, WithThePhonesTheStartWritesTheBridgesSettingsStartsItAndTheCloseEndsIt) {
    QTemporaryDir prog;
    // Captured by reference, so the server name changed further down reaches the second plan
    // through the same hook.
    TBrueckenZugang zugang = Zugang(1);
    anpassen = [&](TTischplanStartDaten& d) {
        d.ServerDatenbank = true;
        d.Servertyp = zugang.Servertyp;
        d.Servername = zugang.Servername;
        d.Datenbank = zugang.Datenbank;
        d.Benutzer = zugang.Benutzer;
        d.Passwort = zugang.Passwort;
        d.Programmordner = prog.path() + QLatin1Char('/');
    };
    TMobilEinstellungenSeite* m = plan->ts_mobiletischpositionen;
    m->ed_javapfad->setText(QStringLiteral(RV_WERKZEUG_ORDNER "/handybruecke"));
    m->sw_android->setChecked(true);
    EXPECT_TRUE(m->cb_druckserver->isChecked());
    // the embedded database of this test cannot hold the server's login check that counts wrong PINs: the
    // owner is told, and the phones log in by the statement without a limit
    prompts->Expect(QStringLiteral("Die Kellnerhandys haben keine Sperre nach falschen PIN-Eingaben"));
    EXPECT_TRUE(plan->StartAblauf());  // the steps after the stored settings were restored
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(druckserver, 1);
    EXPECT_FALSE(plan->btnWebserver2->isHidden());
    QFile einstellungen(prog.filePath(QStringLiteral("config.properties")));
    ASSERT_TRUE(einstellungen.open(QIODevice::ReadOnly));
    // The false at the end selects the login statement without the limit on wrong PINs. It has to
    // match the message above; the plan must not tell the owner one thing and write the other.
    EXPECT_EQ(einstellungen.readAll(), ConfigPropertiesText(zugang, HandyAbfragen(), false));
    ASSERT_TRUE(HandyBruecke().Laeuft());
    const qint64 bruecke = HandyBruecke().ProzessId();
    // the stand-in read the settings file the plan wrote before starting it
    QFile aufruf(prog.filePath(QStringLiteral("bruecke_aufruf.txt")));
    QElapsedTimer uhr;
    // This timer runs on real time. The program's clock stands still in these tests, so a limit
    // based on it would never be reached.
    uhr.start();
    QByteArray text;
    while (!text.contains("config: ") && uhr.elapsed() < 10000) {
        if (aufruf.open(QIODevice::ReadOnly)) {
            text = aufruf.readAll();
            aufruf.close();
        }
        QThread::yieldCurrentThread();
    }
    EXPECT_TRUE(text.contains("config: ok")) << text.constData();
    plan->accept();
    EXPECT_FALSE(HandyBruecke().Laeuft());
    // The id was noted while the bridge ran. Asking the system for it shows that the process
    // itself has ended, not only that the plan has forgotten it.
    EXPECT_EQ(::kill(pid_t(bruecke), 0), -1);
    EXPECT_EQ(druckserver, 0);
    EXPECT_EQ(Rows("Einstellungen", QStringLiteral("ServerFuerMobileKasseAktiv = 0")), 1);

    // a server text that would change the URL: said, no bridge, the plan opens all the same
    zugang.Servername = QStringLiteral("srv;x=1");
    auto* zweiter = new Tfrm_tischeverwaltung;
    zweiter->StartDatenAnpassen = plan->StartDatenAnpassen;
    zweiter->ts_mobiletischpositionen->ed_javapfad->setText(QStringLiteral(RV_WERKZEUG_ORDNER "/handybruecke"));
    zweiter->ts_mobiletischpositionen->sw_android->setChecked(true);
    prompts->Expect(kBrueckeZugangUngueltig);
    EXPECT_TRUE(zweiter->StartAblauf());
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(HandyBruecke().Laeuft());
    delete zweiter;
}

// ServerDatenbank is not set here, so the plan sees its embedded database. The phones' bridge
// needs a server to connect to; the owner is told, and no settings file with access data is
// written.
TEST_P(TischplanStartPlanTest, OnTheEmbeddedDatabaseThePhonesGetNoBridge) {
    plan->ts_mobiletischpositionen->sw_android->setChecked(true);
    prompts->Expect(QStringLiteral("Die mobilen Kellnerkassen brauchen eine Server-Datenbank"));
    plan->StartAblauf();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(HandyBruecke().Laeuft());
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("config.properties"))));
}

TEST_P(TischplanStartPlanTest, TheStartShowsTheChosenPaymentButtonAndTheButtonPictures) {
    QDir().mkpath(ProgramPath(QStringLiteral("BilderArchiv")));
    QImage bild(8, 8, QImage::Format_RGB32);
    bild.fill(Qt::red);
    ASSERT_TRUE(bild.save(ProgramPath(QStringLiteral("BilderArchiv/hilfe36.png"))));
    // Choice 1 shows the cheque button. The four other buttons of the group must be hidden, so
    // exactly one extra way to pay remains.
    anpassen = [](TTischplanStartDaten& d) { d.rg_schaltknopfwahl = 1; };
    plan->FormShow();
    ASSERT_TRUE(frm_barverkauf_g);
    TGastroZahlungPanel* z = frm_barverkauf_g->Zahlung();
    EXPECT_FALSE(z->btn_scheck->isHidden());
    for (QPushButton* b : {z->btn_nurspeichern, z->btn_rechnung, z->btn_rfid, z->btn_sonstiges})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_FALSE(plan->btn_help->icon().isNull());
    EXPECT_TRUE(plan->btn_erzeugen->icon().isNull());  // its picture is not in the folder
    // A machine without a network may give an empty text. When an address is found it must be a
    // full IPv4 address and not the loopback one, which the phones could not reach.
    const QString ip = ComputerIpAdresse();
    EXPECT_TRUE(ip.isEmpty() || (QHostAddressText(ip) && !ip.startsWith(QLatin1String("127.")))) << ip.toStdString();
}

// The switch is set after the plan has opened, so the print-job server must start at once. Count
// and database flag are both checked, because the phones go by the flag.
TEST_P(TischplanStartPlanTest, SwitchingThePhonesOnTicksThePrintJobServer) {
    plan->FormShow();
    EXPECT_FALSE(plan->ts_mobiletischpositionen->cb_druckserver->isChecked());
    plan->ts_mobiletischpositionen->sw_android->setChecked(true);
    EXPECT_TRUE(plan->ts_mobiletischpositionen->cb_druckserver->isChecked());
    EXPECT_EQ(druckserver, 1);
    EXPECT_EQ(Rows("Einstellungen", QStringLiteral("ServerFuerMobileKasseAktiv = 1")), 1);
}

// The dispenser's line is the one set on the till's page "Schankanlage": its port and its speed reach the device.
TEST_P(TischplanStartPlanTest, TheDispenserOpensOnTheLineOfTheTillsPage) {
    TPseudoterminal pty;
    ASSERT_FALSE(pty.Pfad().isEmpty());
    OpenProgramSettings()->setValue(QStringLiteral("Schnittstellen/COM3"), pty.Pfad());
    // The settings are made on the till's page before the plan exists. The start-up reads them
    // from there, with no start data set by the test.
    CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
    ASSERT_TRUE(frm_barverkauf_g);
    frm_barverkauf_g->findChild<QCheckBox*>(QStringLiteral("cb_schankverwenden"))->setChecked(true);
    frm_barverkauf_g->findChild<QComboBox*>(QStringLiteral("ed_com"))->setCurrentIndex(2);    // "COM 3"
    frm_barverkauf_g->findChild<QComboBox*>(QStringLiteral("ed_baude"))->setCurrentIndex(8);  // "19200"
    prompts->Expect(QStringLiteral("Keine Rückmeldung von der Schankanlage!"));
    plan->FormShow();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(pty.Lesen(9), QByteArray("K00000001"));
    termios t{};
    // The speed is read through the master end of the pseudo-terminal. On Linux both ends share
    // one set of line settings, so this shows what the program set on its side.
    ASSERT_EQ(::tcgetattr(pty.Master(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
    OpenProgramSettings()->remove(QStringLiteral("Schnittstellen"));
}

// These tests run on the embedded database only, and two depend on it: the one in which the phones
// get no bridge, and the one in which the server's check of wrong PINs cannot be created.
INSTANTIATE_TEST_SUITE_P(Dialekte, TischplanStartPlanTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
