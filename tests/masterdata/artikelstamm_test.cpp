#include "masterdata/artikelstamm.h"

#include "core/data/dataset.h"
#include "core/settingsstore.h"
#include "masterdata/stammdaten.h"
#include "support/rulesdb.h"

#include <QSettings>

namespace {
const QLocale kDeutsch(QLocale::German, QLocale::Germany);
}

// An article row as the article master holds it: one row of Artikelstamm with the save and delete rules.
class ArtikelstammTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        GrantAllRights();
        speichern.Recht = true;
        speichern.Benutzer = QStringLiteral("tester");
        speichern.Jetzt = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
        speichern.Locale = kDeutsch;
    }
    std::unique_ptr<TDataSet> Artikel(const QString& nummer) {
        auto ds = std::make_unique<TDataSet>(Db(), QStringLiteral("select * from Artikelstamm where Artikel = :partikel"));
        ds->SetUpdateTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
        ds->Param(QStringLiteral("partikel"), nummer);
        ds->BeforePost = [this](TDataSet& row) { ArtikelVorDemSpeichern(row, speichern); };
        ds->OnNewRecord = [this](TDataSet& row) { ArtikelNeuerDatensatz(row, vorgaben); };
        ds->BeforeDelete = [this](TDataSet& row) { ArtikelVorDemLoeschen(row, speichern.Recht, Db()); };
        ds->Open();
        return ds;
    }
    void Insert(const QString& nummer, const QVariantMap& mehr = {}) {
        QVariantMap werte{{QStringLiteral("Artikel"), nummer}, {QStringLiteral("Name_AR"), QString(QStringLiteral("Artikel ") + nummer)}};
        for (auto it = mehr.cbegin(); it != mehr.cend(); ++it)
            werte.insert(it.key(), it.value());
        InsertRow(Db(), QStringLiteral("Artikelstamm"), werte);
    }
    QStringList Log() {
        QStringList out;
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll order by DatumZeit"));
        for (q.Open(); !q.Eof(); q.Next())
            out << q.AsString(QStringLiteral("Aufzeichnung"));
        return out;
    }
    QVariant Stored(const QString& nummer, const QString& feld) {
        TQuery q(Db(), QStringLiteral("select ") + feld + QStringLiteral(" as Wert from Artikelstamm where Artikel = :p"));
        q.Param(QStringLiteral("p"), nummer).Open();
        return q.IsEmpty() ? QVariant() : q.Field(QStringLiteral("Wert"));
    }
    TArtikelSpeichern speichern;
    TArtikelVorgaben vorgaben;
};

TEST_P(ArtikelstammTest, SaveLogsTheChangedPricesAndGroupAndClearsExportiert) {
    RV_REQUIRE_DB(*tdb);
    Insert(QStringLiteral("4711"), {{QStringLiteral("Preis1"), 10.0}, {QStringLiteral("Preis2"), 8.0},
                                    {QStringLiteral("Artikelgruppe"), 3}, {QStringLiteral("Exportiert"), 1}});
    auto a = Artikel(QStringLiteral("4711"));
    a->Edit();
    a->SetValue(QStringLiteral("Preis1"), 12.5);
    a->SetValue(QStringLiteral("Artikelgruppe"), 4);
    a->Post();
    EXPECT_EQ(Log(), QStringList{QStringLiteral("Artikel: 4711 Preis1 10,00>12,50 Artikelgruppe 3>4")});
    speichern.Jetzt = speichern.Jetzt.addSecs(60);
    EXPECT_EQ(Stored(QStringLiteral("4711"), QStringLiteral("Exportiert")).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("4711"), QStringLiteral("Benutzer")).toString(), QStringLiteral("tester"));

    // An unchanged save still writes its line; a long one is cut to the 150 characters the log keeps.
    a->Edit();
    a->Post();
    EXPECT_EQ(Log().value(1), QStringLiteral("Artikel: 4711"));
    speichern.Jetzt = speichern.Jetzt.addSecs(60);
    a->Edit();
    for (int i = 1; i <= 6; ++i)
        a->SetValue(QStringLiteral("Preis%1").arg(i), 1234567.5 + i);
    a->SetValue(QStringLiteral("Artikelgruppe"), 9);
    a->Post();
    const QString lang = Log().value(2);
    EXPECT_EQ(lang.size(), 150);
    EXPECT_TRUE(lang.startsWith(QStringLiteral("Artikel: 4711 Preis1 12,50>1.234.568,50 Preis2 8,00>1.234.569,50")))
        << lang.toStdString();
}

