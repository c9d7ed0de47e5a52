// Two workstations invoicing the same delivery notes at once, as two processes of their own
// (faktura_arbeitsplatz) on SQLite, PostgreSQL and MariaDB: every note is invoiced exactly once, the invoice
// numbers have neither gap nor duplicate, the statistics count every invoiced row once, and the workstation
// that came second is told so.
#include "core/data/transaction.h"
#include "support/rulesdb.h"

#include <QProcess>
#include <QRegularExpression>
#include <memory>

namespace {

constexpr int kPeriode = 20240101;

class FakturaArbeitsplaetzeTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Velmar KG"}, {"Waehrungskuerzel", "EUR"}});
        InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 1}, {"Name_LA", "Österreich"}, {"Umrechnung", 1.0}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0}});
        InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 0}});
        for (const char* a : {"A1", "A2", "A3"})
            InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", a}, {"Name_AR", a}, {"MWST", 1}});
    }

    // `noten` open notes of one row each, spread over `kunden` customers; note n has n % 7 + 1 pieces at
    // whole euros, so every sum is exact.
    void Lieferscheine(int noten, int kunden) {
        TTransaktion t(Db());
        for (int k = 1; k <= kunden; ++k)
            InsertRow(Db(), QStringLiteral("Kundenstamm"),
                      {{"Firma", 1}, {"Kunde", k}, {"Name_KU", QStringLiteral("Kunde %1").arg(k)}, {"Rechnungsempfaenger", k}, {"Land", 1}});
        TQuery ins(Db(), QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Periode_ls, Lieferschein_nr, "
                                        "Periode_re, Rechnung_nr, Position_X, Kunde, Rechnungsempfaenger, Name_EKU, Strasse_Hnr_EKU, "
                                        "Artikel, Menge, Preis, Einkaufspreis, Rabatt, Lieferdatum, Status) values (:id, 1, :pls, :ls, 0, "
                                        "0, 1, :k, :k, '', '', :a, :m, :p, 1, 0, :d, 40)"));
        for (int n = 1; n <= noten; ++n) {
            ins.Param(QStringLiteral("id"), n).Param(QStringLiteral("pls"), kPeriode).Param(QStringLiteral("ls"), n)
                .Param(QStringLiteral("k"), 1 + n % kunden).Param(QStringLiteral("a"), QStringLiteral("A%1").arg(1 + n % 3))
                .Param(QStringLiteral("m"), double(n % 7 + 1)).Param(QStringLiteral("p"), double(1 + n % 11))
                .Param(QStringLiteral("d"), QDateTime(QDate(2024, 3, 1 + n % 28), QTime(0, 0)));
            ins.ExecSQL();
        }
        t.Commit();
    }

    // Starts both workstations, lets them begin at the same moment and returns what each printed.
    QList<QStringList> ZweiArbeitsplaetze(const QStringList& auftrag) {
        std::unique_ptr<QProcess> p[2];
        for (auto& prozess : p) {
            prozess = std::make_unique<QProcess>();
            prozess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            prozess->start(QStringLiteral(RV_FAKTURA_ARBEITSPLATZ), tdb->ProcessArguments() + auftrag);
        }
        for (auto& prozess : p) {
            EXPECT_TRUE(prozess->waitForStarted(30000));
            while (!prozess->canReadLine() && prozess->waitForReadyRead(60000)) {
            }
            EXPECT_EQ(prozess->readLine().trimmed(), QByteArray("bereit"));
        }
        // Written out to both before either is waited for: QProcess sends a buffered write only while it waits.
        for (auto& prozess : p)
            prozess->write("los\n");
        for (auto& prozess : p) {
            EXPECT_TRUE(prozess->waitForBytesWritten(30000));
            prozess->closeWriteChannel();
        }
        QList<QStringList> ausgaben;
        for (auto& prozess : p) {
            EXPECT_TRUE(prozess->waitForFinished(300000));
            EXPECT_EQ(prozess->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(prozess->exitCode(), 0);
            ausgaben << QString::fromUtf8(prozess->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return ausgaben;
    }

    double Summe(const QString& sql) {
        TQuery q(Db(), sql);
        q.Open();
        return q.AsFloat(QStringLiteral("s"));
    }

    // The invoices on the rows are 1..n without gap, the last number stored is n, every invoice has one
    // recipient, and both statistics hold exactly what the invoiced rows hold.
    void RechnungenUndStatistikStimmen(int n) {
        TQuery q(Db(), QStringLiteral("select count(distinct Rechnung_nr) as anzahl, min(Rechnung_nr) as von, max(Rechnung_nr) as bis "
                                      "from Artikelpositionen where Periode_re = :p"));
        q.Param(QStringLiteral("p"), kPeriode).Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("anzahl")), n);
        EXPECT_EQ(q.AsInteger(QStringLiteral("von")), 1);
        EXPECT_EQ(q.AsInteger(QStringLiteral("bis")), n);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("RechnungsNummern"), QStringLiteral("Letzte_RE_Nummer = %1").arg(n)), 1);
        TQuery doppelt(Db(), QStringLiteral("select Rechnung_nr from Artikelpositionen group by Rechnung_nr "
                                            "having count(distinct Rechnungsempfaenger) > 1"));
        doppelt.Open();
        EXPECT_TRUE(doppelt.IsEmpty()) << "invoice " << doppelt.AsInteger(QStringLiteral("Rechnung_nr")) << " holds two recipients";

        const double menge = Summe(QStringLiteral("select sum(Menge) as s from Artikelpositionen"));
        const double erloes = Summe(QStringLiteral("select sum(Menge * Preis) as s from Artikelpositionen"));
        EXPECT_EQ(Summe(QStringLiteral("select sum(Menge) as s from Artikelstatistik")), menge);
        EXPECT_EQ(Summe(QStringLiteral("select sum(Menge) as s from Kundenstatistik")), menge);
        EXPECT_EQ(Summe(QStringLiteral("select sum(Nettoerloes) as s from Artikelstatistik")), erloes);
        EXPECT_EQ(Summe(QStringLiteral("select sum(Nettoerloes) as s from Kundenstatistik")), erloes);
    }
};

