// The DSFinV-K export when the workstation dies or the disk is full: a helper process exports into a folder
// that already holds an export, and is killed (SIGKILL) at random points of its runs, or finds no room for a
// file. The folder must never hold a half-written file, and an index only beside the files it describes.

#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "support/rulesdb.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/helfer/dsfinvk_abbruch.h"
#include "tills/retail/abbruchlauf.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TExport = QMap<QString, QByteArray>;  // file -> content

// The files of a folder that an inspector sees (no hidden working folders), with their content.
TExport Sichtbar(const QString& ordner) {
    TExport e;
    for (const QString& name : QDir(ordner).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QDir(ordner).filePath(name));
        e[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(kein Lesen)");
    }
    return e;
}

class DsfinvkAbbruchTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        if (!tdb->Available())
            GTEST_SKIP() << "no SQLite database";
        QSqlDatabase& db = tdb->Db();
        CreateRulesTables(db);
        InsertRow(db, "Firmenstamm", {{"Firma", 1}, {"Name_FI", "Muster GmbH"}, {"FirmaUID", "DE123456789"}});
        InsertRow(db, "Artikelstamm", {{"Artikel", "A1"}, {"Name_AR", "Kaffee"}, {"Einheit", "Stk"}});
        // Three closings of 500 receipts of four lines: six progress steps per export.
        ASSERT_TRUE(QSqlQuery(db).exec("BEGIN"));
        QSqlQuery p(db);
        ASSERT_TRUE(p.prepare("insert into Barverkaeufe (ID_Barverkaufspositionen, Firma, Kassa, Periode_bv, Barverkauf_nr, Position_X, "
                              "Artikel, Menge, Preis, BarBetrag, Zahlungsart, Status, Erfassung, Tagesabrechnung, TagesabrechnungNummer, "
                              "NettoABetrag, MWSTABetrag, MwStProzent, SteuerID, JWSString) values (?, 1, 1, 2024, ?, ?, 'A1', 1, 3.5, 14, "
                              "?, 1, ?, ?, ?, 11.76, 2.24, 19, 'Muster GmbH;Hauptstr. 1;;10115 Berlin;DE;12345;KASSE1;', 'A')"));
        int id = 0;
        for (int bon = 1; bon <= 1500; ++bon) {
            const int z = (bon - 1) / 500;
            const QDateTime abschluss(QDate(2024, 3, 1 + z), QTime(20, 0));
            for (int pos = 1; pos <= 4; ++pos) {
                for (const QVariant& v : QVariantList{++id, bon, pos, bon % 3, abschluss.addSecs(-3600), abschluss, z + 1})
                    p.addBindValue(v);
                ASSERT_TRUE(p.exec()) << p.lastError().text().toStdString();
            }
        }
        ASSERT_TRUE(QSqlQuery(db).exec("COMMIT"));
        datei = db.databaseName();
        ASSERT_TRUE(ziel.isValid() && vorlagen.isValid());
        // The two exports the helper alternates, made here by the same rule.
        for (const QString& kasse : {QStringLiteral("KASSE1"), QStringLiteral("KASSE2")}) {
            const QString o = vorlagen.filePath(kasse);
            ASSERT_TRUE(QDir().mkpath(o));
            SchreibeDsfinvExport(Auftrag(o, kasse), db);
            fassungen << Sichtbar(o);
        }
        ASSERT_NE(fassungen.at(0).value("lines.csv"), fassungen.at(1).value("lines.csv"));
        SchreibeDsfinvExport(Auftrag(ziel.path(), "KASSE1"), db);
        ASSERT_EQ(Sichtbar(ziel.path()), fassungen.at(0));
        db.close();
    }

    static TDsfinvAuftrag Auftrag(const QString& ordner, const QString& kasse) { return DsfinvkAbbruchAuftrag(ordner, kasse); }

    QProcessEnvironment Umgebung() const {
        QProcessEnvironment u = QProcessEnvironment::systemEnvironment();
        u.insert("RV_DSFINVK_ORDNER", ziel.path());
        u.insert("RV_DSFINVK_ZAEHLER", vorlagen.filePath("zaehler"));
        return u;
    }

    // Every file in view is whole: byte for byte a file of one of the two exports. An index stands only
    // beside a complete export of its own run.
    QString Befund() const {
        const TExport jetzt = Sichtbar(ziel.path());
        QStringList fehler;
        for (auto it = jetzt.cbegin(); it != jetzt.cend(); ++it)
            if (it.value() != fassungen.at(0).value(it.key(), "?") && it.value() != fassungen.at(1).value(it.key(), "?"))
                fehler << it.key() + " ist halb oder fremd";
        if (jetzt.contains(kDsfinvIndex) && jetzt != fassungen.at(0) && jetzt != fassungen.at(1))
            fehler << "index.xml neben einer gemischten oder unvollständigen Ausgabe: " + QStringList(jetzt.keys()).join(',');
        return fehler.join('\n');
    }

    std::unique_ptr<TTestDatabase> tdb;
    QString datei;
    QTemporaryDir ziel, vorlagen;
    QList<TExport> fassungen;
};

} // namespace

