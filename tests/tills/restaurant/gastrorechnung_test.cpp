// The headless checkout (SaveGastroRechnung): a table settled without the till on screen, its refusals and
// failures as text (never a message box), the card surcharge, the customer without VAT, the RKSV counter, the
// interim bill, its prints and the busy flag, on every database.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/report/report.h"
#include "core/report/report_template.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrotisch.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/rules/gastrorechnung.h"

#include <QCoreApplication>

namespace {

// Settles table 12 through SaveGastroRechnung and compares the returned TResult with what the
// database holds afterwards. A test lays lines with Zeile, sets lage, and calls Rechnung with a
// TAufruf in which it changes just the values it is about. The checkout fetches lage through the
// GastroRechnungLage hook, turns the lines into receipt rows, draws the number and posts to the
// cash book. Prints go to a recorder installed in SetUp, which also notes the busy flag and the
// row count at that moment. Hook, recorder and session price type outlive a fixture, so TearDown
// has to put them back.
void Exec(const QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

class GastroRechnungTest : public RulesDbTest {
protected:
    // Serves as the clock's time and as the expected time of the receipt, so the two cannot drift
    // apart.
    const QDateTime kJetzt{QDate(2025, 3, 1), QTime(12, 0, 0)};
    static constexpr int kTisch = 12;
    // The period the receipt numbers are counted in; it is also the front part of the number that
    // gets signed, as in 20250101-17.
    static constexpr int kPeriode = 20250101;

    void SetUp() override {
        RulesDbTest::SetUp();
        // After a skipped base SetUp nothing below may run, and TearDown must then not put back a
        // printer output that was never replaced.
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kJetzt);
        // The number counter starts at 16: a first stored bill gets 17, a second 18, and a refused
        // one leaves 16.
        LegeGasthausAn(Db(), 16);
        KopiereGastroVorlagen();
        // The session is shared by the whole process, so the value is set back to 0 in TearDown.
        Session().CurrentPreisart = 1;
        // The two articles have different VAT classes, which makes a bill of both a mixed one.
        Artikel(QStringLiteral("BIER"), 1);
        Artikel(QStringLiteral("SUPPE"), 2);
        lage.O.sw_kassenbuchg = true;
        GastroRechnungLage = [this] { return lage; };
        // Replaces the printer and keeps the former output for TearDown. Each print is recorded as
        // "printer|text", for example "Bondrucker|...", which lets a test check the target and the
        // content in one string.
        vorher = SetDruckerAusgabe([this](const TReportDocument& doc, const TReport& r) {
            gedruckt << r.PrinterName + QLatin1Char('|') + doc.Texts(0).join(QLatin1Char(' '));
            busyBeimDruck = SaveGastroRechnungBusy;
            // Counted during the print, because an interim bill's rows are gone again when the
            // checkout returns.
            zeilenBeimDruck = Bonzeilen();
            // Comes last, so a callback that throws leaves the print already recorded.
            if (beimDruck)
                beimDruck();
        });
    }
    void TearDown() override {
        if (!IsSkipped()) {
            SetDruckerAusgabe(vorher);
            RegisterRksvSignierer({});
        }
        // The hook captured this and must be gone before the fixture is destroyed.
        GastroRechnungLage = {};
        Session().CurrentPreisart = 0;
        uhr.reset();
        RulesDbTest::TearDown();
    }

    void Artikel(const QString& artikel, int mwst) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", artikel}, {"Name_AR", QString(QStringLiteral("Name ") + artikel)},
                                                         {"MWST", mwst}});
    }
    // A negative abrechnen means the whole quantity is to be paid: Zeile(1, "BIER", 4.00, 2) gives
    // Menge 2, MengeAbrechnen 2 and Gesamt 8.00. Zero is kept as zero, which is a line that is not
    // ticked.
    void Zeile(int pos, const QString& artikel, double preis, double menge = 1, double abrechnen = -1) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", kTisch}, {"Position_X", pos}, {"Artikel", artikel},
                                                             {"ArtikelName", artikel}, {"Preis", preis}, {"PreisOriginal", preis},
                                                             {"Menge", menge}, {"MengeAbrechnen", abrechnen < 0 ? menge : abrechnen},
                                                             {"Rabatt", 0.0}, {"Gesamt", preis * menge}, {"ZeitStempel", kJetzt}});
    }
    // The arguments as the print-job server passes them for a phone's bill of table 12.
    struct TAufruf {
        // Kassa and HilfszettelKassa differ on purpose of the checks: a stored receipt must show
        // till 2, an interim bill the number -5, so a mix-up of the two is seen.
        int AngNr = 3, Kunde = 0, Firma = 1, Tisch = kTisch, Kassa = 2, HilfszettelKassa = 5, Zahlungsart = 0;
        QString Bezeichnung = QStringLiteral("Fenster"), Angestellte = QStringLiteral("Anna");
        bool MitMwst = true;
        // With 0 copies nothing may reach the printer; tests about printing set their own number.
        int Kopien = 0;
        QString Drucker = QStringLiteral("Bondrucker");
        bool Hilfszettel = false, Statistik = false;
        int Lagerort = -17;
        bool Entblocken = true;
        int Sortierung = 0;
        bool SatzTyp = false;
        // The stamp is one minute before the clock's 12:00, so finding it in the rows proves that
        // the caller's value was stored and not the current time. The blanks around KASSE1 must be
        // trimmed away.
        QString Stempel = QStringLiteral("20250301115900123"), KassenID = QStringLiteral(" KASSE1 ");
        bool RksvMobil = false;
    };
    // Rechnung({}) is the plain bill with all defaults.
    TResult Rechnung(const TAufruf& a) {
        TResult r;
        // The result is filled with a false success and an old text first; a checkout that forgot
        // to reset it would be noticed in the refusal tests and in the successful ones.
        r.Ok = true;  // the checkout clears what the caller left in it
        r.Fehlertext = QStringLiteral("alt");
        // The arguments go by position, and many neighbours are of the same type, so a swapped
        // pair would compile. Keep this order in step with the declaration.
        SaveGastroRechnung(a.AngNr, a.Kunde, a.Firma, a.Tisch, a.Kassa, a.HilfszettelKassa, a.Zahlungsart, a.Bezeichnung, a.Angestellte,
                           a.MitMwst, a.Kopien, a.Drucker, QString(), QString(), a.Hilfszettel, a.Statistik, a.Lagerort, a.Entblocken,
                           a.Sortierung, a.SatzTyp, a.Stempel, a.KassenID, a.RksvMobil, r, Db());
        return r;
    }
    int LetzteNummer() { return LetzteNummerGastro(Db()); }
    // Counts rows, not receipts: a bill of two lines gives 2.
    int Bonzeilen(const QString& where = QStringLiteral("1 = 1")) { return CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), where); }
    int Tischzeilen() { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = %1").arg(kTisch)); }
    // The 12 in the text is kTisch and has to change with it. True needs exactly one blocked row
    // for the table.
    bool Geblockt() { return CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 12 and Geblockt = 1")) == 1; }
    // Checks the three places a stored bill leaves traces in: receipt rows, number counter and
    // cash book. It expects the untouched start state, so it does not suit a test that stored
    // something before.
    void NichtsGespeichert() {
        EXPECT_EQ(Bonzeilen(), 0);
        EXPECT_EQ(LetzteNummer(), 16);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 0);
    }

    // Read by the hook at the time of the checkout, so changes made before Rechnung take effect.
    TGastroStornoLage lage;
    std::unique_ptr<FixedClock> uhr;
    TDruckerAusgabe vorher;
    QStringList gedruckt;
    bool busyBeimDruck = false;
    // Stays -1 as long as nothing was printed, which tells "no print" from "print with no rows".
    int zeilenBeimDruck = -1;
    std::function<void()> beimDruck;
};

