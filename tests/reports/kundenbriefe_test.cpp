#include "reports/kundenbriefe.h"

#include "core/exceptions.h"
#include "support/rulesdb.h"

#include <QTime>

namespace {
const QDateTime kJetzt(QDate(2026, 6, 15), QTime(10, 30, 0));

class KundenbriefeTest : public RulesDbTest {
protected:
    TKundenbrief Brief(const QString& text, int firma = 1, int variante = 0) {
        TKundenbrief b;
        b.ZeitStempel = kJetzt;
        b.BriefText = text;
        b.Brieftitel = QStringLiteral("Titel ") + text;
        b.Firma = firma;
        b.Variante = variante;
        return b;
    }
    QString GespeicherterText(int nummer) { return KundenbriefLesen(nummer, Db()).BriefText; }
};

TEST_P(KundenbriefeTest, NumbersAreDrawnAtTheFirstSaveAcrossFirms) {
    TKundenbrief a = Brief("erster");
    KundenbriefSpeichern(a, "anna", kJetzt, Db());
    EXPECT_EQ(a.ID_KB, 1);  // empty table
    TKundenbrief b = Brief("zweiter", 2);
    KundenbriefSpeichern(b, "bert", kJetzt, Db());
    EXPECT_EQ(b.ID_KB, 2);  // whatever its firm
    const TKundenbrief gelesen = KundenbriefLesen(2, Db());
    EXPECT_EQ(gelesen.Firma, 2);
    EXPECT_EQ(gelesen.Benutzer, QStringLiteral("bert"));
    EXPECT_EQ(KundenbriefLesen(99, Db()).ID_KB, 0);
}

TEST_P(KundenbriefeTest, SavingAgainReplacesOnlyItsOwnRow) {
    TKundenbrief a = Brief("erste Fassung");
    a.KundenListe = {"10", "11", "12"};
    a.EmailAdressen = {"a@example.at", "c@example.at"};
    a.Variante = 1;
    KundenbriefSpeichern(a, "anna", kJetzt, Db());
    a.BriefText = QStringLiteral("zweite Fassung");
    KundenbriefSpeichern(a, "anna", kJetzt, Db());  // the same second: the stamp still tells the saves apart
    EXPECT_EQ(CountRows(Db(), "Kundenbriefe"), 1);
    const TKundenbrief gelesen = KundenbriefLesen(a.ID_KB, Db());
    EXPECT_EQ(gelesen.BriefText, QStringLiteral("zweite Fassung"));
    EXPECT_EQ(gelesen.KundenListe, (QStringList{"10", "11", "12"}));
    EXPECT_EQ(gelesen.EmailAdressen, (QStringList{"a@example.at", "c@example.at"}));
    EXPECT_EQ(gelesen.VarianteBez(), QStringLiteral("Massen-Kundenbrief"));

    // Deleted from the overview and its number taken by another workstation's letter meanwhile: saving the
    // open letter again must not overwrite that letter.
    KundenbriefLoeschen(a.ID_KB, Db());
    TKundenbrief fremd = Brief("fremder Brief");
    KundenbriefSpeichern(fremd, "bert", kJetzt, Db());
    ASSERT_EQ(fremd.ID_KB, a.ID_KB);
    a.BriefText = QStringLiteral("dritte Fassung");
    KundenbriefSpeichern(a, "anna", kJetzt.addSecs(60), Db());
    EXPECT_EQ(a.ID_KB, 2);
    EXPECT_EQ(GespeicherterText(1), QStringLiteral("fremder Brief"));
    EXPECT_EQ(GespeicherterText(2), QStringLiteral("dritte Fassung"));
}

TEST_P(KundenbriefeTest, TwoWorkstationsSavingNewLettersGetDistinctNumbers) {
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int platz) {
        for (int i = 0; i < 10; ++i) {
            TKundenbrief b;
            b.ZeitStempel = kJetzt;
            b.Firma = platz + 1;
            b.BriefText = QStringLiteral("Brief %1/%2").arg(platz).arg(i);
            KundenbriefSpeichern(b, "platz", kJetzt, db);
            // and saved once more, as "nur Speichern" twice does
            KundenbriefSpeichern(b, "platz", kJetzt, db);
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join("; ").toStdString();
    TQuery q(Db(), "select count(distinct ID_KB) as n, count(*) as z from Kundenbriefe");
    q.Open();
    EXPECT_EQ(q.AsInteger("n"), 20);
    EXPECT_EQ(q.AsInteger("z"), 20);
}

TEST_P(KundenbriefeTest, OverviewAndDeletesByDate) {
    const struct {
        int firma;
        QDate datum;
    } briefe[] = {{1, {2025, 1, 1}}, {1, {2026, 6, 1}}, {2, {2025, 1, 1}}, {1, {2026, 6, 1}}};
    for (const auto& b : briefe) {
        TKundenbrief k = Brief("x", b.firma);
        k.ZeitStempel = QDateTime(b.datum, QTime(9, 0));
        KundenbriefSpeichern(k, "anna", kJetzt, Db());
    }
    QList<int> nummern;
    for (const TKundenbrief& b : KundenbriefeUebersicht(QDate(2026, 1, 1), Db(), 1))
        nummern << b.ID_KB;
    EXPECT_EQ(nummern, (QList<int>{4, 2}));  // newest first, only the firm's
    EXPECT_EQ(KundenbriefeUebersicht(QDate(2000, 1, 1), Db(), 1).size(), 3);
    // The clean-up removes the old letters of every firm.
    EXPECT_EQ(KundenbriefeAelterLoeschen(QDate(2026, 1, 1), Db()), 2);
    EXPECT_EQ(CountRows(Db(), "Kundenbriefe"), 2);
}

TEST(KundenbriefeLoeschen, LettersYoungerThan360DaysAskTwice) {
    const QDate heute(2026, 6, 15);
    EXPECT_EQ(LoeschFragen(heute.addDays(-359), heute), 2);
    EXPECT_EQ(LoeschFragen(heute.addDays(-360), heute), 1);
    EXPECT_EQ(LoeschFragen(QDate(2000, 1, 1), heute), 1);
}

TEST_P(KundenbriefeTest, TemplatesKeepRepeatedTitlesAndDeleteByTitle) {
    EXPECT_THROW(VorlageSpeichern("  ", "Text", "anna", kJetzt, Db()), ETestException);
    VorlageSpeichern(" Weihnachten ", "<b>Frohe</b>", "anna", kJetzt, Db());
    VorlageSpeichern("Weihnachten", "zweite", "anna", kJetzt, Db());
    VorlageSpeichern("Abverkauf", "Rabatt", "anna", kJetzt, Db());
    EXPECT_EQ(Vorlagen(Db()).size(), 3);
    EXPECT_EQ(VorlagenTitel(Db()), (QStringList{"Abverkauf", "Weihnachten"}));
    VorlageLoeschen("Weihnachten", Db());
    EXPECT_EQ(VorlagenTitel(Db()), QStringList{"Abverkauf"});
}

TEST(KundenbriefMail, AMassLetterGoesToItsCustomersInBlindCopy) {
    TKundenbrief masse;
    masse.ID_KB = 7;
    masse.Variante = 1;
    masse.EmailAdressen = {"a@example.at", "b@example.at"};
    const TMailNachricht m = BriefMailNachricht(masse, "/tmp/BriefNummer_7.pdf", "Betreff", "Text");
    EXPECT_TRUE(m.Empfaenger.isEmpty());
    EXPECT_EQ(m.Bcc, masse.EmailAdressen);
    EXPECT_EQ(m.Anhaenge, QStringList{"/tmp/BriefNummer_7.pdf"});
    TKundenbrief einzel = masse;
    einzel.Variante = 0;
    einzel.EmailAdressen = {"a@example.at"};
    const TMailNachricht e = BriefMailNachricht(einzel, "/tmp/x.pdf", "Betreff", "Text");
    EXPECT_EQ(e.Empfaenger, einzel.EmailAdressen);
    EXPECT_TRUE(e.Bcc.isEmpty());
    EXPECT_TRUE(BriefMailPdf(7).endsWith(QStringLiteral("EMAILS/BriefNummer_7.pdf")));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, KundenbriefeTest, AllDialects(), DialectParamName);
