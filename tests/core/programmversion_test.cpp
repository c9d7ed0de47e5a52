// The build's version: the project's version, with the commit where the sources are a git checkout of their
// own and a mark when the tree is not that commit, written anew only when its text changes (a build without a
// new commit compiles nothing).

#include "core/programmversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Runs a program in a folder; its standard output trimmed, or nothing when it failed.
std::optional<QString> Lauf(const QString& programm, const QStringList& argumente, const QString& ordner = QString()) {
    QProcess p;
    if (!ordner.isEmpty())
        p.setWorkingDirectory(ordner);
    p.start(programm, argumente);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The version script run for the sources in `quelle`, writing `ziel`; the text of ProgramVersion() it wrote.
QString Erzeuge(const QString& quelle, const QString& ziel) {
    const std::optional<QString> aus = Lauf(QStringLiteral(RV_CMAKE), {QStringLiteral("-DQUELLE=") + quelle, QStringLiteral("-DZIEL=") + ziel,
                                                        QStringLiteral("-DVERSION=7.8.9"), QStringLiteral("-P"),
                                                        QStringLiteral(RV_SOURCE_DIR "/cmake/Programmversion.cmake")});
    if (!aus)
        return QStringLiteral("<cmake failed>");
    QFile f(ziel);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<not written>");
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype a = text.indexOf(QLatin1String("QStringLiteral(\"")), e = text.lastIndexOf(QLatin1String("\")"));
    return a < 0 || e < a ? QStringLiteral("<no version>") : text.mid(a + 16, e - a - 16);
}

bool GitDa() { return Lauf(QStringLiteral("git"), {QStringLiteral("--version")}).has_value(); }
} // namespace

// This build's version is the project's and, when built from this project's checkout, its commit.
TEST(Programmversion, ThisBuildNamesTheProjectVersionAndItsCommit) {
    const QString v = ProgramVersion();
    EXPECT_TRUE(v.startsWith(QStringLiteral(RV_PROJEKTVERSION))) << v.toStdString();
    if (!GitDa())
        GTEST_SKIP() << "git is not installed";
    const std::optional<QString> oben =
        Lauf(QStringLiteral("git"), {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, QStringLiteral(RV_SOURCE_DIR));
    if (!oben || QFileInfo(*oben).canonicalFilePath() != QFileInfo(QStringLiteral(RV_SOURCE_DIR)).canonicalFilePath()) {
        EXPECT_EQ(v, QStringLiteral(RV_PROJEKTVERSION));  // built from sources without their history
        return;
    }
    const std::optional<QString> hash =
        Lauf(QStringLiteral("git"), {QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("HEAD")}, QStringLiteral(RV_SOURCE_DIR));
    ASSERT_TRUE(hash.has_value());
    // clean or changed as the tree was at build time, which the test cannot see any more
    const QString commit = QStringLiteral(RV_PROJEKTVERSION "+g") + *hash;
    EXPECT_TRUE(v == commit || v == commit + QStringLiteral(".dirty")) << v.toStdString();
}

// Sources unpacked from a tarball carry the project's version alone, also when they lie inside some other
// git checkout; a checkout of their own adds its commit. The file is left alone while its text stays.
TEST(Programmversion, TheScriptTakesTheCommitOfTheSourcesOwnCheckoutOnlyAndWritesOnChange) {
    if (!GitDa())
        GTEST_SKIP() << "git is not installed";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString repo = tmp.filePath(QStringLiteral("repo")), unter = repo + QStringLiteral("/entpackt"),
                  tarball = tmp.filePath(QStringLiteral("tarball"));
    for (const QString& d : {unter, tarball})
        ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_TRUE(Lauf(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), repo}));
    ASSERT_TRUE(Lauf(QStringLiteral("git"), {QStringLiteral("-c"), QStringLiteral("user.name=t"), QStringLiteral("-c"), QStringLiteral("user.email=t@t"),
                                              QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("x")},
                     repo));
    const QString hash = Lauf(QStringLiteral("git"), {QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("HEAD")}, repo).value_or(QString());
    ASSERT_FALSE(hash.isEmpty());

    struct TFall {
        const char* name;
        QString quelle;
        QString soll;
    };
    const TFall faelle[] = {
        {"own checkout", repo, QStringLiteral("7.8.9+g") + hash},
        {"folder inside another checkout", unter, QStringLiteral("7.8.9")},
        {"no git at all", tarball, QStringLiteral("7.8.9")},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString ziel = tmp.filePath(QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".cpp"));
        EXPECT_EQ(Erzeuge(f.quelle, ziel), f.soll);
        const QDateTime erst = QFileInfo(ziel).lastModified();
        QThread::msleep(20);
        EXPECT_EQ(Erzeuge(f.quelle, ziel), f.soll);
        EXPECT_EQ(QFileInfo(ziel).lastModified(), erst) << "an unchanged version is not written again";
    }
}

