// The restaurant till's option pages on a SQLite database: every option stored, the till closed and made
// anew, read back (in the user's store and in portable mode), hand-edited values held to their range, the
// effects of the options and the handlers of the pages, the service keys and the function barcode.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/passwords.h"
#include "core/prompts.h"
#include "core/rules/prices.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/ui/controls.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_angestellte.h"
#include "tills/restaurant/einstellungen_g_drucker.h"
#include "tills/restaurant/einstellungen_g_seite1.h"
#include "tills/restaurant/einstellungen_g_seite3.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/rules/gastrooptionen.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/rules/kassenzugang.h"
#include "tills/rules/zvtbruecke.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Group name that Gespeichert and Speichere put before a key, so the stored name reads
// "Tfrm_barverkauf_g/cb_plu.checked". TearDown removes the whole group by the same name, so a key
// written outside it would survive into the next test.
const QString kSektion = QStringLiteral("Tfrm_barverkauf_g");
// Entries of the secret store that the tests can leave behind. They are deleted before and after
// each test and once more per storage mode, because a leftover would appear in a field whose
// default is being checked.
const QStringList kGeheimnisse{QStringLiteral("Gastro/TsePin"), QStringLiteral("Gastro/TsePuk"), QStringLiteral("Gastro/TseZeitPin"),
                               QStringLiteral("Gastro/TsePasswort"), QStringLiteral("Gastro/RksvAesSchluessel")};

// A value of the option's kind that differs from its default.
QVariant AndererWert(const TGastroOption& o) {
    // The result must be a value the control accepts unchanged, since the restart test compares
    // what it set with what the control then holds. A kind not handled here falls through to an
    // invalid QVariant.
    switch (o.Art) {
    case TGastroOptionArt::Haken: return !o.Standard.toBool();
    case TGastroOptionArt::Text:
    // The option's name is part of the text, so a value restored into the wrong control shows up.
    // The restart test later looks for such texts literally, for example "W-cb_drucker2".
    case TGastroOptionArt::Auswahl: return QString(QStringLiteral("W-") + o.Name);
    // The prefix "geheim-" is what the restart test searches for in the raw settings file, so it
    // must not be used for a kind that is stored there.
    case TGastroOptionArt::Geheim: return QString(QStringLiteral("geheim-") + o.Name);
    // Takes an end of the range: normally Max, and Min where Max is already the default. The font
    // size with its upper limit of 30 comes out as 30.
    case TGastroOptionArt::Zahl: return o.Standard.toInt() == o.Max ? o.Min : o.Max;
    case TGastroOptionArt::Liste:
    // Both kinds hold an index, so the result has to stay inside the list: with four entries a
    // default of 0 gives 3, any other default gives 0. A list with a single entry would yield its
    // own default.
    case TGastroOptionArt::Gruppe: return o.Standard.toInt() == 0 ? int(o.Eintraege.size()) - 1 : 0;
    case TGastroOptionArt::Dezimal: return o.Standard.toDouble() + 2.5;
    // The line break is there to prove that a text of several lines comes back whole from the
    // settings.
    case TGastroOptionArt::Memo: return QString(QStringLiteral("Zeile 1\nZeile 2 ") + o.Name);
    case TGastroOptionArt::Datum: return QDate(2025, 3, 1);
    }
    return {};
}

// Reads the control through the Qt property that the option names, such as "checked" or "value",
// so one loop can serve check boxes, spin boxes and lists alike. The widget must not be null; a
// property the widget lacks gives an invalid QVariant.
QVariant Wert(const QWidget* w, const TGastroOption& o) { return w->property(o.Eigenschaft().toLatin1().constData()); }

