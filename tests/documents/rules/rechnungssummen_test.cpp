#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "rechnung_testdaten.h"

namespace {

// ---- the arithmetic ---------------------------------------------------------------------------------------

TRechnungsKopf Kopf(int preisart, int rappen, bool mwstFaehig, double skonto, int status = 50) {
    TRechnungsKopf k;
    k.Kontext.Saetze = TMwstSaetze{true, 20, 15, 7, 10};
    k.Kontext.Preisart = preisart;
    k.Kontext.RappenRundung = rappen;
    k.MwstFaehig = mwstFaehig;
    k.Skontoprozent = skonto;
    k.Status = status;
    return k;
}

TRechnungsSummen Summen(std::initializer_list<TRechnungsZeile> zeilen) {
    TRechnungsSummen s;
    for (const TRechnungsZeile& z : zeilen)
        s.Addiere(z);
    return s;
}

TEST(RechnungsbetraegeTest, CreditNoteIsABelowZeroTotalInCentsThatIsNoCancellation) {
    struct Fall {
        const char* name;
        std::vector<double> preise;
        int status;
        bool gutschrift;
    } faelle[] = {
        {"negative invoice", {-10}, 50, true},
        {"negative collective-run invoice", {-10}, 55, true},
        {"negative cancellation", {-10}, 52, false},
        {"positive invoice", {10}, 50, false},
        {"0,30 - 0,10 - 0,20 is a zero invoice", {0.30, -0.10, -0.20}, 50, false},
        {"one cent below zero", {0.01, -0.02}, 50, true},
    };
    for (const Fall& f : faelle) {
        const TRechnungsKopf k = Kopf(0, 0, false, 0, f.status);
        TRechnungsSummen s;
        for (double p : f.preise)
            s.Addiere(RechnungsZeile(k.Kontext, p, 1, 0, 1, false, true));
        EXPECT_EQ(BerechneRechnung(s, k).IstGutschrift, f.gutschrift) << f.name;
    }
}

TEST(RechnungsbetraegeTest, DiscountBaseAndAmountInTheFourCases) {
    struct Fall {
        const char* name;
        int preisart, rappen;
        bool mwstFaehig;
        double preis;
        double basis, betrag;
    } faelle[] = {
        {"net, liable: the discountable net plus its VAT", 0, 0, true, 100, 120, 2.40},
        {"gross, liable: the discountable gross", 1, 0, true, 120, 120, 2.40},
        {"net, VAT-free: the discountable net", 0, 0, false, 100, 100, 2.00},
        {"gross, VAT-free: the net the positions print", 1, 0, false, 120, 100, 2.00},
        // 2 % of 10,71 + 2,14 VAT = 0,257: five cents only where every amount goes to five cents
        {"net, liable, five cents on the total: the discount stays on cents", 0, 1, true, 10.71, 12.85, 0.26},
        {"net, liable, five cents everywhere", 0, 2, true, 10.71, 12.85, 0.25},
        {"net, VAT-free, five cents on the total: the discount too", 0, 1, false, 10.71, 10.71, 0.20},
    };
    for (const Fall& f : faelle) {
        const TRechnungsKopf k = Kopf(f.preisart, f.rappen, f.mwstFaehig, 2);
        // the position without cash discount counts in the total only
        const TRechnungsbetraege r = BerechneRechnung(
            Summen({RechnungsZeile(k.Kontext, f.preis, 1, 0, 1, f.mwstFaehig, true),
                    RechnungsZeile(k.Kontext, 50, 1, 0, 2, f.mwstFaehig, false)}),
            k);
        EXPECT_EQ(r.Skontobasis, f.basis) << f.name;
        EXPECT_EQ(r.Skontobetrag, f.betrag) << f.name;
    }
}

// A discountable position without a VAT class: with net prices its amount is in the line's discount base
// (and so in a VAT-free recipient's base) but in no class column (so not in a liable recipient's base, which
// is built from the classes); with gross prices it is in no base at all. It is never left out of the total.
TEST(RechnungsbetraegeTest, APositionWithoutAClassCountsInTheDiscountBaseAsThePriceModeSays) {
    struct Fall {
        const char* name;
        int preisart;
        bool mwstFaehig;
        double zeilenbasis, skontobasis, skontobetrag;
    } faelle[] = {
        {"net prices, VAT-free recipient", 0, false, 30, 130, 3.90},
        {"net prices, liable recipient", 0, true, 30, 120, 3.60},
        {"gross prices, VAT-free recipient", 1, false, 0, 83.33, 2.50},
        {"gross prices, liable recipient", 1, true, 0, 100, 3.00},
    };
    for (const Fall& f : faelle) {
        const TRechnungsKopf k = Kopf(f.preisart, 0, f.mwstFaehig, 3);
        const TRechnungsZeile ohne = RechnungsZeile(k.Kontext, 30, 1, 0, 0, f.mwstFaehig, true);
        const TRechnungsZeile mit = RechnungsZeile(k.Kontext, 100, 1, 0, mkA, f.mwstFaehig, true);
        EXPECT_EQ(ohne.Betrag.Betrag, 30) << f.name;
        EXPECT_EQ(ohne.SkontoBasis, f.zeilenbasis) << f.name;
        for (double b : ohne.SkontoBasisKlasse)
            EXPECT_EQ(b, 0) << f.name;
        const TRechnungsbetraege r = BerechneRechnung(Summen({ohne, mit}), k);
        EXPECT_NEAR(r.Skontobasis, f.skontobasis, 1e-9) << f.name;
        EXPECT_EQ(r.Skontobetrag, f.skontobetrag) << f.name;
    }
    const TRechnungsKopf k = Kopf(0, 0, true, 3);
    EXPECT_EQ(BerechneRechnung(Summen({RechnungsZeile(k.Kontext, 30, 1, 0, 0, true, true)}), k).Gesamt(), 30);
}

TEST(RechnungsSpeicherwerteTest, AmountsDividedByTheFactorAndDatesFromTheValueDate) {
    const TRechnungsKopf k = Kopf(0, 0, true, 2.345);
    const TRechnungsbetraege r = BerechneRechnung(Summen({RechnungsZeile(k.Kontext, 100.01, 1, 0, 1, true, true)}), k);
    const QDate valuta(2024, 2, 20);
    TZahlungsbedingungen b{10, 2.345, 30};
    const TRechnungsSpeicherwerte w = Speicherwerte(r, 3, b, valuta);
    EXPECT_EQ(r.Gesamt(), 120.01);
    EXPECT_EQ(w.Rechnungsbetrag, 40.00);  // 40,0033 to the cent
    EXPECT_EQ(w.MwstBetrag[0], 6.67);     // 20,00 / 3
    EXPECT_EQ(w.MwstNetto[0], 33.34);     // 100,01 / 3
    EXPECT_EQ(w.SkontoprozentA, 2.35);
    EXPECT_EQ(w.SkontoGueltigBis, QDate(2024, 3, 1));  // across the end of a leap February
    EXPECT_EQ(w.ZahlungBis, QDate(2024, 3, 21));
    const TRechnungsSpeicherwerte ohne = Speicherwerte(r, 1, TZahlungsbedingungen{}, valuta);
    EXPECT_FALSE(ohne.SkontoGueltigBis.isValid());
    EXPECT_FALSE(ohne.ZahlungBis.isValid());
    EXPECT_THROW(Speicherwerte(r, 0, b, valuta), ETestException);

    // what an invoice stores gives back the terms it was made with
    const TZahlungsbedingungen zurueck = GespeicherteBedingungen(valuta, w.SkontoprozentA, w.SkontoGueltigBis, w.ZahlungBis);
    EXPECT_EQ(zurueck.Skontotage, 10);
    EXPECT_EQ(zurueck.Nettotage, 30);
    EXPECT_EQ(zurueck.Skontoprozent, 2.35);
    // the empty date of older databases is no due date
    EXPECT_EQ(GespeicherteBedingungen(valuta, 0, QDate(1899, 12, 30), QDate()).Skontotage, 0);
}

// ---- storing on the three databases ------------------------------------------------------------------------

using RechnungssummenTest = RechnungDbTest;

TEST_P(RechnungssummenTest, EveryInvoiceOfTheCorpusStoresItsValuesInEveryRow) {
    RV_REQUIRE_DB(*tdb);
    const auto& korpus = RechnungsKorpus();
    for (size_t i = 0; i < korpus.size(); ++i) {
        const TKorpusFall& f = korpus[i];
        const int nummer = static_cast<int>(i) + 1;
        Anlegen(nummer, f);
        Session().CurrentPreisart = f.preisart;
        SpeichereRechnungssummen(kPeriode, nummer, Db(), 1);
        const TGespeichert g = Gespeichert(nummer);
        SCOPED_TRACE(f.name);
        EXPECT_EQ(g.zeilen, static_cast<int>(f.positionen.size()));
        EXPECT_EQ(g.rechnungsbetrag.toDouble(), f.rechnungsbetrag);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(g.mwstBetrag[k].toDouble(), f.mwst[k]) << "VAT of class " << k;
            EXPECT_EQ(g.mwstNetto[k].toDouble(), f.netto[k]) << "net of class " << k;
        }
        EXPECT_EQ(g.skontobasis.toDouble(), f.skontobasis);
        EXPECT_EQ(g.skontobetrag.toDouble(), f.skontobetrag);
        EXPECT_EQ(g.skontoprozentA.toDouble(), f.skontoprozent);
        EXPECT_EQ(g.skontoGueltigBis, f.skontoGueltigBis);
        EXPECT_EQ(g.zahlungBis, f.zahlungBis);
    }
}

