// The shared routines live with the editor (documents/entry) but reach the output modules by name; they are
// tested here, where those modules are linked.
#include "auftrag_angebot_testdaten.h"
#include "core/data/query.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "documents/entry/ausgabehilfen.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QSettings>

namespace {

// Adds preview rows marked with a session to the order and offer data and counts them per session,
// so that a test can tell the rows of one run from those of another.
class AusgabehilfenTest : public AuftragAngebotDbTest {
protected:
    void SetUp() override {
        AuftragAngebotDbTest::SetUp();
        // The settings remember sessions beyond a single test. Entries left from an earlier test
        // would make its sessions look like former runs of this workstation.
        OpenProgramSettings()->remove(QStringLiteral("Vorschau"));
    }
    int Zeilen(const QString& tabelle, const QString& session) {
        TQuery q(Db(), QStringLiteral("select count(*) as n from ") + tabelle + QStringLiteral(" where BenutzerSession = :p"));
        q.Param(QStringLiteral("p"), session).Open();
        return q.AsInteger(QStringLiteral("n"));
    }
    // Writes one preview row with status -1 into each of the three tables, so AlleZeilen gives 3
    // for a fresh session.
    void Vorschauzeilen(const QString& session, int nummer) {
        Position(nummer, 1, "A1", 1, 10, {{"Status", -1}, {"Benutzersession", session}}, QStringLiteral("ArtikelpositionenVorschau"));
        Angebot(nummer, {{"A1", 1, 10}}, {{"Status", -1}, {"BenutzerSession", session}});
        InsertRow(Db(), QStringLiteral("BestellungenVorschau"),
                  {{"ID_Bestellpositionen", nummer}, {"Firma", 1}, {"Status", -1}, {"BenutzerSession", session}});
    }
    // Counts by session alone, whatever the status, so a stored offer of the same session is
    // included.
    int AlleZeilen(const QString& session) {
        return Zeilen(QStringLiteral("ArtikelpositionenVorschau"), session) + Zeilen(QStringLiteral("Angebotspositionen"), session) +
               Zeilen(QStringLiteral("BestellungenVorschau"), session);
    }
};

TEST_P(AusgabehilfenTest, TemporaryOffersGoAfterTheirDaysOnly) {
    RV_REQUIRE_DB(*tdb);
    // The clock stands still, so the ages of the offers are exact whenever the test runs.
    FixedClock uhr(QDateTime(QDate(2024, 3, 20), QTime(9, 30)));
    // The delete reaches the offer module by name, so an instance has to exist while it is called.
    auto dm = std::unique_ptr<QObject>(CreateRegisteredInstance(QStringLiteral("dm_angebote")));
    // With a limit of 7 days, tag(8) is 12.03. and too old, while tag(6) is 14.03. and stays.
    const auto tag = [](int vor) { return QDateTime(QDate(2024, 3, 20).addDays(-vor), QTime(15, 0)); };
    Angebot(1, {{"A1", 1, 10}}, {{"Status", -1}, {"Angebotsdatum", tag(8)}});
    Angebot(2, {{"A1", 1, 10}}, {{"Status", -1}, {"Angebotsdatum", tag(6)}});
    Angebot(3, {{"A1", 1, 10}}, {{"Status", 10}, {"Angebotsdatum", tag(30)}});  // a stored offer
    DeleteTemporaerePositionen(baLieferschein, 7);  // other kinds remove nothing
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen")), 3);
    // Only offer 1 goes: offer 2 is too young, and offer 3 is 30 days old but has status 10.
    DeleteTemporaerePositionen(baAngebot, 7);
    TQuery q(Db(), QStringLiteral("select Angebot_nr from Angebotspositionen order by Angebot_nr"));
    q.Open();
    QList<int> bleibt;
    for (; !q.Eof(); q.Next())
        bleibt << q.AsInteger(QStringLiteral("Angebot_nr"));
    EXPECT_EQ(bleibt, (QList<int>{2, 3}));
}

TEST_P(AusgabehilfenTest, PreviewRowsOfTheRunGoByKind) {
    RV_REQUIRE_DB(*tdb);
    // Keeps the modules alive for the whole test, as the deletes below find them by name.
    std::vector<std::unique_ptr<QObject>> module;
    for (const char* name : {"dm_lieferscheine_vorschau", "dm_auftrag_vorschau", "dm_angebote"})
        module.emplace_back(CreateRegisteredInstance(QString::fromLatin1(name)));
    Vorschauzeilen(QStringLiteral("111"), 1);
    Vorschauzeilen(QStringLiteral("222"), 2);
    DeleteVorschauPositionen(baBarverkauf, QStringLiteral("111"));  // kind 2 changes nothing
    EXPECT_EQ(AlleZeilen(QStringLiteral("111")), 3);
    // The kind picks the table: a delivery note clears ArtikelpositionenVorschau and leaves the
    // offer row of the same session alone.
    DeleteVorschauPositionen(baLieferschein, QStringLiteral("111"));
    EXPECT_EQ(Zeilen(QStringLiteral("ArtikelpositionenVorschau"), QStringLiteral("111")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Angebotspositionen"), QStringLiteral("111")), 1);
    DeleteVorschauPositionen(baAngebot, QStringLiteral("111"));
    EXPECT_EQ(Zeilen(QStringLiteral("Angebotspositionen"), QStringLiteral("111")), 0);
    // the purchase-order preview module comes later: nothing happens until it is there
    DeleteVorschauPositionen(baBestellung, QStringLiteral("111"));
    EXPECT_EQ(Zeilen(QStringLiteral("BestellungenVorschau"), QStringLiteral("111")), 1);
    EXPECT_EQ(AlleZeilen(QStringLiteral("222")), 3);  // another run's rows stay
}

TEST_P(AusgabehilfenTest, RowsOfEarlierRunsOfThisWorkstationGoAfterTheConnect) {
    RV_REQUIRE_DB(*tdb);
    Vorschauzeilen(QStringLiteral("111"), 1);  // an earlier run that crashed
    Vorschauzeilen(QStringLiteral("222"), 2);  // a run of another workstation
    Vorschauzeilen(QStringLiteral("333"), 3);  // this run
    InsertRow(Db(), QStringLiteral("Angebotspositionen"),  // a stored offer of the crashed run's editor stays
              {{"ID_Artikelpositionen", 999}, {"Firma", 1}, {"Periode_an", 20240101}, {"Angebot_nr", 9}, {"Status", 10},
               {"BenutzerSession", "111"}});
    DeleteVerwaisteVorschauPositionen(Db(), QStringLiteral("111"));  // the crashed run's own start
    // The run's own session is remembered but not cleaned up, so its 3 preview rows and the stored
    // offer are all there.
    EXPECT_EQ(AlleZeilen(QStringLiteral("111")), 4);
    DeleteVerwaisteVorschauPositionen(Db(), QStringLiteral("333"));
    // For run 333 the remembered 111 is now an earlier run. Its 3 preview rows go and the offer
    // with status 10 remains.
    EXPECT_EQ(AlleZeilen(QStringLiteral("111")), 1);
    // Session 222 never started on this workstation, so it was never remembered here.
    EXPECT_EQ(AlleZeilen(QStringLiteral("222")), 3);
    EXPECT_EQ(AlleZeilen(QStringLiteral("333")), 3);
    // an entry of another workstation in a shared settings file is never taken for this one's
    const auto store = OpenProgramSettings();
    QStringList gemerkt = store->value(QStringLiteral("Vorschau/Sitzungen")).toStringList();
    gemerkt << QStringLiteral("222@andere-kasse/verkauf");
    store->setValue(QStringLiteral("Vorschau/Sitzungen"), gemerkt);
    // Written out at once, so that the call below finds the added entry when it reads the
    // settings.
    store->sync();
    DeleteVerwaisteVorschauPositionen(Db(), QStringLiteral("444"));
    EXPECT_EQ(AlleZeilen(QStringLiteral("222")), 3);
    // Run 444 clears 333, which this workstation remembered, while 222 stays although it is now in
    // the list.
    EXPECT_EQ(AlleZeilen(QStringLiteral("333")), 0);
}

TEST_P(AusgabehilfenTest, TheCustomersLanguageIsOfferedWhenAnotherButtonIsDown) {
    RV_REQUIRE_DB(*tdb);
    Kunde(40, "Smith Ltd", 1, 1, {{"Uebersetzung", 1}});
    // Language 7 has no button, as the group holds only 0 to 4, so there is nothing to offer.
    Kunde(41, "Nobody", 1, 1, {{"Uebersetzung", 7}});
    QWidget leiste;
    QButtonGroup gruppe;
    TSprachKnoepfe knoepfe{};
    // Stays -1 until a button's clicked handler runs, which tells a real click from a mere change
    // of state.
    int geklickt = -1;
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(&leiste);
        b->setCheckable(true);
        // A button group is exclusive by default, so checking one button releases the one that was
        // down.
        gruppe.addButton(b, i);
        knoepfe[i] = b;
        QObject::connect(b, &QPushButton::clicked, [&geklickt, i] { geklickt = i; });
    }
    // setChecked does not emit clicked, so geklickt is still -1 afterwards.
    knoepfe[1]->setChecked(true);
    CheckKundenUebersetzung(1, 40, knoepfe, Db());  // English already down: nothing asked
    // No customer, a language without a button and a number not created here: none of them may
    // lead to a question.
    for (int kunde : {0, 41, 4711})
        CheckKundenUebersetzung(1, kunde, knoepfe, Db());
    EXPECT_TRUE(prompts->seen.isEmpty());

    knoepfe[0]->setChecked(true);
    prompts->Expect(QStringLiteral("Soll automatsich"), mrNo);
    CheckKundenUebersetzung(1, 40, knoepfe, Db());
    EXPECT_TRUE(knoepfe[0]->isChecked());
    // After No the button stays as it was and no handler has run.
    EXPECT_EQ(geklickt, -1);
    prompts->Expect(QStringLiteral("Soll automatsich"), mrYes);
    CheckKundenUebersetzung(1, 40, knoepfe, Db());
    EXPECT_TRUE(knoepfe[1]->isChecked());
    EXPECT_EQ(geklickt, 1);  // the button's own handler switched the texts
    // Exactly one question for each of the two calls with button 0 down, and none from the calls
    // before.
    ASSERT_EQ(prompts->seen.size(), 2);
    EXPECT_EQ(prompts->seen[1].caption, QString());
    EXPECT_EQ(prompts->seen[1].text,
              QStringLiteral("Die Übersetzung für diesen Kunden ist auf Englisch eingestellt (Kundenstamm).\r"
                             "Die Übersetzung am Sprachnavigator ist aber nicht auf Englisch eingestellt!\r\r"
                             "Soll automatsich auf Englisch umgestellt werden?"));
}

TEST_P(AusgabehilfenTest, TheAddressLabelGoesToTheLabelPrinter) {
    RV_REQUIRE_DB(*tdb);
    QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Adressetikette.rtm"), ReportTemplatePath(QStringLiteral("Adressetikette.rtm")));
    QStringList gedruckt;
    // Takes the place of the real output and notes printer, paper, bin, copies and pages. The
    // lambda refers to gedruckt, so the former output has to be put back before the test ends.
    const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument& doc, const TReport& r) {
        gedruckt << QStringLiteral("%1|%2|%3|%4|%5").arg(r.PrinterName, r.PaperName, r.BinName).arg(r.Copies).arg(doc.pages.size());
    });
    // Without a customer there is no address: the call returns false and nothing reaches the
    // output.
    EXPECT_FALSE(PrintAdressetikette(1, 4711, {}, Db()));
    EXPECT_TRUE(gedruckt.isEmpty());
    EXPECT_TRUE(PrintAdressetikette(1, 10, {}, Db()));
    // the settings' label printer; one this system does not know falls back to the default printer
    const auto store = OpenProgramSettings();
    store->setValue(QStringLiteral("Tfrm_einstellungen/cb_drucker_ett.currentText"), QStringLiteral("Zebra GK420"));
    store->sync();
    // The setting is read back unchanged; whether the system knows the printer only matters when
    // the label is printed.
    EXPECT_EQ(GespeicherterEtikettendrucker().Drucker, QStringLiteral("Zebra GK420"));
    EXPECT_TRUE(PrintAdressetikette(1, 10, GespeicherterEtikettendrucker(), Db()));
    SetDruckerAusgabe(vorher);
    // Both labels come out alike, one page and one copy on "Default": the first had no printer
    // given, the second named an unknown one.
    EXPECT_EQ(gedruckt, (QStringList{QStringLiteral("Default|Custom|Default|1|1"), QStringLiteral("Default|Custom|Default|1|1")}));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AusgabehilfenTest, AllDialects(), DialectParamName);

} // namespace
