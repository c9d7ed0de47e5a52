// The storno of a stored receipt: the mirror rows, stock, statistics and cash book in one transaction, the
// RKSV signature as a cancellation checked by the independent verifier, the refusals, and the till's dialog.

#include "tills/testtse.h"
#include "barverkaufstest.h"
#include "dep_pruefer.h"
#include "rksvtest.h"

#include "core/session.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/depexport.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/rksvsignatur.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/fenstergrid.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/retail/barverkaufstornolage.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QFile>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

// A TSE whose finish answers with a code.
class StornoTse : public TTestTseBasis {
public:
    int Fehlercode = 0;
    int Abschluesse = 0;
    QStringList Starttypen;
    std::function<void()> NachAbschluss;  // runs inside the storno's transaction, after the TSE finished
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {true, QString(), {}, QString()}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString& typ) override {
        Starttypen << typ;
        return {5, 1710495000, 0};
    }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray&, const QString&) override {
        ++Abschluesse;
        if (Fehlercode != 0)
            return {Fehlercode, -1, QString(), -1};
        if (NachAbschluss)
            NachAbschluss();
        return {0, 9, QStringLiteral("c2ln"), 1710495001};
    }
};

class BarverkaufStornoTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        // Receipt 17 of the period: A ×2 and C ×5 at 19 %, B ×1 at 7 %.
        TQuery(Db(), QStringLiteral("update BarverkaufNummern set Letzte_BV_Nummer = 16 where Firma = 1 and Periode = :p"))
            .Param(QStringLiteral("p"), Periode())
            .ExecSQL();
    }
    void TearDown() override {
        RegisterRksvSignierer({});
        BarverkaufTest::TearDown();
    }

    // The RKSV settings and card of a till whose signing tool is the stand-in, with the program's signing.
    void RksvEin(TKassenEinstellungen& e, TFiskalLaufzeit& f) {
        tool = std::make_unique<TRksvStandIn>();
        RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(), a); });
        const TRksvWerkzeug w;
        aes = tool->AesSchluessel();
        e.Rksv.sw_rksv2017 = true;
        e.Rksv.ed_kassenID = QStringLiteral("KASSE1");
        e.Rksv.ed_benutzerschluessel = aes;
        e.Rksv.ed_zda = w.ZdaID().Text;
        e.Rksv.ed_zertifikatseriennummerhex = w.ZertifikatseriennummerHex().Text;
        f.KarteAktiv = true;
        f.Signaturzertifikat = w.Signaturzertifikat().Text;
        f.Zertifizierungsstellen = w.Zertifizierungsstellen().Text;
    }
    TBarverkaufNummer Verkaufe17(const TKassenEinstellungen& e, const TFiskalLaufzeit& f = TFiskalLaufzeit(),
                                 TZahlknopf knopf = TZahlknopf::Bargeld) {
        TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
        Bonzeile(QStringLiteral("A"), 2, 10);
        Bonzeile(QStringLiteral("B"), 1, 5);
        Bonzeile(QStringLiteral("C"), 5, 2.5);
        const TBarverkaufErgebnis r = Speichern(knopf, e, f);
        EXPECT_TRUE(r.Gespeichert);
        return r.Beleg;
    }
    static TStornoLage Lage(const TKassenEinstellungen& e, const TFiskalLaufzeit& f = TFiskalLaufzeit()) {
        TStornoLage l;
        l.E = e;
        l.Fiskal = f;
        return l;
    }
    TStornoQuelle Quelle(int nummer) { return {1, Periode(), nummer}; }
    // KassenSichV on, client "KASSE7".
    static TKassenEinstellungen MitTse() {
        return Mit([](TKassenEinstellungen& e) {
            e.KassenSichV.sw_kassensichv = true;
            e.KassenSichV.ed_kassenID2 = QStringLiteral("KASSE7");
        });
    }
    struct TStand {
        int Zeilen, Nummer, Kassenbuch, Statistik;
        double A, B;
        bool operator==(const TStand&) const = default;
    };
    TStand Stand() {
        return {Zeilen(QStringLiteral("Barverkaeufe")), LetzteNummer(), Zeilen(QStringLiteral("KassenbuchShop")),
                Zeilen(QStringLiteral("Artikelstatistik")), Bestand(QStringLiteral("A")), Bestand(QStringLiteral("B"))};
    }
    double Statistik(const QString& spalte, const QString& artikel) {
        TQuery q(Db(), QStringLiteral("select sum(") + spalte + QStringLiteral(") as M from Artikelstatistik where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        return q.AsFloat(QStringLiteral("M"));
    }

    std::unique_ptr<TRksvStandIn> tool;
    QString aes;
};

TEST_P(BarverkaufStornoTest, TheStornoMirrorsEveryRowAndGivesEverythingBack) {
    const TKassenEinstellungen e = Mit([](TKassenEinstellungen& e) { e.Einstellungen1.cb_statistik = true; });
    ASSERT_EQ(Verkaufe17(e).Nummer, 17);
    // The rates change before the storno: it takes back what the sale booked.
    Saetze(20, 10, 13, 0);
    const QDateTime zeit(QDate(2024, 3, 15), QTime(18, 5));
    const TBarverkaufNummer s = SchreibeBarverkaufStorno(Quelle(17), zeit, Lage(e), Db());
    EXPECT_EQ(s.Nummer, 18);
    EXPECT_EQ(s.Periode, Periode());
    EXPECT_EQ(LetzteNummer(), 18);

    TQuery q(Db(), QStringLiteral("select * from Barverkaeufe where Barverkauf_nr = 18 order by ID_Barverkaufspositionen"));
    q.Open();
    const double mengen[] = {-2, -1, -5};
    for (int i = 0; i < 3; ++i, q.Next()) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.AsInteger(QStringLiteral("Position_X")), i + 1);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), mengen[i]);
        EXPECT_EQ(q.AsString(QStringLiteral("Hinweis")), QStringLiteral("Storno von Barverkauf Nr. 17"));
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Erfassung")), zeit);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Periode_bv")), Periode());
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 0);
        // The receipt's total and split, negated; prices stay as sold.
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), -37.50);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MWSTABetrag")), -5.19);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("NettoBBetrag")), -4.67);
        EXPECT_GT(q.AsFloat(QStringLiteral("Preis")), 0);
    }
    EXPECT_TRUE(q.Eof());
    // Stock back, statistics back to nothing sold, and one negative cash-book line per class with a net amount.
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 100.0);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("B")), 50.0);
    for (const char* artikel : {"A", "B", "C"}) {
        EXPECT_NEAR(Statistik(QStringLiteral("Menge"), QString::fromLatin1(artikel)), 0.0, 1e-9) << artikel;
        EXPECT_NEAR(Statistik(QStringLiteral("Nettoerloes"), QString::fromLatin1(artikel)), 0.0, 1e-9) << artikel;
    }
    TQuery k(Db(), QStringLiteral("select Vorgang, EinnahmenBrutto, Belegnummer from KassenbuchShop where Vorgang = :v order by "
                                  "EinnahmenBrutto"));
    k.Param(QStringLiteral("v"), kKassenverkaufStorno).Open();
    QList<double> brutto;
    for (; !k.Eof(); k.Next()) {
        EXPECT_EQ(k.AsString(QStringLiteral("Belegnummer")), QStringLiteral("18"));
        brutto << k.AsFloat(QStringLiteral("EinnahmenBrutto"));
    }
    EXPECT_EQ(brutto, (QList<double>{-32.50, -5.00}));
    EXPECT_EQ(kassenbuchImOffenen, (QList<bool>{true, true}));
}