// Killed at random points of about forty exports: whatever moment the kill hits, the folder holds only whole
// files, an index only with the files it describes, and the next export completes as if nothing happened.
TEST_F(DsfinvkAbbruchTest, AKilledExportLeavesNoHalfFile) {
    TAbbruchLauf lauf;
    lauf.Programm = QStringLiteral(RV_DSFINVK_ABBRUCH);
    lauf.Datei = datei;
    lauf.Ziel = 250;
    lauf.Umgebung = Umgebung();
    lauf.Zaehlen = [&] {
        QFile z(vorlagen.filePath("zaehler"));
        return z.exists() ? static_cast<int>(z.size()) : 0;
    };
    lauf.NachEnde = [&](const QProcess& helfer) {
        if (helfer.exitStatus() == QProcess::NormalExit) {
            ASSERT_EQ(helfer.exitCode(), 0) << "the helper failed";
        }
        const QString befund = Befund();
        ASSERT_TRUE(befund.isEmpty()) << befund.toStdString();
    };
    lauf.Laufen();
    EXPECT_GT(lauf.Abbrueche, 0);

    ASSERT_TRUE(tdb->Db().open());
    PrepareSqliteConnection(tdb->Db());
    SchreibeDsfinvExport(Auftrag(ziel.path(), "KASSE2"), tdb->Db());
    EXPECT_EQ(Sichtbar(ziel.path()), fassungen.at(1));
}

// A disk that takes no more bytes in the middle of lines.csv: the run names the file in its message, reports
// nothing as done, leaves the previous export as it was and removes its working folder. The helper meets a
// real failing write: the operating system refuses the bytes beyond a file size limit set for it alone.
TEST_F(DsfinvkAbbruchTest, AFullDiskNamesTheFileAndKeepsThePreviousExport) {
    QProcess helfer;
    QProcessEnvironment u = Umgebung();
    // Above the 32 KiB of SQLite's shared-memory file, far below the 400 KB of lines.csv.
    u.insert("RV_DSFINVK_GRENZE", "100000");
    helfer.setProcessEnvironment(u);
    helfer.start(QStringLiteral(RV_DSFINVK_ABBRUCH), {datei, "0"});
    ASSERT_TRUE(helfer.waitForFinished(60000));
    const QString ausgabe = QString::fromUtf8(helfer.readAllStandardOutput()).trimmed();
    EXPECT_EQ(helfer.exitStatus(), QProcess::NormalExit) << helfer.readAllStandardError().toStdString();
    EXPECT_EQ(helfer.exitCode(), 1) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.startsWith("Die Datei lines.csv kann nicht geschrieben werden")) << ausgabe.toStdString();
    EXPECT_FALSE(ausgabe.contains("fertig"));
    EXPECT_EQ(Sichtbar(ziel.path()), fassungen.at(0));
    EXPECT_TRUE(QDir(ziel.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
