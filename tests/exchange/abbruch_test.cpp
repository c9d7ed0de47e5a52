// Files for peers are whole or not there: a program killed while it writes leaves at most a temporary file
// beside the old one, and of two workstations writing one invoice's file each leaves a whole file.
#include "core/rules/tabellenexport.h"
#include "documents/output/belegdruck.h"
#include "documents/output/faktura.h"
#include "exchange/ebinterface.h"
#include "exchange/fatturapa.h"
#include "exchange_testdaten.h"

#include <QCoreApplication>
#include <csignal>

namespace {

// The test runs its own program a second time as the child that is killed; the child knows it by this
// variable, which names the folder it writes into and what it writes.
const char* const kKind = "RV_ABBRUCH_KIND";

class AbbruchTest : public ExchangeDbTest {
protected:
    // Runs the child test `name` writing into `ordner` and waits for its end; true when it was killed.
    static bool KindGetoetet(const char* name, const QString& ordner) {
        QProcess kind;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKind), ordner);
        kind.setProcessEnvironment(env);
        kind.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=SQLite/AbbruchTest.%1/SQLite").arg(QString::fromLatin1(name))});
        EXPECT_TRUE(kind.waitForFinished(120000));
        return kind.exitStatus() == QProcess::CrashExit;
    }
    static QString KindOrdner() { return qEnvironmentVariable(kKind); }

    static QStringList Dateien(const QString& ordner) { return QDir(ordner).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // What a killed writer may leave: the old files as they were, and temporary files of its own.
    static void NurAlteUndTemporaere(const QString& ordner, const QString& datei, const QByteArray& alt) {
        EXPECT_EQ(DateiInhalt(QDir(ordner).filePath(datei)), alt);
        for (const QString& d : Dateien(ordner))
            EXPECT_TRUE(d == datei || d.startsWith(datei + QLatin1Char('.'))) << d.toStdString();
    }
};

// ---- the children: each kills itself in the middle of its file ----

TEST_P(AbbruchTest, KindEbInterface) {
    if (KindOrdner().isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledWhileWritingAnEInvoice";
    RV_REQUIRE_DB(*tdb);
    Rechnung(1, 1, 10, {{"A1", 1, 10}, {"B1", 1, 5}, {"C1", 1, 2}});
    TEbInterfaceWriter w = EbInterfaceWriter();
    w.LineItem = [](QIODevice& datei, TDataSet& r, int n) {
        WriteEbInterfaceLineItem(datei, r, n);
        if (n == 2)
            std::raise(SIGKILL);
    };
    RegisterEbInterfaceWriter(w);
    TEbInterfaceAuftrag a;
    a.Firma = 1;
    a.Periode = kPeriode;
    a.Nummer = 1;
    a.Rechnungsempfaenger = 10;
    a.Bank = {QStringLiteral("Bank"), QStringLiteral("Velmar KG"), QStringLiteral("AT611904300234573201"), QString()};
    a.Ordner = KindOrdner();
    EbInterfaceSchreiben(a, Db());
}

TEST_P(AbbruchTest, KindListe) {
    if (KindOrdner().isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledWhileWritingAList";
    for (TExportFormat format : {TExportFormat::Text, TExportFormat::Excel}) {
        TExportOptionen o;
        o.Format = format;
        o.Datei = QDir(KindOrdner()).filePath(QStringLiteral("liste.txt"));
        const bool toeten = format == TExportFormat::Excel;
        ExportiereTabelle({{QStringLiteral("Nr"), QStringLiteral("Nr"), TSpaltenart::Ganzzahl}},
                          {[] { return 1000; },
                           [toeten](int zeile, const QString&) {
                               if (toeten && zeile == 500)
                                   std::raise(SIGKILL);
                               return QVariant(zeile);
                           }},
                          o);
    }
}

// ---- the parents ----

TEST_P(AbbruchTest, KilledWhileWritingAnEInvoiceLeavesTheOldFileAndAtMostATemporaryOne) {
    RV_REQUIRE_DB(*tdb);
    const QString ordner = Ordner(QStringLiteral("xml"));
    const QString datei = QFileInfo(EbInterfaceDatei(ordner, kPeriode, 1)).fileName();
    QFile alt(QDir(ordner).filePath(datei));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("<alt/>\r\n");
    alt.close();
    EXPECT_TRUE(KindGetoetet("KindEbInterface", ordner));
    NurAlteUndTemporaere(ordner, datei, "<alt/>\r\n");
}

TEST_P(AbbruchTest, KilledWhileWritingAListLeavesTheOldFileAndAtMostATemporaryOne) {
    const QString ordner = Ordner(QStringLiteral("liste"));
    EXPECT_TRUE(KindGetoetet("KindListe", ordner));
    // The text list was written whole before the workbook was begun; the workbook is not there.
    QByteArray erwartet = "Nr\r\n";
    for (int i = 0; i < 1000; ++i)
        erwartet += QByteArray::number(i) + "\r\n";
    EXPECT_EQ(DateiInhalt(QDir(ordner).filePath(QStringLiteral("liste.txt"))), erwartet);
    EXPECT_FALSE(QFile::exists(QDir(ordner).filePath(QStringLiteral("liste.xlsx"))));
}

TEST_P(AbbruchTest, TwoWorkstationsWritingOneInvoiceEachLeaveAWholeFile) {
    RV_REQUIRE_DB(*tdb);
    Einstellung("ed_steuernummerPA", QStringLiteral("01234567890"));
    Rechnung(2, 1, 20, {{"A1", 3, 10, 10}, {"B1", 1, 20}});
    const QString ordner = Ordner(QStringLiteral("xml"));
    // What one workstation alone writes.
    ASSERT_TRUE(WriteFatturaPA(2, kPeriode, QString(), false, ordner, 1, LeseRechnungsexportEinstellungen(), Db()));
    const QString datei = FatturaPADatei(ordner, QStringLiteral("01234567890"), 1);
    const QByteArray allein = DateiInhalt(datei);
    QFile::remove(datei);
    const TRechnungsexportEinstellungen e = LeseRechnungsexportEinstellungen();
    RechnungenModul();  // the module is made once, here, not by a workstation's thread
    for (int runde = 0; runde < 10; ++runde) {
        const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
            for (int i = 0; i < 5; ++i)
                WriteFatturaPA(2, kPeriode, QString(), false, ordner, 1, e, db);
        });
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(DateiInhalt(datei), allein);
        EXPECT_EQ(Dateien(ordner), QStringList{QFileInfo(datei).fileName()});
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, AbbruchTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
