#include "reports/finanzen.h"

#include "core/exceptions.h"
#include "support/rulesdb.h"

#include <QTime>

namespace {
// Invoices of firm 1 as position rows (the header repeated on each), customers and countries.
class FinanzenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow(Db(), "Laender", {{"Land", 40}, {"Name_LA", "Österreich"}});
        InsertRow(Db(), "Laender", {{"Land", 276}, {"Name_LA", "Deutschland"}});
        Kunde(10, "Inland GmbH", 0, 40);
        Kunde(11, "EU Handel AG", 1, 276);
        Kunde(12, "Ohne Kennzeichen", QVariant(), 40);  // the intra-community flag never set
    }
    void Kunde(int nr, const QString& name, const QVariant& innerGem, int land) {
        InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", nr}, {"Name_KU", name}, {"InnerGemLieferung", innerGem}, {"Land", land}});
    }
    // One invoice of `positionen` rows; `bezahltAm` null for an unpaid one.
    void Rechnung(int nr, int kunde, double betrag, double mwstA, const QString& status, const QDate& datum,
                  const QDate& bezahltAm = {}, int positionen = 2, int empfaenger = -1, int firma = 1) {
        for (int i = 0; i < positionen; ++i) {
            InsertRow(Db(), "Artikelpositionen",
                      {{"ID_Artikelpositionen", ++m_id}, {"Firma", firma}, {"Periode_re", 2026}, {"Rechnung_nr", nr}, {"Status", 50},
                       {"Kunde", kunde}, {"Rechnungsempfaenger", empfaenger < 0 ? kunde : empfaenger},
                       {"Rechnungsdatum", QDateTime(datum, QTime(0, 0))},
                       {"BezahltAm", bezahltAm.isValid() ? QVariant(QDateTime(bezahltAm, QTime(0, 0))) : QVariant()},
                       {"ZahlungsStatus", status}, {"Rechnungsbetrag", betrag},
                       {"Rechnungsbetrag_Bezahlt", status == "Bezahlt" ? betrag : 0.0}, {"MWSTABetrag", mwstA},
                       {"MWSTBBetrag", 0.0}, {"MWSTCBetrag", 0.0}, {"MWSTDBetrag", 0.0},
                       // as the save stores it: the class's net, for a recipient without VAT the class sum
                       {"MWSTANetto", betrag - mwstA}, {"MWSTBNetto", 0.0}, {"MWSTCNetto", 0.0}, {"MWSTDNetto", 0.0},
                       {"MWSTABetrag_O", status == "Bezahlt" ? 0.0 : mwstA}, {"MWSTBBetrag_O", 0.0}, {"MWSTCBetrag_O", 0.0},
                       {"MWSTDBetrag_O", 0.0}});
        }
    }
    static QList<int> Nummern(const QList<TFinanzRechnung>& l) {
        QList<int> out;
        for (const TFinanzRechnung& r : l)
            out << r.Rechnung_nr;
        return out;
    }
    int m_id = 0;
};

const QDate kHeute(2026, 6, 15);

TEST(Finanzzeitraum, DefaultRunsFromNewYearToNextNewYear) {
    const TFinanzZeitraum z = StandardZeitraum(kHeute);
    EXPECT_EQ(z.Von, QDate(2026, 1, 1));
    EXPECT_EQ(z.Bis, QDate(2027, 1, 1));
    EXPECT_EQ(FinanzPdfName("BezahlteRechnungen", QDate(2026, 3, 5)), QStringLiteral("BezahlteRechnungen_05032026.pdf"));
}

