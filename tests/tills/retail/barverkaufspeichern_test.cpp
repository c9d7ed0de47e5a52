#include "barverkaufstest.h"

#include "tills/fiscal/belegfiskal.h"
#include "tills/rules/kartenterminal.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/rules/zvtbruecke.h"
#include "tills/rules/verkauf.h"
#include "tills/rules/zahlungspruefung.h"

#include <QSet>

namespace {

class BarverkaufSpeichernTest : public BarverkaufTest {
protected:
    void TearDown() override {
        RegisterKartenbruecke({});
        RegisterRksvSignierer({});
        BarverkaufTest::TearDown();
    }
    struct TZeileGespeichert {
        int Nummer, Position, Status, Zahlungsart, KartenBelegNr;
        double BarBetrag, MwstA, MwstB, NettoA, NettoB;
        QString Angestellte;
    };
    QList<TZeileGespeichert> Gespeichert() {
        QList<TZeileGespeichert> z;
        TQuery q(Db(), QStringLiteral("select * from Barverkaeufe order by Barverkauf_nr, Position_X"));
        for (q.Open(); !q.Eof(); q.Next())
            z << TZeileGespeichert{q.AsInteger(QStringLiteral("Barverkauf_nr")), q.AsInteger(QStringLiteral("Position_X")),
                                   q.AsInteger(QStringLiteral("Status")), q.AsInteger(QStringLiteral("Zahlungsart")),
                                   q.AsInteger(QStringLiteral("KartenBelegNr")), q.AsFloat(QStringLiteral("BarBetrag")),
                                   q.AsFloat(QStringLiteral("MWSTABetrag")), q.AsFloat(QStringLiteral("MWSTBBetrag")),
                                   q.AsFloat(QStringLiteral("NettoABetrag")), q.AsFloat(QStringLiteral("NettoBBetrag")),
                                   q.AsString(QStringLiteral("Angestellte"))};
        return z;
    }
};

TEST_P(BarverkaufSpeichernTest, ThreeLinesPaidCashStoreThreeRowsOfOneReceipt) {
    Bonzeile(QStringLiteral("A"), 2, 10);
    Bonzeile(QStringLiteral("B"), 1, 5);
    Bonzeile(QStringLiteral("C"), 4, 2.5);
    const int vorher = LetzteNummer();
    const TBarverkaufErgebnis r = Speichern(TZahlknopf::Bargeld, Mit());
    ASSERT_TRUE(r.Gespeichert);
    EXPECT_EQ(r.Beleg.Nummer, vorher + 1);
    EXPECT_EQ(LetzteNummer(), vorher + 1);
    const QList<TZeileGespeichert> z = Gespeichert();
    ASSERT_EQ(z.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(z[i].Position, i + 1);
        EXPECT_EQ(z[i].Nummer, vorher + 1);
        EXPECT_EQ(z[i].Status, 0);
        EXPECT_EQ(z[i].Zahlungsart, 0);
        EXPECT_EQ(z[i].KartenBelegNr, -1);
        EXPECT_EQ(z[i].Angestellte, QStringLiteral("keine Angabe"));
        // The receipt's total and split on every row: 20 + 10 gross at 19 %, 5 at 7 %.
        EXPECT_DOUBLE_EQ(z[i].BarBetrag, 35.00);
        EXPECT_DOUBLE_EQ(z[i].MwstA, 4.79);
        EXPECT_DOUBLE_EQ(z[i].NettoA, 25.21);
        EXPECT_DOUBLE_EQ(z[i].MwstB, 0.33);
        EXPECT_DOUBLE_EQ(z[i].NettoB, 4.67);
    }
    // Stock of the articles that keep it, the month statistics, the cash book: all inside the transaction.
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 98.0);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("B")), 49.0);
    EXPECT_EQ(Zeilen(QStringLiteral("Artikelstatistik")), 3);
    EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), 2);
    EXPECT_EQ(kassenbuchImOffenen, QList<bool>{true});
}

TEST_P(BarverkaufSpeichernTest, ALineWithoutArticleStillCountsItsPlace) {
    Bonzeile(QStringLiteral("A"), 1, 10);
    Bonzeile(QString(), 0, 0);
    Bonzeile(QStringLiteral("C"), 1, 2.5);
    ASSERT_TRUE(Speichern(TZahlknopf::Bargeld).Gespeichert);
    const QList<TZeileGespeichert> z = Gespeichert();
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(z[0].Position, 1);
    EXPECT_EQ(z[1].Position, 3);
}

