/*
 * Tests the first-start choice of country and use, and the emptying of a database for a new
 * beginning, both through the dialogs and through the functions beneath them.
 * ErsteEinstellungenTest works on SQLite files in the program folder, because a choice may swap
 * the working file for one made for that use. Its Db() is usable only after WorkingDatabase() has
 * opened that file and made it the main connection. InitialisierungTest is repeated for each
 * dialect and fills known rows first, so that counts, log texts and prompts show what a group of
 * deletes did. Session() carries user, firm, rights and options into the tested code and is
 * checked again afterwards.
 */
#include "core/data/einstellungen.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/ordnerspeicher.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "core/paths.h"
#include "core/data/query.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "shell/erststart.h"
#include "shell/frm_datenbankinitialisieren.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_ersteeinstellungen.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "core/data/schema.h"

namespace {

// A database of the program: every table with its first rows.
void BaueDatenbank(const QSqlDatabase& db) {
    // The tables have to exist before the first rows can go in.
    CreateSchema(db, TDatenbankTeil::Haupt);
    InitializeNewDatabase(db);
}

// Without a condition the whole table is counted. Table and condition become part of the SQL text,
// since a table name cannot be bound as a parameter.
int Count(const QSqlDatabase& db, const QString& table, const QString& where = QString()) {
    TQuery q(db, QStringLiteral("select count(*) as N from ") + table +
                     (where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    q.Open();
    return q.AsInteger(QStringLiteral("N"));
}

void Exec(const QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

// Returns the log texts sorted, so a test compares which entries exist and not the order they were
// written in. Expected lists have to be in the same order, by character code.
QStringList Protokolltexte(const QSqlDatabase& db) {
    QStringList out;
    TQuery q(db, QStringLiteral("select Aufzeichnung from Protokoll"));
    for (q.Open(); !q.Eof(); q.Next())
        out << q.AsString(QStringLiteral("Aufzeichnung"));
    out.sort();  // in code: the servers' collations order differently
    return out;
}

} // namespace

// ---- country and use --------------------------------------------------------------------------------------

class ErsteEinstellungenTest : public RvTest {
public:
    void SetUp() override {
        RvTest::SetUp();
        // Without this key the folder counts as still before its first start. The Escape test
        // depends on it when it expects IsFirstStart() to stay true after a dialog that ended
        // without a decision.
        OpenFolderSettings()->remove(QStringLiteral("Programm/ErsterStart"));
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(9, 15, 30)));
    }
    void TearDown() override {
        // The global pointer must not carry over into the next test. It is only cleared; nothing
        // is deleted here.
        if (frm_ersteeinstellungen)
            frm_ersteeinstellungen = nullptr;
        // The connection is closed before the base class tears down, because its file lies in the
        // program folder.
        main.reset();
        clock.reset();
        RvTest::TearDown();
    }

    // A working database in the program folder with one customer that marks it, opened as the main connection.
    void WorkingDatabase() {
        // The file is created first and then opened through a connection of the test's own, which
        // the tests can close and reopen around a swap.
        CreateDatabaseFile(WorkingDatabasePath(), vwFaktura);
        main = std::make_unique<TTestDatabase>(TSqlDialect::SQLite, WorkingDatabasePath());
        // ASSERT leaves only this helper. The calling test runs on, so a failure here shows up
        // again in its own checks.
        ASSERT_TRUE(main->Available());
        Exec(Db(), QStringLiteral("delete from Kundenstamm"));
        // Customer 4711 is the mark by which HoldsOldData recognises this file after a swap.
        Exec(Db(), QStringLiteral("insert into Kundenstamm (Firma, Kunde, Name_KU) values (1, 4711, 'Bisherige Daten')"));
        SetMainDb(Db());
    }
    // Needs WorkingDatabase() first, since main is empty until then. The reference is the
    // connection itself, so closing and opening it acts on the main connection too.
    QSqlDatabase& Db() { return main->Db(); }
    // True for the file WorkingDatabase() made, under whatever name it lies now. A database
    // freshly made for another use has no customer 4711, so false means that the swap took place.
    bool HoldsOldData(const QSqlDatabase& db) { return Count(db, QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 4711")) == 1; }
    // Name the old working file gets when it is put aside: day, month, year, then hour, minute,
    // second. The fixed clock stands at 14 December 2026, 09:15:30, which gives 14122026091530.
    QString Stamped() const { return home->file(QStringLiteral("RudadaVidezad14122026091530.db")); }

    struct MwstRow { double a, b, c, d; };
    // Reads only the first row by Firma and GueltigAb, the row in which the tests expect the rates
    // of the chosen country.
    MwstRow Mwst() {
        TQuery q(Db(), QStringLiteral("select MWST_A, MWST_B, MWST_C, MWST_D from MWST order by Firma, GueltigAb"));
        q.Open();
        return {q.AsFloat(QStringLiteral("MWST_A")), q.AsFloat(QStringLiteral("MWST_B")), q.AsFloat(QStringLiteral("MWST_C")),
                q.AsFloat(QStringLiteral("MWST_D"))};
    }

    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<TTestDatabase> main;
};

TEST_F(ErsteEinstellungenTest, AustriaRetailSwapsInTheRetailDatabaseWithGrossPricesAndKeepsTheOldFile) {
    WorkingDatabase();
    Session().AutoOpenShopTill = true;
    Session().AutoOpenGastroTill = true;
    // Starts from a value other than the expected "€", so the check below proves that the choice
    // has written the session's currency.
    Session().CurrentWaehrungskuerzel = QStringLiteral("EUR");

    Tfrm_ersteeinstellungen form;
    // The box is hidden from the user and tells the dialog that this is a first start. Without it
    // the choice would reach the database in use and no file would be swapped.
    form.cb_ersterstart->setChecked(true);
    EXPECT_FALSE(form.cb_ersterstart->isVisibleTo(&form));
    // The buttons are clicked by position, so the labels are checked first; a changed order then
    // stops the test here instead of setting up another country.
    ASSERT_EQ(form.gb_inland->Button(1)->text(), QStringLiteral("Österreich"));
    ASSERT_EQ(form.gb_verwendenals->Button(1)->text(), QStringLiteral("Kassenprogramm Einzelhandel"));
    form.gb_inland->Button(1)->click();
    form.gb_verwendenals->Button(1)->click();
    form.btn_uebernehmen->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(Db().isOpen());
    EXPECT_FALSE(HoldsOldData(Db())) << "the main connection still works on the former working file";
    ASSERT_TRUE(QFileInfo::exists(Stamped()));
    // The prepared database was moved to the working name and not copied, so nothing may be left
    // under its own name.
    EXPECT_FALSE(QFileInfo::exists(VariantDatabasePath(vwEinzelhandel)));
    {
        // The old file gets a second connection in a block of its own, which ends before the main
        // connection is checked further.
        TTestDatabase old(TSqlDialect::SQLite, Stamped());
        EXPECT_TRUE(HoldsOldData(old.Db()));
    }
    const MwstRow m = Mwst();
    EXPECT_DOUBLE_EQ(m.a, 20);
    EXPECT_DOUBLE_EQ(m.b, 10);
    EXPECT_DOUBLE_EQ(m.c, 13);
    EXPECT_DOUBLE_EQ(m.d, 0);
    TQuery land(Db(), QStringLiteral("select Name_LA, Kennung, Waehrung, Umrechnung, RappenRundung from Laender order by Land"));
    land.Open();
    EXPECT_EQ(land.AsString(QStringLiteral("Name_LA")), QStringLiteral("Österreich"));
    EXPECT_EQ(land.AsString(QStringLiteral("Kennung")), QStringLiteral("AT"));
    EXPECT_EQ(land.AsString(QStringLiteral("Waehrung")), QStringLiteral("€"));
    EXPECT_DOUBLE_EQ(land.AsFloat(QStringLiteral("Umrechnung")), 1);
    EXPECT_EQ(land.AsInteger(QStringLiteral("RappenRundung")), 0);
    TQuery firma(Db(), QStringLiteral("select Waehrungskuerzel from Firmenstamm order by Firma"));
    firma.Open();
    EXPECT_EQ(firma.AsString(QStringLiteral("Waehrungskuerzel")), QStringLiteral("€"));
    EXPECT_EQ(Session().CurrentWaehrungskuerzel, QStringLiteral("€"));
    // Price kind 1 goes with both till uses; invoicing has 0, as the table of cases further down
    // shows.
    EXPECT_EQ(ReadArtikelPreisart(Db()), 1);
    EXPECT_EQ(Session().CurrentPreisart, 1);
    // Only the option of the till that belongs to the chosen use is switched off. Retail clears
    // the shop's and leaves the restaurant's; the next test shows the reverse.
    EXPECT_FALSE(Session().AutoOpenShopTill);
    EXPECT_TRUE(Session().AutoOpenGastroTill);
    EXPECT_FALSE(Session().ErststartDeutschland);
    EXPECT_FALSE(Session().ErststartItalien);
}

TEST_F(ErsteEinstellungenTest, RestaurantSwapsInTheRestaurantDatabaseAndStopsOnlyItsTill) {
    WorkingDatabase();
    Session().AutoOpenShopTill = true;
    Session().AutoOpenGastroTill = true;
    // Calls the function below the dialog with country 0, Germany. The callbacks close and reopen
    // the main connection, whose path stays the same, so after the swap it reads whichever file
    // now has the working name.
    const TErsteEinstellungen r = UebernimmErsteEinstellungen(
        0, vwGastronomie, true, [&] { Db().close(); }, [&] { ASSERT_TRUE(Db().open()); });
    EXPECT_TRUE(r.Dateiwechsel.Gewechselt);
    EXPECT_EQ(r.Dateiwechsel.GesicherteDatei, Stamped());
    EXPECT_FALSE(HoldsOldData(Db()));
    EXPECT_TRUE(QFileInfo::exists(Stamped()));
    EXPECT_FALSE(QFileInfo::exists(VariantDatabasePath(vwGastronomie)));
    EXPECT_TRUE(Session().AutoOpenShopTill);
    EXPECT_FALSE(Session().AutoOpenGastroTill);
    EXPECT_EQ(Session().CurrentPreisart, 1);
    EXPECT_TRUE(Session().ErststartDeutschland);
}

TEST_F(ErsteEinstellungenTest, WithoutAWorkingFileTheVariantSimplyTakesTheWorkingName) {
    // No working file exists, so there is nothing to close or reopen and both callbacks may be
    // empty.
    const TDateiwechsel r = SwitchWorkingDatabase(vwEinzelhandel, {}, {});
    EXPECT_TRUE(r.Gewechselt) << r.Fehler.toStdString();
    EXPECT_TRUE(r.GesicherteDatei.isEmpty());
    // Exactly one database may be left: neither the variant's own name nor a time-stamped file.
    EXPECT_EQ(QDir(home->path()).entryList({QStringLiteral("*.db")}), QStringList{QStringLiteral("RudadaVidezad.db")});
    TTestDatabase neu(TSqlDialect::SQLite, WorkingDatabasePath());
    EXPECT_EQ(ReadArtikelPreisart(neu.Db()), 1);
}

TEST_F(ErsteEinstellungenTest, InvoicingAndAnyChoiceOutsideTheFirstStartLeaveTheFilesAlone) {
    // The field closes is the expected number of calls for both callbacks, so a connection that
    // was closed is also opened again.
    struct Case { TVerwendung verwendung; bool ersterStart; int closes; quint8 preisart; };
    // Invoicing on a first start closes and reopens the connection once but exchanges no file. The
    // two till uses outside a first start do not touch the connection. The cases share one
    // database, so the price kind goes from 0 to 1 and then stays at 1.
    const Case cases[] = {{vwFaktura, true, 1, 0}, {vwEinzelhandel, false, 0, 1}, {vwGastronomie, false, 0, 1}};
    WorkingDatabase();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.verwendung));
        Session().AutoOpenShopTill = true;
        Session().AutoOpenGastroTill = true;
        int closes = 0, reopens = 0;
        const TErsteEinstellungen r = UebernimmErsteEinstellungen(
            1, c.verwendung, c.ersterStart, [&] { ++closes; Db().close(); }, [&] { ++reopens; Db().open(); });
        EXPECT_FALSE(r.Dateiwechsel.Gewechselt);
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(reopens, c.closes);
        EXPECT_TRUE(HoldsOldData(Db()));
        EXPECT_EQ(QDir(home->path()).entryList({QStringLiteral("*.db")}), QStringList{QStringLiteral("RudadaVidezad.db")});
        EXPECT_EQ(ReadArtikelPreisart(Db()), c.preisart);
        EXPECT_EQ(Session().CurrentPreisart, c.preisart);
        EXPECT_TRUE(Session().AutoOpenShopTill);
        EXPECT_TRUE(Session().AutoOpenGastroTill);
    }
}

