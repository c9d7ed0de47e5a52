/*
 * Checks the bookkeeping export of invoices on two levels. The RzlZeilen tests hand invoice
 * records straight to BuildRzlBuchungen and RzlFall and compare the resulting lines field by
 * field, without a database. The RzlExportTest tests store invoices and settings first, then call
 * RzlExportieren and look at the file, its path and its behaviour on errors. Expected lines are
 * put together by Zeile and Grund from numbered fields, so a case names only what sets it apart.
 * Settings must be stored before LeseRechnungsexportEinstellungen is called, since its result is
 * what the export receives.
 */
#include "exchange/rzlexport.h"

#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/datenaustausch.h"
#include "exchange_testdaten.h"

namespace {

// ---- the lines of one invoice ----

// A line as the accounting program reads it: 32 fields, each followed by ";". `felder` sets fields by number.
QString Zeile(const std::map<int, QString>& felder) {
    // Field numbers run from 1 to 32, the list from 0 to 31. join() puts 31 separators between the
    // fields, and the one added at the end closes field 32.
    QStringList f(32);
    for (const auto& [nr, wert] : felder)
        f[nr - 1] = wert;
    return f.join(QLatin1Char(';')) + QLatin1Char(';');
}
// The fields every line of invoice 7 of customer 11 dated 05.03.2024 has, and zero amounts.
std::map<int, QString> Grund(std::map<int, QString> felder) {
    const std::map<int, QString> grund{{3, "7"},   {4, "05032024"}, {6, "EUR"}, {7, "0,00"}, {8, "0,00"}, {9, "0,00"},
                                       {11, "0,00"}, {12, "0,00"},    {13, "0"},   {14, "AR"},  {15, "7"},   {16, "1"}};
    // emplace() leaves an existing key alone, so the fields of the case win over the defaults: a
    // field 7 of "100,00" isn't reset to "0,00".
    for (const auto& [nr, wert] : grund)
        felder.emplace(nr, wert);
    return felder;
}

// Makes the invoice that Grund describes; net and VAT per class are left to the caller. The
// currency FW is set even at factor 1, where the expected lines have no currency fields, so the
// cases also show that the currency name alone doesn't bring them in.
TRzlRechnung Rechnung(int mwst, int innerGem, int mahnung, double betrag, double umrechnung = 1) {
    TRzlRechnung r;
    r.Kunde = 11;
    r.Rechnung_nr = 7;
    r.Rechnungsdatum = QDate(2024, 3, 5);
    r.Rechnungsbetrag = betrag;
    r.MWST = mwst;
    r.InnerGemLieferung = innerGem;
    r.Mahnung = mahnung;
    r.UIDNummer = QStringLiteral("DE123456789");
    r.Waehrung = QStringLiteral("FW");
    r.Umrechnung = umrechnung;
    return r;
}

// The expected lines show which account serves which case: 4120 domestic, 4101 export, 4155
// intra-EU delivery, 4106 construction service.
const TRzlKonten kKonten{QStringLiteral("4120"), QStringLiteral("4101"), QStringLiteral("4155"), QStringLiteral("4106")};
// Class A has 20 % and class C 13 %, the values that return in field 17 of the domestic lines.
const TMwstSaetze kSaetze{true, 20, 10, 13, 0};

struct TRzlFallZeilen {
    const char* name;
    TRzlRechnung rechnung;
    QStringList zeilen;
};

// Sets a German default locale, to go with the decimal commas of the expected amounts. The default
// holds for the whole process, so TearDown puts the C locale back for whatever runs next in it.
class RzlZeilen : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        RvTest::TearDown();
    }
};

