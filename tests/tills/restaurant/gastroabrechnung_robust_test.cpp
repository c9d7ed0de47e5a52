// The settlement of a table when things go wrong outside it: a till killed inside the write transaction or
// between the commit and the print, and a card-terminal program that never answers.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/settingsstore.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/fiscal/kassentse.h"
#include "tills/rules/zvtbruecke.h"
#include "tills/rules/gastroabrechnung.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSettings>

namespace {

class GastroAbrechnungRobustTest : public RulesDbTest {
protected:
    static constexpr int kTisch = 12;

    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        LegeGasthausAn(Db(), 16);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "BIER"}, {"Name_AR", "Bier"}, {"MWST", 1}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"MWST", 2}});
        Zeilen();
    }
    void TearDown() override {
        RegisterKartenbruecke({});
        RulesDbTest::TearDown();
    }
    void Zeilen() {
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        int pos = 0;
        for (auto [artikel, preis] : {std::pair{"BIER", 4.00}, {"SUPPE", 6.50}})
            InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", kTisch}, {"Position_X", ++pos}, {"Artikel", artikel},
                                                                 {"Preis", preis}, {"PreisOriginal", preis}, {"Menge", 1.0},
                                                                 {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", preis},
                                                                 {"ZeitStempel", QDateTime(QDate(2025, 3, 1), QTime(11, 0))}});
    }
    int LetzteNummer() {
        TQuery q(Db(), QStringLiteral("select Letzte_BV_Nummer from BarverkaufNummernGastro where Firma = 1"));
        q.Open();
        return q.AsInteger(QStringLiteral("Letzte_BV_Nummer"));
    }
    int Bonzeilen(const QString& where = QStringLiteral("1 = 1")) { return CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), where); }
#ifdef RV_GASTRO_ABRECHNUNG
    // Runs the settling helper up to `punkt` ("durch": through the whole settlement) and kills it there.
    void LasseLaufen(const char* punkt) {
        QProcess helfer;
        helfer.start(QStringLiteral(RV_GASTRO_ABRECHNUNG), tdb->ProcessArguments() << QLatin1String(punkt));
        ASSERT_TRUE(helfer.waitForStarted(10000));
        QByteArray gelesen;
        while (!gelesen.contains('\n') && helfer.waitForReadyRead(60000))
            gelesen += helfer.readAll();
        const bool durch = QLatin1String(punkt) == QLatin1String("durch");
        ASSERT_EQ(gelesen.trimmed(), durch ? QByteArray("OK") : QByteArray("HALT ") + punkt) << helfer.readAllStandardError().toStdString();
        if (!durch)
            helfer.kill();
        ASSERT_TRUE(helfer.waitForFinished(30000));
    }
#endif
    int Tischzeilen() { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12")); }
};

#ifdef RV_GASTRO_ABRECHNUNG
// kill -9 inside the transaction leaves no receipt and the number and the table as they were; after the commit
// the receipt is stored whole, signed and booked, ready for the reprint.
TEST_P(GastroAbrechnungRobustTest, AKilledSettlementLeavesNoHalfReceipt) {
    for (const char* punkt : {"in_transaktion", "vor_druck", "durch"}) {
        SCOPED_TRACE(punkt);
        TQuery(Db(), QStringLiteral("delete from BarverkaeufeGastro")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from KassenbuchGastro")).ExecSQL();
        TQuery(Db(), QStringLiteral("update BarverkaufNummernGastro set Letzte_BV_Nummer = 16")).ExecSQL();
        Zeilen();
        ASSERT_NO_FATAL_FAILURE(LasseLaufen(punkt));
        if (QLatin1String(punkt) == QLatin1String("in_transaktion")) {
            EXPECT_EQ(Bonzeilen(), 0);
            EXPECT_EQ(LetzteNummer(), 16);
            EXPECT_EQ(Tischzeilen(), 2);
            EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 0);
            continue;
        }
        EXPECT_EQ(LetzteNummer(), 17);
        EXPECT_EQ(Bonzeilen(QStringLiteral("Barverkauf_nr = 17 and BarBetrag = 10.5 and JWSString like 'V0;KASSE1;Kassenbeleg-V1;%'")), 2);
        EXPECT_EQ(Bonzeilen(), 2);
        EXPECT_EQ(Tischzeilen(), 0);
        EXPECT_GT(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 0);
    }
    // the numbering goes on from the stored receipt
    Zeilen();
    prompts->AllowMessages();
    TGastroAbrechnung a;
    a.Tischnummer = kTisch;
    a.Periode = QStringLiteral("20250101");
    a.Gesamtbetrag = 10.50;
    EXPECT_EQ(AbrechneTisch(a, {}, {}, {}, Db(), 1).Nummer, 18);
}
#endif