// Two lines make 2 x 4.00 + 6.50 = 14.50. That total stands on both receipt rows, not the amount
// of the single line.
TEST_P(GastroRechnungTest, APhonesBillIsStoredWithTheCallersValuesAndEmptiesTheTable) {
    Zeile(1, QStringLiteral("BIER"), 4.00, 2);
    Zeile(2, QStringLiteral("SUPPE"), 6.50);
    Exec(Db(), QStringLiteral("update GastroPositionen set TransactionID = 'T-9', Lieferservice = 'Tür 3' where Position_X = 2"));
    // Blocked beforehand, as the phone's table would be; otherwise the check for the release would
    // pass without one.
    Exec(Db(), QStringLiteral("update GastroObjekte set Geblockt = 1"));
    const TResult r = Rechnung({});
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.Fehlertext.isEmpty()) << r.Fehlertext.toStdString();
    EXPECT_EQ(r.Firma, 1);
    EXPECT_EQ(r.Periode, kPeriode);
    EXPECT_EQ(r.Nummer, 17);
    EXPECT_EQ(r.Zeitpunkt1, kJetzt);
    EXPECT_EQ(LetzteNummer(), 17);
    EXPECT_FALSE(SaveGastroRechnungBusy);
    EXPECT_FALSE(Geblockt());
    EXPECT_EQ(Tischzeilen(), 0);
    EXPECT_TRUE(gedruckt.isEmpty()) << "no copies asked";

    TQuery q(Db(), QStringLiteral("select * from BarverkaeufeGastro order by Position_X"));
    q.Open();
    // Counted because the checks in the loop would all be skipped on an empty result, and the test
    // would pass with nothing stored.
    int zeilen = 0;
    for (; !q.Eof(); q.Next(), ++zeilen) {
        EXPECT_EQ(q.AsInteger(QStringLiteral("Barverkauf_nr")), 17);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Kassa")), 2);
        EXPECT_EQ(q.AsInteger(QStringLiteral("AngNr")), 3);
        EXPECT_EQ(q.AsString(QStringLiteral("Angestellte")), QStringLiteral("Anna"));
        EXPECT_EQ(q.AsString(QStringLiteral("Benutzer")), QStringLiteral("Anna")) << "the fiscal user is the waiter";
        EXPECT_EQ(q.AsString(QStringLiteral("Tischbezeichnung")), QStringLiteral("Fenster"));
        EXPECT_EQ(q.AsString(QStringLiteral("DatumUhrzeitString")), QStringLiteral("20250301115900123"));
        EXPECT_EQ(q.AsString(QStringLiteral("KassenID")), QStringLiteral("KASSE1"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("SatzTyp")), 0);
        EXPECT_EQ(q.AsInteger(QStringLiteral("KundeBruttoNetto")), 0);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusserhausMwSt")), -1.0);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 14.50);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag2")), 0.0);
    }
    EXPECT_EQ(zeilen, 2);
    EXPECT_EQ(Bonzeilen(QStringLiteral("Position_X = 2 and TransactionID = 'T-9' and Lieferservice = 'Tür 3'")), 1);
    EXPECT_EQ(Bonzeilen(QStringLiteral("Position_X = 1 and Menge = 2")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro"), QStringLiteral("Vorgang = 'Kassenverkauf'")), 2);
}

TEST_P(GastroRechnungTest, AnEmptyTableIsRefusedAndStillUnblockedAndFree) {
    for (bool entblocken : {true, false}) {
        SCOPED_TRACE(entblocken);
        // Set anew in each pass, since the first pass has released the table.
        Exec(Db(), QStringLiteral("update GastroObjekte set Geblockt = 1"));
        TAufruf a;
        a.Entblocken = entblocken;
        const TResult r = Rechnung(a);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Fehlertext, QStringLiteral("keine Artikelpositionen zu speichern!"));
        // The refusal comes before a number is drawn, so the result names neither number nor firm.
        EXPECT_EQ(r.Nummer, 0);
        EXPECT_EQ(r.Firma, 0);
        EXPECT_FALSE(SaveGastroRechnungBusy);
        // The release follows the caller's wish even on a refusal: with Entblocken the table is
        // free, without it the block stays.
        EXPECT_EQ(Geblockt(), !entblocken);
        NichtsGespeichert();
    }
}

