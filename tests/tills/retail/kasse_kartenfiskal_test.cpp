// No card is charged for a receipt the till cannot sign: the signing device is asked right before the card
// terminal runs, and a device that fails after the charge leaves the paid sale stored as a receipt of a failed
// device. Against the card terminal's stand-in (its journal says what was charged), the software TSE taken away
// while the till runs, and the signing tool's stand-in with its card gone or its signing failing.

#include "barverkaufstest.h"
#include "tills/kartenterminaltest.h"
#include "kassentsetest.h"
#include "rksvtest.h"

#include "../../core/report/report_test_util.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/fiscal/rksvpruefung.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/retail/bondruck.h"
#include "tills/tsetest.h"
#include "tills/retail/barverkaufstornolage.h"
#include "tills/retail/glasknopf.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/rules/barverkaufstorno.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

// The retail till open with the software TSE it started, the card terminal switched on, printing into a recorder.
class KasseKarteTseTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        VorlagenKopieren();
        for (const char* nr : {"A", "B"})
            TQuery(Db(), QStringLiteral("update Artikelstamm set IstKassaArtikel = 1, IstFavorit = 1, Favoritenreihenfolge = :f, "
                                        "Buttontext1 = :a where Artikel = :a"))
                .Param(QStringLiteral("f"), nr[0] - 'A' + 1)
                .Param(QStringLiteral("a"), QString::fromLatin1(nr))
                .ExecSQL();
        vorher = SetDruckerAusgabe([](const TReportDocument&, const TReport&) {});
        ordner = KasseMitSoftwareTse(home->path());
        RegisterKassenTse([] { return std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); }); });
        terminal = std::make_unique<KartenTerminal>(*home);
        Zeige();
        ASSERT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
        ASSERT_EQ(Status()->text(), QStringLiteral("TSE OK"));
        kasse->findChild<QCheckBox*>(QStringLiteral("sw_terminal_zvt"))->setChecked(true);
        prompts->AllowMessages();
    }
    void TearDown() override {
        terminal.reset();
        if (tdb->Available())
            SetDruckerAusgabe(vorher);
        BarverkaufTest::TearDown();
    }
    QLabel* Status() const { return kasse->ts_barverkauf->lbl_kartenleseratrust; }
    void Druecke(int knopf) { kasse->Knoepfe().Artikel[knopf - 1]->click(); }
    TZahlungPanel& Z() { return kasse->Zahlung(); }
    // The TSE's drive taken away while the till runs, and put back.
    void TseWeg() { ASSERT_TRUE(QDir().rename(ordner, ordner + QStringLiteral(".weg"))); }
    void TseZurueck() { ASSERT_TRUE(QDir().rename(ordner + QStringLiteral(".weg"), ordner)); }
    QString Code(int nummer) {
        TQuery q(Db(), QStringLiteral("select JWSString from Barverkaeufe where Barverkauf_nr = :n"));
        q.Param(QStringLiteral("n"), nummer).Open();
        return q.AsString(QStringLiteral("JWSString"));
    }

    TDruckerAusgabe vorher;
    QString ordner;
    std::unique_ptr<KartenTerminal> terminal;
};

