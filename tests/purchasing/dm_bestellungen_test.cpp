#include "bestell_testdaten.h"
#include "core/exceptions.h"
#include "core/startup.h"
#include "documents/rules/erfassungsanzeige.h"
#include "purchasing/dm_bestellungen.h"
#include "purchasing/dm_bestellungen_vorschau.h"

namespace {

// The statements of the purchase-order modules on the three databases.
class BestellModulTest : public BestellDbTest {
protected:
    void TearDown() override {
        SetErfassungsAnzeige({});
        BestellDbTest::TearDown();
    }
    static QVariantList Spalte(TDataSet& d, const QString& feld) {
        QVariantList out;
        for (d.First(); !d.Eof(); d.Next())
            out << d.Value(feld);
        return out;
    }
};

TEST_P(BestellModulTest, TheProgramMakesBothModulesByNameWithEveryStatement) {
    RV_REQUIRE_DB(*tdb);
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_bestellungen")));
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_bestellungen_vorschau")));
    const QList<std::pair<const char*, QStringList>> module = {
        {"dm_bestellungen",
         {"tbl_bestellungerfassen", "qry_GesamtnettoSumme_BE", "qry_positionen_vorhanden", "qry_bestellungerfassen_loeschen",
          "qry_be_perioden", "qry_letzte_BE_Nummer_holen", "qry_neue_BE_Nummer_ermitteln", "qry_be_freienummern",
          "qry_be_nummer_speichern", "qry_versandarten", "qry_zahlungsarten", "qry_bestellungen_uebersicht", "qry_bestell_positionen",
          "qry_bestellung_loeschen", "qry_bestellungen_uebersicht_details", "qry_bestellung_auswahlmenge_nullsetzen",
          "qry_bestellung_einkaufspreis_nullsetzen", "qry_bestellung_markieren", "qry_bestellung"}},
        {"dm_bestellungen_vorschau", {"qry_bestell_positionen", "qry_BestellungenVorschau_BenutzerSession_Loeschen", "qry_bestellung"}},
    };
    for (const auto& [modul, abfragen] : module)
        for (const QString& name : abfragen)
            EXPECT_TRUE(Instance(QLatin1String(modul))->findChild<TBelegAbfrage*>(name)) << modul << " " << name.toStdString();
    EXPECT_EQ(FindErfassungsTabelle(baBestellung), dm_bestellungen->tbl_bestellungerfassen);
    DestroyInstances();
}

TEST_P(BestellModulTest, EntryRowsStartWithOneAndRefuseUnknownArticlesAndTheStatusBarShowsTheSum) {
    RV_REQUIRE_DB(*tdb);
    QStringList statuszeile;
    TErfassungsAnzeige anzeige;
    anzeige.Statuszeile = [&](TBelegArt kind, const QString& text) {
        EXPECT_EQ(kind, baBestellung);
        statuszeile << text;
    };
    SetErfassungsAnzeige(anzeige);
    Tdm_bestellungen dm;
    TErfassungsTabelle& t = *dm.tbl_bestellungerfassen;
    dm.qry_bestellungerfassen_loeschen->Ausfuehren();
    t.Oeffnen();
    t.Append();
    EXPECT_EQ(t.AsInteger(QStringLiteral("ID_Artikelposition")), 1);
    EXPECT_DOUBLE_EQ(t.AsFloat(QStringLiteral("Menge")), 1.0);
    for (const char* null : {"Preis", "Rabatt", "Gesamt", "Einkaufspreis", "Menge1", "Menge30", "Groesse", "AnzahlTickets"})
        EXPECT_EQ(t.AsFloat(QLatin1String(null)), 0.0) << null;
    t.SetValue(QStringLiteral("Artikel"), QStringLiteral("GIBTSNICHT"));
    prompts->Expect(QStringLiteral("Position kann nicht abgespeichert werde!\r\rArtikel existiert nicht."));
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_EQ(t.State(), dsInsert);  // still being keyed
    t.SetValue(QStringLiteral("Artikel"), QStringLiteral("   "));
    t.Post();  // a blank article posts
    t.Append();
    EXPECT_EQ(t.AsInteger(QStringLiteral("ID_Artikelposition")), 2);
    t.SetValue(QStringLiteral("Artikel"), QStringLiteral("SCHR-12"));
    t.SetValue(QStringLiteral("Gesamt"), 12.5);
    t.Post();
    EXPECT_EQ(statuszeile.last(), QStringLiteral("Nettosumme = 12,50 EUR"));
    Session().CurrentPreisart = 1;
    t.Edit();
    t.SetValue(QStringLiteral("Gesamt"), 1234.5);
    t.Post();
    EXPECT_EQ(statuszeile.last(), QStringLiteral("Bruttosumme = 1.234,50 EUR"));
    dm.qry_positionen_vorhanden->Oeffnen();
    EXPECT_EQ(dm.qry_positionen_vorhanden->RecordCount(), 1);
    dm.qry_positionen_vorhanden->Close();
    dm.qry_bestellungerfassen_loeschen->Ausfuehren();
    dm.qry_GesamtnettoSumme_BE->Oeffnen();
    EXPECT_TRUE(dm.qry_GesamtnettoSumme_BE->IsNull(QStringLiteral("GesamtnettoSumme")));  // no row: the page shows 0
    dm.qry_GesamtnettoSumme_BE->Close();
    t.Close();
}

TEST_P(BestellModulTest, FreeNumbersPeriodsAndTheKindsWithTheirNoneRow) {
    RV_REQUIRE_DB(*tdb);
    Tdm_bestellungen dm;
    for (int n : {1, 2, 3, 5})
        Position(n, 1, "SCHR-12");
    dm.qry_be_freienummern->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), kPeriode);
    dm.qry_be_freienummern->Oeffnen();
    EXPECT_EQ(dm.qry_be_freienummern->AsInteger(QStringLiteral("FreieNummer")), 4);
    dm.qry_be_freienummern->Param(QStringLiteral("pPeriode"), 20230101);
    dm.qry_be_freienummern->Oeffnen();
    EXPECT_TRUE(dm.qry_be_freienummern->IsNull(QStringLiteral("FreieNummer")));
    dm.qry_be_freienummern->Close();
    EXPECT_EQ(FindFreieNummer(baBestellung, 1, kPeriode, Db()), QStringLiteral("4"));

    InsertRow(Db(), QStringLiteral("BestellNummern"), {{"Firma", 1}, {"Periode", 20230101}, {"Letzte_BE_Nummer", 9}});
    dm.qry_be_perioden->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pvonperiode"), 0).Param(QStringLiteral("pbisperiode"), 99999999);
    dm.qry_be_perioden->Oeffnen();
    EXPECT_EQ(Spalte(*dm.qry_be_perioden, QStringLiteral("Periode")), (QVariantList{kPeriode, 20230101}));
    dm.qry_be_perioden->Close();

    // Without any kind the none row is missing too: it is read from the same table.
    dm.qry_versandarten->Oeffnen();
    EXPECT_TRUE(dm.qry_versandarten->IsEmpty());
    InsertRow(Db(), QStringLiteral("Versandarten"), {{"Versandart", 2}, {"Bezeichnung", "Spedition"}});
    InsertRow(Db(), QStringLiteral("Versandarten"), {{"Versandart", 1}, {"Bezeichnung", "Post"}});
    InsertRow(Db(), QStringLiteral("Zahlungsarten"), {{"Zahlungsart", 3}, {"Bezeichnung", "Vorkasse"}});
    dm.qry_versandarten->Oeffnen();
    EXPECT_EQ(Spalte(*dm.qry_versandarten, QStringLiteral("Bezeichnung")), (QVariantList{"keine Versandart", "Post", "Spedition"}));
    EXPECT_EQ(Spalte(*dm.qry_versandarten, QStringLiteral("Versandart")).value(0).toInt(), -17);
    dm.qry_versandarten->Close();
    dm.qry_zahlungsarten->Oeffnen();
    EXPECT_EQ(Spalte(*dm.qry_zahlungsarten, QStringLiteral("Bezeichnung")), (QVariantList{"keine Zahlungsart", "Vorkasse"}));
    dm.qry_zahlungsarten->Close();
}