TEST_F(ErsteEinstellungenTest, AFailedSwapLeavesEveryFileAndOptionAsItWasAndSaysSo) {
    // arrange runs after the working database is made and before the dialog opens. It puts
    // something in the way of one step of the swap.
    struct Case { const char* what; std::function<void(ErsteEinstellungenTest*)> arrange; };
    const Case cases[] = {
        // The variant cannot be made: its name is taken by a folder.
        {"variant", [](ErsteEinstellungenTest*) { QDir().mkpath(VariantDatabasePath(vwEinzelhandel)); }},
        // The time-stamped name is taken: the working file must not be overwritten or lost.
        {"stamped", [](ErsteEinstellungenTest* t) {
             QFile f(t->Stamped());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("vorher");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The connection has to go before its folder is replaced, because its file lies in there.
        main.reset();
        home.reset();  // the old folder gives RUDADAVIDEZAD_HOME back before the new one takes it
        home = std::make_unique<TempProgramFolder>();
        WorkingDatabase();
        c.arrange(this);
        Session().AutoOpenShopTill = true;
        // The message has to say that the old database stays in use. That it was really shown is
        // checked below by Remaining() being 0.
        prompts->Expect(QStringLiteral("Die bisherige Datenbank bleibt in Verwendung."), mrOk);

        Tfrm_ersteeinstellungen form;
        form.cb_ersterstart->setChecked(true);
        // Position 2 is Schweiz, whose first rate of 8.1 is looked for below. Position 1 of the
        // uses is the retail till, for which the swap is tried.
        form.gb_inland->SetItemIndex(2);
        form.gb_verwendenals->SetItemIndex(1);
        form.btn_uebernehmen->click();

        // The dialog still ends as accepted: a failed swap costs only the new file, not the
        // choice.
        EXPECT_EQ(form.result(), QDialog::Accepted);
        ASSERT_TRUE(Db().isOpen());
        EXPECT_TRUE(HoldsOldData(Db()));
        EXPECT_TRUE(Session().AutoOpenShopTill);
        // The country and the price kind still reach the database that stays in use.
        EXPECT_DOUBLE_EQ(Mwst().a, 8.1);
        EXPECT_EQ(Session().CurrentPreisart, 1);
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    // Each case begins with a new folder, so the one looked at here belongs to the last case. The
    // file that had already taken the time-stamped name must still hold its old content.
    QFile stamped(Stamped());
    ASSERT_TRUE(stamped.open(QIODevice::ReadOnly));
    EXPECT_EQ(stamped.readAll(), QByteArray("vorher"));
}

TEST_F(ErsteEinstellungenTest, CountryPresetsReachRatesCountryRowCurrencyAndFlags) {
    struct Case { int land; double a, b, c, d; const char* name; const char* kennung; const char* waehrung; int rappen;
                  bool deutschland, italien; };
    // The numbers are the positions of the countries in the dialog; 1, Austria, is covered by the
    // retail test. The name written to Laender need not be the label of the button: 4 writes
    // Luxembourg, while the button says Luxemburg. Only Germany and Italy have a flag of their
    // own.
    const Case cases[] = {
        {0, 19, 7, 10.7, 0, "Deutschland", "DE", "€", 0, true, false},
        {2, 8.1, 2.6, 3.8, 0, "Schweiz", "CH", "SFr", 1, false, false},
        {4, 17, 8, 3, 0, "Luxembourg", "LU", "€", 0, false, false},
        {3, 22, 10, 4, 0, "Italy", "IT", "€", 0, false, true},
        {5, 8.1, 2.6, 3.8, 0, "Liechtenstein", "LI", "SFr", 1, false, false},
    };
    WorkingDatabase();
    // A second firm and a second country: only the first row of each table changes.
    Exec(Db(), QStringLiteral("insert into Firmenstamm (Firma, Name_FI, Waehrungskuerzel) values (9, 'Zweite', 'EUR')"));
    Exec(Db(), QStringLiteral("insert into Laender (Land, Name_LA, Kennung, Waehrung, Umrechnung, RappenRundung) "
                              "values (999, 'Anderes', 'XX', 'XXX', 2, 2)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags start as the opposite of what is expected, so a preset that left one alone
        // would fail, also where false is expected.
        Session().ErststartDeutschland = !c.deutschland;
        Session().ErststartItalien = !c.italien;
        const TLandErgebnis r = ApplyCountryPreset(Db(), c.land);
        EXPECT_TRUE(r.MwstGeschrieben && r.LaenderGeschrieben && r.FirmaGeschrieben);
        const MwstRow m = Mwst();
        EXPECT_DOUBLE_EQ(m.a, c.a);
        EXPECT_DOUBLE_EQ(m.b, c.b);
        EXPECT_DOUBLE_EQ(m.c, c.c);
        EXPECT_DOUBLE_EQ(m.d, c.d);
        // Only the first row by Land is read. The added country 999 sorts behind it and must not
        // be the one that changes.
        TQuery land(Db(), QStringLiteral("select Name_LA, Kennung, Waehrung, RappenRundung from Laender order by Land"));
        land.Open();
        EXPECT_EQ(land.AsString(QStringLiteral("Name_LA")), QString::fromUtf8(c.name));
        EXPECT_EQ(land.AsString(QStringLiteral("Kennung")), QString::fromUtf8(c.kennung));
        EXPECT_EQ(land.AsString(QStringLiteral("Waehrung")), QString::fromUtf8(c.waehrung));
        EXPECT_EQ(land.AsInteger(QStringLiteral("RappenRundung")), c.rappen);
        EXPECT_EQ(Session().CurrentWaehrungskuerzel, QString::fromUtf8(c.waehrung));
        EXPECT_EQ(Session().ErststartDeutschland, c.deutschland);
        EXPECT_EQ(Session().ErststartItalien, c.italien);
    }
    // Checked after all five presets: the second firm still has EUR and the second country still
    // has XX.
    EXPECT_EQ(Count(Db(), QStringLiteral("Firmenstamm"), QStringLiteral("Firma = 9 and Waehrungskuerzel = 'EUR'")), 1);
    EXPECT_EQ(Count(Db(), QStringLiteral("Laender"), QStringLiteral("Land = 999 and Kennung = 'XX'")), 1);
}

TEST_F(ErsteEinstellungenTest, EmptyTablesGetNoRowAndKeepTheCurrency) {
    WorkingDatabase();
    for (const char* t : {"MWST", "Laender", "Firmenstamm"})
        Exec(Db(), QStringLiteral("delete from ") + QLatin1String(t));
    // Country 2 would set SFr. With no firm row to write to, the session has to keep EUR.
    Session().CurrentWaehrungskuerzel = QStringLiteral("EUR");
    const TLandErgebnis r = ApplyCountryPreset(Db(), 2);
    // The result names each table separately, and a table without a row counts as not written. The
    // preset changes existing rows and does not insert any.
    EXPECT_FALSE(r.MwstGeschrieben || r.LaenderGeschrieben || r.FirmaGeschrieben);
    for (const char* t : {"MWST", "Laender", "Firmenstamm"})
        EXPECT_EQ(Count(Db(), QString::fromLatin1(t)), 0) << t;
    EXPECT_EQ(Session().CurrentWaehrungskuerzel, QStringLiteral("EUR"));
}

TEST_F(ErsteEinstellungenTest, IgnoringTheChoiceAsksFirstAndThenChangesNothing) {
    WorkingDatabase();
    const MwstRow before = Mwst();
    Tfrm_ersteeinstellungen form;
    // First start and a till use are both set, so taking over the choice would swap the file. Only
    // the button for ignoring keeps that from happening.
    form.cb_ersterstart->setChecked(true);
    form.gb_verwendenals->SetItemIndex(1);
    // The dialog has to be shown, otherwise isVisible() would be false from the start and could
    // not tell No from Yes.
    form.show();
    const QString frage = QStringLiteral("Sie sollten unbedingt ihr Land und den Verwendungszweck auswählen!\r\r"
                                         "Wirklich ohne Auswahl fortfahren?");
    // No returns to the open dialog. Only the second click, answered with Yes, closes it, and then
    // as rejected.
    prompts->Expect(frage, mrNo);
    form.btn_loeschen->click();
    EXPECT_TRUE(form.isVisible());
    prompts->Expect(frage, mrYes);
    form.btn_loeschen->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(prompts->seen.size(), 2);
    EXPECT_EQ(prompts->seen.first().text, frage);
    EXPECT_DOUBLE_EQ(Mwst().a, before.a);
    EXPECT_TRUE(HoldsOldData(Db()));
    EXPECT_FALSE(QFileInfo::exists(Stamped()));
}

TEST_F(ErsteEinstellungenTest, TheDialogShowsTheChoicesWithTheFirstOfEachChecked) {
    Tfrm_ersteeinstellungen form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Erste Einstellungen"));
    EXPECT_EQ(form.gb_inland->ItemIndex(), 0);
    EXPECT_EQ(form.gb_verwendenals->ItemIndex(), 0);
    EXPECT_FALSE(form.cb_ersterstart->isChecked());
    EXPECT_EQ(form.btn_uebernehmen->text(), QStringLiteral("Auswahl übernehmen"));
    EXPECT_EQ(form.btn_loeschen->text(), QStringLiteral("Auswahl ignorieren und weiter"));
    EXPECT_EQ(form.gb_inland->title(), QStringLiteral("Eigenes Land für MwSt,Währungskürzel usw. wählen"));
    EXPECT_EQ(form.gb_verwendenals->title(), QStringLiteral("Programm verwenden als"));
    // other countries are set in the firm data; the hint names where the documentation is, not a help chapter
    EXPECT_TRUE(form.lbl_hinweis->text().contains(QStringLiteral("Firmendaten")));
    EXPECT_TRUE(form.lbl_hinweis->text().endsWith(DokumentationsHinweis()));
    QStringList laender, verwendung;
    // Button(i) gives null behind the last button, which ends the loop, so an additional button
    // would appear in the list and fail the comparison.
    for (int i = 0; form.gb_inland->Button(i); ++i)
        laender << form.gb_inland->Button(i)->text();
    for (int i = 0; form.gb_verwendenals->Button(i); ++i)
        verwendung << form.gb_verwendenals->Button(i)->text();
    // The order matters as much as the words: the position is the country number that
    // ApplyCountryPreset takes, such as 2 for Schweiz.
    EXPECT_EQ(laender, (QStringList{"Deutschland", "Österreich", "Schweiz", "Italien", "Luxemburg", "Liechtenstein"}));
    EXPECT_EQ(verwendung, (QStringList{"Fakturenprogramm (Rechnungen,Lieferscheine,Aufträge,...)",
                                       "Kassenprogramm Einzelhandel", "Kassenprogramm Gastronomie"}));
}

// Whether a database still waits for its first-run choices: what it records decides; a database older than
// the record counts as set up only where an older version ran the first run for it (the embedded database of
// a folder whose first start passed outside portable mode).
TEST_F(ErsteEinstellungenTest, ADatabaseIsAskedUntilItRecordsItsChoicesWhereverItLies) {
    struct Case {
        const char* stand;  // "Offen", "Getroffen" or "Aelter"
        bool server, portable, ersterStart, due;
    };
    // "Offen" is due in whatever mode and "Getroffen" is not. "Aelter" is not due only with all
    // three switches off, which is the embedded database of a folder past its first start; one
    // switch on is enough to make it due.
    const Case cases[] = {
        {"Offen", false, false, false, true},      {"Offen", true, false, false, true},
        {"Offen", false, true, false, true},       {"Getroffen", false, false, true, false},
        {"Getroffen", true, true, true, false},    {"Aelter", false, false, false, false},
        {"Aelter", false, false, true, true},      {"Aelter", true, false, false, true},
        {"Aelter", false, true, false, true},
    };
    WorkingDatabase();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stand) + (c.server ? " server" : "") + (c.portable ? " portable" : "") +
                     (c.ersterStart ? " first start" : ""));
        // The record in the table: 0 is open, 1 is decided, and null stands for a database from
        // before the record existed.
        const QString wert = QString::fromLatin1(c.stand) == QLatin1String("Offen")       ? QStringLiteral("0")
                             : QString::fromLatin1(c.stand) == QLatin1String("Getroffen") ? QStringLiteral("1")
                                                                                         : QStringLiteral("null");
        Exec(Db(), QStringLiteral("update Einstellungen set ErsteEinstellungen = ") + wert);
        Session().ClientServerMode = c.server;
        Session().CommandLineIniMode = c.portable;
        auto ordner = OpenFolderSettings();
        ordner->setValue(QStringLiteral("Programm/ErsterStart"), c.ersterStart);
        ordner->sync();
        EXPECT_EQ(IsFirstStart(), c.ersterStart);
        EXPECT_EQ(FirstRunStepDue(Db()), c.due);
    }
    // The last case leaves portable mode on, so both modes are put back before the fixture is torn
    // down.
    Session().ClientServerMode = false;
    Session().CommandLineIniMode = false;
}

// The start-up's step: the dialog for a database that waits for its choices, the file swap only for the working
// file this start made; afterwards the database records the choice and the folder's first start is over.
TEST_F(ErsteEinstellungenTest, TheFirstRunStepAsksOnceAndSwapsOnlyTheFileThisStartMade) {
    WorkingDatabase();
    // A database that holds data already: the choice reaches it where it is.
    bool ticked = true;
    // RunFirstRunStep does not return while its dialog is open. The timer is therefore set before
    // the call and fires inside the dialog's event loop, where the global pointer leads to the
    // open dialog.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(frm_ersteeinstellungen, nullptr);
        ticked = frm_ersteeinstellungen->cb_ersterstart->isChecked();
        frm_ersteeinstellungen->gb_inland->SetItemIndex(1);
        frm_ersteeinstellungen->gb_verwendenals->SetItemIndex(1);
        frm_ersteeinstellungen->btn_uebernehmen->click();
    });
    EXPECT_TRUE(RunFirstRunStep(nullptr));
    // ticked began as true, so false can only have been read from the dialog: this file was not
    // made by the current start and must not be swapped.
    EXPECT_FALSE(ticked);
    EXPECT_TRUE(HoldsOldData(MainDb()));
    EXPECT_FALSE(QFileInfo::exists(Stamped()));
    EXPECT_DOUBLE_EQ(Mwst().a, 20);
    EXPECT_EQ(ReadArtikelPreisart(MainDb()), 1);
    EXPECT_EQ(ReadErsteEinstellungen(MainDb()), TErsteEinstellungenStand::Getroffen);
    EXPECT_FALSE(IsFirstStart());
    // The choice is recorded now, so the second call returns false without opening a dialog. No
    // timer is waiting here that could close one.
    EXPECT_FALSE(RunFirstRunStep(nullptr));

    // The working file the folder's first start made: the use's database takes its place.
    Exec(Db(), QStringLiteral("update Einstellungen set ErsteEinstellungen = 0"));
    // The same way in again, this time with Gastronomie at position 2 as the use.
    QTimer::singleShot(0, [&] {
        ticked = frm_ersteeinstellungen->cb_ersterstart->isChecked();
        frm_ersteeinstellungen->gb_inland->SetItemIndex(1);
        frm_ersteeinstellungen->gb_verwendenals->SetItemIndex(2);
        frm_ersteeinstellungen->btn_uebernehmen->click();
    });
    // The last argument says that this start made the working file. It is what ticks the hidden
    // box and so allows the swap.
    EXPECT_TRUE(RunFirstRunStep(nullptr, {}, {}, true));
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(HoldsOldData(MainDb()));
    EXPECT_TRUE(QFileInfo::exists(Stamped()));
    // The record has to be in the database that has just taken the working name, not only in the
    // one put aside; otherwise the next start would ask again.
    EXPECT_EQ(ReadErsteEinstellungen(MainDb()), TErsteEinstellungenStand::Getroffen);
}