TEST_P(FinanzenTest, PaidInvoicesOfThePeriodByCustomerKind) {
    const QDate d(2026, 2, 1);
    Rechnung(1, 10, 120, 20, "Bezahlt", d, QDate(2026, 1, 1));
    Rechnung(2, 11, 100, 0, "Bezahlt", d, QDate(2026, 5, 3));
    Rechnung(3, 12, 240, 40, "Bezahlt", d, QDate(2027, 1, 1));   // the last day of the period counts entirely
    Rechnung(4, 10, 50, 0, "Bezahlt", d, QDate(2027, 1, 2));     // after it
    Rechnung(5, 10, 60, 10, "Bezahlt", d, QDate(2025, 12, 31));  // before it
    Rechnung(6, 12, 30, 0, "Bezahlt", d, QDate(2026, 7, 1));
    Rechnung(7, 10, 80, 0, "Keine Zahlung", d);
    Rechnung(8, 10, 90, 0, "Bezahlt", d, QDate(2026, 7, 1), 1, -1, 2);  // another firm
    const TFinanzZeitraum z = StandardZeitraum(kHeute);
    struct Case {
        TKundenartFilter filter;
        QList<int> nummern;
    } cases[] = {
        {kfAlle, {6, 3, 2, 1}},  // newest number first; the customer without flag is listed
        {kfInnerGem, {2}},
        {kfDrittland, {6}},  // domestic customers' invoices without VAT
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.filter));
        EXPECT_EQ(Nummern(BezahlteRechnungen(c.filter, z, Db())), c.nummern);
    }
    const QList<TFinanzRechnung> alle = BezahlteRechnungen(kfAlle, z, Db());
    ASSERT_EQ(alle.size(), 4);
    EXPECT_EQ(alle[1].Kundenname(), QStringLiteral("Ohne Kennzeichen"));
    EXPECT_DOUBLE_EQ(alle[1].Rechnungsbetrag, 240);  // one row per invoice, not per position
    EXPECT_DOUBLE_EQ(alle[1].Mwst[0], 40);
    EXPECT_EQ(alle[2].Name_LA, QStringLiteral("Deutschland"));
    EXPECT_EQ(alle[1].BezahltAm.date(), QDate(2027, 1, 1));
}

TEST_P(FinanzenTest, PaidTotalsAddUpExactlyTheListedInvoicesUnderEveryFilter) {
    const QDate d(2026, 2, 1);
    Rechnung(1, 10, 120, 20, "Bezahlt", d, QDate(2026, 3, 1));
    Rechnung(2, 12, 240, 40, "Bezahlt", d, QDate(2026, 3, 1));
    Rechnung(3, 10, 100.15, 0, "Bezahlt", d, QDate(2026, 3, 1));
    Rechnung(5, 11, 100, 0, "Bezahlt", d, QDate(2026, 3, 1));
    // ordered by the domestic customer 10, addressed to the EU recipient 11: the list and its totals both
    // follow the recipient, as the user reads the line
    Rechnung(4, 10, 60, 10, "Bezahlt", d, QDate(2026, 3, 1), 1, 11);
    const TFinanzZeitraum z = StandardZeitraum(kHeute);
    struct Case {
        TKundenartFilter filter;
        QList<int> nummern;
        double gesamt, mwstA, nettoA, gesamtNetto, ohneMwst;
    } cases[] = {
        {kfAlle, {5, 4, 3, 2, 1}, 620.15, 70, 350, 550.15, 200.15},
        {kfInnerGem, {5, 4}, 160, 10, 50, 150, 100},
        {kfDrittland, {3}, 100.15, 0, 0, 100.15, 100.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.filter));
        const QList<TFinanzRechnung> liste = BezahlteRechnungen(c.filter, z, Db());
        EXPECT_EQ(Nummern(liste), c.nummern);
        double sichtbar = 0;
        for (const TFinanzRechnung& r : liste)
            sichtbar += r.Rechnungsbetrag;
        const TFinanzSummen t = BezahlteRechnungenSummen(c.filter, z, Db());
        EXPECT_DOUBLE_EQ(t.Gesamt, RoundToCents(sichtbar));  // the lines the user sees, summed by hand
        EXPECT_DOUBLE_EQ(t.Gesamt, c.gesamt);
        EXPECT_DOUBLE_EQ(t.Mwst[0], c.mwstA);
        EXPECT_DOUBLE_EQ(t.Netto[0], c.nettoA);
        EXPECT_DOUBLE_EQ(t.GesamtNetto, c.gesamtNetto);
        EXPECT_DOUBLE_EQ(t.NettoOhneMwst, c.ohneMwst);
    }
}

TEST_P(FinanzenTest, PaidNetsPerClassAreTheStoredNetsNotTodaysRates) {
    const QDate d(2026, 2, 1);
    Rechnung(1, 10, 110, 0, "Bezahlt", d, QDate(2026, 3, 1));
    // written at 10 % in class B; the rate of class B has since become 13 %
    TQuery(Db(), "update Artikelpositionen set MWSTBBetrag = 10, MWSTBNetto = 100, MWSTANetto = 0 where Rechnung_nr = 1").ExecSQL();
    const TFinanzSummen t = BezahlteRechnungenSummen(kfAlle, StandardZeitraum(kHeute), Db());
    EXPECT_DOUBLE_EQ(t.Mwst[1], 10);
    EXPECT_DOUBLE_EQ(t.Netto[1], 100);  // 10 × 100 / 13 would say 76.92
    EXPECT_DOUBLE_EQ(t.GesamtNetto, 100);
    EXPECT_DOUBLE_EQ(t.NettoOhneMwst, 0);
}