#ifdef RV_GASTRO_ABRECHNUNG
// kill -9 while the card terminal takes a debit card with its 1.8 % surcharge, or inside the transaction that
// writes it: the surcharge line (0.189) never stays on the table, so the next cash bill charges 10.50.
TEST_P(GastroAbrechnungRobustTest, AKilledCardPaymentLeavesNoSurchargeLine) {
    for (const char* punkt : {"beim_terminal", "aufschlag_in_transaktion"}) {
        SCOPED_TRACE(punkt);
        TQuery(Db(), QStringLiteral("delete from BarverkaeufeGastro")).ExecSQL();
        TQuery(Db(), QStringLiteral("update BarverkaufNummernGastro set Letzte_BV_Nummer = 16")).ExecSQL();
        Zeilen();
        ASSERT_NO_FATAL_FAILURE(LasseLaufen(punkt));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Artikel = 'BANKOMATKARTE'")), 0);
        EXPECT_EQ(Tischzeilen(), 2);
        EXPECT_EQ(Bonzeilen(), 0);
        EXPECT_EQ(LetzteNummer(), 16);
        prompts->AllowMessages();
        TGastroAbrechnung a;
        a.Tischnummer = kTisch;
        a.Periode = QStringLiteral("20250101");
        a.Gesamtbetrag = 10.50;
        ASSERT_TRUE(AbrechneTisch(a, {}, {}, {}, Db(), 1).Gespeichert);
        EXPECT_EQ(Bonzeilen(QStringLiteral("BarBetrag = 10.5")), 2);
        EXPECT_EQ(Bonzeilen(), 2);
    }
}