// A receipt of a closed day is cancelled by an open storno and replaced by an open receipt: both wait for the
// next day closing, and the closed day keeps exactly what was closed.
TEST_P(BarverkaufStornoTest, TheStornoOfAClosedReceiptIsOpenForTheNextClosing) {
    const TKassenEinstellungen e = Mit();
    ASSERT_EQ(Verkaufe17(e).Nummer, 17);
    TTagesabrechnungAuftrag a;
    a.Firma = 1;
    a.Kassa = 1;
    a.Datum = QDateTime(QDate(2024, 3, 15), QTime(20, 0));
    a.SteuerID = QStringLiteral("Muster;Gasse 1;;1010 Wien;DE;1;KASSE1;");
    const int tag = SchreibeTagesabrechnung(a, Db()).Nummer;
    ASSERT_GT(tag, 0);
    const QDateTime zeit(QDate(2024, 3, 16), QTime(9, 0));
    const TBarverkaufNummer storno = SchreibeBarverkaufStorno(Quelle(17), zeit, Lage(e), Db());
    const TBarverkaufNummer neu = SchreibeBarverkaufNeu(Quelle(17), 1, zeit, Lage(e), Db());
    TQuery q(Db(), QStringLiteral("select Barverkauf_nr, Status, TagesabrechnungNummer, Anfangsbestand from Barverkaeufe order by "
                                  "ID_Barverkaufspositionen"));
    int zeilen = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++zeilen) {
        const int nr = q.AsInteger(QStringLiteral("Barverkauf_nr"));
        SCOPED_TRACE(nr);
        const bool alt = nr == 17;
        EXPECT_TRUE(alt || nr == storno.Nummer || nr == neu.Nummer);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), alt ? 1 : 0);
        EXPECT_EQ(q.AsInteger(QStringLiteral("TagesabrechnungNummer")), alt ? tag : 0);
        if (!alt) {
            EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Anfangsbestand")), 0.0);
        }
    }
    EXPECT_EQ(zeilen, 9);
    // The next closing takes the storno and the new receipt.
    a.Datum = QDateTime(QDate(2024, 3, 16), QTime(20, 0));
    EXPECT_EQ(SchreibeTagesabrechnung(a, Db()).Zeilen, 6);
}