TEST_P(RechnungssummenTest, StoredDueDatesNeverMove) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, 10, "A1", 1, 100);
    // a row of an older database carries the empty date: it counts as no due date
    Position(1, 2, 10, "A1", 1, 100, {{"ZahlungBis", QDateTime(QDate(1899, 12, 30), QTime(0, 0))}});
    SpeichereRechnungssummen(kPeriode, 1, Db(), 1);
    EXPECT_EQ(Gespeichert(1).zahlungBis, QDate(2024, 4, 4));
    EXPECT_EQ(Gespeichert(1).skontoGueltigBis, QDate(2024, 3, 15));

    // the customer's terms change; the invoice is stored again (a new position, say): amounts follow,
    // the due dates stay
    TQuery(Db(), QStringLiteral("update Kundenstamm set Skontotage = 5, Nettotage = 60 where Kunde = 10")).ExecSQL();
    Position(1, 3, 10, "A1", 1, 100);
    SpeichereRechnungssummen(kPeriode, 1, Db(), 1);
    const TGespeichert g = Gespeichert(1);
    EXPECT_EQ(g.rechnungsbetrag.toDouble(), 360.00);
    EXPECT_EQ(g.zahlungBis, QDate(2024, 4, 4));
    EXPECT_EQ(g.skontoGueltigBis, QDate(2024, 3, 15));
}

