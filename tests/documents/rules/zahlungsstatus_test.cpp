/*
 * Stores payment states on the rows of an invoice with SetzeZahlungsstatus and checks them twice,
 * through LeseZahlungsstatus and by reading single columns. The fixture gives each database test
 * the invoices 17 and 18 with their totals, which the VAT shares and the question about a low
 * payment are measured against. The tests at the end need no database: they check the question
 * itself, the way back from a status text to its number, and the open amount of a reminder. User
 * rights, price kind and default locale are shared state, set before use; the rights and the
 * locale are put back afterwards.
 */
#include "rechnung_testdaten.h"
#include "core/exceptions.h"
#include "documents/rules/zahlungsstatus.h"

#include <cmath>

namespace {

// Invoices of firm 1, period 20240101, stored with their totals (gross prices):
//   17  Lang KG, 120,00 of class A (20 % VAT) and 115,00 of class B (15 %): total 235,00, VAT A 20,00, B 15,00
//   18  Lang KG, a zero invoice
class ZahlungsstatusTest : public RechnungDbTest {
protected:
    // The base class prepares the database first. The price kind is set before the positions, and
    // the totals are stored only after the positions they add up. Without a database the set-up
    // ends early, and each test checks for one again with RV_REQUIRE_DB.
    void SetUp() override {
        RechnungDbTest::SetUp();
        Session().UserRights.fill(true);
        if (!tdb->Available())
            return;
        Session().CurrentPreisart = 1;
        Position(17, 1, 12, "A1", 1, 120);
        Position(17, 2, 12, "B1", 1, 115);
        SpeichereRechnungssummen(kPeriode, 17, Db(), 1);
        Position(18, 1, 12, "A1", 1, 0);
        SpeichereRechnungssummen(kPeriode, 18, Db(), 1);
    }
    void TearDown() override {
        // The rights belong to the shared session, so they are withdrawn again and do not carry
        // over into a later test.
        Session().UserRights.fill(false);
        RechnungDbTest::TearDown();
    }
    // The input for one status change. Unless a test says otherwise the payment counts as
    // unconfirmed. The fixed date is read back as ZahlungBis after a part payment and as BezahltAm
    // after "Bezahlt".
    TZahlungsstatusEingabe Eingabe(int status, double zahlbetrag = 0, double bereits = 0, bool bestaetigt = false) {
        TZahlungsstatusEingabe e;
        e.Status = status;
        e.Datum = QDate(2024, 4, 2);
        e.Zahlbetrag = zahlbetrag;
        e.BereitsBezahlt = bereits;
        e.BetragBestaetigt = bestaetigt;
        return e;
    }
    // One column of every row of the invoice.
    QVariantList Spalte(int nummer, const QString& spalte) {
        QVariantList werte;
        // A column name cannot be a bound parameter, so it is put into the text; the number is
        // bound. Sorting by ID keeps the values in the order the positions were stored: two for
        // invoice 17, one for 18.
        TQuery q(Db(), QStringLiteral("select %1 from Artikelpositionen where Firma = 1 and Rechnung_nr = :n order by "
                                      "ID_Artikelpositionen").arg(spalte));
        for (q.Param(QStringLiteral("n"), nummer).Open(); !q.Eof(); q.Next())
            werte << q.Field(spalte);
        return werte;
    }
    // Returns the message of the refusal, or an empty string if f went through, so a check for
    // part of the message also fails when nothing was refused. Exceptions of other types pass on
    // to the test framework.
    static QString Fehler(const std::function<void()>& f) {
        try {
            f();
        } catch (const ETestException& e) {
            return e.Message();
        }
        return QString();
    }
};

}  // namespace

TEST_P(ZahlungsstatusTest, PartPaymentIsStoredAsNumberAndShownInTheStatusText) {
    RV_REQUIRE_DB(*tdb);
    struct Fall {
        double bezahlt;
        const char* text;
    } faelle[] = {{150, "Teil bezahlt 150,00"}, {1234.5, "Teil bezahlt 1.234,50"}, {0.1, "Teil bezahlt 0,10"}};
    for (const Fall& f : faelle) {
        // The amount goes in as BereitsBezahlt, while Zahlbetrag stays 0. The result 2 matches the
        // two rows of invoice 17, both of which must carry the text.
        EXPECT_EQ(SetzeZahlungsstatus(kPeriode, 17, Eingabe(zsTeilBezahlt, 0, f.bezahlt), Db(), 1), 2);
        for (const QVariant& v : Spalte(17, QStringLiteral("ZahlungsStatus")))
            EXPECT_EQ(v.toString(), QString::fromUtf8(f.text));
        // read back from the number, not from the text whose thousands separator depends on the locale
        const TGespeicherterZahlungsstatus g = LeseZahlungsstatus(kPeriode, 17, Db(), 1);
        EXPECT_EQ(g.Status, zsTeilBezahlt) << f.text;
        EXPECT_DOUBLE_EQ(g.RechnungsbetragBezahlt, f.bezahlt) << f.text;
        EXPECT_EQ(g.ZahlungBis, QDate(2024, 4, 2));
        EXPECT_DOUBLE_EQ(g.Rechnungsbetrag, 235);
        EXPECT_EQ(g.Kundenname, QStringLiteral("Lang KG"));
    }
}