TEST_F(RzlZeilen, EachCaseBooksItsLinesFieldByField) {
    // The invoices used by the domestic cases. Their booked amounts come from net and VAT of the
    // class: 100 and 20 in class A give 120,00 on the customer's side, 50 and 6.5 in class C give
    // 56,50.
    TRzlRechnung inlandAC = Rechnung(1, 0, 0, 174.5);
    inlandAC.Netto = {100, 0, 50, 0};
    inlandAC.Mwst = {20, 0, 6.5, 0};
    TRzlRechnung storno = inlandAC;
    // Status 52 marks the cancellation, which keeps its minus signs. The same negative amounts
    // without it are booked as a credit note, with status 50 as well as with the status left unset
    // in gutschriftFremd.
    storno.Status = 52;
    storno.Rechnungsbetrag = -174.5;
    storno.Netto = {-100, 0, -50, 0};
    storno.Mwst = {-20, 0, -6.5, 0};
    TRzlRechnung gutschrift = storno;
    gutschrift.Status = 50;
    TRzlRechnung inlandFremd = Rechnung(1, 0, 0, 12, 1.5);
    inlandFremd.Netto = {10, 0, 0, 0};
    inlandFremd.Mwst = {2, 0, 0, 0};
    TRzlRechnung gutschriftFremd = inlandFremd;
    gutschriftFremd.Rechnungsbetrag = -12;
    gutschriftFremd.Netto = {-10, 0, 0, 0};
    gutschriftFremd.Mwst = {-2, 0, 0, 0};
    TRzlRechnung ohneNetto = Rechnung(1, 0, 0, 0);

    // Builds the two mirrored lines of a non-domestic booking: the accounts change places, and the
    // amount stands in field 7 of the first line and in field 8 of the second. mehr1 and mehr2 are
    // applied last and replace fields already set, so "2" for field 17 overrides the "1" given
    // here.
    const auto exportZeilen = [](const QString& k1, const QString& k2, const QString& betrag, const QString& text24,
                                 const std::map<int, QString>& mehr1 = {}, const std::map<int, QString>& mehr2 = {}) {
        std::map<int, QString> a{{1, k1}, {2, k2}, {7, betrag}, {17, "1"}, {18, "2"}, {19, "0"}, {20, "1"}, {24, text24}};
        std::map<int, QString> b{{1, k2}, {2, k1}, {8, betrag}, {17, "1"}, {18, "2"}, {19, "0"}, {20, "1"}, {24, text24}};
        for (const auto& [nr, w] : mehr1)
            a[nr] = w;
        for (const auto& [nr, w] : mehr2)
            b[nr] = w;
        return QStringList{Zeile(Grund(a)), Zeile(Grund(b))};
    };
    const std::map<int, QString> inland{{17, "20"}, {18, "2"}, {19, "0"}, {20, "1"}};
    // Merges two field sets. On a shared number the second set wins, the reverse of what Grund
    // does.
    const auto mit = [](std::map<int, QString> a, const std::map<int, QString>& b) {
        for (const auto& [nr, w] : b)
            a[nr] = w;
        return a;
    };
    const std::map<int, QString> inlandC{{17, "13"}, {18, "2"}, {19, "0"}, {20, "1"}};

    // Amounts are stored in euro, and the foreign ones are the product with the factor: 100 × 1.5
    // = 150,00 for the export, 12 × 1.5 = 18,00 and 10 × 1.5 = 15,00 for the domestic invoice. In
    // the domestic lines the customer's account carries the gross amount, the revenue account the
    // net amount with the VAT in field 9. A credit note puts the revenue account first and makes
    // net and gross positive, while its VAT keeps the minus sign.
    const std::vector<TRzlFallZeilen> faelle = {
        {"export in a currency of factor 1.5, 100 stored (150 printed): 100,00 in field 7, 150,00 in field 11",
         Rechnung(0, 0, 0, 100, 1.5),
         exportZeilen("11", "4101", "100,00", "Export", {{10, "FW"}, {11, "150,00"}}, {{10, "FW"}, {12, "150,00"}})},
        {"export credit note: the revenue account first, positive amounts", Rechnung(0, 0, 0, -100),
         exportZeilen("4101", "11", "100,00", "Gutschrift Export")},
        {"export cancellation keeps its signs and the order", [] {
             // Rechnung() takes no status, so the case sets it on a copy of its own.
             TRzlRechnung r = Rechnung(0, 0, 0, -100);
             r.Status = 52;
             return r;
         }(),
         exportZeilen("11", "4101", "-100,00", "Storno AR Export")},
        {"intra-EU delivery with the VAT number in field 26, also when flagged construction too", Rechnung(0, 1, 1, 80),
         exportZeilen("11", "4155", "80,00", "Innergem. Lieferung", {{17, "2"}, {26, "DE123456789"}}, {{17, "2"}, {26, "DE123456789"}})},
        {"construction service in a foreign currency: no currency fields", Rechnung(0, 0, 1, 80, 1.5),
         exportZeilen("11", "4106", "80,00", "Bauleistung", {{19, "14"}, {26, "DE123456789"}}, {{19, "14"}, {26, "DE123456789"}})},
        {"domestic classes A and C: A first, A second, C first, C second", inlandAC,
         {Zeile(Grund(mit(inland, {{1, "11"}, {2, "4120"}, {7, "120,00"}, {24, "Ausgangsrechnung mit"}, {25, "Gegenbuchung"}}))),
          Zeile(Grund(mit(inland, {{1, "4120"}, {2, "11"}, {8, "100,00"}, {9, "20,00"}, {24, "Ausgangsrechnung mit"}, {25, "Gegenbuchung"}}))),
          Zeile(Grund(mit(inlandC, {{1, "11"}, {2, "4120"}, {7, "56,50"}, {24, "Ausgangsrechnung mit"}, {25, "Gegenbuchung"}}))),
          Zeile(Grund(mit(inlandC, {{1, "4120"}, {2, "11"}, {8, "50,00"}, {9, "6,50"}, {24, "Ausgangsrechnung mit"}, {25, "Gegenbuchung"}})))}},
        {"domestic cancellation books like an invoice with its signs, field 25 empty", storno,
         {Zeile(Grund(mit(inland, {{1, "11"}, {2, "4120"}, {7, "-120,00"}, {24, "Storno AR"}}))),
          Zeile(Grund(mit(inland, {{1, "4120"}, {2, "11"}, {8, "-100,00"}, {9, "-20,00"}, {24, "Storno AR"}}))),
          Zeile(Grund(mit(inlandC, {{1, "11"}, {2, "4120"}, {7, "-56,50"}, {24, "Storno AR"}}))),
          Zeile(Grund(mit(inlandC, {{1, "4120"}, {2, "11"}, {8, "-50,00"}, {9, "-6,50"}, {24, "Storno AR"}})))}},
        {"domestic credit note", gutschrift,
         {Zeile(Grund(mit(inland, {{1, "4120"}, {2, "11"}, {7, "100,00"}, {9, "-20,00"}, {24, "Gutschrift mit"}, {25, "Gegenbuchung"}}))),
          Zeile(Grund(mit(inland, {{1, "11"}, {2, "4120"}, {8, "120,00"}, {24, "Gutschrift mit"}, {25, "Gegenbuchung"}}))),
          Zeile(Grund(mit(inlandC, {{1, "4120"}, {2, "11"}, {7, "50,00"}, {9, "-6,50"}, {24, "Gutschrift mit"}, {25, "Gegenbuchung"}}))),
          Zeile(Grund(mit(inlandC, {{1, "11"}, {2, "4120"}, {8, "56,50"}, {24, "Gutschrift mit"}, {25, "Gegenbuchung"}})))}},
        {"domestic in a foreign currency", inlandFremd,
         {Zeile(Grund(mit(inland, {{1, "11"}, {2, "4120"}, {7, "12,00"}, {10, "FW"}, {11, "18,00"}, {24, "Ausgangsrechnung mit"},
                                   {25, "Gegenbuchung FW"}}))),
          Zeile(Grund(mit(inland, {{1, "4120"}, {2, "11"}, {8, "10,00"}, {9, "2,00"}, {10, "FW"}, {12, "15,00"}, {24, "Ausgangsrechnung mit"},
                                   {25, "Gegenbuchung FW"}})))}},
        {"domestic credit note in a foreign currency", gutschriftFremd,
         {Zeile(Grund(mit(inland, {{1, "4120"}, {2, "11"}, {7, "10,00"}, {9, "-2,00"}, {10, "FW"}, {11, "18,00"}, {24, "Gutschrift mit"},
                                   {25, "Gegenbuchung FW"}}))),
          Zeile(Grund(mit(inland, {{1, "11"}, {2, "4120"}, {8, "12,00"}, {10, "FW"}, {12, "15,00"}, {24, "Gutschrift mit"},
                                   {25, "Gegenbuchung FW"}})))}},
        {"no VAT but construction flag 2: domestic, no net in any class: one empty line", Rechnung(0, 0, 2, 0), {QString()}},
        {"domestic with all nets 0: one empty line", ohneNetto, {QString()}},
    };
    for (const TRzlFallZeilen& f : faelle) {
        SCOPED_TRACE(f.name);
        // Splitting an empty text yields one empty string, which is why the cases without any net
        // expect a single QString(). A line break after the last line would add an empty entry and
        // fail the comparison.
        EXPECT_EQ(BuildRzlBuchungen(f.rechnung, kKonten, kSaetze).split(QStringLiteral("\r\n")), f.zeilen);
    }
}

