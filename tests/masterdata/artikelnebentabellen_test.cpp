#include "masterdata/artikelnebentabellen.h"

#include "core/data/dataset.h"
#include "masterdata/artikelstamm.h"
#include "support/rulesdb.h"

class ArtikelNebentabellenTest : public RulesDbTest {
protected:
    std::unique_ptr<TDataSet> Gruppen() {
        auto ds = std::make_unique<TDataSet>(Db(), QStringLiteral("select * from Artikelgruppen"));
        ds->SetUpdateTable(QStringLiteral("Artikelgruppen"), {QStringLiteral("Artikelgruppe")});
        ds->OnNewRecord = [](TDataSet& row) { ArtikelgruppeNeuerDatensatz(row, 0); };
        ds->BeforePost = [this](TDataSet& row) { ArtikelgruppeVorDemSpeichern(row, recht); };
        ds->BeforeDelete = [](TDataSet& row) { ArtikelgruppeVorDemLoeschen(row); };
        ds->SetSort(QStringLiteral("Artikelgruppe"));
        ds->Open();
        return ds;
    }
    void Gruppe(int nummer) {
        InsertRow(Db(), QStringLiteral("Artikelgruppen"),
                  {{QStringLiteral("Artikelgruppe"), nummer}, {QStringLiteral("Name_AG"), QStringLiteral("G%1").arg(nummer)}});
    }
    bool recht = true;
};

TEST_P(ArtikelNebentabellenTest, GroupChoiceStartsWithAllGroups) {
    RV_REQUIRE_DB(*tdb);
    for (int g : {2, 1})
        Gruppe(g);
    TQuery q(Db(), ArtikelgruppenAuswahlSql());
    QStringList namen;
    for (q.Open(); !q.Eof(); q.Next())
        namen << q.AsString(QStringLiteral("Artikelgruppe")) + QLatin1Char(' ') + q.AsString(QStringLiteral("Name_AG"));
    EXPECT_EQ(namen, (QStringList{QStringLiteral("-17 Alle Gruppen"), QStringLiteral("1 G1"), QStringLiteral("2 G2")}));
}

TEST_P(ArtikelNebentabellenTest, NewGroupNumberIsTheMaximumPlusOne) {
    RV_REQUIRE_DB(*tdb);
    EXPECT_EQ(NaechsteArtikelgruppe(Db()), 1);
    for (int g : {1, 2, 7})
        Gruppe(g);
    EXPECT_EQ(NaechsteArtikelgruppe(Db()), 8);
    auto ds = Gruppen();
    ds->Append();
    ArtikelgruppeNeuerDatensatz(*ds, NaechsteArtikelgruppe(Db()));
    ds->SetValue(QStringLiteral("Name_AG"), QStringLiteral("Neu"));
    ds->Post();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen"),
                        QStringLiteral("Artikelgruppe = 8 and IstKassaGruppe = 0 and Reihenfolge = -1 and Exportiert = 0")),
              1);
}

TEST_P(ArtikelNebentabellenTest, GroupSaveNeedsTheRightAndClearsExportiert) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), 1}, {QStringLiteral("Exportiert"), 1}});
    auto ds = Gruppen();
    ds->Edit();
    ds->SetValue(QStringLiteral("Name_AG"), QStringLiteral("Getränke"));
    recht = false;
    prompts->Expect(kMeldungKeinRechtArtikel);
    EXPECT_THROW(ds->Post(), EAbort);
    EXPECT_EQ(ds->State(), dsEdit);
    recht = true;
    ds->Post();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen"), QStringLiteral("Exportiert = 0")), 1);
}

TEST_P(ArtikelNebentabellenTest, GroupDeleteKeepsOneGroupAndNoArticleWithoutItsGroup) {
    RV_REQUIRE_DB(*tdb);
    Gruppe(1);
    auto ds = Gruppen();
    prompts->Expect(kMeldungLetzteArtikelgruppe);
    EXPECT_FALSE(ArtikelgruppeLoeschbar(*ds, true, Db()));
    Gruppe(2);
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QStringLiteral("A")}, {QStringLiteral("Artikelgruppe"), 2}});
    ds->Open();
    ds->Last();
    prompts->Expect(QStringLiteral("Die Artikelgruppe 2 enthält noch Artikel"));
    EXPECT_FALSE(ArtikelgruppeLoeschbar(*ds, true, Db()));
    prompts->Expect(kMeldungKeinRechtArtikel);
    EXPECT_FALSE(ArtikelgruppeLoeschbar(*ds, false, Db()));
    ds->First();
    ASSERT_TRUE(ArtikelgruppeLoeschbar(*ds, true, Db()));
    ds->Delete();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Artikelgruppe: 1 wurde gelöscht'")), 1);
}