// The TSE is taken away after the till started it: "BANKOM." asks it before the terminal and charges nothing,
// nor does cash store anything; back again, the same press charges and records. A TSE that goes while the
// guest pays leaves the paid receipt stored without its TSE record, said so, never a charge without a receipt.
TEST_P(KasseKarteTseTest, ATseGoneAfterTheStartChargesNoCardWithoutAStoredReceipt) {
    Druecke(1);  // 10,00
    TseWeg();
    Z().btn_bankomat->click();
    EXPECT_TRUE(prompts->SawText(kWegenTse + QStringLiteral("\rFehler Info:NO_WORM_CARD\r") + kKarteNichtBelastet));
    EXPECT_TRUE(Protokolliert(kWegenTse + QStringLiteral(" Fehler Info:NO_WORM_CARD")));
    EXPECT_TRUE(terminal->Belastet().isEmpty());
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE NICHT OK"));
    EXPECT_FALSE(kasse->OffeneKartenzahlung.has_value());
    // cash is refused before anything, as the till shows
    prompts->seen.clear();
    Z().btn_bargeld->click();
    EXPECT_TRUE(prompts->SawText(kWegenTse));
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);

    TseZurueck();
    Z().btn_bankomat->click();
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE OK"));
    EXPECT_EQ(terminal->Belastet(), QList<qint64>{1000});
    const int bezahlt = kasse->LetzterBonNummer;
    EXPECT_TRUE(Code(bezahlt).startsWith(QLatin1String("V0;KASSE1;Kassenbeleg-V1;Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Unbar;")))
        << Code(bezahlt).toStdString();

    // Gone while the guest types the PIN: the terminal has charged, the receipt is stored all the same.
    RegisterKartenbruecke([this](const TKartenzahlung& z) {
        const TKartenErgebnis e = ZvtKartenzahlung(z);
        TseWeg();
        return e;
    });
    Druecke(2);  // 5,00
    prompts->seen.clear();
    Z().btn_bankomat->click();
    EXPECT_EQ(terminal->Belastet(), (QList<qint64>{1000, 500}));
    const int ausgefallen = kasse->LetzterBonNummer;
    EXPECT_EQ(ausgefallen, bezahlt + 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Barverkauf_nr = %1 and BarBetrag = 5 and Zahlungsart = 1")
                                                                  .arg(ausgefallen)),
              1);
    EXPECT_EQ(Code(ausgefallen), QStringLiteral("A")) << "no TSE record";
    // the transaction started before the charge; gone, the TSE could not finish it
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Die TSE ist ausgefallen: ") + kTseAbschlussFehlgeschlagen));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Beleg Nr. %1 ohne TSE-Aufzeichnung gespeichert").arg(ausgefallen)));
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Die TSE ist ausgefallen, Beleg %1 (Karte € 5,00) ohne TSE-Aufzeichnung gespeichert").arg(ausgefallen)));
    EXPECT_FALSE(kasse->OffeneKartenzahlung.has_value());
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE NICHT OK"));
}

