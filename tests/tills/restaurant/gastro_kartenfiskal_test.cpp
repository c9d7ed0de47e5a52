// No card is charged for a restaurant receipt the till cannot sign: the signing device is asked right before the
// card terminal runs, and a device that fails after the charge leaves the paid table stored as a receipt of a
// failed device. Against the card terminal's stand-in (its journal says what was charged), the software TSE
// taken away while the till runs, and the signing tool's stand-in with its card gone or its signing failing.

#include "gasthaus_testdaten.h"
#include "rksvtest.h"

#include "../../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/report/report.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/fiscal/rksvpruefung.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/rules/gastrobondaten.h"
#include "tills/kartenterminaltest.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/rules/gastrostorno.h"
#include "tills/tsetest.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

constexpr int kTisch = 12;

class GastroKarteFiskalTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
        Session().CurrentFirma = 1;
        Session().CurrentPreisart = 1;
        Session().CurrentWaehrungskuerzel = QStringLiteral("€");
        LegeGasthausAn(Db(), 16);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "BIER"}, {"Name_AR", "Bier"}, {"MWST", 1}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"MWST", 2}});
        KopiereGastroVorlagen();
        vorher = SetDruckerAusgabe([](const TReportDocument&, const TReport&) {});
        terminal = std::make_unique<KartenTerminal>(*home);
        prompts->AllowMessages();
    }
    void TearDown() override {
        terminal.reset();
        if (tdb && tdb->Available())
            SetDruckerAusgabe(vorher);
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    // A beer (20 %) and a soup (10 %) on table 12: 10,50.
    void Zeilen() {
        int pos = 0;
        for (auto [artikel, preis] : {std::pair{"BIER", 4.00}, {"SUPPE", 6.50}})
            InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", kTisch}, {"Position_X", ++pos}, {"Artikel", artikel},
                                                                 {"ArtikelName", artikel}, {"Preis", preis}, {"PreisOriginal", preis},
                                                                 {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", preis},
                                                                 {"ZeitStempel", QDateTime(QDate(2025, 3, 1), QTime(11, 0))}});
    }
    int Tischzeilen() { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12")); }
    QString Code(int nummer) {
        TQuery q(Db(), QStringLiteral("select JWSString from BarverkaeufeGastro where Barverkauf_nr = :n"));
        q.Param(QStringLiteral("n"), nummer).Open();
        return q.AsString(QStringLiteral("JWSString"));
    }

    std::unique_ptr<FixedClock> uhr;
    TDruckerAusgabe vorher;
    std::unique_ptr<KartenTerminal> terminal;
};

// The restaurant till with the software TSE the floor plan started, its card terminal switched on.
class GastroKarteTseTest : public GastroKarteFiskalTest {
protected:
    void SetUp() override {
        GastroKarteFiskalTest::SetUp();
        if (IsSkipped())
            return;
        ordner = home->file(QStringLiteral("tse"));
        tse = StarteSoftwareTse(ordner);
        ASSERT_TRUE(TseLaeuft(tse.get()));

        kasse = new Tfrm_barverkauf_g;
        kasse->findChild<QCheckBox*>(QStringLiteral("sw_kassensichv"))->setChecked(true);
        kasse->findChild<QLineEdit*>(QStringLiteral("ed_kassenID2"))->setText(QStringLiteral("KASSE1"));
        kasse->findChild<QCheckBox*>(QStringLiteral("sw_terminal_zvt"))->setChecked(true);
        kasse->UebernimmOptionen();
        // as the floor plan's start leaves the till
        kasse->GastroTSE = tse.get();
        kasse->RundenOptionen.GastroTSE = tse.get();
        kasse->RundenOptionen.TseStatus = TseStatusText(TTseStatus::Ok);
    }
    void TearDown() override {
        tse.reset();
        GastroKarteFiskalTest::TearDown();
    }
    void Oeffnen() {
        kasse->Kellner()->SetzeKellner(3, QStringLiteral("Anna"));
        kasse->OeffneTisch(kTisch, QStringLiteral("Fenster"));
    }
    void Bankomat() {
        Oeffnen();
        prompts->seen.clear();
        kasse->Zahlung()->btn_bankomat->click();
    }
    void TseWeg() { ASSERT_TRUE(QDir().rename(ordner, ordner + QStringLiteral(".weg"))); }
    void TseZurueck() { ASSERT_TRUE(QDir().rename(ordner + QStringLiteral(".weg"), ordner)); }