TEST_P(BarverkaufSpeichernTest, ThePaymentKindOfEachButton) {
    const struct {
        TZahlknopf knopf;
        int zahlungsart;
    } faelle[] = {{TZahlknopf::Bargeld, 0},  {TZahlknopf::Bankomat, 1}, {TZahlknopf::Kreditkarte, 2}, {TZahlknopf::Rechnung, 4},
                  {TZahlknopf::Gutschrift, 5}, {TZahlknopf::Rfid, 6},  {TZahlknopf::Speichern, 0},  {TZahlknopf::Scheck, 0}};
    for (const auto& f : faelle)
        EXPECT_EQ(ZahlungsartVon(f.knopf), f.zahlungsart);
    // A credit note's negative quantities add to stock.
    Bonzeile(QStringLiteral("A"), -2, 10);
    ASSERT_TRUE(Speichern(TZahlknopf::Gutschrift).Gespeichert);
    EXPECT_EQ(Gespeichert().first().Zahlungsart, 5);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 102.0);
}

// Refusals: nothing is written, the number stays, the message comes after the rollback and the log row stays.
TEST_P(BarverkaufSpeichernTest, RefusalsWriteNothing) {
    const struct {
        const char* name;
        std::function<void()> bon;
        std::function<void(TKassenEinstellungen&)> einstellung;
        QString meldung;
    } faelle[] = {
        {"zero price checked",
         [this] {
             Bonzeile(QStringLiteral("A"), 1, 10);
             Bonzeile(QStringLiteral("C"), 1, 0);
         },
         [](TKassenEinstellungen& e) { e.Einstellungen1.cb_nullpreise = true; },
         QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Eine Position mit Preis 0 ist vorhanden!Abrechnung nicht möglich!\r\r"
                        "Transaktion wurde zurückgesetzt.")},
        {"article missing", [this] { Bonzeile(QStringLiteral("X9"), 1, 3); }, {},
         QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Artikel X9 nicht vorhanden!Transaktion wird abgebrochen\r\r"
                        "Transaktion wurde zurückgesetzt.")},
        // The bounds of a position, as every save of positions has them.
        {"a quantity that is no number",
         [this] { Bonzeile(QStringLiteral("A"), std::numeric_limits<double>::infinity(), 10); }, {},
         QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Position 1: Die Menge ist keine gültige Zahl.\r\r"
                        "Transaktion wurde zurückgesetzt.")},
        {"a size quantity that is no number",
         [this] {
             Bonzeile(QStringLiteral("A"), 1, 10);
             TQuery(lokal->Db(), QStringLiteral("update Artikelpositionen set Menge2 = :m"))
                 .Param(QStringLiteral("m"), -std::numeric_limits<double>::infinity())
                 .ExecSQL();
         },
         {},
         QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Position 1: Die Menge der Größe 2 ist keine gültige Zahl.\r\r"
                        "Transaktion wurde zurückgesetzt.")},
        {"a price beyond its bound, the empty line counted",
         [this] {
             Bonzeile(QStringLiteral("A"), 1, 10);
             Bonzeile(QString(), 0, 0);
             Bonzeile(QStringLiteral("C"), 1, 1234567890.5);
         },
         {},
         QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Position 3: Der Preis 1.234.567.890,50 liegt außerhalb des erlaubten "
                        "Bereichs von -999.999.999,00 bis 999.999.999,00.\r\rTransaktion wurde zurückgesetzt.")},
        {"a line beyond its bound from a quantity and a price within theirs",
         [this] { Bonzeile(QStringLiteral("A"), 999999, 999999); }, {},
         QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Position 1: Der Zeilenbetrag 999.998.000.001,00 liegt außerhalb des "
                        "erlaubten Bereichs von -999.999.999,99 bis 999.999.999,99.\r\rTransaktion wurde zurückgesetzt.")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
        f.bon();
        const int vorher = LetzteNummer();
        prompts->Expect(f.meldung);
        const TBarverkaufErgebnis r = Speichern(TZahlknopf::Bargeld, Mit(f.einstellung));
        EXPECT_FALSE(r.Gespeichert);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(LetzteNummer(), vorher);
        EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
        EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), 0);
        EXPECT_EQ(Zeilen(QStringLiteral("Artikelstatistik")), 0);
        EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 100.0);
        EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Fehler Barverkaufspeicherung: ")));
        TQuery(Db(), QStringLiteral("delete from Protokoll")).ExecSQL();
    }
}