// Shared fixture: SetUp prepares the database, the clock and the session but builds no till. A
// test calls Neu itself, so that it can first insert rows or write settings the till reads while
// it is made.
class GastroOptionenTest : public RulesDbTest {
protected:
    // The base class goes first because the inserts below need its database. The order of the rest
    // matters less, but it must be finished before a test calls Neu.
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip inside the base SetUp ends only that function, so it has to be asked for here
        // before the database is touched.
        if (IsSkipped())
            return;
        // The default locale is a setting of the whole process. TearDown puts the C locale back so
        // that later tests do not format numbers and dates the German way.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // the secret store may be the desktop's keyring, which outlives the test's folders
        for (const QString& k : kGeheimnisse)
            DeleteSecret(k);
        // Time stands still at this moment while the object lives. The happy hour check of the
        // restart test asks with Now(), so its result depends on this weekday and hour.
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 4), QTime(18, 30, 0)));  // a Tuesday
        Session().CurrentPreisart = 1;
        // The rates are valid from 2000 and so are in force on the fixed day in 2025.
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
        // Table 12 is the one known table. Tests use number 13 where they need a table without a
        // row here or without any order lines.
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 12}, {"Ort", 1}, {"Titel", "Fenster"}, {"Gesperrt", 0}});
    }
    // Undoes what outlives a test: the till, the data module, the secrets, the user's settings,
    // the clock and the locale. The base class is torn down last, so the database is still there
    // while the till is deleted.
    void TearDown() override {
        // The pointer is still null when SetUp was skipped or the test built no till, and deleting
        // null does nothing.
        delete kasse;
        delete dm_barverkaeufe_g;
        for (const QString& k : kGeheimnisse)
            DeleteSecret(k);
        // the user's store lives as long as the test program: the next test starts from the defaults
        auto s = OpenSettingsStore(true, QString());
        // Removing the group name drops the keys below it as well. The sync writes the removal out
        // before the next test opens the store.
        s->remove(kSektion);
        s->sync();
        // The clock is ended by hand here, since as a member it would otherwise last until the
        // fixture object itself is destroyed, after the base TearDown.
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    // Stands for closing and restarting the program: the old till is gone before the new one reads
    // its settings. Pointers to controls fetched earlier dangle after this call and must be
    // fetched again. Values a test wants to see again have to be stored before it.
    void Neu() {
        delete kasse;
        kasse = new Tfrm_barverkauf_g;
    }
    // What the till's storage holds for a key.
    QVariant Gespeichert(const QString& schluessel) {
        // Opens the store anew on each call and follows the same flag the test sets for the till,
        // so the answer comes from the storage and not from a control.
        auto s = Session().CommandLineIniMode ? OpenSettingsStore(false, home->file(QStringLiteral("Einstellungen.ini")))
                                              : OpenSettingsStore(true, QString());
        return s->value(kSektion + QLatin1Char('/') + schluessel);
    }
    // Plays the user who edits the settings by hand. It writes to the user's store even in
    // portable mode, and has to run before Neu, because the till reads its settings when it is
    // made.
    void Speichere(const QString& schluessel, const QVariant& wert) {
        auto s = OpenSettingsStore(true, QString());
        s->setValue(kSektion + QLatin1Char('/') + schluessel, wert);
        s->sync();
    }
    // Finds a control of the till by its object name and type; K<QWidget> accepts any widget of
    // that name. A missing control is reported but null is still returned, so a caller that
    // dereferences the result at once stops there.
    template <class W>
    W* K(const char* name) {
        W* w = kasse->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Key events are sent to QApplication::focusWidget(), which is null while no window of the
    // program is active. The ASSERT leaves only this helper, not the test that called it.
    void Aktiv() {
        kasse->show();
        QApplication::setActiveWindow(kasse);
        ASSERT_TRUE(QTest::qWaitForWindowActive(kasse));
    }
    // Counts log lines that begin with the text: %1 is the placeholder of arg, and only the second
    // percent sign reaches the SQL. For a match in the middle the caller brings its own leading
    // wildcard, as in "%cb_plu.checked unlesbar%".
    int Protokolle(const QString& text) { return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%1%'").arg(text)); }

    // Held by pointer so that SetUp can start the fixed clock and TearDown can end it at a chosen
    // point.
    std::unique_ptr<FixedClock> uhr;
    // Owned by the fixture: Neu replaces it and TearDown deletes it. It is null until the first
    // Neu.
    Tfrm_barverkauf_g* kasse = nullptr;
};

// ---- Storage

class GastroOptionenSpeicherTest : public GastroOptionenTest {};

// Runs three steps per storage mode: check each control's default and give it another value, save
// and rebuild the till, then compare the controls, the option records and the visible effects with
// what was set.
TEST_P(GastroOptionenSpeicherTest, EveryOptionSurvivesARestart) {
    for (const bool portabel : {false, true}) {
        SCOPED_TRACE(portabel ? "Einstellungen.ini" : "user's store");
        // Set before Neu, so that the till is built in the mode under test. Gespeichert reads the
        // same flag.
        Session().CommandLineIniMode = portabel;
        // Both modes share one secret store, so the secrets saved in the first round would spoil
        // the check of the defaults in the second.
        for (const QString& k : kGeheimnisse)
            DeleteSecret(k);
        Neu();
        EXPECT_TRUE(kasse->pc_einstellungen && kasse->FormStorage1);
        // Remembers per option name what the control really held after the change; the comparison
        // after the restart uses this and not the value asked for.
        QMap<QString, QVariant> gesetzt;
        for (const TGastroOption& o : GastroOptionen()) {
            QWidget* w = kasse->findChild<QWidget*>(o.Name);
            // a control of another page is kept once that page is built (the day closing's payment boxes)
            if (o.Seite.isEmpty() && !w)
                continue;
            ASSERT_TRUE(w) << o.Name.toStdString();
            if (o.Art != TGastroOptionArt::Datum) {  // a date field has no empty date to start with
                EXPECT_EQ(Wert(w, o), o.Standard) << "default of " << o.Name.toStdString();
            }
            // Worked out from the option's own description, so an option added to the list is
            // covered here without a change to this test.
            const QVariant anders = AndererWert(o);
            // values only: the effects of the boxes would change others (the kitchen-ticket modes)
            const QSignalBlocker still(w);
            // A list that cannot be typed into ignores a text it has no entry for. The entry is
            // therefore added first; otherwise setting the property would leave the old choice in
            // place.
            if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable() && o.Art == TGastroOptionArt::Auswahl)
                c->addItem(anders.toString());
            w->setProperty(o.Eigenschaft().toLatin1().constData(), anders);
            gesetzt.insert(o.Name, Wert(w, o));
            // Shows that the control took the value as it is. A spin box, for one, would silently
            // hold a number outside its range to the limit, and the later comparison would then
            // prove less.
            EXPECT_EQ(gesetzt.value(o.Name), anders) << o.Name.toStdString();
        }
        // The enabled state of these two controls is stored too. One is switched on and the other
        // off, so that both directions have to survive the restart.
        kasse->findChild<QWidget*>(QStringLiteral("sw_kassenbuchg"))->setEnabled(true);
        kasse->findChild<QWidget*>(QStringLiteral("ed_kassenID"))->setEnabled(false);
        // Saved by hand, since Neu merely deletes the till and this test does not rely on the
        // deletion storing anything.
        kasse->FormStorage1->Save();

        Neu();
        for (const TGastroOption& o : GastroOptionen()) {
            const QWidget* w = kasse->findChild<QWidget*>(o.Name);
            // cb_fenster is left out because it follows the state of the window, which is written
            // when the till closes; a test of its own below covers it.
            if ((o.Seite.isEmpty() && !w) || o.Name == QLatin1String("cb_fenster"))
                continue;
            EXPECT_EQ(Wert(w, o), gesetzt.value(o.Name)) << "read back: " << o.Name.toStdString();
        }
        EXPECT_TRUE(K<QWidget>("sw_kassenbuchg")->isEnabled());
        EXPECT_FALSE(K<QWidget>("ed_kassenID")->isEnabled());
        // the records the rules read follow the restored controls
        EXPECT_TRUE(kasse->Optionen.sw_happyhour);
        EXPECT_EQ(kasse->Optionen.happyhour.size(), 147);
        // Now() is the fixed Tuesday at 18:30, so the stored happy hour table must have that hour
        // set.
        EXPECT_TRUE(kasse->IstHappyHour(Now()));
        // The upper end of the range, chosen by AndererWert. The record must carry the number the
        // spin box shows.
        EXPECT_EQ(kasse->Optionen.ed_schriftgroesse, 30);
        EXPECT_EQ(kasse->AbrechnungsOptionen.Kassennummer, QStringLiteral("W-ed_kassanummer"));
        EXPECT_EQ(kasse->RundenOptionen.Kuechenbon, false);
        // The slots count from 0 while the controls count from 1, so cb_drucker2 belongs to
        // Slots[1].
        EXPECT_EQ(kasse->Drucker.Slots[1].Drucker, QStringLiteral("W-cb_drucker2"));
        EXPECT_EQ(kasse->Drucker.Rollen[4], 4);
        // the effects of the stored boxes, however the store orders them
        EXPECT_FALSE(kasse->Eingabe()->pnl_plu->isHidden());                 // cb_plu
        EXPECT_TRUE(kasse->Kopf()->M1->isHidden());                          // cb_menge_waehlbar off
        EXPECT_TRUE(kasse->Zahlung()->btn_kellnerzettel->isHidden());        // cb_keinkellnerzettel
        EXPECT_FALSE(kasse->Kopf()->sw_ausserhaus->isHidden());              // cb_ausserhausverkauf
        EXPECT_FALSE(kasse->Zahlung()->btn_nurspeichern->isHidden());        // rg_schaltknopfwahl 0
        EXPECT_TRUE(kasse->Zahlung()->btn_sonstiges->isHidden());
        EXPECT_EQ(kasse->findChild<QPushButton*>(QStringLiteral("btn_btext5"))->text(), QStringLiteral("W-ed_btext5"));
        EXPECT_EQ(K<QCheckBox>("sw_kassensichv")->text(), QStringLiteral("TSE aktiviert"));  // the caption says it is on
        // secrets: in the secret store, masked, never in the settings
        EXPECT_EQ(ReadSecret(QStringLiteral("Gastro/TsePin")), QStringLiteral("geheim-ed_pin"));
        EXPECT_EQ(K<QLineEdit>("ed_pin")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(K<QLineEdit>("ed_benutzerschluessel")->echoMode(), QLineEdit::Password);
        // The file behind the store in use is read as plain bytes, so that a secret would be found
        // under whatever key it had been written.
        const QString datei = portabel ? home->file(QStringLiteral("Einstellungen.ini")) : OpenSettingsStore(true, QString())->fileName();
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
        const QByteArray inhalt = f.readAll();
        // Proves first that this is the file the till wrote to. Without that, the missing
        // "geheim-" below would also hold for an empty or wrong file.
        EXPECT_TRUE(inhalt.contains("cb_plu.checked")) << datei.toStdString();
        EXPECT_FALSE(inhalt.contains("geheim-")) << "a secret in the settings";
    }
}

// The values are written before the till exists, so it meets them while loading. Numbers outside
// the range move to a permitted value, and a word that is no yes or no leaves the box unticked and
// costs one log line.
TEST_P(GastroOptionenSpeicherTest, HandEditedValuesAreHeldToTheirRange) {
    // The number is stored as text, the form in which a settings file edited by hand delivers it.
    // It must be read as 99 and then held to 30.
    Speichere(QStringLiteral("ed_schriftgroesse.value"), QStringLiteral("99"));
    Speichere(QStringLiteral("ed_zeitaktualisieren.value"), 0);
    Speichere(QStringLiteral("cb_mwstausserhaus.currentIndex"), 9);
    Speichere(QStringLiteral("cb_plu.checked"), QStringLiteral("vielleicht"));
    // Belongs to the second printer, Slots[1] in the record: -3 copies become 1.
    Speichere(QStringLiteral("ed_anzahl_2.value"), -3);
    Neu();
    EXPECT_EQ(K<QSpinBox>("ed_schriftgroesse")->value(), 30);
    EXPECT_EQ(kasse->Optionen.ed_schriftgroesse, 30);
    // The 0 written above must not reach the control; it comes up as 60000.
    EXPECT_EQ(K<QSpinBox>("ed_zeitaktualisieren")->value(), 60000);
    EXPECT_EQ(K<QComboBox>("cb_mwstausserhaus")->currentIndex(), 3);
    // The record has to hold the corrected index as well. The rules read the record, and the 9
    // from the settings would point past the end of the list.
    EXPECT_EQ(kasse->Optionen.cb_mwstausserhaus, 3);
    EXPECT_FALSE(K<QCheckBox>("cb_plu")->isChecked());
    EXPECT_EQ(kasse->Drucker.Slots[1].Anzahl, 1);
    // The leading wildcard is needed because Protokolle matches from the start of the line.
    // Exactly one line means that the key is reported once, and not again for each reader.
    EXPECT_EQ(Protokolle(QStringLiteral("%cb_plu.checked unlesbar%")), 1);
}

// Goes through the real close of the window and never calls Save, so it also shows that hiding the
// till stores the state by itself.
TEST_P(GastroOptionenSpeicherTest, TheWindowStateIsKeptAndTheTillOpensMaximised) {
    Neu();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    kasse->showMaximized();
    kasse->hide();  // the close stores the state
    EXPECT_TRUE(Gespeichert(QStringLiteral("cb_fenster.checked")).toBool());
    Neu();
    EXPECT_TRUE(K<QCheckBox>("cb_fenster")->isChecked());
    // The window state is checked after a table has been opened, as in daily use, and not straight
    // after the till is made.
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    // The window state is a set of flags, so the one bit is tested instead of comparing the whole
    // value.
    EXPECT_TRUE(kasse->windowState() & Qt::WindowMaximized);
}

// Save does more than write settings: it also copies the till's ID and the RKSV switch into the
// database row. The row starts with "ALT" and 0 and must end with "GASTRO-2" and 1.
TEST_P(GastroOptionenSpeicherTest, TheSaveHookMirrorsTheTillIdentityIntoTheSettingsRow) {
    InsertRow(Db(), QStringLiteral("Einstellungen"), {{"KassenIDG", "ALT"}, {"RKSVG", 0}});
    Neu();
    K<QLineEdit>("ed_kassenID")->setText(QStringLiteral("GASTRO-2"));
    K<QCheckBox>("sw_rksv2017")->setChecked(true);
    kasse->FormStorage1->Save();
    TQuery q(Db(), QStringLiteral("select KassenIDG, RKSVG from Einstellungen"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("KassenIDG")), QStringLiteral("GASTRO-2"));
    EXPECT_EQ(q.AsInteger(QStringLiteral("RKSVG")), 1);
    // No failure is logged so far, which ties the single line counted further down to the deleted
    // row.
    EXPECT_EQ(Protokolle(kRksvSetzenFehler), 0);
    // without the row the settings are stored all the same and the failure costs one log line
    TQuery(Db(), QStringLiteral("delete from Einstellungen")).ExecSQL();
    K<QCheckBox>("cb_plu")->setChecked(true);
    kasse->FormStorage1->Save();
    EXPECT_EQ(Protokolle(kRksvSetzenFehler), 1);
    // The failed database update must not stop the settings from being written, so the value is
    // looked up in the store and not in the control.
    EXPECT_TRUE(Gespeichert(QStringLiteral("cb_plu.checked")).toBool());
}

// ---- Handlers of the pages

// The pages read their controls through typed members and the storage finds the same controls by name: each
// option of a page has one control in the till, on that page.
TEST_P(GastroOptionenTest, EachOptionHasOneControlOnItsOwnPage) {
    Neu();
    for (const TGastroOption& o : GastroOptionen()) {
        // An option without a page belongs to a control outside the settings pages, and that
        // control may not exist in this till.
        if (o.Seite.isEmpty())
            continue;
        // findChildren searches the whole till and returns each match. findChild would stop at the
        // first and hide a second control of the same name, which the storage could then fill
        // instead of the one the page reads.
        const QList<QWidget*> gefunden = kasse->findChildren<QWidget*>(o.Name);
        ASSERT_EQ(gefunden.size(), 1) << o.Name.toStdString();
        const QWidget* seite = kasse->pc_einstellungen->findChild<QWidget*>(o.Seite);
        ASSERT_TRUE(seite) << o.Seite.toStdString();
        EXPECT_TRUE(seite->isAncestorOf(gefunden.first())) << o.Name.toStdString();
    }
    // The same check box is reachable through two panels. Both must point to one object, or a
    // change on the settings page would not reach the input panel.
    EXPECT_EQ(kasse->Eingabe()->cb_plu, kasse->Einstellungen3()->cb_plu);
}

// The captions the devices' pages, the drawer's group and the order grid show, control by control.
TEST_P(GastroOptionenTest, TheDevicePagesAndTheGridShowTheirCaptions) {
    Neu();
    // Returns the visible text of a control whatever its class. Check boxes and push buttons are
    // both QAbstractButton. A missing control yields a readable text, so the comparison fails with
    // its name and the remaining cases still run.
    auto beschriftung = [this](const QString& name) -> QString {
        QWidget* w = kasse->findChild<QWidget*>(name);
        if (!w)
            return QStringLiteral("(missing)");
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w))
            return g->title();
        return qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text() : QStringLiteral("(no caption)");
    };
    const struct {
        const char* name;
        QString text;
    } faelle[] = {
        {"sw_display", QStringLiteral("Kundendisplay aus")},
        {"cb_glancetronkundendisplayverwenden", QStringLiteral("GLANCETRON Kundendisplay verwenden")},
        {"gb_kassenladesignal", QStringLiteral("Signal um Kassenlade zu öffnen.Dieses nur verwenden wenn kein BON-Drucker verwendet wird!")},
        {"cb_kassenladeoeffnen", QStringLiteral("Kassenlade öffnen")},
        {"cb_leerdruck", QStringLiteral("Kassenlade öffnen auch ohne Druck (Diskettenknopf Abrechnung)")},
        {"lbl_signalkassenlade", QStringLiteral("Standard = A")},
        {"cb_schankverwenden", QStringLiteral("Schankanbindung verwenden")},
        {"cb_kreditstueckzahl", QStringLiteral("Kreditstueckzahl aktivieren")},
        {"btn_kuecheninfo", QStringLiteral("Kücheninfo")},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(beschriftung(QLatin1String(f.name)), f.text) << f.name;

    // the switch names its state, also when the stored state is loaded
    K<QCheckBox>("sw_display")->setChecked(true);
    // The caption is compared after each change in both directions, since a caption set only on
    // switching on would still pass the first check.
    EXPECT_EQ(beschriftung(QStringLiteral("sw_display")), QStringLiteral("Kundendisplay ein"));
    K<QCheckBox>("sw_display")->setChecked(false);
    EXPECT_EQ(beschriftung(QStringLiteral("sw_display")), QStringLiteral("Kundendisplay aus"));

    // the drawer's signal, port and empty print stand in the group
    const QWidget* gruppe = kasse->findChild<QWidget*>(QStringLiteral("gb_kassenladesignal"));
    ASSERT_TRUE(gruppe);
    for (const char* name : {"cb_kassenladeoeffnen", "ed_signalkassenlade", "lbl_signalkassenlade", "cb_comport", "cb_leerdruck"})
        EXPECT_TRUE(gruppe->isAncestorOf(kasse->findChild<QWidget*>(QLatin1String(name)))) << name;

    // the dispenser's page shows the message form, line by line
    const QWidget* schank = kasse->pc_einstellungen->findChild<QWidget*>(QStringLiteral("ts_getraenkebalken"));
    ASSERT_TRUE(schank);
    QStringList texte;
    // The labels are gathered without regard to their order on the page; the loop below only asks
    // whether each line of the message form is among them.
    for (const QLabel* l : schank->findChildren<QLabel*>())
        texte << l->text();
    for (const QString& hinweis : {QStringLiteral("KMMMMAAAA (Kredit) und SMMMMAAAA (Kredit Storno)"),
                                   QStringLiteral("AAAA = Artikelnummer bzw. PLU-Nummer (4-stellig ab 1001 bis 9999)"),
                                   QStringLiteral("MMMM = Menge (4-stellig - z.B. \"0001\")"), QStringLiteral("Ohne Prüfsummen!")})
        EXPECT_TRUE(texte.contains(hinweis)) << hinweis.toStdString();

    // the order grid's titles: the kitchen note spelt as its button spells it
    ASSERT_TRUE(dm_barverkaeufe_g);
    // The titles come from the model, but which columns are shown is decided by the grid, so both
    // are needed to get the list a waiter sees.
    const TGastroPositionenModell* m = dm_barverkaeufe_g->tbl_barverkauferfassen;
    QStringList titel;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!kasse->Positionen()->gr_barverkauf->isColumnHidden(c))
            titel << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // Compares the complete list, so a column that appears, disappears or changes its place fails
    // the test as well as a changed title.
    EXPECT_EQ(titel, (QStringList{"Zeit", "Artikel", "Abr", "Preis", QStringLiteral("Kücheninfo")}));
}