// The TSE transaction starts before the terminal charges: a start the TSE refuses charges nothing (the terminal
// never runs) and leaves no transaction; a card the terminal refuses leaves the started transaction as an aborted
// receipt, settled at once; a finish that fails after the charge stores the receipt with its own times, and its
// print, read back with pdftotext, says the TSE failed and shows the time it was stored.
TEST_P(KasseKarteTseTest, TheTseTransactionStartsBeforeTheCardIsCharged) {
    RV_REQUIRE_TOOL("pdftotext");
    const auto abbrueche = [this] { return CountRows(Db(), QStringLiteral("TseBelegabbrueche"), QStringLiteral("ClientID = 'KASSE1'")); };
    Druecke(1);  // 10,00
    TseSchalter(ordner, "worm_transaction_start=3\n");
    int laeufe = 0;
    RegisterKartenbruecke([&laeufe](const TKartenzahlung& z) {
        ++laeufe;
        return ZvtKartenzahlung(z);
    });
    Z().btn_bankomat->click();
    EXPECT_EQ(laeufe, 0) << "the terminal ran although the TSE did not start";
    EXPECT_TRUE(terminal->Belastet().isEmpty());
    EXPECT_TRUE(prompts->SawText(kWegenTse + QStringLiteral("\r") + kTseStartFehlgeschlagen)) << "no message of the start";
    EXPECT_TRUE(prompts->SawText(kKarteNichtBelastet));
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 0);
    EXPECT_EQ(abbrueche(), 0);

    TseSchalter(ordner, "");
    KartenbrueckeLehntAb(laeufe);
    Z().btn_bankomat->click();
    EXPECT_EQ(laeufe, 1);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(abbrueche(), 1) << "the started transaction is settled as an aborted receipt";
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 0);
    {
        TQuery q(Db(), QStringLiteral("select JWSString from TseBelegabbrueche"));
        q.Open();
        EXPECT_TRUE(q.AsString(QStringLiteral("JWSString")).contains(QStringLiteral(";Kassenbeleg-V1;") + kTseBelegabbruchDaten + QLatin1Char(';')))
            << q.AsString(QStringLiteral("JWSString")).toStdString();
    }

    RegisterKartenbruecke(ZvtKartenzahlung);
    TseSchalter(ordner, "worm_transaction_finish=3\n");
    prompts->seen.clear();
    Z().btn_bankomat->click();
    TseSchalter(ordner, "");
    EXPECT_EQ(terminal->Belastet(), QList<qint64>{1000});
    const int nummer = kasse->LetzterBonNummer;
    ASSERT_GT(nummer, 0);
    EXPECT_EQ(Code(nummer), QStringLiteral("A"));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Die TSE ist ausgefallen: ") + kTseAbschlussFehlgeschlagen));
    TQuery q(Db(), QStringLiteral("select Periode_bv, Erfassung, hashTransactionItems, sig from Barverkaeufe where Barverkauf_nr = :n"));
    q.Param(QStringLiteral("n"), nummer).Open();
    const QDateTime erfassung = q.AsDateTime(QStringLiteral("Erfassung"));
    // its own times, as the TSE's are kept: from the save to the moment it was stored
    EXPECT_EQ(q.AsString(QStringLiteral("hashTransactionItems")), TseZeitText(erfassung.toSecsSinceEpoch()));
    EXPECT_FALSE(q.AsString(QStringLiteral("sig")).isEmpty());

    TBonDruckOptionen o;
    o.E = kasse->Einstellungen();
    TKassenDruck d;
    d.Ziel = TKassenDruck::TZiel::Pdf;
    d.PdfDatei = home->file(QStringLiteral("ausfall.pdf"));
    TReport rp;
    ASSERT_TRUE(PrintBarverkaufBon(rp, 1, q.AsInteger(QStringLiteral("Periode_bv")), nummer, d, QStringLiteral("BON"), o, Db()));
    const QString text = PdfText(d.PdfDatei);
    EXPECT_TRUE(text.contains(QStringLiteral("Sicherheitseinrichtung")) && text.contains(QStringLiteral("ausgefallen !!!"))) << text.toStdString();
    EXPECT_TRUE(text.contains(erfassung.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Signatur:"))) << "no TSE block on a receipt the TSE did not record";
}

// The storno takes the TSE's state from the TSE, not from the status label: a label reading "TSE OK" over a
// TSE that is gone does not let a storno through without its record; the TSE back, the storno is recorded.
TEST_P(KasseKarteTseTest, TheStornoAsksTheTseNotTheLabel) {
    Druecke(1);
    Z().btn_bargeld->click();
    const int bon = kasse->LetzterBonNummer;
    ASSERT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 1);
    TseWeg();
    Status()->setText(QStringLiteral("TSE OK"));
    prompts->seen.clear();
    EXPECT_FALSE(StorniereAnKasse(*kasse, {1, Periode(), bon}));
    EXPECT_TRUE(prompts->SawText(kStornoWegenTse));
    EXPECT_TRUE(Protokolliert(kStornoWegenTse + QStringLiteral(" TSE NICHT OK")));
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 1);

    TseZurueck();
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    EXPECT_TRUE(StorniereAnKasse(*kasse, {1, Periode(), bon}));
    EXPECT_TRUE(Code(bon + 1).startsWith(QLatin1String("V0;KASSE1;Kassenbeleg-V1;Beleg^-10.00_")));
}