// A cancelled receipt cannot be cancelled again, a storno never, a card receipt with a negative total not at
// all: each refusal leaves every table and the number as they were.
TEST_P(BarverkaufStornoTest, RefusalsWriteNothing) {
    const TKassenEinstellungen e = Mit();
    Verkaufe17(e);
    SchreibeBarverkaufStorno(Quelle(17), Now(), Lage(e), Db());
    // A card receipt with a negative total (a return paid back by card).
    InsertRow(Db(), QStringLiteral("Barverkaeufe"),
              {{"ID_Barverkaufspositionen", 900}, {"Firma", 1}, {"Periode_bv", Periode()}, {"Barverkauf_nr", 40}, {"Position_X", 1},
               {"Artikel", "A"}, {"Menge", -1.0}, {"BarBetrag", -10.0}, {"Zahlungsart", 1}, {"Erfassung", Now()}});
    const struct {
        int nummer;
        QString meldung;
    } faelle[] = {{17, kBereitsStorniert}, {18, kStornoNichtStornierbar}, {40, kKartenstornoNegativ}, {99, QStringLiteral("nicht gefunden")}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        const TStand vorher = Stand();
        prompts->Expect(f.meldung);
        EXPECT_FALSE(RunInTransaction(Db(), QStringLiteral("Barverkaufstorno"),
                                      [&] { SchreibeBarverkaufStorno(Quelle(f.nummer), Now(), Lage(e), Db()); }));
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_TRUE(Stand() == vorher);
        EXPECT_FALSE(TTransaktion::InTransaction(Db()));
    }
}

// RKSV: the storno is signed as a cancellation ("U1RP"), chained to the receipt before it, and its total lowers
// the counter; the cash box's export verifies with the storno in it.
TEST_P(BarverkaufStornoTest, TheRksvStornoIsACancellationInTheChain) {
    TKassenEinstellungen e = Mit();
    TFiskalLaufzeit f;
    RksvEin(e, f);
    f.Startbeleg = true;
    TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
    Bonzeile(QStringLiteral("C"), 1, 0);
    ASSERT_TRUE(Speichern(TZahlknopf::Bargeld, e, f).Gespeichert);
    f.Startbeleg = false;
    ASSERT_EQ(Verkaufe17(e, f).Nummer, 18);
    ASSERT_EQ(SchreibeBarverkaufStorno(Quelle(18), Now(), Lage(e, f), Db()).Nummer, 19);

    TQuery q(Db(), QStringLiteral("select JWSString, Umsatzzaehler, KassenID, Signaturzertifikat from Barverkaeufe where "
                                  "Barverkauf_nr = 19"));
    q.Open();
    const QStringList felder = q.AsString(QStringLiteral("JWSString")).split(QLatin1Char('_'));
    ASSERT_EQ(felder.size(), 13);
    EXPECT_EQ(felder[3], QStringLiteral("%1-19").arg(Periode()));
    EXPECT_EQ(felder[5], QStringLiteral("-32,50"));
    EXPECT_EQ(felder[6], QStringLiteral("-5,00"));
    EXPECT_EQ(felder[10], QStringLiteral("U1RP"));
    EXPECT_EQ(q.AsLargeInt(QStringLiteral("Umsatzzaehler")), 0);
    EXPECT_EQ(q.AsString(QStringLiteral("KassenID")), QStringLiteral("KASSE1"));
    EXPECT_EQ(q.AsString(QStringLiteral("Signaturzertifikat")), f.Signaturzertifikat);

    const TDepExport x = SchreibeDepExport(DepDatei(QDate(2024, 3, 15), QDate(2024, 3, 15)), 1, QStringLiteral("KASSE1"),
                                           QDate(2024, 3, 15), QDate(2024, 3, 15), TBonTabelle::Barverkaeufe, Db());
    QFile datei(x.Datei);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const TDepBefund b = PruefeDep(datei.readAll(), QStringLiteral("KASSE1"), QByteArray::fromBase64(aes.toLatin1()));
    EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.Belege, 3);
    EXPECT_EQ(b.Start, 1);
    EXPECT_EQ(b.Storno, 1);
    EXPECT_EQ(b.Umsatz, 0);
}