TEST(Finanzsummen, NetWithoutVatBelowTenCentsIsShownAsZero) {
    struct Case {
        double brutto, mwstA, nettoA, mwstB, nettoB, ohne;
    } cases[] = {
        {120.08, 20, 100, 0, 0, 0},       // 0.08
        {119.91, 20, 100, 0, 0, 0},       // -0.09: a cash discount taken
        {120.15, 20, 100, 0, 0, 0.15},    // stays
        {120.10, 20, 100, 0, 0, 0.10},    // exactly ten cents stays
        {110, 0, 0, 10, 100, 0},          // class B
        {50, 0, 50, 0, 0, 50},            // no VAT at all: the stored class sum is untaxed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brutto);
        TFinanzRechnung r;
        r.Rechnungsbetrag = c.brutto;
        r.Mwst = {c.mwstA, c.mwstB, 0, 0};
        r.Netto = {c.nettoA, c.nettoB, 0, 0};
        const TFinanzSummen t = FinanzSummen({r}, true);
        EXPECT_DOUBLE_EQ(t.NettoOhneMwst, c.ohne);
        EXPECT_DOUBLE_EQ(t.GesamtNetto, RoundToCents(c.brutto - c.mwstA - c.mwstB));
    }
    // Without the nets (the open items) only gross and VAT are summed.
    TFinanzRechnung r;
    r.Rechnungsbetrag = 130;
    r.Mwst = {0, 0, 30, 0};
    r.Netto = {0, 0, 100, 0};
    const TFinanzSummen t = FinanzSummen({r}, false);
    EXPECT_DOUBLE_EQ(t.Netto[2], 0);
    EXPECT_DOUBLE_EQ(t.GesamtNetto, 100);
}

TEST_P(FinanzenTest, OpenItemsAndTheirTotalsLeaveOutUncollectable) {
    Rechnung(1, 10, 120, 20, "Keine Zahlung", QDate(2026, 2, 1));
    Rechnung(2, 11, 100, 0, "Uneinbringbar", QDate(2026, 2, 2));
    Rechnung(3, 12, 60, 10, "Teil bezahlt 30,00", QDate(2027, 1, 1));
    Rechnung(4, 10, 500, 0, "Bezahlt", QDate(2026, 2, 3), QDate(2026, 3, 1));
    Rechnung(5, 10, 70, 0, "Mahnung Nr 1", QDate(2025, 12, 31));
    // listed under its recipient 12
    Rechnung(6, 11, 30, 5, "Keine Zahlung", QDate(2026, 3, 1), {}, 1, 12);
    const TFinanzZeitraum z = StandardZeitraum(kHeute);
    const QList<TFinanzRechnung> liste = OffenePosten(kfAlle, z, Db());
    EXPECT_EQ(Nummern(liste), (QList<int>{6, 3, 1}));
    EXPECT_EQ(liste.first().Kundenname(), QStringLiteral("Ohne Kennzeichen"));
    const TFinanzSummen s = OffenePostenSummen(kfAlle, z, Db());
    EXPECT_DOUBLE_EQ(s.Gesamt, 210);  // full amounts: a partial payment does not reduce them
    EXPECT_DOUBLE_EQ(s.Mwst[0], 35);
    EXPECT_DOUBLE_EQ(s.GesamtNetto, 175);
}