// The accountant's reference booking, byte for byte: customer 4711, invoice 17 of 05.03.2024, class A with a
// net of 100.00 and 20.00 VAT.
TEST_F(RzlZeilen, AnInvoiceOfClassAGivesTheAccountantsTwoLinesExactly) {
    // Built by hand with the tax flag, status and factor left at their defaults, so the test also
    // holds those to a domestic invoice in euro.
    TRzlRechnung r;
    r.Kunde = 4711;
    r.Rechnung_nr = 17;
    r.Rechnungsdatum = QDate(2024, 3, 5);
    r.Rechnungsbetrag = 120;
    r.Netto = {100, 0, 0, 0};
    r.Mwst = {20, 0, 0, 0};
    // Compared as one literal, without Zeile and Grund, so that a mistake in those helpers can't
    // hide one in the export.
    EXPECT_EQ(BuildRzlBuchungen(r, kKonten, kSaetze),
              QStringLiteral("4711;4120;17;05032024;;EUR;120,00;0,00;0,00;;0,00;0,00;0;AR;17;1;20;2;0;1;;;;"
                             "Ausgangsrechnung mit;Gegenbuchung;;;;;;;;\r\n"
                             "4120;4711;17;05032024;;EUR;0,00;100,00;20,00;;0,00;0,00;0;AR;17;1;20;2;0;1;;;;"
                             "Ausgangsrechnung mit;Gegenbuchung;;;;;;;;"));
}