TEST_P(RechnungssummenTest, JoinsTheTransactionOfTheInvoiceCreation) {
    RV_REQUIRE_DB(*tdb);
    {
        TTransaktion t(Db());
        Position(1, 1, 12, "A1", 1, 100);
        SpeichereRechnungssummen(kPeriode, 1, Db(), 1);
        EXPECT_TRUE(TTransaktion::InTransaction(Db()));  // it did not commit the caller's work
        EXPECT_EQ(Gespeichert(1).rechnungsbetrag.toDouble(), 120.00);
        t.Rollback();
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
}

TEST_P(RechnungssummenTest, RefusesWhatItCannotComputeAndWritesNothing) {
    RV_REQUIRE_DB(*tdb);
    struct Fall {
        const char* name;
        int kunde;
        QDate valuta;
        const char* meldung;
    } faelle[] = {
        {"conversion factor 0", 41, QDate(2024, 3, 5), "Rechnung 1: Für das Land 5 des Rechnungsempfängers ist kein Umrechnungsfaktor"},
        {"no VAT rates on the value date", 12, QDate(2019, 5, 1), "Für die Firma 1 ist am 01.05.2019 kein Mehrwertsteuersatz hinterlegt."},
    };
    for (const Fall& f : faelle) {
        TQuery(Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
        Position(1, 1, f.kunde, "A1", 1, 100, {{"Valutadatum", QDateTime(f.valuta, QTime(0, 0))}});
        try {
            SpeichereRechnungssummen(kPeriode, 1, Db(), 1);
            ADD_FAILURE() << f.name << ": stored";
        } catch (const ETestException& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(f.meldung))) << e.Message().toStdString();
        }
        EXPECT_TRUE(Gespeichert(1).mwstBetrag[0].isNull()) << f.name;
        EXPECT_FALSE(TTransaktion::InTransaction(Db()));
    }
    EXPECT_THROW(SpeichereRechnungssummen(kPeriode, 99, Db(), 1), ETestException);  // an invoice without rows
}