// The two boxes behave as a pair in which at most one is ticked, though both may be off. The
// sequence is group on, single on (group goes off), group on (single goes off), group off (both
// off).
TEST_P(GastroOptionenTest, OneKitchenTicketModeUnticksTheOther) {
    Neu();
    auto* gruppe = K<QCheckBox>("cb_fuerjedegruppeeineneigenenkuechenbon");
    auto* einzeln = K<QCheckBox>("cb_einzelkuechenbon");
    // click() toggles the box and sends the clicked signal, as a user's click does; setChecked
    // would send only the toggled signal when the state changes.
    gruppe->click();
    EXPECT_TRUE(gruppe->isChecked());
    einzeln->click();
    EXPECT_TRUE(einzeln->isChecked());
    EXPECT_FALSE(gruppe->isChecked());
    // The record used when a round is sent has to change together with the boxes, or tickets would
    // still print in the mode that was just unticked.
    EXPECT_TRUE(kasse->RundenOptionen.EinzelKuechenbon);
    EXPECT_FALSE(kasse->RundenOptionen.KuechenbonJeGruppe);
    gruppe->click();
    EXPECT_FALSE(einzeln->isChecked());
    gruppe->click();  // unticking changes nothing else
    EXPECT_FALSE(gruppe->isChecked());
    EXPECT_FALSE(einzeln->isChecked());
}