TEST_P(GastroRechnungTest, RefusalsBeforeTheTransactionWriteNothing) {
    // Each case has a name for the trace, a step that breaks one precondition, and the beginning
    // of the message expected for it.
    const struct {
        const char* name;
        std::function<void(TAufruf&)> vorher;
        const char* meldung;
    } faelle[] = {
        {"unknown customer", [](TAufruf& a) { a.Kunde = 77; }, "eingegebener Kunde wurde nicht gefunden"},
        {"unknown firm",
         [this](TAufruf& a) {
             a.Firma = 2;
             // Firm 2 gets its customer 0, so the customer is found and the refusal comes from the
             // missing firm.
             InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 2}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
         },
         "Firma nicht gefunden!\rüberprüfen sie die Firmeneingabe."},
        {"no numbers for the period", [this](TAufruf&) { Exec(Db(), QStringLiteral("delete from BarverkaufNummernGastro")); },
         "Periode existiert nicht!"},
        {"no VAT rates", [this](TAufruf&) { Exec(Db(), QStringLiteral("delete from MWST")); }, "MWST existiert nicht!"},
        {"nothing ticked", [this](TAufruf&) { Exec(Db(), QStringLiteral("update GastroPositionen set MengeAbrechnen = 0")); },
         "Keine Positionen zum Abrechnen angehakt!"},
        {"RKSV and TSE together",
         [this](TAufruf&) { lage.O.sw_rksv2017 = lage.O.sw_kassensichv = true; },
         "Es kann nicht RKSV und KassenSichV"},
        {"RKSV card not ready",
         [this](TAufruf&) {
             lage.O.sw_rksv2017 = true;
             // RKSV alone is no refusal; together with a card reader at 0 it is.
             lage.Fiskal.KartenleserTrust = 0;
         },
         "Fehlerhafter Kartenleser oder Karte!"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The cases change or empty these tables, so they are cleared and filled again in each
        // pass; otherwise one case's damage would cause the next one's refusal.
        for (const char* t : {"GastroPositionen", "BarverkaufNummernGastro", "MWST", "Kundenstamm"})
            Exec(Db(), QStringLiteral("delete from ") + QLatin1String(t));
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                               {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_BV_Nummer", 16}});
        Zeile(1, QStringLiteral("BIER"), 4.00);
        TAufruf a;
        // Switches of the case before must not remain: RKSV and TSE set together would refuse
        // every later bill.
        lage = {};
        lage.O.sw_kassenbuchg = true;
        // Runs after the rebuild and before the checkout, as it may change the arguments, lage or
        // the tables.
        f.vorher(a);
        const TResult r = Rechnung(a);
        EXPECT_FALSE(r.Ok);
        // Compared by its beginning, since a message may go on after the part listed. fromUtf8 is
        // needed for the umlaut in the char literal.
        EXPECT_TRUE(r.Fehlertext.startsWith(QString::fromUtf8(f.meldung))) << r.Fehlertext.toStdString();
        EXPECT_EQ(r.Nummer, 0);
        EXPECT_EQ(Bonzeilen(), 0);
        // The guest's line must still be on the table, so the bill can be tried again.
        EXPECT_EQ(Tischzeilen(), 1);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 0);
        EXPECT_FALSE(SaveGastroRechnungBusy);
    }
}