TEST_P(FinanzenTest, OpenItemsFilterByTheRecipientsKindAndTheirTotalsFollow) {
    InsertRow(Db(), "Laender", {{"Land", 756}, {"Name_LA", "Schweiz"}});
    Kunde(13, "Alpen Import SA", 0, 756);
    const QDate d(2026, 2, 1);
    Rechnung(1, 10, 120, 20, "Keine Zahlung", d);        // domestic, with VAT
    Rechnung(2, 11, 100, 0, "Keine Zahlung", d);         // intra-community
    Rechnung(3, 13, 80, 0, "Mahnung Nr 1", d);           // third country, without VAT
    Rechnung(4, 11, 60, 10, "Keine Zahlung", d, {}, 1, 10);  // ordered by the EU customer, addressed to the domestic one
    const TFinanzZeitraum z = StandardZeitraum(kHeute);
    struct Case {
        TKundenartFilter filter;
        QList<int> nummern;
        double gesamt, mwstA, gesamtNetto;
    } cases[] = {
        {kfAlle, {4, 3, 2, 1}, 360, 30, 330},
        {kfInnerGem, {2}, 100, 0, 100},
        {kfDrittland, {3}, 80, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.filter));
        const QList<TFinanzRechnung> liste = OffenePosten(c.filter, z, Db());
        EXPECT_EQ(Nummern(liste), c.nummern);
        double sichtbar = 0;
        for (const TFinanzRechnung& r : liste)
            sichtbar += r.Rechnungsbetrag;
        const TFinanzSummen t = OffenePostenSummen(c.filter, z, Db());
        EXPECT_DOUBLE_EQ(t.Gesamt, RoundToCents(sichtbar));
        EXPECT_DOUBLE_EQ(t.Gesamt, c.gesamt);
        EXPECT_DOUBLE_EQ(t.Mwst[0], c.mwstA);
        EXPECT_DOUBLE_EQ(t.GesamtNetto, c.gesamtNetto);
    }
}

// An invoice of 543,33 (net 370,00 at 20 % and 90,30 at 10 %; VAT 74,00 and 9,03), part-paid with 200,00 and
// then closed with "Bezahlt": with the whole amount, with the remainder typed alone and confirmed (a
// write-off), with a cash discount of 2 %, and with the remainder and the reminder fee on top of the part
// payment. The paid VAT is stored as the status dialog stores it (BezahlterAnteil); the list scales each
// class's net by the same rule. Its columns, recomputed here from the listed invoices, add up to the cent, and
// nothing is negative for a positive payment.
TEST_P(FinanzenTest, PaidNetsFollowThePaidShareSoTheColumnsAddUp) {
    const double gesamt = 543.33;
    const std::array<double, 4> mwstO{74.00, 9.03, 0, 0};
    const std::array<double, 4> netto{370.00, 90.30, 0, 0};
    struct Case {
        const char* was;
        double bezahlt;
        double mwstA, mwstB, nettoA, nettoB, ohneMwst;
    } cases[] = {
        {"whole amount", 543.33, 74.00, 9.03, 370.00, 90.30, 0},
        {"remainder only, written off", 348.33, 47.44, 5.79, 237.21, 57.89, 0},
        {"cash discount 2 %", 532.46, 72.52, 8.85, 362.60, 88.49, 0},
        {"with the reminder fee", 548.33, 74.00, 9.03, 370.00, 90.30, 5.00},  // the fee bears no VAT
    };
    int nr = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.was);
        TQuery(Db(), "delete from Artikelpositionen").ExecSQL();
        Rechnung(++nr, 10, gesamt, 0, "Bezahlt", QDate(2026, 2, 1), QDate(2026, 3, 1));
        TQuery u(Db(), "update Artikelpositionen set Rechnungsbetrag = :g, Rechnungsbetrag_Bezahlt = :b, MWSTABetrag = :a, "
                       "MWSTBBetrag = :bb, MWSTABetrag_O = :ao, MWSTBBetrag_O = :bo, MWSTANetto = :na, MWSTBNetto = :nb");
        u.Param("g", gesamt).Param("b", c.bezahlt).Param("a", BezahlterAnteil(mwstO[0], c.bezahlt, gesamt))
            .Param("bb", BezahlterAnteil(mwstO[1], c.bezahlt, gesamt)).Param("ao", mwstO[0]).Param("bo", mwstO[1])
            .Param("na", netto[0]).Param("nb", netto[1]).ExecSQL();

        const QList<TFinanzRechnung> liste = BezahlteRechnungen(kfAlle, StandardZeitraum(kHeute), Db());
        ASSERT_EQ(liste.size(), 1);
        const TFinanzRechnung& r = liste.first();
        EXPECT_DOUBLE_EQ(r.Rechnungsbetrag, c.bezahlt);
        EXPECT_DOUBLE_EQ(r.Rechnungssumme, gesamt);
        EXPECT_DOUBLE_EQ(r.Mwst[0], c.mwstA);
        EXPECT_DOUBLE_EQ(r.Mwst[1], c.mwstB);
        EXPECT_DOUBLE_EQ(r.Netto[0], c.nettoA);
        EXPECT_DOUBLE_EQ(r.Netto[1], c.nettoB);

        const TFinanzSummen t = BezahlteRechnungenSummen(kfAlle, StandardZeitraum(kHeute), Db());
        // the columns as the page shows them, added up by hand
        double mwst = 0, netz = 0;
        for (int i = 0; i < 4; ++i) {
            mwst += t.Mwst[i];
            netz += t.Netto[i];
            EXPECT_GE(t.Mwst[i], 0);
            EXPECT_GE(t.Netto[i], 0);
        }
        EXPECT_DOUBLE_EQ(t.Gesamt, c.bezahlt);
        EXPECT_DOUBLE_EQ(t.GesamtNetto, RoundToCents(t.Gesamt - mwst));
        EXPECT_DOUBLE_EQ(RoundToCents(netz + t.NettoOhneMwst), t.GesamtNetto);
        EXPECT_DOUBLE_EQ(RoundToCents(mwst + netz + t.NettoOhneMwst), t.Gesamt);
        EXPECT_DOUBLE_EQ(t.NettoOhneMwst, c.ohneMwst);
    }
}