TEST_F(RzlZeilen, CasesAreDecidedInTheirOrder) {
    // The three flags of an invoice and the case they must lead to.
    struct TFall {
        int mwst, innerGem, mahnung;
        TRzlFall fall;
    };
    // The combinations fix the precedence: the tax flag beats everything (1, 1, 1 is Inland), then
    // intra-EU delivery beats construction (0, 1, 1 is EULieferung). Only the value 1 in mahnung
    // means construction, as 0, 0, 2 falls back to Inland.
    const TFall faelle[] = {
        {1, 0, 0, TRzlFall::Inland},      {0, 0, 0, TRzlFall::Export},      {0, 1, 0, TRzlFall::EULieferung},
        {0, 0, 1, TRzlFall::Bauleistung}, {0, 1, 1, TRzlFall::EULieferung}, {0, 0, 2, TRzlFall::Inland},
        {1, 1, 1, TRzlFall::Inland},
    };
    for (const TFall& f : faelle)
        EXPECT_EQ(RzlFall(Rechnung(f.mwst, f.innerGem, f.mahnung, 1)), f.fall) << f.mwst << f.innerGem << f.mahnung;
}

// ---- the export over the stored invoices ----

class RzlExportTest : public ExchangeDbTest {
protected:
    // Stores the invoices shared by the database tests. Without a database it stops after the base
    // set-up, and the tests themselves deal with that through RV_REQUIRE_DB.
    void SetUp() override {
        ExchangeDbTest::SetUp();
        if (!tdb->Available())
            return;
        Einstellung("ed_pfadrzl", Ordner(QStringLiteral("rzl")));
        // March: domestic A and C for customer 10, an export in the currency of factor 1.5 (printed total 150),
        // an intra-EU delivery, a construction service; April: a domestic credit note.
        Rechnung(1, 1, 10, {{"A1", 1, 100}, {"C1", 1, 50}});
        Rechnung(1, 2, 11, {{"A1", 1, 100}});
        Rechnung(1, 3, 12, {{"B1", 2, 40}});
        Rechnung(1, 4, 13, {{"A1", 1, 80}});
        // The only invoice outside March: the export of the month must leave it out, the one of
        // the year must contain it.
        Rechnung(1, 5, 10, {{"A1", 1, -50}}, {{"Rechnungsdatum", QDateTime(QDate(2024, 4, 2), QTime(0, 0))}});
        // Carries the number 1 like an invoice of firm 1, so a query that ignored the firm would
        // bring foreign lines into the reference comparison.
        Rechnung(2, 1, 20, {{"A1", 1, 10}});  // another firm
    }
    // An order for firm 1 in 2024. The index selects the period, 0 being the whole year, while the
    // text goes into the file name; the two aren't derived from each other, so the caller has to
    // pass a matching pair.
    TRzlAuftrag Auftrag(int monat, const char* text) {
        TRzlAuftrag a;
        a.Firma = 1;
        a.JahrText = QStringLiteral("2024");
        a.MonatIndex = monat;
        a.MonatText = QString::fromUtf8(text);
        return a;
    }
};

