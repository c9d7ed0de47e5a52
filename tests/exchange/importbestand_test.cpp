// Stock brought in by the imports and the article distribution, with stores in use and the stock history on:
// it lands in the chosen store, survives the rebuild of the totals from the store rows, and the history says
// where it came from.

#include "exchange/artikelverteilung.h"
#include "exchange/einfachimport.h"
#include "exchange/importassistent.h"
#include "exchange/importbestand.h"

#include "core/clock.h"
#include "core/rules/stock.h"
#include "core/session.h"
#include "support/rulesdb.h"

#include <QLocale>

namespace {

class ImportbestandDb : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        Session().UserRights[brArtikeldaten] = true;
        Session().CurrentSessionId = QStringLiteral("SITZUNG7");
        Session().LagerorteAktiv = true;
        Session().LagerchronologieEnabled = true;
        prompts->AllowMessages();
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 3}, {"Name_AG", "Schrauben"}});
        InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Hauptlager"}});
        InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Keller"}});
        // 4 pieces in the main store before any import
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "12"}, {"Name_AR", "Schraube"}, {"Artikelgruppe", 3},
                                                         {"Lagerfuehrung", 1}, {"Lagerbestand", 4.0}, {"ID_GS", -1}});
        CleanupLagerstamm(Db());
        TQuery(Db(), QStringLiteral("update Lagerstamm set Lagerbestand = 4 where LagerortID = 1 and Artikel = '12'")).ExecSQL();
    }
    void TearDown() override {
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    double Bestand(const QString& artikel, int lagerort = -1) {
        TQuery q(Db(), lagerort < 0 ? QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = :pa")
                                    : QStringLiteral("select Lagerbestand from Lagerstamm where Artikel = :pa and LagerortID = :pl"));
        q.Param(QStringLiteral("pa"), artikel);
        if (lagerort >= 0)
            q.Param(QStringLiteral("pl"), lagerort);
        q.Open();
        return q.IsEmpty() ? -999 : q.AsFloat(QStringLiteral("Lagerbestand"));
    }
    struct TChronik {
        int Lagerort;
        double Menge, Alterbestand;
        QString Anmerkung;
        bool operator==(const TChronik& o) const {
            return Lagerort == o.Lagerort && Menge == o.Menge && Alterbestand == o.Alterbestand && Anmerkung == o.Anmerkung;
        }
    };
    QList<TChronik> Chronik(const QString& artikel) {
        TQuery q(Db(), QStringLiteral("select LagerortID, Menge, Alterbestand, Anmerkung from LagerChronologie where Artikel = :pa order by ID"));
        q.Param(QStringLiteral("pa"), artikel).Open();
        QList<TChronik> l;
        for (; !q.Eof(); q.Next())
            l << TChronik{q.AsInteger(QStringLiteral("LagerortID")), q.AsFloat(QStringLiteral("Menge")),
                          q.AsFloat(QStringLiteral("Alterbestand")), q.AsString(QStringLiteral("Anmerkung"))};
        return l;
    }
    QString Datei(const QString& name, const QByteArray& inhalt) {
        const QString d = home->file(name);
        SchreibeDatei(d, inhalt);
        return d;
    }
    // The simple import of number, name and stock (columns 1, 2 and 4) into store `lagerort`, updating
    // articles that exist.
    bool EinfacherImport(const QString& name, const QByteArray& inhalt, int lagerort) {
        TArtikelimportAuftrag a = ArtikelimportAusSession();
        a.Datei = Datei(name, inhalt);
        a.Format.Feld[afArtikelnummer] = 1;
        a.Format.Feld[afArtikelname1] = 2;
        a.Format.Feld[afLagerbestand] = 4;
        a.Update = true;
        a.Lagerort = lagerort;
        return ArtikelimportEinfach(a, Db()).Ausgefuehrt;
    }

    std::unique_ptr<FixedClock> uhr;
};