    QString ordner;
    std::unique_ptr<TTseDienst> tse;
    Tfrm_barverkauf_g* kasse = nullptr;
};

// The TSE is taken away after the floor plan started it: "BANKOM." asks it before the terminal and charges
// nothing; back again, the same press charges and records. A TSE that goes while the guest pays leaves the paid
// table stored without its TSE record, said so, never a charge without a receipt.
TEST_P(GastroKarteTseTest, ATseGoneAfterTheStartChargesNoCardWithoutAStoredReceipt) {
    Zeilen();
    TseWeg();
    Bankomat();
    EXPECT_FALSE(kasse->LetzteAbrechnung.Gespeichert);
    EXPECT_TRUE(prompts->SawText(kWegenTse + QStringLiteral("\rFehler Info:NO_WORM_CARD\r") + kKarteNichtBelastet));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung = '%1 Fehler Info:NO_WORM_CARD'").arg(kWegenTse)),
              1);
    EXPECT_TRUE(terminal->Belastet().isEmpty());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
    EXPECT_EQ(LetzteNummerGastro(Db()), 16);
    EXPECT_EQ(Tischzeilen(), 2);
    EXPECT_EQ(kasse->RundenOptionen.TseStatus, QStringLiteral("TSE NICHT OK"));

    TseZurueck();
    Bankomat();
    ASSERT_TRUE(kasse->LetzteAbrechnung.Gespeichert);
    EXPECT_EQ(kasse->RundenOptionen.TseStatus, QStringLiteral("TSE OK"));
    EXPECT_EQ(terminal->Belastet(), QList<qint64>{1050});
    EXPECT_TRUE(Code(17).startsWith(QLatin1String("V0;KASSE1;Kassenbeleg-V1;Beleg^4.00_6.50_0.00_0.00_0.00^10.50:Unbar;")))
        << Code(17).toStdString();
    EXPECT_EQ(Tischzeilen(), 0);

    // Gone while the guest types the PIN: the terminal has charged, the table is settled all the same.
    Zeilen();
    RegisterKartenbruecke([this](const TKartenzahlung& z) {
        const TKartenErgebnis e = ZvtKartenzahlung(z);
        TseWeg();
        return e;
    });
    Bankomat();
    EXPECT_EQ(terminal->Belastet(), (QList<qint64>{1050, 1050}));
    ASSERT_TRUE(kasse->LetzteAbrechnung.Gespeichert);
    EXPECT_EQ(kasse->LetzteAbrechnung.Nummer, 18);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 18 and BarBetrag = 10.5 and Zahlungsart = 1")), 2);
    EXPECT_EQ(Code(18), QStringLiteral("A")) << "no TSE record";
    EXPECT_EQ(Tischzeilen(), 0);
    // the transaction started before the charge; gone, the TSE could not finish it
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Die TSE ist ausgefallen: ") + kTseAbschlussFehlgeschlagen));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Beleg Nr. 18 ohne TSE-Aufzeichnung gespeichert")));
    EXPECT_EQ(kasse->RundenOptionen.TseStatus, QStringLiteral("TSE NICHT OK"));

    // The storno asks the TSE, whatever the till's caption reads: gone, the storno is refused before anything.
    kasse->RundenOptionen.TseStatus = TseStatusText(TTseStatus::Ok);
    prompts->seen.clear();
    EXPECT_FALSE(StorniereGastroBon({1, 20250101, 17}, kasse->StornoLage(), Db()));
    EXPECT_TRUE(prompts->SawText(kStornoWegenTse));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = '%1 TSE NICHT OK'").arg(kStornoWegenTse)), 1);
    EXPECT_EQ(LetzteNummerGastro(Db()), 18);
}