TEST_P(GastroRechnungTest, TheCreditCardSurchargeIsALineOfItsOwnOnTheReceipt) {
    Zeile(1, QStringLiteral("SUPPE"), 20.00);
    // 3 percent of 20.00 is 0.60, so the receipt comes to 20.60. The other card's 5 percent would
    // give 1.00 and 21.00.
    lage.O.AufschlagKreditkarte = 3;
    lage.O.AufschlagBankomatkarte = 5;  // not the card paid with
    TAufruf a;
    a.Zahlungsart = 2;
    const TResult r = Rechnung(a);
    ASSERT_TRUE(r.Ok) << r.Fehlertext.toStdString();
    TQuery q(Db(), QStringLiteral("select * from BarverkaeufeGastro where Artikel = 'KREDITKARTE'"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 0.60);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 20.60);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Zahlungsart")), 2);
    TQuery n(Db(), QStringLiteral("select Name_AR from Artikelstamm where Artikel = 'KREDITKARTE'"));
    n.Open();
    EXPECT_EQ(n.AsString(QStringLiteral("Name_AR")), QStringLiteral("für Kreditkartenzahlung"));
    // The soup and the surcharge, nothing else.
    EXPECT_EQ(Bonzeilen(), 2);
    EXPECT_EQ(Bonzeilen(QStringLiteral("Artikel = 'BANKOMATKARTE'")), 0);
    // The surcharge has to leave the table together with the guest's line.
    EXPECT_EQ(Tischzeilen(), 0);
}

