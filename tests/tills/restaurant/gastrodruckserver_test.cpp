// The print-job server of the mobile waiter tills on every database: the jobs of a tick in their order, the
// bill through the headless checkout and its write-back, the tickets with and without the TSE, the refused and
// failed jobs, the waits (a running checkout, a till on the table), a bill stored once, a server killed in the
// middle of a bill, and two servers or a till and a server on one job.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/report/report.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrotisch.h"
#include "tills/fiscal/kassentse.h"
#include "tills/rules/tischplan.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/restaurant/gastrodruckserver.h"
#include "tills/rules/gastrorechnung.h"

#include <QProcess>
#include <atomic>
#include <mutex>

namespace {

// Puts rows into the job table DruckAuftraege, lets TDruckserver::Tick work on them and then
// compares the job rows, the receipt rows, the protocol table and the captured prints. Auftrag
// builds a valid set of column values, a case overrides some of them, Schreibe inserts the row and
// returns its ID, and Job reads the row back after the tick. Lines put in with Zeile are what a
// bill or ticket job works on, so they must exist before the tick. The fixture holds the situation
// and the hooks passed to Tick. Print output, checkout callback, busy flag and price kind are
// global and outlive a case, so whatever SetUp or a case changes there must be undone in TearDown.
void Exec(const QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

// A TSE that records the transactions it finishes.
class TTestTse : public TKassenTse {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    // Counts up before it returns, so the first transaction of a case has the number 41.
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override { return {++Nummer, 1710495000, 0}; }
    TTransaktionEnde FinishTransaction(const QString& client, qint64, const QByteArray& daten, const QString& typ) override {
        // One string per finished transaction in the form type|client|data: a case can compare the
        // whole payload at once, and the size of the list tells how often something was recorded.
        Fertig << typ + QLatin1Char('|') + client + QLatin1Char('|') + QString::fromUtf8(daten);
        return {0, 7, QStringLiteral("U0lH"), 1710495002};
    }
    qint64 Nummer = 40;
    QStringList Fertig;
};

// GoogleTest builds a new fixture object for each case and dialect, so lage, hooks, kasse and
// gedruckt start fresh. What the cases could hand on to one another is the global state behind
// them.
class GastroDruckserverTest : public RulesDbTest {
protected:
    // The frozen present. Auftrag dates its jobs 30 seconds before it and Datum() repeats that
    // offset, so the two must be changed together.
    const QDateTime kJetzt{QDate(2025, 3, 1), QTime(12, 0, 0)};
    static constexpr int kTisch = 12;
    static constexpr int kPeriode = 20250101;
    // Stamp of the ordered round, 17 digits of date, time and milliseconds: 11:59:00.123 on 1
    // March 2025, one minute before kJetzt. Lines and jobs share it by default, which is how a
    // ticket finds its lines.
    static inline const QString kRunde = QStringLiteral("20250301115900123");

    void SetUp() override {
        RulesDbTest::SetUp();
        // When the base skips the case nothing below may run. GoogleTest still calls TearDown
        // afterwards, which is why the redirected output has a flag of its own.
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kJetzt);
        // Seeds the receipt numbering with 16, so the first bill of a case gets the number 17 that
        // the expectations below name.
        LegeGasthausAn(Db(), 16);
        KopiereGastroVorlagen();
        Session().CurrentPreisart = 1;
        // The two articles differ in the flag that sends them to the bar or to the kitchen. Zeile
        // derives the same flags from the article key, so a new article here needs its rule there
        // as well.
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "BIER"}, {"Name_AR", "Bier"}, {"MWST", 1}, {"IstSchankArtikel", 1}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"MWST", 2}, {"IstKuechenArtikel", 1}});
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 3}, {"Name", "Anna"}});
        // Bert carries the restriction that the refused X-bon case depends on; Anna is the
        // employee of the standard job.
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 4}, {"Name", "Bert"}, {"KassaEingeschraenkt", 1}});
        // Evaluated at each call, so a case may still change kasse after SetUp. The lambda
        // captures this fixture, hence TearDown has to clear it before the object goes away.
        GastroRechnungLage = [this] { return kasse; };
        lage.Firma = 1;
        lage.KassenID = QStringLiteral("KASSE1");
        // Names the printers Slot1 to Slot5 with one copy each, so the start of a captured print
        // shows which slot it went to.
        for (int i = 0; i < 5; ++i)
            lage.Runde.Drucker.Slots[size_t(i)] = {QStringLiteral("Slot%1").arg(i + 1), QString(), QString(), 1};
        // The values are zero-based indexes into Slots: the 1 in second place sends the kitchen to
        // Slots[1], which is named Slot2.
        lage.Runde.Drucker.Rollen = {0, 1, 2, 3, 4};  // receipt slot 1, kitchen 2, bar 3, pastry 4, journal 5
        // Two copies here against the standard DruckAnzahl of 1 make it visible whose number was
        // used: a kitchen job on the role prints two tickets, its reprint by hand prints one.
        lage.Runde.Drucker.Slots[1].Anzahl = 2;
        // Swaps in an output that records instead of printing and keeps the former one for
        // TearDown. Each printed copy adds one entry of the form printer|texts, so counting
        // entries counts copies.
        vorher = SetDruckerAusgabe([this](const TReportDocument& doc, const TReport& r) {
            gedruckt << r.PrinterName + QLatin1Char('|') + doc.Texts(0).join(QLatin1Char(' '));
        });
        // Tells TearDown that vorher holds a real earlier output. Without the flag, a case skipped
        // above would install the empty default instead.
        umgeleitet = true;
    }
    // Runs also when SetUp stopped early, so its steps must do no harm when nothing was set up;
    // the clock pointer, for instance, may still be null.
    void TearDown() override {
        // also after a case that skips itself once set up: a later test's print must not reach this fixture
        if (umgeleitet)
            SetDruckerAusgabe(vorher);
        GastroRechnungLage = {};
        // A case that fails between setting and clearing this flag would otherwise leave the bill
        // jobs of later cases waiting for a checkout that is not running.
        SaveGastroRechnungBusy = false;
        Session().CurrentPreisart = 0;
        uhr.reset();
        RulesDbTest::TearDown();
    }

    // Inserts one ordered line with quantity 1 and no discount, so price, original price and total
    // are the same number. SUPPE is flagged for the kitchen, BIER for the bar, and another article
    // for neither.
    void Zeile(int pos, const QString& artikel, const QString& name, double preis, int tisch = kTisch, const QString& runde = kRunde) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", tisch}, {"Position_X", pos}, {"Artikel", artikel}, {"ArtikelName", name}, {"Preis", preis},
                   {"PreisOriginal", preis}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", preis},
                   {"ZeitStempel", kJetzt}, {"ZeitStempelString", runde}, {"IstKuechenArtikel", artikel == QLatin1String("SUPPE") ? 1 : 0},
                   {"IstSchankArtikel", artikel == QLatin1String("BIER") ? 1 : 0}});
    }
    // A phone's job as the bridge's statements write it.
    QVariantMap Auftrag(int art, int drucker, const QString& info = QString()) {
        // An open job that passes the server's checks as it stands. Employee 3 and the name Anna
        // belong together, so a case that overrides one of them without the other gets a refusal.
        return {{"DruckerID", drucker}, {"DruckFormular", art}, {"Datum", kJetzt.addSecs(-30)}, {"Fertig", 0}, {"DruckAnzahl", 1},
                {"Info", info}, {"Tischnummer", kTisch}, {"AngestelltenID", 3}, {"Kunde", 0}, {"Firma", 1}, {"Kassanummer", 1},
                {"MobileKassanummer", 5}, {"Zahlungsart", 0}, {"MitUmsatzsteuer", 1}, {"Kellnerzettel", 0}, {"Benutzer", "Anna"},
                {"ZeitStempelString", kRunde}};
    }
    // Takes the highest ID as that of the new row, which holds as long as nobody else adds jobs at
    // that moment. The cases with two workstations therefore write their jobs before they start
    // them.
    qint64 Schreibe(const QVariantMap& werte) {
        InsertRow(Db(), QStringLiteral("DruckAuftraege"), werte);
        TQuery q(Db(), QStringLiteral("select max(ID) as ID from DruckAuftraege"));
        q.Open();
        return q.AsLargeInt(QStringLiteral("ID"));
    }
    // A row that is missing gives a default-constructed job, so a wrong ID shows up as wrong field
    // values and not as an exception.
    TDruckAuftrag Job(qint64 id) { return LiesDruckAuftrag(id, Db()).value_or(TDruckAuftrag{}); }
    // Builds a new server for each call, as after a restart. A case in which the server must
    // remember something between ticks, such as how long a bill has waited, has to keep its own
    // TDruckserver.
    QStringList Tick(const QString& platz = QStringLiteral("Server1")) {
        TDruckserver s(Db(), platz);
        QStringList protokoll;
        s.Tick(lage, hooks, protokoll);
        return protokoll;
    }
    // Counts rows, and a receipt has one row per billed line: a bill over two lines counts as 2.
    int Bonzeilen(const QString& where = QStringLiteral("1 = 1")) { return CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), where); }
    int Protokollzeilen(const QString& like) {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%1'").arg(like));
    }
    // The job's date as the protocol lines print it, built from the same 30 seconds that Auftrag
    // subtracts.
    QString Datum() const { return DruckAuftragDatum(kJetzt.addSecs(-30)); }

    TGastroStornoLage kasse;
    TDruckserverLage lage;
    // Stays empty unless a case fills it, so a case with refresh, cancel or X-bon jobs sets the
    // functions it wants to observe.
    TDruckserverHooks hooks;
    std::unique_ptr<FixedClock> uhr;
    TDruckerAusgabe vorher;
    bool umgeleitet = false;
    QStringList gedruckt;
};

