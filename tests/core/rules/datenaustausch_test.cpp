#include "core/data/database.h"
#include "core/rules/datenaustausch.h"
#include "core/exceptions.h"
#include "core/data/query.h"
#include "core/session.h"
#include "core/data/transaction.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// Records what a job shows, as a form's bar and labels would.
struct TFortschrittsProtokoll : TFortschritt {
    int total = -1, done = -1;
    QString status;
    void Start(const QString& s) override {
        status = s;
        total = done = 0;
    }
    void Status(const QString& s) override { status = s; }
    void Total(int t) override {
        total = t;
        done = 0;
    }
    void Step(int d) override { done = d; }
    void Finish() override {}
};

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int Count(QSqlDatabase& db, const QString& table) {
    TQuery q(db, QStringLiteral("select count(*) as N from ") + table);
    q.Open();
    return q.AsInteger(QStringLiteral("N"));
}

void Insert(QSqlDatabase& db, const QString& text) {
    TQuery(db, QStringLiteral("insert into Ziel (Text) values (:t)")).Param(QStringLiteral("t"), text).ExecSQL();
}
} // namespace

// ---- Field splitting ----

TEST(GetCsvFieldTest, FieldsBySeparatorWithTheZeroOption) {
    const struct {
        bool zero;
        int n;
        const char* line;
        const char* expected;
    } cases[] = {
        {false, 3, "a;b;c", "c"},
        {false, 4, "a;b;c", ""},
        {false, 1, "a;b;c", "a"},
        {true, 2, "a;;c", "0"},
        {true, 2, "a; ;c", "0"},
        {false, 2, "a; b ;c", " b "},  // untrimmed
        {false, 1, "abc", "abc"},
        {false, 0, "a;b", ""},
        {true, 5, "a;b", "0"},
        {false, 1, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCsvField(c.zero, c.n, QString::fromLatin1(c.line), QLatin1Char(';')), QString::fromLatin1(c.expected))
            << c.line << " field " << c.n;
    EXPECT_EQ(GetDotPart(3, QStringLiteral("eyJhbGci.eyJzdWIi.c2lnbmF0dXI"), QLatin1Char('.')), QStringLiteral("c2lnbmF0dXI"));
    EXPECT_EQ(GetDotPart(4, QStringLiteral("a.b.c"), QLatin1Char('.')), QString());
}

// ---- Jobs on a database ----

class DatenaustauschTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    void SetUp() override {
        RvTest::SetUp();
        t = std::make_unique<TTestDatabase>(GetParam());
        if (!t->Available())
            return;
        QSqlDatabase& db = t->Db();
        TQuery(db, QStringLiteral("create table Ziel (Text varchar(100))")).ExecSQL();
        TQuery(db, QStringLiteral("create table Quelle (Nr integer, Name varchar(50))")).ExecSQL();
        SetMainDb(db);
    }
    void TearDown() override {
        t.reset();
        RvTest::TearDown();
    }
    QString File(const QString& name) { return dir.filePath(name); }

    std::unique_ptr<TTestDatabase> t;
    QTemporaryDir dir;
};

TEST_P(DatenaustauschTest, ImportFailingAtLineFiveUndoesEverythingKeepsTheFileAndTellsTheCaller) {
    RV_REQUIRE_DB(*t);
    QSqlDatabase& db = t->Db();
    const QString path = File(QStringLiteral("import.csv"));
    WriteBytes(path, "1\r\n2\r\n3\r\n4\r\nkaputt\r\n6\r\n");

    TImport job;
    job.SetFileName(path);
    job.Connection = db;
    job.DeleteFileAfterImport = true;
    job.OnZeile = [&](const QString& line, int) {
        if (line == QLatin1String("kaputt"))
            throw ETestException(QStringLiteral("Artikelnummer fehlt"));
        Insert(db, line);
    };
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten .Daten werden zurückgesetzt.Dies kann einige Minuten dauern.\r\rFehler : "
                                   "Artikelnummer fehlt\r\rBei Zeile : 5"),
                    mrOk);
    EXPECT_FALSE(job.Execute());
    EXPECT_EQ(job.LastError, QStringLiteral("Artikelnummer fehlt"));
    EXPECT_EQ(job.ErrorLine, 5);
    EXPECT_EQ(Count(db, QStringLiteral("Ziel")), 0);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(TTransaktion::InTransaction(db));
}