// A build from a tree that is not its commit says so after the hash: a changed file, a new one git does not
// ignore, a file deleted. An ignored file (a build folder) changes nothing, and the commit of the changes is
// clean again.
TEST(Programmversion, AChangedTreeIsMarkedDirtyUntilItsChangesAreCommitted) {
    if (!GitDa())
        GTEST_SKIP() << "git is not installed";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString repo = tmp.filePath(QStringLiteral("repo")), ziel = tmp.filePath(QStringLiteral("programmversion.cpp"));
    const auto git = [&](QStringList argumente) {
        argumente.prepend(QStringLiteral("user.email=t@t"));
        argumente.prepend(QStringLiteral("-c"));
        argumente.prepend(QStringLiteral("user.name=t"));
        argumente.prepend(QStringLiteral("-c"));
        return Lauf(QStringLiteral("git"), argumente, repo);
    };
    const auto schreibe = [&](const QString& datei, const QByteArray& inhalt) {
        QFile f(repo + QLatin1Char('/') + datei);
        return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
    };
    ASSERT_TRUE(QDir().mkpath(repo));
    ASSERT_TRUE(git({QStringLiteral("init"), QStringLiteral("-q")}));
    ASSERT_TRUE(schreibe(QStringLiteral("quelle.cpp"), "int a;\n"));
    ASSERT_TRUE(schreibe(QStringLiteral(".gitignore"), "/build/\n"));
    ASSERT_TRUE(git({QStringLiteral("add"), QStringLiteral("-A")}));
    ASSERT_TRUE(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("x")}));
    const auto kopf = [&] { return git({QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("HEAD")}).value_or(QString()); };
    const QString erster = kopf();
    ASSERT_FALSE(erster.isEmpty());
    const QString sauber = QStringLiteral("7.8.9+g") + erster, geaendert = sauber + QStringLiteral(".dirty");

    EXPECT_EQ(Erzeuge(repo, ziel), sauber);
    ASSERT_TRUE(QDir().mkpath(repo + QStringLiteral("/build")));
    ASSERT_TRUE(schreibe(QStringLiteral("build/objekt.o"), "x"));
    EXPECT_EQ(Erzeuge(repo, ziel), sauber) << "an ignored build folder is no change";

    ASSERT_TRUE(schreibe(QStringLiteral("quelle.cpp"), "int b;\n"));
    EXPECT_EQ(Erzeuge(repo, ziel), geaendert) << "a changed file";
    ASSERT_TRUE(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--"), QStringLiteral("quelle.cpp")}));
    EXPECT_EQ(Erzeuge(repo, ziel), sauber);

    ASSERT_TRUE(schreibe(QStringLiteral("neu.cpp"), "int c;\n"));
    EXPECT_EQ(Erzeuge(repo, ziel), geaendert) << "a new file";
    ASSERT_TRUE(QFile::remove(repo + QStringLiteral("/neu.cpp")));

    ASSERT_TRUE(QFile::remove(repo + QStringLiteral("/quelle.cpp")));
    EXPECT_EQ(Erzeuge(repo, ziel), geaendert) << "a deleted file";

    ASSERT_TRUE(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-a"), QStringLiteral("-m"), QStringLiteral("y")}));
    const QString zweiter = kopf();
    ASSERT_NE(zweiter, erster);
    EXPECT_EQ(Erzeuge(repo, ziel), QStringLiteral("7.8.9+g") + zweiter) << "committed: clean again";
}