// The status label follows the TSE at every use, not only at the till's start: taken away after the start, a cash
// sale it cannot record turns the label from "TSE OK" to "TSE NICHT OK", and the next one is refused under it;
// back again, the next sale is recorded and the label reads "TSE OK" again.
TEST_P(KasseKarteTseTest, TheStatusLabelFollowsTheTseAtEveryUse) {
    Druecke(1);
    TseWeg();
    Z().btn_bargeld->click();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE NICHT OK"));
    prompts->seen.clear();
    Z().btn_bargeld->click();
    EXPECT_TRUE(prompts->SawText(kWegenTse));
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE NICHT OK"));

    TseZurueck();
    Z().btn_bargeld->click();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 1);
    EXPECT_TRUE(Code(kasse->LetzterBonNummer).startsWith(QLatin1String("V0;KASSE1;Kassenbeleg-V1;"))) << Code(kasse->LetzterBonNummer).toStdString();
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE OK"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseKarteTseTest, AllDialects(), DialectParamName);

// An Austrian till: the signature card is asked before the terminal (a card gone charges nothing), and a
// signing that fails after the charge stores the receipt signed as "Sicherheitseinrichtung ausgefallen": a JWS
// of exactly its receipt data, chained to the receipt before, with the fixed part of a failed device.
class KasseKarteRksvTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        tool = std::make_unique<TRksvStandIn>();
        RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(), a); });
        RegisterRksvKartenabfrage([] { return RksvKarteBereit(TRksvWerkzeug()); });
        const TRksvWerkzeug w;
        e = Mit([&](TKassenEinstellungen& e) {
            e.Rksv.sw_rksv2017 = true;
            e.Rksv.ed_kassenID = QStringLiteral("KASSE1");
            e.Rksv.ed_benutzerschluessel = tool->AesSchluessel();
            e.Rksv.ed_zda = w.ZdaID().Text;
            e.Rksv.ed_zertifikatseriennummerhex = w.ZertifikatseriennummerHex().Text;
            e.Zahlungsterminal.sw_terminal_zvt = true;
        });
        f.KarteAktiv = true;
        f.Signaturzertifikat = w.Signaturzertifikat().Text;
        f.Zertifizierungsstellen = w.Zertifizierungsstellen().Text;
        terminal = std::make_unique<KartenTerminal>(*home);
        prompts->AllowMessages();
        // the cash box's start receipt
        TFiskalLaufzeit start = f;
        start.Startbeleg = true;
        Bonzeile(QStringLiteral("C"), 1, 0);
        ASSERT_TRUE(Speichern(TZahlknopf::Bargeld, e, start).Gespeichert);
        TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
    }
    void TearDown() override {
        terminal.reset();
        RegisterRksvSignierer({});
        RegisterRksvKartenabfrage({});
        BarverkaufTest::TearDown();
    }
    struct TBeleg {
        QString Jws, Daten;
    };
    TBeleg Letzter(int abstand = 0) {
        TQuery q(Db(), QStringLiteral("select distinct Barverkauf_nr, JWSSignatur, JWSString from Barverkaeufe order by Barverkauf_nr desc"));
        q.Open();
        for (int i = 0; i < abstand; ++i)
            q.Next();
        return {q.AsString(QStringLiteral("JWSSignatur")), q.AsString(QStringLiteral("JWSString"))};
    }

    std::unique_ptr<TRksvStandIn> tool;
    std::unique_ptr<KartenTerminal> terminal;
    TKassenEinstellungen e;
    TFiskalLaufzeit f;
};