// A signature or a TSE finish that fails in the middle leaves no storno row, stock, cash-book or statistics
// change and no used number.
TEST_P(BarverkaufStornoTest, AFailingFiscalStepLeavesNothing) {
    StornoTse tse;
    const struct {
        const char* name;
        std::function<void(TKassenEinstellungen&, TFiskalLaufzeit&)> fiskal;
        std::function<void()> scheitern;
        QString meldung;
    } faelle[] = {
        {"signing tool fails", [this](TKassenEinstellungen& e, TFiskalLaufzeit& f) { RksvEin(e, f); },
         [] { RegisterRksvSignierer([](const TRksvSignierAuftrag&) { return TSignJWS(); }); }, kSignierungFehlgeschlagen},
        {"TSE finish fails",
         [&tse](TKassenEinstellungen& e, TFiskalLaufzeit& f) {
             e.KassenSichV.sw_kassensichv = true;
             e.KassenSichV.ed_kassenID2 = QStringLiteral("KASSE7");
             f.Tse = &tse;
         },
         [&tse] { tse.Fehlercode = 3; }, kTseAbschlussFehlgeschlagen + QStringLiteral("3")},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TQuery(Db(), QStringLiteral("delete from Barverkaeufe")).ExecSQL();
        TKassenEinstellungen e = Mit([](TKassenEinstellungen& e) { e.Einstellungen1.cb_statistik = true; });
        TFiskalLaufzeit f;
        fall.fiskal(e, f);
        if (e.Rksv.sw_rksv2017) {
            f.Startbeleg = true;
            TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
            Bonzeile(QStringLiteral("C"), 1, 0);
            ASSERT_TRUE(Speichern(TZahlknopf::Bargeld, e, f).Gespeichert);
            f.Startbeleg = false;
        }
        const int nummer = Verkaufe17(e, f).Nummer;
        fall.scheitern();
        const TStand vorher = Stand();
        prompts->Expect(fall.meldung);
        EXPECT_FALSE(RunInTransaction(Db(), QStringLiteral("Barverkaufstorno"),
                                      [&] { SchreibeBarverkaufStorno(Quelle(nummer), Now(), Lage(e, f), Db()); }));
        EXPECT_TRUE(Stand() == vorher);
        EXPECT_EQ(prompts->Remaining(), 0);
    }
}