TEST_P(BarverkaufSpeichernTest, ACardIsChargedBeforeTheTransactionAndNeverTwice) {
    Bonzeile(QStringLiteral("A"), 1, 10);
    const TKassenEinstellungen e = Mit([](TKassenEinstellungen& e) { e.Zahlungsterminal.sw_terminal_zvt = true; });

    // Without a bridge there is no terminal: refused before anything is charged or written.
    prompts->Expect(QStringLiteral("EasyZVT ist nicht installiert."));
    EXPECT_FALSE(Speichern(TZahlknopf::Bankomat, e).Gespeichert);
    EXPECT_TRUE(Protokolliert(kKartenterminalFehlt));

    QList<TKartenzahlung> anfragen;
    QList<bool> offen;
    TKartenErgebnis::TArt antwort = TKartenErgebnis::TArt::Abgelehnt;
    RegisterKartenbruecke([&](const TKartenzahlung& z) {
        anfragen << z;
        offen << TTransaktion::InTransaction(Db());
        TKartenErgebnis r;
        r.Art = antwort;
        r.Exitcode = antwort == TKartenErgebnis::TArt::Bezahlt ? 0 : 1;
        r.Ergebnistext = antwort == TKartenErgebnis::TArt::Bezahlt ? QStringLiteral("OK") : QStringLiteral("Karte abgelehnt");
        return r;
    });
    prompts->Expect(QStringLiteral("Fehler bei Terminalbezahlung!\rKarte abgelehnt"));
    EXPECT_FALSE(Speichern(TZahlknopf::Bankomat, e).Gespeichert);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler bei Terminalbezahlung!Karte abgelehnt Fehlerkode:1")));
    ASSERT_EQ(anfragen.size(), 1);
    EXPECT_EQ(anfragen[0].BetragCent, 1000);
    EXPECT_EQ(anfragen[0].Com, QStringLiteral("LAN"));
    EXPECT_EQ(anfragen[0].Port, 22000);

    // Charged, but the save fails: the till says so and keeps the card's result for this receipt.
    antwort = TKartenErgebnis::TArt::Bezahlt;
    const int periode = Periode();
    TQuery(Db(), QStringLiteral("delete from BarverkaufNummern")).ExecSQL();
    prompts->Expect(QStringLiteral("Barverkaufsnummer ermitteln gescheitert!"));
    prompts->Expect(QStringLiteral("Die Kartenzahlung über € 10,00 wurde durchgeführt, der Beleg ist aber nicht gespeichert!"));
    TBarverkaufErgebnis r = Speichern(TZahlknopf::Bankomat, e);
    EXPECT_FALSE(r.Gespeichert);
    ASSERT_TRUE(r.OffeneKarte.has_value());
    EXPECT_EQ(r.OffeneKarte->BetragCent, 1000);
    EXPECT_EQ(r.OffeneKarte->Zahlungsart, 1);
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Kartenzahlung ohne gespeicherten Beleg: ")));
    EXPECT_EQ(anfragen.size(), 2);

    // The next press stores it without charging again, as the card payment it was, whatever the button.
    InsertRow(Db(), QStringLiteral("BarverkaufNummern"), {{"Firma", 1}, {"Periode", periode}, {"Letzte_BV_Nummer", 0}});
    r = Speichern(TZahlknopf::Bargeld, e, {}, r.OffeneKarte);
    ASSERT_TRUE(r.Gespeichert);
    EXPECT_FALSE(r.OffeneKarte.has_value());
    EXPECT_EQ(anfragen.size(), 2);
    EXPECT_EQ(Gespeichert().first().Zahlungsart, 1);
    EXPECT_EQ(offen, (QList<bool>{false, false}));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(BarverkaufSpeichernTest, TheCardTerminalProgramDecidesWhetherTheReceiptIsStored) {
    // The card-terminal stand-in in the program folder, run through the registered bridge.
    const QString programm = home->file(QStringLiteral("Kartenterminal"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_KARTENTERMINAL_PATH), programm));
    ASSERT_TRUE(WriteZvtStartProgram(programm));
    RegisterKartenbruecke(ZvtKartenzahlung);
    struct Zurueck {
        ~Zurueck() {
            qunsetenv("RV_ZVT_ERGEBNIS");
            auto s = OpenProgramSettings();
            s->remove(kZvtGruppe);
        }
    } zurueck;
    Bonzeile(QStringLiteral("C"), 1, 12.34);
    const TKassenEinstellungen e = Mit([](TKassenEinstellungen& e) {
        e.Zahlungsterminal.sw_terminal_zvt = true;
        e.Zahlungsterminal.cb_zusaetzlicherTerminaldruck = true;
    });

    qputenv("RV_ZVT_ERGEBNIS", "abgelehnt");
    prompts->Expect(QStringLiteral("Fehler bei Terminalbezahlung!\rKarte abgelehnt"));
    EXPECT_FALSE(Speichern(TZahlknopf::Kreditkarte, e).Gespeichert);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_FALSE(TTransaktion::InTransaction(Db()));
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler bei Terminalbezahlung!Karte abgelehnt Fehlerkode:1")));

    qputenv("RV_ZVT_ERGEBNIS", "ok");
    ASSERT_TRUE(Speichern(TZahlknopf::Kreditkarte, e).Gespeichert);
    auto s = OpenProgramSettings();
    s->beginGroup(kZvtGruppe);
    EXPECT_EQ(s->value(QStringLiteral("Funktion")).toInt(), 0);
    EXPECT_EQ(s->value(QStringLiteral("Betrag")).toInt(), 1234);
    EXPECT_EQ(s->value(QStringLiteral("COM")).toString(), QStringLiteral("LAN"));
    EXPECT_EQ(s->value(QStringLiteral("IP")).toString(), QStringLiteral("192.168.0.100"));
    EXPECT_EQ(s->value(QStringLiteral("Port")).toInt(), 22000);
    EXPECT_EQ(s->value(QStringLiteral("Kassedruck")).toInt(), 1);
    EXPECT_TRUE(s->contains(QStringLiteral("KasseNr")));
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(BarverkaufSpeichernTest, AChargedCardIsNotTakenForAnotherAmount) {
    Bonzeile(QStringLiteral("A"), 1, 10);
    const TKartenbeleg karte{1234, 2, QString(), QString()};
    prompts->Expect(QStringLiteral("Für diesen Beleg wurde bereits eine Kartenzahlung über € 12,34 durchgeführt."));
    const TBarverkaufErgebnis r = Speichern(TZahlknopf::Bargeld, Mit(), {}, karte);
    EXPECT_FALSE(r.Gespeichert);
    ASSERT_TRUE(r.OffeneKarte.has_value());
    EXPECT_EQ(r.OffeneKarte->BetragCent, 1234);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
}

// A TSE that records the receipt, or fails its finish with a code.
class TestTse : public TKassenTse {
public:
    int Fehlercode = 0;
    QStringList Aufrufe;
    bool InTransaktion = false;
    QSqlDatabase Db;
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {true, QString(), {}, QString()}; }
    TTransaktionStart StartTransaction(const QString& client, const QByteArray&, const QString& typ) override {
        Aufrufe << QStringLiteral("start ") + client + QLatin1Char(' ') + typ;
        return {41, 1710495000, 0};
    }
    TTransaktionEnde FinishTransaction(const QString& client, qint64 nr, const QByteArray& daten, const QString& typ) override {
        Aufrufe << QStringLiteral("finish %1 %2 %3 ").arg(client).arg(nr).arg(typ) + QString::fromUtf8(daten);
        InTransaktion = TTransaktion::InTransaction(Db);
        if (Fehlercode != 0)
            return {Fehlercode, -1, QString(), -1};
        return {0, 7, QStringLiteral("c2lnbmF0dXI="), 1710495001};
    }
    QString PublicKey() const override { return QStringLiteral("BPUBKEY"); }
    // A running TSE: asked before the card terminal, it would record.
    QString Abfragen() override { return {}; }
};

