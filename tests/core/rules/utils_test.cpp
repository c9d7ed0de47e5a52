#include "core/secrets.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/settingsstore.h"
#include "core/paths.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "core/rules/utils.h"
#include "support/rulesdb.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QDir>
#include <csignal>
#include <sys/resource.h>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>

namespace {
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void SetModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}
} // namespace

class UtilsTest : public RvTest {};

// ---- EAN ----

TEST_F(UtilsTest, EanCheckDigitFollowsGs1AndRefusesShortOrNonDigitCodes) {
    const struct {
        const char* code;
        const char* digit;
    } cases[] = {
        {"400638133393", "1"},
        {"4006381333931", "1"},  // only the first 12 characters count
        {"978020137962", "4"},
        {"000000000000", "0"},   // a sum divisible by 10 gives 0, not 10
        {"40063813339", ""},
        {"40063813339A", ""},
        {"4006 8133393", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EanCheckDigit(QString::fromLatin1(c.code)), QString::fromLatin1(c.digit)) << c.code;
}

class EanNummerTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    void CreateTables(QSqlDatabase& db) {
        CreateSchema(db, TDatenbankTeil::Haupt);
        SetMainDb(db);
    }
    void AddArticle(QSqlDatabase& db, const QString& ean) {
        static int n = 0;
        TQuery(db, QStringLiteral("insert into Artikelstamm (Artikel, EANCode) values (:a, :e)"))
            .Param(QStringLiteral("a"), QStringLiteral("A%1").arg(++n))
            .Param(QStringLiteral("e"), ean)
            .ExecSQL();
    }
    static QString Ean(int serial) { return QStringLiteral("2000000") + QString::number(serial).rightJustified(5, QLatin1Char('0')) + QStringLiteral("7"); }
};

TEST_P(EanNummerTest, NextFreeSerialIsTheFirstGapAboveAUsedSerial) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    const struct {
        QList<int> used;
        QStringList otherCodes;
        const char* expected;
    } cases[] = {
        {{}, {}, "00000"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, "00010"},
        {{1, 2, 5}, {}, "00003"},
        {{7, 7, 8}, {}, "00009"},
        // Codes of other lengths and codes whose serial is not a number do not count and do not fail.
        {{3}, {QStringLiteral("12345678"), QStringLiteral("2000000ABCDE7"), QString()}, "00004"},
        // Serials up to 99999 taken: "00000" only because it is free.
        {{99998, 99999}, {}, "00000"},
    };
    QSqlDatabase& db = t.Db();
    CreateTables(db);
    for (const auto& c : cases) {
        TQuery(db, QStringLiteral("delete from Artikelstamm")).ExecSQL();
        for (int s : c.used)
            AddArticle(db, Ean(s));
        for (const QString& code : c.otherCodes)
            AddArticle(db, code);
        EXPECT_EQ(NextFreeEanNummer(), QString::fromLatin1(c.expected)) << c.expected;
    }
}

// Another workstation's scratch rows (its own session) neither count as used serials nor are emptied; this
// session's rows are gone after the search.
TEST_P(EanNummerTest, TheSearchKeepsToTheRowsOfItsOwnSession) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateTables(db);
    Session().CurrentSessionId = QStringLiteral("111111111111111");
    for (int serial : {0, 1, 2})
        TQuery(db, QStringLiteral("insert into Hilfstabelle (I1, BenutzerSession) values (:i, '222222222222222')"))
            .Param(QStringLiteral("i"), serial)
            .ExecSQL();
    AddArticle(db, Ean(0));
    EXPECT_EQ(NextFreeEanNummer(), QStringLiteral("00001"));
    EXPECT_EQ(CountRows(db, QStringLiteral("Hilfstabelle"), QStringLiteral("BenutzerSession = '222222222222222'")), 3);
    EXPECT_EQ(CountRows(db, QStringLiteral("Hilfstabelle"), QStringLiteral("BenutzerSession = '111111111111111'")), 0);
}