// A cancelled invoice and its cancellation as the cancellation writes them: the invoice's rows carry
// "Storniert", the cancellation's rows are Status 52 with negated amounts and no payment. Neither is an open
// item, in the list or in its totals; the open invoice beside them stays.
TEST_P(FinanzenTest, ACancelledInvoiceAndItsCancellationAreNoOpenItems) {
    const QDate d(2026, 2, 1);
    Rechnung(1, 10, 120, 20, "Keine Zahlung", d);
    Rechnung(2, 10, 240, 40, "Mahnung Nr 1", d);
    Rechnung(3, 10, -240, -40, "Keine Zahlung", QDate(2026, 2, 5));
    TQuery(Db(), "update Artikelpositionen set ZahlungsStatus = 'Storniert' where Rechnung_nr = 2").ExecSQL();
    TQuery(Db(), "update Artikelpositionen set Status = 52 where Rechnung_nr = 3").ExecSQL();
    const TFinanzZeitraum z = StandardZeitraum(kHeute);
    EXPECT_EQ(Nummern(OffenePosten(kfAlle, z, Db())), QList<int>{1});
    const TFinanzSummen s = OffenePostenSummen(kfAlle, z, Db());
    EXPECT_DOUBLE_EQ(s.Gesamt, 120);
    EXPECT_DOUBLE_EQ(s.Mwst[0], 20);
}

// Expenses ----------------------------------------------------------------------------------------------

class AusgabenTest : public RulesDbTest {
protected:
    TAusgabe Neu(int firma, const QDate& datum, const QString& art, const QString& konto, double betrag, double mwst = 0) {
        TAusgabe a = NeueAusgabe(konto, datum, firma);
        a.Ausgabenart = art;
        a.Betrag = betrag;
        a.MwSt = mwst;
        AusgabeSpeichern(a, Db());
        return a;
    }
};

TEST_P(AusgabenTest, KeysRunAcrossFirms) {
    TAusgabe a = NeueAusgabe("Kassa", kHeute, 1);
    AusgabeSpeichern(a, Db());
    EXPECT_EQ(a.ID, 1);  // empty table
    for (int i = 2; i <= 10; ++i)
        EXPECT_EQ(Neu(1, kHeute, "Miete", "Bank", i).ID, i);
    EXPECT_EQ(Neu(2, kHeute, "Miete", "Bank", 5).ID, 11);
    // An edit keeps its key and touches only its own row.
    a.Betrag = 99;
    AusgabeSpeichern(a, Db());
    EXPECT_EQ(a.ID, 1);
    EXPECT_EQ(CountRows(Db(), "Ausgaben"), 11);
    EXPECT_EQ(CountRows(Db(), "Ausgaben", "Betrag = 99"), 1);
    // An edit of a row deleted meanwhile says so and writes nothing.
    AusgabeLoeschen(a.ID, Db(), 1);
    EXPECT_THROW(AusgabeSpeichern(a, Db()), ETestException);
    EXPECT_EQ(CountRows(Db(), "Ausgaben"), 10);
}