// An owner whose errors name their line as it counts them (from its first data line) asks for no physical line
// of the job's: the refused line is named once.
TEST_P(DatenaustauschTest, AnImportWhoseErrorsNameTheirLineAddsNoLineOfItsOwn) {
    RV_REQUIRE_DB(*t);
    QSqlDatabase& db = t->Db();
    const QString path = File(QStringLiteral("import.csv"));
    WriteBytes(path, "Kopf\r\n1\r\nkaputt\r\n");
    TImport job;
    job.SetFileName(path);
    job.Connection = db;
    job.FirstDataLine = 2;
    job.NameErrorLine = false;
    job.OnZeile = [&](const QString& line, int n) {
        if (line == QLatin1String("kaputt"))
            throw ETestException(QStringLiteral("Zeile %1, Feld 1 (Nummer): „kaputt“ ist keine Zahl").arg(n));
        Insert(db, line);
    };
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten .Daten werden zurückgesetzt.Dies kann einige Minuten dauern.\r\rFehler : "
                                   "Zeile 2, Feld 1 (Nummer): „kaputt“ ist keine Zahl"),
                    mrOk);
    EXPECT_FALSE(job.Execute());
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Bei Zeile")));
    EXPECT_EQ(job.ErrorLine, 3);
    EXPECT_EQ(Count(db, QStringLiteral("Ziel")), 0);
}

TEST_P(DatenaustauschTest, ImportInsideTheCallersTransactionNeverEndsIt) {
    RV_REQUIRE_DB(*t);
    QSqlDatabase& db = t->Db();
    const QString path = File(QStringLiteral("import.csv"));
    WriteBytes(path, "a\nb\nkaputt\n");

    {
        // A failing job undoes only its own lines; the caller's row and transaction survive.
        TTransaktion outer(db);
        Insert(db, QStringLiteral("vom Aufrufer"));
        TImport job;
        job.SetFileName(path);
        job.Connection = db;
        job.OnZeile = [&](const QString& line, int) {
            if (line == QLatin1String("kaputt"))
                throw ETestException(QStringLiteral("falsch"));
            Insert(db, line);
        };
        prompts->Expect(QStringLiteral("Bei Zeile : 3"), mrOk);
        EXPECT_FALSE(job.Execute());
        EXPECT_TRUE(TTransaktion::InTransaction(db));
        outer.Commit();
    }
    EXPECT_EQ(Count(db, QStringLiteral("Ziel")), 1);

    {
        // A successful job does not commit for the caller: the caller's rollback takes the job's rows too.
        WriteBytes(path, "x\ny\n");
        TTransaktion outer(db);
        TImport job;
        job.SetFileName(path);
        job.Connection = db;
        job.OnZeile = [&](const QString& line, int) { Insert(db, line); };
        EXPECT_TRUE(job.Execute());
        EXPECT_TRUE(TTransaktion::InTransaction(db));
        outer.Rollback();
    }
    EXPECT_EQ(Count(db, QStringLiteral("Ziel")), 1);
}

// A large import in a transaction of its own leaves the planner the statistics of what it wrote; a smaller
// one needs none, and inside the caller's transaction the caller's work is not done yet.
TEST_P(DatenaustauschTest, ALargeImportOfItsOwnGivesThePlannerItsStatistics) {
    RV_REQUIRE_DB(*t);
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the statistics are read from SQLite's own table";
    QSqlDatabase& db = t->Db();
    TQuery(db, QStringLiteral("create index ix_Ziel on Ziel (Text)")).ExecSQL();
    auto statistik = [&db] {
        TQuery da(db, QStringLiteral("select count(*) as N from sqlite_master where name = 'sqlite_stat1'"));
        da.Open();
        if (da.AsInteger(QStringLiteral("N")) == 0)
            return QString();
        TQuery q(db, QStringLiteral("select stat from sqlite_stat1 where tbl = 'Ziel'"));
        q.Open();
        return q.IsEmpty() ? QString() : q.AsString(QStringLiteral("stat"));
    };
    const QString path = File(QStringLiteral("import.csv"));
    auto importiere = [&](int zeilen) {
        QByteArray text;
        for (int i = 0; i < zeilen; ++i)
            text += "Zeile " + QByteArray::number(i) + "\r\n";
        WriteBytes(path, text);
        TImport job;
        job.SetFileName(path);
        job.Connection = db;
        job.OnZeile = [&](const QString& line, int) { Insert(db, line); };
        return job.Execute();
    };
    ASSERT_TRUE(importiere(kStatistikAb - 1));
    EXPECT_EQ(statistik(), QString());
    {
        TTransaktion outer(db);
        ASSERT_TRUE(importiere(kStatistikAb));
        EXPECT_EQ(statistik(), QString());
        outer.Commit();
    }
    ASSERT_TRUE(importiere(kStatistikAb));
    // The rows of the table as counted from a sample: about the 2,999 there are.
    const int zeilen = statistik().section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_GT(zeilen, 2 * kStatistikAb) << statistik().toStdString();
    EXPECT_LT(zeilen, 4 * kStatistikAb) << statistik().toStdString();
}