// Location 2 is inserted before location 1 on purpose: the list must show them by number, and the
// field must receive the number of the location and not its place in the list.
TEST_P(GastroOptionenTest, TheStorageLocationListKeysOnTheLocationNumber) {
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Keller"}});
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Bar"}});
    Neu();
    TGastroSeiteEinstellungen1* s = kasse->Einstellungen1();
    // a close-up without the list opened: "-1"
    s->cb_lagerortCloseUp();
    EXPECT_EQ(s->ed_lagerort->text(), QStringLiteral("-1"));
    // The button fills the list from the database, one fixed entry for "no location" plus the two
    // rows, hence three.
    s->btn_lagerort->click();
    ASSERT_EQ(s->cb_lagerort->count(), 3);
    EXPECT_EQ(s->cb_lagerort->itemText(0), kKeinLagerortText);
    EXPECT_EQ(s->cb_lagerort->itemText(1), QStringLiteral("Bar"));
    s->cb_lagerort->setCurrentIndex(2);
    // Changing the index in code does not send activated, which Qt reserves for a choice by the
    // user. The test sends it by hand to run the handler.
    Q_EMIT s->cb_lagerort->activated(2);
    EXPECT_EQ(s->ed_lagerort->text(), QStringLiteral("2"));
    EXPECT_EQ(kasse->AbrechnungsOptionen.ed_lagerort, QStringLiteral("2"));
    s->btn_lagerort->click();
    s->cb_lagerort->setCurrentIndex(0);
    Q_EMIT s->cb_lagerort->activated(0);
    // Choosing the entry for no location writes "-17", which differs from the "-1" of a list that
    // was never opened. Code that reads the field has to expect both.
    EXPECT_EQ(s->ed_lagerort->text(), QStringLiteral("-17"));
    // the controls show only where storage locations are in use
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_TRUE(s->cb_lagerort->isHidden());
    // The flag is looked at while a table is opened, so the till needs another OeffneTisch before
    // the list appears.
    Session().LagerorteAktiv = true;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_FALSE(s->cb_lagerort->isHidden());
}