// The job with the wrong selector stands between two good ones, so the case shows both that the
// tick goes on after a failure and that the earlier ticket keeps its result.
TEST_P(GastroDruckserverTest, AWrongPrinterEndsOnlyItsJobAndTheBillIsWrittenBack) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 6.50);
    Zeile(2, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
    // With this switch off the kitchen job would still be taken, but nothing would be printed.
    lage.Runde.Kuechenbon = true;
    const qint64 kueche = Schreibe(Auftrag(dfKuechenbon, diKuechenbon));
    const qint64 falsch = Schreibe(Auftrag(dfRechnung, 7));
    QVariantMap r = Auftrag(dfRechnung, diRechnung, QStringLiteral("Sofortbeleg"));
    // Zero copies settle the bill without printing it, so the two prints counted below can only be
    // kitchen tickets. Later bill cases use the same override.
    r[QStringLiteral("DruckAnzahl")] = 0;
    const qint64 rechnung = Schreibe(r);

    const QStringList protokoll = Tick();
    EXPECT_EQ(protokoll, QStringList{QStringLiteral("Druckauftrag: 7 falsche DruckerID")});
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Druckauftrag: 7 falsche DruckerID")), 1);
    // the kitchen ticket: the role's copies on the kitchen printer
    ASSERT_EQ(gedruckt.size(), 2);
    EXPECT_TRUE(gedruckt[0].startsWith(QStringLiteral("Slot2|"))) << gedruckt[0].toStdString();
    EXPECT_TRUE(gedruckt[0].contains(QStringLiteral("Suppe")));
    EXPECT_EQ(Job(kueche).Fertig, kAuftragGenommen);
    // An empty workstation is what marks the job as finished. A job in progress has the same
    // Fertig value but still carries the name of its server, and the take-back after a restart
    // relies on that difference.
    EXPECT_TRUE(Job(kueche).Arbeitsplatz.isEmpty());
    EXPECT_EQ(Job(falsch).Fertig, kAuftragFehlgeschlagen);
    EXPECT_EQ(Job(falsch).Fehler, QStringLiteral("Druckauftrag: 7 falsche DruckerID"));

    const TDruckAuftrag b = Job(rechnung);
    EXPECT_EQ(b.Fertig, kAuftragGenommen);
    EXPECT_EQ(b.Firma, 1);
    EXPECT_EQ(b.Periode, kPeriode);
    EXPECT_EQ(b.Nummer, 17);
    // Two rows, one for each ordered line. The round's stamp is stored with the receipt, Kassa is
    // 1 and not the phone's 5, and SatzTyp 1 comes from the Info text of the job.
    EXPECT_EQ(Bonzeilen(QStringLiteral("Barverkauf_nr = 17 and DatumUhrzeitString = '%1' and SatzTyp = 1 and Kassa = 1 and AngNr = 3 and "
                                       "Angestellte = 'Anna' and Benutzer = 'Anna' and Tischbezeichnung = 'Fenster'")
                            .arg(kRunde)),
              2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 12 and Gesperrt = 1")), 0) << "the lock is back";

    // the failed job runs again once asked: the selector is still wrong
    EXPECT_TRUE(DruckAuftragWiederholen(falsch, Db()));
    EXPECT_FALSE(DruckAuftragWiederholen(kueche, Db())) << "only a failed job";
    // A single line in the result also shows that the finished kitchen and bill jobs were not run
    // again.
    EXPECT_EQ(Tick(), QStringList{QStringLiteral("Druckauftrag: 7 falsche DruckerID")});
}

// The Info text is compared with its case: "sofortbeleg" gives SatzTyp 0 just like an empty text,
// while the two exact words give 1.
TEST_P(GastroDruckserverTest, OnlyTheExactInfoMarksAnImmediateBill) {
    const struct {
        const char* info;
        int satzTyp;
    } faelle[] = {{"Sofortbeleg", 1}, {"Teilbeleg", 1}, {"sofortbeleg", 0}, {"", 0}};
    // Starts at the seeded number and is raised before each check, so the four passes expect the
    // receipts 17, 18, 19 and 20.
    int nummer = 16;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.info);
        Exec(Db(), QStringLiteral("delete from DruckAuftraege"));
        Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
        QVariantMap a = Auftrag(dfRechnung, diKeiner, QString::fromUtf8(f.info));
        a[QStringLiteral("DruckAnzahl")] = 0;
        // A round that already has a receipt is not stored again, so each pass needs its own
        // stamp. The last digit runs from 6 to 9 as nummer goes from 16 to 19, which gives
        // 20250301120000006 for the first pass.
        a[QStringLiteral("ZeitStempelString")] = QStringLiteral("2025030112000000%1").arg(nummer % 10);
        Schreibe(a);
        EXPECT_TRUE(Tick().isEmpty());
        ++nummer;
        EXPECT_EQ(Bonzeilen(QStringLiteral("Barverkauf_nr = %1 and SatzTyp = %2").arg(nummer).arg(f.satzTyp)), 1);
    }
}

