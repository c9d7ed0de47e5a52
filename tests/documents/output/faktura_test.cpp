/*
 * Tests how open delivery note rows become numbered invoices and how these are then printed, filed
 * as PDF and reported to the user. The fixture sets the last invoice number to 0, so the first one
 * drawn is 1. Tests of the invoicing phase alone call FakturaVerrechnen inside a transaction they
 * open themselves; the others go through the entry points that bring their own commit. An expected
 * prompt has to be registered before the call that raises it. Results are read back from the
 * tables, rows mostly as "number/status": 55 after a collective run, 50 after single invoicing.
 */
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/rechnungspeichern.h"
#include "documents/output/belegdruck.h"
#include "documents/output/faktura.h"
#include "rechnung_druck.h"

#include <QFileInfo>

namespace {

// Open delivery notes of firm 1 beside the invoice data: customer 7 (AT, VAT) and the number rows of the
// invoice period 20240101 (last invoice 0).
class FakturaTest : public RechnungDruckTest {
protected:
    void SetUp() override {
        RechnungDruckTest::SetUp();
        // Without a database there is nothing to insert into; RV_REQUIRE_DB at the head of each
        // test handles that case.
        if (!tdb->Available())
            return;
        Kunde(7, "Sieben GmbH", 1, 1, 0, 0, 14);
        // Invoice numbers count up from this row, so 0 makes the first invoice number 1. If the
        // row is missing the run is refused, which the refusal test relies on.
        InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 0}});
    }
    // One row of delivery note `ls` (Status 40 unless given) of customer `kunde`.
    void Lieferschein(int ls, int kunde, const char* artikel, double menge, double preis, QVariantMap extra = {}) {
        // The map comes by value, so one map can serve several rows. The note's period and number
        // replace whatever extra holds, while Status is filled in only when the caller gave none.
        extra.insert(QStringLiteral("Periode_ls"), kPeriode);
        extra.insert(QStringLiteral("Lieferschein_nr"), ls);
        extra.insert(QStringLiteral("Periode_re"), 0);
        if (!extra.contains(QStringLiteral("Status")))
            extra.insert(QStringLiteral("Status"), 40);
        // Invoice number 0 means not invoiced yet. A Rechnung_nr or Rechnungsempfaenger in extra
        // wins over the values passed here.
        Position(0, 1, kunde, artikel, menge, preis, extra);
    }
    // Arguments of a plain collective run, which the tests then narrow or switch over. The VAT
    // rate is looked up for the value date, so that date must stay within the validity of the
    // fixture's VAT rows.
    static TFakturaArgumente Lauf() {
        TFakturaArgumente a;
        a.Firma = 1;
        a.PeriodeRe = kPeriode;
        a.Rechnungsdatum = a.Valutadatum = QDate(2024, 3, 31);
        a.Leistungszeitraum = QStringLiteral("März 2024");
        return a;
    }
    // Invoice number and status of the rows of delivery note `ls`, as "n/status" per row.
    QStringList Rechnung(int ls) {
        // The lists are compared in order, hence the sort by ID. A note with one open row and one
        // row already on invoice 99 gives "0/40", "99/50".
        QStringList r;
        TQuery q(Db(), QStringLiteral("select Rechnung_nr, Status from Artikelpositionen where Lieferschein_nr = :ls order by ID_Artikelpositionen"));
        for (q.Param(QStringLiteral("ls"), ls).Open(); !q.Eof(); q.Next())
            r << QStringLiteral("%1/%2").arg(q.AsInteger(QStringLiteral("Rechnung_nr"))).arg(q.AsInteger(QStringLiteral("Status")));
        return r;
    }
    // Returns -1 when the number row is missing, which keeps that case apart from 0, where the row
    // exists but no invoice has been numbered.
    int LetzteRechnung() {
        TQuery q(Db(), QStringLiteral("select Letzte_RE_Nummer from RechnungsNummern where Firma = 1 and Periode = :p"));
        q.Param(QStringLiteral("p"), kPeriode).Open();
        return q.IsEmpty() ? -1 : q.AsInteger(QStringLiteral("Letzte_RE_Nummer"));
    }
    // The text has to equal a whole log entry; an entry that merely contains it does not count.
    bool Protokolliert(const QString& text) {
        TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        for (log.Open(); !log.Eof(); log.Next())
            if (log.AsString(QStringLiteral("Aufzeichnung")) == text)
                return true;
        return false;
    }
    // Rows, numbers, statistics and runs are as the fixture wrote them.
    void NichtsVerrechnet(const QStringList& zeilenVorher) {
        // The caller takes zeilenVorher after writing its notes and before the run. The row in
        // RechnungsNummern is not looked at here, so the caller checks it with LetzteRechnung.
        EXPECT_EQ(TabellenInhalt(Db(), QStringLiteral("Artikelpositionen")), zeilenVorher);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstatistik")), 0);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstatistik")), 0);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen")), 0);
    }
    // The invoicing phase inside a transaction of the test, as the callers run it.
    TFakturaErgebnis Verrechnen(const TFakturaArgumente& a) {
        // An exception from FakturaVerrechnen skips the commit. The refusal test therefore does
        // not use this helper: it has to catch the message and roll back itself.
        TTransaktion t(Db());
        const TFakturaErgebnis e = FakturaVerrechnen(a, Db());
        t.Commit();
        return e;
    }
};