TEST_P(GastroRechnungTest, AFailureAfterTheNumberWasDrawnStoresNothingButNamesTheNumber) {
    Zeile(1, QStringLiteral("BIER"), 4.00);
    Zeile(2, QStringLiteral("SUPPE"), 6.50);
    // Payment type 1 with this surcharge adds a third line to the table during the checkout, so
    // the rollback has something to take away there.
    lage.O.AufschlagBankomatkarte = 2;
    // the cash book cannot take the posting, the last step before the commit
    Exec(Db(), QStringLiteral("drop table KassenbuchGastro"));
    TAufruf a;
    a.Zahlungsart = 1;
    const TResult r = Rechnung(a);
    EXPECT_FALSE(r.Ok);
    // The result keeps the number that was drawn, while the counter below is back at 16, so that
    // 17 is free for the next bill.
    EXPECT_EQ(r.Nummer, 17);
    EXPECT_EQ(r.Periode, kPeriode);
    EXPECT_EQ(r.Firma, 1);
    EXPECT_TRUE(r.Fehlertext.startsWith(QStringLiteral("Ein Fehler ist aufgetreten!\rFehler: "))) << r.Fehlertext.toStdString();
    // Between this ending and the beginning checked above stands the database's own error text,
    // which differs by dialect and is therefore not compared.
    EXPECT_TRUE(r.Fehlertext.endsWith(QStringLiteral("\rTransaktion wurde zurückgesetzt."))) << r.Fehlertext.toStdString();
    EXPECT_EQ(Bonzeilen(), 0);
    EXPECT_EQ(LetzteNummer(), 16);
    EXPECT_EQ(Tischzeilen(), 2) << "the lines stay, the surcharge line is gone again";
    EXPECT_FALSE(SaveGastroRechnungBusy);
    // The log entry is found although the transaction was rolled back, so it must not be written
    // as part of it.
    TQuery p(Db(), QStringLiteral("select Aufzeichnung from Protokoll where Aufzeichnung like 'Fehler Gastrorechnungspeicherung: %'"));
    p.Open();
    ASSERT_FALSE(p.IsEmpty());
    // The database's error text can be long; the log entry is held to 150 characters.
    EXPECT_LE(p.AsString(QStringLiteral("Aufzeichnung")).size(), 150);
}

