// What a till's start settles beyond its journal's notes, and the records of two TSEs that number alike, with
// the software TSE on the three databases.

#include "core/clock.h"
#include "core/data/query.h"
#include "support/rulesdb.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/rules/gastrorunde.h"
#include "tills/rules/gastrotisch.h"
#include "tills/tsetest.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

class TseKlaerungTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        SetMainDb(Db());
        Session().CurrentFirma = 1;
    }
    // The TSE of a till: the software TSE in its own folder (set up the first time), started for `client`.
    // One driver at a time: the test process loads the library under several paths, and a driver going while
    // another of a second image of it runs takes the image with it.
    std::unique_ptr<TTseDienst> Tse(const QString& name, const QString& client) {
        TseBibliothekBereitstellen();
        const QString ordner = home->file(name);
        if (!QFileInfo::exists(ordner))
            TseEinrichten(ordner);
        auto tse = std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); });
        TTseStartDaten d;
        d.ClientID = client;
        d.Pin = QString::fromLatin1(kTestTsePin);
        d.Laufwerk = ordner;
        EXPECT_TRUE(tse->Starten(d).Bereit);
        return tse;
    }
};

// An older version started an order round before it noted it, and was killed between the two: the TSE holds
// the transaction open and no note explains it. The till's start finishes it as an aborted receipt, once; what
// another client holds open is not this till's, and while a note of the client is left without a number the
// open ones are left to that note.
TEST_P(TseKlaerungTest, WhatTheTseHoldsOpenWithoutANoteIsFinishedAsAnAbortedReceiptAtTheStart) {
    const auto tse = Tse(QStringLiteral("tse"), QStringLiteral("GASTRO1"));
    const TTransaktionStart waise = tse->StartTransaction(QStringLiteral("GASTRO1"), {}, QStringLiteral("Bestellung-V1"));
    const TTransaktionStart fremd = tse->StartTransaction(QStringLiteral("GASTRO2"), {}, QStringLiteral("Bestellung-V1"));
    ASSERT_EQ(waise.ResultCode, 0);
    ASSERT_EQ(fremd.ResultCode, 0);
    // a journal-only settling (before each transaction) leaves it: no note names it
    EXPECT_EQ(KlaereTseJournal(tse.get(), QStringLiteral("GASTRO1"), Db()).Abgebrochen, 0);
    // a note without a number may own it: left to that note's settling
    const TTseNotiz notiz = NotiereTseVorgang(QStringLiteral("GASTRO1"), QStringLiteral("Kassenbeleg-V1"), QStringLiteral("Kassenbeleg-V1"),
                                              QString(), Db());
    HalteTseVorgang(notiz, true);
    EXPECT_EQ(KlaereTseBeimStart(*tse, QStringLiteral("GASTRO1"), Db()).Abgebrochen, 0);
    HalteTseVorgang(notiz, false);
    VergissTseVorgang(notiz);

    const TTseKlaerung r = KlaereTseBeimStart(*tse, QStringLiteral("GASTRO1"), Db());
    EXPECT_TRUE(r.Fehler.isEmpty()) << r.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.Abgebrochen, 1);
    EXPECT_EQ(*tse->OffeneTransaktionen(QStringLiteral("GASTRO1")), QList<qint64>());
    EXPECT_EQ(*tse->OffeneTransaktionen(QStringLiteral("GASTRO2")), QList<qint64>{fremd.TransactionNumber});
    TQuery q(Db(), QStringLiteral("select Transaktion, TseSeriennummer, JWSString from TseBelegabbrueche"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsLargeInt(QStringLiteral("Transaktion")), waise.TransactionNumber);
    EXPECT_EQ(q.AsString(QStringLiteral("TseSeriennummer")), tse->Zustand().Seriennummer);
    const QString qr = q.AsString(QStringLiteral("JWSString"));
    q.Close();
    EXPECT_TRUE(qr.startsWith(QStringLiteral("V0;GASTRO1;Kassenbeleg-V1;AVBelegabbruch^0.00_0.00_0.00_0.00_0.00^;%1;").arg(waise.TransactionNumber)))
        << qr.toStdString();
    // its start as the TSE logged it
    EXPECT_EQ(qr.section(QLatin1Char(';'), 6, 6), TseZeitText(waise.LogTime));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%ohne Notiz offen, als Belegabbruch%'")), 1);
    // a second start finds nothing left
    EXPECT_EQ(KlaereTseBeimStart(*tse, QStringLiteral("GASTRO1"), Db()).Abgebrochen, 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("TseBelegabbrueche")), 1);
}