// The till's dialog: the right, the card, the question, then the message of the result and the activity log.
TEST_P(BarverkaufStornoTest, TheDialogAsksFirstAndReportsAfterwards) {
    const TKassenEinstellungen e = Mit();
    Verkaufe17(e);
    TKassenEinstellungen rksv = e;
    rksv.Rksv.sw_rksv2017 = true;
    const struct {
        const char* name;
        std::function<void()> vorbereiten;
        TStornoLage lage;
        QList<std::pair<QString, TModalResult>> dialog;
        bool gespeichert;
    } faelle[] = {
        {"no right", [] { Session().UserRights[brKassenTagesabrechnungen] = false; }, Lage(e),
         {{QStringLiteral("Sie haben nicht die Berechtigung um Belege zu stornieren!"), mrOk}}, false},
        {"card not active", {}, Lage(rksv), {{QStringLiteral("Fehlerhafter Kartenleser oder Karte!"), mrOk}}, false},
        {"answered no", {}, Lage(e), {{QStringLiteral("Storno-Generierung starten?"), mrNo}}, false},
        {"answered yes", {}, Lage(e),
         {{QStringLiteral("Storno-Generierung starten?"), mrYes}, {QStringLiteral("Stornogenerierung abgeschlossen."), mrOk}}, true},
        {"a second time", {}, Lage(e),
         {{QStringLiteral("Storno-Generierung starten?"), mrYes},
          {QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + kBereitsStorniert + QStringLiteral("\r\rTransaktion wurde zurückgesetzt."),
           mrOk}},
         false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        GrantAllRights();
        if (f.vorbereiten)
            f.vorbereiten();
        const int vorher = Zeilen(QStringLiteral("Barverkaeufe"));
        for (const auto& [text, antwort] : f.dialog)
            prompts->Expect(text, antwort);
        EXPECT_EQ(StorniereBarverkauf(Quelle(17), f.lage, Db()), f.gespeichert);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), vorher + (f.gespeichert ? 3 : 0));
    }
    EXPECT_TRUE(Protokolliert(QStringLiteral("Barverkaufstorno: Nr. 17 storniert mit Nr. 18")));
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Fehler Barverkaufstorno: ") + kBereitsStorniert));
}

// A TSE that is switched on but not ready refuses the storno before anything is stored: a storno without its
// TSE record would be a gap in the fiscal records. A ready one records it as a receipt, its code in the rows.
TEST_P(BarverkaufStornoTest, TheTseRecordsTheStornoOnlyWhenReady) {
    StornoTse tse;
    const TKassenEinstellungen e = MitTse();
    TFiskalLaufzeit f;
    f.Tse = &tse;
    Verkaufe17(e, f);
    const TStornoLage lage = Lage(e, f);
    // the TSE itself reports that it is not running, whatever a caption of the till might read
    tse.TestZustand.Status = TTseStatus::NichtOk;
    const int abschluesse = tse.Abschluesse;
    const TStand vorher = Stand();
    prompts->Expect(kStornoWegenTse);
    EXPECT_FALSE(RunInTransaction(Db(), QStringLiteral("Barverkaufstorno"), [&] { SchreibeBarverkaufStorno(Quelle(17), Now(), lage, Db()); }));
    // The till refuses before it asks.
    prompts->Expect(kStornoWegenTse);
    EXPECT_FALSE(StorniereBarverkauf(Quelle(17), lage, Db()));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(Stand() == vorher);
    EXPECT_EQ(tse.Abschluesse, abschluesse);
    EXPECT_TRUE(ProtokolliertMit(kStornoWegenTse + QStringLiteral(" TSE NICHT OK")));

    tse.TestZustand.Status = TTseStatus::Ok;
    ASSERT_EQ(SchreibeBarverkaufStorno(Quelle(17), Now(), lage, Db()).Nummer, 18);
    EXPECT_EQ(tse.Abschluesse, abschluesse + 1);
    TQuery q(Db(), QStringLiteral("select JWSString, KassenID from Barverkaeufe where Barverkauf_nr = 18"));
    q.Open();
    EXPECT_TRUE(q.AsString(QStringLiteral("JWSString")).startsWith(QLatin1String("V0;KASSE7;Kassenbeleg-V1;Beleg^-32.50_-5.00_")))
        << q.AsString(QStringLiteral("JWSString")).toStdString();
    EXPECT_EQ(q.AsString(QStringLiteral("KassenID")), QStringLiteral("KASSE7"));
}