TEST_P(GastroRechnungTest, ACustomerWithoutVatPaysNetAndKeepsTheArticleRateOnTheRows) {
    Zeile(1, QStringLiteral("BIER"), 12.00);
    TAufruf a;
    // At 20 percent, 12.00 / 1.20 = 10.00 is to be paid. The rows keep the 20 percent as the
    // article's rate, while the VAT amount is 0.
    a.MitMwst = false;
    const TResult r = Rechnung(a);
    ASSERT_TRUE(r.Ok) << r.Fehlertext.toStdString();
    TQuery q(Db(), QStringLiteral("select * from BarverkaeufeGastro"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("KundeBruttoNetto")), 1);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MwStProzent")), 20.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("ArtikelMwSt")), 20.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MWSTABetrag")), 0.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 10.00) << "12.00 gross is 10.00 net";
}

TEST_P(GastroRechnungTest, TheRksvRevenueCounterGrowsByTheReceiptsCents) {
    lage.O.sw_rksv2017 = true;
    lage.O.ed_kassenID = QStringLiteral("KASSE1");
    lage.O.ZertifikatSeriennummerHex = QStringLiteral("1a2b");
    lage.Fiskal.KartenleserTrust = 1;
    QList<TRksvSignierAuftrag> auftraege;
    // Returns numbered signatures, SIG1 for the first job, so a row shows which job signed it. The
    // list is held by reference and must exist as long as something is signed.
    RegisterRksvSignierer([&](const TRksvSignierAuftrag& s) {
        auftraege << s;
        return TSignJWS{true, QStringLiteral("SIG%1").arg(auftraege.size()), QStringLiteral("_R1-AT1_KASSE1_%1").arg(auftraege.size())};
    });
    // the chain's earlier receipt: 5000 cents so far
    InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"), {{"ID_Barverkaufspositionen", 1}, {"Firma", 1}, {"Periode_bv", kPeriode},
                                                           {"Barverkauf_nr", 16}, {"Kassa", 1}, {"Artikel", "BIER"}, {"Erfassung", kJetzt.addSecs(-60)},
                                                           {"KassenID", "KASSE1"}, {"JWSString", "_R1-AT1_KASSE1_0"}, {"JWSSignatur", "SIG0"},
                                                           {"Umsatzzaehler", 5000}});
    // 12.34 is 1234 cents, which takes the counter from 5000 to 6234.
    Zeile(1, QStringLiteral("BIER"), 12.34);
    const TResult r = Rechnung({});
    ASSERT_TRUE(r.Ok) << r.Fehlertext.toStdString();
    // Guards the index below, and shows that one bill is signed once.
    ASSERT_EQ(auftraege.size(), 1);
    EXPECT_EQ(auftraege[0].Umsatzzaehler, 5000 + 1234);
    EXPECT_EQ(auftraege[0].Belegnummer, QStringLiteral("20250101-17"));
    // The earlier receipt was made on till 1 and this one on till 2, yet the chain goes on,
    // because both carry the KassenID KASSE1.
    EXPECT_EQ(auftraege[0].VorigeSignatur, QStringLiteral("SIG0"));
    EXPECT_EQ(auftraege[0].ZertifikatSeriennummerHex, QStringLiteral("1a2b")) << "the serial the till signs with";
    EXPECT_EQ(Bonzeilen(QStringLiteral("Barverkauf_nr = 17 and Umsatzzaehler = 6234 and JWSString = '_R1-AT1_KASSE1_1'")), 1);
}