TEST_P(GastroDruckserverTest, AFailedBillIsListedWithItsReasonAndRunsAgainLater) {
    const qint64 id = Schreibe(Auftrag(dfRechnung, diRechnung));
    const QStringList protokoll = Tick();
    // The protocol line is built from the kind of job, the table, a backslash, the job's date and
    // the reason. The job row keeps the reason alone.
    const QString zeile = QStringLiteral("Rechnung:12\\") + Datum() + QStringLiteral(" keine Artikelpositionen zu speichern!");
    EXPECT_EQ(protokoll, QStringList{zeile});
    TDruckAuftrag a = Job(id);
    EXPECT_EQ(a.Fertig, kAuftragFehlgeschlagen);
    EXPECT_EQ(a.Fehler, QStringLiteral("keine Artikelpositionen zu speichern!"));
    EXPECT_EQ(a.Firma, 1);
    // Period and number read as 0 because no receipt was stored; a number above 0 is how other
    // cases recognise a bill settled by the server.
    EXPECT_EQ(a.Periode, 0);
    EXPECT_EQ(a.Nummer, 0);
    // The percent sign covers the backslash and the date. A backslash written in a LIKE pattern
    // would be taken as an escape character by some databases.
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Rechnung:12%keine Artikelpositionen zu speichern!")), 1);
    // the waiter keys the lines, the job is run again and settles
    Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
    // Opens the failed job again so that the next tick picks it up. The missing line has to be
    // entered before that tick, or the job fails for the same reason.
    ASSERT_TRUE(DruckAuftragWiederholen(id, Db()));
    EXPECT_TRUE(Tick().isEmpty());
    a = Job(id);
    EXPECT_EQ(a.Fertig, kAuftragGenommen);
    EXPECT_EQ(a.Nummer, 17);
    ASSERT_EQ(gedruckt.size(), 1) << "one copy on the receipt printer";
    EXPECT_TRUE(gedruckt[0].startsWith(QStringLiteral("Slot1|")));
}

// Two kinds of selector are compared. One that names a role follows the switch and the copies of a
// role and is recorded with the TSE; one that names a slot prints DruckAnzahl copies whatever the
// switch says and records nothing.
TEST_P(GastroDruckserverTest, TicketsOfTheRoleAreRecordedWithTheTseAndSlotTicketsAreNot) {
    TTestTse tse;
    lage.Runde.sw_kassensichv = true;
    // The blanks around the text are part of the case: the status must still count as working,
    // since a recorded transaction is expected below.
    lage.Runde.TseStatus = QStringLiteral(" TSE OK ");
    lage.Runde.GastroTSE = &tse;
    lage.Runde.ed_kassenID2 = QStringLiteral("KASSE1");
    lage.Runde.Kuechenbon = false;  // the kitchen switch is off
    lage.Runde.Schankbon = true;
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe \"Hausart\""), 6.50);
    Zeile(2, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
    const qint64 rolle = Schreibe(Auftrag(dfKuechenbon, diKuechenbon));
    EXPECT_TRUE(Tick().isEmpty());
    EXPECT_TRUE(gedruckt.isEmpty()) << "nothing printed with the switch off";
    ASSERT_EQ(tse.Fertig.size(), 1);
    // Lines are joined by a carriage return, each as quantity;"name";price. A quote inside the
    // name appears as three quotes, and with the closing one four follow Hausart. The beer is
    // included although the job is a kitchen ticket: the record covers the whole round.
    EXPECT_EQ(tse.Fertig[0], QStringLiteral("Bestellung-V1|KASSE1|1;\"Suppe \"\"\"Hausart\"\"\"\";6.50\r1;\"Bier\";4.00"));
    TGastroObjektDaten t;
    ReadGastroObjektDaten(kTisch, t, Db());
    EXPECT_EQ(t.StartZeitUnix, kJetzt.toSecsSinceEpoch()) << "the order start in UTC seconds of the core clock";
    EXPECT_EQ(Job(rolle).Fertig, kAuftragGenommen);

    // printer slot 3: DruckAnzahl tickets there, no TSE
    QVariantMap slot = Auftrag(dfKuechenbon, diDrucker3);
    // Slot3 is set to one copy, so two prints prove that the number of the job counts here and not
    // that of the slot.
    slot[QStringLiteral("DruckAnzahl")] = 2;
    Schreibe(slot);
    EXPECT_TRUE(Tick().isEmpty());
    EXPECT_EQ(gedruckt.size(), 2);
    for (const QString& g : gedruckt)
        EXPECT_TRUE(g.startsWith(QStringLiteral("Slot3|"))) << g.toStdString();
    EXPECT_EQ(tse.Fertig.size(), 1);

    // a bar job on the pastry printer: the bar role's switch and copies (one), TSE
    gedruckt.clear();
    // The kind of job decides which lines, which switch and how many copies; the selector decides
    // the printer. The beer therefore comes out once on Slot4, although that slot belongs to the
    // pastry role.
    Schreibe(Auftrag(dfSchankbon, diGebaeckbon));
    EXPECT_TRUE(Tick().isEmpty());
    ASSERT_EQ(gedruckt.size(), 1);
    EXPECT_TRUE(gedruckt[0].startsWith(QStringLiteral("Slot4|"))) << gedruckt[0].toStdString();
    EXPECT_TRUE(gedruckt[0].contains(QStringLiteral("Bier")));
    EXPECT_EQ(tse.Fertig.size(), 2);

    // a round without lines: the protocol line, no TSE, the job failed
    gedruckt.clear();
    QVariantMap leer = Auftrag(dfKuechenbon, diKuechenbon);
    // Table 12 still has its two lines, but neither carries this stamp. A ticket looks for the
    // lines of its own round and must not fall back to the others on the table.
    leer[QStringLiteral("ZeitStempelString")] = QStringLiteral("20250301110000000");
    // Switched on so that the missing ticket is due to the missing lines and not to the switch.
    lage.Runde.Kuechenbon = true;
    const qint64 ohne = Schreibe(leer);
    EXPECT_EQ(Tick(), QStringList{QStringLiteral("Küchenbon:12\\") + Datum() + QStringLiteral(" keine Daten!")});
    EXPECT_EQ(tse.Fertig.size(), 2);
    EXPECT_EQ(Job(ohne).Fertig, kAuftragFehlgeschlagen);
}