// Covers the way from the table number through the entered title to the database, the label and
// the notification of the table view. Wrong numbers stop with a message before any title is asked
// for.
TEST_P(GastroOptionenTest, TheTableTitleIsRenamedThroughTheKeyboard) {
    prompts->AllowMessages();
    Neu();
    QString eingabe;
    // Replaces the on-screen keyboard. The variable is captured by reference, so a test sets the
    // next answer simply by assigning to it before the click.
    kasse->Titeleingabe = [&] { return eingabe; };
    QList<QPair<int, QString>> kacheln;
    // Records each notification about a changed title, so the test can tell a rename from a
    // cancelled input.
    kasse->TischTitelGeaendert = [&](int t, const QString& titel) { kacheln.append({t, titel}); };
    struct Fall {
        const char* tisch;
        const QString meldung;
    };
    // 0 and 1001 lie just outside the permitted numbers, "x" is no number, and 13 is a valid
    // number for which no table exists. Each case has its own message.
    const Fall falsch[] = {{"0", kTischnummerBereich}, {"1001", kTischnummerBereich}, {"x", kKeineGueltigeTischnummer},
                           {"13", QStringLiteral("Gastroobjekt wurde nicht gefunden!")}};
    for (const Fall& f : falsch) {
        kasse->ed_tischnummer->setText(QLatin1String(f.tisch));
        kasse->lbl_tischbezClick();
        EXPECT_TRUE(prompts->SawText(f.meldung)) << f.tisch;
    }
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    kasse->show();
    eingabe = QStringLiteral("-1");  // cancelled
    kasse->lbl_tischbezClick();
    EXPECT_EQ(kasse->lbl_tischbez->text(), QStringLiteral("Fenster"));
    eingabe = QStringLiteral("Terrasse");
    // A real mouse click, in contrast to the direct calls of the handler before, shows that the
    // label is connected to it. The till has to be visible for that, hence the show() above.
    QTest::mouseClick(kasse->lbl_tischbez, Qt::LeftButton);  // the label itself
    EXPECT_EQ(kasse->lbl_tischbez->text(), QStringLiteral("Terrasse"));
    TQuery q(Db(), QStringLiteral("select Titel from GastroObjekte where Tischnummer = 12"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Titel")), QStringLiteral("Terrasse"));
    // One entry after two attempts: the cancelled input must not announce a change.
    ASSERT_EQ(kacheln.size(), 1);
    EXPECT_EQ(kacheln.first(), (QPair<int, QString>{12, QStringLiteral("Terrasse")}));
    eingabe = QString();  // an empty text clears the title
    kasse->lbl_tischbezClick();
    TQuery leer(Db(), QStringLiteral("select Titel from GastroObjekte where Tischnummer = 12"));
    // A new query is opened because the earlier one still holds the row as it was before the
    // second change.
    leer.Open();
    EXPECT_TRUE(leer.AsString(QStringLiteral("Titel")).isEmpty());
    EXPECT_TRUE(kasse->lbl_tischbez->text().isEmpty());
}

// Choosing a printer fills the paper and bin lists of the same slot and picks the first entry of
// each. With a printer that reports neither, both show "Default".
TEST_P(GastroOptionenTest, APrinterSlotOffersThatPrintersPaperAndBins) {
    Neu();
    TDruckerKatalog katalog;
    // A made-up catalogue with two printers takes the place of the system's printers, so the
    // result does not depend on the machine running the test.
    katalog.Drucker = [] { return QStringList{QStringLiteral("Kueche"), QStringLiteral("Leer")}; };
    katalog.Papiere = [](const QString& d) { return d == QLatin1String("Kueche") ? QStringList{"80mm", "58mm"} : QStringList(); };
    katalog.Zufuhren = [](const QString& d) { return d == QLatin1String("Kueche") ? QStringList{"Rolle"} : QStringList(); };
    kasse->Druckerkatalog = katalog;
    TGastroSeiteBonDrucker* d = kasse->BonDrucker();
    for (const int slot : {2, 0}) {
        d->Drucker(slot)->setCurrentText(QStringLiteral("Kueche"));
        // Sent by hand because setCurrentText alone does not count as a choice by the user.
        Q_EMIT d->Drucker(slot)->activated(0);
        EXPECT_EQ(d->Papier(slot)->count(), 2) << slot;
        EXPECT_EQ(d->Papier(slot)->currentText(), QStringLiteral("80mm")) << slot;
        EXPECT_EQ(d->Zufuhr(slot)->currentText(), QStringLiteral("Rolle")) << slot;
    }
    // The page numbers this slot 2, the record keeps it at index 1. Paper and bin were filled by
    // the handler and not typed, so this also shows that such changes reach the record.
    EXPECT_EQ(kasse->Drucker.Slots[1].Drucker, QStringLiteral("Kueche"));
    EXPECT_EQ(kasse->Drucker.Slots[1].Papier, QStringLiteral("80mm"));
    // a printer that names no paper and no bin: its own defaults
    d->Drucker(3)->setCurrentText(QStringLiteral("Leer"));
    d->cb_druckerChange(3);
    EXPECT_EQ(d->Papier(3)->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(d->Zufuhr(3)->currentText(), QStringLiteral("Default"));
}

// Works through the boxes by clicking them in an open till, where the restart test loads them from
// the store. Most effects must show at once, without saving or reopening.
TEST_P(GastroOptionenTest, OptionsTakeEffectInTheTill) {
    Neu();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    // PLU pad, quantity keys, interim bill, out-of-house switch, tip button
    EXPECT_TRUE(kasse->Eingabe()->pnl_plu->isHidden());
    K<QCheckBox>("cb_plu")->click();
    // isHidden tells whether the control itself was hidden and works though this till is never
    // shown here. isVisible would be false for each control of a window that is not on screen.
    EXPECT_FALSE(kasse->Eingabe()->pnl_plu->isHidden());
    K<QCheckBox>("cb_menge_waehlbar")->click();
    EXPECT_TRUE(kasse->Kopf()->M3->isHidden());
    K<QCheckBox>("cb_keinkellnerzettel")->click();
    EXPECT_TRUE(kasse->Zahlung()->btn_kellnerzettel->isHidden());
    EXPECT_TRUE(kasse->Kopf()->sw_ausserhaus->isHidden());
    K<QCheckBox>("cb_ausserhausverkauf")->click();
    EXPECT_FALSE(kasse->Kopf()->sw_ausserhaus->isHidden());
    EXPECT_TRUE(kasse->Optionen.cb_ausserhausverkauf);
    K<QCheckBox>("cb_trinkgeld")->click();
    EXPECT_FALSE(kasse->Zahlung()->btn_trinkgeld->isHidden());
    // the transfer button follows its option at the next opening
    K<QCheckBox>("cb_artikelverschieben")->click();
    // Opening the table again is what applies the option to the button; the click alone is not
    // expected to change it.
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_FALSE(kasse->btn_transfer->isEnabled());
    // kitchen-note texts reach their preview buttons
    kasse->Einstellungen1()->ed_btext.at(0)->setText(QStringLiteral("englisch"));
    EXPECT_EQ(kasse->Einstellungen1()->btn_btext.at(0)->text(), QStringLiteral("englisch"));
    // the employee assignment keeps the number in its hidden field
    kasse->Optionen.ed_nra[2] = QStringLiteral("7");
    // The signal counts the assignments from 1, the record from 0: CloseUp(3) belongs to ed_nra[2]
    // and to the field ed_nra3. The number is put into the record first and must then turn up in
    // the field.
    Q_EMIT kasse->Angestelltenwahl()->CloseUp(3);
    EXPECT_EQ(K<QLineEdit>("ed_nra3")->text(), QStringLiteral("7"));
    EXPECT_EQ(kasse->Optionen.ed_nra.at(2), QStringLiteral("7"));
}

// The receipt, the tickets and the closing prints read what the pages hold, as soon as it changes.
TEST_P(GastroOptionenTest, ThePrintSettingsReachTheReceiptAndTheClosingPrints) {
    Neu();
    K<QLineEdit>("ed_floskel1")->setText(QStringLiteral("Servus und bis bald"));
    K<QLineEdit>("ed_firma")->setText(QStringLiteral("Gasthaus Linde"));
    // The box is flipped instead of set to a fixed value, so the comparison below cannot succeed
    // merely because the record still holds the default.
    K<QCheckBox>("cb_abschneiden")->setChecked(!K<QCheckBox>("cb_abschneiden")->isChecked());
    const bool abschneiden = K<QCheckBox>("cb_abschneiden")->isChecked();
    K<QCheckBox>("cb_artikeljournalnurgruppensumme")->setChecked(!K<QCheckBox>("cb_artikeljournalnurgruppensumme")->isChecked());
    K<QLineEdit>("ed_tagesabrechnungen_pdf")->setText(QStringLiteral("/tmp/abschluesse"));
    K<QLineEdit>("lbl_tickettextmerken")->setText(QStringLiteral("Abholnummer"));
    EXPECT_EQ(GastroDruckOptionen.ed_floskel1, QStringLiteral("Servus und bis bald"));
    EXPECT_EQ(GastroDruckOptionen.ed_firma, QStringLiteral("Gasthaus Linde"));
    EXPECT_EQ(GastroDruckOptionen.cb_abschneiden, abschneiden);
    EXPECT_EQ(GastroDruckOptionen.lbl_tickettextmerken, QStringLiteral("Abholnummer"));
    EXPECT_EQ(kasse->BerichtsOptionen.ed_firma, QStringLiteral("Gasthaus Linde"));
    EXPECT_EQ(kasse->BerichtsOptionen.cb_artikeljournalnurgruppensumme, K<QCheckBox>("cb_artikeljournalnurgruppensumme")->isChecked());
    EXPECT_EQ(kasse->BerichtsOptionen.ed_tagesabrechnungen_pdf, QStringLiteral("/tmp/abschluesse"));
    // GastroDruckOptionen is global and outlives the till, so it is reset here; otherwise the
    // texts set above would reach the tests that follow.
    GastroDruckOptionen = TGastroBonOptionen();
}

// The log is meant to show who used the mouse on the switch. The space key changes the same option
// but must leave no line.
TEST_P(GastroOptionenTest, OnlyAMouseClickOnTheDispenserSwitchIsLogged) {
    Neu();
    // The switch has to lie on the page in front, in the main tabs and in the settings tabs,
    // before a mouse click can be sent to it as a user would.
    kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
    kasse->show();
    auto* schank = K<QCheckBox>("cb_schankverwenden");
    kasse->pc_einstellungen->setCurrentWidget(kasse->findChild<QWidget*>(QStringLiteral("ts_getraenkebalken")));
    // A check box reacts only on its mark and caption, not across its full width. The point 5
    // pixels from the left at half height hits the mark, where a click in the middle could land
    // beside the text.
    QTest::mouseClick(schank, Qt::LeftButton, {}, QPoint(5, schank->height() / 2));
    EXPECT_TRUE(schank->isChecked());
    EXPECT_EQ(Protokolle(kSchankAktiviert), 1);
    QTest::mouseClick(schank, Qt::LeftButton, {}, QPoint(5, schank->height() / 2));
    EXPECT_EQ(Protokolle(kSchankDeaktiviert), 1);
    schank->setFocus();
    QTest::keyClick(schank, Qt::Key_Space);
    EXPECT_TRUE(schank->isChecked());
    // The pattern covers both messages, switched on and switched off. The count stays at the two
    // mouse clicks although the switch has been turned a third time.
    EXPECT_EQ(Protokolle(QStringLiteral("Schankanlage%")), 2);
    EXPECT_TRUE(kasse->Optionen.cb_schankverwenden);
}

TEST_P(GastroOptionenTest, NewLinesAreBoldAndTheKitchenNoteButtonHandsBackItsOptions) {
    // Two lines that differ in Markierung: "N" must be drawn in bold, the empty one in the normal
    // font.
    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "SUPPE"}, {"ArtikelName", "Suppe"},
                                                         {"Preis", 4.0}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Markierung", "N"},
                                                         {"ZeitStempel", QDateTime(QDate(2025, 3, 4), QTime(18, 0))}});
    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 2}, {"Artikel", "BIER"}, {"ArtikelName", "Bier"},
                                                         {"Preis", 4.0}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Markierung", ""},
                                                         {"ZeitStempel", QDateTime(QDate(2025, 3, 4), QTime(18, 0))}});
    Neu();
    int aufrufe = 0;
    QStringList texte;
    QString code;
    // Stands in for the kitchen note window. It checks which line it is called for and keeps the
    // twelve texts, and it answers through Session().SelectedCode, where the till then looks for
    // the chosen options.
    kasse->Kuecheninfo = [&](int tisch, int position, const QStringList& t) {
        ++aufrufe;
        EXPECT_EQ(tisch, 12);
        EXPECT_GT(position, 0);
        texte = t;
        Session().SelectedCode = code;
    };
    // an empty table: nothing happens
    kasse->OeffneTisch(13, QString());
    kasse->btn_kuecheninfo->click();
    EXPECT_EQ(aufrufe, 0);

    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    const TGastroPositionenModell& m = *dm_barverkaeufe_g->tbl_barverkauferfassen;
    kasse->Positionen()->gr_barverkauf->setCurrentIndex(m.index(0, TGastroPositionenModell::ArtikelName));
    for (int i = 0; i < m.rowCount(); ++i) {
        const QVariant font = m.data(m.index(i, TGastroPositionenModell::ArtikelName), Qt::FontRole);
        // A cell without a font of its own returns an invalid value and counts as not bold, so the
        // one comparison serves both lines.
        EXPECT_EQ(font.isValid() && font.value<QFont>().bold(), m.Zeile(i).Markierung == QLatin1String("N")) << i;
    }
    struct Fall {
        const char* code;
        bool mit, ohne;
    };
    // The first character of the code stands for cb_mit, the second for cb_ohne: "10" ticks the
    // first, "01" the second, "11" both. A short "1" and an empty code both end with cb_mit alone.
    const Fall faelle[] = {{"10", true, false}, {"01", false, true}, {"1", true, false}, {"", true, false}, {"11", true, true}};
    for (const Fall& f : faelle) {
        code = QLatin1String(f.code);
        // Selects the first line again for each case, so that the rounds do not depend on what the
        // previous one did to the grid's selection.
        kasse->Positionen()->gr_barverkauf->setCurrentIndex(m.index(0, TGastroPositionenModell::ArtikelName));
        kasse->btn_kuecheninfo->click();
        EXPECT_EQ(K<QCheckBox>("cb_mit")->isChecked(), f.mit) << f.code;
        EXPECT_EQ(K<QCheckBox>("cb_ohne")->isChecked(), f.ohne) << f.code;
    }
    // One call for each of the five codes; the click on the empty table before added none.
    EXPECT_EQ(aufrufe, 5);
    ASSERT_EQ(texte.size(), 12);
    EXPECT_EQ(texte.first(), QStringLiteral("blutig"));
    EXPECT_EQ(texte.last(), QStringLiteral("Frei 8"));
}