// Three notes of one customer give two invoices, because the grouping follows name and street and
// not the note: notes 1 and 2 go to "Gasse 1", note 3 to "Weg 2".
TEST_P(FakturaTest, CollectiveRunMakesOneInvoicePerRecipientNameAndStreetWithItsRecordAndLogLine) {
    RV_REQUIRE_DB(*tdb);
    const QVariantMap gasse{{"Name_EKU", "Max Muster"}, {"Strasse_Hnr_EKU", "Gasse 1"}};
    Lieferschein(1, 7, "A1", 2, 10, gasse);
    Lieferschein(1, 7, "B1", 1, 5, gasse);
    Lieferschein(2, 7, "A1", 1, 10, gasse);
    Lieferschein(3, 7, "A1", 3, 10, {{"Name_EKU", "Max Muster"}, {"Strasse_Hnr_EKU", "Weg 2"}});

    const TFakturaErgebnis e = Verrechnen(Lauf());
    EXPECT_TRUE(e.Gefunden);
    EXPECT_EQ(e.VonRechnung, 1);
    EXPECT_EQ(e.BisRechnung, 2);
    // "Gasse 1" sorts before "Weg 2": notes 1 and 2 share invoice 1.
    EXPECT_EQ(Rechnung(1), (QStringList{"1/55", "1/55"}));
    EXPECT_EQ(Rechnung(2), (QStringList{"1/55"}));
    EXPECT_EQ(Rechnung(3), (QStringList{"2/55"}));
    EXPECT_EQ(LetzteRechnung(), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen"), QStringLiteral("vonRechnung = 1 and bisRechnung = 2 and Firma = 1")), 1);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Sammelfaktura Periode: 20240101; von Rechnung: 1; bis Rechnung: 2")));
    // The service period and the invoice period have to reach all four rows, not just the first
    // row of each invoice.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"),
                        QStringLiteral("Leistungszeitraum = 'März 2024' and Periode_re = 20240101")), 4);
    // (2 x 10 + 5) net, A 20 %, B 15 %: the totals reach the rows with the invoice
    EXPECT_NEAR(Gespeichert(1).rechnungsbetrag.toDouble(), 2 * 10 * 1.2 + 10 * 1.2 + 5 * 1.15, 0.001);
    // Three pieces at 10 with 20 % VAT: 30 x 1.2 = 36.
    EXPECT_NEAR(Gespeichert(2).rechnungsbetrag.toDouble(), 36.0, 0.001);
    // The rows hold 2 + 1 + 1 + 3 = 7 pieces; a row left out or counted twice would change the
    // sum.
    TQuery s(Db(), QStringLiteral("select sum(Menge) as m from Artikelstatistik"));
    s.Open();
    EXPECT_DOUBLE_EQ(s.AsFloat(QStringLiteral("m")), 7.0);
}