TEST_P(ZahlungsstatusTest, PaidStoresTheVatContainedInThePaymentPerClass) {
    RV_REQUIRE_DB(*tdb);
    struct Fall {
        int nummer;
        double zahlbetrag;
        double mwstA, mwstB;
    } faelle[] = {
        {17, 117.5, 10.00, 7.50},  // half the total (a confirmed write-off): half of each class's VAT
        {17, 100, 8.51, 6.38},     // 20 x 100 / 235 = 8,5106; 15 x 100 / 235 = 6,383
        {17, 235, 20.00, 15.00},
        {17, 240, 20.00, 15.00},   // 5,00 beyond the invoice (a reminder fee) carries none of its VAT
        {18, 50, 0, 0},            // a zero invoice: no VAT paid whatever the payment
    };
    for (const Fall& f : faelle) {
        // Confirmed in each case, because a payment below the total is refused otherwise. The
        // cases for invoice 17 overwrite one another: after 10,00 was stored for 117,50, the
        // payment of 100,00 must still give 8,51, so the share is taken from the VAT of the
        // invoice and not from the amount stored last.
        SetzeZahlungsstatus(kPeriode, f.nummer, Eingabe(zsBezahlt, f.zahlbetrag, 0, true), Db(), 1);
        const QVariantList a = Spalte(f.nummer, QStringLiteral("MWSTABetrag"));
        const QVariantList b = Spalte(f.nummer, QStringLiteral("MWSTBBetrag"));
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(a.isEmpty());
        for (int i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].toDouble(), f.mwstA, 1e-9) << f.zahlbetrag;
            EXPECT_NEAR(b[i].toDouble(), f.mwstB, 1e-9) << f.zahlbetrag;
        }
        // The invoices have no positions of classes C and D, so their VAT stays zero.
        for (const QString& c : {QStringLiteral("MWSTCBetrag"), QStringLiteral("MWSTDBetrag")})
            for (const QVariant& v : Spalte(f.nummer, c))
                EXPECT_EQ(v.toDouble(), 0.0);
        for (const QVariant& v : Spalte(f.nummer, QStringLiteral("Rechnungsbetrag_Bezahlt")))
            EXPECT_DOUBLE_EQ(v.toDouble(), f.zahlbetrag);
        const TGespeicherterZahlungsstatus g = LeseZahlungsstatus(kPeriode, f.nummer, Db(), 1);
        EXPECT_EQ(g.Status, zsBezahlt);
        EXPECT_EQ(g.BezahltAm, QDate(2024, 4, 2));
    }
}

TEST_P(ZahlungsstatusTest, StatesKeepTheColumnsTheyDoNotSet) {
    RV_REQUIRE_DB(*tdb);
    SetzeZahlungsstatus(kPeriode, 17, Eingabe(zsBezahlt, 100, 0, true), Db(), 1);
    TZahlungsstatusEingabe mahnung = Eingabe(zsLetzteMahnung);
    mahnung.Datum = QDate(2024, 5, 10);
    // The reminder moves ZahlungBis to 10 May, while the date and amount of the earlier payment
    // must survive.
    SetzeZahlungsstatus(kPeriode, 17, mahnung, Db(), 1);
    const TGespeicherterZahlungsstatus g = LeseZahlungsstatus(kPeriode, 17, Db(), 1);
    EXPECT_EQ(g.StatusText, QStringLiteral("letzte Mahnung"));
    EXPECT_EQ(g.ZahlungBis, QDate(2024, 5, 10));
    EXPECT_EQ(g.BezahltAm, QDate(2024, 4, 2));
    EXPECT_DOUBLE_EQ(g.RechnungsbetragBezahlt, 100);
}