// Two restaurant tills under the same client id (as a second workstation took the first's default "KASSE1"),
// each with its own TSE counting from 1: each till's first round is transaction 1 of its TSE, and both are
// orders of their own till. Before, the second one met the first's (KASSE1, 1) among the stored orders and stood
// in no export. Each till's export names its own order only.
TEST_P(TseKlaerungTest, TwoTillsRoundsWithTheSameNumberOnTheirOwnTsesAreEachTheirTillsOrder) {
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                             {"MWST_C", 10.7}, {"MWST_D", 0.0}});
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Muster GmbH"}});
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "COLA"}, {"Name_AR", "Cola"}, {"MWST", 1}});
    InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20240101}, {"Letzte_BV_Nummer", 0}});
    const auto ordner = [](int k) { return QStringLiteral("tse%1").arg(k + 1); };
    std::array<QString, 2> serien;
    std::array<QString, 2> schluessel;
    for (int k = 0; k < 2; ++k) {
        const auto tse = Tse(ordner(k), QStringLiteral("KASSE1"));
        serien[size_t(k)] = tse->Zustand().Seriennummer;
        schluessel[size_t(k)] = tse->PublicKey();
        const int tisch = 5 + k;
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", tisch}, {"Ort", 1}, {"Titel", QStringLiteral("Tisch %1").arg(tisch)}});
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", tisch}, {"Position_X", 1}, {"Artikel", "COLA"}, {"ArtikelName", k ? "Cola" : "Wasser"}, {"Preis", 3.5},
                   {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 3.5}, {"ZeitStempelString", "20240101100000000"}});
        TRundenEinstellungen e;
        e.sw_kassensichv = true;
        e.TseStatus = QStringLiteral("TSE OK");
        e.GastroTSE = tse.get();
        e.ed_kassenID2 = QStringLiteral("KASSE1");
        e.Kuechenbon = e.Schankbon = e.Gebaeckbon = false;
        TRundenAbschluss runde;
        const TRundenErgebnis r = runde.Schliessen(tisch, QStringLiteral("20240101100000000"), e, Db());
        ASSERT_TRUE(r.TseAufgezeichnet);
        EXPECT_EQ(r.Tse.Start.TransactionNumber, 1);
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("TseBestellungen"), QStringLiteral("ClientID = 'KASSE1' and Transaktion = 1")), 2);
    EXPECT_NE(serien[0], serien[1]);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const auto tse = Tse(ordner(k), QStringLiteral("KASSE1"));
        const QList<TTseBestellung> l = LiesTseBestellungen(1, QStringLiteral("KASSE1"), QDateTime(), Now().addDays(1), Db(),
                                                            serien[size_t(k)], schluessel[size_t(k)]);
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0].Tischnummer, 5 + k);
        EXPECT_EQ(l[0].TseSeriennummer, serien[size_t(k)]);
        // the till settles its table, closes and exports
        TTischSummenArt art;
        TBelegSummen summen;
        ComputeTischSummen(5 + k, art, summen, Db(), 1);
        TGastroAbrechnung abrechnung;
        abrechnung.Knopf = TGastroZahlknopf::Bar;
        abrechnung.Tischnummer = 5 + k;
        abrechnung.Periode = QStringLiteral("20240101");
        abrechnung.AngestellterNr = QStringLiteral("3");
        abrechnung.Angestellter = QStringLiteral("Anna");
        abrechnung.Gesamtbetrag = summen.Gesamtbetrag;
        TGastroAbrechnungsOptionen o;
        o.Kassennummer = QString::number(k + 1);
        o.sw_kassensichv = true;
        o.ed_kassenID2 = QStringLiteral("KASSE1");
        TGastroFiskal f;
        f.Tse = tse.get();
        f.TseBereit = true;
        f.TseStatus = QStringLiteral("TSE OK");
        ASSERT_TRUE(AbrechneTisch(abrechnung, o, f, {}, Db(), 1).Gespeichert);
        TTagesabrechnungAuftrag z;
        z.Firma = 1;
        z.Kassa = k + 1;
        z.Datum = Now();
        z.Kasse = TAbrechnungsKasse::Gastro;
        const QString exportordner = home->file(QStringLiteral("export%1").arg(k));
        QDir().mkpath(exportordner);
        TDsfinvAuftrag a;
        a.Ordner = exportordner;
        a.Von = Now().date().addDays(-1);
        a.Bis = Now().date().addDays(1);
        a.Firma = 1;
        a.Kassa = a.KassenFilter = k + 1;
        a.KassenSichV = true;
        a.KassenID = QStringLiteral("KASSE1");
        a.Seriennummer = serien[size_t(k)];
        a.PublicKey = schluessel[size_t(k)];
        a.Kasse = TAbrechnungsKasse::Gastro;
        ASSERT_GT(SchreibeTagesabrechnung(z, Db()).Nummer, 0);
        SchreibeDsfinvExport(a, Db());
        QFile datei(QDir(exportordner).filePath(QStringLiteral("transactions.csv")));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        const QString inhalt = QString::fromLatin1(datei.readAll());
        EXPECT_EQ(inhalt.count(QStringLiteral("AVBestellung")), 1) << inhalt.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TseKlaerungTest, AllDialects(), DialectParamName);

} // namespace
