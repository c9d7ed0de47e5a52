#include "core/dateischutz.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

int Modus(const QString& pfad) {
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// From the start of a run every file and folder the program makes is its user's only: those it writes itself
// (exports, PDFs, order files, attachments: plain and atomic writes) and those a program it starts writes
// (the dump tools). A file that exists keeps its rights.
TEST(Dateischutz, NewFilesAndFoldersOfARunAreTheUsersOnly) {
    const mode_t vorher = ::umask(022);  // what a desktop session usually gives
    SchuetzeNeueDateien();
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    {
        QFile f(ordner.filePath(QStringLiteral("export.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Kunde;Betrag\r\n");
    }
    {
        QSaveFile f(ordner.filePath(QStringLiteral("Bestellung.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        ASSERT_TRUE(f.commit());
    }
    ASSERT_EQ(QProcess::execute(QStringLiteral("touch"), {ordner.filePath(QStringLiteral("vom_werkzeug.bak"))}), 0);
    ASSERT_TRUE(QDir(ordner.path()).mkdir(QStringLiteral("Sicherungen")));
    // a file of an earlier run keeps what it had
    const QString alt = ordner.filePath(QStringLiteral("alt.pdf"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("touch"), {alt}), 0);
    ASSERT_TRUE(QFile::setPermissions(alt, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    {
        QFile f(alt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
    }
    const int neu = static_cast<int>(::umask(vorher));

    EXPECT_EQ(neu, 077);
    EXPECT_EQ(Modus(ordner.filePath(QStringLiteral("export.csv"))), 0600);
    EXPECT_EQ(Modus(ordner.filePath(QStringLiteral("Bestellung.txt"))), 0600);
    EXPECT_EQ(Modus(ordner.filePath(QStringLiteral("vom_werkzeug.bak"))), 0600);
    EXPECT_EQ(Modus(ordner.filePath(QStringLiteral("Sicherungen"))), 0700);
    EXPECT_EQ(Modus(alt), 0640);
}