// Adds nothing, but a suite of its own can be instantiated with other parameters: the reference
// files are compared on every dialect, the remaining tests run on SQLite alone.
class RzlExportDialekteTest : public RzlExportTest {};

TEST_P(RzlExportDialekteTest, TheMonthAndTheYearGoToTheirFilesLineForLine) {
    RV_REQUIRE_DB(*tdb);
    const std::optional<QString> maerz = RzlExportieren(Auftrag(3, "März"), LeseRechnungsexportEinstellungen(), Db());
    ASSERT_TRUE(maerz.has_value());
    EXPECT_EQ(*maerz, Ordner(QStringLiteral("rzl")) + QStringLiteral("/2024_März_RZL_Export.csv"));
    // One reference file serves all dialects, so the order of the lines may not depend on the
    // database.
    VergleicheMitGolden(DateiInhalt(*maerz), QStringLiteral("rzl_2024_maerz.csv"));
    const std::optional<QString> jahr = RzlExportieren(Auftrag(0, "Alle"), LeseRechnungsexportEinstellungen(), Db());
    ASSERT_TRUE(jahr.has_value());
    EXPECT_EQ(*jahr, Ordner(QStringLiteral("rzl")) + QStringLiteral("/2024_Alle_RZL_Export.csv"));
    VergleicheMitGolden(DateiInhalt(*jahr), QStringLiteral("rzl_2024_alle.csv"));
}

TEST_P(RzlExportTest, TheExportLineHoldsTheEuroAmountAndTheForeignOne) {
    RV_REQUIRE_DB(*tdb);
    const std::optional<QString> datei = RzlExportieren(Auftrag(3, "März"), LeseRechnungsexportEinstellungen(), Db());
    ASSERT_TRUE(datei.has_value());
    const QList<QByteArray> zeilen = DateiInhalt(*datei).split('\n');
    QList<QByteArray> export_;
    for (const QByteArray& z : zeilen)
        if (z.contains(";Export;"))
            export_ << z;
    // Only invoice 2 is an export, and it is booked in two lines.
    ASSERT_EQ(export_.size(), 2);
    // Indexes are one below the field numbers: 6, 9 and 10 are the fields 7, 10 and 11, here
    // 100,00 and its product with the factor 1.5.
    const QList<QByteArray> felder = export_.at(0).split(';');
    EXPECT_EQ(felder.at(6), "100,00");
    EXPECT_EQ(felder.at(9), "FW");
    EXPECT_EQ(felder.at(10), "150,00");
}

TEST_P(RzlExportTest, Field17IsTheRateOfTheInvoicesDateAndTheAccountsAreSettings) {
    RV_REQUIRE_DB(*tdb);
    uhr->Set(QDateTime(QDate(2024, 9, 15), QTime(10, 0)));  // class A is 19 % today, 20 % on the invoices' date
    // The blanks around the number must be gone in the file, where exactly "4000" is expected.
    Einstellung("ed_GegenKontoInland", QStringLiteral(" 4000 "));
    const std::optional<QString> datei = RzlExportieren(Auftrag(3, "März"), LeseRechnungsexportEinstellungen(), Db());
    ASSERT_TRUE(datei.has_value());
    // The first line books class A of a domestic invoice, so index 1 holds the domestic account
    // and index 16, field 17, the VAT rate.
    const QList<QByteArray> erste = DateiInhalt(*datei).split('\n').at(0).split(';');
    EXPECT_EQ(erste.at(1), "4000");
    EXPECT_EQ(erste.at(16), "20");
}