TEST_P(ArtikelNebentabellenTest, ComponentsAndSchemesCheckTheRightOnSaveAndDelete) {
    RV_REQUIRE_DB(*tdb);
    const QDateTime jetzt(QDate(2024, 5, 1), QTime(8, 0));
    TDataSet stl(Db(), StuecklistenSql());
    stl.SetUpdateTable(QStringLiteral("Stuecklisten"));
    stl.Param(QStringLiteral("partikel"), QStringLiteral("SET"));
    stl.OnNewRecord = [&](TDataSet& row) { StuecklisteNeuerDatensatz(row, QStringLiteral("SET"), jetzt); };
    stl.BeforePost = [&](TDataSet& row) { StuecklisteVorDemSpeichern(row, recht, QStringLiteral("tester"), jetzt); };
    stl.BeforeDelete = [&](TDataSet& row) { StuecklisteVorDemLoeschen(row, recht); };
    stl.AddCalculatedField(QStringLiteral("SubArtikelName"),
                           [&](const TDataSet& ds) -> QVariant { return SubArtikelName(ds.AsString(QStringLiteral("SubArtikel")), Db()); });
    stl.Open();
    stl.Append();
    EXPECT_EQ(stl.AsFloat(QStringLiteral("Menge")), 1.0);
    stl.SetValue(QStringLiteral("SubArtikel"), QStringLiteral("GIBTSNICHT"));
    recht = false;
    prompts->Expect(kMeldungKeinRechtStueckliste);
    EXPECT_THROW(stl.Post(), EAbort);
    recht = true;
    stl.Post();  // an unknown component is stored as typed
    EXPECT_EQ(stl.AsString(QStringLiteral("SubArtikelName")), QString());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Stuecklisten"), QStringLiteral("Artikel = 'SET' and Benutzer = 'tester'")), 1);
    recht = false;
    prompts->Expect(kMeldungKeinRechtStueckliste);
    EXPECT_THROW(stl.Delete(), EAbort);
    recht = true;
    stl.Delete();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Stuecklisten")), 0);

    TDataSet schemas(Db(), QStringLiteral("select * from Groessenschemas"));
    schemas.SetUpdateTable(QStringLiteral("Groessenschemas"), {QStringLiteral("ID_GS")});
    schemas.BeforePost = [&](TDataSet& row) { GroessenschemaVorDemSpeichern(row, recht, QStringLiteral("tester"), jetzt); };
    schemas.BeforeDelete = [&](TDataSet& row) { GroessenschemaVorDemLoeschen(row, recht); };
    schemas.Open();
    schemas.Append();
    schemas.SetValue(QStringLiteral("ID_GS"), 3);
    schemas.SetValue(QStringLiteral("Name_GS"), QStringLiteral("Hosen"));
    schemas.SetValue(QStringLiteral("Bez1"), QStringLiteral("S"));
    schemas.Post();
    recht = false;
    prompts->Expect(kMeldungKeinRechtArtikel);
    EXPECT_THROW(schemas.Delete(), EAbort);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Groessenschemas")), 1);

    // The scheme list has the pseudo scheme -1 first.
    TQuery liste(Db(), SchemaListeSql());
    liste.Open();
    EXPECT_EQ(liste.AsInteger(QStringLiteral("ID_GS")), -1);
    EXPECT_EQ(liste.AsString(QStringLiteral("Name_GS")), QStringLiteral("kein Schema"));
    liste.Next();
    EXPECT_EQ(liste.AsString(QStringLiteral("Bez1")), QStringLiteral("S"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikelNebentabellenTest, AllDialects(), DialectParamName);
