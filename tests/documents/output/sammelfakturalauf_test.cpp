/*
 * Drives collective invoicing from outside, through the start, repeat and pro-forma functions and
 * the editor's tab, and checks what reaches the database, the PDF folder, the printer and the
 * prompts. The fixture fills tables, replaces the printer by a counting one and offers a ready set
 * of inputs; a test changes a few fields, scripts the expected prompts and calls one entry point.
 * Prompt service, printer, session and registered handlers are process-wide, so helpers that
 * replace one keep the previous one and put it back. Comparing table snapshots from before and
 * after a call shows that a refused, failed or cancelled run wrote nothing.
 */
#include "core/data/protokoll.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/report/frm_vorschau.h"
#include "core/report/report.h"
#include "documents/rules/rechnungspeichern.h"
#include "documents/rules/sammelfakturalauf.h"
#include "documents/output/belegdruck.h"
#include "documents/output/sammelfakturaausgabe.h"
#include "rechnung_druck.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_re.h"
#include "documents/entry/frm_artikelpositionen_sammelfaktura.h"
#include "documents/output/dm_lieferscheine.h"
#include "core/clock.h"
#include "core/ui/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <climits>

namespace {

// Records whether a transaction was open at each prompt, and lets the scripted answers answer.
class TransaktionsZeuge : public PromptService {
public:
    // Installs itself on construction and keeps the service it replaces, so witness objects nest
    // and must go out of scope in reverse order. Created inside a test, it sits in front of the
    // fixture's scripted prompts.
    TransaktionsZeuge(const QSqlDatabase& db) : m_db(db) { m_vorher = SetPromptService(this); }
    ~TransaktionsZeuge() override { SetPromptService(m_vorher); }
    // The transaction state is read before the question is passed on, that is, at the moment the
    // user would see it. A prompt inside a transaction would hold the transaction open for as long
    // as the user takes to answer.
    PromptAnswer Ask(const PromptRequest& r) override {
        if (TTransaktion::InTransaction(m_db))
            waehrendTransaktion << r.text;
        return m_vorher->Ask(r);
    }
    // Texts of the prompts that appeared while a transaction was open. An empty list is the
    // passing result, and otherwise the texts say which prompt came too early.
    QStringList waehrendTransaktion;

private:
    QSqlDatabase m_db;
    PromptService* m_vorher = nullptr;
};

// The invoice data with open delivery notes and the invoice period 20240101 (last invoice 0); the tab's
// fields as a user fills them for a run over every customer and date.
class SammelfakturaLaufTest : public RechnungDruckTest {
protected:
    void SetUp() override {
        RechnungDruckTest::SetUp();
        RegisterSammelfakturaAusgabe();
        if (!tdb->Available())
            return;
        Kunde(7, "Sieben GmbH", 1, 1, 0, 0, 14);
        // With the last number at 0, the first invoice of a run in this period becomes number 1,
        // which the tests rely on when they expect results such as 1/55 and 2/55.
        InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 0}});
        Session().CurrentFirma = 1;
        // The printer: every job is counted; `druckfehler` makes that invoice's job fail.
        m_drucker = SetDruckerAusgabe([this](const TReportDocument&, const TReport& r) {
            // Counted before the failure is raised, so a job that fails is included in the count.
            ++gedruckt;
            if (!druckfehler.isEmpty() && r.DocumentName == druckfehler)
                throw ETestException(QStringLiteral("Drucker nicht bereit"));
        });
    }
    // Undoes the process-wide settings a test may have left behind, before the base fixture goes.
    // Without this, server mode or a backup folder set in one test would change the backup checks
    // of the next.
    void TearDown() override {
        SetDruckerAusgabe(m_drucker);
        RegisterSammelfakturaLauf({}, {});
        RegisterProbefaktura({});
        Session().ClientServerMode = false;
        Session().BackupFolder.clear();
        RechnungDruckTest::TearDown();
    }
    // One row of delivery note `ls` of period `periode`, Status 40 unless given.
    void Lieferschein(int ls, int kunde, const char* artikel, double menge, double preis, QVariantMap extra = {}) {
        // The same early date goes into the invoice date and the value date of the row, marking
        // both as not yet filled for a note without an invoice.
        const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
        // Period, status and delivery date yield to a value the caller passed in extra. The other
        // columns are inserted unconditionally, and since insert replaces an existing key, a
        // caller cannot override them.
        if (!extra.contains(QStringLiteral("Periode_ls")))
            extra.insert(QStringLiteral("Periode_ls"), kPeriode);
        extra.insert(QStringLiteral("Lieferschein_nr"), ls);
        extra.insert(QStringLiteral("Periode_re"), 0);
        extra.insert(QStringLiteral("Periode_au"), 0);
        extra.insert(QStringLiteral("Auftrag_nr"), 0);
        extra.insert(QStringLiteral("Rechnungsdatum"), leer);
        extra.insert(QStringLiteral("Valutadatum"), leer);
        if (!extra.contains(QStringLiteral("Status")))
            extra.insert(QStringLiteral("Status"), 40);
        if (!extra.contains(QStringLiteral("Lieferdatum")))
            extra.insert(QStringLiteral("Lieferdatum"), QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
        // The leading 0 is the invoice number, meaning not invoiced yet. A note that a run skips
        // therefore still reads as 0/40 afterwards.
        Position(0, 1, kunde, artikel, menge, preis, extra);
    }
    // Builds a fresh value on each call, so changes made for one case do not leak into the next.
    // Both filters stay off: the date span from 31.03. to 31.03. would exclude the default
    // delivery date of 10.03., but it has no effect until Datumsfilter is set to 1.
    TSammelfakturaEingaben Tab() const {
        TSammelfakturaEingaben e;
        e.Periode = QString::number(kPeriode);
        e.Rechnungsdatum = e.Valutadatum = QStringLiteral("31.03.2024");
        e.VonDatum = e.BisDatum = QStringLiteral("31.03.2024");
        e.Leistungszeitraum = QStringLiteral("März 2024");
        e.PeriodeWiederholung = QString::number(kPeriode);
        e.VonRechnung = e.BisRechnung = QStringLiteral("1");
        // The invoices go to the archive; the printer path needs a template that this fixture removes.
        e.Pdf = true;
        e.PdfOrdner = home->file(QStringLiteral("archiv"));
        // Created in advance because tests list this folder to see what was archived, and one of
        // them places an obstacle in it.
        QDir().mkpath(e.PdfOrdner);
        return e;
    }
    // The editor's collective-invoicing tab filled for a run over every customer and date, the invoices
    // printed rather than archived.
    TSammelfakturaSeite* Starttab(Tfrm_artikelpositionen& form) {
        // Opens the invoice page by its own click handler and then looks up both pages as children
        // of the form. Returns null if either is missing, so callers assert the result before
        // using it.
        form.show();
        form.btn_rechnungClick();
        auto* re = form.findChild<TRechnungsSeite*>();
        auto* sf = form.findChild<TSammelfakturaSeite*>();
        if (!re || !sf)
            return nullptr;
        // This switch belongs to the invoice page and not to the collective-invoicing page, which
        // is why both are needed here. Turned off, it sends the invoices to the replaced printer.
        re->cb_rechnung_als_pdf_sa->setChecked(false);
        sf->pc_faktura_entscheid->setCurrentWidget(sf->ts_faktura_starten);
        sf->ed_periode_re_sa->setEditText(QString::number(kPeriode));
        sf->ed_datum_re_sa->setText(QStringLiteral("31.03.2024"));
        sf->ed_datum_valuta_sa->setText(QStringLiteral("31.03.2024"));
        sf->rg_datumsfilter_sa->SetItemIndex(0);
        sf->rg_kundenauswahl_sa->SetItemIndex(0);
        // Without this the run would try to make a backup first, which a separate test covers.
        sf->sw_sicherung_sa->setChecked(false);
        return sf;
    }
    // Gives one entry per row of the note in the order of the row IDs, written as invoice number
    // and status: 1/55 is invoiced under number 1, 0/40 is still open. An unknown note gives an
    // empty list, so callers that want the first entry use value(0) instead of an index.
    QStringList Rechnung(int ls) {
        QStringList r;
        TQuery q(Db(), QStringLiteral("select Rechnung_nr, Status from Artikelpositionen where Lieferschein_nr = :ls order by ID_Artikelpositionen"));
        for (q.Param(QStringLiteral("ls"), ls).Open(); !q.Eof(); q.Next())
            r << QStringLiteral("%1/%2").arg(q.AsInteger(QStringLiteral("Rechnung_nr"))).arg(q.AsInteger(QStringLiteral("Status")));
        return r;
    }
    // The query sets no order, so callers only test whether a text is contained or whether the log
    // is empty.
    QStringList Protokoll() {
        QStringList r;
        TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        for (log.Open(); !log.Eof(); log.Next())
            r << log.AsString(QStringLiteral("Aufzeichnung"));
        return r;
    }
    // Rows, numbers, statistics and runs as the fixture wrote them.
    QStringList Stand() {
        // The log table is left out on purpose of the comparison: a cancelled run must restore
        // these five tables and yet leave its error message in the log.
        QStringList s;
        for (const char* t : {"Artikelpositionen", "RechnungsNummern", "Artikelstatistik", "Kundenstatistik", "Sammelfakturen"})
            s << TabellenInhalt(Db(), QLatin1String(t));
        return s;
    }
    int gedruckt = 0;
    // Document name of the one job that shall fail, for example RechnungNr_2. Empty means that no
    // job fails.
    QString druckfehler;

private:
    // The printer that was active before SetUp, handed back in TearDown.
    TDruckerAusgabe m_drucker;
};