TEST_P(BestellModulTest, TheOverviewListsEachOrderOnceNewestFirstAndTheUpdatesActOnOneOrder) {
    RV_REQUIRE_DB(*tdb);
    Tdm_bestellungen dm;
    Position(5, 1, "SCHR-12", {{"Name_ELI", " Lager "}});
    Position(5, 2, "MUT-8", {{"Name_ELI", " Lager "}});
    Position(6, 1, "SCHR-12", {{"Bestelldatum", QDateTime(QDate(2024, 1, 10), QTime(0, 0))}, {"Status", 50}});
    Position(0, 1, "SCHR-12");                           // number 0 never appears
    Position(7, 1, "SCHR-12", {{"Lieferant", 55}});      // its supplier is gone
    Position(8, 1, "GELOESCHT", {{"Lieferant", 8}});     // its only article is gone: listed, without details
    TBelegAbfrage& u = *dm.qry_bestellungen_uebersicht;
    u.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pdatum"), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    u.Oeffnen();
    EXPECT_EQ(Spalte(u, QStringLiteral("Bestell_nr")), (QVariantList{8, 6, 5}));
    u.Last();
    EXPECT_EQ(u.AsString(QStringLiteral("KANU")), QStringLiteral("LagerEisenwaren Huber"));
    EXPECT_EQ(u.AsString(QStringLiteral("Lieferantenname")), QStringLiteral("Eisenwaren Huber"));
    u.Param(QStringLiteral("pdatum"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    u.Oeffnen();
    EXPECT_EQ(Spalte(u, QStringLiteral("Bestell_nr")), (QVariantList{8, 5}));
    u.Param(QStringLiteral("pdatum"), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    u.Oeffnen();
    EXPECT_TRUE(u.IsEmpty());
    u.Close();

    TBelegAbfrage& d = *dm.qry_bestellungen_uebersicht_details;
    d.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), kPeriode).Param(QStringLiteral("pbestellung"), 5);
    d.Oeffnen();
    EXPECT_EQ(Spalte(d, QStringLiteral("Artikel")), (QVariantList{"SCHR-12", "MUT-8"}));
    d.First();
    EXPECT_EQ(d.AsString(QStringLiteral("Name_AR")), QStringLiteral("Schraube 12"));
    EXPECT_EQ(d.AsString(QStringLiteral("Lieferantenname")), QStringLiteral("Eisenwaren Huber"));
    // the goods receipt writes its choice back into the row
    d.Edit();
    d.SetValue(QStringLiteral("BE_TeilMenge"), 1.5);
    d.Post();
    d.Param(QStringLiteral("pbestellung"), 8);
    d.Oeffnen();
    EXPECT_TRUE(d.IsEmpty());
    d.Close();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("BE_TeilMenge = 1.5")), 1);

    const auto einer = [](TBelegAbfrage& q, int nummer) {
        q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), kPeriode).Param(QStringLiteral("pbestellung"), nummer);
        return q.Ausfuehren();
    };
    EXPECT_EQ(einer(*dm.qry_bestellung_auswahlmenge_nullsetzen, 5), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("BE_TeilMenge <> 0")), 0);
    EXPECT_EQ(einer(*dm.qry_bestellung_einkaufspreis_nullsetzen, 5), 2);
    EXPECT_EQ(einer(*dm.qry_bestellung_markieren, 5), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Status = 50")), 3);
    EXPECT_EQ(einer(*dm.qry_bestellung_loeschen, 5), 2);
    EXPECT_EQ(Zeilen(5), 0);
    EXPECT_EQ(Zeilen(6), 1);
}