TEST_P(BarverkaufSpeichernTest, TheTseFinishIsTheLastStepInsideTheTransaction) {
    Bonzeile(QStringLiteral("A"), 1, 11.90);
    Bonzeile(QStringLiteral("B"), 1, 5.35);
    TestTse tse;
    tse.Db = Db();
    TFiskalLaufzeit f;
    f.Tse = &tse;
    const TKassenEinstellungen e = Mit([](TKassenEinstellungen& e) {
        e.KassenSichV.sw_kassensichv = true;
        e.KassenSichV.ed_kassenID2 = QStringLiteral(" KASSE7 ");
    });

    // A failed finish stores nothing and keeps the number.
    tse.Fehlercode = 3;
    const int vorher = LetzteNummer();
    prompts->Expect(QStringLiteral("TSE-Transaktion abschließen fehlgeschlagen!3"));
    EXPECT_FALSE(Speichern(TZahlknopf::Bargeld, e, f).Gespeichert);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), 0);
    EXPECT_EQ(LetzteNummer(), vorher);
    EXPECT_TRUE(tse.InTransaktion);

    // The next save first finishes what the failed one left open on the TSE, as an aborted receipt, and stores
    // it as such; then its own transaction.
    tse.Fehlercode = 0;
    tse.Aufrufe.clear();
    const TBarverkaufErgebnis r = Speichern(TZahlknopf::Bargeld, e, f);
    ASSERT_TRUE(r.Gespeichert);
    ASSERT_EQ(tse.Aufrufe.size(), 3);
    EXPECT_EQ(tse.Aufrufe[0], QStringLiteral("finish KASSE7 41 Kassenbeleg-V1 AVBelegabbruch^0.00_0.00_0.00_0.00_0.00^"));
    EXPECT_EQ(tse.Aufrufe[1], QStringLiteral("start KASSE7 Bestellung-V1"));
    EXPECT_EQ(tse.Aufrufe[2], QStringLiteral("finish KASSE7 41 Kassenbeleg-V1 Beleg^11.90_5.35_0.00_0.00_0.00^17.25:Bar"));
    EXPECT_EQ(Zeilen(QStringLiteral("TseBelegabbrueche")), 1);
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE7"), Db()), 0);
    TQuery q(Db(), QStringLiteral("select distinct JWSSignatur, JWSString, KassenID, Umsatzzaehler from Barverkaeufe"));
    q.Open();
    const QString qr = q.AsString(QStringLiteral("JWSSignatur"));
    EXPECT_EQ(qr, QStringLiteral("V0;KASSE7;Kassenbeleg-V1;Beleg^11.90_5.35_0.00_0.00_0.00^17.25:Bar;41;7;2024-03-15T09:30:00.000Z;"
                                 "2024-03-15T09:30:01.000Z;ecdsa-plain-SHA384;unixTime;c2lnbmF0dXI=;BPUBKEY"));
    EXPECT_EQ(q.AsString(QStringLiteral("JWSString")), qr);
    EXPECT_EQ(q.AsString(QStringLiteral("KassenID")), QStringLiteral("KASSE7"));
    q.Next();
    EXPECT_TRUE(q.Eof());
}