// A storno is a receipt of its own from its start: its TSE transaction starts as "Kassenbeleg-V1", the sale's as
// an order ("Bestellung-V1"). A storno that fails after the TSE finished it leaves the transaction's number in
// the activity log, so the TSE export can be explained.
TEST_P(BarverkaufStornoTest, TheTseStornoStartsAsAReceiptAndAFailureAfterItsFinishIsLogged) {
    StornoTse tse;
    const TKassenEinstellungen e = MitTse();
    TFiskalLaufzeit f;
    f.Tse = &tse;
    Verkaufe17(e, f);
    EXPECT_EQ(tse.Starttypen, QStringList{QStringLiteral("Bestellung-V1")});
    tse.Starttypen.clear();
    // The rows vanish between the finish and the storing of the code: the storno fails after the finish.
    tse.NachAbschluss = [this] { TQuery(Db(), QStringLiteral("delete from Barverkaeufe where Barverkauf_nr = 18")).ExecSQL(); };
    const TStand vorher = Stand();
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->Expect(QStringLiteral("Die Signatur konnte nicht gespeichert werden"));
    EXPECT_FALSE(StorniereBarverkauf(Quelle(17), Lage(e, f), Db()));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(tse.Starttypen, QStringList{QStringLiteral("Kassenbeleg-V1")});
    EXPECT_TRUE(Stand() == vorher);
    EXPECT_TRUE(Protokolliert(QStringLiteral("TSE-Transaktion 5 abgeschlossen, aber nicht gespeichert: Barverkaufstorno")));

    tse.NachAbschluss = {};
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->Expect(kStornoFertig);
    EXPECT_TRUE(StorniereBarverkauf(Quelle(17), Lage(e, f), Db()));
    EXPECT_EQ(tse.Starttypen.last(), QStringLiteral("Kassenbeleg-V1"));
}

// The process data of a storno carry the amounts at the rates the receipt was sold with: class C sold at the
// average rate 10.7 % keeps its slot after the firm's class C was changed to 13 %, which has no slot at all.
TEST_P(BarverkaufStornoTest, TheTseStornoTakesTheRatesOfTheCancelledReceipt) {
    StornoTse tse;
    Saetze(19, 7, 10.7, 0);
    Artikel(QStringLiteral("L"), 3, {{"Preis1", 4.0}});
    const TKassenEinstellungen e = MitTse();
    TFiskalLaufzeit f;
    f.Tse = &tse;
    TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
    Bonzeile(QStringLiteral("A"), 1, 10);
    Bonzeile(QStringLiteral("L"), 2, 4);
    const TBarverkaufErgebnis r = Speichern(TZahlknopf::Bargeld, e, f);
    ASSERT_TRUE(r.Gespeichert);
    Saetze(20, 10, 13, 0);
    ASSERT_EQ(SchreibeBarverkaufStorno(Quelle(r.Beleg.Nummer), Now(), Lage(e, f), Db()).Nummer, r.Beleg.Nummer + 1);
    TQuery q(Db(), QStringLiteral("select JWSString from Barverkaeufe where Barverkauf_nr = :n"));
    q.Param(QStringLiteral("n"), r.Beleg.Nummer + 1).Open();
    EXPECT_TRUE(q.AsString(QStringLiteral("JWSString")).contains(QLatin1String(";Beleg^-10.00_0.00_-8.00_0.00_0.00^-18.00:Bar;")))
        << q.AsString(QStringLiteral("JWSString")).toStdString();
}

// The entry the day-closing page calls: the storno with the settings and devices of the open till.
TEST_P(BarverkaufStornoTest, TheTillCancelsTheReceiptItIsGiven) {
    Verkaufe17(Mit());
    Zeige();
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->Expect(kStornoFertig);
    EXPECT_TRUE(StorniereAnKasse(*kasse, Quelle(17)));
    EXPECT_EQ(prompts->Remaining(), 0);
    TQuery q(Db(), QStringLiteral("select count(*) as N, sum(Menge) as M from Barverkaeufe where Hinweis = :h"));
    q.Param(QStringLiteral("h"), QString(kStornoHinweis + QStringLiteral("17"))).Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 3);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("M")), -8.0);
}

// "BON-Storno" of the day-closing page cancels the open receipt selected in its list.
TEST_P(BarverkaufStornoTest, TheClosingPageCancelsTheSelectedOpenReceipt) {
    Verkaufe17(Mit());
    Zeige();
    kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnung);
    TSeiteTagesabrechnung& t = *kasse->ts_tagesabrechnung;
    ASSERT_EQ(t.qry_tagesbons->RowCount(), 1);
    t.gr_tagesbons->setCurrentIndex(t.gr_tagesbons->model()->index(0, 0));
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->Expect(kStornoFertig);
    t.btn_storno_bon_heute->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    TQuery q(Db(), QStringLiteral("select count(*) as N from Barverkaeufe where Hinweis = :h"));
    q.Param(QStringLiteral("h"), QString(kStornoHinweis + QStringLiteral("17"))).Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 3);
    // The list shows the storno beside the receipt it cancels.
    EXPECT_EQ(t.qry_tagesbons->RowCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BarverkaufStornoTest, AllDialects(), DialectParamName);

} // namespace