TEST_P(ArtikelstammTest, WithoutTheRightNothingIsSavedOrDeleted) {
    RV_REQUIRE_DB(*tdb);
    Insert(QStringLiteral("4711"), {{QStringLiteral("Preis1"), 10.0}});
    speichern.Recht = false;
    auto a = Artikel(QStringLiteral("4711"));
    a->Edit();
    a->SetValue(QStringLiteral("Preis1"), 99.0);
    prompts->Expect(kMeldungKeinRechtArtikel);
    EXPECT_THROW(a->Post(), EAbort);
    EXPECT_EQ(a->State(), dsEdit);
    EXPECT_EQ(Stored(QStringLiteral("4711"), QStringLiteral("Preis1")).toDouble(), 10.0);
    EXPECT_TRUE(Log().isEmpty());
    a->Cancel();
    prompts->Expect(kMeldungKeinRechtArtikel);
    EXPECT_THROW(a->Delete(), EAbort);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(ArtikelstammTest, DeleteIsRefusedWhileRecordsStillNameTheArticle) {
    RV_REQUIRE_DB(*tdb);
    struct Case {
        const char* tabelle;
        const char* spalte;
        const char* schluessel;  // the table's key, when it has one
        const char* meldung;
    } cases[] = {
        {"Artikelpositionen", "Artikel", "ID_Artikelpositionen", "in Lieferscheinen, Rechnungen oder Aufträgen"},
        {"Angebotspositionen", "Artikel", "ID_Artikelpositionen", "in Angeboten"},
        {"Bestellungen", "Artikel", "ID_Bestellpositionen", "in Bestellungen"},
        {"Barverkaeufe", "Artikel", "ID_Barverkaufspositionen", "in Kassenbelegen"},
        {"Stuecklisten", "Artikel", nullptr, "in Stücklisten"},
        {"Stuecklisten", "SubArtikel", nullptr, "in Stücklisten"},
        {"Seriennummern", "Artikel", nullptr, "in Seriennummern"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString nummer = QStringLiteral("A%1").arg(++n);
        Insert(nummer);
        QVariantMap zeile{{QString::fromLatin1(c.spalte), nummer}};
        if (c.schluessel)
            zeile.insert(QString::fromLatin1(c.schluessel), n);
        InsertRow(Db(), QString::fromLatin1(c.tabelle), zeile);
        auto a = Artikel(nummer);
        prompts->Expect(QStringLiteral("Der Artikel %1 wird noch %2 verwendet").arg(nummer, QString::fromUtf8(c.meldung)));
        EXPECT_THROW(a->Delete(), EAbort) << c.tabelle;
        EXPECT_TRUE(Stored(nummer, QStringLiteral("Artikel")).isValid()) << c.tabelle;
    }
    Insert(QStringLiteral("frei"));
    Artikel(QStringLiteral("frei"))->Delete();
    EXPECT_FALSE(Stored(QStringLiteral("frei"), QStringLiteral("Artikel")).isValid());
    EXPECT_EQ(Log(), QStringList{QStringLiteral("Artikel: frei wurde gelöscht")});
}

TEST_P(ArtikelstammTest, NewRowTakesItsDefaultsAndTheAutomaticEanCode) {
    RV_REQUIRE_DB(*tdb);
    vorgaben.Artikelgruppe = 7;
    vorgaben.AutoEan13 = true;
    vorgaben.Kleinunternehmer = true;
    vorgaben.ErloesKontoInland = QStringLiteral("4000");
    vorgaben.Jetzt = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    auto a = Artikel(QString());
    a->Append();
    EXPECT_EQ(a->AsString(QStringLiteral("EANCode")), QStringLiteral("4300000000007"));
    struct Case {
        const char* feld;
        QVariant wert;
    } cases[] = {
        {"MWST", 4},           {"Artikelgruppe", 7},       {"Skontofaehig", 1},   {"Rabattfaehig", 1},
        {"Mindestbestand", 1.0}, {"Lagerfuehrung", 1},     {"Seriennummer", "0"}, {"Hauptnummer", "0"},
        {"ID_GS", -1},         {"Favoritenreihenfolge", -1}, {"ButtonFarbe", 0xC0C0C0}, {"Aktiv", 1},
        {"PreisAenderbar", 1}, {"UmrechnungAEHinWEH", 1.0}, {"ErloesKontoInland", "4000"}, {"ErloesKontoEU", "0"},
        {"Exportiert", 0},     {"ReihenfolgeInGruppe", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a->Value(QString::fromLatin1(c.feld)).toString(), c.wert.toString()) << c.feld;
    EXPECT_EQ(a->AsDateTime(QStringLiteral("Anlagedatum")), vorgaben.Jetzt);

    // The next article with a code takes the next serial.
    a->SetValue(QStringLiteral("Artikel"), QStringLiteral("1"));
    a->Post();
    auto b = Artikel(QString());
    b->Append();
    EXPECT_EQ(b->AsString(QStringLiteral("EANCode")).left(12), QStringLiteral("430000000001"));
    // Without Kleinunternehmer the class is A; a prefix that is not seven digits leaves the code empty.
    vorgaben.Kleinunternehmer = false;
    vorgaben.EanPraefix = QStringLiteral("43");
    auto c = Artikel(QString());
    c->Append();
    EXPECT_EQ(c->AsInteger(QStringLiteral("MWST")), 1);
    EXPECT_EQ(c->AsString(QStringLiteral("EANCode")), QString());
}

TEST_P(ArtikelstammTest, SaveForcesClassDAndSumsTheSizeStock) {
    RV_REQUIRE_DB(*tdb);
    Insert(QStringLiteral("ohne"), {{QStringLiteral("ID_GS"), -1}, {QStringLiteral("MWST"), 1}});
    Insert(QStringLiteral("mit"), {{QStringLiteral("ID_GS"), 2}});
    speichern.GroessenLagerSynchron = true;
    auto ohne = Artikel(QStringLiteral("ohne"));
    ohne->Edit();
    ohne->SetValue(QStringLiteral("Lagerbestand"), 17.0);
    ohne->SetValue(QStringLiteral("Lager1"), 5.0);
    ohne->SetValue(QStringLiteral("NichtSteuerpflichtig"), 1);
    ohne->Post();
    EXPECT_EQ(Stored(QStringLiteral("ohne"), QStringLiteral("Lagerbestand")).toDouble(), 17.0);
    EXPECT_EQ(Stored(QStringLiteral("ohne"), QStringLiteral("MWST")).toInt(), 4);
    auto mit = Artikel(QStringLiteral("mit"));
    mit->Edit();
    mit->SetValue(QStringLiteral("Lagerbestand"), 99.0);
    for (int i = 1; i <= 30; ++i)
        mit->SetValue(QStringLiteral("Lager%1").arg(i), double(i));
    mit->Post();
    EXPECT_EQ(Stored(QStringLiteral("mit"), QStringLiteral("Lagerbestand")).toDouble(), 465.0);
    // Without the option the typed total stays.
    speichern.GroessenLagerSynchron = false;
    mit->Edit();
    mit->SetValue(QStringLiteral("Lagerbestand"), 3.0);
    mit->Post();
    EXPECT_EQ(Stored(QStringLiteral("mit"), QStringLiteral("Lagerbestand")).toDouble(), 3.0);
}

// A till button typed on the page "Gastro/Kasse" (a slot of the group, or a favourite's slot) makes the
// article a till article, so the tills show it there; a box unticked while the slots stay is kept unticked.
TEST_P(ArtikelstammTest, ASlotTypedInMakesATillArticle) {
    RV_REQUIRE_DB(*tdb);
    const struct {
        const char* name;
        QVariantMap werte;  // typed in one edit
        int kassa;          // IstKassaArtikel stored
    } faelle[] = {
        {"slot in the group", {{"ReihenfolgeInGruppe", 4}}, 1},
        {"favourite with its slot", {{"IstFavorit", 1}, {"Favoritenreihenfolge", 2}}, 1},
        {"favourite without a slot", {{"IstFavorit", 1}}, 0},
        {"a slot's place on no button", {{"ReihenfolgeInGruppe", 0}}, 0},
        {"only the price", {{"Preis1", 2.0}}, 0},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString nr = QStringLiteral("K%1").arg(++n);
        Insert(nr, {{QStringLiteral("IstKassaArtikel"), 0}, {QStringLiteral("ReihenfolgeInGruppe"), -1},
                    {QStringLiteral("IstFavorit"), 0}, {QStringLiteral("Favoritenreihenfolge"), -1}});
        auto a = Artikel(nr);
        a->Edit();
        for (auto it = f.werte.cbegin(); it != f.werte.cend(); ++it)
            a->SetValue(it.key(), it.value());
        a->Post();
        EXPECT_EQ(Stored(nr, QStringLiteral("IstKassaArtikel")).toInt(), f.kassa);
    }
    // The owner takes the article off the tills and leaves its slot: it stays off.
    auto k1 = Artikel(QStringLiteral("K1"));
    k1->Edit();
    k1->SetValue(QStringLiteral("IstKassaArtikel"), 0);
    k1->Post();
    EXPECT_EQ(Stored(QStringLiteral("K1"), QStringLiteral("IstKassaArtikel")).toInt(), 0);
    // A new article typed with its slot at once.
    auto neu = Artikel(QStringLiteral("K9"));
    neu->Append();
    neu->SetValue(QStringLiteral("Artikel"), QStringLiteral("K9"));
    neu->SetValue(QStringLiteral("ReihenfolgeInGruppe"), 1);
    neu->Post();
    EXPECT_EQ(Stored(QStringLiteral("K9"), QStringLiteral("IstKassaArtikel")).toInt(), 1);
}

TEST_P(ArtikelstammTest, FieldExitsFillPricesSearchTermAndSupplierName) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Lieferanten"), {{QStringLiteral("Lieferant"), 5}, {QStringLiteral("Name_LF"), QStringLiteral("Holz AG")}});
    auto a = Artikel(QString());
    a->Append();
    a->SetValue(QStringLiteral("Preis3"), 7.0);
    a->SetValue(QStringLiteral("Preis1"), 9.9);
    ArtikelPreiseVortragen(*a);
    for (int i = 2; i <= 6; ++i)
        EXPECT_EQ(a->AsFloat(QStringLiteral("Preis%1").arg(i)), i == 3 ? 7.0 : 9.9) << i;
    a->SetValue(QStringLiteral("Name_AR"), QStringLiteral("Ein sehr langer Artikelname"));
    a->SetValue(QStringLiteral("Artikel"), QStringLiteral("NR-1"));
    ArtikelSuchbegriffVortragen(*a, sqArtikelnummer, true);  // the name does not count in number mode
    EXPECT_EQ(a->AsString(QStringLiteral("Suchbegriff")), QString());
    ArtikelSuchbegriffVortragen(*a, sqArtikelname, true);
    EXPECT_EQ(a->AsString(QStringLiteral("Suchbegriff")), QStringLiteral("Ein sehr langer Arti"));
    a->SetValue(QStringLiteral("Lieferant1"), 5);
    ArtikelLieferantVortragen(*a, 1, Db());
    EXPECT_EQ(a->AsString(QStringLiteral("Lieferant1Name")), QStringLiteral("Holz AG"));
    a->SetValue(QStringLiteral("Lieferant2"), 6);
    a->SetValue(QStringLiteral("Lieferant2Name"), QStringLiteral("alt"));
    ArtikelLieferantVortragen(*a, 2, Db());
    EXPECT_EQ(a->AsString(QStringLiteral("Lieferant2Name")), QString());
    a->Post();

    // Editing: prices stay, the search term only fills when it is blank.
    auto b = Artikel(QStringLiteral("NR-1"));
    b->Edit();
    b->SetValue(QStringLiteral("Preis1"), 20.0);
    ArtikelPreiseVortragen(*b);
    EXPECT_EQ(b->AsFloat(QStringLiteral("Preis2")), 9.9);
    ArtikelSuchbegriffVortragen(*b, sqArtikelnummer, false);
    EXPECT_EQ(b->AsString(QStringLiteral("Suchbegriff")), QStringLiteral("Ein sehr langer Arti"));
    b->SetValue(QStringLiteral("Suchbegriff"), QStringLiteral("  "));
    ArtikelSuchbegriffVortragen(*b, sqArtikelnummer, false);
    EXPECT_EQ(b->AsString(QStringLiteral("Suchbegriff")), QStringLiteral("NR-1"));
}

TEST_P(ArtikelstammTest, RecordCopyNeverSharesABarcode) {
    RV_REQUIRE_DB(*tdb);
    Insert(QStringLiteral("A1"), {{QStringLiteral("EANCode"), QStringLiteral("9001234567890")},
                                  {QStringLiteral("EANCode5"), QStringLiteral("9001234567891")},
                                  {QStringLiteral("Preis1"), 3.5}});
    auto a = Artikel(QStringLiteral("A1"));
    ArtikelKopieren(*a);
    EXPECT_EQ(a->State(), dsInsert);
    EXPECT_EQ(a->AsString(QStringLiteral("Name_AR")), QStringLiteral("Artikel A1"));
    EXPECT_EQ(a->AsFloat(QStringLiteral("Preis1")), 3.5);
    EXPECT_EQ(a->AsString(QStringLiteral("EANCode")), QString());
    EXPECT_TRUE(a->AsString(QStringLiteral("EANCode5")).isEmpty());
    a->SetValue(QStringLiteral("Artikel"), QStringLiteral("A2"));
    a->Post();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("EANCode = '9001234567890'")), 1);
}