TEST_P(EanNummerTest, NoSerialInUseIsHandedOutWhenAllAreTaken) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateTables(db);
    QString fill;
    switch (GetParam()) {
    case TSqlDialect::PostgreSQL:
        fill = QStringLiteral("insert into Artikelstamm (Artikel, EANCode) select 'A' || g, '2000000' || lpad(g::text, 5, '0') || '7' "
                              "from generate_series(0, 99999) g");
        break;
    case TSqlDialect::SQLite:
        fill = QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < 99999) "
                              "insert into Artikelstamm (Artikel, EANCode) select 'A' || i, '2000000' || substr('00000' || i, -5) || '7' from n");
        break;
    case TSqlDialect::MySQL:
    {
        const QString digits = QStringLiteral("(select 0 d union all select 1 union all select 2 union all select 3 union all select 4 "
                                              "union all select 5 union all select 6 union all select 7 union all select 8 union all select 9)");
        fill = QStringLiteral("insert into Artikelstamm (Artikel, EANCode) select concat('A', i), concat('2000000', lpad(i, 5, '0'), '7') "
                              "from (select a.d * 10000 + b.d * 1000 + c.d * 100 + e.d * 10 + f.d as i from ") +
               digits + QStringLiteral(" a, ") + digits + QStringLiteral(" b, ") + digits + QStringLiteral(" c, ") + digits +
               QStringLiteral(" e, ") + digits + QStringLiteral(" f) n");
    }
        break;
    }
    TQuery(db, fill).ExecSQL();
    EXPECT_THROW(NextFreeEanNummer(), ETestException);

    TQuery(db, QStringLiteral("delete from Artikelstamm where EANCode = :e")).Param(QStringLiteral("e"), Ean(4711)).ExecSQL();
    EXPECT_EQ(NextFreeEanNummer(), QStringLiteral("04711"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, EanNummerTest, AllDialects(), DialectParamName);

// ---- Base64 ----

TEST_F(UtilsTest, Base64BytesAndGroupsUseTheStandardAlphabetWithPadding) {
    const struct {
        QByteArray in;
        const char* out;
    } cases[] = {
        {QByteArray(), ""}, {QByteArray("f"), "Zg=="}, {QByteArray("fo"), "Zm8="}, {QByteArray("foo"), "Zm9v"},
        {QByteArray("foobar"), "Zm9vYmFy"}, {QByteArray("\xff\xfe\x3e", 3), "//4+"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeBase64Bytes(c.in), QString::fromLatin1(c.out)) << c.out;
    EXPECT_EQ(EncodeBase64Bytes(nullptr, 5), QString());
    const unsigned char two[] = {'f', 'o'};
    EXPECT_EQ(EncodeBase64Group(two, 2), QStringLiteral("Zm8="));
}

TEST_F(UtilsTest, Base64StreamWritesMimeLinesOf76CharactersWithCrLf) {
    auto encode = [](const QByteArray& data) {
        QBuffer in;
        in.setData(data);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EncodeStreamBase64(in, out);
        return out.data();
    };
    const QByteArray b57(57, 'x');
    const QByteArray one = encode(b57);
    EXPECT_EQ(one.size(), 78);
    EXPECT_EQ(one, b57.toBase64() + "\r\n");

    const QByteArray two = encode(QByteArray(58, 'x'));
    const QList<QByteArray> lines = two.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 77);  // 76 characters and the CR
    EXPECT_TRUE(lines[0].endsWith('\r'));
    EXPECT_EQ(lines[1].size(), 4);
    EXPECT_TRUE(lines[1].endsWith("=="));

    EXPECT_TRUE(encode(QByteArray()).isEmpty());

    // Across the reader's chunks the line counter runs on: the output is plain MIME base64.
    for (int size : {1, 114, 509, 510, 511, 1020, 4000}) {
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>((i * 37 + 11) & 0xff);
        const QByteArray plain = data.toBase64();
        QByteArray expected;
        for (int i = 0; i < plain.size(); i += 76) {
            expected += plain.mid(i, 76);
            if (i + 76 <= plain.size())
                expected += "\r\n";
        }
        EXPECT_EQ(encode(data), expected) << size;
    }
}

// ---- Text ----

TEST_F(UtilsTest, TextConversions) {
    EXPECT_EQ(ReplaceUmlaute(QStringLiteral("Grüße Ärger Öl Über äöü")), QStringLiteral("Gruesse Aerger Oel Ueber aeoeue"));
    EXPECT_EQ(ReplaceUmlaute(QString()), QString());
    EXPECT_EQ(ReplaceUmlauteForXml(QStringLiteral("Maß")), QStringLiteral("Mass"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("aXbxX"), QStringLiteral("X"), QStringLiteral("--")), QStringLiteral("a--bx--"));

    EXPECT_EQ(RemoveCharacter(QString(), QStringLiteral("x")), QStringLiteral("0"));
    EXPECT_EQ(RemoveCharacter(QStringLiteral("1.234.567"), QStringLiteral(".")), QStringLiteral("1234567"));
    EXPECT_EQ(RemoveCharacter(QStringLiteral("a--b"), QStringLiteral("--")), QStringLiteral("a--b"));

    EXPECT_EQ(SpaceOutCharacters(QStringLiteral("ab")), QStringLiteral("a b"));
    EXPECT_EQ(SpaceOutCharacters(QStringLiteral(" ab")), QStringLiteral("a b"));
    EXPECT_EQ(SpaceOutCharacters(QString()), QString());
}

TEST_F(UtilsTest, EmailCheck) {
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"office@ab.cd", true},
        {"first.last_1-x@mail.example.at", true},
        {"a@abc.d", false},      // the dot too close to the end
        {"@ab.cd", false},       // no local part
        {"a..b@ab.cd", false},
        {"a@b@ab.cd", false},
        {"a@abcd", false},       // no dot
        {"a@b.c", false},        // domain shorter than 4
        {"a+b@ab.cd", false},    // only the plain characters
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmail(QString::fromLatin1(c.address)), c.valid) << c.address;
    EXPECT_TRUE(IsEmailCharsOnly(QString()));
    EXPECT_FALSE(IsEmailCharsOnly(QStringLiteral("ä")));
}

