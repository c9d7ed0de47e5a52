/*
 * Checks the till's daily alarm clock and how the till drives its external devices when it opens,
 * sells and closes. The clock test replaces the system time with a settable one and calls the
 * check by hand, so nothing waits for a real timer. The till tests first store settings, then open
 * the till with Zeige, look at its state or at what recording handlers collected, and close it
 * with Schliesse. Handlers and settings are in place before the till opens, because opening
 * already switches devices on and prints.
 */
#include "kassentest.h"

#include "tills/retail/seite_automatisation.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/retail_instances.h"
#include "core/report/report_files.h"
#include "core/report/report.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

TEST(AlarmUhr, RingsOnceADayAtItsTimeWhileArmed) {
    FixedClock uhr(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    TAlarmUhr wecker;
    QSignalSpy alarm(&wecker, &TAlarmUhr::Alarm);
    wecker.Scharf(true, QTime(23, 59, 59));
    // The timer runs to the set time, an hour at most at a time.
    EXPECT_TRUE(wecker.Zeitgeber()->isActive());
    // At 10:30 the alarm is 13 h 29 min 59 s away, so the cap applies and the timer gets one hour,
    // 3,600,000 ms.
    EXPECT_EQ(wecker.Zeitgeber()->interval(), 3600 * 1000);
    wecker.Pruefen();
    EXPECT_EQ(alarm.count(), 0);
    uhr.Set(QDateTime(QDate(2024, 3, 15), QTime(23, 50)));
    wecker.Pruefen();
    // From 23:50:00 to 23:59:59 there are 599 seconds, less than the cap, so the timer gets the
    // exact remainder.
    EXPECT_EQ(wecker.Zeitgeber()->interval(), 599 * 1000);
    uhr.Set(QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59)));
    wecker.Pruefen();
    // The second check in the same second must not ring again: the clock remembers the day it last
    // rang, not just whether the time is reached.
    wecker.Pruefen();
    EXPECT_EQ(alarm.count(), 1);
    // Rung today: the next is tomorrow's.
    EXPECT_EQ(wecker.Zeitgeber()->interval(), 3600 * 1000);
    // Half a second past the set time on the next day still counts as reached, so a check need not
    // hit the time to the millisecond.
    uhr.Set(QDateTime(QDate(2024, 3, 16), QTime(23, 59, 59, 500)));
    wecker.Pruefen();
    EXPECT_EQ(alarm.count(), 2);
    // Armed after today's time, it first rings tomorrow; disarmed, never.
    wecker.Scharf(true, QTime(8, 0));
    // The clock still stands at 23:59:59.5 on 16 March, long past 08:00, so without the rule for
    // late arming this check would ring at once.
    wecker.Pruefen();
    EXPECT_EQ(alarm.count(), 2);
    // One second past the new time on 17 March the alarm would be due; disarming before the check
    // is what keeps the count at 2.
    uhr.Set(QDateTime(QDate(2024, 3, 17), QTime(8, 0, 1)));
    wecker.Scharf(false);
    wecker.Pruefen();
    EXPECT_EQ(alarm.count(), 2);
    EXPECT_FALSE(wecker.Zeitgeber()->isActive());
}

// A fixture class of its own gives these tests their own suite name, so the instantiation at the
// end picks the parameters for them alone.
class KassengeraeteTest : public KassenTest {};

TEST_P(KassengeraeteTest, TheAutomationClockIsArmedByEveryTaskButNotByTheSwitchOffAlone) {
    // The switch-off has no task to follow here, so it must leave the clock disarmed.
    Speichere(QStringLiteral("cb_autoshutdown.checked"), true);
    Zeige();
    EXPECT_FALSE(kasse->cl_automatisation->IstScharf());
    Schliesse();
    for (const char* option : {"cb_tagesabrechnungstarten", "cb_monatsabrechnungstarten", "cb_artikeljournalmonatstarten",
                               "cb_artikeljournaltaeglich", "cb_datenabanksichern", "cb_rechnungenverschieben"}) {
        // Dropping the settings of the previous round leaves one option stored per round, so an
        // armed clock can be traced to that option.
        VergissEinstellungen();
        Speichere(QLatin1String(option) + QStringLiteral(".checked"), true);
        // The stored value is an hour, and the clock is set to the last second of it: 21 gives
        // 21:59:59, not 21:00:00.
        Speichere(QStringLiteral("ed_stunden.value"), 21);
        Zeige();
        EXPECT_TRUE(kasse->cl_automatisation->IstScharf()) << option;
        EXPECT_EQ(kasse->cl_automatisation->Alarmzeit(), QTime(21, 59, 59)) << option;
        Schliesse();
    }
}