// A phone's round or bill with a value no document may carry (a price of 1e308, a quantity of 1e12): no ticket
// is printed, nothing is signed or stored, and the job fails with the message naming the line.
TEST_P(GastroDruckserverTest, APhonesLineBeyondTheBoundsOfTheDocumentsFailsItsJob) {
    TTestTse tse;
    lage.Runde.sw_kassensichv = true;
    lage.Runde.TseStatus = QStringLiteral("TSE OK");
    lage.Runde.GastroTSE = &tse;
    lage.Runde.Schankbon = true;
    Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
    Zeile(2, QStringLiteral("BIER"), QStringLiteral("Bier"), 1e308);
    const qint64 bon = Schreibe(Auftrag(dfSchankbon, diSchankbon));
    const QStringList protokoll = Tick();
    ASSERT_EQ(protokoll.size(), 1);
    EXPECT_TRUE(protokoll[0].startsWith(QStringLiteral("Schankbon:12\\") + Datum() + QStringLiteral(" Position 2: Der Preis"))) << protokoll[0].toStdString();
    EXPECT_EQ(Job(bon).Fertig, kAuftragFehlgeschlagen);
    EXPECT_TRUE(Job(bon).Fehler.startsWith(QStringLiteral("Position 2: Der Preis"))) << Job(bon).Fehler.toStdString();
    EXPECT_TRUE(gedruckt.isEmpty());
    EXPECT_TRUE(tse.Fertig.isEmpty());

    // Brings the price back into range and makes the quantity to be billed too large, so the bill
    // job is stopped by the second bound and not once more by the first.
    Exec(Db(), QStringLiteral("update GastroPositionen set Preis = 4.0, PreisOriginal = 4.0, MengeAbrechnen = 1e12 where Position_X = 2"));
    QVariantMap r = Auftrag(dfRechnung, diKeiner);
    r[QStringLiteral("DruckAnzahl")] = 0;
    const qint64 rechnung = Schreibe(r);
    Tick();
    EXPECT_EQ(Job(rechnung).Fertig, kAuftragFehlgeschlagen);
    EXPECT_TRUE(Job(rechnung).Fehler.contains(QStringLiteral("Position 2: Die Menge"))) << Job(rechnung).Fehler.toStdString();
    EXPECT_EQ(Bonzeilen(), 0);
    EXPECT_TRUE(tse.Fertig.isEmpty());
}

TEST_P(GastroDruckserverTest, OtherKindsRefreshCancelAndPrintTheWaitersList) {
    QList<int> aktualisiert;
    hooks.TischAktualisieren = [&](int t) { aktualisiert << t; };
    QList<QString> xbon;
    // Receives the printer already resolved, so diDrucker5 arrives here as Slot5. Returning false
    // says there was nothing to print, and the tick turns that into the "keine Daten!" line
    // checked below.
    hooks.KellnerXBon = [&](const TDruckAuftrag& a, const TDruckerSlot& d) {
        xbon << a.Benutzer + QLatin1Char('@') + d.Drucker;
        return false;  // no open receipt of hers
    };
    QStringList stornos;
    hooks.Storno = [&](const QString& id) {
        stornos << id;
        return QString(kStornoOk);
    };
    // Neither kind 7 nor selector 99 exists, yet the protocol holds no complaint about the
    // printer: an unknown kind is passed over before its selector is judged.
    const qint64 unbekannt = Schreibe(Auftrag(7, 99));
    Schreibe(Auftrag(dfTischAktualisieren, diKeiner));
    QVariantMap storno = Auftrag(dfStornoMobile, diKeiner);
    storno[QStringLiteral("TransactionID")] = QStringLiteral("T-77");
    Schreibe(storno);
    Schreibe(Auftrag(dfKellnerXBon, diDrucker5));
    const QStringList protokoll = Tick();
    EXPECT_EQ(Job(unbekannt).Fertig, kAuftragGenommen) << "taken and ignored";
    EXPECT_EQ(aktualisiert, QList<int>{kTisch});
    EXPECT_EQ(stornos, QStringList{QStringLiteral("T-77")});
    EXPECT_EQ(xbon, QList<QString>{QStringLiteral("Anna@Slot5")});
    EXPECT_EQ(protokoll, QStringList{QStringLiteral("Kellner X-BON:Anna\\") + Datum() + QStringLiteral(" keine Daten!")});
    EXPECT_TRUE(gedruckt.isEmpty());
}