TEST_P(ZahlungsstatusTest, TheNoteFillsOnlyRowsWithoutOne) {
    RV_REQUIRE_DB(*tdb);
    // Only the first of the two rows gets a note, so one call shows both outcomes: the first row
    // keeps its note, the second takes the new one, cut from 200 to 150 characters.
    TQuery(Db(), QStringLiteral("update Artikelpositionen set Hinweis = 'Ratenzahlung vereinbart' where Rechnung_nr = 17 and "
                                "Position_X = 1")).ExecSQL();
    TZahlungsstatusEingabe e = Eingabe(zsMahnung1);
    e.Hinweis = QString(200, QLatin1Char('x'));
    SetzeZahlungsstatus(kPeriode, 17, e, Db(), 1);
    EXPECT_EQ(Spalte(17, QStringLiteral("Hinweis")),
              (QVariantList{QStringLiteral("Ratenzahlung vereinbart"), QString(150, QLatin1Char('x'))}));
    // a blank note changes nothing
    e.Hinweis = QStringLiteral("   ");
    SetzeZahlungsstatus(kPeriode, 17, e, Db(), 1);
    EXPECT_EQ(Spalte(17, QStringLiteral("Hinweis")).last().toString(), QString(150, QLatin1Char('x')));
}

TEST_P(ZahlungsstatusTest, RefusesBeforeWritingAnything) {
    RV_REQUIRE_DB(*tdb);
    // -1 stands for no state chosen, the same value ZahlungsStatusAusText gives for a text it does
    // not know.
    EXPECT_EQ(Fehler([&] { SetzeZahlungsstatus(kPeriode, 17, Eingabe(-1), Db(), 1); }),
              QStringLiteral("Sie haben keinen Mahnstatus/Rechnungsstatus ausgewählt!"));
    EXPECT_TRUE(Fehler([&] { SetzeZahlungsstatus(kPeriode, 99, Eingabe(zsMahnung1), Db(), 1); }).contains(QStringLiteral("99")));
    // closing a claim needs the invoice right; reminders do not
    Session().UserRights[brRE_Erfassung] = false;
    // 235 is the full total, so a missing confirmation cannot be the reason for the refusal; the
    // message must speak of the right.
    for (int status : {int(zsBezahlt), int(zsUneinbringbar)})
        EXPECT_TRUE(Fehler([&] { SetzeZahlungsstatus(kPeriode, 17, Eingabe(status, 235), Db(), 1); }).contains(QStringLiteral("Berechtigung")));
    // Still empty after all the refusals above, so none of them left a status behind on invoice
    // 17.
    for (const QVariant& v : Spalte(17, QStringLiteral("ZahlungsStatus")))
        EXPECT_TRUE(v.toString().isEmpty());
    EXPECT_EQ(SetzeZahlungsstatus(kPeriode, 17, Eingabe(zsMahnung2), Db(), 1), 2);
}

// After a part payment of 100,00 on 235,00, "Bezahlt" takes the whole amount paid: the whole invoice is
// stored without a question; the remainder alone (135,00) or a cash discount is stored only once confirmed,
// and until then nothing is written.
TEST_P(ZahlungsstatusTest, PaidBelowTheTotalIsStoredOnlyOnceConfirmed) {
    RV_REQUIRE_DB(*tdb);
    // The cash discount leaves 98 % of the total: 235 x 0,98 = 230,30, and with it 20 x 0,98 =
    // 19,60 and 15 x 0,98 = 14,70 of VAT.
    struct Fall {
        const char* was;
        double zahlbetrag;
        bool frage;  // refused without confirmation
        double mwstA, mwstB;
    } faelle[] = {
        {"whole amount", 235, false, 20.00, 15.00},
        {"remainder only", 135, true, 11.49, 8.62},      // 20 x 135 / 235 = 11,489; 15 x 135 / 235 = 8,617
        {"cash discount 2 %", 230.30, true, 19.60, 14.70},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Puts the invoice back to a part payment of 100,00, since the case before left it paid.
        SetzeZahlungsstatus(kPeriode, 17, Eingabe(zsTeilBezahlt, 0, 100), Db(), 1);
        const TGespeicherterZahlungsstatus vorher = LeseZahlungsstatus(kPeriode, 17, Db(), 1);
        EXPECT_DOUBLE_EQ(vorher.BisherBezahlt(), 100);
        // The question and the refusal below must agree: whatever raises a question is not stored
        // without confirmation.
        EXPECT_EQ(ZahlbetragFrage(f.zahlbetrag, vorher.Rechnungsbetrag, vorher.BisherBezahlt()).isEmpty(), !f.frage);
        if (f.frage) {
            EXPECT_TRUE(Fehler([&] { SetzeZahlungsstatus(kPeriode, 17, Eingabe(zsBezahlt, f.zahlbetrag), Db(), 1); })
                            .contains(QStringLiteral("nicht bestätigt")));
            EXPECT_EQ(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText, QStringLiteral("Teil bezahlt 100,00"));
        }
        // Confirms only where a question was raised, so the whole amount has to go through
        // unconfirmed.
        SetzeZahlungsstatus(kPeriode, 17, Eingabe(zsBezahlt, f.zahlbetrag, 0, f.frage), Db(), 1);
        const TGespeicherterZahlungsstatus g = LeseZahlungsstatus(kPeriode, 17, Db(), 1);
        EXPECT_EQ(g.Status, zsBezahlt);
        EXPECT_DOUBLE_EQ(g.RechnungsbetragBezahlt, f.zahlbetrag);
        EXPECT_DOUBLE_EQ(g.BisherBezahlt(), 0);  // once paid, nothing is a part payment any more
        for (const QVariant& v : Spalte(17, QStringLiteral("MWSTABetrag")))
            EXPECT_NEAR(v.toDouble(), f.mwstA, 1e-9);
        for (const QVariant& v : Spalte(17, QStringLiteral("MWSTBBetrag")))
            EXPECT_NEAR(v.toDouble(), f.mwstB, 1e-9);
    }
}