// The five-cent rule of the statistics follows each invoice's recipient, also when the run's recipients
// alternate between countries with and without it (AT 0, CH 2) and when the recipient is not the customer.
TEST_P(FakturaTest, StatisticsRoundEachRowByItsOwnRecipientsCountry) {
    RV_REQUIRE_DB(*tdb);
    Lieferschein(1, 10, "A1", 1, 10.02);
    Lieferschein(2, 11, "A1", 1, 10.02, {{"Rechnungsempfaenger", 20}});
    Lieferschein(3, 20, "A1", 1, 10.02);
    Lieferschein(4, 30, "A1", 1, 10.02);

    // Notes 2 and 3 have the same recipient, 20, but different customers, and still come out as
    // separate invoices.
    EXPECT_EQ(Verrechnen(Lauf()).Rechnungen, 4);
    // In steps of 0.05 the nearest value to 10.02 is 10.00, so the rows billed to recipient 20
    // count 10.00 and the others keep 10.02. Customer 11 is the telling case: the amount is booked
    // under 11 but rounded by the country of recipient 20.
    const struct {
        int kunde;
        double erloes;
    } erwartet[] = {{10, 10.02}, {11, 10.00}, {20, 10.00}, {30, 10.02}};
    for (const auto& f : erwartet) {
        TQuery q(Db(), QStringLiteral("select Nettoerloes from Kundenstatistik where Kunde = :k"));
        q.Param(QStringLiteral("k"), f.kunde).Open();
        ASSERT_FALSE(q.IsEmpty()) << f.kunde;
        EXPECT_NEAR(q.AsFloat(QStringLiteral("Nettoerloes")), f.erloes, 0.0001) << f.kunde;
    }
    // Rounded row by row the article has 10.02 + 10.00 + 10.00 + 10.02 = 40.04. Without rounding
    // it would be 40.08, and rounding only the sum would give 40.05.
    TQuery a(Db(), QStringLiteral("select Nettoerloes from Artikelstatistik where Artikel = 'A1'"));
    a.Open();
    EXPECT_NEAR(a.AsFloat(QStringLiteral("Nettoerloes")), 40.04, 0.0001);
}