// The TSE transaction starts before the terminal charges: a start the TSE refuses charges nothing (the terminal
// never runs) and leaves the table as it was; a card the terminal refuses leaves the started transaction as an
// aborted receipt, settled at once; a finish that fails after the charge settles the table with its own times, and
// its print, read back with pdftotext, says the TSE failed and shows the time it was stored.
TEST_P(GastroKarteTseTest, TheTseTransactionStartsBeforeTheCardIsCharged) {
    RV_REQUIRE_TOOL("pdftotext");
    const auto abbrueche = [this] { return CountRows(Db(), QStringLiteral("TseBelegabbrueche"), QStringLiteral("ClientID = 'KASSE1'")); };
    Zeilen();
    TseSchalter(ordner, "worm_transaction_start=3\n");
    int laeufe = 0;
    RegisterKartenbruecke([&laeufe](const TKartenzahlung& z) {
        ++laeufe;
        return ZvtKartenzahlung(z);
    });
    Bankomat();
    EXPECT_FALSE(kasse->LetzteAbrechnung.Gespeichert);
    EXPECT_EQ(laeufe, 0) << "the terminal ran although the TSE did not start";
    EXPECT_TRUE(terminal->Belastet().isEmpty());
    EXPECT_TRUE(prompts->SawText(kWegenTse + QStringLiteral("\r") + kTseStartFehlgeschlagen));
    EXPECT_TRUE(prompts->SawText(kKarteNichtBelastet));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
    EXPECT_EQ(Tischzeilen(), 2);
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 0);
    EXPECT_EQ(abbrueche(), 0);

    TseSchalter(ordner, "");
    KartenbrueckeLehntAb(laeufe);
    Bankomat();
    EXPECT_FALSE(kasse->LetzteAbrechnung.Gespeichert);
    EXPECT_EQ(laeufe, 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
    EXPECT_EQ(abbrueche(), 1) << "the started transaction is settled as an aborted receipt";
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 0);

    RegisterKartenbruecke(ZvtKartenzahlung);
    TseSchalter(ordner, "worm_transaction_finish=3\n");
    Bankomat();
    TseSchalter(ordner, "");
    ASSERT_TRUE(kasse->LetzteAbrechnung.Gespeichert);
    EXPECT_EQ(terminal->Belastet(), QList<qint64>{1050});
    const int nummer = kasse->LetzteAbrechnung.Nummer;
    EXPECT_EQ(Code(nummer), QStringLiteral("A"));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Die TSE ist ausgefallen: ") + kTseAbschlussFehlgeschlagen));
    TQuery q(Db(), QStringLiteral("select Periode_bv, Erfassung, hashTransactionItems, sig from BarverkaeufeGastro where Barverkauf_nr = :n"));
    q.Param(QStringLiteral("n"), nummer).Open();
    const QDateTime erfassung = q.AsDateTime(QStringLiteral("Erfassung"));
    EXPECT_EQ(q.AsString(QStringLiteral("hashTransactionItems")), TseZeitText(erfassung.toSecsSinceEpoch()));
    EXPECT_FALSE(q.AsString(QStringLiteral("sig")).isEmpty());

    QFile::remove(GastroBonPdfDatei(nummer));
    ASSERT_TRUE(PrintGastroBon(1, q.AsInteger(QStringLiteral("Periode_bv")), nummer, QString(), QString(), QString(), 1, false, false, true, 0,
                               QStringLiteral("BON"), Db()));
    const QString text = PdfText(GastroBonPdfDatei(nummer));
    EXPECT_TRUE(text.contains(QStringLiteral("Sicherheitseinrichtung")) && text.contains(QStringLiteral("ausgefallen !!!"))) << text.toStdString();
    EXPECT_TRUE(text.contains(erfassung.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Signatur:"))) << "no TSE block on a receipt the TSE did not record";
}

// The status label at the top left follows the TSE at every use, not only at the floor plan's start: taken away
// after the start, a cash payment it cannot record turns the label from "TSE OK" to "TSE NICHT OK" and a round
// it cannot record keeps the till open under that label; back again, the next round and the next payment turn
// it back to "TSE OK".
TEST_P(GastroKarteTseTest, TheStatusLabelFollowsTheTseAtEveryUse) {
    QLabel* status = kasse->lbl_kartenleseratrust;
    Zeilen();
    Oeffnen();
    kasse->ZeigeKartenleser();
    EXPECT_EQ(status->text(), QStringLiteral("TSE OK"));
    EXPECT_FALSE(status->isHidden());

    TseWeg();
    kasse->Zahlung()->btn_speichern_bon->click();
    EXPECT_FALSE(kasse->LetzteAbrechnung.Gespeichert);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
    EXPECT_EQ(status->text(), QStringLiteral("TSE NICHT OK"));
    EXPECT_EQ(Tischzeilen(), 2);

    // a line of this round: the TSE back records the order, the label says so
    const auto bestelle = [this] {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", kTisch}, {"Position_X", Tischzeilen() + 1}, {"Artikel", "BIER"}, {"ArtikelName", "Bier"}, {"Preis", 4.0},
                   {"PreisOriginal", 4.0}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 4.0},
                   {"ZeitStempel", kasse->RundenZeitStempel}, {"ZeitStempelString", kasse->RundenZeitStempelString()}});
    };
    TseZurueck();
    bestelle();
    EXPECT_TRUE(kasse->FormClose());
    EXPECT_TRUE(kasse->LetzteRunde.TseAufgezeichnet);
    EXPECT_EQ(status->text(), QStringLiteral("TSE OK"));

    // gone again: the next round cannot be recorded, the till stays open and the label says why
    Oeffnen();
    bestelle();
    TseWeg();
    prompts->seen.clear();
    EXPECT_FALSE(kasse->FormClose());
    EXPECT_TRUE(prompts->SawText(kTseStartFehlgeschlagen));
    EXPECT_EQ(status->text(), QStringLiteral("TSE NICHT OK"));

    TseZurueck();
    kasse->Zahlung()->btn_speichern_bon->click();
    ASSERT_TRUE(kasse->LetzteAbrechnung.Gespeichert);
    EXPECT_EQ(status->text(), QStringLiteral("TSE OK"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroKarteTseTest, AllDialects(), DialectParamName);

// An Austrian restaurant till (the settlement's rule): the signature card is asked before the terminal, and a
// signing that fails after the charge stores the table signed as "Sicherheitseinrichtung ausgefallen", chained
// to the receipt before.
class GastroKarteRksvTest : public GastroKarteFiskalTest {
protected:
    void SetUp() override {
        GastroKarteFiskalTest::SetUp();
        if (IsSkipped())
            return;
        tool = std::make_unique<TRksvStandIn>();
        RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(), a); });
        RegisterRksvKartenabfrage([] { return RksvKarteBereit(TRksvWerkzeug()); });
        const TRksvWerkzeug w;
        o.sw_rksv2017 = true;
        o.ed_kassenID = QStringLiteral("KASSE1");
        o.ed_benutzerschluessel = tool->AesSchluessel();
        o.ZdaID = w.ZdaID().Text;
        o.ZertifikatSeriennummerHex = w.ZertifikatseriennummerHex().Text;
        o.Signaturzertifikat = w.Signaturzertifikat().Text;
        o.Zertifizierungsstellen = w.Zertifizierungsstellen().Text;
        o.TerminalZvt = true;
        fiskal.KartenleserTrust = 1;
        // the cash box's start receipt, paid cash
        Zeilen();
        TGastroAbrechnung a = Abrechnung(TGastroZahlknopf::Bar);
        a.Startbeleg = true;
        ASSERT_TRUE(AbrechneTisch(a, o, fiskal, {}, Db(), 1).Gespeichert);
    }
    void TearDown() override {
        RegisterRksvSignierer({});
        RegisterRksvKartenabfrage({});
        GastroKarteFiskalTest::TearDown();
    }
    static TGastroAbrechnung Abrechnung(TGastroZahlknopf knopf) {
        TGastroAbrechnung a;
        a.Knopf = knopf;
        a.Tischnummer = kTisch;
        a.Periode = QStringLiteral("20250101");
        a.Gesamtbetrag = 10.50;
        return a;
    }
    struct TBeleg {
        QString Jws, Daten;
    };
    TBeleg Beleg(int nummer) {
        TQuery q(Db(), QStringLiteral("select JWSSignatur, JWSString from BarverkaeufeGastro where Barverkauf_nr = :n"));
        q.Param(QStringLiteral("n"), nummer).Open();
        return {q.AsString(QStringLiteral("JWSSignatur")), q.AsString(QStringLiteral("JWSString"))};
    }

    std::unique_ptr<TRksvStandIn> tool;
    TGastroAbrechnungsOptionen o;
    TGastroFiskal fiskal;
};