TEST_P(KassengeraeteTest, TheDevicesAreDrivenOnlyBehindTheirSwitches) {
    QStringList anzeigen;
    QList<QRect> monitore;
    QList<bool> scanner;
    TKassenGeraete g;
    g.Kundendisplay = [&](const QString& l1, const QString& r1, const QString& l2, const QString& r2, const TKassenEinstellungen&) {
        // The four texts are joined with bars, so "neuer Barverkauf|||" also proves that the other
        // three were empty.
        anzeigen << (l1 + QLatin1Char('|') + r1 + QLatin1Char('|') + l2 + QLatin1Char('|') + r2);
    };
    g.KundenmonitorOeffnen = [&](const QRect& r, const TKassenEinstellungen&) { monitore << r; };
    g.Scanner = [&](bool an) { scanner << an; };
    RegisterKassenGeraete(g);
    // The first round stores no switch: the handlers are registered, yet neither opening nor
    // closing may reach one of them.
    Zeige();
    Schliesse();
    EXPECT_TRUE(anzeigen.isEmpty());
    EXPECT_TRUE(monitore.isEmpty());
    EXPECT_TRUE(scanner.isEmpty());

    Speichere(QStringLiteral("sw_display.checked"), true);
    Speichere(QStringLiteral("sw_scanner.checked"), true);
    Speichere(QStringLiteral("sw_kundenmonitor.checked"), true);
    Speichere(QStringLiteral("ed_monitor.value"), 1);
    // The templates the program gives a new program folder at its start.
    ASSERT_GT(InstallShippedReports(QStringLiteral(RV_SOURCE_DIR)), 0);
    Zeige();
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    // Comparing the whole list proves one call at opening; after closing, the same list must have
    // grown by exactly one false.
    EXPECT_EQ(scanner, QList<bool>{true});
    EXPECT_EQ(monitore.size(), 1);
    EXPECT_EQ(kasse->ti_display->interval(), 60000);
    EXPECT_TRUE(anzeigen.contains(QStringLiteral("neuer Barverkauf|||")));
    Schliesse();
    EXPECT_EQ(scanner, (QList<bool>{true, false}));
    EXPECT_EQ(anzeigen.last(), QStringLiteral("Kasse geschlossen|||"));

    // A display template that cannot be loaded stops the till instead of leaving it half ready.
    QFile::remove(home->file(QStringLiteral("Reports/Kundendisplay.rtm")));
    // The message comes up while the till opens, so it has to be announced before Zeige.
    prompts->Expect(QStringLiteral("Fehler beim Kassenstart"));
    Zeige();
    EXPECT_TRUE(kasse->Stoppgrund().startsWith(QStringLiteral("Fehler beim Kassenstart: ")));
}

// Every device switch of the till on, in a program folder that holds only what the program ships: the till
// opens ready, sells, stores, prints the receipt, the tickets and the display through its own templates, and
// closes. The serial display needs no template at all.
TEST_P(KassengeraeteTest, EveryDeviceSwitchOnOpensWithTheShippedTemplatesAlone) {
    ASSERT_GT(InstallShippedReports(QStringLiteral(RV_SOURCE_DIR)), 0);
    QStringList gedruckt;
    // Printing is replaced by a recorder of report names. The handler refers to the local list, so
    // the previous output is kept and put back at the end of the test, before that list goes away.
    const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument&, const TReport& r) { gedruckt << r.Name(); });
    RegisterKassenperipherie();
    for (const char* schalter : {"sw_display", "cb_displaywelcome", "sw_scanner", "sw_kundenmonitor", "cb_bildershowverwenden",
                                 "sw_terminal_zvt", "cb_kassenladeoeffnen", "cb_kassaoeffnen_esc", "cb_waageverwenden", "cb_ticketdruck",
                                 "cb_tagesabrechnungdruckenauto", "cb_ean13gesamtbetragandrucken", "cb_barcode", "sw_kassenbuch"})
        Speichere(QLatin1String(schalter) + QStringLiteral(".checked"), true);
    Speichere(QStringLiteral("ed_monitor.value"), 1);
    // One ticket per article is what makes the sale print rp_ticket, and the EAN code is the text
    // entered below to find the article.
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "T"}, {"Name_AR", "Eintritt"}, {"MWST", 1}, {"Artikelgruppe", 1},
                                                     {"Preis1", 12.0}, {"AnzahlTickets", 1}, {"EANCode", "9001234000017"}});
    Zeige();
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    // Text followed by Return in the barcode field must add one line to the local positions.
    kasse->Bon().ed_barcode->setText(QStringLiteral("9001234000017"));
    QTest::keyClick(kasse->Bon().ed_barcode, Qt::Key_Return);
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 1);
    kasse->Zahlung().btn_bargeld->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe")), 1);
    EXPECT_TRUE(gedruckt.contains(QStringLiteral("rp_display"))) << gedruckt.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(gedruckt.contains(QStringLiteral("rp_bill_epson"))) << gedruckt.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(gedruckt.contains(QStringLiteral("rp_ticket"))) << gedruckt.join(QLatin1Char(',')).toStdString();
    Schliesse();

    // With this switch stored, removing the display template must not matter, while the same
    // removal stops the till in the test above, where the switch is off.
    Speichere(QStringLiteral("cb_glancetronkundendisplayverwenden.checked"), true);
    QFile::remove(home->file(QStringLiteral("Reports/Kundendisplay.rtm")));
    Zeige();
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    Schliesse();
    SetDruckerAusgabe(vorher);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassengeraeteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