// ---- Files ----

TEST_F(UtilsTest, MergePortLogStartsAnewAboveTenMillionBytes) {
    const QString log = ProgramPath(QStringLiteral("LogMergePort.log"));
    struct {
        qint64 size;
        bool restarted;
    } cases[] = {{10000001, true}, {10000000, false}, {0, false}};
    for (const auto& c : cases) {
        QFile::remove(log);
        if (c.size > 0) {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(c.size));
        }
        EXPECT_EQ(WriteMergePortLog(QStringLiteral("14-12-2026 08:00:00:Grüße")), 0);
        const QByteArray line = QByteArray("14-12-2026 08:00:00:Gr\xfc\xdf" "e\r\n");
        if (c.restarted || c.size == 0) {
            EXPECT_EQ(ReadFile(log), line) << c.size;
        } else {
            EXPECT_EQ(QFileInfo(log).size(), c.size + line.size());
        }
    }
    // The connection text logged after a database error loses its password.
    QFile::remove(log);
    RegisterSecretValue(QStringLiteral("Geheim-4711"));
    EXPECT_EQ(WriteMergePortLog(QStringLiteral("host=db user=rv password=Geheim-4711 dbname=x")), 0);
    EXPECT_FALSE(ReadFile(log).contains("Geheim-4711"));
    EXPECT_TRUE(ReadFile(log).contains("host=db"));

    // The log is the program account's own.
    EXPECT_EQ(QFile::permissions(log) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // A line the disk cannot take whole is taken back: the log stays byte for byte as it was.
    {
        QFile::remove(log);
        WriteFile(log, QByteArray(5000, 'a'));
        const QByteArray vorher = ReadFile(log);
        struct rlimit alt {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &alt), 0);
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit eng = alt;
        eng.rlim_cur = 6000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &eng), 0);
        const int code = WriteMergePortLog(QString(2000, QLatin1Char('b')));
        setrlimit(RLIMIT_FSIZE, &alt);
        std::signal(SIGXFSZ, signal);
        EXPECT_NE(code, 0);
        EXPECT_EQ(ReadFile(log), vorher);
    }

    // A log that cannot be written reports the error instead of claiming success.
    QFile::remove(log);
    QDir().mkpath(log);
    EXPECT_NE(WriteMergePortLog(QStringLiteral("x")), 0);
}