TEST_P(ArtikelstammTest, SearchFilterMatchesTheTypedTextLiterally) {
    RV_REQUIRE_DB(*tdb);
    const char* begriffe[] = {"O'Neil", "ONeil", "50%Rabatt", "50 Rabatt", "a_b", "axb", "Abc", "abd"};
    int n = 0;
    for (const char* b : begriffe) {
        ++n;
        Insert(QStringLiteral("S%1").arg(n), {{QStringLiteral("Suchbegriff"), QString::fromLatin1(b)},
                                             {QStringLiteral("Artikelgruppe"), n % 2}});
    }
    auto treffer = [&](int gruppe, const QString& text) {
        QVariantMap params;
        const QString where = GruppenSuchFilter(QStringLiteral("Artikelgruppe"), gruppe, text, params, Db());
        TQuery q(Db(), QStringLiteral("select Suchbegriff from Artikelstamm") +
                           (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) +
                           QStringLiteral(" order by Artikel"));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.Param(it.key(), it.value());
        QStringList out;
        for (q.Open(); !q.Eof(); q.Next())
            out << q.AsString(QStringLiteral("Suchbegriff"));
        return out;
    };
    EXPECT_EQ(treffer(kAlleGruppen, QStringLiteral("O'")), QStringList{QStringLiteral("O'Neil")});
    EXPECT_EQ(treffer(kAlleGruppen, QStringLiteral("50%")), QStringList{QStringLiteral("50%Rabatt")});
    EXPECT_EQ(treffer(kAlleGruppen, QStringLiteral("a_")), QStringList{QStringLiteral("a_b")});
    // Letter case does not count; surrounding blanks are dropped.
    EXPECT_EQ(treffer(kAlleGruppen, QStringLiteral(" ab ")), (QStringList{QStringLiteral("Abc"), QStringLiteral("abd")}));
    EXPECT_EQ(treffer(1, QStringLiteral("ab")), QStringList{QStringLiteral("Abc")});
    EXPECT_EQ(treffer(0, QString()).size(), 4);
    EXPECT_EQ(treffer(kAlleGruppen, QString()).size(), 8);
}

TEST_P(ArtikelstammTest, EanPrefixComesFromTheLabelSettingsWithItsDefaults) {
    RV_REQUIRE_DB(*tdb);
    auto store = OpenProgramSettings();
    store->remove(QStringLiteral("Tfrm_ArtikelEtiketten"));
    EXPECT_EQ(EanPraefix(), QStringLiteral("4300000"));
    store->setValue(QStringLiteral("Tfrm_ArtikelEtiketten/cb_1.currentText"), QStringLiteral("2"));
    store->setValue(QStringLiteral("Tfrm_ArtikelEtiketten/cb_2.currentText"), QStringLiteral("1"));
    store->setValue(QStringLiteral("Tfrm_ArtikelEtiketten/cb_7.currentText"), QStringLiteral("x"));  // no digit
    store->sync();
    EXPECT_EQ(EanPraefix(), QStringLiteral("2100000"));
    store->remove(QStringLiteral("Tfrm_ArtikelEtiketten"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikelstammTest, AllDialects(), DialectParamName);
