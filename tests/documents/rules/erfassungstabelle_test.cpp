#include "core/clock.h"
#include "core/exceptions.h"
#include "core/rules/prices.h"
#include "documents/rules/erfassungstabelle.h"
#include "support/rulesdb.h"

#include <QLocale>

namespace {

// The local entry table on its own scratch database beside a main database with article A1.
class ErfassungstabelleTest : public RvTest {
protected:
    std::unique_ptr<TTestDatabase> haupt, lokal;
    QList<QString> status;
    QList<QPair<QString, QString>> summen;
    QList<QDateTime> preislisten;
    int preislistenFehler = 0;

    void SetUp() override {
        RvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        haupt = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        lokal = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        CreateRulesTables(haupt->Db());
        CreateLocalRulesTables(lokal->Db());
        SetMainDb(haupt->Db());
        SetLocalDb(lokal->Db());
        InsertRow(haupt->Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "A1"}, {"Name_AR", "Schraube"}, {"MWST", 1}});
        Session().CurrentWaehrungskuerzel = QStringLiteral("EUR");
        TErfassungsAnzeige a;
        a.Statuszeile = [this](TBelegArt, const QString& t) { status << t; };
        a.SummeUndMarge = [this](TBelegArt, const QString& s, const QString& m) { summen << qMakePair(s, m); };
        a.Seitendatum = [](TBelegArt) { return QDateTime(QDate(2024, 3, 5), QTime(0, 0)); };
        a.FillEinzelpreisListe = [this](TBelegArt, const QString&, const QDateTime& datum, double) {
            preislisten << datum;
            if (preislistenFehler-- > 0)
                throw ETestException(QStringLiteral("Preisliste"));
        };
        SetErfassungsAnzeige(a);
    }
    void TearDown() override {
        SetErfassungsAnzeige({});
        QLocale::setDefault(QLocale::c());
        SetMainDb(QSqlDatabase());
        SetLocalDb(QSqlDatabase());
        haupt.reset();
        lokal.reset();
        RvTest::TearDown();
    }

    // A table bound as a module binds it.
    std::unique_ptr<TErfassungsTabelle> Tabelle() {
        auto t = std::make_unique<TErfassungsTabelle>(baLieferschein, QStringLiteral("tbl_lieferscheinerfassen"));
        TErfassungsTabelle* p = t.get();
        p->SummeUndMargeAnzeigen = true;
        p->OnNewRecord = [p](TDataSet&) { p->NeueZeile(); };
        p->BeforePost = [p](TDataSet&) { p->PruefeZeile(); };
        p->AfterPost = [p](TDataSet&) { p->ZeigeSummen(); };
        p->AfterDelete = [p](TDataSet&) { p->ZeigeSummen(); };
        p->AfterScroll = [p](TDataSet&) { p->ZeigePreisliste(); };
        p->Oeffnen();
        return t;
    }
    void Zeile(TErfassungsTabelle& t, const QString& artikel, double menge, double preis, double ek = 0) {
        t.Append();
        t.SetValue(QStringLiteral("Artikel"), artikel);
        t.SetValue(QStringLiteral("Menge"), menge);
        t.SetValue(QStringLiteral("Preis"), preis);
        t.SetValue(QStringLiteral("Einkaufspreis"), ek);
        t.SetValue(QStringLiteral("Gesamt"), PositionBetrag(baLieferschein));
        t.Post();
    }
};

TEST_F(ErfassungstabelleTest, NewRowOnAnEmptyTableAndItsDefaults) {
    auto t = Tabelle();
    t->Append();
    EXPECT_EQ(t->AsInteger(QStringLiteral("ID_Artikelposition")), 1);
    EXPECT_EQ(t->AsFloat(QStringLiteral("Menge")), 1.0);
    EXPECT_EQ(t->AsFloat(QStringLiteral("Preis")), 0.0);
    for (const char* leer : {"Artikel", "ArtikelName", "Text", "Einheit", "Baustein", "Formel", "Info", "Zusatztext1",
                             "Groessenbezeichnung", "Kopftext", "Fusstext", "Seriennummer"})
        EXPECT_EQ(t->Value(QLatin1String(leer)), QVariant(QString())) << leer;
    for (const char* null : {"Rabatt", "Gesamt", "Einkaufspreis", "Menge1", "Menge30", "FormelDrucken", "Groesse", "AnzahlTickets"})
        EXPECT_EQ(t->AsFloat(QLatin1String(null)), 0.0) << null;
    t->Post();  // a blank article posts without a lookup (and without a message)
    t->Append();
    EXPECT_EQ(t->AsInteger(QStringLiteral("ID_Artikelposition")), 2);
}

TEST_F(ErfassungstabelleTest, UnknownArticleIsRefusedAndTheRowStaysInEdit) {
    auto t = Tabelle();
    prompts->Expect(QStringLiteral("Position kann nicht abgespeichert werde!\r\rArtikel existiert nicht."));
    t->Append();
    t->SetValue(QStringLiteral("Artikel"), QStringLiteral(" XX9 "));
    EXPECT_THROW(t->Post(), EAbort);
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(t->AsString(QStringLiteral("Artikel")), QStringLiteral(" XX9 "));
    EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen")), 0);
    EXPECT_EQ(prompts->Remaining(), 0);

    // the offer's pseudo codes pass without a lookup, compared upper-cased
    t->FreieArtikelcodes = {QStringLiteral("TEXTBAUSTEIN")};
    t->SetValue(QStringLiteral("Artikel"), QStringLiteral("Textbaustein"));
    t->Post();
    EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen")), 1);
}