// Lines less 5 %, keyed as the till keys them (their Gesamt the till's line total): the total on screen, the
// card charge, the stored BarBetrag, the TSE's signed amounts and the RKSV amounts and turnover counter are one
// amount. 2,70 alone was shown and charged as 2,56 but stored as 2,57; with 3,10 the save refused 5,50
// against its 5,52 ("Differenz in der Kalkulation!").
TEST_P(BarverkaufSpeichernTest, ADiscountedReceiptIsShownChargedStoredAndSignedAsOneAmount) {
    const struct {
        QList<double> preise;
        double gesamt;
        const char* prozessdaten;
    } faelle[] = {{{2.70}, 2.57, "Beleg^2.57_0.00_0.00_0.00_0.00^2.57:Unbar"},
                  {{2.70, 3.10}, 5.52, "Beleg^5.52_0.00_0.00_0.00_0.00^5.52:Unbar"}};
    QList<qint64> belastet;
    RegisterKartenbruecke([&](const TKartenzahlung& z) {
        belastet << z.BetragCent;
        TKartenErgebnis r;
        r.Art = TKartenErgebnis::TArt::Bezahlt;
        r.Exitcode = 0;
        return r;
    });
    QList<TRksvSignierAuftrag> signiert;
    RegisterRksvSignierer([&](const TRksvSignierAuftrag& a) {
        signiert << a;
        return TSignJWS{true, QStringLiteral("sig.%1").arg(signiert.size()), QStringLiteral("_R1-AT1_%1").arg(a.Belegnummer)};
    });
    int kasse = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.gesamt);
        TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
        for (const double preis : f.preise)
            InsertRow(lokal->Db(), QStringLiteral("Artikelpositionen"),
                      {{"ID_Artikelposition", NextLokalPositionId(baBarverkauf, lokal->Db())}, {"Artikel", "A"}, {"ArtikelName", "A"},
                       {"Menge", 1.0}, {"Preis", preis}, {"Rabatt", 5.0}, {"Gesamt", *BonZeilenGesamt(preis, 1, 5, 0, QString())}, {"Groesse", -17}});
        const double gezeigt = ComputeBonSummeFast(QStringLiteral("0"), lokal->Db(), Db(), 1).Summen.Gesamtbetrag;
        EXPECT_DOUBLE_EQ(gezeigt, f.gesamt);
        const TBelegSummen split = Split();
        EXPECT_EQ(split.Gesamtbetrag, gezeigt);
        EXPECT_FALSE(PruefeSumme(gezeigt, split.Gesamtbetrag, TZahlknopf::Bankomat).has_value());

        // Paid by card with the TSE.
        TestTse tse;
        tse.Db = Db();
        TFiskalLaufzeit mitTse;
        mitTse.Tse = &tse;
        const TKassenEinstellungen e = Mit([](TKassenEinstellungen& e) {
            e.Zahlungsterminal.sw_terminal_zvt = true;
            e.KassenSichV.sw_kassensichv = true;
            e.KassenSichV.ed_kassenID2 = QStringLiteral("KASSE7");
        });
        ASSERT_TRUE(Speichern(TZahlknopf::Bankomat, e, mitTse).Gespeichert);
        EXPECT_EQ(belastet.last(), BetragInCent(f.gesamt));
        ASSERT_EQ(tse.Aufrufe.size(), 2);
        EXPECT_TRUE(tse.Aufrufe[1].endsWith(QLatin1String(f.prozessdaten))) << tse.Aufrufe[1].toStdString();
        TQuery q(Db(), QStringLiteral("select distinct BarBetrag from Barverkaeufe where Barverkauf_nr = :n"));
        q.Param(QStringLiteral("n"), LetzteNummer()).Open();
        EXPECT_EQ(q.AsFloat(QStringLiteral("BarBetrag")), f.gesamt);

        // Signed for RKSV: the classes' amounts and the counter of a new cash box's start receipt.
        TFiskalLaufzeit rksv;
        rksv.Startbeleg = true;
        const QString kassenId = QStringLiteral("KASSE%1").arg(++kasse);
        const TKassenEinstellungen r = Mit([&](TKassenEinstellungen& e) {
            e.Rksv.sw_rksv2017 = true;
            e.Rksv.ed_kassenID = kassenId;
        });
        ASSERT_TRUE(Speichern(TZahlknopf::Bargeld, r, rksv).Gespeichert);
        const TRksvSignierAuftrag& a = signiert.last();
        EXPECT_EQ(a.Umsatzzaehler, BetragInCent(f.gesamt));
        EXPECT_EQ(BetragInCent(a.Betraege[0] + a.Betraege[1] + a.Betraege[2] + a.Betraege[3]), BetragInCent(f.gesamt));
    }
}

