#include "dep_pruefer.h"
#include "rksvtest.h"
#include "abbruchlauf.h"

#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/rules/belege.h"
#include "support/rulesdb.h"
#include "tills/fiscal/depexport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

namespace {

// A till process of two RKSV cash boxes killed (SIGKILL) at random moments while it stores 1,000 signed
// receipts, some of them while the signing tool runs: every receipt is whole or absent, each stored receipt is
// signed, and each cash box's export verifies as one unbroken chain.
class RksvAbbruchTest : public RvTest {};

TEST_F(RksvAbbruchTest, KilledSignedSavesLeaveTwoUnbrokenChains) {
    TTestDatabase tdb(TSqlDialect::SQLite);
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    CreateRulesTables(db);
    InitializeNewDatabase(db);
    EnsureEinmalkunde(1, db);
    InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", "A"}, {"Name_AR", "A"}, {"MWST", 1}});
    InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", "C"}, {"Name_AR", "C"}, {"MWST", 1}});
    const TRksvStandIn tool;
    const QString aes = tool.AesSchluessel();
    ASSERT_FALSE(aes.isEmpty());
    const QString datei = db.databaseName();
    db.close();

    // The answer folders of a killed signing stay behind: they go to a folder of this test.
    const QString temp = home->file(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("TMPDIR"), temp);
    umgebung.insert(QStringLiteral("RV_RKSV_AES"), aes);

    constexpr int kBelege = 1000;
    TAbbruchLauf lauf;
    lauf.Programm = QStringLiteral(RV_RKSV_HELFER);
    lauf.Datei = datei;
    lauf.Ziel = kBelege;
    lauf.Umgebung = umgebung;
    lauf.WartenMs = 30000;
    lauf.Zaehlen = [&] {
        db.open();
        TQuery q(db, QStringLiteral("select count(distinct Barverkauf_nr) as N from Barverkaeufe"));
        q.Open();
        const int n = q.AsInteger(QStringLiteral("N"));
        db.close();
        return n;
    };
    lauf.NachEnde = [](const QProcess& helfer) {
        ASSERT_NE(helfer.exitCode() == 4 && helfer.exitStatus() == QProcess::NormalExit, true) << "the helper could not read the card";
    };
    lauf.Laufen();
    if (HasFatalFailure())
        return;
    const int gespeichert = lauf.Gespeichert, abbrueche = lauf.Abbrueche;
    EXPECT_GT(abbrueche, 3);

    ASSERT_TRUE(db.open());
    EXPECT_EQ(gespeichert, kBelege);
    // Every receipt whole and signed: its two rows, one signature.
    TQuery q(db, QStringLiteral("select Barverkauf_nr, count(*) as N, count(distinct JWSSignatur) as S, min(JWSString) as J "
                                "from Barverkaeufe group by Barverkauf_nr"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const int nr = q.AsInteger(QStringLiteral("Barverkauf_nr"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 2) << nr;
        EXPECT_EQ(q.AsInteger(QStringLiteral("S")), 1) << nr;
        EXPECT_TRUE(q.AsString(QStringLiteral("J")).startsWith(QLatin1String("_R1-"))) << nr;
    }
    int belege = 0;
    for (const QString& kasse : {QStringLiteral("KASSE1"), QStringLiteral("KASSE2")}) {
        SCOPED_TRACE(kasse.toStdString());
        const QDate heute = QDate::currentDate();
        const TDepExport x = SchreibeDepExport(home->file(kasse + QStringLiteral(".json")), 1, kasse, heute.addDays(-1),
                                               heute.addDays(1), TBonTabelle::Barverkaeufe, db);
        QFile f(x.Datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const TDepBefund b = PruefeDep(f.readAll(), kasse, QByteArray::fromBase64(aes.toLatin1()));
        EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.mid(0, 5).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(b.Start, 1);
        belege += b.Belege;
    }
    EXPECT_EQ(belege, gespeichert);
}

} // namespace
