#include "kassentest.h"

#include "core/rules/zahlungsarten.h"
#include "tills/rules/barverkaufsfelder.h"

namespace {
TBonKontext Brutto() {
    TBonKontext k;
    k.Preisart = 1;
    k.Saetze.Gefunden = true;
    k.Saetze.MWST_A = 20, k.Saetze.MWST_B = 10, k.Saetze.MWST_C = 20, k.Saetze.MWST_D = 0;
    return k;
}
TArtikelSteuer Klasse(int k) {
    TArtikelSteuer a;
    a.Klasse = k;
    return a;
}
} // namespace

TEST(Barverkaufsfelder, TheSplitOfAStoredLine) {
    const struct {
        const char* fall;
        int kundeBruttoNetto;
        double ausserhausMwSt;
        int klasse;
        bool regel;
        int preisart;
        double betrag;
        std::array<double, 4> klassen;
    } faelle[] = {
        {"own class", 0, -1, 2, true, 1, 12, {0, 12, 0, 0}},
        // A take-away rate fills every class of that rate (A and C are both 20 % here).
        {"take-away rate of two classes", 0, 20, 2, true, 1, 12, {12, 0, 12, 0}},
        {"take-away rate of no class", 0, 7, 2, true, 1, 12, {0, 0, 0, 0}},
        {"ticket queries keep the article's class", 0, 20, 2, false, 1, 12, {0, 12, 0, 0}},
        {"net prices keep the article's class", 0, 20, 2, true, 0, 12, {0, 12, 0, 0}},
        {"net line made net", 1, -1, 1, true, 1, 10, {10, 0, 0, 0}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TBonKontext k = Brutto();
        k.Preisart = f.preisart;
        const TBonZeilenSplit z = SplitGespeicherteZeile(12, 1, 0, f.kundeBruttoNetto, f.ausserhausMwSt, Klasse(f.klasse), f.regel, k);
        EXPECT_DOUBLE_EQ(z.Betrag, f.betrag);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(z.Klassen[i], f.klassen[i]) << "class " << i + 1;
    }
}

TEST(Barverkaufsfelder, JournalMarkerSecondCurrencyAndPaymentText) {
    EXPECT_EQ(JournalMarkierung(-1, 0), 0);
    EXPECT_EQ(JournalMarkierung(0, 0), 1);
    EXPECT_EQ(JournalMarkierung(10, 0), 1);
    EXPECT_EQ(JournalMarkierung(10, 1), 2);  // the later rule wins
    EXPECT_EQ(JournalMarkierung(-1, 1), 2);
    EXPECT_FALSE(BarBetragGesamtZW(10, false, 1.5));
    EXPECT_DOUBLE_EQ(*BarBetragGesamtZW(10, true, 1.5), 15.0);
    EXPECT_EQ(ArtZahlungText(6), QStringLiteral("CHIP-ZAHLUNG"));
    EXPECT_TRUE(ArtZahlungText(7).isEmpty());
}

class BarverkaufsfelderDbTest : public KassenTest {};

TEST_P(BarverkaufsfelderDbTest, NewRowsStartWithTheirDefaults) {
    TDataSet* bon = dm->tbl_barverkauferfassen;
    dm->BonOeffnen();
    bon->Append();
    EXPECT_EQ(bon->AsInteger(QStringLiteral("ID_Artikelposition")), 1);
    EXPECT_EQ(bon->AsInteger(QStringLiteral("Groesse")), -17);
    EXPECT_EQ(bon->AsFloat(QStringLiteral("Menge30")), 0.0);
    bon->SetValue(QStringLiteral("Menge"), 3.0);
    bon->SetValue(QStringLiteral("Preis"), 2.5);
    bon->SetValue(QStringLiteral("Rabatt"), 10.0);
    bon->Post();
    EXPECT_DOUBLE_EQ(bon->AsFloat(QStringLiteral("Betrag")), 6.75);  // not rounded
    bon->Append();
    EXPECT_EQ(bon->AsInteger(QStringLiteral("ID_Artikelposition")), 2);
    bon->Cancel();

    InsertRow(lokal->Db(), QStringLiteral("ArtikelpositionMerken"), {{"ID_Artikelposition", 7}, {"Artikel", "X"}});
    dm->qry_parken->Open();
    dm->qry_parken->Append();
    EXPECT_EQ(dm->qry_parken->AsInteger(QStringLiteral("ID_Artikelposition")), 8);
    EXPECT_EQ(dm->qry_parken->AsInteger(QStringLiteral("FormelDrucken")), 0);
    dm->qry_parken->Cancel();

    TDataSet* bv = dm->qry_bv_positionen;
    bv->SetDatabase(Db());
    bv->Open();
    EXPECT_TRUE(bv->IsEmpty());
    bv->Append();
    EXPECT_EQ(bv->AsInteger(QStringLiteral("KartenBelegNr")), -1);
    EXPECT_EQ(bv->AsInteger(QStringLiteral("Zahlungsart")), 0);
    EXPECT_EQ(bv->AsDateTime(QStringLiteral("Benutzerdatum")), Now());
    EXPECT_TRUE(bv->AsString(QStringLiteral("Angestellte")).isEmpty());
    bv->Cancel();
}

TEST_P(BarverkaufsfelderDbTest, TheListsOfTheModule) {
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 3}, {"Name", "Maria"}});
    TDataSet* a = dm->qry_angestellten;
    a->SetDatabase(Db());
    a->Open();
    ASSERT_EQ(a->RecordCount(), 2);
    EXPECT_EQ(a->AsInteger(QStringLiteral("ID_Ang")), -1);
    EXPECT_EQ(a->AsString(QStringLiteral("Name")), QStringLiteral("kein Bediensteter"));
    a->Next();
    EXPECT_EQ(a->AsString(QStringLiteral("Name")), QStringLiteral("Maria"));

    InsertRow(Db(), QStringLiteral("Barverkaeufe"), {{"ID_Barverkaufspositionen", 1}, {"Firma", 1}, {"Periode_bv", 20240315},
                                                     {"Barverkauf_nr", 4}, {"Position_X", 2}});
    InsertRow(Db(), QStringLiteral("Barverkaeufe"), {{"ID_Barverkaufspositionen", 2}, {"Firma", 1}, {"Periode_bv", 20240315},
                                                     {"Barverkauf_nr", 4}, {"Position_X", 1}});
    InsertRow(Db(), QStringLiteral("Barverkaeufe"), {{"ID_Barverkaufspositionen", 3}, {"Firma", 1}, {"Periode_bv", 20240315},
                                                     {"Barverkauf_nr", 5}, {"Position_X", 1}});
    TDataSet* d = dm->qry_barverkaufdaten;
    d->SetDatabase(Db());
    d->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240315).Param(QStringLiteral("pbarverkauf"), 4);
    d->Open();
    ASSERT_EQ(d->RecordCount(), 2);
    EXPECT_EQ(d->AsInteger(QStringLiteral("ID_Barverkaufspositionen")), 2);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BarverkaufsfelderDbTest, AllDialects(), DialectParamName);