TEST_P(GastroRechnungTest, TheInterimBillIsPrintedUnderMinusTheMobileTillAndLeavesNoRows) {
    Zeile(1, QStringLiteral("BIER"), 4.00);
    // the previous interim bill of mobile till 5, and one of till 2 that stays
    for (int kassa : {5, 2})
        InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"), {{"ID_Barverkaufspositionen", 900 + kassa}, {"Firma", 1}, {"Periode_bv", kPeriode},
                                                               {"Barverkauf_nr", -kassa}, {"Kassa", kassa}, {"Artikel", "BIER"}});
    TAufruf a;
    a.Hilfszettel = true;
    a.Kopien = 1;
    const TResult r = Rechnung(a);
    ASSERT_TRUE(r.Ok) << r.Fehlertext.toStdString();
    // Minus HilfszettelKassa, which is 5, and not minus Kassa, which is 2.
    EXPECT_EQ(r.Nummer, -5);
    ASSERT_EQ(gedruckt.size(), 1);
    EXPECT_TRUE(gedruckt[0].startsWith(QStringLiteral("Bondrucker|"))) << gedruckt[0].toStdString();
    EXPECT_TRUE(gedruckt[0].contains(QStringLiteral("HILFSZETTEL"))) << gedruckt[0].toStdString();
    // Had the old interim bill of till 5 still been there, this would be 3: it is removed before
    // the new one is written.
    EXPECT_EQ(zeilenBeimDruck, 2) << "its row and till 2's";
    // The new row is needed for the print and is deleted after it, so no interim bill is left in
    // the receipts.
    EXPECT_EQ(Bonzeilen(QStringLiteral("Barverkauf_nr = -5")), 0);
    EXPECT_EQ(Bonzeilen(QStringLiteral("Barverkauf_nr = -2")), 1);
    EXPECT_EQ(LetzteNummer(), 16);
    // Nothing was paid: the line stays for the real bill, and no number is used up.
    EXPECT_EQ(Tischzeilen(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 0);
}

TEST_P(GastroRechnungTest, CopiesArePrintedAfterTheCommitWhileTheCheckoutIsBusy) {
    Zeile(1, QStringLiteral("BIER"), 4.00);
    TAufruf a;
    a.Kopien = 2;
    a.SatzTyp = true;
    bool gelaufen = false;
    // Called from the recorder, in the middle of Rechnung and once for each of the two copies, so
    // the wait is asked for twice.
    beimDruck = [&] {
        // a second caller meanwhile waits for the end, from the event loop
        NachGastroRechnung(QStringLiteral("Test gescheitert"), [&] { gelaufen = true; });
        // Must not run at once, since the checkout is still busy at this point.
        EXPECT_FALSE(gelaufen);
    };
    const TResult r = Rechnung(a);
    ASSERT_TRUE(r.Ok) << r.Fehlertext.toStdString();
    EXPECT_EQ(gedruckt.size(), 2);
    EXPECT_TRUE(busyBeimDruck);
    // Even after the checkout has returned, the waiting call needs the event loop to come round.
    EXPECT_FALSE(gelaufen);
    // Gives up after three rounds, so a call that got lost fails the check and does not block the
    // test.
    for (int i = 0; i < 3 && !gelaufen; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(gelaufen);
    EXPECT_EQ(Bonzeilen(QStringLiteral("SatzTyp = 1")), 1);
    for (const QString& g : gedruckt)
        EXPECT_TRUE(g.contains(QStringLiteral("Beleg"))) << g.toStdString();

    // a printer that refuses leaves the stored receipt and says so
    Zeile(1, QStringLiteral("SUPPE"), 6.50);
    // Thrown inside the print, after the commit, so it can no longer undo the receipt.
    beimDruck = [] { throw EReportFehler(QStringLiteral("Der Drucker hat den Auftrag abgelehnt.")); };
    const TResult s = Rechnung({.Kopien = 1});
    // A failed print is no failed bill: Ok stays true and the trouble is told in Hinweis, so that
    // the caller does not settle again.
    EXPECT_TRUE(s.Ok) << s.Fehlertext.toStdString();
    // The first bill took 17, and the refused print did not cost this one its number 18.
    EXPECT_EQ(s.Nummer, 18);
    EXPECT_TRUE(s.Hinweis.contains(QStringLiteral("nicht gedruckt"))) << s.Hinweis.toStdString();
    EXPECT_EQ(Bonzeilen(QStringLiteral("Barverkauf_nr = 18")), 1);
}

} // namespace

// Stands outside the unnamed namespace, whose names are still visible in this source file. The
// tests are run once for each dialect from AllDialects.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroRechnungTest, AllDialects(), DialectParamName);