// A fresh installation: the invoice page proposes the program's folder "Sonstiges" and stores it, no folder
// of that name exists yet. The export makes it and books the month; a folder the user typed is never made.
TEST_P(RzlExportTest, TheProposedFolderIsMadeOnFirstUseATypedOneIsNot) {
    RV_REQUIRE_DB(*tdb);
    const QString vorschlag = ProgramFolder() + kSonstigesVorschlag;
    // If the folder existed already, the test couldn't show that the export creates it.
    ASSERT_FALSE(QFileInfo::exists(vorschlag));
    struct TFall {
        const char* name;
        QString pfad;  // as stored by the page
        bool exportiert;
    } const faelle[] = {
        {"the stored proposal", vorschlag, true},
        {"the proposal with a trailing slash", vorschlag + QLatin1Char('/'), true},
        {"nothing stored", QString(), true},
        {"a typed folder that is not there", home->file(QStringLiteral("Buchhaltung/Exporte")), false},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Removed before every case, as an earlier one has created it; otherwise only the first
        // would prove anything.
        QDir(vorschlag).removeRecursively();
        Einstellung("ed_pfadrzl", f.pfad);
        if (!f.exportiert) {
            EXPECT_THROW(RzlExportieren(Auftrag(3, "März"), LeseRechnungsexportEinstellungen(), Db()), EDatencheck);
            // Besides refusing, the export must not leave the typed folder behind.
            EXPECT_FALSE(QFileInfo::exists(f.pfad));
            continue;
        }
        const std::optional<QString> datei = RzlExportieren(Auftrag(3, "März"), LeseRechnungsexportEinstellungen(), Db());
        ASSERT_TRUE(datei.has_value());
        // The same path is expected for all three spellings, so a trailing slash in the setting
        // must not double the one before the file name.
        EXPECT_EQ(*datei, vorschlag + QStringLiteral("/2024_März_RZL_Export.csv"));
        VergleicheMitGolden(DateiInhalt(*datei), QStringLiteral("rzl_2024_maerz.csv"));
    }
}

TEST_P(RzlExportTest, AFailedExportNamesItsErrorAndReportsNoSuccess) {
    RV_REQUIRE_DB(*tdb);
    Einstellung("ed_pfadrzl", home->file(QStringLiteral("fehlt")));
    // Caught by hand because the wording of the message matters here, which EXPECT_THROW wouldn't
    // check.
    try {
        RzlExportieren(Auftrag(3, "März"), LeseRechnungsexportEinstellungen(), Db());
        ADD_FAILURE() << "exported";
    } catch (const EDatencheck& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Exportpfad existiert nicht !"));
    }
    // The blank path is put into the settings after they are read. An empty stored path leads to
    // the proposed folder, as the test before shows, whereas a blank in the settings handed over
    // is refused.
    EXPECT_THROW(RzlExportieren(Auftrag(3, "März"), []{ auto e = LeseRechnungsexportEinstellungen(); e.PfadRzl = QStringLiteral(" "); return e; }(), Db()),
                 EDatencheck);
    TRzlAuftrag kaputt = Auftrag(3, "März");
    kaputt.JahrText = QStringLiteral("20x4");
    // Points to the rzl folder again, so that the malformed year is what makes the next call fail,
    // not the missing folder.
    Einstellung("ed_pfadrzl", Ordner(QStringLiteral("rzl")));
    EXPECT_THROW(RzlExportieren(kaputt, LeseRechnungsexportEinstellungen(), Db()), ETestException);

    // An error while the lines are written: the exporter tells it, the file is not left half written.
    struct TAbbruch : TFortschritt {
        void Start(const QString&) override {}
        void Status(const QString&) override {}
        void Total(int) override {}
        void Step(int n) override {
            if (n == 2)
                throw EDatencheck(QStringLiteral("Datenträger voll"));
        }
        void Finish() override {}
    } abbruch;
    TRzlAuftrag a = Auftrag(3, "März");
    a.Fortschritt = &abbruch;
    // Registered before the call, because an error during writing is shown to the user and the
    // export then returns no path, unlike the conditions above, which throw to the caller.
    prompts->Expect(QStringLiteral("Datenträger voll"));
    EXPECT_FALSE(RzlExportieren(a, LeseRechnungsexportEinstellungen(), Db()).has_value());
    // Hidden entries are listed too, so a leftover temporary file with a hidden name would also be
    // noticed. No export has succeeded in this test before, so the folder has to be empty.
    EXPECT_TRUE(QDir(Ordner(QStringLiteral("rzl"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RzlExportDialekteTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(SQLite, RzlExportTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