TEST_P(ImportbestandDb, TheSimpleImportBooksIntoTheChosenStoreAndTheRebuildKeepsIt) {
    ASSERT_TRUE(EinfacherImport(QStringLiteral("import.csv"), "12;Schraube;;5\r\n13;Mutter;;7\r\n14;Scheibe;;0\r\n", 2));
    RebuildLagerbestand(Db());
    EXPECT_DOUBLE_EQ(Bestand("12"), 9);  // 4 in the main store and 5 come into the cellar
    EXPECT_DOUBLE_EQ(Bestand("12", 1), 4);
    EXPECT_DOUBLE_EQ(Bestand("12", 2), 5);
    EXPECT_DOUBLE_EQ(Bestand("13"), 7);  // a new article: its store rows made, the stock in the cellar
    EXPECT_DOUBLE_EQ(Bestand("13", 1), 0);
    EXPECT_DOUBLE_EQ(Bestand("13", 2), 7);
    EXPECT_DOUBLE_EQ(Bestand("14"), 0);
    EXPECT_EQ(Chronik("12"), (QList<TChronik>{{2, 5, 4, kAnmerkungEinfachimport}}));
    EXPECT_EQ(Chronik("13"), (QList<TChronik>{{2, 7, 0, kAnmerkungEinfachimport}}));
    EXPECT_TRUE(Chronik("14").isEmpty());  // nothing came in
}

// An article whose stock was kept before stores were switched on: the import's booking first puts that stock
// into the first store, so afterwards the total is the sum of the store rows and a sale (negative stock off)
// moves the total and the store row alike.
TEST_P(ImportbestandDb, StockKeptBeforeStoresJoinsTheFirstStoreAndASaleMovesBoth) {
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "15"}, {"Name_AR", "Nagel"}, {"Artikelgruppe", 3},
                                                     {"Lagerfuehrung", 1}, {"Lagerbestand", 6.0}, {"ID_GS", -1}});
    CleanupLagerstamm(Db());
    Session().NegativerLagerbestandErlaubt = false;
    ASSERT_TRUE(EinfacherImport(QStringLiteral("nagel.csv"), "15;Nagel;;2\r\n", 2));
    EXPECT_DOUBLE_EQ(Bestand("15"), 8);
    EXPECT_DOUBLE_EQ(Bestand("15", 1), 6);
    EXPECT_DOUBLE_EQ(Bestand("15", 2), 2);

    const TLagerBuchung verkauf = BookLagerbestand(QStringLiteral("15"), TGroessenArray{}, -17, 1, Db());
    EXPECT_DOUBLE_EQ(verkauf.Menge, -1);
    EXPECT_DOUBLE_EQ(Bestand("15"), 7);
    EXPECT_DOUBLE_EQ(Bestand("15", 1), 5);
    RebuildLagerbestand(Db());
    EXPECT_DOUBLE_EQ(Bestand("15"), 7);
}

TEST_P(ImportbestandDb, TheWizardBooksTheStockColumnAndTheQuantityToAdd) {
    TImportassistentAuftrag a = ImportassistentAusSession(false);
    a.Datei = Datei(QStringLiteral("assistent.csv"), "Artikel;Name_AR;Lagerbestand;HilfDouble1\r\nW1;Wein;3;2\r\nW2;Saft;;\r\n");
    a.Format = TImportQuellformat::Csv;
    a.Vorlageartikel = QStringLiteral("12");
    a.Zuordnung = {{QStringLiteral("Artikel"), 0}, {QStringLiteral("Name_AR"), 1}, {QStringLiteral("Lagerbestand"), 2},
                   {QStringLiteral("HilfDouble1"), 3}};
    a.Lagerort = 1;
    ASSERT_TRUE(ArtikelimportAssistent(a, Db()).Ausgefuehrt);
    RebuildLagerbestand(Db());
    EXPECT_DOUBLE_EQ(Bestand("W1"), 5);
    EXPECT_DOUBLE_EQ(Bestand("W1", 1), 5);
    EXPECT_DOUBLE_EQ(Bestand("W1", 2), 0);
    EXPECT_DOUBLE_EQ(Bestand("W2"), 0);
    EXPECT_EQ(Chronik("W1"), (QList<TChronik>{{1, 5, 0, kAnmerkungImportassistent}}));
    EXPECT_TRUE(Chronik("W2").isEmpty());
}