TEST_P(GastroKarteRksvTest, NoCardIsChargedUnlessTheTableIsSignedOrStoredAsAFailedDevice) {
    const struct {
        const char* name;
        const char* schalter;
        const char* wert;
        bool belastet;  // the terminal charged the card, and the receipt is stored
        bool ausgefallen;
        QString meldung;
    } faelle[] = {
        {"no activated card in the reader", "Karte", "nicht_aktiviert", false, false,
         kSignaturkarteAntwortetNicht + QStringLiteral("Keine aktivierte Karte gefunden!\r") + kKarteNichtBelastet},
        {"the card signs", "", "", true, false, QString()},
        {"the signing fails after the charge", "Fehler_signjws", "2", true, true,
         QStringLiteral("Die Signatureinrichtung ist ausgefallen: Signierung fehlgeschlagen")},
        {"the tool's chain value is another's", "Verkettungswert", "falsch", true, true,
         QStringLiteral("Die Signatureinrichtung ist ausgefallen: Signierung fehlgeschlagen\r") + kFalscherVerkettungswert},
    };
    QList<qint64> belastet;
    int nummer = 17;  // the start receipt
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        tool->Schalter(QString::fromLatin1(f.schalter), QString::fromLatin1(f.wert));
        if (Tischzeilen() == 0)
            Zeilen();
        const QString davor = Beleg(nummer).Jws;
        prompts->seen.clear();
        const TGastroAbrechnungsErgebnis r = AbrechneTisch(Abrechnung(TGastroZahlknopf::Bankomat), o, fiskal, {}, Db(), 1);
        tool->Schalter(QString::fromLatin1(f.schalter), QString());
        if (f.belastet)
            belastet << 1050;
        EXPECT_EQ(terminal->Belastet(), belastet);
        EXPECT_EQ(r.Gespeichert, f.belastet);
        EXPECT_EQ(!r.Ausfall.isEmpty(), f.ausgefallen);
        if (!f.meldung.isEmpty()) {
            EXPECT_TRUE(prompts->SawText(f.meldung));
        }
        EXPECT_EQ(Tischzeilen(), f.belastet ? 0 : 2);
        if (!f.belastet) {
            EXPECT_EQ(LetzteNummerGastro(Db()), nummer);
            continue;
        }
        ++nummer;
        ASSERT_EQ(r.Nummer, nummer);
        const TBeleg b = Beleg(nummer);
        EXPECT_TRUE(b.Daten.contains(QStringLiteral("_4,00_6,50_0,00_0,00_0,00_")));
        PruefeBelegNachKarte(b.Jws, b.Daten, davor, f.ausgefallen, tool->ZertifikatDer());
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroKarteRksvTest, AllDialects(), DialectParamName);

} // namespace