TEST_P(FakturaArbeitsplaetzeTest, TwoCollectiveRunsOverTheSameNotesInvoiceEveryNoteOnce) {
    RV_REQUIRE_DB(*tdb);
    constexpr int kNoten = 2000, kKunden = 200;
    Lieferscheine(kNoten, kKunden);

    const QList<QStringList> aus = ZweiArbeitsplaetze({QStringLiteral("sammel"), QString::number(kPeriode)});
    int laeufeMitRechnungen = 0, rechnungen = 0;
    for (const QStringList& a : aus) {
        const QStringList lauf = a.filter(QRegularExpression(QStringLiteral("^lauf ")));
        ASSERT_EQ(lauf.size(), 1) << a.join(QLatin1Char('\n')).toStdString();
        const QStringList w = lauf.first().split(QLatin1Char(' '));
        ASSERT_EQ(w.size(), 5) << lauf.first().toStdString();
        if (w[1] == QLatin1String("1")) {
            ++laeufeMitRechnungen;
            rechnungen += w[4].toInt();
        }
        EXPECT_TRUE(a.filter(QStringLiteral("Fehler")).isEmpty()) << a.join(QLatin1Char('\n')).toStdString();
    }
    // Every note is invoiced, each customer's notes in one invoice of one run.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Status = 55 and Rechnung_nr > 0")), kNoten);
    TQuery geteilt(Db(), QStringLiteral("select Kunde from Artikelpositionen group by Kunde having count(distinct Rechnung_nr) > 1"));
    geteilt.Open();
    EXPECT_TRUE(geteilt.IsEmpty()) << "customer " << geteilt.AsInteger(QStringLiteral("Kunde")) << " invoiced twice";
    EXPECT_EQ(rechnungen, kKunden);
    RechnungenUndStatistikStimmen(kKunden);
    // One record per run that invoiced anything.
    EXPECT_EQ(laeufeMitRechnungen, 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen")), laeufeMitRechnungen);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen"), QStringLiteral("vonRechnung = 1 and bisRechnung = %1").arg(kKunden)), 1);
}

TEST_P(FakturaArbeitsplaetzeTest, TwoWorkstationsInvoicingTheSameNotesOneByOneInvoiceEachOnceAndTheSecondHearsWhy) {
    RV_REQUIRE_DB(*tdb);
    constexpr int kNoten = 20;
    Lieferscheine(kNoten, kNoten);  // one customer per note: one invoice per note

    const QList<QStringList> aus = ZweiArbeitsplaetze(
        {QStringLiteral("einzeln"), QString::number(kPeriode), QString::number(kPeriode), QStringLiteral("1"), QString::number(kNoten)});
    QMap<int, int> rechnungDerNote;
    for (const QStringList& a : aus) {
        int keine = 0, bereits = 0;
        for (const QString& zeile : a) {
            const QStringList w = zeile.split(QLatin1Char(' '));
            if (w[0] == QLatin1String("rechnung")) {
                EXPECT_FALSE(rechnungDerNote.contains(w[1].toInt())) << "note " << w[1].toStdString() << " invoiced twice";
                rechnungDerNote.insert(w[1].toInt(), w[2].toInt());
            } else if (w[0] == QLatin1String("keine")) {
                ++keine;
            } else if (zeile == QLatin1String("meldung: Lieferschein wurde bereits verrechnet!")) {
                ++bereits;
            } else {
                ADD_FAILURE() << "unexpected: " << zeile.toStdString();
            }
        }
        // Every note this workstation did not invoice was refused with the reason, and only with it.
        EXPECT_EQ(keine, bereits);
    }
    ASSERT_EQ(rechnungDerNote.size(), kNoten);
    for (auto it = rechnungDerNote.cbegin(); it != rechnungDerNote.cend(); ++it) {
        TQuery q(Db(), QStringLiteral("select count(*) as n, min(Rechnung_nr) as r, min(Status) as s from Artikelpositionen "
                                      "where Lieferschein_nr = :ls"));
        q.Param(QStringLiteral("ls"), it.key()).Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("n")), 1);
        EXPECT_EQ(q.AsInteger(QStringLiteral("r")), it.value()) << "note " << it.key();
        EXPECT_EQ(q.AsInteger(QStringLiteral("s")), 50);
    }
    RechnungenUndStatistikStimmen(kNoten);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen")), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FakturaArbeitsplaetzeTest, AllDialects(), DialectParamName);

} // namespace
