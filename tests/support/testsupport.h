#pragma once

#include "core/prompts.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// A fresh program folder for one test: RUDADAVIDEZAD_HOME points at it while the object lives.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const;               // without trailing slash
    QString file(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Answers the program's prompts from a script. A prompt with no scripted answer fails the test and is
// answered with Cancel/No, so nothing ever blocks.
class ScriptedPrompts : public PromptService {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // The next prompt whose text contains `textPart` (empty: any text) gets this answer.
    ScriptedPrompts& Expect(const QString& textPart, int result = mrOk, const QString& value = QString());
    // Messages (OK-only boxes) are accepted without a script entry and only recorded.
    ScriptedPrompts& AllowMessages(bool allow = true);

    PromptAnswer Ask(const PromptRequest& request) override;

    QList<PromptRequest> seen;
    int Remaining() const { return static_cast<int>(m_script.size()); }
    bool SawText(const QString& textPart) const;

private:
    struct Entry {
        QString part;
        PromptAnswer answer;
    };
    QList<Entry> m_script;
    bool m_allowMessages = false;
    PromptService* m_previous = nullptr;
};

// Fixes Now() for the lifetime of the object.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& when);
    ~FixedClock();
    void Set(const QDateTime& when);
};

// Base fixture: a fresh program folder, a fresh session, strict scripted prompts and no leftover instances.
class RvTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TempProgramFolder> home;
    std::unique_ptr<ScriptedPrompts> prompts;
};

// The user's stores (settings, secrets, the program's data beside them) live in `home`, so the user's real
// ones stay untouched: the test mains point them at a folder of the test program's run ...
void PrepareTestSettingsStore(const QString& home);
// ... and from then on every test gets a fresh folder of its own, dropped when the test ends (processes the
// test starts inherit it). What one test stores there (a till number, a lock number, a password) is gone for
// the next, in whatever order they run. The desktop's keyring, which would outlive the folders, is never asked.
void GiveEachTestItsOwnUserStores(const QString& runHome);
// Gives the test's application object the program's names (settings store, message captions).
void NameTestApplication();

// Writes a file with its folders (a failure fails the test); reads one back, "<fehlt>" when it is missing.
void SchreibeDatei(const QString& datei, const QByteArray& inhalt);
QByteArray LiesDatei(const QString& datei);

// The folder beside the project that holds official schemas and samples, or empty when it is absent.
QString SharedDir();

#define RV_REQUIRE_SHARED()                                                                                          \
    do {                                                                                                             \
        if (SharedDir().isEmpty())                                                                                   \
            GTEST_SKIP() << "../shared is not beside the project: reference files are missing, test skipped";       \
    } while (0)