// Each entry spoils an otherwise valid job in one respect. The checks after the loop show for all
// of them together that a refusal comes before anything is billed, refreshed or printed.
TEST_P(GastroDruckserverTest, AJobThatFailsItsCheckIsRefusedAndLogged) {
    // In the first entry employee 3 and Bert both exist but are not the same person, so looking up
    // just one of the two would not notice. The entry for till 0 also sets Kellnerzettel, which
    // makes it an interim bill.
    const struct {
        const char* name;
        int art;
        QVariantMap aenderung;
        const char* grund;
    } faelle[] = {
        {"employee and name differ", dfRechnung, {{"Benutzer", "Bert"}}, "Angestellte(r) wurde nicht gefunden!"},
        {"unknown employee", dfRechnung, {{"AngestelltenID", 77}}, "Angestellte(r) wurde nicht gefunden!"},
        {"ticket of nobody", dfKuechenbon, {{"Benutzer", "Niemand"}}, "Angestellte(r) wurde nicht gefunden!"},
        {"another firm", dfRechnung, {{"Firma", 2}}, "falsche Firma 2"},
        {"unknown table", dfRechnung, {{"Tischnummer", 13}}, "Tisch 13 existiert nicht!"},
        {"table out of range", dfTischAktualisieren, {{"Tischnummer", 5000}}, "Tisch 5000 existiert nicht!"},
        {"payment kind", dfRechnung, {{"Zahlungsart", 9}}, "falsche Zahlungsart 9"},
        {"copies", dfRechnung, {{"DruckAnzahl", 500}}, "falsche Anzahl 500"},
        {"round stamp", dfRechnung, {{"ZeitStempelString", "x"}}, "falscher Zeitstempel"},
        {"interim bill of till 0", dfRechnung, {{"Kellnerzettel", 1}, {"MobileKassanummer", 0}}, "falsche Kassennummer"},
        {"X-bon without the right", dfKellnerXBon, {{"AngestelltenID", 4}, {"Benutzer", "Bert"}},
         "Sie haben keine Berechtigung für diese Funktion!"},
        {"storno without id", dfStornoMobile, {{"TransactionID", "  "}}, "keine Rechnung unter dieser TransactionID"},
    };
    Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
    bool aktualisiert = false;
    hooks.TischAktualisieren = [&](int) { aktualisiert = true; };
    // Would report success if it were reached, so the TransactionID of two blanks has to be
    // refused before the hook is called.
    hooks.Storno = [](const QString&) { return QString(kStornoOk); };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Exec(Db(), QStringLiteral("delete from DruckAuftraege"));
        QVariantMap a = Auftrag(f.art, diKeiner);
        for (auto it = f.aenderung.begin(); it != f.aenderung.end(); ++it)
            a[it.key()] = it.value();
        const qint64 id = Schreibe(a);
        const QStringList protokoll = Tick();
        const QString grund = QString::fromUtf8(f.grund);
        // Has to be an ASSERT, because the next line reads element 0 and an empty list would break
        // the run.
        ASSERT_EQ(protokoll.size(), 1);
        EXPECT_EQ(protokoll[0], QStringLiteral("Druckauftrag %1 abgelehnt: ").arg(id) + grund);
        EXPECT_EQ(Job(id).Fertig, kAuftragFehlgeschlagen);
        EXPECT_EQ(Job(id).Fehler, grund);
        // At least one and not exactly one: the loop empties the job table but not the protocol,
        // so the entries of earlier passes are still there.
        EXPECT_GE(Protokollzeilen(QStringLiteral("Druckauftrag % abgelehnt: %")), 1);
    }
    EXPECT_EQ(Bonzeilen(), 0);
    EXPECT_FALSE(aktualisiert);
    EXPECT_TRUE(gedruckt.isEmpty());
}

TEST_P(GastroDruckserverTest, ABillWaitsForARunningCheckoutAndForATillOnTheTable) {
    Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
    QVariantMap r = Auftrag(dfRechnung, diKeiner);
    r[QStringLiteral("DruckAnzahl")] = 0;
    const qint64 id = Schreibe(r);
    bool aktualisiert = false;
    hooks.TischAktualisieren = [&](int) { aktualisiert = true; };
    Schreibe(Auftrag(dfTischAktualisieren, diKeiner));

    // One server is kept for the whole case so that what it knows of the waiting bill carries over
    // from tick to tick. The job is already 30 seconds old at the start, so the ten seconds cannot
    // be counted from its date.
    TDruckserver server(Db(), QStringLiteral("Server1"));
    QStringList protokoll;
    // Stands for a checkout that is open on this workstation; the flag is global, so setting it is
    // enough to hold the bill back.
    SaveGastroRechnungBusy = true;
    server.Tick(lage, hooks, protokoll);
    EXPECT_EQ(Job(id).Fertig, kAuftragOffen) << "it stays open";
    EXPECT_TRUE(aktualisiert) << "the other jobs run";
    // Nine seconds after the first blocked tick nothing may be logged yet; at exactly ten the
    // message is due. The pair of times pins the limit from both sides.
    uhr->Set(kJetzt.addSecs(9));
    server.Tick(lage, hooks, protokoll);
    EXPECT_EQ(Protokollzeilen(kRechnungsdruckGescheitert), 0);
    uhr->Set(kJetzt.addSecs(10));
    server.Tick(lage, hooks, protokoll);
    EXPECT_EQ(Protokollzeilen(kRechnungsdruckGescheitert), 1) << "said once after ten seconds";
    server.Tick(lage, hooks, protokoll);
    EXPECT_EQ(Protokollzeilen(kRechnungsdruckGescheitert), 1);
    SaveGastroRechnungBusy = false;

    // a till on the table holds its lock: the bill waits for it
    ASSERT_TRUE(LockTisch(kTisch, Db(), QStringLiteral("Kasse2")));
    server.Tick(lage, hooks, protokoll);
    EXPECT_EQ(Job(id).Fertig, kAuftragOffen);
    EXPECT_EQ(Bonzeilen(), 0);
    // The till gives the table back, and the next tick with the same server settles the bill
    // without the job having been touched in between.
    UnlockTisch(kTisch, Db());
    server.Tick(lage, hooks, protokoll);
    EXPECT_TRUE(protokoll.isEmpty()) << protokoll.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Job(id).Nummer, 17);
    // Counts the locks on all tables, so it also covers the lock the server itself took for the
    // bill.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Gesperrt = 1")), 0);
}