TEST_P(DatenaustauschTest, ImportSkipsTheHeaderDecodesWindows1252AndDeletesTheFileOnSuccess) {
    RV_REQUIRE_DB(*t);
    QSqlDatabase& db = t->Db();
    const QString path = File(QStringLiteral("import.csv"));
    WriteBytes(path, "Nr;Name\r\n1;Gr\xfc\xdf" "e \x80\r\n2;zwei\n\n3;drei");

    QList<QPair<QString, int>> seen;
    TFortschrittsProtokoll anzeige;
    TImport job;
    job.SetFileName(path);
    job.Connection = db;
    job.FirstDataLine = 2;
    job.ShowDoneMessage = true;
    job.DeleteFileAfterImport = true;
    job.Fortschritt = &anzeige;
    job.OnZeile = [&](const QString& line, int number) {
        seen.append({line, number});
        Insert(db, GetCsvField(false, 2, line));
    };
    prompts->Expect(QStringLiteral("Datenimport fertig !"), mrOk);
    EXPECT_TRUE(job.Execute());

    const QList<QPair<QString, int>> expected{{QStringLiteral("1;Grüße €"), 1}, {QStringLiteral("2;zwei"), 2},
                                              {QString(), 3}, {QStringLiteral("3;drei"), 4}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Count(db, QStringLiteral("Ziel")), 4);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(anzeige.total, 4);
    EXPECT_EQ(anzeige.done, 4);
    EXPECT_EQ(anzeige.status, QStringLiteral("Datenimport fertig"));

    // Only a header: no line, a commit and the done message all the same.
    WriteBytes(path, "Nr;Name\r\n");
    TImport header;
    header.SetFileName(path);
    header.Connection = db;
    header.FirstDataLine = 2;
    header.ShowDoneMessage = true;
    int calls = 0;
    header.OnZeile = [&](const QString&, int) { ++calls; };
    prompts->Expect(QStringLiteral("Datenimport fertig !"), mrOk);
    EXPECT_TRUE(header.Execute());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(TTransaktion::InTransaction(db));
}

TEST_P(DatenaustauschTest, ImportRefusesALineLongerThanAnImportLineMayBeBeforeItRuns) {
    RV_REQUIRE_DB(*t);
    QSqlDatabase& db = t->Db();
    const QString path = File(QStringLiteral("import.csv"));
    const QByteArray laengste(kImportMaxZeile, 'x');
    for (const char* ende : {"\r\n", "\n", ""}) {
        WriteBytes(path, QByteArray("kurz\r\n") + laengste + ende);
        TImport job;
        job.SetFileName(path);
        job.Connection = db;
        QList<int> laengen;
        job.OnZeile = [&](const QString& line, int) { laengen << int(line.size()); };
        EXPECT_TRUE(job.Execute()) << ende;
        EXPECT_EQ(laengen, (QList<int>{4, int(kImportMaxZeile)})) << ende;
    }
    const QList<QByteArray> zulange{laengste + "x", laengste + "x\r\nkurz\r\n", QByteArray(3 * kImportMaxZeile, '\0')};
    for (const QByteArray& zulang : zulange) {
        WriteBytes(path, QByteArray("kurz\r\n") + zulang);
        TImport job;
        job.SetFileName(path);
        job.Connection = db;
        int aufrufe = 0;
        job.OnZeile = [&](const QString&, int) { ++aufrufe; };
        try {
            job.Execute();
            ADD_FAILURE() << "accepted";
        } catch (const EDatencheck& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Die Zeile 2 der Importdatei ist länger als %L1 Zeichen.").arg(kImportMaxZeile));
        }
        EXPECT_EQ(aufrufe, 0);
        EXPECT_FALSE(TTransaktion::InTransaction(db));
    }
}

