// The main window comes back where it was, start after start, inside the screen: the real program on a real
// X server of 1024 x 768 (Xvfb), with a window manager (openbox) and without one. Where the machine has no
// Xvfb the test is skipped.

#include "core/data/einstellungen.h"
#include "core/ordnerspeicher.h"
#include "core/settingsstore.h"
#include "shell/erststart.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

// A display of its own: the first number without an X server's lock.
class TXServer {
public:
    explicit TXServer(const QString& xvfb) {
        for (int n = 170; n < 240 && m_display.isEmpty(); ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            m_x.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_x.waitForStarted())
                return;
            QDeadlineTimer frist(10000);
            while (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !frist.hasExpired() && m_x.state() == QProcess::Running)
                QThread::msleep(20);
            if (m_x.state() == QProcess::Running && QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                m_display = QStringLiteral(":%1").arg(n);
        }
    }
    ~TXServer() {
        if (m_wm.state() != QProcess::NotRunning) {
            m_wm.terminate();
            m_wm.waitForFinished(5000);
        }
        m_x.terminate();
        m_x.waitForFinished(5000);
    }
    const QString& Display() const { return m_display; }
    bool FensterverwaltungStarten(const QString& programm) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_wm.setProcessEnvironment(env);
        m_wm.start(programm, {});
        if (!m_wm.waitForStarted())
            return false;
        QThread::msleep(700);  // it takes the screen over
        return m_wm.state() == QProcess::Running;
    }

private:
    QProcess m_x;
    QProcess m_wm;
    QString m_display;
};

struct TPlatz {
    QRect Rahmen;   // the window with its frame
    QRect Inhalt;   // what it shows
    bool operator==(const TPlatz&) const = default;
};

// The place the window stored when it closed (the toolkit's geometry record: frame, then the normal place).
TPlatz GespeicherterPlatz(const QString& konfiguration) {
    QSettings s(konfiguration + QStringLiteral("/RudadaVidezad/RudadaVidezad.conf"), QSettings::NativeFormat);
    QByteArray daten = s.value(QStringLiteral("Tfrm_hauptfenster/Placement")).toByteArray();
    QDataStream in(&daten, QIODevice::ReadOnly);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magie = 0;
    quint16 haupt = 0, neben = 0;
    TPlatz p;
    in >> magie >> haupt >> neben >> p.Rahmen >> p.Inhalt;
    return magie == 0x1D9D0CB ? p : TPlatz{};
}

std::string Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class FensterplatzTest : public RvTest {
protected:
    // A folder in daily use: its database has had its first run, the folder its first start.
    void OrdnerInBetrieb() {
        CreateDatabaseFile(home->file(QStringLiteral("RudadaVidezad.db")), vwFaktura);
        {
            TTestDatabase db(TSqlDialect::SQLite, home->file(QStringLiteral("RudadaVidezad.db")));
            MarkErsteEinstellungenGetroffen(db.Db());
        }
        MarkFirstStartDone();
    }
    // One run of the program on `display` that ends as a user ends it, a moment after the start.
    void Lauf(const QString& display) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("RUDADAVIDEZAD_HOME"), home->path());
        env.insert(QStringLiteral("RUDADAVIDEZAD_PROMPTS"), QStringLiteral("console"));
        env.insert(QStringLiteral("RUDADAVIDEZAD_SMOKE"), QStringLiteral("2"));
        env.insert(QStringLiteral("TMPDIR"), konfiguration.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), konfiguration.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RV_PROGRAM_PATH), {});
        const bool beendet = p.waitForFinished(60000);
        if (!beendet) {
            p.kill();
            p.waitForFinished();
        }
        ASSERT_TRUE(beendet);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    QTemporaryDir konfiguration;
};

} // namespace

TEST_F(FensterplatzTest, TheMainWindowComesBackWhereItWasInsideTheScreenStartAfterStart) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed: no X server to start the program on";
    OrdnerInBetrieb();
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QRect schirm(0, 0, 1024, 768);
    for (const bool mitFensterverwaltung : {true, false}) {
        if (mitFensterverwaltung && openbox.isEmpty()) {
            ADD_FAILURE() << "openbox is not installed: the start with a window manager was not tried";
            continue;
        }
        SCOPED_TRACE(mitFensterverwaltung ? "mit Fensterverwaltung" : "ohne Fensterverwaltung");
        TXServer x(xvfb);
        ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
        if (mitFensterverwaltung) {
            ASSERT_TRUE(x.FensterverwaltungStarten(openbox));
        }
        // the first run of the day places the window as it will stay; then nine more
        QList<TPlatz> plaetze;
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i + 1);
            Lauf(x.Display());
            const TPlatz p = GespeicherterPlatz(konfiguration.path());
            ASSERT_TRUE(p.Rahmen.isValid());
            EXPECT_TRUE(schirm.contains(p.Rahmen)) << Text(p.Rahmen);
            if (!plaetze.isEmpty()) {
                EXPECT_EQ(Text(p.Rahmen), Text(plaetze.last().Rahmen));
                EXPECT_EQ(Text(p.Inhalt), Text(plaetze.last().Inhalt));
            }
            plaetze << p;
        }
        if (mitFensterverwaltung) {
            // framed: the title bar lies above what the window shows
            EXPECT_LT(plaetze.last().Rahmen.top(), plaetze.last().Inhalt.top());
        }
    }
}
