// Random till days at the shop and the restaurant (tills/kassentage.h), each closing's DSFinV-K export checked
// by the auditor's invariants: per receipt the lines and their price findings give the receipt and its VAT
// lines, the cash of each closing is its Z report's and the cash book's, every key resolves, every receipt has
// its start and end, the receipts run without a gap and every transaction each till's own TSE logged (a
// software TSE per till, all counting from 1) stands in that till's export: receipts, aborted receipts and the
// order rounds. Now and then a till is killed at a step of a sale or an order round (the crash helper
// tse_schritt) and started again. 120 days on SQLite, fewer on the servers; the card payments go through the
// terminal stand-in. The long run is bench/kassentage_bench.cpp.

#include "tills/kartenterminaltest.h"
#include "tills/kassentage.h"
#include "tills/rules/zvtbruecke.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

class KassentageDsfinvkTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        prompts->AllowMessages();
        Session().CurrentFirma = 1;
        Session().CurrentPreisart = 1;
        terminal = std::make_unique<KartenTerminal>(*home);
    }
    void TearDown() override {
        terminal.reset();
        RulesDbTest::TearDown();
    }
    // Days on SQLite; the servers run fewer, as each statement there crosses a socket.
    int Tage() const { return GetParam() == TSqlDialect::SQLite ? 120 : 25; }
    // Tills killed now and then at a step of a sale or an order round, by the crash helper on this database.
    kassentage::TSzenario MitAbstuerzen(kassentage::TSzenario s = {}) const {
#ifdef RV_TSE_SCHRITT
        s.Absturzhelfer = QStringLiteral(RV_TSE_SCHRITT);
        s.DbArgumente = tdb->ProcessArguments();
#endif
        return s;
    }

    std::unique_ptr<KartenTerminal> terminal;
};

TEST_P(KassentageDsfinvkTest, EveryClosingOfRandomDaysPassesTheAuditorsInvariants) {
    for (const quint32 seed : {20210301u}) {
        kassentage::TKassentage tage(Db(), seed, ZvtKartenzahlung, MitAbstuerzen());
        tage.Anlegen();
        for (int tag = 0; tag < Tage(); ++tag) {
            const QStringList fehler = tage.Tag();
            if (!fehler.isEmpty()) {
                ADD_FAILURE() << tage.Spur().toStdString() << "\n" << fehler.join('\n').toStdString();
                return;
            }
        }
        EXPECT_GT(tage.Belege(), Tage() * 3) << "the days stored receipts";
        EXPECT_GT(tage.Runden(), Tage()) << "the days closed order rounds";
#ifdef RV_TSE_SCHRITT
        // the long run kills a sale and a round at each step of theirs
        if (GetParam() == TSqlDialect::SQLite) {
            for (const QString& art : {QStringLiteral("laden"), QStringLiteral("runde")})
                EXPECT_GE(tage.Abstuerze(art), static_cast<int>(tsevorgang::kSchritte.size())) << art.toStdString();
        }
#endif
        for (const TAbrechnungsKasse kasse : {TAbrechnungsKasse::Shop, TAbrechnungsKasse::Gastro})
            EXPECT_GT(tage.Gerundete(kasse), 0) << "the days rounded amounts to pay to five cents";
        // The index of the last export of each till is valid against the published GDPdU DTD.
        if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
            continue;
        for (const TAbrechnungsKasse kasse : {TAbrechnungsKasse::Shop, TAbrechnungsKasse::Gastro}) {
            ASSERT_FALSE(tage.LetzterExport(kasse).isEmpty());
            QProcess x;
            x.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--dtdvalid"),
                                                dsfinvk::GdpduDtdPfad(), QDir(tage.LetzterExport(kasse)).filePath(QStringLiteral("index.xml"))});
            ASSERT_TRUE(x.waitForFinished(60000));
            EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        }
    }
}

// Two workstations of one firm, each with its shop and restaurant till under its own till number, TSEs and
// client ids; on the first day the second one's shop till sells before its TSE and cash book are switched on
// and its restaurant till before "Kassenbuch führen"; split tables' rests stay open over a closing. After each
// closing, for each till: its export names only its receipts under its own client id and its own closing
// numbers without a gap, and its cash is the Z report's, the cash book's and what the next closing carries over.
TEST_P(KassentageDsfinvkTest, TwoWorkstationsWithSettingsSwitchedMidDayKeepEachTillsClosingsApart) {
    kassentage::TSzenario szenario;
    szenario.Arbeitsplaetze = 2;
    szenario.MitteTagsEinschalten = true;
    szenario.RestAmTisch = true;
    {
        kassentage::TKassentage tage(Db(), 20210302u, ZvtKartenzahlung, MitAbstuerzen(szenario));
        tage.Anlegen();
        const int anzahl = GetParam() == TSqlDialect::SQLite ? 30 : 10;
        for (int tag = 0; tag < anzahl; ++tag) {
            const QStringList fehler = tage.Tag();
            if (!fehler.isEmpty()) {
                ADD_FAILURE() << tage.Spur().toStdString() << "\n" << fehler.join('\n').toStdString();
                return;
            }
        }
        EXPECT_GT(tage.Belege(), anzahl * 3) << "the days stored receipts";
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassentageDsfinvkTest, AllDialects(), DialectParamName);

} // namespace