TEST_P(ImportbestandDb, TheDistributionBooksTheDifferenceToTheFilesStock) {
    const QString datei = home->file(QStringLiteral("Artikelverteilen.db"));
    const QString name = QStringLiteral("importbestand_verteiler");
    {
        QSqlDatabase v = OeffneArtikelverteilungDatei(datei, name, true);
        InsertRow(v, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 3}, {"Name_AG", "Schrauben"}});
        InsertRow(v, QStringLiteral("Artikelstamm"),
                  {{"Artikel", "12"}, {"Name_AR", "Schraube"}, {"Artikelgruppe", 3}, {"Lagerfuehrung", 1}, {"Lagerbestand", 10.0}, {"ID_GS", -1}});
        InsertRow(v, QStringLiteral("Artikelstamm"),
                  {{"Artikel", "N1"}, {"Name_AR", "Dübel"}, {"Artikelgruppe", 3}, {"Lagerfuehrung", 1}, {"Lagerbestand", 6.0}, {"ID_GS", -1}});
        const TVerteilungsErgebnis e = ArtikelverteilungImportieren(v, Db(), 2);
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.toStdString();
        v.close();
    }
    QSqlDatabase::removeDatabase(name);
    RebuildLagerbestand(Db());
    EXPECT_DOUBLE_EQ(Bestand("12"), 10);  // the file's figure: 4 in the main store, 6 more in the cellar
    EXPECT_DOUBLE_EQ(Bestand("12", 1), 4);
    EXPECT_DOUBLE_EQ(Bestand("12", 2), 6);
    EXPECT_DOUBLE_EQ(Bestand("N1"), 6);
    EXPECT_DOUBLE_EQ(Bestand("N1", 2), 6);
    EXPECT_EQ(Chronik("12"), (QList<TChronik>{{2, 6, 4, kAnmerkungArtikelverteilung}}));
    EXPECT_EQ(Chronik("N1"), (QList<TChronik>{{2, 6, 0, kAnmerkungArtikelverteilung}}));
}

TEST_P(ImportbestandDb, WithoutStoresTheArticleTakesTheStockAndAnArticleWithoutStockKeepingToo) {
    Session().LagerorteAktiv = false;
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "DL"}, {"Name_AR", "Dienstleistung"}, {"Artikelgruppe", 3},
                                                     {"Lagerfuehrung", 0}, {"Lagerbestand", 1.0}});
    TImportBestand b;
    b.Lagerort = 2;
    b.Anmerkung = kAnmerkungEinfachimport;
    b.Jetzt = Now();
    BucheImportBestand(QStringLiteral("12"), 3, TGroessenArray{}, b, Db());
    BucheImportBestand(QStringLiteral("DL"), 2, TGroessenArray{}, b, Db());
    EXPECT_DOUBLE_EQ(Bestand("12"), 7);
    EXPECT_DOUBLE_EQ(Bestand("12", 2), 0);  // the stores are not in use
    EXPECT_DOUBLE_EQ(Bestand("DL"), 3);
    EXPECT_EQ(Chronik("12").size(), 1);
    EXPECT_TRUE(Chronik("DL").isEmpty());  // no history for an article without stock keeping
}

class ImportbestandRegel : public RvTest {};

// The wizard writes the stock with a new row only where the booking would do no more than set it.
TEST_F(ImportbestandRegel, OnlyAPlainReceiptIntoANewArticleGoesWithItsRow) {
    TGroessenArray groessen{};
    EXPECT_TRUE(ImportBestandMitNeuerZeile(5, groessen, false));
    EXPECT_TRUE(ImportBestandMitNeuerZeile(0, groessen, false));
    EXPECT_FALSE(ImportBestandMitNeuerZeile(-2, groessen, false));  // the booking decides what may go below 0
    EXPECT_FALSE(ImportBestandMitNeuerZeile(5, groessen, true));    // collective articles move with it
    groessen[3] = 1;
    EXPECT_FALSE(ImportBestandMitNeuerZeile(5, groessen, false));
    groessen[3] = 0;
    Session().LagerorteAktiv = true;
    EXPECT_FALSE(ImportBestandMitNeuerZeile(5, groessen, false));
    Session().LagerorteAktiv = false;
    Session().LagerchronologieEnabled = true;
    EXPECT_FALSE(ImportBestandMitNeuerZeile(5, groessen, false));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, ImportbestandDb, AllDialects(), DialectParamName);