// A database older than the record, in a folder whose first start passed with the embedded database: an older
// version asked its choices back then, so the step records them without a dialog.
TEST_F(ErsteEinstellungenTest, AnOlderEmbeddedDatabaseOfAFolderPastItsFirstStartIsNotAskedAgain) {
    WorkingDatabase();
    Exec(Db(), QStringLiteral("update Einstellungen set ErsteEinstellungen = null"));
    // Ends the folder's first start. Together with the null record and both modes off, this is the
    // one combination in which an older database is not asked.
    MarkFirstStartDone();
    // False means no dialog was opened. The step still writes the record, so from now on the
    // database answers for itself.
    EXPECT_FALSE(RunFirstRunStep(nullptr));
    EXPECT_EQ(ReadErsteEinstellungen(MainDb()), TErsteEinstellungenStand::Getroffen);
    EXPECT_TRUE(HoldsOldData(MainDb()));
}

TEST_F(ErsteEinstellungenTest, EscapeAndTheCloseButtonAskFirstAndOnlyADecisionEndsTheFirstStart) {
    WorkingDatabase();
    const QString frage = QStringLiteral("Sie sollten unbedingt ihr Land und den Verwendungszweck auswählen!\r\r"
                                         "Wirklich ohne Auswahl fortfahren?");
    bool bleibtNachNein = false;
    // Ended without a decision (as when the program is ended meanwhile): the first start is still due.
    QTimer::singleShot(0, [&] {
        Tfrm_ersteeinstellungen* d = frm_ersteeinstellungen;
        // The answer is scripted before the key is sent, because the question is asked and
        // answered while keyClick is still running.
        prompts->Expect(frage, mrNo);
        QTest::keyClick(d, Qt::Key_Escape);
        bleibtNachNein = d->isVisible();
        // Ends the dialog directly, past the question that Escape and the close button lead to, so
        // no decision is made.
        d->done(QDialog::Rejected);
    });
    // True says only that the dialog was opened, not that a choice was made. Both records still
    // stand as open below, and so the step can run a second time.
    EXPECT_TRUE(RunFirstRunStep(nullptr));
    EXPECT_TRUE(bleibtNachNein);
    EXPECT_TRUE(IsFirstStart());
    EXPECT_EQ(ReadErsteEinstellungen(MainDb()), TErsteEinstellungenStand::Offen);

    bleibtNachNein = false;
    // The second dialog tries the remaining ways out: the close button answered with No, which
    // leaves it open, then Escape answered with Yes, which ends it.
    QTimer::singleShot(0, [&] {
        Tfrm_ersteeinstellungen* d = frm_ersteeinstellungen;
        prompts->Expect(frage, mrNo);
        d->close();  // the window's close button
        bleibtNachNein = d->isVisible();
        prompts->Expect(frage, mrYes);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(RunFirstRunStep(nullptr));
    EXPECT_TRUE(bleibtNachNein);
    EXPECT_FALSE(IsFirstStart());
    EXPECT_TRUE(HoldsOldData(MainDb()));  // nothing was taken over
    // going on without a choice is the database's decision: it is not asked again
    EXPECT_EQ(ReadErsteEinstellungen(MainDb()), TErsteEinstellungenStand::Getroffen);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// ---- database initialisation -----------------------------------------------------------------------------

class InitialisierungTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    void SetUp() override {
        RvTest::SetUp();
        t = std::make_unique<TTestDatabase>(GetParam());
        // Leaves before anything is built when the dialect has no database here. Each test
        // therefore starts with RV_REQUIRE_DB, ahead of the first access to the tables.
        if (!t->Available())
            return;
        BaueDatenbank(Db());
        SetMainDb(Db());
        // All rights are given here, so the test about the missing right only has to take one
        // away.
        GrantAllRights();
        // The name is expected in the Benutzer column of each log entry that a group writes, which
        // tells those entries from the row of user x.
        Session().CurrentUser = QStringLiteral("Chefin");
        Session().CurrentFirma = 1;
    }
    void TearDown() override {
        t.reset();
        RvTest::TearDown();
    }
    QSqlDatabase& Db() { return t->Db(); }

    // Rows in every group, for two firms.
    void FillAll() {
        // The later counts rest on these rows: four customers, two of them with number 0, two
        // article groups, and a single log entry "alt" by which a test sees whether the log was
        // emptied.
        for (const char* s : {
                 "delete from Kundenstamm", "delete from Artikelgruppen", "delete from Protokoll",
                 "insert into Kundenstamm (Firma, Kunde, Name_KU) values (1, 0, 'Einmalkunden Erfassung')",
                 "insert into Kundenstamm (Firma, Kunde, Name_KU) values (1, 5, 'Huber')",
                 "insert into Kundenstamm (Firma, Kunde, Name_KU) values (2, 0, 'Einmalkunden Erfassung')",
                 "insert into Kundenstamm (Firma, Kunde, Name_KU) values (2, 7, 'Maier')",
                 "insert into Artikelgruppen (Artikelgruppe, Name_AG) values (1, 'Getränke')",
                 "insert into Artikelgruppen (Artikelgruppe, Name_AG) values (5, 'Speisen')",
                 "insert into Protokoll (DatumZeit, Aufzeichnung, Benutzer) values ('2020-01-01', 'alt', 'x')",
             })
            Exec(Db(), QString::fromUtf8(s));
        for (const char* table : {"Textbausteine", "Kundenstatistik", "Sonderkonditionen", "LagerChronologie",
                                  "Artikelstamm", "Lieferanten", "Bestellungen", "KassenbuchShop"})
            InsertDefaultRow(QString::fromLatin1(table));
        for (const QString& n : Nummerntabellen()) {
            Exec(Db(), QStringLiteral("delete from ") + n);
            // Three rows for each number table, one for firm 1 and two for firm 2. A group that
            // removed only other firms or only old periods would leave more than the one row
            // expected.
            for (const char* row : {"(1, 20240101, 17)", "(2, 20240101, 4)", "(2, 20250101, 9)"})
                Exec(Db(), QStringLiteral("insert into %1 (Firma, Periode, %2) values %3")
                               .arg(n, LetzteSpalte(n), QLatin1String(row)));
        }
    }
    // A row of the table with its key columns set and everything else at its defaults.
    void InsertDefaultRow(const QString& table) {
        // A table missing here would give an empty column list and so an invalid insert; a new
        // table in FillAll needs its key columns entered first.
        static const QHash<QString, QStringList> keys = {
            {"Textbausteine", {"Baustein"}},
            {"Kundenstatistik", {"Firma", "Kunde", "Jahr", "Monat"}},
            {"Sonderkonditionen", {"Firma", "Kunde"}},
            {"LagerChronologie", {"ID"}},
            {"Artikelstamm", {"Artikel"}},
            {"Lieferanten", {"Lieferant"}},
            {"Bestellungen", {"ID_Bestellpositionen"}},
            {"KassenbuchShop", {"Firma", "ID_Kassenbuch"}}};
        const QStringList columns = keys.value(table);
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << QStringLiteral("'1'");
        // Each key column gets '1' whatever its type, and the database converts it.
        // Sonderkonditionen, for example, becomes: insert into Sonderkonditionen (Firma, Kunde)
        // values ('1', '1').
        Exec(Db(), QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    }
    static QStringList Nummerntabellen() {
        return {"LieferscheinNummern", "Angebotsnummern", "AuftragsNummern", "RechnungsNummern",
                "RechnungsNummernIntern", "BarverkaufNummern", "BarverkaufNummernGastro", "BestellNummern"};
    }
    // Column with the last number used in each of the tables above. Both BarverkaufNummern tables
    // use the same column name. A table without an entry gives an empty name, so the two lists
    // have to be kept in step.
    static QString LetzteSpalte(const QString& table) {
        static const QHash<QString, QString> c = {
            {"LieferscheinNummern", "Letzte_LS_Nummer"},  {"Angebotsnummern", "Letzte_AN_Nummer"},
            {"AuftragsNummern", "Letzte_AT_Nummer"},       {"RechnungsNummern", "Letzte_RE_Nummer"},
            {"RechnungsNummernIntern", "Letzte_RE_Nummer_Int"}, {"BarverkaufNummern", "Letzte_BV_Nummer"},
            {"BarverkaufNummernGastro", "Letzte_BV_Nummer"}, {"BestellNummern", "Letzte_BE_Nummer"}};
        return c.value(table);
    }

    std::unique_ptr<TTestDatabase> t;
};

TEST_P(InitialisierungTest, GroupThreeKeepsTheOneTimeCustomerOfEveryFirm) {
    RV_REQUIRE_DB(*t);
    FillAll();
    InitialisiereGruppe(Db(), 3);
    // Of the four customers, 5 and 7 go and the number 0 of each firm stays, although only firm 1
    // is current.
    EXPECT_EQ(Count(Db(), QStringLiteral("Kundenstamm")), 2);
    EXPECT_EQ(Count(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 0")), 2);
    EXPECT_EQ(Count(Db(), QStringLiteral("Sonderkonditionen")), 0);
    // The statistics row belongs to group 2 and must survive when only the customers are deleted.
    EXPECT_EQ(Count(Db(), QStringLiteral("Kundenstatistik")), 1);
    // Group 3 on its own does not empty the log, so the entry "alt" is left out to reach the new
    // one.
    TQuery log(Db(), QStringLiteral("select Aufzeichnung, Benutzer from Protokoll where Aufzeichnung <> 'alt'"));
    log.Open();
    EXPECT_EQ(log.AsString(QStringLiteral("Aufzeichnung")), QStringLiteral("Kunden wurden gelöscht"));
    EXPECT_EQ(log.AsString(QStringLiteral("Benutzer")), QStringLiteral("Chefin"));
}

TEST_P(InitialisierungTest, GroupFourLeavesExactlyTheGeneralArticleGroup) {
    RV_REQUIRE_DB(*t);
    FillAll();
    InitialisiereGruppe(Db(), 4);
    TQuery q(Db(), QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen"));
    q.Open();
    // Group 1 existed before as "Getränke". Finding "Allgemein" under the same number shows that
    // the row was renewed and not simply spared.
    EXPECT_EQ(q.AsInteger(QStringLiteral("Artikelgruppe")), 1);
    EXPECT_EQ(q.AsString(QStringLiteral("Name_AG")), QStringLiteral("Allgemein"));
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(Count(Db(), QStringLiteral("Artikelstamm")), 0);
    EXPECT_EQ(Count(Db(), QStringLiteral("LagerChronologie")), 0);
}

TEST_P(InitialisierungTest, GroupSixLeavesOnePeriodOfTheCurrentFirmBegunToday) {
    RV_REQUIRE_DB(*t);
    FillAll();
    // The time is one minute before midnight, and the period still has to be that same day,
    // written as year, month and day: 20261214.
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 0)));
    // Firm 2 is current, so the single row left must carry 2. The row of firm 1 goes as well.
    Session().CurrentFirma = 2;
    InitialisiereGruppe(Db(), 6);
    for (const QString& n : Nummerntabellen()) {
        SCOPED_TRACE(n.toStdString());
        TQuery q(Db(), QStringLiteral("select Firma, Periode, %1 as Letzte from %2").arg(LetzteSpalte(n), n));
        q.Open();
        // Stops here if the table is empty, since the fields read next would then have no row
        // behind them.
        ASSERT_FALSE(q.IsEmpty());
        EXPECT_EQ(q.AsInteger(QStringLiteral("Firma")), 2);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Periode")), 20261214);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Letzte")), 0);
        q.Next();
        EXPECT_TRUE(q.Eof());
    }
}