// kill -9 in the middle of a split bill, every line unticked: the floor plan's tile still shows what the table
// owes, and opening the table ticks every line again.
TEST_P(GastroAbrechnungRobustTest, AKilledSplitBillLeavesTheTileAtWhatTheTableOwes) {
    ASSERT_NO_FATAL_FAILURE(LasseLaufen("teilung"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = 0")), 2);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TTischSummenArt art;
    const TTischKachelStand kachel = ReadTischKachelStand(kTisch, art, QString(), Db());
    EXPECT_EQ(kachel.Text, QStringLiteral("€10,50"));
    EXPECT_EQ(kachel.Farbe, kKachelFarbeBelegt);
    EXPECT_EQ(RefreshTischKachelStand(kTisch, art, QString(), Db()).Text, QStringLiteral("€10,50"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = Menge")), 2);
}
#endif

#ifdef RV_KARTENTERMINAL_PATH
// The card-terminal program that does not answer: its own time-out, or one the till has to enforce. Either way
// the payment is refused, no card is charged, nothing is booked and the surcharge line is gone again.
TEST_P(GastroAbrechnungRobustTest, AHangingCardTerminalIsRefusedAndBooksNothing) {
    const QString programm = home->file(QStringLiteral("Kartenterminal"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_KARTENTERMINAL_PATH), programm));
    QFile(programm).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(WriteZvtStartProgram(programm));
    RegisterKartenbruecke(ZvtKartenzahlung);
    qputenv("RV_ZVT_ERGEBNIS", "haengen");
    const struct {
        const char* name;
        const char* sekunden;  // how long the program hangs
        int zeitlimitMs;       // how long the till waits
        const char* meldung;
    } faelle[] = {
        {"the terminal gives up itself", "1", kKartenzahlungZeitlimitMs, "Zeitüberschreitung am Terminal"},
        {"the till stops the program", "3600", 300, "Das Zahlungsterminal hat nicht rechtzeitig geantwortet."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        qputenv("RV_ZVT_HAENGENSEKUNDEN", f.sekunden);
        TGastroAbrechnungsOptionen o;
        o.TerminalZvt = true;
        o.AufschlagBankomatkarte = 2;
        o.KartenZeitlimitMs = f.zeitlimitMs;
        TGastroAbrechnung a;
        a.Knopf = TGastroZahlknopf::Bankomat;
        a.Tischnummer = kTisch;
        a.Periode = QStringLiteral("20250101");
        a.Gesamtbetrag = 10.50;
        prompts->AllowMessages();
        prompts->seen.clear();
        EXPECT_FALSE(AbrechneTisch(a, o, {}, {}, Db(), 1).Gespeichert);
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Fehler bei Terminalbezahlung!\r") + QString::fromUtf8(f.meldung)));
        EXPECT_EQ(Bonzeilen(), 0);
        EXPECT_EQ(LetzteNummer(), 16);
        EXPECT_EQ(Tischzeilen(), 2) << "the surcharge line is gone";
    }
    QFile journal(home->file(QStringLiteral("Kartenterminal.journal")));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QString zeilen = QString::fromUtf8(journal.readAll());
    EXPECT_EQ(zeilen.count(QStringLiteral("Ergebnis=haengt")), 2);
    EXPECT_FALSE(zeilen.contains(QStringLiteral("Ergebnis=belastet")));
    qunsetenv("RV_ZVT_ERGEBNIS");
    qunsetenv("RV_ZVT_HAENGENSEKUNDEN");
    auto gruppe = OpenProgramSettings();
    gruppe->remove(kZvtGruppe);
}

// A receipt that cannot be signed is refused before the terminal runs: with the TSE switched on but missing or
// not started ("TSE NICHT OK"), or the RKSV card not ready, "BANKOM." charges no card, stores nothing and adds
// no surcharge line.
TEST_P(GastroAbrechnungRobustTest, NoCardIsChargedForAReceiptThatCannotBeSigned) {
    struct TNichtBereit final : TKassenTse {
        void SetTime(const QDateTime&) override {}
        TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    } tse;
    const QString programm = home->file(QStringLiteral("Kartenterminal"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_KARTENTERMINAL_PATH), programm));
    QFile(programm).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(WriteZvtStartProgram(programm));
    RegisterKartenbruecke(ZvtKartenzahlung);
    const QString wegenTse = QStringLiteral("Abrechnung kann nicht durchgeführt werde wegen TSE!");
    const struct {
        const char* name;
        bool rksv;
        TKassenTse* tse;
        bool bereit;
        const char* status;
        QString meldung;
        QString protokoll;
    } faelle[] = {
        {"no TSE at all", false, nullptr, true, "TSE OK", wegenTse, wegenTse + QStringLiteral(" TSE OK")},
        {"the TSE did not start", false, &tse, false, "TSE NICHT OK", wegenTse, wegenTse + QStringLiteral(" TSE NICHT OK")},
        {"the RKSV card is not ready", true, nullptr, true, "", QStringLiteral("Karte nicht aktiv!"),
         QStringLiteral("Karte nicht aktiv!Warten Sie bitte bis links oben *Kartenleser betriebsbereit* steht.")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TGastroAbrechnungsOptionen o;
        o.TerminalZvt = true;
        o.sw_kassensichv = !f.rksv;
        o.sw_rksv2017 = f.rksv;
        o.AufschlagBankomatkarte = 2;
        TGastroAbrechnung a;
        a.Knopf = TGastroZahlknopf::Bankomat;
        a.Tischnummer = kTisch;
        a.Periode = QStringLiteral("20250101");
        a.Gesamtbetrag = 10.50;
        TGastroFiskal fiskal;
        fiskal.Tse = f.tse;
        fiskal.TseBereit = f.bereit;
        fiskal.TseStatus = QString::fromLatin1(f.status);
        fiskal.KartenleserTrust = 0;
        prompts->AllowMessages();
        prompts->seen.clear();
        EXPECT_FALSE(AbrechneTisch(a, o, fiskal, {}, Db(), 1).Gespeichert);
        EXPECT_TRUE(prompts->SawText(f.meldung));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = '%1'").arg(f.protokoll)), 1);
        EXPECT_EQ(Bonzeilen(), 0);
        EXPECT_EQ(LetzteNummer(), 16);
        EXPECT_EQ(Tischzeilen(), 2) << "no surcharge line";
    }
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("Kartenterminal.journal")))) << "the terminal was run";
    auto gruppe = OpenProgramSettings();
    gruppe->remove(kZvtGruppe);
}
#endif

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroAbrechnungRobustTest, AllDialects(), DialectParamName);