TEST_F(UtilsTest, FileRoutinesMatchWildcardsAndDeleteOnlyOldFiles) {
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    WriteFile(folder + QStringLiteral("a.log"), "12345");
    WriteFile(folder + QStringLiteral("b.log"), "1");
    WriteFile(folder + QStringLiteral("c.txt"), "1");
    SetModified(folder + QStringLiteral("a.log"), Now().addDays(-6));
    SetModified(folder + QStringLiteral("b.log"), Now().addDays(-8));
    SetModified(folder + QStringLiteral("c.txt"), Now().addDays(-30));
    QDir(folder).mkdir(QStringLiteral("d.log"));

    EXPECT_EQ(FileSizeOf(folder + QStringLiteral("a.*")), 5);
    EXPECT_EQ(FileSizeOf(folder + QStringLiteral("zz*")), -1);
    EXPECT_EQ(FileDateOf(folder + QStringLiteral("b.log")), Now().addDays(-8));
    EXPECT_FALSE(FileDateOf(folder + QStringLiteral("nichts")).isValid());

    DeleteOldFiles(folder, QStringLiteral("*.log"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("a.log")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("b.log")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("c.txt")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("d.log")).isDir());

    QFile::setPermissions(folder + QStringLiteral("a.log"), QFileDevice::ReadOwner);
    DeleteFiles(folder, QStringLiteral("*.log"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("a.log")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("d.log")).isDir());
}

TEST_F(UtilsTest, FindDriveWithFileTriesTheRootsInOrder) {
    QTemporaryDir a, b;
    QDir(b.path()).mkpath(QStringLiteral("tse"));
    WriteFile(b.path() + QStringLiteral("/tse/TSE_COMM.DAT"), "x");
    EXPECT_EQ(FindDriveWithFile(QStringLiteral("tse\\TSE_COMM.DAT"), {a.path(), b.path()}), b.path() + QLatin1Char('/'));
    EXPECT_EQ(FindDriveWithFile(QStringLiteral("TSE_COMM.DAT"), {a.path(), b.path()}), QString());
}

// ---- Pictures ----