TEST_P(BarverkaufSpeichernTest, TheRksvSignatureChainsToThePreviousReceipt) {
    Bonzeile(QStringLiteral("A"), 1, 12.00);
    QList<TRksvSignierAuftrag> auftraege;
    RegisterRksvSignierer([&](const TRksvSignierAuftrag& a) {
        auftraege << a;
        return TSignJWS{true, QStringLiteral("sig.%1").arg(auftraege.size()), QStringLiteral("_R1-AT1_%1").arg(a.Belegnummer)};
    });
    TFiskalLaufzeit f;
    f.KarteAktiv = true;
    f.Signaturzertifikat = QStringLiteral("ZERT");
    const TKassenEinstellungen e = Mit([](TKassenEinstellungen& e) {
        e.Rksv.sw_rksv2017 = true;
        e.Rksv.ed_kassenID = QStringLiteral("KASSE1");
    });
    // An ordinary receipt needs a signed receipt before it.
    prompts->Expect(kKeinVorherigerBeleg);
    EXPECT_FALSE(Speichern(TZahlknopf::Bargeld, e, f).Gespeichert);
    EXPECT_TRUE(auftraege.isEmpty());

    f.Startbeleg = true;
    ASSERT_TRUE(Speichern(TZahlknopf::Bargeld, e, f).Gespeichert);
    f.Startbeleg = false;
    ASSERT_TRUE(Speichern(TZahlknopf::Bargeld, e, f).Gespeichert);
    ASSERT_EQ(auftraege.size(), 2);
    EXPECT_EQ(auftraege[0].Art, rbStart);
    EXPECT_EQ(auftraege[0].Umsatzzaehler, 1200);
    EXPECT_EQ(auftraege[1].Art, rbNormal);
    EXPECT_EQ(auftraege[1].VorigeSignatur, QStringLiteral("sig.1"));
    EXPECT_EQ(auftraege[1].Umsatzzaehler, 2400);
    EXPECT_DOUBLE_EQ(auftraege[1].Betraege[0], 12.00);
    EXPECT_EQ(auftraege[1].Belegnummer, QStringLiteral("%1-2").arg(Periode()));
    EXPECT_EQ(auftraege[1].DatumZeit, QStringLiteral("2024-03-15T10:30:00"));

    // A signing that fails stores nothing.
    RegisterRksvSignierer({});
    prompts->Expect(QStringLiteral("Signierung fehlgeschlagen"));
    EXPECT_FALSE(Speichern(TZahlknopf::Bargeld, e, f).Gespeichert);
    TQuery q(Db(), QStringLiteral("select Umsatzzaehler, Signaturzertifikat from Barverkaeufe where Barverkauf_nr = 2"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Umsatzzaehler")), 2400);
    EXPECT_EQ(q.AsString(QStringLiteral("Signaturzertifikat")), QStringLiteral("ZERT"));
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 2);
}

// Two workstations saving at once: distinct numbers and position ids, stock booked once per receipt.
TEST_P(BarverkaufSpeichernTest, TwoWorkstationsNeverShareANumberOrAPositionId) {
    Bonzeile(QStringLiteral("A"), 1, 10);
    Bonzeile(QStringLiteral("B"), 1, 5);
    const TBelegSummen s = Split();
    const TBarverkaufBeleg b = Beleg(TZahlknopf::Bargeld, s);
    constexpr int kJe = 10;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        for (int i = 0; i < kJe; ++i)
            SchreibeBarverkauf(b, s, Mit(), TFiskalLaufzeit(), db, 1);
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    QSet<int> nummern, ids;
    TQuery q(Db(), QStringLiteral("select Barverkauf_nr, ID_Barverkaufspositionen from Barverkaeufe"));
    for (q.Open(); !q.Eof(); q.Next()) {
        nummern << q.AsInteger(QStringLiteral("Barverkauf_nr"));
        ids << q.AsInteger(QStringLiteral("ID_Barverkaufspositionen"));
    }
    EXPECT_EQ(ids.size(), 2 * kJe * 2);
    EXPECT_EQ(nummern.size(), 2 * kJe);
    EXPECT_EQ(LetzteNummer(), 2 * kJe);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 100.0 - 2 * kJe);
    EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), 2 * 2 * kJe);
}

