/*
 * Checks the two till functions that take an article row: one copies its columns into a
 * TArtikelDatenX, the other turns its picture columns into a file path or an empty text. Each test
 * inserts its own rows into Artikelstamm, fetches one through the fixture and hands the open query
 * straight to the function. The picture test also lays out real files, since its result depends on
 * what exists on disk and where it lies. The whole suite runs once per dialect given by
 * AllDialects().
 */
#include "core/data/query.h"
#include "core/rules/kassenartikel.h"
#include "support/rulesdb.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The article snapshot of a till button, read from a row of the article master on every database.
class KassenartikelTest : public RulesDbTest {
protected:
    // Each call replaces the query that the previous reference pointed to, so finish with one row
    // before asking for the next.
    TQuery& Zeile(const QString& artikel) {
        q = std::make_unique<TQuery>(Db(), QStringLiteral("select * from Artikelstamm where Artikel = :a"));
        q->Param(QStringLiteral("a"), artikel).Open();
        return *q;
    }
    // Makes the folder first, because QFile::open creates a file but no missing directories. A
    // failed ASSERT_TRUE leaves only this helper; the calling test runs on.
    void Datei(const QString& pfad) {
        QDir().mkpath(QFileInfo(pfad).path());
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    std::unique_ptr<TQuery> q;
};

TEST_P(KassenartikelTest, TheSnapshotCopiesEveryFieldTheTillsRead) {
    InsertRow(Db(), QStringLiteral("Artikelstamm"),
              {{"Artikel", "K1"}, {"Pfandartikel", "PF"}, {"Name_AR", "Kaffee"}, {"Einheit", "Tasse"}, {"Artikelgruppe", 4},
               {"Rabattfaehig", 1}, {"MWST", 2}, {"ID_GS", -1}, {"IstKuechenArtikel", 1}, {"IstSchankArtikel", 2},
               {"IstGebaeckArtikel", 0}, {"Lagerfuehrung", 0}, {"Preis1", 2.5}, {"Preis6", 1.25}, {"Einkaufspreis", 0.4},
               {"Betrag_Verminderung_2", 5.0}, {"Menge_Verminderung_2", 10.0}, {"HatSeriennummern", 1}, {"AnzahlTickets", 2},
               {"PLU", 17}, {"MinutenFuerPreis", 30}});
    TArtikelDatenX d;
    FillArtikelDatenX(d, Zeile(QStringLiteral("K1")));
    EXPECT_EQ(d.Artikel, QStringLiteral("K1"));
    EXPECT_EQ(d.Pfandartikel, QStringLiteral("PF"));
    EXPECT_EQ(d.Name_AR, QStringLiteral("Kaffee"));
    EXPECT_EQ(d.Einheit, QStringLiteral("Tasse"));
    EXPECT_EQ(d.Artikelgruppe, 4);
    EXPECT_TRUE(d.Rabattfaehig);
    EXPECT_EQ(d.MWST, 2);
    EXPECT_EQ(d.ID_GS, -1);
    EXPECT_EQ(d.IstKuechenArtikel, 1);
    EXPECT_EQ(d.IstSchankArtikel, 2);
    EXPECT_FALSE(d.Lagerfuehrung);
    // Columns count from 1 and the arrays from 0: Preis1 lands in Preis[0], Preis6 in Preis[5].
    EXPECT_DOUBLE_EQ(d.Preis[0], 2.5);
    EXPECT_DOUBLE_EQ(d.Preis[5], 1.25);
    EXPECT_DOUBLE_EQ(d.Einkaufspreis, 0.4);
    EXPECT_DOUBLE_EQ(d.Betrag_Verminderung[1], 5.0);
    EXPECT_DOUBLE_EQ(d.Menge_Verminderung[1], 10.0);
    EXPECT_TRUE(d.HatSeriennummern);
    EXPECT_EQ(d.AnzahlTickets, 2);
    EXPECT_EQ(d.PLU, 17);
    EXPECT_EQ(d.MinutenFuerPreis, 30);
}

TEST_P(KassenartikelTest, AButtonPictureComesFromThePictureArchiveOnly) {
    const QString archiv = home->file(QStringLiteral("BilderArchiv"));
    Datei(archiv + QStringLiteral("/kaffee.png"));
    Datei(home->file(QStringLiteral("geheim.png")));
    // The link's name lies in the archive but its target does not, so the verweis.png case passes
    // only if the link is resolved before the folder is compared.
    QFile::link(home->file(QStringLiteral("geheim.png")), archiv + QStringLiteral("/verweis.png"));
    const struct {
        QString bildpfad;
        int aufKasse;
        QString erwartet;
    } faelle[] = {
        {QStringLiteral("kaffee.png"), 1, archiv + QStringLiteral("/kaffee.png")},
        {QStringLiteral("\"kaffee.png\""), 1, archiv + QStringLiteral("/kaffee.png")},
        {archiv + QStringLiteral("/kaffee.png"), 1, archiv + QStringLiteral("/kaffee.png")},
        {QStringLiteral("kaffee.png"), 0, QString()},
        {QStringLiteral("fehlt.png"), 1, QString()},
        {QStringLiteral("../geheim.png"), 1, QString()},
        {home->file(QStringLiteral("geheim.png")), 1, QString()},
        {QStringLiteral("verweis.png"), 1, QString()},
        {QStringLiteral("  "), 1, QString()},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bildpfad.toStdString());
        // A number of its own for each case, B1 to B9, keeps Zeile from finding the row of an
        // earlier case.
        const QString nr = QStringLiteral("B%1").arg(++n);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", nr}, {"Bildpfad", f.bildpfad}, {"BildAufKasse", f.aufKasse}});
        // canonicalFilePath gives an empty text for a file that is not there, so the three cases
        // with a picture need the kaffee.png written above.
        EXPECT_EQ(KassenBildPfad(Zeile(nr)), f.erwartet.isEmpty() ? QString() : QFileInfo(f.erwartet).canonicalFilePath());
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassenartikelTest, AllDialects(), DialectParamName);

} // namespace