TEST_P(InitialisierungTest, EverythingRunsAllGroupsAndTheLogStartsAtGroupOne) {
    RV_REQUIRE_DB(*t);
    FillAll();
    QDir().mkpath(ProgramPath(QStringLiteral("BilderArchiv")));
    const QString logo = BeispielLogoPath();
    {
        // Opening the file for writing is enough to create it. The block closes it again before
        // the run has to delete it.
        QFile f(logo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Tfrm_datenbankinitialisieren form;
    // Exactly these two prompts cover the whole run: one question at the start and one report at
    // the end.
    prompts->Expect(QStringLiteral("Sämtliche oben angeführte Daten wirklich löschen?"), mrYes);
    prompts->Expect(QStringLiteral("Datenbank wurde für Neuanfang initialisiert"), mrOk);
    form.btn_initialisieren->click();

    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(prompts->seen.size(), 2) << "no group asked or reported on its own";
    for (QCheckBox* cb : form.cb_gruppe)
        EXPECT_TRUE(cb->isChecked()) << cb->objectName().toStdString();
    // The expected log is the finished text of each group and nothing more. The old entry "alt" is
    // missing from it, because group 1 empties the log before the first new entry is written.
    QStringList expected;
    for (const TInitGruppe& g : InitGruppen())
        expected << g.Erledigt;
    expected.sort();
    EXPECT_EQ(Protokolltexte(Db()), expected);
    EXPECT_EQ(Count(Db(), QStringLiteral("Protokoll"), QStringLiteral("Benutzer = 'Chefin'")), 6);
    for (const char* table : {"Textbausteine", "KassenbuchShop", "Bestellungen", "Kundenstatistik", "Sonderkonditionen",
                              "Artikelstamm", "Lieferanten"})
        EXPECT_EQ(Count(Db(), QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(Count(Db(), QStringLiteral("Kundenstamm")), 2);
    // Three rows in the number table become the one new period, so the table is not expected to be
    // empty like those above.
    EXPECT_EQ(Count(Db(), QStringLiteral("RechnungsNummern")), 1);
    EXPECT_FALSE(QFileInfo::exists(logo));
}

TEST_P(InitialisierungTest, AGroupButtonAsksDoesMarksLogsAndReports) {
    RV_REQUIRE_DB(*t);
    FillAll();
    Tfrm_datenbankinitialisieren form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Datenbank initialisieren"));
    prompts->Expect(QStringLiteral("Sämtliche Statsitiken wirklich löschen?"), mrNo);
    // Position 1 is group 2. After No the row is still there and the box beside the button stays
    // unmarked.
    form.btn_gruppe[1]->click();
    EXPECT_EQ(Count(Db(), QStringLiteral("Kundenstatistik")), 1);
    EXPECT_FALSE(form.cb_gruppe[1]->isChecked());

    prompts->Expect(QStringLiteral("Sämtliche Statsitiken wirklich löschen?"), mrYes);
    prompts->Expect(QStringLiteral("Statistiken wurden gelöscht"), mrOk);
    form.btn_gruppe[1]->click();
    EXPECT_EQ(Count(Db(), QStringLiteral("Kundenstatistik")), 0);
    EXPECT_TRUE(form.cb_gruppe[1]->isChecked());
    EXPECT_FALSE(form.cb_gruppe[0]->isChecked());
    // The old entry stays, since only group 1 empties the log. The capital S has a smaller
    // character code than the small a, so the new text comes first in the sorted list.
    EXPECT_EQ(Protokolltexte(Db()), (QStringList{QStringLiteral("Statistiken wurden gelöscht"), QStringLiteral("alt")}));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(InitialisierungTest, AFailingDeleteLeavesItsGroupWholeAndStopsTheRest) {
    RV_REQUIRE_DB(*t);
    FillAll();
    // The third delete of group 4 fails; the first one must be undone with it.
    Exec(Db(), QStringLiteral("drop table Stuecklisten"));
    QDir().mkpath(ProgramPath(QStringLiteral("BilderArchiv")));
    // The file lets the test see below that the logo is left alone when the run breaks off.
    QFile(BeispielLogoPath()).open(QIODevice::WriteOnly);

    Tfrm_datenbankinitialisieren form;
    prompts->Expect(QStringLiteral("Sämtliche oben angeführte Daten wirklich löschen?"), mrYes);
    prompts->Expect(QString(), mrOk);  // the database's own message of the missing table
    form.btn_initialisieren->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(prompts->seen.last().type, mtError);
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Datenbank wurde für Neuanfang initialisiert")));

    // The row is back because the deletes of a group succeed or fail together: what group 4 had
    // already deleted was undone when the missing table stopped it.
    EXPECT_EQ(Count(Db(), QStringLiteral("LagerChronologie")), 1);
    EXPECT_EQ(Count(Db(), QStringLiteral("Artikelgruppen")), 2);
    // Suppliers and number tables still have their rows, as the groups after the failed one are
    // not started.
    EXPECT_EQ(Count(Db(), QStringLiteral("Lieferanten")), 1);
    EXPECT_EQ(Count(Db(), QStringLiteral("RechnungsNummern")), 3);
    // Groups 1 to 3 were finished before the failure and stay done: only the two customers with
    // number 0 are left.
    EXPECT_EQ(Count(Db(), QStringLiteral("Kundenstamm")), 2);
    // One mark per group in order: the three finished ones are ticked, the failed fourth and the
    // two behind it are not.
    const bool marks[] = {true, true, true, false, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(form.cb_gruppe[i]->isChecked(), marks[i]) << i + 1;
    // Group 1 removed "alt" and then groups 1, 2 and 3 wrote one entry each. The failed group
    // leaves no entry.
    EXPECT_EQ(Protokolltexte(Db()).size(), 3);
    EXPECT_TRUE(QFileInfo::exists(BeispielLogoPath()));
}

TEST_P(InitialisierungTest, TheTolerantDeletesDoNotStopTheirGroup) {
    RV_REQUIRE_DB(*t);
    FillAll();
    // These three tables are missing when groups 1, 5 and 6 run. Unlike Stuecklisten in group 4,
    // their absence must neither raise an error nor undo the other deletes.
    Exec(Db(), QStringLiteral("drop table Bestellungen"));
    Exec(Db(), QStringLiteral("drop table Lieferanten"));
    Exec(Db(), QStringLiteral("drop table BestellNummern"));
    for (int g : {1, 5, 6})
        EXPECT_NO_THROW(InitialisiereGruppe(Db(), g)) << g;
    EXPECT_EQ(Count(Db(), QStringLiteral("Textbausteine")), 0);
    EXPECT_EQ(Count(Db(), QStringLiteral("RechnungsNummern")), 1);
    // Group 1 runs first and clears the old entry, so three entries mean that each group reached
    // its end and logged it.
    EXPECT_EQ(Protokolltexte(Db()).size(), 3);
}

TEST_P(InitialisierungTest, WithoutTheRightNothingIsAskedOrDeleted) {
    RV_REQUIRE_DB(*t);
    FillAll();
    Session().UserRights[brDatenLoeschen] = false;
    // The functions refuse by themselves, without a dialog in front of them, so the right is
    // checked even for a caller that never asks the user.
    EXPECT_THROW(InitialisiereGruppe(Db(), 3), ETestException);
    EXPECT_THROW(InitialisiereAlles(Db()), ETestException);

    Tfrm_datenbankinitialisieren form;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Daten zu löschen!"), mrOk);
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Daten zu löschen!"), mrOk);
    form.btn_gruppe[2]->click();
    form.btn_initialisieren->click();
    // One refusal for each click and no question about deleting, so the right is checked before
    // the user is asked.
    EXPECT_EQ(prompts->seen.size(), 2);
    // All four customers from FillAll and, below, the single old log entry: a refused call leaves
    // no trace in the database.
    EXPECT_EQ(Count(Db(), QStringLiteral("Kundenstamm")), 4);
    EXPECT_EQ(Protokolltexte(Db()), QStringList{QStringLiteral("alt")});
}

// Runs each test above once per dialect, with the dialect in the test's name.
INSTANTIATE_TEST_SUITE_P(Dialekte, InitialisierungTest, AllDialects(), DialectParamName);