TEST_P(KasseKarteRksvTest, NoCardIsChargedUnlessTheReceiptIsSignedOrStoredAsAFailedDevice) {
    const struct {
        const char* name;
        const char* schalter;
        const char* wert;
        bool belastet;  // the terminal charged the card, and the receipt is stored
        bool ausgefallen;
        QString meldung;
    } faelle[] = {
        {"no card in the reader", "Karte", "keine", false, false,
         kSignaturkarteAntwortetNicht + QStringLiteral("Keine Karte gefunden!\r") + kKarteNichtBelastet},
        {"the tool's software is not usable", "Software", "2", false, false,
         kSignaturkarteAntwortetNicht + QStringLiteral("Registry Einträge des a.sign Client fehlen. Fehlerhafte Installation?\r") +
             kKarteNichtBelastet},
        {"the card signs", "", "", true, false, QString()},
        {"the signing fails after the charge", "Fehler_signjws", "2", true, true,
         QStringLiteral("Die Signatureinrichtung ist ausgefallen: Signierung fehlgeschlagen")},
        {"the card's signature does not verify", "Signatur", "falsch", true, true,
         QStringLiteral("Die Signatureinrichtung ist ausgefallen: Signierung fehlgeschlagen\r") + kFalscheSignatur},
        {"the chain value of the tool fails", "Fehler_hash_sig_voriger_beleg", "3", true, true,
         QStringLiteral("Die Signatureinrichtung ist ausgefallen: Fehler bei hash_sig_voriger_beleg! 3")},
    };
    QList<qint64> belastet;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        tool->Schalter(QString::fromLatin1(fall.schalter), QString::fromLatin1(fall.wert));
        TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
        Bonzeile(QStringLiteral("A"), 1, 12.5);
        const int vorher = Zeilen(QStringLiteral("Barverkaeufe"));
        const TBeleg davor = Letzter();
        prompts->seen.clear();
        const TBarverkaufErgebnis r = Speichern(TZahlknopf::Bankomat, e, f);
        tool->Schalter(QString::fromLatin1(fall.schalter), QString());
        if (fall.belastet)
            belastet << 1250;
        EXPECT_EQ(terminal->Belastet(), belastet);
        EXPECT_EQ(r.Gespeichert, fall.belastet);
        EXPECT_FALSE(r.OffeneKarte.has_value()) << "a charge without a stored receipt";
        EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), vorher + (fall.belastet ? 1 : 0));
        if (!fall.meldung.isEmpty()) {
            EXPECT_TRUE(prompts->SawText(fall.meldung));
        }
        EXPECT_EQ(!r.Ausfall.isEmpty(), fall.ausgefallen);
        if (!fall.belastet)
            continue;
        const TBeleg b = Letzter();
        EXPECT_TRUE(b.Daten.contains(QStringLiteral("_12,50_0,00_0,00_0,00_0,00_")));
        PruefeBelegNachKarte(b.Jws, b.Daten, davor.Jws, fall.ausgefallen, tool->ZertifikatDer());
        if (fall.ausgefallen) {
            EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Die Signatureinrichtung ist ausgefallen, Beleg")));
        }
    }
}

// A customer whose country rounds the amount to pay to five cents: 12,48 is paid as 12,50 and the turnover
// counter adds 12,50, so the signed amounts carry the rounding at the zero rate and make 12,50 too.
TEST_P(KasseKarteRksvTest, TheRoundingToFiveCentsIsSignedAtTheZeroRate) {
    InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 41}, {"Name_LA", "Schweiz"}, {"RappenRundung", 1}});
    ASSERT_EQ(TQuery(Db(), QStringLiteral("update Kundenstamm set Land = 41 where Firma = 1 and Kunde = 0")).ExecSQL(), 1);
    Bonzeile(QStringLiteral("A"), 1, 12.48);
    ASSERT_EQ(Split().Gesamtbetrag, 12.50);
    ASSERT_TRUE(Speichern(TZahlknopf::Bargeld, e, f).Gespeichert);
    const TBeleg b = Letzter();
    EXPECT_TRUE(b.Daten.contains(QStringLiteral("_12,48_0,00_0,00_0,02_0,00_"))) << b.Daten.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseKarteRksvTest, AllDialects(), DialectParamName);

} // namespace