// Runs each test of the fixture once per dialect; the plain tests below run once.
INSTANTIATE_TEST_SUITE_P(Dialekte, ZahlungsstatusTest, AllDialects(), DialectParamName);

// The question names the amount, the invoice, what was part-paid before (with the sum the owner may have
// meant) and the difference; no question once the amount covers the invoice, compared in cents.
TEST(Zahlungsstatus, ThePaymentQuestion) {
    // The expected parts of the question use a decimal comma and a point for thousands, so the
    // locale is fixed here and set back at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Fall {
        // 543,334 is 543,33 in cents and raises no question. For 348,33 after 200,00 the sum
        // perhaps meant is 548,33, and the difference 543,33 - 348,33 = 195,00 leaves the part
        // payment out.
        double zahlbetrag, rechnung, bisher;
        QStringList enthaelt;  // empty: no question
    } faelle[] = {
        {543.33, 543.33, 200, {}},
        {543.334, 543.33, 0, {}},
        {600, 543.33, 0, {}},
        {0, 0, 0, {}},                // a zero invoice
        {-10, -10, 0, {}},            // a cancellation
        {543.32, 543.33, 0, {"543,32", "543,33", "0,01", "Skonto oder Abschreibung"}},
        {348.33, 543.33, 200, {"348,33", "543,33", "teilbezahlten 200,00", "548,33", "195,00"}},
        {1000, 1234.5, 0, {"1.000,00", "1.234,50", "234,50"}},
    };
    for (const Fall& f : faelle) {
        const QString frage = ZahlbetragFrage(f.zahlbetrag, f.rechnung, f.bisher);
        SCOPED_TRACE(frage.toStdString());
        EXPECT_EQ(frage.isEmpty(), f.enthaelt.isEmpty()) << f.zahlbetrag;
        for (const QString& teil : f.enthaelt)
            EXPECT_TRUE(frage.contains(teil)) << teil.toStdString();
        // The earlier part payment is mentioned only if there was one and a question is asked at
        // all.
        EXPECT_EQ(frage.contains(QStringLiteral("teilbezahlt")), !f.enthaelt.isEmpty() && f.bisher != 0);
    }
    QLocale::setDefault(QLocale::c());
}

TEST(Zahlungsstatus, TextsAndLetterAmounts) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A part payment is recognised with or without its amount; an empty text and "bezahlt" alone
    // give -1.
    struct Fall {
        const char* text;
        int status;
    } texte[] = {{"Keine Zahlung", zsKeineZahlung}, {"Mahnung Nr 1", zsMahnung1}, {"letzte Mahnung", zsLetzteMahnung},
                 {"Teil bezahlt 1.234,56", zsTeilBezahlt}, {"Teil bezahlt", zsTeilBezahlt}, {"Uneinbringbar", zsUneinbringbar},
                 {"", -1}, {"bezahlt", -1}};
    for (const Fall& f : texte)
        EXPECT_EQ(ZahlungsStatusAusText(QString::fromUtf8(f.text)), f.status) << f.text;

    // The open amount is invoice, fees and interest less what was paid: 1234,50 + 10 + 5 - 100 =
    // 1149,50. With factor 2 it is (50 + 1,25) x 2 = 102,50.
    struct Betraege {
        double rechnung, spesen, zinsen, bezahlt, faktor, forderung;
    } betraege[] = {
        {1234.5, 10, 5, 100, 1, 1149.5},
        {99.999, 0, 0, 0, 1, 100.0},   // each part in cents first
        {50, 1.25, 0, 0, 2, 102.5},   // fees and total in the recipient's currency
        {100, 0, 0, 100, 1, 0},
    };
    for (const Betraege& b : betraege)
        EXPECT_NEAR(Mahnbetraege(b.rechnung, b.spesen, b.zinsen, b.bezahlt, b.faktor).OffeneForderung, b.forderung, 1e-9);
    QLocale::setDefault(QLocale::c());
}