TEST_P(GastroDruckserverTest, ABillStoredForTheRoundIsNotStoredAgainAndAnInterruptedServerTakesItBack) {
    Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
    QVariantMap r = Auftrag(dfRechnung, diKeiner);
    r[QStringLiteral("DruckAnzahl")] = 0;
    const qint64 id = Schreibe(r);
    ASSERT_TRUE(Tick().isEmpty());
    ASSERT_EQ(Job(id).Nummer, 17);
    // the same job once more (a server stopped before it wrote the job back): the receipt of its round stands
    Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
    // Needs no condition, since the bill's job is the only row at this point. Fertig 1 together
    // with a workstation name, and no receipt noted, is the state left by a server that stopped
    // after storing the bill.
    Exec(Db(), QStringLiteral("update DruckAuftraege set Fertig = 1, Arbeitsplatz = 'Server1', Firma = 1, Periode = NULL, Nummer = NULL"));
    const qint64 kueche = Schreibe(Auftrag(dfKuechenbon, diKuechenbon));
    Exec(Db(), QStringLiteral("update DruckAuftraege set Fertig = 1, Arbeitsplatz = 'Server1' where ID = %1").arg(kueche));
    const qint64 fremd = Schreibe(Auftrag(dfRechnung, diKeiner));
    Exec(Db(), QStringLiteral("update DruckAuftraege set Fertig = 1, Arbeitsplatz = 'Server2' where ID = %1").arg(fremd));

    // Two jobs of Server1 are dealt with, in different ways: the bill is opened again, because the
    // stamp of its round keeps it from being stored twice, while the ticket is set to failed and
    // waits for someone to repeat it.
    EXPECT_EQ(NimmUnterbrocheneAuftraegeZurueck(Db(), QStringLiteral("Server1")), 2);
    EXPECT_EQ(Job(id).Fertig, kAuftragOffen);
    EXPECT_EQ(Job(kueche).Fertig, kAuftragFehlgeschlagen) << "a ticket is not printed or recorded twice unasked";
    EXPECT_EQ(Job(kueche).Fehler, kAuftragAbgebrochen);
    EXPECT_EQ(Job(fremd).Fertig, kAuftragGenommen) << "another server's job";
    EXPECT_TRUE(Tick().isEmpty());
    EXPECT_EQ(Job(id).Nummer, 17);
    EXPECT_EQ(Job(id).Periode, kPeriode);
    // Still the one row of the first run: the reopened job found the receipt of its round and took
    // over number 17 without a second bill.
    EXPECT_EQ(Bonzeilen(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 1) << "the new line stays for its own bill";
}

TEST_P(GastroDruckserverTest, TwoServersOnOneQueueRunEveryJobOnce) {
    // A clash between the two servers depends on timing, so the round is repeated often enough to
    // give it a chance to occur.
    constexpr int kRunden = 100;
    // Atomic because both workstations may call the hook at the same time.
    std::atomic<int> aktualisiert{0};
    hooks.TischAktualisieren = [&](int) { ++aktualisiert; };
    for (int i = 0; i < kRunden; ++i) {
        SCOPED_TRACE(i);
        Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
        QVariantMap r = Auftrag(dfRechnung, diKeiner);
        r[QStringLiteral("DruckAnzahl")] = 0;
        // Pads the round to seven digits, so round 5 becomes 20250301120000005. Each bill needs a
        // stamp of its own, or it would be taken for one already stored.
        r[QStringLiteral("ZeitStempelString")] = QStringLiteral("2025030112%1").arg(i, 7, 10, QLatin1Char('0'));
        const qint64 id = Schreibe(r);
        Schreibe(Auftrag(dfTischAktualisieren, diKeiner));
        const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
            // Each workstation works on its own connection and under its own name, as two real
            // servers on one database would.
            TDruckserver s(db, QStringLiteral("Server%1").arg(platz));
            QStringList protokoll;
            s.Tick(lage, hooks, protokoll);
            // A protocol line means a failed or refused job. Throwing hands it to the list of
            // errors that the main thread checks.
            if (!protokoll.isEmpty())
                throw std::runtime_error(protokoll.join(QLatin1Char('|')).toStdString());
        });
        ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
        // The numbers must follow without a gap: round 0 gives 17 and round 99 gives 116.
        ASSERT_EQ(Job(id).Nummer, 17 + i);
        ASSERT_EQ(aktualisiert.load(), i + 1);
    }
    EXPECT_EQ(Bonzeilen(), kRunden);
    // As many different numbers as rows means that no two bills share a number.
    TQuery q(Db(), QStringLiteral("select count(distinct Barverkauf_nr) as Nummern from BarverkaeufeGastro"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Nummern")), kRunden);
    // Two jobs per round, a bill and a refresh, make 200 rows, and all of them must be finished.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("DruckAuftraege"), QStringLiteral("Fertig = 1")), 2 * kRunden);
}

TEST_P(GastroDruckserverTest, ATillAndABillJobOnOneTableBillItOnce) {
    constexpr int kRunden = 100;
    int vomServer = 0, vonDerKasse = 0;
    prompts->AllowMessages();  // the till that finds the table settled says so
    for (int i = 0; i < kRunden; ++i) {
        SCOPED_TRACE(i);
        Exec(Db(), QStringLiteral("delete from GastroPositionen"));
        Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
        QVariantMap r = Auftrag(dfRechnung, diKeiner);
        r[QStringLiteral("DruckAnzahl")] = 0;
        r[QStringLiteral("ZeitStempelString")] = QStringLiteral("2025030112%1").arg(i, 7, 10, QLatin1Char('0'));
        const qint64 id = Schreibe(r);
        // Hides the fixture member of the same name inside the loop. Here it records whether the
        // till stored the bill; it is atomic because the other workstation sets it.
        std::atomic<bool> kasse{false};
        // Receipts of earlier rounds stay in the table, so the check below looks at the increase.
        // The name hides the fixture's saved print output.
        const int vorher = Bonzeilen();
        const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
            // The protocol is left unchecked here, since a failed bill is a valid outcome when the
            // till has settled the table first.
            if (platz == 1) {
                TDruckserver s(db, QStringLiteral("Server1"));
                QStringList protokoll;
                s.Tick(lage, hooks, protokoll);
                return;
            }
            // the till takes the table as the floor plan does, then settles it in cash
            if (HoleTischFuerKasse(kTisch, db, QStringLiteral("Kasse2")) != TTischSperre::Geholt)
                return;
            TGastroAbrechnung a;
            a.Tischnummer = kTisch;
            a.Periode = QString::number(kPeriode);
            a.Gesamtbetrag = 4.00;
            kasse = AbrechneTisch(a, {}, {}, {}, db, 1).Gespeichert;
            // Needed whether or not the till stored anything: a lock left behind would keep the
            // bill jobs of the following rounds waiting.
            UnlockTisch(kTisch, db);
        });
        ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
        const TDruckAuftrag job = Job(id);
        // The job names a receipt number if the server stored the bill, so this tells the winner
        // of the round.
        const bool server = job.Nummer > 0;
        ASSERT_EQ(Bonzeilen() - vorher, 1) << "one receipt, whoever stored it";
        ASSERT_FALSE(server && kasse.load()) << "never both";
        vomServer += server ? 1 : 0;
        vonDerKasse += kasse.load() ? 1 : 0;
        // the job the till beat waited for it (open) or found the table settled (failed)
        if (!server) {
            EXPECT_NE(job.Fertig, kAuftragGenommen) << job.Fehler.toStdString();
        }
        // A job the server had to leave open would otherwise be run in the next round, beside the
        // new one.
        Exec(Db(), QStringLiteral("delete from DruckAuftraege"));
    }
    EXPECT_EQ(vomServer + vonDerKasse, kRunden);
}