// ---- Service keys and access

TEST_P(GastroOptionenTest, TheServiceKeysAskTheServicePinAndToggleTheirSettings) {
    Neu();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    const Qt::KeyboardModifiers dienst = Qt::ControlModifier | Qt::ShiftModifier;
    // A full keystroke. Both halves must return true, which tells the caller that the key was used
    // up and must not be handled further.
    auto kombination = [&](int key) {
        EXPECT_TRUE(kasse->Servicetaste(key, dienst, true));
        EXPECT_TRUE(kasse->Servicetaste(key, dienst, false));
    };
    // no entitled employee has a PIN and the user lacks the right: refused, nothing changes
    Session().UserRights[brBarverkauf_Einstellungen] = false;
    prompts->AllowMessages();
    kombination(Qt::Key_F12);
    EXPECT_TRUE(prompts->SawText(kFreigabeKeinePin));
    EXPECT_EQ(kasse->Zugang(), TGastroZugang::Voll);
    kombination(Qt::Key_F11);
    // F11 was refused as well, so the switch is still in the disabled state the till starts with.
    EXPECT_FALSE(K<QWidget>("sw_kassenbuchg")->isEnabled());

    // With the right granted, the user's own approval is enough and no PIN is needed from here on.
    Session().UserRights[brBarverkauf_Einstellungen] = true;
    // third: full access and locked in turn
    kombination(Qt::Key_F12);
    EXPECT_EQ(kasse->Zugang(), TGastroZugang::Gesperrt);
    EXPECT_TRUE(kasse->Kopf()->ed_rabatt->isReadOnly());
    kombination(Qt::Key_F12);
    EXPECT_EQ(kasse->Zugang(), TGastroZugang::Voll);
    // second: the restaurant cash book's switch, kept enabled
    kombination(Qt::Key_F11);
    EXPECT_TRUE(K<QWidget>("sw_kassenbuchg")->isEnabled());
    // Stores the enabled state of the cash book switch; the till made at the end of the test has
    // to restore it.
    kasse->FormStorage1->Save();
    // first: key down enables the fiscal switches (never disables), key up the hidden sale options
    EXPECT_FALSE(K<QWidget>("sw_kassensichv")->isEnabled());
    EXPECT_TRUE(K<QWidget>("cb_zeitaktualisieren")->isHidden());
    // Remembered because the key turns this box over, whatever its state was.
    const bool erzwingen = K<QCheckBox>("cb_angestellteerzwingen")->isChecked();
    EXPECT_TRUE(kasse->Servicetaste(Qt::Key_F9, dienst, true));
    for (const char* an : {"sw_kassensichv", "pnl_tseeinstellungen", "sw_rksv2017", "sw_terminal_zvt"})
        EXPECT_TRUE(K<QWidget>(an)->isEnabled()) << an;
    EXPECT_FALSE(K<QWidget>("cb_zeitaktualisieren")->isHidden());
    EXPECT_FALSE(K<QWidget>("cb_fehlfunktionaufrechnung")->isHidden());
    EXPECT_TRUE(kasse->Kopf()->rg_bruttonetto->isEnabled());
    EXPECT_TRUE(kasse->Servicetaste(Qt::Key_F9, dienst, false));
    // Enabled after the press, disabled after the release and enabled again after the next full
    // keystroke: the release toggles this control, while the fiscal switches only ever go on.
    EXPECT_FALSE(kasse->Kopf()->rg_bruttonetto->isEnabled());
    EXPECT_FALSE(K<QWidget>("cb_proformarechnung")->isHidden());
    EXPECT_NE(K<QCheckBox>("cb_angestellteerzwingen")->isChecked(), erzwingen);
    kombination(Qt::Key_F9);
    EXPECT_TRUE(K<QWidget>("sw_kassensichv")->isEnabled());
    EXPECT_TRUE(kasse->Kopf()->rg_bruttonetto->isEnabled());
    // other keys are not service keys
    EXPECT_FALSE(kasse->Servicetaste(Qt::Key_F12, Qt::ShiftModifier, true));
    // The right modifiers with another key must be passed on, just as F12 without Ctrl above;
    // otherwise ordinary shortcuts would be swallowed.
    EXPECT_FALSE(kasse->Servicetaste(Qt::Key_F5, dienst, true));

    Neu();
    EXPECT_TRUE(K<QWidget>("sw_kassenbuchg")->isEnabled()) << "the enabled state is stored";
}