TEST_F(UtilsTest, FitBitmapSizeKeepsTheRatioAndRoundsHalvesToEven) {
    const struct {
        QSize picture;
        int w, h;
        QSize expected;
    } cases[] = {
        {{400, 200}, 256, 193, {256, 128}},
        {{400, 200}, 500, 300, {400, 200}},
        {{200, 400}, 256, 193, {96, 193}},  // 96.5 rounds to the even 96
        {{600, 200}, 300, 100, {300, 100}},
        {{0, 200}, 256, 193, {0, 0}},
        {{400, 200}, 0, 193, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitBitmapSize(c.picture, c.w, c.h), c.expected) << c.picture.width() << "x" << c.picture.height();
}

TEST_F(UtilsTest, PictureNamesOfTheDatabaseStayInsideTheArchive) {
    const QString archive = ProgramPath(QStringLiteral("BilderArchiv"));
    QDir().mkpath(archive + QStringLiteral("/sub"));
    // The names are resolved, not the pictures read: any bytes will do.
    auto save = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("PNG") == 3;
    };
    ASSERT_TRUE(save(archive + QStringLiteral("/bild.png")));
    ASSERT_TRUE(save(ProgramPath(QStringLiteral("geheim.png"))));
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.path() + QStringLiteral("/gewaehlt.png");
    ASSERT_TRUE(save(chosen));
    QFile::link(ProgramPath(QStringLiteral("geheim.png")), archive + QStringLiteral("/link.png"));

    const QString inside = QDir(archive).canonicalPath() + QStringLiteral("/bild.png");
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("bild.png"), inside},
        {QStringLiteral("\"bild.png\""), inside},
        {QStringLiteral("sub/../bild.png"), inside},
        {QStringLiteral("sub\\..\\bild.png"), inside},
        {QStringLiteral("../geheim.png"), QString()},
        {QStringLiteral("..\\geheim.png"), QString()},
        {QStringLiteral("link.png"), QString()},  // a link out of the archive
        {QStringLiteral("fehlt.png"), QString()},
        {chosen, chosen},                          // a full path the user chose
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveBildPfad(c.name), c.expected) << c.name.toStdString();
}

// ---- Processes ----

TEST_F(UtilsTest, ExecuteAndWaitPassesArgumentsWithoutAShell) {
    QTemporaryDir dir;
    EXPECT_EQ(ExecuteAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}), 3);
    EXPECT_EQ(ExecuteAndWait(QStringLiteral("/bin/true"), {}), 0);

    // One argument stays one argument: no shell splits it or runs the part after the semicolon.
    const QString odd = QStringLiteral("a b; touch pwned");
    EXPECT_EQ(ExecuteAndWait(QStringLiteral("touch"), {odd}, dir.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(odd)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("pwned"))));

    EXPECT_EQ(ExecuteAndWait(dir.filePath(QStringLiteral("gibt-es-nicht")), {}), -1);
    EXPECT_EQ(ExecuteAndWait(QString(), {}), -1);
    // A program that is killed has no exit code of its own.
    EXPECT_EQ(ExecuteAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}), -1);
}

// ---- Settings store ----

TEST_F(UtilsTest, SettingsStoreExportAndImportReplaceTheWholeStore) {
    Session().CommandLineIniMode = true;
    {
        auto s = OpenProgramSettings();
        s->setValue(QStringLiteral("Tfrm_einstellungen/ed_pfad.text"), QStringLiteral("C:/Daten"));
        s->setValue(QStringLiteral("Tfrm_barverkauf/Placement"), QByteArray("\x01\x02\x00", 3));
    }
    const QString file = ProgramPath(QStringLiteral("Einstellungen.reg"));
    EXPECT_EQ(SaveRegistryKey(file), 0);
    EXPECT_EQ(SaveRegistryKey(file), EEXIST);  // an old export is never overwritten

    {
        auto s = OpenProgramSettings();
        s->setValue(QStringLiteral("Tfrm_einstellungen/ed_pfad.text"), QStringLiteral("anders"));
        s->setValue(QStringLiteral("Neu/wert"), 1);
    }
    EXPECT_EQ(RestoreRegistryKey(file), 0);
    auto s = OpenProgramSettings();
    EXPECT_EQ(s->value(QStringLiteral("Tfrm_einstellungen/ed_pfad.text")).toString(), QStringLiteral("C:/Daten"));
    EXPECT_EQ(s->value(QStringLiteral("Tfrm_barverkauf/Placement")).toByteArray(), QByteArray("\x01\x02\x00", 3));
    EXPECT_FALSE(s->contains(QStringLiteral("Neu/wert")));

    EXPECT_EQ(RestoreRegistryKey(ProgramPath(QStringLiteral("fehlt.reg"))), ENOENT);
    EXPECT_EQ(SaveRegistryKey(ProgramPath(QStringLiteral("kein/ordner/x.reg"))), ENOENT);
}