// A database that keeps a column's values loosely stores what the phone bound: a number beyond 32 bits, a
// text, a fraction. Cut to an int, 4294967297 is 1 and would make any job a bill, 4294967308 table 12.
TEST_P(GastroDruckserverTest, ANumberTheServerCannotReadRefusesTheJobBeforeItsKind) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the other databases refuse such values when the phone writes them";
    // 4294967296 is two to the power of 32 and would be cut to 0 copies, a valid number that
    // settles without printing. "12abc" starts with 12, the selector of the kitchen role, so a
    // reader that stops at the first letter would accept it. "1e999" is beyond the range of a
    // double.
    const struct {
        const char* name;
        int art;
        QVariantMap aenderung;
        const char* spalte;  // nullptr: the job runs
    } faelle[] = {
        {"kind beyond 32 bits", 7, {{"DruckFormular", qint64(4294967297LL)}}, "DruckFormular"},
        {"table beyond 32 bits", dfKuechenbon, {{"Tischnummer", qint64(4294967308LL)}}, "Tischnummer"},
        {"copies beyond 32 bits", dfRechnung, {{"DruckAnzahl", qint64(4294967296LL)}}, "DruckAnzahl"},
        {"printer as text", dfKuechenbon, {{"DruckerID", "12abc"}}, "DruckerID"},
        {"firm as a fraction", dfRechnung, {{"Firma", 1.5}}, "Firma"},
        {"customer not finite", dfRechnung, {{"Kunde", "1e999"}}, "Kunde"},
        {"columns the ticket statement leaves empty", dfKuechenbon, {{"AngestelltenID", ""}, {"Kunde", QVariant()}}, nullptr},
    };
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 6.50);
    lage.Runde.Kuechenbon = true;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Exec(Db(), QStringLiteral("delete from DruckAuftraege"));
        gedruckt.clear();
        // The selector fits the kind, so the refusal can come from the changed column alone.
        QVariantMap a = Auftrag(f.art, f.art == dfKuechenbon ? diKuechenbon : diRechnung);
        for (auto it = f.aenderung.begin(); it != f.aenderung.end(); ++it)
            a[it.key()] = it.value();
        const qint64 id = Schreibe(a);
        const QStringList protokoll = Tick();
        if (!f.spalte) {
            // An empty employee and a null customer count as not given, so this last job runs and
            // prints the two copies of the kitchen role.
            EXPECT_TRUE(protokoll.isEmpty()) << protokoll.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(Job(id).Fertig, kAuftragGenommen);
            EXPECT_EQ(gedruckt.size(), 2);
            continue;
        }
        const QString grund = QStringLiteral("ungültige Zahl in ") + QLatin1String(f.spalte);
        EXPECT_EQ(protokoll, QStringList{QStringLiteral("Druckauftrag %1 abgelehnt: ").arg(id) + grund});
        EXPECT_EQ(Job(id).Fertig, kAuftragFehlgeschlagen);
        EXPECT_EQ(Job(id).Fehler, grund);
        EXPECT_TRUE(gedruckt.isEmpty());
        // nor printed by hand
        TDruckserver s(Db(), QStringLiteral("Server1"));
        QStringList nachdruck, meldungen;
        // The job read back still knows which column could not be read, so the reprint refuses it
        // with the same text as the tick.
        s.Nachdrucken(Job(id), lage, false, nachdruck, meldungen);
        EXPECT_EQ(nachdruck, QStringList{QStringLiteral("Druckauftrag %1 abgelehnt: ").arg(id) + grund});
        EXPECT_TRUE(gedruckt.isEmpty());
    }
    EXPECT_EQ(Bonzeilen(), 0) << "nothing settled";
}

TEST_P(GastroDruckserverTest, TheReprintPrintsTheStoredBillOrTheRoundAndChangesNothing) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 6.50);
    QVariantMap r = Auftrag(dfRechnung, diRechnung);
    r[QStringLiteral("DruckAnzahl")] = 0;
    const qint64 id = Schreibe(r);
    ASSERT_TRUE(Tick().isEmpty());
    TDruckAuftrag rechnung = Job(id);
    ASSERT_EQ(rechnung.Nummer, 17);
    // Changes the copy in memory and not the row. The reprint takes its copies from the job passed
    // in, so it prints two although the stored job asked for none.
    rechnung.DruckAnzahl = 2;
    TDruckserver s(Db(), QStringLiteral("Server1"));
    // The two lists have different uses: a refused job goes to protokoll, while data that cannot
    // be found is reported in meldungen.
    QStringList protokoll, meldungen;
    s.Nachdrucken(rechnung, lage, false, protokoll, meldungen);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(gedruckt.size(), 2);
    EXPECT_TRUE(gedruckt[0].startsWith(QStringLiteral("Slot1|")));
    EXPECT_EQ(Bonzeilen(), 1);
    EXPECT_EQ(LetzteNummerGastro(Db()), 17) << "nothing settled again";

    // a receipt that is not there; a ticket job's round prints whatever the switches say; a refresh prints nothing
    gedruckt.clear();
    rechnung.Nummer = 99;
    s.Nachdrucken(rechnung, lage, false, protokoll, meldungen);
    // The receipt is named by firm, period and number, so the text shows 1, 20250101 and the 99
    // set above.
    EXPECT_EQ(meldungen, QStringList{QStringLiteral("Rechnung:1\\20250101\\99 keine Daten!")});
    Zeile(2, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 6.50);
    TDruckAuftrag bon = LiesDruckAuftrag(Schreibe(Auftrag(dfKuechenbon, diKuechenbon)), Db()).value();
    lage.Runde.Kuechenbon = false;
    meldungen.clear();
    s.Nachdrucken(bon, lage, false, protokoll, meldungen);
    EXPECT_TRUE(meldungen.isEmpty());
    ASSERT_EQ(gedruckt.size(), 1) << "DruckAnzahl copies, the switch ignored";
    EXPECT_TRUE(gedruckt[0].startsWith(QStringLiteral("Slot2|")));
    // The reprint left the row as it was: still open, so a later tick would run it as usual.
    EXPECT_EQ(Job(bon.ID).Fertig, kAuftragOffen);
    gedruckt.clear();
    TDruckAuftrag tisch = bon;
    tisch.DruckFormular = dfTischAktualisieren;
    s.Nachdrucken(tisch, lage, false, protokoll, meldungen);
    EXPECT_TRUE(gedruckt.isEmpty());
    // The printer is checked even for a kind that prints nothing, so a selector without a role or
    // slot is refused here.
    tisch.DruckerID = 11;
    s.Nachdrucken(tisch, lage, false, protokoll, meldungen);
    EXPECT_EQ(protokoll, QStringList{QStringLiteral("Druckauftrag: 11 falsche DruckerID")});
}