TEST_P(DatenaustauschTest, ImportOfAMissingFileIsRefused) {
    try {
        TImport job;
        job.SetFileName(File(QStringLiteral("fehlt.csv")));
        FAIL() << "no error";
    } catch (const EDatencheck& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Importdatei existiert nicht !"));
    }
}

TEST_P(DatenaustauschTest, ExportWritesWindows1252LinesWithCrLf) {
    RV_REQUIRE_DB(*t);
    QSqlDatabase& db = t->Db();
    const QString path = File(QStringLiteral("export.csv"));
    TQuery query(db, QStringLiteral("select Nr, Name from Quelle order by Nr"));

    // An empty query: the header line alone, or nothing without a header.
    for (const QString& header : {QStringLiteral("Nr;Name"), QString()}) {
        WriteBytes(path, "alter Inhalt");
        TExportSqlAnAscii job;
        job.SetFileName(path);
        job.Connection = db;
        job.Query = &query;
        job.HeaderLine = header;
        job.OnRecord = [](TQuery&, int, QString& line) { line = QStringLiteral("x"); };
        EXPECT_TRUE(job.Execute());
        EXPECT_EQ(ReadBytes(path), header.isEmpty() ? QByteArray() : QByteArray("Nr;Name\r\n"));
    }

    TQuery(db, QStringLiteral("insert into Quelle (Nr, Name) values (1, 'Grüße €')")).ExecSQL();
    TQuery(db, QStringLiteral("insert into Quelle (Nr, Name) values (2, 'zwei')")).ExecSQL();
    TQuery(db, QStringLiteral("insert into Quelle (Nr, Name) values (3, 'drei')")).ExecSQL();
    QStringList before;
    int afterCalls = 0;
    TFortschrittsProtokoll anzeige;
    TExportSqlAnAscii job;
    job.SetFileName(path);
    job.Connection = db;
    job.Query = &query;
    job.HeaderLine = QStringLiteral("Nr;Name");
    job.Fortschritt = &anzeige;
    job.OnBeforeExport = [&] { before << QStringLiteral("vorher"); };
    job.OnAfterExport = [&] { ++afterCalls; };
    job.OnRecord = [&](TQuery& q, int number, QString& line) {
        // The line keeps its text from the record before; the third record leaves it as it is.
        if (number < 3)
            line = q.AsString(QStringLiteral("Nr")) + QLatin1Char(';') + q.AsString(QStringLiteral("Name"));
    };
    EXPECT_TRUE(job.Execute());
    EXPECT_EQ(ReadBytes(path), QByteArray("Nr;Name\r\n1;Gr\xfc\xdf" "e \x80\r\n2;zwei\r\n2;zwei\r\n"));
    EXPECT_EQ(before, QStringList{QStringLiteral("vorher")});
    EXPECT_EQ(afterCalls, 1);
    EXPECT_EQ(anzeige.total, 3);
    EXPECT_EQ(anzeige.done, 3);
}