TEST_P(FakturaTest, StatusRangeSingleModeAndCustomerFilter) {
    RV_REQUIRE_DB(*tdb);
    // Each case runs over the same three notes, with status 40, 45 and 50. Status 45 still counts
    // as open, 50 is left alone. The lists ls1 to ls3 hold the expected "number/status" per note,
    // and -1 in both customer bounds means no filter.
    struct Fall {
        const char* name;
        bool einzel;
        int vonKunde, bisKunde;
        QStringList ls1, ls2, ls3;
        int sammelfakturen;
    } faelle[] = {
        {"collective, all customers", false, -1, -1, {"1/55"}, {"2/55"}, {"99/50"}, 1},
        {"single invoices", true, -1, -1, {"1/50"}, {"2/50"}, {"99/50"}, 0},
        {"customer 10 only", false, 10, 10, {"1/55"}, {"0/45"}, {"99/50"}, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The cases share one database, so rows, run records and the last number are reset first.
        // With the number left at 2, the second case would start at invoice 3 instead of 1.
        TQuery(Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from Sammelfakturen")).ExecSQL();
        TQuery(Db(), QStringLiteral("update RechnungsNummern set Letzte_RE_Nummer = 0")).ExecSQL();
        Lieferschein(1, 10, "A1", 1, 10);
        Lieferschein(2, 11, "A1", 1, 10, {{"Status", 45}});
        Lieferschein(3, 12, "A1", 1, 10, {{"Status", 50}, {"Rechnung_nr", 99}, {"Periode_re", kPeriode}});
        TFakturaArgumente a = Lauf();
        // Single mode changes two things at once: the rows end at 50 instead of 55, and no record
        // is written to Sammelfakturen.
        a.Einzelrechnung = f.einzel;
        a.VonKunde = f.vonKunde;
        a.BisKunde = f.bisKunde;
        EXPECT_TRUE(Verrechnen(a).Gefunden);
        EXPECT_EQ(Rechnung(1), f.ls1);
        EXPECT_EQ(Rechnung(2), f.ls2);
        EXPECT_EQ(Rechnung(3), f.ls3);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen")), f.sammelfakturen);
    }
}

// In the cases that damage only note 2, note 1 could be invoiced. They show that one bad note
// refuses the whole run and is not just left out.
TEST_P(FakturaTest, RefusalsComeBeforeAnyNumberIsDrawnAndLeaveEverythingAsItWas) {
    RV_REQUIRE_DB(*tdb);
    Lieferschein(1, 10, "A1", 1, 10);
    Lieferschein(2, 11, "B1", 1, 10);
    const QStringList vorher = TabellenInhalt(Db(), QStringLiteral("Artikelpositionen"));
    // vorbereiten damages the data, meldung is a part of the expected message, and letzteRechnung
    // is the last number expected before the rollback, with -1 for the case that deletes the
    // number row.
    struct Fall {
        const char* name;
        std::function<void()> vorbereiten;
        const char* meldung;
        int letzteRechnung;
    } faelle[] = {
        {"no number row", [&] { TQuery(Db(), QStringLiteral("delete from RechnungsNummern")).ExecSQL(); },
         "Rechnungsnummer ermitteln gescheitert!", -1},
        {"article deleted", [&] { TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel = 'B1'")).ExecSQL(); },
         "Lieferschein 2 (Periode 20240101): Artikel B1", 0},
        {"recipient deleted", [&] { TQuery(Db(), QStringLiteral("delete from Kundenstamm where Kunde = 11")).ExecSQL(); },
         "Kunde 11, Rechnungsempfänger 11", 0},
        {"no VAT on the value date", [&] { TQuery(Db(), QStringLiteral("delete from MWST")).ExecSQL(); }, "MWST existiert nicht!", 0},
        // a note stored before discounts were bounded would give a negative invoice
        {"discount beyond 100 %",
         [&] { TQuery(Db(), QStringLiteral("update Artikelpositionen set Rabatt = 1234.56 where Lieferschein_nr = 2")).ExecSQL(); },
         "Lieferschein 2 (Periode 20240101): Artikel B1, Rabatt 1.234,56 %", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QString fehler;
        {
            // The damage happens in the same transaction as the run, so the rollback repairs it
            // and the next case starts from the original rows.
            TTransaktion t(Db());
            f.vorbereiten();
            try {
                FakturaVerrechnen(Lauf(), Db());
            } catch (const std::exception& e) {
                fehler = ExceptionMessage(e);
            }
            // This has to be read before the rollback: afterwards the number would be 0 again even
            // if the run had drawn one.
            if (f.letzteRechnung != -1) {
                EXPECT_EQ(LetzteRechnung(), f.letzteRechnung);  // nothing drawn before the refusal
            }
            t.Rollback();
        }
        // fehler stays empty if nothing was thrown, so a run that wrongly goes through fails here
        // as well.
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.meldung))) << fehler.toStdString();
        NichtsVerrechnet(vorher);
        EXPECT_EQ(LetzteRechnung(), 0);
    }
}

TEST_P(FakturaTest, OutputOnlyWritesRepeatPdfsIntoAFolderMadeOnFirstUseAndRefusesOneThatCannotBe) {
    RV_REQUIRE_DB(*tdb);
    // Rows for 9 and 13 give the range 10 to 12 something to leave out on either side.
    for (int n : {9, 10, 11, 12, 13})
        Position(n, 1, 10, "A1", 1, 10);
    for (int n : {10, 11, 12})
        Speichern(n);
    TFakturaArgumente a = Lauf();
    a.NurAusgabe = true;
    a.VonRechnung = 10;
    a.BisRechnung = 12;
    a.Pdf = true;
    // A folder that cannot be made (a file stands where it would be) is refused before anything is written.
    QFile datei(home->file(QStringLiteral("datei")));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    a.PdfOrdner = QStringLiteral("\"") + home->file(QStringLiteral("datei/archiv")) + QStringLiteral("\"");
    try {
        RunFaktura(a, Db());
        ADD_FAILURE() << "a folder that cannot be made must be refused";
    } catch (const ETestException& e) {
        // the message names the folder and where it is set
        EXPECT_TRUE(ExceptionMessage(e).startsWith(QStringLiteral("Pfad für PDF-Ablage existiert nicht!"))) << ExceptionMessage(e).toStdString();
        EXPECT_TRUE(ExceptionMessage(e).contains(QDir::toNativeSeparators(home->file(QStringLiteral("datei/archiv"))))) << ExceptionMessage(e).toStdString();
        EXPECT_TRUE(ExceptionMessage(e).contains(QStringLiteral("\"PDF-Ablage\""))) << ExceptionMessage(e).toStdString();
    }
    EXPECT_TRUE(QDir(home->path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());

    // The folder the archive names is made the first time invoices go there.
    a.PdfOrdner = QStringLiteral("\"") + home->file(QStringLiteral("Rechnungen_PDF/2024")) + QStringLiteral("\"");
    // The quotation marks around the folder are not part of the path: the files are looked for
    // under the bare path.
    EXPECT_FALSE(RunFaktura(a, Db()));
    // One file per invoice in the range, named by period and number. The ending _w marks a
    // repeated output; a first output from the invoice save goes without it.
    EXPECT_EQ(QDir(home->file(QStringLiteral("Rechnungen_PDF/2024"))).entryList(QDir::Files, QDir::Name),
              (QStringList{"20240101_RechnungNr_10_w.pdf", "20240101_RechnungNr_11_w.pdf", "20240101_RechnungNr_12_w.pdf"}));
    // After the run SelectedCode holds the path of the last PDF written, here that of invoice 12.
    EXPECT_EQ(Session().SelectedCode, home->file(QStringLiteral("Rechnungen_PDF/2024/20240101_RechnungNr_12_w.pdf")));
    EXPECT_TRUE(PdfText(Session().SelectedCode).contains(QStringLiteral("Huber GmbH")));
}

TEST_P(FakturaTest, CollectiveRunOutputsAfterItsCommitAndNamesWhatFailed) {
    RV_REQUIRE_DB(*tdb);
    Lieferschein(1, 10, "A1", 1, 10);
    Lieferschein(2, 11, "A1", 1, 10);
    QDir().mkpath(home->file(QStringLiteral("archiv")));
    TFakturaArgumente a = Lauf();
    a.Pdf = true;
    a.PdfOrdner = home->file(QStringLiteral("archiv"));
    // Without its template no invoice prints; the invoices stay and both are named.
    QFile::remove(ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
    prompts->Expect(QStringLiteral("nicht alle wurden ausgegeben"));
    const auto e = Sammelfaktura(a, Db());
    ASSERT_TRUE(e.has_value());
    // Unlike FakturaVerrechnen, this call commits by itself and must not leave a transaction open
    // on return.
    EXPECT_FALSE(TTransaktion::InTransaction(Db()));
    // Two failures for two invoices: the first failed print does not keep the run from trying the
    // next.
    EXPECT_EQ(e->Ausgabe.Fehler.size(), 2);
    EXPECT_EQ(Rechnung(1), QStringList{"1/55"});
    EXPECT_EQ(Rechnung(2), QStringList{"2/55"});
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Faktura wiederholen")));

    // A second run finds nothing and says so.
    prompts->Expect(QStringLiteral("Keine Lieferscheine für die Sammelfaktura gefunden."));
    // Both notes now have status 55 and are not picked up again. The result still has a value,
    // with Gefunden false; an empty optional would mean something else, a run that was rolled
    // back.
    const auto leer = Sammelfaktura(a, Db());
    ASSERT_TRUE(leer.has_value());
    EXPECT_FALSE(leer->Verrechnet.Gefunden);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen")), 1);
}

TEST_P(FakturaTest, TheInvoiceSaveOutputsThroughTheRunWithoutTheRepeatMark) {
    RV_REQUIRE_DB(*tdb);
    // Makes the invoicing run the output that SpeichereRechnung calls for a saved invoice.
    RegisterFaktura();
    QDir().mkpath(home->file(QStringLiteral("archiv")));
    TRechnungsBeleg b;
    b.Periode = kPeriode;
    b.Datum = QDate(2024, 3, 5);
    b.Kunde = b.Rechnungsempfaenger = 10;
    b.Lagerabbuchen = false;
    TErfassungsZeile z;
    z.Artikel = z.ArtikelName = QStringLiteral("A1");
    z.Menge = 2;
    z.Preis = 10;
    b.Zeilen = {z};
    TRechnungsspeicherung s;
    // Two files are due from one save, the copy in the archive folder and the PDF for the mail;
    // both are checked below.
    s.Ausgabe.PdfArchiv = true;
    s.Ausgabe.PdfOrdner = home->file(QStringLiteral("archiv"));
    s.Mail = true;  // the mail PDF instead of the printer
    const auto e = SpeichereRechnung(b, s, {}, {}, Db(), 1);
    // Taken back before the first ASSERT, since a failing ASSERT leaves the test at once and the
    // registration would carry over into later tests.
    RegisterRechnungsausgabe({});
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->Ausgegeben);
    EXPECT_TRUE(QFileInfo::exists(home->file(QStringLiteral("archiv/20240101_RechnungNr_1.pdf"))));
    EXPECT_TRUE(PdfText(home->file(QStringLiteral("archiv/20240101_RechnungNr_1.pdf"))).contains(QStringLiteral("Huber GmbH")));
    EXPECT_TRUE(QFileInfo::exists(MailPdfDatei(baRechnung, 1)));
}


// A credit note keyed on the invoice page with payment slips switched on gets no slip, and the user is told
// so only after the save's commit: no message waits while the transaction holds its locks.
TEST_P(FakturaTest, TheSingleInvoiceSaveWithSlipsTellsAboutAMissingSlipAfterItsCommit) {
    RV_REQUIRE_DB(*tdb);
    // The slip template is put in place so that the slip is missing because of the credit amount
    // and not for want of a template.
    QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Zahlschein.rtm"), ReportTemplatePath(QStringLiteral("Zahlschein.rtm")));
    RegisterFaktura();
    // Stands in front of the fixture's prompt service: it notes for each prompt whether a
    // transaction is open at that moment, then passes the prompt on, so the expectations in
    // prompts still apply.
    struct TBeobachter : PromptService {
        PromptService* weiter = nullptr;
        QList<bool> imTransaktion;
        PromptAnswer Ask(const PromptRequest& r) override {
            imTransaktion << TTransaktion::InTransaction(MainDb());
            return weiter->Ask(r);
        }
    } beobachter;
    beobachter.weiter = SetPromptService(&beobachter);
    TRechnungsBeleg b;
    b.Periode = kPeriode;
    b.Datum = QDate(2024, 3, 5);
    b.Kunde = b.Rechnungsempfaenger = 10;
    TErfassungsZeile z;
    z.Artikel = z.ArtikelName = QStringLiteral("A1");
    z.Menge = 1;
    // One piece at -50 makes the invoice a credit, with nothing for the customer to pay in.
    z.Preis = -50;
    b.Zeilen = {z};
    TRechnungsspeicherung s;
    s.Mail = true;  // the mail PDF instead of the printer
    s.Ausgabe.Zahlschein = true;
    prompts->Expect(QStringLiteral("Für Rechnung Nr. 1 wird kein Zahlschein gedruckt"));
    const auto e = SpeichereRechnung(b, s, {}, {}, Db(), 1);
    // The observer is a local object, so the earlier service has to be back before an ASSERT can
    // leave the test; otherwise the prompt service would point to a destroyed object.
    SetPromptService(beobachter.weiter);
    RegisterRechnungsausgabe({});
    ASSERT_TRUE(e.has_value());
    // Comparing the whole list also checks the count: exactly one prompt, and no transaction open
    // when it came.
    EXPECT_EQ(beobachter.imTransaktion, QList<bool>{false});
    EXPECT_EQ(prompts->Remaining(), 0);

    // rolled back, the invoice is gone and so is the message about it
    TTransaktion t(Db());
    // The callback waits for the commit of the open transaction. The rollback drops it, so the
    // text must not turn up among the prompts.
    NachDemCommit(Db(), [] { ShowMessage(QStringLiteral("nie")); });
    t.Rollback();
    EXPECT_FALSE(prompts->SawText(QStringLiteral("nie")));
}

TEST_P(FakturaTest, InvoiceFromOneDeliveryNoteRefusesAnInvoicedNoteAndNumbersTheRestWithStatus50) {
    RV_REQUIRE_DB(*tdb);
    Lieferschein(1, 10, "A1", 1, 10);
    Lieferschein(1, 10, "B1", 2, 5);
    Lieferschein(2, 10, "A1", 1, 10);
    Lieferschein(3, 11, "A1", 1, 10);
    // One row of note 3 is already invoiced and one is open. That single row is enough to refuse
    // the whole note, and the open row keeps 0/40.
    Lieferschein(3, 11, "A1", 1, 10, {{"Status", 50}, {"Rechnung_nr", 99}, {"Periode_re", kPeriode}});
    TLieferscheinFaktura a;
    a.Firma = 1;
    a.RechnungsPeriode = kPeriode;
    a.LieferscheinPeriode = kPeriode;
    a.LieferscheinNummer = 3;
    a.Rechnungsdatum = QDate(2024, 3, 5);
    prompts->Expect(QStringLiteral("Lieferschein wurde bereits verrechnet!"));
    EXPECT_FALSE(RechnungAusLieferschein(a, Db()).has_value());
    EXPECT_EQ(Rechnung(3), (QStringList{"0/40", "99/50"}));

    a.LieferscheinNummer = 1;
    // Getting number 1 here also shows that the refused attempt on note 3 used up no number.
    EXPECT_EQ(RechnungAusLieferschein(a, Db()), std::optional<int>(1));
    EXPECT_EQ(Rechnung(1), (QStringList{"1/50", "1/50"}));
    // Note 2 belongs to the same customer and is open too, but only the note asked for is
    // invoiced.
    EXPECT_EQ(Rechnung(2), QStringList{"0/40"});
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sammelfakturen")), 0);
    // 10 x 1.2 for A1 plus 2 x 5 x 1.15 for B1 gives 12 + 11.50 = 23.50.
    EXPECT_NEAR(Gespeichert(1).rechnungsbetrag.toDouble(), 10 * 1.2 + 10 * 1.15, 0.001);
}

// Runs each test above once per database dialect, with the dialect in the test's name.
INSTANTIATE_TEST_SUITE_P(Dialekte, FakturaTest, AllDialects(), DialectParamName);

} // namespace