// Needs no database and is therefore a plain TEST. Selectors 1 to 5 name a slot directly, while
// 10, 12, 13 and 14 go through a role; 11 lies between them and is wrong. The -1 is valid and
// yields an empty printer, which differs from no result at all.
TEST(GastroDruckserverDrucker, EachSelectorNamesItsSlotOrRole) {
    TGastroDruckerRollen r;
    for (int i = 0; i < 5; ++i)
        r.Slots[size_t(i)] = {QStringLiteral("D%1").arg(i + 1), QStringLiteral("P%1").arg(i + 1), QStringLiteral("Z%1").arg(i + 1), 1};
    // No role sits at the slot of its own position, so mixing up role and slot would show.
    // Selector 10 reads Rollen[0], which is 4, and ends at Slots[4] with the name D5; selector 12
    // reads Rollen[1], which is 0, and ends at D1.
    r.Rollen = {4, 0, 1, 2, 3};  // receipt on slot 5, kitchen 1, bar 2, pastry 3
    const struct {
        int id;
        const char* drucker;  // nullptr: a wrong selector
    } faelle[] = {{-1, ""}, {1, "D1"}, {2, "D2"}, {3, "D3"}, {4, "D4"}, {5, "D5"}, {10, "D5"}, {12, "D1"}, {13, "D2"}, {14, "D3"},
                  {0, nullptr}, {6, nullptr}, {7, nullptr}, {11, nullptr}, {15, nullptr}, {-2, nullptr}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.id);
        const std::optional<TDruckerSlot> d = DruckerFuerAuftrag(f.id, r);
        ASSERT_EQ(d.has_value(), f.drucker != nullptr);
        if (!d)
            continue;
        EXPECT_EQ(d->Drucker, QString::fromLatin1(f.drucker));
        // Paper and feed must come from the same slot as the name: D5 belongs with P5 and Z5.
        EXPECT_EQ(d->Papier, f.id == -1 ? QString() : QStringLiteral("P") + d->Drucker.mid(1));
        EXPECT_EQ(d->Zufuhr, f.id == -1 ? QString() : QStringLiteral("Z") + d->Drucker.mid(1));
    }
}

#ifdef RV_GASTRO_DRUCKSERVER
// kill -9 of the server in the middle of a bill: after its restart the receipt exists once and the job names it.
TEST_P(GastroDruckserverTest, AServerKilledDuringABillStoresItOnceAfterItsRestart) {
    TTestTse tse;
    // Sets up the checkout of this process, which finishes the bill after the restart; the helper
    // that gets killed is a process of its own.
    kasse.O.sw_kassensichv = true;
    kasse.O.ed_kassenID2 = QStringLiteral("KASSE1");
    kasse.O.sw_kassenbuchg = true;
    kasse.Fiskal.Tse = &tse;
    // At the first three points the helper stops and reports HALT with the name of the point. With
    // the last one it runs to its end and reports OK, which is the comparison without a kill.
    for (const char* punkt : {"nach_uebernahme", "in_transaktion", "nach_rechnung", "durch"}) {
        SCOPED_TRACE(punkt);
        for (const char* t : {"BarverkaeufeGastro", "KassenbuchGastro", "DruckAuftraege", "GastroPositionen"})
            Exec(Db(), QStringLiteral("delete from ") + QLatin1String(t));
        // Puts the counter back, so each pass expects receipt 17 again.
        Exec(Db(), QStringLiteral("update BarverkaufNummernGastro set Letzte_BV_Nummer = 16"));
        Exec(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 0"));
        Zeile(1, QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
        Zeile(2, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 6.50);
        QVariantMap r = Auftrag(dfRechnung, diKeiner);
        r[QStringLiteral("DruckAnzahl")] = 0;
        const qint64 id = Schreibe(r);
        QProcess helfer;
        helfer.start(QStringLiteral(RV_GASTRO_DRUCKSERVER), tdb->ProcessArguments() << QLatin1String(punkt));
        ASSERT_TRUE(helfer.waitForStarted(10000));
        QByteArray gelesen;
        // Output of another process may arrive in pieces, so it is collected up to the end of the
        // line. Sixty seconds without data end the loop, and the comparison below then fails.
        while (!gelesen.contains('\n') && helfer.waitForReadyRead(60000))
            gelesen += helfer.readAll();
        const bool durch = QLatin1String(punkt) == QLatin1String("durch");
        ASSERT_EQ(gelesen.trimmed(), durch ? QByteArray("OK") : QByteArray("HALT ") + punkt) << helfer.readAllStandardError().toStdString();
        // The process ends at once on kill and gets no chance to clean up, so its lock, its
        // claimed job and its open transaction stay as they were.
        if (!durch)
            helfer.kill();
        // The helper must be gone before the restart begins, otherwise its connection could still
        // hold on to the rows that are changed next.
        ASSERT_TRUE(helfer.waitForFinished(30000));
        // the restart: the floor plan opens, its server takes back what it left and runs its first tick
        UnlockEigeneTische(Db(), QStringLiteral("Server1"));
        // Comes after the unlocking, since the bill would wait for a locked table, and before the
        // tick, since a job still marked as taken is not picked up.
        NimmUnterbrocheneAuftraegeZurueck(Db(), QStringLiteral("Server1"));
        EXPECT_TRUE(Tick().isEmpty());
        // Two lines give two rows; four would mean that the bill was stored both before and after
        // the kill.
        EXPECT_EQ(Bonzeilen(), 2);
        EXPECT_EQ(Bonzeilen(QStringLiteral("Barverkauf_nr = 17 and DatumUhrzeitString = '%1'").arg(kRunde)), 2);
        // The counter has moved by one, so the second attempt did not use up a further number.
        EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaufNummernGastro"), QStringLiteral("Letzte_BV_Nummer = 17")), 1);
        const TDruckAuftrag job = Job(id);
        EXPECT_EQ(job.Fertig, kAuftragGenommen);
        EXPECT_EQ(job.Nummer, 17);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);
    }
}
#endif

} // namespace

// Runs each TEST_P above once per database dialect and puts the dialect into the test's name. The
// plain TEST of the selectors is not affected and runs once.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroDruckserverTest, AllDialects(), DialectParamName);
