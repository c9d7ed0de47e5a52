// The waiter key reader read from its own input device: key codes named as the keyboard watch names the same
// keys, and the floor plan locked and unlocked by input_event records arriving through a named pipe in place
// of /dev/input/event…, with the watch left off; a device that cannot be read, or that goes away, leaves the
// reading to the watch.

#include "core/clock.h"
#include "core/settingsstore.h"
#include "core/ui/controls.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/rules/schlossgeraet.h"
#include "tills/floorplan/seite_kellnerschloss.h"
#include "tills/floorplan/tastaturwache.h"
#include "support/rulesdb.h"
#include "tills/rules/kellnerschloss.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Schlossgeraet, TheDevicesKeysHaveTheWatchsNames) {
    const struct {
        int code;
        bool umschalt;
        int qtTaste;
    } faelle[] = {
        {KEY_A, false, Qt::Key_A},          {KEY_Q, false, Qt::Key_Q},         {KEY_M, false, Qt::Key_M},
        {KEY_L, true, Qt::Key_L},           {KEY_1, false, Qt::Key_1},         {KEY_0, false, Qt::Key_0},
        {KEY_KP7, false, Qt::Key_7},        {KEY_LEFTBRACE, false, Qt::Key_BracketLeft},
        {KEY_RIGHTBRACE, false, Qt::Key_BracketRight}, {KEY_MINUS, false, Qt::Key_Minus},
        {KEY_KPMINUS, false, Qt::Key_Minus}, {KEY_KPPLUS, false, Qt::Key_Plus}, {KEY_EQUAL, true, Qt::Key_Plus},
        {KEY_ENTER, false, Qt::Key_Return}, {KEY_KPENTER, false, Qt::Key_Enter}, {KEY_LEFTSHIFT, false, Qt::Key_Shift},
        {KEY_RIGHTSHIFT, true, Qt::Key_Shift}, {KEY_LEFTCTRL, false, Qt::Key_Control}, {KEY_SPACE, false, Qt::Key_Space},
        {KEY_F1, false, Qt::Key_F1},        {KEY_F12, false, Qt::Key_F12},     {KEY_ESC, false, Qt::Key_Escape},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(GeraeteTastenName(f.code, f.umschalt), TastenName(f.qtTaste)) << f.code;
    // a key the watch has no name for is no key of the reader
    EXPECT_TRUE(GeraeteTastenName(KEY_VOLUMEUP, false).isEmpty());
    EXPECT_TRUE(GeraeteTastenName(BTN_LEFT, false).isEmpty());
}

// The device codes of a reader's stream: letters, digits and the two markers.
int Code(QChar c) {
    const QString zeichen = QStringLiteral("QWERTYUIOP");
    const QString mitte = QStringLiteral("ASDFGHJKL");
    const QString unten = QStringLiteral("ZXCVBNM");
    const QChar g = c.toUpper();
    if (zeichen.contains(g))
        return KEY_Q + int(zeichen.indexOf(g));
    if (mitte.contains(g))
        return KEY_A + int(mitte.indexOf(g));
    if (unten.contains(g))
        return KEY_Z + int(unten.indexOf(g));
    if (c == QLatin1Char('0'))
        return KEY_0;
    if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
        return KEY_1 + (c.unicode() - '1');
    if (c == QLatin1Char('['))
        return KEY_LEFTBRACE;
    if (c == QLatin1Char(']'))
        return KEY_RIGHTBRACE;
    ADD_FAILURE() << "no code for " << c.toLatin1();
    return 0;
}

QByteArray Datensatz(unsigned short typ, unsigned short code, int wert) {
    input_event e{};
    e.type = typ;
    e.code = code;
    e.value = wert;
    return QByteArray(reinterpret_cast<const char*>(&e), sizeof e);
}

// What the device gives for a stream typed by the reader: press, release and the report's end, per key.
QByteArray Strom(const QString& tasten) {
    QByteArray out;
    for (const QChar c : tasten) {
        out += Datensatz(EV_MSC, MSC_SCAN, 0x70000);
        out += Datensatz(EV_KEY, Code(c), 1);
        out += Datensatz(EV_SYN, SYN_REPORT, 0);
        out += Datensatz(EV_KEY, Code(c), 0);
        out += Datensatz(EV_SYN, SYN_REPORT, 0);
    }
    return out;
}

class SchlossgeraetPlanTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(18, 0)));
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        fifo = home->file(QStringLiteral("leser"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << errno;
    }
    void TearDown() override {
        if (schreiber >= 0)
            ::close(schreiber);
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        KellnerschlossModus = ksKeines;
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // A plan with a Dallas reader on `geraet`; lock 3 holds a key of waiter button A5.
    Tfrm_tischeverwaltung* Plan(const QString& geraet) {
        plan = new Tfrm_tischeverwaltung;
        TKellnerschlossSeite* s = plan->ts_kellnerschloss;
        s->ed_schloss[2]->setText(QStringLiteral("01234567890ABC"));
        s->ed_a[2]->setCurrentIndex(5);
        s->ed_schlossgeraet->setText(geraet);
        s->rg_kellnerschloss->SetItemIndex(ksDallas);
        plan->FormShow();
        return plan;
    }
    // The device's other end, opened once the plan reads it.
    void Schreiben(const QByteArray& daten) {
        if (schreiber < 0)
            schreiber = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(schreiber, 0) << errno;
        ASSERT_EQ(::write(schreiber, daten.constData(), size_t(daten.size())), ssize_t(daten.size()));
    }
    bool Gesperrt() const { return !plan->pc_orte->isEnabled(); }
    // Waits, handling events, until the plan's lock is as expected (the notifier fires from the event loop).
    bool WirdGesperrt(bool gesperrt) {
        return QTest::qWaitFor([&] { return Gesperrt() == gesperrt; }, 5000);
    }
    int Zeilen(const QString& muster) { return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%1'").arg(muster)); }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
    QString fifo;
    int schreiber = -1;
};

TEST_P(SchlossgeraetPlanTest, TheReadersOwnDeviceUnlocksAndLocksWithoutTheWatch) {
    Tfrm_tischeverwaltung* p = Plan(fifo);
    ASSERT_TRUE(p->ge_schlossleser->Offen());
    // the device replaces the watch: the program's own keys are not read a second time
    EXPECT_FALSE(p->wa_tastatur->Laeuft());
    EXPECT_TRUE(Gesperrt());

    // a record split across two reads counts once it is whole: the cut lies inside the last key's press
    const QByteArray einstecken = Strom(QStringLiteral("[01234567890abc"));
    const qsizetype schnitt = einstecken.size() - 4 * qsizetype(sizeof(input_event)) + 6;
    Schreiben(einstecken.left(schnitt));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Gesperrt());
    Schreiben(einstecken.mid(schnitt));
    ASSERT_TRUE(WirdGesperrt(false));
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("5"));

    Schreiben(Strom(QStringLiteral("]01234567890abc")));
    ASSERT_TRUE(WirdGesperrt(true));
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("0"));

    // keys of the program's windows do nothing now
    p->show();
    for (const char c : QByteArrayLiteral("[01234567890abc"))
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p, c);
    EXPECT_TRUE(Gesperrt());

    // an unregistered key leaves the plan locked
    Schreiben(Strom(QStringLiteral("[99999999999999")));
    Schreiben(Strom(QStringLiteral("[01234567890abc")));
    ASSERT_TRUE(WirdGesperrt(false));

    // closing the plan closes the device
    p->reject();
    EXPECT_FALSE(p->ge_schlossleser->Offen());
}

TEST_P(SchlossgeraetPlanTest, ADeviceThatCannotBeReadLeavesTheReadingToTheWatch) {
    const QString fehlt = home->file(QStringLiteral("event99"));
    Tfrm_tischeverwaltung* p = Plan(fehlt);
    EXPECT_FALSE(p->ge_schlossleser->Offen());
    EXPECT_TRUE(p->wa_tastatur->Laeuft());
    EXPECT_EQ(Zeilen(QStringLiteral("Kellnerschloss: Eingabeger% kann nicht gelesen werden%")), 1);
    EXPECT_TRUE(Gesperrt());
    // the reader typing as a keyboard still opens the plan
    for (const QString& n : QStringList{QStringLiteral("[")} + QStringLiteral("01234567890ABC").split(QString(), Qt::SkipEmptyParts))
        p->wa_tastaturKeyNative(n, true);
    EXPECT_FALSE(Gesperrt());
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("5"));
}

TEST_P(SchlossgeraetPlanTest, ADeviceThatGoesAwayLeavesTheReadingToTheWatch) {
    Tfrm_tischeverwaltung* p = Plan(fifo);
    Schreiben(Strom(QStringLiteral("[01234567890abc")));
    ASSERT_TRUE(WirdGesperrt(false));
    ::close(schreiber);
    schreiber = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->ge_schlossleser->Offen(); }, 5000));
    EXPECT_TRUE(p->wa_tastatur->Laeuft());
    EXPECT_EQ(Zeilen(QStringLiteral("Kellnerschloss: Eingabeger% verloren%")), 1);
    // the unlocked plan stays as it was until the next key
    EXPECT_FALSE(Gesperrt());
}

TEST_P(SchlossgeraetPlanTest, WithoutADeviceTheWatchReadsAsBefore) {
    Tfrm_tischeverwaltung* p = Plan(QStringLiteral("  "));
    EXPECT_FALSE(p->ge_schlossleser->Offen());
    EXPECT_TRUE(p->wa_tastatur->Laeuft());
    EXPECT_EQ(Zeilen(QStringLiteral("Kellnerschloss:%")), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, SchlossgeraetPlanTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