TEST_P(AusgabenTest, TwoWorkstationsDrawDistinctKeys) {
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int platz) {
        for (int i = 0; i < 10; ++i) {
            TAusgabe a = NeueAusgabe("Bank", kHeute, platz + 1);
            AusgabeSpeichern(a, db);
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join("; ").toStdString();
    TQuery q(Db(), "select count(distinct ID) as n, max(ID) as m from Ausgaben");
    q.Open();
    EXPECT_EQ(q.AsInteger("n"), 20);
    EXPECT_EQ(q.AsInteger("m"), 20);
}

TEST_P(AusgabenTest, FiltersBindTheChosenTextAndTotalsApplyBoth) {
    Neu(1, QDate(2026, 1, 1), "Miete", "Bank", 1000, 200);
    Neu(1, QDate(2026, 3, 1), "Büro", "Kassa", 50, 10);
    Neu(1, QDate(2027, 1, 1), "Büro", "Bank", 20, 4);
    Neu(1, QDate(2027, 1, 2), "Büro", "Bank", 7);        // after the period
    Neu(1, QDate(2026, 5, 1), "O'Brien's", "Kassa", 3);   // a quote is text, not SQL
    Neu(2, QDate(2026, 3, 1), "Büro", "Bank", 300);       // another firm
    const TFinanzZeitraum z = StandardZeitraum(kHeute);
    const auto ids = [&](const TAusgabenFilter& f) {
        QList<double> out;
        for (const TAusgabe& a : Ausgaben(z, f, Db()))
            out << a.Betrag;
        return out;
    };
    struct Case {
        const char* name;
        TAusgabenFilter filter;
        QList<double> liste;  // newest first
        double summe;
    } cases[] = {
        {"none", {}, {20, 3, 50, 1000}, 1073},
        {"kind", {"Büro", kAlleAnzeigen}, {20, 50}, 70},
        {"account", {kAlleAnzeigen, "Bank"}, {20, 1000}, 1020},
        {"quoted kind", {"O'Brien's", kAlleAnzeigen}, {3}, 3},
        {"both: list by account, totals by both", {"Büro", "Bank"}, {20, 1000}, 20},
        {"injection attempt", {"x' or '1'='1", kAlleAnzeigen}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(c.filter), c.liste);
        EXPECT_DOUBLE_EQ(AusgabenSummen(z, c.filter, Db()).Betrag, c.summe);
    }
    const TAusgabenSummen s = AusgabenSummen(z, {}, Db());
    EXPECT_DOUBLE_EQ(s.MwSt, 214);
    EXPECT_DOUBLE_EQ(s.Zoll, 0);
}

TEST(Ausgabenfilter, BothFiltersSetIsRefusedWithTheTwoLineMessage) {
    EXPECT_NO_THROW(PruefeAusgabenFilter({}));
    EXPECT_NO_THROW(PruefeAusgabenFilter({"Miete", kAlleAnzeigen}));
    EXPECT_NO_THROW(PruefeAusgabenFilter({kAlleAnzeigen, "Bank"}));
    try {
        PruefeAusgabenFilter({"Miete", "Bank"});
        ADD_FAILURE() << "no message";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Es kann nur ein Datenfilter (Ausgabenart,Konto) gewählt werden!\r"
                                              "Wählen sie bitte einen Filter auf *ALLE ANZEIGEN*"));
    }
}

TEST(Ausgabeneingabe, BadAmountsAndDatesAreRefused) {
    EXPECT_DOUBLE_EQ(BetragAusEingabe("12,5", "Betrag"), 12.5);
    EXPECT_DOUBLE_EQ(BetragAusEingabe(" -3.25 ", "Betrag"), -3.25);
    EXPECT_DOUBLE_EQ(BetragAusEingabe("", "Betrag"), 0);
    for (const char* bad : {"12,5x", "1.000,00", "abc", "1,2,3"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(BetragAusEingabe(bad, "Betrag"), ETestException);
    }
    EXPECT_EQ(DatumAusEingabe("31.12.", "Datum", kHeute), QDate(2026, 12, 31));
    EXPECT_EQ(DatumAusEingabe("1.2.2025", "Datum", kHeute), QDate(2025, 2, 1));
    for (const char* bad : {"31.02.", "32.01.2026", "morgen", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(DatumAusEingabe(bad, "Datum", kHeute), ETestException);
    }
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, FinanzenTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, AusgabenTest, AllDialects(), DialectParamName);