// Typed amounts that are no number or too large for any total: the row stays in edit and nothing is stored.
TEST_F(ErfassungstabelleTest, AmountsThatAreNoNumberOrTooLargeAreRefusedAsTheyAreTyped) {
    auto t = Tabelle();
    Zeile(*t, QStringLiteral("A1"), 2, 10);
    const struct {
        const char* feld;
        QVariant wert;  // as the editor's field hands it over
        const char* meldung;
    } faelle[] = {
        {"Menge", 1e308, "Position 2: Die Menge 1E+308 liegt außerhalb des erlaubten Bereichs von -999.999.999 bis 999.999.999."},
        {"Menge", QStringLiteral("inf"), "Position 2: Die Menge ist keine gültige Zahl."},
        {"Menge", QStringLiteral("nan"), "Position 2: Die Menge ist keine gültige Zahl."},
        {"Menge", 999999999999.0,
         "Position 2: Die Menge 999.999.999.999 liegt außerhalb des erlaubten Bereichs von -999.999.999 bis 999.999.999."},
        {"Preis", QStringLiteral("-inf"), "Position 2: Der Preis ist keine gültige Zahl."},
        {"Menge5", QStringLiteral("nan"), "Position 2: Die Menge der Größe 5 ist keine gültige Zahl."},
        {"Rabatt", 1234.56, "Position 2: Der Rabatt 1.234,56 % liegt über 100 % und machte die Position und den Beleg negativ."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.meldung);
        prompts->Expect(QStringLiteral("Position kann nicht abgespeichert werde!\r\r") + QString::fromUtf8(f.meldung));
        t->Append();
        t->SetValue(QStringLiteral("Artikel"), QStringLiteral("A1"));
        t->SetValue(QLatin1String(f.feld), f.wert);
        EXPECT_THROW(t->Post(), EAbort);
        EXPECT_EQ(t->State(), dsInsert);
        EXPECT_EQ(prompts->Remaining(), 0);
        t->Cancel();
    }
    EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen")), 1);
    EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Menge = 2 and Preis = 10")), 1);
}

TEST_F(ErfassungstabelleTest, TextsAreCutToTheirFieldWidths) {
    auto t = Tabelle();
    t->Append();
    t->SetValue(QStringLiteral("Text"), QString(250, QLatin1Char('x')));
    t->SetValue(QStringLiteral("Einheit"), QStringLiteral("Kilogramm netto"));
    t->Post();
    TQuery q(lokal->Db(), QStringLiteral("select Text, Einheit from Artikelpositionen"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Text")).size(), 200);
    EXPECT_EQ(q.AsString(QStringLiteral("Einheit")), QStringLiteral("Kilogramm "));
}

TEST_F(ErfassungstabelleTest, SumsAfterEveryPostAndDelete) {
    auto t = Tabelle();
    Zeile(*t, QStringLiteral("A1"), 3, 10.33, 8);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.last(), QStringLiteral("Nettosumme = 30,99 EUR"));
    EXPECT_EQ(summen.last(), qMakePair(QStringLiteral("30,99 EUR"), QStringLiteral("6,99 EUR")));
    Session().CurrentPreisart = 1;
    Zeile(*t, QStringLiteral("A1"), 1000, 1, 0);
    EXPECT_EQ(status.last(), QStringLiteral("Bruttosumme = 1.030,99 EUR"));
    EXPECT_DOUBLE_EQ(t->GesamtnettoSumme(), 1030.99);
    t->Delete();
    EXPECT_EQ(status.last(), QStringLiteral("Bruttosumme = 30,99 EUR"));
    // another price kind leaves the panel as it is; the labels still follow
    Session().CurrentPreisart = 2;
    const int vorher = status.size();
    t->Delete();
    EXPECT_EQ(status.size(), vorher);
    EXPECT_EQ(summen.last().first, QStringLiteral("0,00 EUR"));
    EXPECT_EQ(t->GesamtnettoSumme(), 0.0);
    EXPECT_EQ(t->Gewinnspanne(), 0.0);
}

TEST_F(ErfassungstabelleTest, PriceListOnThePageDateOnceMoreOnNowAndNeverAnError) {
    FixedClock uhr(QDateTime(QDate(2024, 4, 1), QTime(10, 0)));
    auto t = Tabelle();
    Zeile(*t, QStringLiteral("A1"), 1, 1);
    preislisten.clear();
    t->First();
    t->Last();  // only one row: no scroll
    EXPECT_TRUE(preislisten.isEmpty());
    Zeile(*t, QStringLiteral("A1"), 2, 1);
    preislisten.clear();
    preislistenFehler = 1;
    t->First();
    EXPECT_EQ(preislisten, QList<QDateTime>({QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 4, 1), QTime(10, 0))}));
    preislistenFehler = 2;
    EXPECT_NO_THROW(t->Last());
}

TEST_F(ErfassungstabelleTest, StatementsOnTheLocalTableAndThePositionSource) {
    {
        auto t = Tabelle();
        EXPECT_EQ(FindErfassungsTabelle(baLieferschein), t.get());
        EXPECT_FALSE(t->PositionenVorhanden());
        t->Append();
        t->Post();  // a blank row
        EXPECT_FALSE(t->PositionenVorhanden());
        Zeile(*t, QStringLiteral("A1"), 2, 9.99);
        EXPECT_TRUE(t->PositionenVorhanden());
        EXPECT_DOUBLE_EQ(PositionBetrag(baLieferschein), 19.98);
        t->Leeren();
        EXPECT_EQ(t->RecordCount(), 0);
        EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen")), 0);
        EXPECT_EQ(PositionBetrag(baLieferschein), 0.0);
    }
    EXPECT_EQ(FindErfassungsTabelle(baLieferschein), nullptr);
    EXPECT_EQ(PositionBetrag(baLieferschein), 0.0);
}

}  // namespace