// Names beyond the code page (a Polish, a Greek and a Chinese one) are written with "?" in place of each
// character the code page lacks, never with the substitute byte, and the user learns how many lines.
TEST_P(DatenaustauschTest, ExportReplacesCharactersBeyondWindows1252AndSaysInHowManyLines) {
    RV_REQUIRE_DB(*t);
    QSqlDatabase& db = t->Db();
    const char* namen[] = {"Łódź Spółka", "Grüße € – „gut“", "Ωμέγα", "北京 😀"};
    for (int i = 0; i < 4; ++i)
        TQuery(db, QStringLiteral("insert into Quelle (Nr, Name) values (:pnr, :pname)"))
            .Param(QStringLiteral("pnr"), i + 1)
            .Param(QStringLiteral("pname"), QString::fromUtf8(namen[i]))
            .ExecSQL();
    TQuery query(db, QStringLiteral("select Nr, Name from Quelle order by Nr"));
    const QString path = File(QStringLiteral("namen.csv"));
    TExportSqlAnAscii job;
    job.SetFileName(path);
    job.Query = &query;
    job.OnRecord = [](TQuery& q, int, QString& line) { line = q.AsString(QStringLiteral("Name")); };
    prompts->Expect(QStringLiteral("3 Zeile(n) der Exportdatei enthielten Zeichen"), mrOk);
    EXPECT_TRUE(job.Execute());
    EXPECT_EQ(job.ErsetzteZeilen, 3);
    const QByteArray bytes = ReadBytes(path);
    EXPECT_FALSE(bytes.contains('\x1a'));
    EXPECT_EQ(bytes, QByteArray("?\xf3" "d? Sp\xf3?ka\r\nGr\xfc\xdf" "e \x80 \x96 \x84" "gut\x93\r\n?????\r\n?? ?\r\n"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(DatenaustauschTest, ExportFailureNamesTheRecordAndLeavesThePreviousFileAsItWas) {
    RV_REQUIRE_DB(*t);
    QSqlDatabase& db = t->Db();
    for (int i = 1; i <= 4; ++i)
        TQuery(db, QStringLiteral("insert into Quelle (Nr, Name) values (:n, 'x')")).Param(QStringLiteral("n"), i).ExecSQL();
    const QString path = File(QStringLiteral("export.csv"));
    const QByteArray vorher("Nr;Name\r\n1;voriger Export\r\n");
    WriteBytes(path, vorher);
    TQuery query(db, QStringLiteral("select Nr from Quelle order by Nr"));
    TExportSqlAnAscii job;
    job.SetFileName(path);
    job.Query = &query;  // no connection: nothing to roll back
    job.OnRecord = [](TQuery& q, int, QString& line) {
        if (q.AsInteger(QStringLiteral("Nr")) == 3)
            throw EDatencheck(QStringLiteral("Steuernummer fehlt"));
        line = QString(5000, QLatin1Char('n'));  // more than the previous file holds
    };
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten \r\rFehler : Steuernummer fehlt\r\rBei Zeile : 3"), mrOk);
    EXPECT_FALSE(job.Execute());
    EXPECT_EQ(job.LastError, QStringLiteral("Steuernummer fehlt"));
    EXPECT_EQ(job.ErrorLine, 3);
    EXPECT_EQ(ReadBytes(path), vorher);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.csv")});

    try {
        TExportSqlAnAscii refused;
        refused.SetFileName(File(QStringLiteral("gibt/es/nicht/export.csv")));
        FAIL() << "no error";
    } catch (const EDatencheck& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Exportpfad existiert nicht !"));
    }
}

TEST_P(DatenaustauschTest, CopyJobCopiesEveryRecordOrNothing) {
    RV_REQUIRE_DB(*t);
    QSqlDatabase& db = t->Db();
    for (int i = 1; i <= 3; ++i)
        TQuery(db, QStringLiteral("insert into Quelle (Nr, Name) values (:n, :t)"))
            .Param(QStringLiteral("n"), i)
            .Param(QStringLiteral("t"), QStringLiteral("N%1").arg(i))
            .ExecSQL();

    // The source is read through a connection of its own, as the migration reads the old database.
    QSqlDatabase sourceDb = t->OpenSecondConnection();
    for (const bool fail : {true, false}) {
        TQuery source(sourceDb, QStringLiteral("select Nr, Name from Quelle order by Nr"));
        TQuery target(db, QStringLiteral("insert into Ziel (Text) values (:t)"));
        TQRY_Datenaustausch job;
        job.Connection = db;
        job.SourceQuery = &source;
        job.TargetQuery = &target;
        job.ShowDoneMessage = !fail;
        job.OnRecord = [&](TQuery& s, TQuery& z, QString& text) {
            text += s.AsString(QStringLiteral("Name"));
            if (fail && s.AsInteger(QStringLiteral("Nr")) == 3)
                throw ETestException(QStringLiteral("Ziel voll"));
            z.Param(QStringLiteral("t"), text).ExecSQL();
        };
        if (fail)
            prompts->Expect(QStringLiteral("Daten werden zurückgesetzt.Dies kann einige Minuten dauern.\r\rFehler : Ziel voll"), mrOk);
        else
            prompts->Expect(QStringLiteral("Dateneaustausch fertig !"), mrOk);
        EXPECT_EQ(job.Execute(true), !fail);
        if (fail) {
            EXPECT_FALSE(prompts->seen.last().text.contains(QStringLiteral("Bei Zeile")));
            EXPECT_EQ(Count(db, QStringLiteral("Ziel")), 0);
        }
    }
    // The text variable runs on from record to record.
    TQuery rows(db, QStringLiteral("select Text from Ziel order by Text"));
    QStringList texts;
    for (rows.Open(); !rows.Eof(); rows.Next())
        texts << rows.AsString(QStringLiteral("Text"));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("N1"), QStringLiteral("N1N2"), QStringLiteral("N1N2N3")}));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, DatenaustauschTest, AllDialects(), DialectParamName);