// Each case spoils one thing in an otherwise valid set of inputs and expects exactly one message.
// An empty message means that the check passes.
TEST_P(SammelfakturaLaufTest, TheTabsChecksRefuseInTheirOrderWithTheirMessages) {
    RV_REQUIRE_DB(*tdb);
    const QString kundeLeer = QStringLiteral(
        "Sie haben sich für einen speziellen Kunden entschieden aber keinen eingegeben!\r\rGeben sie bitte einen Kunden ein.");
    struct Fall {
        const char* name;
        // Changes the inputs, and in the server case the global session too, before the check is
        // called.
        std::function<void(TSammelfakturaEingaben&)> aendern;
        QString meldung;
    } faelle[] = {
        {"server database without a backup folder",
         [](TSammelfakturaEingaben& e) {
             e.Sicherung = true;
             Session().ClientServerMode = true;
         },
         QStringLiteral("Es muß ein Sicherungspfad für die Datensicherung hinterlegt werden!\r\rWählen sie am Hauptfenster den "
                        "Punkt Wartung/Datenbank sichern an und \rhinterlegen sie den SQL-Serverpfad wo die Sicherung abgelegt "
                        "werden soll.")},
        {"period not a number", [](TSammelfakturaEingaben& e) { e.Periode = QStringLiteral("2024a"); }, QStringLiteral("Periode muß Zahl sein!")},
        {"period without numbers", [](TSammelfakturaEingaben& e) { e.Periode = QStringLiteral("20230101"); },
         QStringLiteral("Periode existiert nicht!")},
        {"invoice date", [](TSammelfakturaEingaben& e) { e.Rechnungsdatum = QStringLiteral("31.02.2024"); },
         QStringLiteral("Rechnungsdatum oder Valutadatum ungültig!\r\rGeben sie bitte ein gültiges Datum ein.")},
        {"value date before every VAT rate", [](TSammelfakturaEingaben& e) { e.Valutadatum = QStringLiteral("31.12.2019"); },
         kMwstFehltMeldung},
        {"special customer left blank",
         [](TSammelfakturaEingaben& e) {
             // The selection value 1 means one particular customer. Two blanks must count as no
             // entry and give the message for a missing customer, not the one for an invalid
             // number.
             e.Kundenauswahl = 1;
             e.Kunde = QStringLiteral("  ");
         },
         kundeLeer},
        {"special customer not a number",
         [](TSammelfakturaEingaben& e) {
             e.Kundenauswahl = 1;
             e.Kunde = QStringLiteral("Huber");
         },
         QStringLiteral("Sie haben sich für einen speziellen Kunden entschieden aber keinen gültigen eingegeben!\r\r"
                        "Geben sie bitte einen gültigen Kunden ein.")},
        {"date filter with a date that is none",
         [](TSammelfakturaEingaben& e) {
             // The filter has to be switched on as well, because the date fields are only judged
             // when it is in use.
             e.Datumsfilter = 1;
             e.BisDatum = QStringLiteral("32.03.2024");
         },
         QStringLiteral("Sie haben sich für die Datumseinschränkung entschieden aber ein ungültiges Datum eingeben!\r\r"
                        "Geben sie bitte ein gültiges Datum ein.")},
        // The value date decides, not the invoice date.
        {"invoice date before every VAT rate", [](TSammelfakturaEingaben& e) { e.Rechnungsdatum = QStringLiteral("31.12.2019"); },
         QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Starts again from valid inputs, so a message can only come from the change made by this
        // case.
        TSammelfakturaEingaben e = Tab();
        f.aendern(e);
        TSammelfakturaAuswahl a;
        EXPECT_EQ(PruefeSammelfaktura(e, a, Db(), 1), f.meldung);
        // The first case turns server mode on. Left on, it would carry over into the cases after
        // it.
        Session().ClientServerMode = false;
    }
    TSammelfakturaAuswahl a;
    // The inputs are valid here and only the company number passed as the last argument is
    // unknown.
    EXPECT_EQ(PruefeSammelfaktura(Tab(), a, Db(), 99), QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe."));

    // The special customer is told apart from the blank one in the pro-forma too.
    TSammelfakturaEingaben e = Tab();
    // Only the selection is changed and the customer field stays as the defaults leave it, so the
    // pro-forma must refuse with the message for a blank customer.
    e.Kundenauswahl = 1;
    prompts->Expect(kundeLeer);
    EXPECT_FALSE(ProbefakturaStarten(e, true, Db(), 1));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Follows one run twice, first declined and then accepted. The declined pass comes first so that
// the snapshot and the empty log prove that asking alone has no effect.
TEST_P(SammelfakturaLaufTest, TheRunAsksWithTheSummaryLogsItsStartAndNumbersTheInvoicesOfCustomer7) {
    RV_REQUIRE_DB(*tdb);
    // Notes 1 and 2 share this name and street, while note 3 has the same name but another street.
    // The run therefore makes two invoices for one customer: notes 1 and 2 go to number 1, note 3
    // to number 2.
    const QVariantMap gasse{{"Name_EKU", "Max Muster"}, {"Strasse_Hnr_EKU", "Gasse 1"}};
    Lieferschein(1, 7, "A1", 2, 10, gasse);
    Lieferschein(2, 7, "A1", 1, 10, gasse);
    Lieferschein(3, 7, "A1", 3, 10, {{"Name_EKU", "Max Muster"}, {"Strasse_Hnr_EKU", "Weg 2"}});
    // This note also belongs to customer 10, so the customer filter rejects it as well as the date
    // filter, and it must stay at 0/40.
    Lieferschein(4, 10, "A1", 1, 10, {{"Lieferdatum", QDateTime(QDate(2024, 4, 1), QTime(0, 0))}});  // after the span
    TSammelfakturaEingaben e = Tab();
    e.Kundenauswahl = 1;
    e.Kunde = QStringLiteral("7");
    e.KundeName = QStringLiteral("Sieben GmbH");
    // Together with the default end date this gives a span from 01.03. to 31.03.2024, in which the
    // default delivery date of 10.03. lies.
    e.Datumsfilter = 1;
    e.VonDatum = QStringLiteral("01.03.2024");
    const QString zusammenfassung = QStringLiteral(
        "Rechnungsdatum = 31.03.2024\r\rValutadatum = 31.03.2024\r\rDATUMSSPANNE 01.03.2024-31.03.2024\r\rKUNDE  7   Sieben GmbH\r");
    EXPECT_EQ(SammelfakturaZusammenfassung(e), zusammenfassung);

    // Declined: nothing happens, nothing is logged.
    const QStringList vorher = Stand();
    // The question is expected with the complete summary here. The accepted pass further down
    // names only its beginning.
    prompts->Expect(QStringLiteral("Faktura mit folgender Auswahl starten?\r\r") + zusammenfassung, mrNo);
    // An empty optional means that the run did not take place. A run that took place but found no
    // notes still returns a report.
    EXPECT_FALSE(SammelfakturaStarten(e, Db(), 1).has_value());
    EXPECT_EQ(Stand(), vorher);
    EXPECT_TRUE(Protokoll().isEmpty());

    QStringList status;
    e.Status = [&](const QString& t) { status << t; };
    // Created only after the declined pass, so it observes the prompts of the real run alone.
    TransaktionsZeuge zeuge(Db());
    prompts->Expect(QStringLiteral("Faktura mit folgender Auswahl starten?"), mrYes);
    prompts->Expect(QStringLiteral("Sammelfaktura erfolgreich abgeschlossen."));
    const auto bericht = SammelfakturaStarten(e, Db(), 1);
    ASSERT_TRUE(bericht.has_value());
    EXPECT_EQ(bericht->VonRechnung, 1);
    EXPECT_EQ(bericht->BisRechnung, 2);
    EXPECT_EQ(Rechnung(1), QStringList{"1/55"});
    EXPECT_EQ(Rechnung(2), QStringList{"1/55"});
    EXPECT_EQ(Rechnung(3), QStringList{"2/55"});
    EXPECT_EQ(Rechnung(4), QStringList{"0/40"});
    // The run itself is recorded as one row with the range of invoice numbers it assigned.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen"), QStringLiteral("vonRechnung = 1 and bisRechnung = 2")), 1);
    const QStringList log = Protokoll();
    EXPECT_TRUE(log.contains(ProtokollText(QStringLiteral("Sammelfaktura Startinfo: \r") + zusammenfassung)));
    EXPECT_TRUE(log.contains(QStringLiteral("Sammelfaktura Periode: 20240101; von Rechnung: 1; bis Rechnung: 2")));
    // The call context is global and must be reset after the run, because later code in the same
    // session would otherwise still see the run's context.
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    EXPECT_TRUE(status.contains(QStringLiteral("Sammelfaktura Transaktion erfolgreich")));
    // Printed and archived after the commit; every question came outside the transaction.
    EXPECT_EQ(gedruckt, 2);
    // Archive names are made of the period and the invoice number. Sorting by name makes the
    // comparison independent of the order in which the folder is read.
    EXPECT_EQ(QDir(e.PdfOrdner).entryList(QDir::Files, QDir::Name),
              (QStringList{"20240101_RechnungNr_1.pdf", "20240101_RechnungNr_2.pdf"}));
    EXPECT_TRUE(bericht->Fehler.isEmpty());
    EXPECT_TRUE(zeuge.waehrendTransaktion.isEmpty()) << zeuge.waehrendTransaktion.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Answers the run's prompts as a user does: the start question after reading it for 10 s, other questions
// "Nein", messages "OK"; and notes, for each, whether the run's progress window stood in front of it and
// whether the program's timers still ran.
class TLangsamerBenutzer : public PromptService {
public:
    // Holds the clock by reference and the editor by pointer without owning either, so both must
    // outlive this object.
    TLangsamerBenutzer(FixedClock& uhr, QWidget* editor) : m_uhr(uhr), m_editor(editor) { m_vorher = SetPromptService(this); }
    ~TLangsamerBenutzer() override { SetPromptService(m_vorher); }
    PromptAnswer Ask(const PromptRequest& r) override {
        // Looked up again at each prompt, since the progress window may not exist yet or may be
        // gone already. A missing window counts as not standing in front.
        const auto* fenster = m_editor->findChild<QProgressDialog*>(QStringLiteral("dlg_sammelfaktura"));
        bool timerLief = false;
        // A timer without delay fires as soon as events are processed, which the next line does.
        // If the flag stays false, the run has left the program in a state where timers no longer
        // get their turn.
        QTimer::singleShot(0, [&] { timerLief = true; });
        QCoreApplication::processEvents();
        // Keeps only the text before the first carriage return. The start question with its whole
        // summary is thus recorded as its first sentence, which the test can compare directly.
        fragen << r.text.section(QLatin1Char('\r'), 0, 0);
        verdeckt << (fenster && fenster->isVisible());
        timer << timerLief;
        if (r.kind != PromptRequest::Question)
            return {mrOk, QString()};
        if (!r.text.startsWith(QStringLiteral("Faktura mit folgender Auswahl starten?")))
            return {mrNo, QString()};
        // Moves the test clock on instead of waiting, so the ten seconds pass for code that asks
        // this clock but take no real time.
        m_uhr.Set(Now().addSecs(10));
        return {mrYes, QString()};
    }
    QStringList fragen;
    // Both lists grow together with fragen, so index i describes the same prompt in all three.
    QList<bool> verdeckt, timer;

private:
    FixedClock& m_uhr;
    QWidget* m_editor;
    PromptService* m_vorher = nullptr;
};

// "Faktura starten" on the tab over five notes, the start question answered only after 10 s: no progress
// window stands before the question or before a message of the output (here a long output whose window is
// up when a print fails), every note is invoiced, and afterwards the program's timers and windows work.
TEST_P(SammelfakturaLaufTest, ARunStartedOnTheTabAndAnsweredLateCompletesWithItsMessagesOnTop) {
    RV_REQUIRE_DB(*tdb);
    GrantAllRights();
    FixedClock uhr(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    // Five notes for three customers: notes 1 and 4 belong to 7, notes 2 and 5 to 10, note 3 to
    // 11. That gives three invoices, and the expected message accordingly speaks of invoices 1 to
    // 3.
    const int kunden[] = {7, 10, 11, 7, 10};
    for (int ls = 1; ls <= 5; ++ls)
        Lieferschein(ls, kunden[ls - 1], "A1", ls, 10);
    Tdm_lieferscheine dm;
    Tfrm_artikelpositionen form;
    TSammelfakturaSeite* sf = Starttab(form);
    ASSERT_TRUE(sf);

    // The output takes long: its window is up when the second invoice's print fails.
    druckfehler = QStringLiteral("RechnungNr_2");
    // Declared before it is assigned because the lambda captures it by reference and calls it. It
    // receives the fixture's printer when the new one is installed, so it is filled before the
    // first job arrives.
    TDruckerAusgabe drucker;
    drucker = SetDruckerAusgabe([&](const TReportDocument& doc, const TReport& r) {
        // Brings the window up by force, as if the output had already lasted long enough for it to
        // appear. The failure message that follows then has to get it out of the way.
        if (auto* fenster = form.findChild<QProgressDialog*>(QStringLiteral("dlg_sammelfaktura")))
            fenster->show();
        // Passes the job on to the fixture's printer, which counts it and raises the error for the
        // second invoice.
        drucker(doc, r);
    });
    // Declared after the form, so it is destroyed first and the previous prompt service is back
    // before the editor it points to goes away.
    TLangsamerBenutzer benutzer(uhr, &form);
    sf->btn_faktura_starten->click();
    // Put back straight after the click, because the replaced lambda refers to local variables of
    // this test.
    SetDruckerAusgabe(drucker);

    // Guards the access to the first entry below if the click led to no prompt at all.
    ASSERT_FALSE(benutzer.fragen.isEmpty());
    EXPECT_EQ(benutzer.fragen[0], QStringLiteral("Faktura mit folgender Auswahl starten?"));
    // the message after the commit names what was not output
    EXPECT_TRUE(benutzer.fragen.contains(QStringLiteral("Die Rechnungen 1 bis 3 sind gespeichert, aber nicht alle wurden ausgegeben:")))
        << benutzer.fragen.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < benutzer.fragen.size(); ++i) {
        EXPECT_FALSE(benutzer.verdeckt[i]) << benutzer.fragen[i].toStdString();
        EXPECT_TRUE(benutzer.timer[i]) << benutzer.fragen[i].toStdString();
    }
    // Only the status is compared, as the number a note receives depends on the grouping by
    // customer. A note without rows gives an empty text and fails as well.
    for (int ls = 1; ls <= 5; ++ls)
        EXPECT_TRUE(Rechnung(ls).value(0).endsWith(QStringLiteral("/55"))) << ls << " " << Rechnung(ls).join(QLatin1Char(',')).toStdString();
    // The window may have been deleted or merely hidden after the run, and either is acceptable.
    const auto* fenster = form.findChild<QProgressDialog*>(QStringLiteral("dlg_sammelfaktura"));
    EXPECT_TRUE(!fenster || !fenster->isVisible());
    // A modal window left active would block input to the editor even if nobody could see it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    bool timerLief = false;
    QTimer::singleShot(0, [&] { timerLief = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerLief);
    EXPECT_TRUE(form.isEnabled());
}

// Answers the start question as a user does who reads it for five seconds: meanwhile the program's event
// loop runs as under a real message box (its timers fire, real time passes), and every 50 ms it looks
// whether a progress window is up. Then "Ja"; messages "OK".
class TLeser : public PromptService {
public:
    TLeser() { m_vorher = SetPromptService(this); }
    ~TLeser() override { SetPromptService(m_vorher); }
    PromptAnswer Ask(const PromptRequest& r) override {
        if (r.kind != PromptRequest::Question)
            return {mrOk, QString()};
        if (!r.text.startsWith(QStringLiteral("Faktura mit folgender Auswahl starten?")))
            return {mrNo, QString()};
        // A nested loop keeps the program running inside the call to Ask, which returns only once
        // the loop has been told to quit.
        QEventLoop lesen;
        QTimer blick;
        // The lambda stores its findings in the members, since the poll timer is local and ends
        // with this call. The flags are only ever set and never cleared, so a window that shows up
        // briefly is remembered.
        QObject::connect(&blick, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
                    fensterWaehrendDerFrage = true;
            // Checked separately from the progress windows, so that a modal window of another type
            // is noticed too.
            if (QApplication::activeModalWidget())
                modalWaehrendDerFrage = true;
        });
        blick.start(50);
        // Five seconds exceed the four seconds after which the progress window would show itself.
        // At one look every 50 ms, about 20 looks still fall into the last second.
        QTimer::singleShot(5000, &lesen, &QEventLoop::quit);
        lesen.exec();
        ++gefragt;
        return {mrYes, QString()};
    }
    // Counts the start question only. Other questions are answered with no and leave it unchanged.
    int gefragt = 0;
    bool fensterWaehrendDerFrage = false;
    bool modalWaehrendDerFrage = false;

private:
    PromptService* m_vorher = nullptr;
};

// "Faktura starten", and the question stays open for five seconds of real time: the progress window (whose
// own four-second timer runs from its construction) never comes up over it, and "Ja" still starts the run.
TEST_P(SammelfakturaLaufTest, TheProgressWindowWaitsForTheAnswerOnTheRealEventLoop) {
    RV_REQUIRE_DB(*tdb);
    GrantAllRights();
    // Notes 1 and 3 go to customer 7 and note 2 to customer 10, so the run has more than one
    // customer to work through.
    for (int ls = 1; ls <= 3; ++ls)
        Lieferschein(ls, ls == 2 ? 10 : 7, "A1", ls, 10);
    Tdm_lieferscheine dm;
    Tfrm_artikelpositionen form;
    TSammelfakturaSeite* sf = Starttab(form);
    ASSERT_TRUE(sf);
    TLeser leser;
    sf->btn_faktura_starten->click();
    // Exactly one question proves that the reading time was really spent. With zero the two flags
    // below would be false without having tested anything.
    EXPECT_EQ(leser.gefragt, 1);
    EXPECT_FALSE(leser.fensterWaehrendDerFrage);
    EXPECT_FALSE(leser.modalWaehrendDerFrage);
    for (int ls = 1; ls <= 3; ++ls)
        EXPECT_TRUE(Rechnung(ls).value(0).endsWith(QStringLiteral("/55"))) << ls;
    // Afterwards nothing stays up, not even after the window's own timer would have run out.
    QTest::qWait(200);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Output follows the commit, so a printer error can only be reported and never takes an invoice
// back. The second half runs the same selection again, when no open note is left.
TEST_P(SammelfakturaLaufTest, AFailedPrintIsReportedPerInvoiceTheInvoicesStayAndARunOfNothingSaysSo) {
    RV_REQUIRE_DB(*tdb);
    Lieferschein(1, 10, "A1", 1, 10);
    Lieferschein(2, 11, "A1", 1, 10);
    TSammelfakturaEingaben e = Tab();
    // With the archive off, the printer is the only output and the failing job is the only source
    // of errors.
    e.Pdf = false;
    // Asks for payment slips with a question beforehand. That question must still come after the
    // error message, and it is answered with no here.
    e.Zahlscheine = e.ZahlscheinFragen = true;
    druckfehler = QStringLiteral("RechnungNr_2");
    TransaktionsZeuge zeuge(Db());
    prompts->Expect(QStringLiteral("Faktura mit folgender Auswahl starten?"), mrYes);
    prompts->Expect(QStringLiteral("Rechnung 2: Drucker nicht bereit"));
    prompts->Expect(QStringLiteral("Zahlschschein jetzt drucken?"), mrNo);
    const auto bericht = SammelfakturaStarten(e, Db(), 1);
    ASSERT_TRUE(bericht.has_value());
    EXPECT_EQ(bericht->Fehler, QStringList{"Rechnung 2: Drucker nicht bereit"});
    EXPECT_EQ(Rechnung(1), QStringList{"1/55"});
    // The invoice whose print failed keeps its number and status 55 just like the printed one.
    EXPECT_EQ(Rechnung(2), QStringList{"2/55"});
    // The message has to point to the repeat function, because the note is already invoiced and a
    // new run would no longer find it.
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Faktura wiederholen")));
    EXPECT_FALSE(prompts->SawText(QStringLiteral("erfolgreich abgeschlossen")));
    EXPECT_TRUE(zeuge.waehrendTransaktion.isEmpty()) << zeuge.waehrendTransaktion.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts->Remaining(), 0);

    // Once everything is invoiced, the same run finds nothing, says so and records no run.
    prompts->Expect(QStringLiteral("Faktura mit folgender Auswahl starten?"), mrYes);
    prompts->Expect(QStringLiteral("Keine Lieferscheine für die Sammelfaktura gefunden."));
    const auto leer = SammelfakturaStarten(e, Db(), 1);
    ASSERT_TRUE(leer.has_value());
    // The report exists although nothing was found. This flag separates an empty run from a
    // declined or failed one, which returns no report.
    EXPECT_FALSE(leer->Gefunden);
    EXPECT_FALSE(prompts->SawText(QStringLiteral("erfolgreich abgeschlossen")));
    // The one row stems from the first run, so the empty run has added none.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen")), 1);
}

// The archive is part of the output the run was asked for: an invoice whose PDF could not be written is
// named in the run's message (with the reason), so that the repeat can make it; the other invoice is
// archived.
TEST_P(SammelfakturaLaufTest, AnInvoiceWhosePdfCannotBeArchivedIsNamedInTheRunsMessage) {
    RV_REQUIRE_DB(*tdb);
    Lieferschein(1, 10, "A1", 1, 10);
    Lieferschein(2, 11, "A1", 1, 10);
    TSammelfakturaEingaben e = Tab();
    // Where the second invoice's PDF belongs stands a folder: that one file cannot be written.
    ASSERT_TRUE(QDir(e.PdfOrdner).mkpath(QStringLiteral("20240101_RechnungNr_2.pdf")));
    prompts->Expect(QStringLiteral("Faktura mit folgender Auswahl starten?"), mrYes);
    // The expectation ends after the invoice number because the reason that follows is checked
    // separately, by the file name it must contain.
    prompts->Expect(QStringLiteral("Die Rechnungen 1 bis 2 sind gespeichert, aber nicht alle wurden ausgegeben:\r\rRechnung 2: "));
    const auto bericht = SammelfakturaStarten(e, Db(), 1);
    ASSERT_TRUE(bericht.has_value());
    // Asserted before the first entry is read below.
    ASSERT_EQ(bericht->Fehler.size(), 1);
    EXPECT_TRUE(bericht->Fehler[0].startsWith(QStringLiteral("Rechnung 2: ")));
    EXPECT_TRUE(bericht->Fehler[0].contains(QStringLiteral("20240101_RechnungNr_2.pdf"))) << bericht->Fehler[0].toStdString();
    // Counts the invoices whose output succeeded, so one of the two remains.
    EXPECT_EQ(bericht->Ausgegeben, 1);
    // The file filter leaves out the folder that blocks the second name, which would otherwise
    // appear in the list.
    EXPECT_EQ(QDir(e.PdfOrdner).entryList(QDir::Files, QDir::Name), QStringList{"20240101_RechnungNr_1.pdf"});
    EXPECT_TRUE(PdfText(QDir(e.PdfOrdner).filePath(QStringLiteral("20240101_RechnungNr_1.pdf"))).contains(QStringLiteral("Rechnung")));
    EXPECT_TRUE(Protokoll().contains(ProtokollText(QStringLiteral("Fehler Rechnungsausgabe ") + bericht->Fehler[0])));
    EXPECT_EQ(prompts->Remaining(), 0);
    // Both are invoices; the repeat tab makes the missing PDF once the place is free.
    EXPECT_EQ(Rechnung(2), QStringList{"2/55"});
    // Removing works only on an empty folder, so this also shows that the failed attempt left
    // nothing inside it.
    ASSERT_TRUE(QDir(e.PdfOrdner).rmdir(QStringLiteral("20240101_RechnungNr_2.pdf")));
    e.VonRechnung = e.BisRechnung = QStringLiteral("2");
    e.PdfBeiWiederholung = true;
    prompts->Expect(QStringLiteral("Wiederholung  Sammelfaktura erfolgreich abgeschlossen."));
    const auto wiederholt = FakturaWiederholen(e, Db(), 1);
    ASSERT_TRUE(wiederholt.has_value());
    EXPECT_TRUE(wiederholt->Fehler.isEmpty());
    // The added w marks a PDF made by a repeat and keeps it apart from the name used by the first
    // output.
    EXPECT_TRUE(QDir(e.PdfOrdner).exists(QStringLiteral("20240101_RechnungNr_2_w.pdf")));
}

// The backup comes after the start question and before the first change to the data. If it fails,
// the run ends there, first for the local database and then for the server.
TEST_P(SammelfakturaLaufTest, AFailedBackupStopsTheRunBeforeAnythingIsConverted) {
    RV_REQUIRE_DB(*tdb);
    Lieferschein(1, 10, "A1", 1, 10);
    const QStringList vorher = Stand();
    TSammelfakturaEingaben e = Tab();
    e.Sicherung = true;
    // A folder below the test's home that is never created, so the backup has no place to go.
    Session().BackupFolder = home->file(QStringLiteral("gibtsnicht"));
    prompts->Expect(QStringLiteral("Faktura mit folgender Auswahl starten?"), mrYes);
    prompts->Expect(QStringLiteral("Sicherungskopie konnte nicht erstellt werden!"));
    EXPECT_FALSE(SammelfakturaStarten(e, Db(), 1).has_value());
    // Guards the access to the last prompt. Being the last one, the backup message also proves
    // that nothing was asked or reported after it.
    ASSERT_FALSE(prompts->seen.isEmpty());
    EXPECT_TRUE(prompts->seen.last().text.startsWith(QStringLiteral("Sicherungskopie konnte nicht erstellt werden!")));
    EXPECT_EQ(Stand(), vorher);
    EXPECT_EQ(prompts->Remaining(), 0);

    // On a server the folder must exist before its dump tool runs.
    Session().ClientServerMode = true;
    prompts->Expect(QStringLiteral("Faktura mit folgender Auswahl starten?"), mrYes);
    prompts->Expect(QStringLiteral("Ablageort existiert nicht!"));
    EXPECT_FALSE(SammelfakturaStarten(e, Db(), 1).has_value());
    EXPECT_EQ(Stand(), vorher);
}

TEST_P(SammelfakturaLaufTest, ACancelledRunLeavesNothingConverted) {
    RV_REQUIRE_DB(*tdb);
    for (int ls = 1; ls <= 4; ++ls)
        Lieferschein(ls, 10 + ls % 2, "A1", 1, 10);
    const QStringList vorher = Stand();
    TSammelfakturaEingaben e = Tab();
    // The progress window's "Abbrechen" after the second row.
    e.Fortschritt = [](int wert, int) {
        if (wert == 2)
            throw ETestException(QStringLiteral("Die Sammelfaktura wurde abgebrochen."));
    };
    QStringList status;
    e.Status = [&](const QString& t) { status << t; };
    prompts->Expect(QStringLiteral("Faktura mit folgender Auswahl starten?"), mrYes);
    prompts->Expect(QStringLiteral("Die Sammelfaktura wurde abgebrochen."));
    EXPECT_FALSE(SammelfakturaStarten(e, Db(), 1).has_value());
    EXPECT_EQ(Stand(), vorher);
    EXPECT_FALSE(TTransaktion::InTransaction(Db()));
    // Should no status have been reported, the index is -1 and value returns an empty text, so the
    // comparison fails instead of reading outside the list.
    EXPECT_EQ(status.value(status.size() - 1), QStringLiteral("Transaktion wurde zurückgesetzt"));
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    // The log entry must survive the rollback, which is why it is present although the snapshot
    // shows the data tables unchanged.
    EXPECT_TRUE(Protokoll().contains(QStringLiteral("Fehler Sammelfaktura: Die Sammelfaktura wurde abgebrochen.")));
}

// A repeat works on invoices already saved, so two are made first. The table covers the refusals
// and the last part a repeat that succeeds.
TEST_P(SammelfakturaLaufTest, TheRepeatChecksItsOwnPeriodAndRangeAndOutputsAgain) {
    RV_REQUIRE_DB(*tdb);
    for (int n : {1, 2})
        Position(n, 1, 10, "A1", 1, 10);
    // Saving comes after both positions have been inserted, and it turns them into invoices 1 and
    // 2 that the repeat can find.
    for (int n : {1, 2})
        Speichern(n);
    // Period and range are texts, as the user types them, so that entries such as x can be tried.
    // The last case has a valid range from 7 to 9 in which no invoice exists.
    struct Fall {
        const char* periode;
        const char* von;
        const char* bis;
        QString meldung;
    } faelle[] = {
        {"0", "1", "2", QStringLiteral("Periode existiert nicht!\r\r(Periode der Wiederholung: 0)")},
        {"20240101", "x", "2", QStringLiteral("Ungültige Eingabe bei *von Rechnung* oder *bis Rechnung*!")},
        {"20240101", "0", "2", QStringLiteral("Der *von Rechnung* Feldwert muß größer Null sein!")},
        {"20240101", "1", "-1", QStringLiteral("Der *bis Rechnung* Feldwert muß größer Null sein!")},
        {"20240101", "5", "3", QStringLiteral("Der *von Rechnung* Feldwert darf nicht größer als der *bis Rechnung* Feldwert sein!")},
        {"20240101", "7", "9", QStringLiteral("Keine Rechnungen gefunden.\r\rPeriode 20240101, Rechnung 7 bis 9")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.meldung.toStdString());
        TSammelfakturaEingaben e = Tab();
        e.PeriodeWiederholung = QLatin1String(f.periode);
        e.VonRechnung = QLatin1String(f.von);
        e.BisRechnung = QLatin1String(f.bis);
        prompts->Expect(f.meldung);
        FakturaWiederholen(e, Db(), 1);
        ASSERT_FALSE(prompts->seen.isEmpty());
        // Compares the whole text with the last prompt seen, so an additional or different ending
        // would be noticed.
        EXPECT_EQ(prompts->seen.last().text, f.meldung);
    }
    // None of the refused repeats may have written a PDF.
    EXPECT_TRUE(QDir(Tab().PdfOrdner).entryList(QDir::Files).isEmpty());

    // The archive PDFs of a repeat only with both switches, and under their repeat names.
    TSammelfakturaEingaben e = Tab();
    e.VonRechnung = QStringLiteral("1");
    e.BisRechnung = QStringLiteral("2");
    // The general PDF switch is already on from the default inputs, so this completes the pair.
    e.PdfBeiWiederholung = true;
    // The repeat period is checked, not the start tab's.
    e.Periode = QStringLiteral("kein");
    QStringList status;
    e.Status = [&](const QString& t) { status << t; };
    prompts->Expect(QStringLiteral("Wiederholung  Sammelfaktura erfolgreich abgeschlossen.\r\rPeriode 20240101, Rechnung 1 bis 2"));
    const auto bericht = FakturaWiederholen(e, Db(), 1);
    ASSERT_TRUE(bericht.has_value());
    EXPECT_EQ(bericht->Ausgegeben, 2);
    EXPECT_EQ(QDir(e.PdfOrdner).entryList(QDir::Files, QDir::Name),
              (QStringList{"20240101_RechnungNr_1_w.pdf", "20240101_RechnungNr_2_w.pdf"}));
    EXPECT_TRUE(status.contains(QStringLiteral("Wiederholung Sammelfaktura Transaktion erfolgreich")));
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Looks at the selection alone, without a preview. An empty text as result means that the inputs
// were accepted and the order has been filled.
TEST_P(SammelfakturaLaufTest, TheProFormaSelectsEveryOpenNoteOfEveryPeriodAndChecksTheFiltersItReadsOnBothTabs) {
    RV_REQUIRE_DB(*tdb);
    TSammelfakturaEingaben e = Tab();
    TProbefakturaAuftrag a;
    ASSERT_EQ(ProbefakturaAuswahl(e, true, a, Db(), 1), QString());
    EXPECT_EQ(a.Firma, 1);
    // Both limits are inclusive: the preview test below shows a note with status 49 and leaves out
    // those with 39 and 50.
    EXPECT_EQ(std::pair(a.VonStatus, a.BisStatus), std::pair(40, 49));
    // A filter that is off becomes the widest possible range instead of a special case, here from
    // 0 to the largest int.
    EXPECT_EQ(std::pair(a.VonPeriodeLs, a.BisPeriodeLs), std::pair(0, INT_MAX));
    EXPECT_EQ(std::pair(a.VonLieferschein, a.BisLieferschein), std::pair(0, INT_MAX));
    EXPECT_EQ(std::pair(a.VonKunde, a.BisKunde), std::pair(0, INT_MAX));
    // An invalid date stands for no limit on that side.
    EXPECT_FALSE(a.VonDatum.isValid());
    EXPECT_FALSE(a.BisDatum.isValid());
    EXPECT_EQ(a.Valutadatum, QDate(2024, 3, 31));
    EXPECT_EQ(a.Periode, QStringLiteral("20240101"));

    e.Kundenauswahl = 1;
    e.Kunde = QStringLiteral("10");
    e.Datumsfilter = 1;
    e.VonDatum = QStringLiteral("01.03.2024");
    ASSERT_EQ(ProbefakturaAuswahl(e, true, a, Db(), 1), QString());
    // One particular customer is expressed as a range whose two ends are the same.
    EXPECT_EQ(std::pair(a.VonKunde, a.BisKunde), std::pair(10, 10));
    EXPECT_EQ(a.VonDatum, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // The end is moved to the last millisecond of the day, so a note with a time on 31.03. still
    // falls inside the span.
    EXPECT_EQ(a.BisDatum, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59, 999)));

    // The repeat tab skips the VAT check but not the filters it reads.
    TQuery(Db(), QStringLiteral("delete from MWST")).ExecSQL();
    EXPECT_EQ(ProbefakturaAuswahl(e, true, a, Db(), 1), kMwstFehltMeldung);
    EXPECT_EQ(ProbefakturaAuswahl(e, false, a, Db(), 1), QString());
    e.VonDatum = QStringLiteral("heute");
    EXPECT_TRUE(ProbefakturaAuswahl(e, false, a, Db(), 1).startsWith(QStringLiteral("Sie haben sich für die Datumseinschränkung")));
    // The date filter is switched off again because its invalid date would otherwise be reported
    // and the customer number not be tested on its own.
    e.Datumsfilter = 0;
    e.Kunde = QStringLiteral("zehn");
    EXPECT_TRUE(ProbefakturaAuswahl(e, false, a, Db(), 1).contains(QStringLiteral("keinen gültigen eingegeben")));
}

TEST_P(SammelfakturaLaufTest, TheProFormaOfAllCustomersShowsEveryOpenDeliveryNoteOfAllPeriodsAndWritesNothing) {
    RV_REQUIRE_DB(*tdb);
    // A second period is needed because note 1 belongs to 2023 while the tab names 2024. The
    // pro-forma must show that note all the same.
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", 20230101}, {"Letzte_RE_Nummer", 0}});
    // Notes 1 to 3 have the statuses 40, 49 and 45 and must appear. Notes 4 and 5, with 50 and 39,
    // lie one step outside the range at either end.
    Lieferschein(1, 10, "A1", 1, 10, {{"Periode_ls", 20230101}, {"Lieferdatum", QDateTime(QDate(2023, 5, 2), QTime(0, 0))}});
    Lieferschein(2, 11, "A1", 1, 10, {{"Status", 49}});
    Lieferschein(3, 12, "A1", 1, 10, {{"Status", 45}});
    Lieferschein(4, 13, "A1", 1, 10, {{"Status", 50}});  // invoiced
    Lieferschein(5, 50, "A1", 1, 10, {{"Status", 39}});
    const QStringList vorher = Stand();
    RegisterBelegDruck();
    QStringList texte;
    // Queued before the call because the call does not return while the preview is open. The
    // preview's event loop then runs this function, which reads the pages and closes the window.
    QTimer::singleShot(0, [&] {
        if (!frm_vorschau)
            return;
        const TReportDocument doc = frm_vorschau->vw_vorschau->Document();
        for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p)
            for (const QString& t : Texte(doc, p))
                texte << t;
        // Closing must come after the texts are collected, and it lets the waiting call return.
        frm_vorschau->close();
    });
    EXPECT_TRUE(ProbefakturaStarten(Tab(), true, Db(), 1));
    const QString alles = texte.join(QLatin1Char('|'));
    for (const char* name : {"Huber GmbH", "Kern OG", "Lang KG"})
        EXPECT_TRUE(alles.contains(QLatin1String(name))) << name;
    for (const char* name : {"Skonto GmbH", "Brutto KG"})
        EXPECT_FALSE(alles.contains(QLatin1String(name))) << name;
    // Unlike a real run, the pro-forma also writes nothing to the log.
    EXPECT_EQ(Stand(), vorher);
    EXPECT_TRUE(Protokoll().isEmpty());

    // No open note of the customer: said so, no window.
    TSammelfakturaEingaben e = Tab();
    e.Kundenauswahl = 1;
    // The only note of customer 13 has status 50, so nothing is left to show for him.
    e.Kunde = QStringLiteral("13");
    prompts->Expect(QStringLiteral("Keine Lieferscheine für die Probefaktura gefunden."));
    EXPECT_FALSE(ProbefakturaStarten(e, true, Db(), 1));
}

// Runs each test above once per database dialect. Without it the parameterised tests would have no
// values to run with.
INSTANTIATE_TEST_SUITE_P(Dialekte, SammelfakturaLaufTest, AllDialects(), DialectParamName);

} // namespace