// A save that finds the number row locked by the other workstation waits, then says so in German.
TEST_P(BarverkaufSpeichernTest, TheSecondWorkstationWaitsThenGetsTheLockMessage) {
    Bonzeile(QStringLiteral("A"), 1, 10);
    const TBelegSummen s = Split();
    const TBarverkaufBeleg b = Beleg(TZahlknopf::Bargeld, s);
    SetSperrWartezeit(1);
    struct Zurueck {
        ~Zurueck() { SetSperrWartezeit(120); }
    } zurueck;
    QSqlDatabase zweite = tdb->OpenSecondConnection();
    if (tdb->Dialect() == TSqlDialect::SQLite)
        PrepareSqliteSession(zweite, 1);
    else
        PrepareServerSession(zweite);
    TTransaktion erste(Db());
    NextBelegNummer(baBarverkauf, 1, b.Periode, Db());  // holds the number row
    try {
        SchreibeBarverkauf(b, s, Mit(), TFiskalLaufzeit(), zweite, 1);
        ADD_FAILURE() << "the second save did not wait for the lock";
    } catch (const EDatenbankGesperrt& e) {
        EXPECT_EQ(ExceptionMessage(e), kDatenbankGesperrt);
    }
    erste.Rollback();
    EXPECT_FALSE(TTransaktion::InTransaction(zweite));
    EXPECT_TRUE(SchreibeBarverkauf(b, s, Mit(), TFiskalLaufzeit(), zweite, 1).Nummer > 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BarverkaufSpeichernTest, AllDialects(), DialectParamName);

} // namespace