TEST_P(BestellModulTest, TheInsertQueriesStartNewRowsWithTheirDefaultsAndThePreviewDeletesOnlyItsRun) {
    RV_REQUIRE_DB(*tdb);
    Tdm_bestellungen dm;
    Tdm_bestellungen_vorschau vorschau;
    for (TBelegAbfrage* q : {dm.qry_bestell_positionen, vorschau.qry_bestell_positionen}) {
        q->Oeffnen();
        q->Append();
        EXPECT_EQ(q->AsInteger(QStringLiteral("Status")), 0);
        EXPECT_EQ(q->AsFloat(QStringLiteral("BereitsGeliefert")), 0.0);
        EXPECT_EQ(q->AsString(QStringLiteral("Identifikation")), QString());
        EXPECT_EQ(q->AsDateTime(QStringLiteral("Bestelldatum")).time(), QTime(0, 0));
        q->SetValue(QStringLiteral("ID_Bestellpositionen"), 1);
        q->SetValue(QStringLiteral("Bestell_nr"), 9);
        q->SetValue(QStringLiteral("Status"), q == dm.qry_bestell_positionen ? 0 : -1);
        q->SetValue(QStringLiteral("Benutzersession"), QStringLiteral("RUN-A"));
        q->Post();
        q->Close();
    }
    EXPECT_EQ(Zeilen(9), 1);
    InsertRow(Db(), QStringLiteral("BestellungenVorschau"), {{"ID_Bestellpositionen", 2}, {"Status", -1}, {"BenutzerSession", "RUN-B"}});
    vorschau.qry_BestellungenVorschau_BenutzerSession_Loeschen->Param(QStringLiteral("pbenutzersession"), QStringLiteral("RUN-A"));
    EXPECT_EQ(vorschau.qry_BestellungenVorschau_BenutzerSession_Loeschen->Ausfuehren(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BestellungenVorschau")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BestellModulTest, AllDialects(), DialectParamName);

}  // namespace