TEST_P(RechnungssummenTest, OlderInvoicesGetTheMissingValuesOnceWithoutChangingStoredOnes) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, 10, "A1", 1, 100);  // never totalled
    // totalled by an older program: gross sums as nets, no cash-discount columns yet
    Position(2, 1, 12, "A1", 1, 100,
             {{"Rechnungsbetrag", 120.0}, {"MWSTABetrag_O", 20.0}, {"MWSTBBetrag_O", 0.0}, {"MWSTCBetrag_O", 0.0},
              {"MWSTDBetrag_O", 0.0}, {"MWSTANetto", 120.0}, {"MWSTBNetto", 0.0}, {"MWSTCNetto", 0.0}, {"MWSTDNetto", 0.0},
              {"ZahlungBis", QDateTime(QDate(2024, 3, 20), QTime(0, 0))}});
    Position(3, 1, 41, "A1", 1, 100);  // conversion factor 0: cannot be computed
    Position(4, 1, 12, "A1", 1, 100, {{"Rechnung_nr", 0}, {"Status", 40}, {"Periode_re", 0}});  // a delivery note

    // the database says gross prices were never used; the session may not have read it yet
    Session().CurrentPreisart = 1;
    RunDatenpflege(Db());  // the step runs after every connect
    Session().CurrentPreisart = 0;

    TGespeichert neu = Gespeichert(1);
    EXPECT_EQ(neu.rechnungsbetrag.toDouble(), 120.00);
    EXPECT_EQ(neu.mwstBetrag[0].toDouble(), 20.00);
    EXPECT_EQ(neu.mwstNetto[0].toDouble(), 100.00);
    EXPECT_EQ(neu.skontobasis.toDouble(), 120.00);
    EXPECT_EQ(neu.skontobetrag.toDouble(), 3.60);
    EXPECT_EQ(neu.zahlungBis, QDate(2024, 4, 4));
    const TGespeichert alt = Gespeichert(2);
    EXPECT_EQ(alt.mwstNetto[0].toDouble(), 120.00);  // what it stores stays
    EXPECT_EQ(alt.zahlungBis, QDate(2024, 3, 20));
    EXPECT_EQ(alt.skontobasis.toDouble(), 120.00);
    EXPECT_EQ(alt.skontoprozentA.toDouble(), 0.0);
    EXPECT_FALSE(alt.skontoprozentA.isNull());
    EXPECT_TRUE(Gespeichert(3).mwstBetrag[0].isNull());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Rechnungssummen nicht ergänzt%'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Rechnung_nr = 0 and Skontobasis is not null")), 0);

    // once done, nothing more to do but the invoice that cannot be computed
    EXPECT_EQ(ErgaenzeRechnungssummen(Db()), 0);
    TQuery(Db(), QStringLiteral("update Laender set Umrechnung = 1 where Land = 5")).ExecSQL();
    EXPECT_EQ(ErgaenzeRechnungssummen(Db()), 1);
    EXPECT_EQ(Gespeichert(3).rechnungsbetrag.toDouble(), 120.00);
}

TEST_P(RechnungssummenTest, AFileWhoseInvoicesAreCompleteIsMarkedAndNotLookedThroughAgain) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Einstellungen"), {{"ArtikelPreisart", 0}});
    const auto markiert = [this] {
        return CountRows(Db(), QStringLiteral("Einstellungen"), QStringLiteral("RechnungssummenErgaenzt = 1")) == 1;
    };
    Position(1, 1, 10, "A1", 1, 100);  // never totalled
    Position(2, 1, 41, "A1", 1, 100);  // conversion factor 0: cannot be computed yet

    // An invoice left as it was keeps the file unmarked, so the next start looks for it again.
    RunDatenpflege(Db());
    EXPECT_EQ(Gespeichert(1).rechnungsbetrag.toDouble(), 120.00);
    EXPECT_FALSE(markiert());
    TQuery(Db(), QStringLiteral("update Laender set Umrechnung = 1 where Land = 5")).ExecSQL();
    RunDatenpflege(Db());
    EXPECT_EQ(Gespeichert(2).rechnungsbetrag.toDouble(), 120.00);
    EXPECT_TRUE(markiert());

    // Marked, a start reads the mark and no position: rows without sums written past the program stay so.
    Position(3, 1, 10, "A1", 1, 100);
    EXPECT_EQ(ErgaenzeRechnungssummen(Db()), 0);
    EXPECT_TRUE(Gespeichert(3).mwstBetrag[0].isNull());
}

TEST_P(RechnungssummenTest, AFileWithoutInvoicesToCompleteIsMarkedAtOnce) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Einstellungen"), {{"ArtikelPreisart", 0}});
    EXPECT_EQ(ErgaenzeRechnungssummen(Db()), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Einstellungen"), QStringLiteral("RechnungssummenErgaenzt = 1")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RechnungssummenTest, AllDialects(), DialectParamName);

}  // namespace
