/*
 * Isolates tests from the machine and from each other. Small objects redirect the program folder,
 * the prompts and the clock while they live, and the fixture RvTest combines the first two with a
 * reset of session and instances around each test. The settings folders are set for the whole run
 * first and, where the listener is installed, anew for each test. Helpers for files and reference
 * folders follow.
 */
#include "support/testsupport.h"

#include "core/clock.h"
#include "core/session.h"
#include "core/startup.h"
#include "support/schemas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder() {
    // An unset variable and an empty one both read as empty, so this flag tells the destructor
    // whether to restore the value or remove the variable.
    m_hadPrevious = qEnvironmentVariableIsSet("RUDADAVIDEZAD_HOME");
    m_previous = qgetenv("RUDADAVIDEZAD_HOME");
    qputenv("RUDADAVIDEZAD_HOME", m_dir.path().toLocal8Bit());
}

TempProgramFolder::~TempProgramFolder() {
    if (m_hadPrevious)
        qputenv("RUDADAVIDEZAD_HOME", m_previous);
    else
        qunsetenv("RUDADAVIDEZAD_HOME");
}

QString TempProgramFolder::path() const { return m_dir.path(); }

QString TempProgramFolder::file(const QString& name) const { return m_dir.filePath(name); }

// The previous service is kept and put back at the end, so such objects may be nested if they end
// in reverse order.
ScriptedPrompts::ScriptedPrompts() { m_previous = SetPromptService(this); }

ScriptedPrompts::~ScriptedPrompts() { SetPromptService(m_previous); }

ScriptedPrompts& ScriptedPrompts::Expect(const QString& textPart, int result, const QString& value) {
    m_script.append({textPart, PromptAnswer{result, value}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AllowMessages(bool allow) {
    m_allowMessages = allow;
    return *this;
}

// Entries are tried in the order of the Expect calls, and the first that fits is used up: two
// equal entries answer two prompts. An entry with empty text fits anything, so it can take a
// prompt meant for a later one. AllowMessages counts only when no entry fits.
PromptAnswer ScriptedPrompts::Ask(const PromptRequest& request) {
    seen.append(request);
    for (int i = 0; i < m_script.size(); ++i) {
        if (m_script.at(i).part.isEmpty() || request.text.contains(m_script.at(i).part)) {
            const PromptAnswer a = m_script.at(i).answer;
            m_script.removeAt(i);
            return a;
        }
    }
    if (m_allowMessages && request.kind == PromptRequest::Message)
        return PromptAnswer{mrOk, QString()};
    ADD_FAILURE() << "unexpected prompt: " << request.text.toStdString();
    // No is chosen only if the prompt offers it, otherwise Cancel.
    return PromptAnswer{request.buttons & mbNo ? mrNo : mrCancel, QString()};
}

bool ScriptedPrompts::SawText(const QString& textPart) const {
    for (const PromptRequest& r : seen)
        if (r.text.contains(textPart))
            return true;
    return false;
}

FixedClock::FixedClock(const QDateTime& when) { SetFixedNow(when); }
// Clears the fixed time rather than restoring an earlier one, so these objects do not nest.
FixedClock::~FixedClock() { ClearFixedNow(); }
void FixedClock::Set(const QDateTime& when) { SetFixedNow(when); }

// A derived fixture with its own SetUp or TearDown has to call these as well, or home and prompts
// stay null and state leaks into the next test.
void RvTest::SetUp() {
    home = std::make_unique<TempProgramFolder>();
    prompts = std::make_unique<ScriptedPrompts>();
    ResetSession();
    ClearInstances();
}

// Instances and session go while the scripted prompts and the program folder still exist. The
// clock and the random source are reset here too, for tests that set them without a guard object.
void RvTest::TearDown() {
    ClearInstances();
    ResetSession();
    ClearFixedNow();
    SetRandomSource({});
    prompts.reset();
    home.reset();
}

// The environment variables also reach child processes, while setPath covers QSettings in this
// process. It does not affect QSettings objects that already exist, so the call has to come before
// they are made.
void PrepareTestSettingsStore(const QString& home) {
    qputenv("XDG_CONFIG_HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/daten")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
}

namespace {
class EigeneBenutzerablage : public ::testing::EmptyTestEventListener {
public:
    explicit EigeneBenutzerablage(QString lauf) : m_lauf(std::move(lauf)) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        m_ordner = std::make_unique<QTemporaryDir>();
        PrepareTestSettingsStore(m_ordner->path());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // The paths return to the run's folder before the test's own is deleted, so nothing
        // between two tests points to a missing folder.
        PrepareTestSettingsStore(m_lauf);
        m_ordner.reset();
    }

private:
    QString m_lauf;
    std::unique_ptr<QTemporaryDir> m_ordner;
};
} // namespace

// Call it before RUN_ALL_TESTS. GoogleTest takes ownership of the appended listener and deletes
// it.
void GiveEachTestItsOwnUserStores(const QString& runHome) {
    // the keyring is used only where a session bus is named (core/secrets.cpp)
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::testing::UnitTest::GetInstance()->listeners().Append(new EigeneBenutzerablage(runHome));
}

void NameTestApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("RudadaVidezad"));
    QCoreApplication::setOrganizationName(QStringLiteral("RudadaVidezad"));
}

// A failed ASSERT leaves only this helper: the test is marked as failed but goes on after the
// call.
void SchreibeDatei(const QString& datei, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << datei.toStdString();
    ASSERT_EQ(f.write(inhalt), inhalt.size()) << datei.toStdString();
}

// The marker tells a file that cannot be opened from an empty one.
QByteArray LiesDatei(const QString& datei) {
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

QString SchemaPfad(const QString& relativ) { return QStringLiteral(RV_SCHEMA_DIR "/") + relativ; }

// The environment variable goes before the built-in default. A folder counts only if it contains
// "schemas", so a wrong variable falls back to the default.
QString SharedDir() {
    for (const QString& dir : {qEnvironmentVariable("RV_SHARED_DIR"), QStringLiteral(RV_DEFAULT_SHARED_DIR)})
        if (!dir.isEmpty() && QFileInfo(dir + QStringLiteral("/schemas")).isDir())
            return dir;
    return {};
}