// The first service key also switches "Angestelltenauswahl fordern". The till says so: with no waiter chosen on
// the settings page, that no page opens now and how the owner gets back to the order page, where A1-A10 choose;
// the way it names leads back. Switched off again, it says that too.
TEST_P(GastroOptionenTest, TheServiceKeySaysWhatItDidToTheWaiterChoice) {
    Session().UserRights[brBarverkauf_Einstellungen] = true;  // the key's approval
    Neu();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    // The number -1 with an empty name means that no waiter is chosen, the state in which the
    // forced choice blocks the order page.
    kasse->Kellner()->SetzeKellner(-1, QString());
    kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
    ASSERT_EQ(kasse->pc_main->currentWidget(), kasse->ts_einstellungen);
    const Qt::KeyboardModifiers dienst = Qt::ControlModifier | Qt::ShiftModifier;
    // Presses the first service key once and returns the message it showed. The list is emptied
    // first, so exactly one message must come from this keystroke; without any, an empty text is
    // returned so that last() is not called on an empty list.
    auto taste = [&] {
        prompts->seen.clear();
        EXPECT_TRUE(kasse->Servicetaste(Qt::Key_F9, dienst, true));
        EXPECT_TRUE(kasse->Servicetaste(Qt::Key_F9, dienst, false));
        EXPECT_EQ(prompts->seen.size(), 1);
        return prompts->seen.isEmpty() ? QString() : prompts->seen.last().text;
    };
    prompts->AllowMessages();
    const QString an = taste();
    // The rest of the test follows the forced choice, so it stops here if the key did not switch
    // it on.
    ASSERT_TRUE(K<QCheckBox>("cb_angestellteerzwingen")->isChecked());
    for (const char* teil : {"\"Angestelltenauswahl fordern\" ist jetzt eingeschaltet", "A1-A10", "keiner gewählt",
                             "den Haken bei \"Angestelltenauswahl fordern\" entfernen"})
        EXPECT_TRUE(an.contains(QString::fromUtf8(teil))) << teil << "\n" << an.toStdString();
    // as it says: the order page does not open without a waiter
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    // The request to change the page is taken back by the till, which leaves the user on the
    // settings page.
    EXPECT_EQ(kasse->pc_main->currentWidget(), kasse->ts_einstellungen);
    // the way out it names
    K<QCheckBox>("cb_angestellteerzwingen")->click();
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    EXPECT_EQ(kasse->pc_main->currentWidget(), kasse->ts_barverkauf);

    // on the order page the buttons to choose with are at hand: no way back to name
    const QString kassenseite = taste();
    EXPECT_TRUE(K<QCheckBox>("cb_angestellteerzwingen")->isChecked());
    EXPECT_TRUE(kassenseite.contains(QStringLiteral("A1-A10"))) << kassenseite.toStdString();
    EXPECT_FALSE(kassenseite.contains(QStringLiteral("keiner gewählt"))) << kassenseite.toStdString();
    const QString wieder = taste();
    EXPECT_FALSE(K<QCheckBox>("cb_angestellteerzwingen")->isChecked());
    EXPECT_TRUE(wieder.contains(QStringLiteral("\"Angestelltenauswahl fordern\" ist jetzt ausgeschaltet"))) << wieder.toStdString();
}

// Sends the keys to the focused barcode field and not to Servicetaste, so it shows that the till
// catches them before the field does.
TEST_P(GastroOptionenTest, ServiceKeysArriveAsKeyEventsOfTheTill) {
    Session().UserRights[brBarverkauf_Einstellungen] = true;
    Neu();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    Aktiv();
    kasse->Eingabe()->ed_barcode->setFocus();
    const Qt::KeyboardModifiers dienst = Qt::ControlModifier | Qt::ShiftModifier;
    // The focused widget is asked for again at the release, as locking the till in between may
    // have moved the focus.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_F12, dienst);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F12, dienst);
    EXPECT_EQ(kasse->Zugang(), TGastroZugang::Gesperrt);
    EXPECT_TRUE(kasse->Eingabe()->ed_barcode->text().isEmpty());
}

// A key tapped faster than the PIN's window takes the keyboard: its release reaches the till while that window
// blocks it, and Qt drops it before any filter sees it. The approved combination acts all the same, once: a
// release that still comes after the window closed changes nothing.
TEST_P(GastroOptionenTest, AServiceKeyWhoseReleaseThePinWindowSwallowedStillActsOnce) {
    // With an employee who has a PIN the approval opens a real window. That window is what takes
    // the keyboard between press and release.
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Chefin"}, {"PIN", HashPassword(QStringLiteral("1234"), 1000)}});
    Neu();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    Aktiv();
    kasse->Eingabe()->ed_barcode->setFocus();
    // the program's own PIN window, filled in as soon as it shows
    int fenster = 0;
    QTimer pin;
    // An interval of 0 fires whenever the event loop is idle. keyPress does not return while the
    // PIN window is open, but the window's own event loop still runs the timer, and so the PIN
    // gets filled in.
    pin.setInterval(0);
    QObject::connect(&pin, &QTimer::timeout, [&fenster] {
        // Without an open dialog the pointer is null and the tick does nothing, so the timer may
        // keep running between the cases.
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        auto* feld = d->findChild<QLineEdit*>();
        ASSERT_TRUE(feld);
        feld->setText(QStringLiteral("1234"));
        ++fenster;
        d->accept();
    });
    // Takes away the test's prompt service, which would answer in place of a window. The old one
    // is kept and put back at the end, since the fixture goes on using it.
    PromptService* vorher = SetPromptService(nullptr);
    pin.start();
    const Qt::KeyboardModifiers dienst = Qt::ControlModifier | Qt::ShiftModifier;
    struct Fall {
        TGastroZugang danach;
        bool loslassen;  // the release comes after the window closed
    };
    // Starts from full access: the first press locks and its release never comes, the second
    // unlocks and the third locks again, both with a late release. The second case also shows that
    // a lost release does not block the next press.
    const Fall faelle[] = {{TGastroZugang::Gesperrt, false}, {TGastroZugang::Voll, true}, {TGastroZugang::Gesperrt, true}};
    for (const Fall& f : faelle) {
        Aktiv();
        kasse->Eingabe()->ed_barcode->setFocus();
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_F12, dienst);
        EXPECT_EQ(kasse->Zugang(), f.danach) << "the combination acts without its release";
        if (f.loslassen) {
            Aktiv();
            kasse->Eingabe()->ed_barcode->setFocus();
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F12, dienst);
        }
        EXPECT_EQ(kasse->Zugang(), f.danach) << "a late release toggles nothing again";
    }
    pin.stop();
    SetPromptService(vorher);
    // One window per press. A late release that asked for the PIN again would raise the count.
    EXPECT_EQ(fenster, 3);
}

// Each restricted level is tried in three ways: a change of page from the code, the tab itself,
// and the settings behind it.
TEST_P(GastroOptionenTest, ARestrictedWaiterCannotReachTheSettings) {
    prompts->AllowMessages();
    Neu();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    for (const TGastroZugang z : {TGastroZugang::Gesperrt, TGastroZugang::Eingeschraenkt, TGastroZugang::EingeschraenktPlus}) {
        kasse->ApplyZugang(z);
        kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
        EXPECT_NE(kasse->pc_main->currentWidget(), kasse->ts_einstellungen) << int(z);
        EXPECT_FALSE(kasse->pc_main->isTabEnabled(kasse->pc_main->indexOf(kasse->ts_einstellungen))) << int(z);
        EXPECT_FALSE(kasse->pc_einstellungen->isEnabled()) << int(z);
    }
    kasse->ApplyKassaVoll();
    kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
    // With full access the same call succeeds, which shows that the refusals above came from the
    // access level and not from the call.
    EXPECT_EQ(kasse->pc_main->currentWidget(), kasse->ts_einstellungen);
    EXPECT_EQ(kasse->pc_einstellungen->count(), 13);
}

// The terminal's program is set on the restaurant till's own card-terminal page: only an executable given by
// its full path is taken, and what is taken is the workstation's one setting the card payment starts.
TEST_P(GastroOptionenTest, TheTerminalsProgramIsSetOnTheTillsOwnCardTerminalPage) {
    // The program is a setting of the workstation and not of this till, so the value found is kept
    // and written back at the end.
    const QString vorher = ReadZvtStartProgram();
    Neu();
    QLineEdit* ed = K<QLineEdit>("ed_zvtprogramm");
    ASSERT_TRUE(ed);
    const QWidget* seite = kasse->pc_einstellungen->findChild<QWidget*>(QStringLiteral("ts_zahlungsterminal"));
    ASSERT_TRUE(seite);
    EXPECT_TRUE(seite->isAncestorOf(ed));

    QTemporaryDir ordner;
    const QString programm = ordner.filePath(QStringLiteral("terminal"));
    {
        // The block closes the file before it is copied, so that the script has really been
        // written by then.
        QFile f(programm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    // Same content as the program but without the right to execute, so the permission is the one
    // thing that can make the till refuse it.
    const QString liegtNur = ordner.filePath(QStringLiteral("liste.txt"));
    QFile(programm).copy(liegtNur);
    QFile(programm).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set explicitly, because copying a file carries its permissions over.
    QFile(liegtNur).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(WriteZvtStartProgram(QString()));

    // A bare name without a path, a full path to nothing, and a file that exists but cannot be
    // executed.
    for (const QString& falsch : {QStringLiteral("terminal"), ordner.filePath(QStringLiteral("fehlt")), liegtNur}) {
        ed->setText(falsch);
        // The expected message is taken from the checking function itself, so each wrong entry has
        // to show the reason that belongs to it.
        prompts->Expect(PruefeZvtStartProgramm(falsch));
        // setText does not send editingFinished; it is sent by hand to run the check that normally
        // follows leaving the field.
        Q_EMIT ed->editingFinished();
        EXPECT_EQ(prompts->Remaining(), 0) << falsch.toStdString();
        EXPECT_EQ(ReadZvtStartProgram(), QString()) << falsch.toStdString();
        // After a refusal the field shows the stored value again, which is empty here, so the page
        // never displays a program that is not in effect.
        EXPECT_EQ(ed->text(), QString()) << falsch.toStdString();
    }
    // Blanks around the path, as they come with copied text, are removed before it is checked and
    // stored.
    ed->setText(QStringLiteral("  ") + programm + QStringLiteral(" "));
    Q_EMIT ed->editingFinished();
    EXPECT_EQ(ReadZvtStartProgram(), programm);
    EXPECT_EQ(Protokolle(QStringLiteral("Zahlungsterminal-Programm gesetzt: ") + programm), 1);
    // emptied, the till has no terminal program any more
    ed->setText(QString());
    Q_EMIT ed->editingFinished();
    EXPECT_EQ(ReadZvtStartProgram(), QString());
    WriteZvtStartProgram(vorher);
}

// ---- Function barcode

class GastroFunktionsbarcodeTest : public GastroOptionenTest {
protected:
    // Adds what a cash settlement needs to the shared fixture and then opens the till on table 12
    // with one line over 45.50 and a waiter chosen. Tests of this class therefore start with a
    // table ready to be paid.
    void SetUp() override {
        GastroOptionenTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
        // The last number used is 0, so the first receipt must get number 1.
        InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20250101}, {"Letzte_BV_Nummer", 0}});
        // an article that carries the code as its EAN is never booked by it
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"MWST", 1}, {"Preis1", 9.0},
                                                         {"EANCode", kFunktionsbarcodeBar}});
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "SUPPE"}, {"Preis", 45.50},
                                                             {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 45.50},
                                                             {"ZeitStempel", QDateTime(QDate(2025, 3, 4), QTime(18, 0))}});
        // Messages are allowed before the till is built, so that one shown while opening or
        // settling does not fail the test.
        prompts->AllowMessages();
        Neu();
        kasse->Kellner()->SetzeKellner(3, QStringLiteral("Anna"));
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    }
    // Counts the receipts with payment type 0, the type the test expects after a settlement by
    // this code.
    int Belege() { return CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Zahlungsart = 0")); }
};

TEST_P(GastroFunktionsbarcodeTest, TheCodeSettlesTheTableInCashOnTheNextKeyAndBooksNoLine) {
    struct Fall {
        const char* name;
        int key;
        QString text;
    };
    // The digit stands for a key that would normally type into the field: it must trigger the
    // settlement and not stay behind as text.
    const Fall faelle[] = {{"Enter", Qt::Key_Return, QString()}, {"a digit", Qt::Key_5, QStringLiteral("5")}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Settling uses up the line and the receipt number, so receipts, counter and line are put
        // back and each round again expects receipt number 1.
        TQuery(Db(), QStringLiteral("delete from BarverkaeufeGastro")).ExecSQL();
        TQuery(Db(), QStringLiteral("update BarverkaufNummernGastro set Letzte_BV_Nummer = 0")).ExecSQL();
        // In the first round the line from SetUp is still there; inserting it again would double
        // the table's bill.
        if (CountRows(Db(), QStringLiteral("GastroPositionen")) == 0)
            InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "SUPPE"}, {"Preis", 45.50},
                                                                 {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0},
                                                                 {"Gesamt", 45.50}, {"ZeitStempel", QDateTime(QDate(2025, 3, 4), QTime(18, 0))}});
        Neu();
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        Aktiv();
        // Fetched after Neu, since the field of the previous till no longer exists.
        QLineEdit* feld = kasse->Eingabe()->ed_barcode;
        feld->setFocus();
        // The blank in front is typed along with the code and must not keep it from being
        // recognised.
        QTest::keyClicks(feld, QStringLiteral(" ") + kFunktionsbarcodeBar);
        EXPECT_EQ(Belege(), 0) << "the code alone settles nothing";
        QTest::keyClick(feld, Qt::Key(f.key), Qt::NoModifier);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 1 and Zahlungsart = 0")), 1);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0) << "settled, and no line booked";
        EXPECT_TRUE(feld->text().isEmpty());
        // The till is a dialog, and Accepted tells its caller that the table was settled and not
        // just closed.
        EXPECT_EQ(kasse->result(), QDialog::Accepted);
        // a second key finds nothing to settle
        QTest::keyClick(feld, Qt::Key_Return);
        // The line is gone and the field is empty, so the key must not produce a second receipt.
        EXPECT_EQ(Belege(), 1);
    }
}

// The code needs no setting: a till as it comes settles by it, with blanks around it as a scanner may send.
TEST_P(GastroFunktionsbarcodeTest, TheCodeWorksWithoutASetting) {
    // The text is set directly and the key handler is called by hand, so this test needs neither
    // an active window nor the focus.
    kasse->Eingabe()->ed_barcode->setText(QStringLiteral(" ") + kFunktionsbarcodeBar + QStringLiteral(" "));
    EXPECT_TRUE(kasse->IstFunktionsbarcode());
    kasse->ed_barcodeKeyDown(Qt::Key_Return);
    EXPECT_EQ(Belege(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Artikel = 'SUPPE'")), 0);
}

TEST_P(GastroFunktionsbarcodeTest, NothingWhereTheCashButtonCannotBePressed) {
    // Puts the payment panel in the state in which the cash button cannot be pressed; the code
    // must respect that as the button does.
    kasse->Zahlung()->SetzeBereit(false, false);
    kasse->Eingabe()->ed_barcode->setText(kFunktionsbarcodeBar);
    kasse->ed_barcodeKeyDown(Qt::Key_Return);
    EXPECT_EQ(Belege(), 0);
    // The order line is still there, so the attempt neither settled the table nor lost its
    // content.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 1);
    // any other code goes on to the barcode entry
    kasse->Zahlung()->SetzeBereit(true, true);
    // One more digit makes it a different code: the whole text must match, and a mere beginning is
    // not enough. The panel is made ready first, so the refusal cannot come from there.
    kasse->Eingabe()->ed_barcode->setText(kFunktionsbarcodeBar + QStringLiteral("0"));
    EXPECT_FALSE(kasse->IstFunktionsbarcode());
}

} // namespace

// Each suite needs an instantiation under its own name, the derived ones too; without it their
// TEST_P cases would not run. A further database dialect would be added to the values in all three
// lines.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroOptionenTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroOptionenSpeicherTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroFunktionsbarcodeTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
