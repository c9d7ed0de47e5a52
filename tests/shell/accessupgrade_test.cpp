// A shop moving from its old Access database: the upgrade form reads a real Access file (written by the test
// writer in Jet 4's layout, with every table and column of the program) and the articles, customers, a
// delivery note and an invoice with their positions arrive in the working database, on every database.
#include "core/clock.h"
#include "core/data/einstellungen.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "shell/dm_upgrade.h"
#include "shell/frm_datenbankupgrade.h"
#include "shell/upgrade.h"
#include "support/jetdatei.h"
#include "support/rulesdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace {

const QDateTime kAlt(QDate(2019, 1, 2), QTime(10, 0));

// A row of the old database: the given values, the others as Access fills them (texts empty, numbers 0,
// dates the day the row was made).
QVariantList AlteZeile(const QString& tabelle, const QVariantMap& werte) {
    QVariantList zeile;
    for (const QString& spalte : SchemaColumns(tabelle)) {
        const QString typ = SchemaColumnType(tabelle, spalte);
        if (werte.contains(spalte))
            zeile << werte.value(spalte);
        else if (typ.startsWith(QLatin1String("Text")) || typ == QLatin1String("Memo"))
            zeile << QString();
        else if (typ == QLatin1String("Date/Time"))
            zeile << kAlt;
        else
            zeile << 0;
    }
    return zeile;
}

QByteArray AlteDatenbank() {
    QHash<QString, QList<QVariantMap>> zeilen;
    zeilen["Firmenstamm"] = {{{"Firma", 1}, {"Name_FI", "Müller Handel GmbH"}, {"Waehrungskuerzel", "EUR"}}};
    zeilen["Einstellungen"] = {{{"WebShopServerName", "01.01.2019"}}};
    zeilen["Rechte"] = {{{"Benutzer", "Administrator"}, {"Type", "Administrator"}, {"Login", 0}, {"DatenLoeschen", 1}}};
    zeilen["Laender"] = {{{"Land", 1}, {"Name_LA", "Österreich"}}};
    zeilen["MWST"] = {{{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2016, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0}, {"MWST_B", 10.0}}};
    zeilen["Kundengruppen"] = {{{"Kundengruppe", 1}, {"Name_KG", "Stammkunden"}}};
    zeilen["Artikelgruppen"] = {{{"Artikelgruppe", 1}, {"Name_AG", "Eisenwaren"}}};
    zeilen["Kundenstamm"] = {
        {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Vorlage"}, {"Kundengruppe", 1}, {"Land", 1}},
        {{"Firma", 1}, {"Kunde", 1}, {"Name_KU", "Bäckerei Größl"}, {"Strasse_Hnr", "Hauptstraße 5"}, {"PLZ", "8010"}, {"Ort", "Graz"},
         {"Rabatt", 2.5}, {"Kundengruppe", 1}, {"Land", 1}, {"Rechnungsempfaenger", 1},
         {"Anlagedatum", QDateTime(QDate(2019, 4, 1), QTime(8, 15))}}};
    zeilen["Artikelstamm"] = {
        {{"Artikel", "A100"}, {"Name_AR", "Schraube M8"}, {"Artikelgruppe", 1}, {"Preis1", 1.5}, {"Lagerbestand", 10.0}, {"MWST", 1}},
        {{"Artikel", "A102"}, {"Name_AR", "Dübel 8 mm"}, {"Artikelgruppe", 1}, {"Preis1", 1234.5}, {"Lagerbestand", 3.0}, {"MWST", 1},
         {"Beschreibung_AR", "für Beton\r\nund Ziegel"}}};
    // A delivery note (status 40) of two positions and an invoice (status 50) of two.
    zeilen["Artikelpositionen"] = {
        {{"ID_Artikelpositionen", 1}, {"Firma", 1}, {"Periode_ls", 20190101}, {"Lieferschein_nr", 7}, {"Status", 40}, {"Kunde", 1},
         {"Artikel", "A100"}, {"Text", "Schraube M8"}, {"Menge", 3.0}, {"Preis", 1.5}, {"Position_X", 1}},
        {{"ID_Artikelpositionen", 2}, {"Firma", 1}, {"Periode_ls", 20190101}, {"Lieferschein_nr", 7}, {"Status", 40}, {"Kunde", 1},
         {"Artikel", "A102"}, {"Text", "Dübel 8 mm"}, {"Menge", 1.0}, {"Preis", 1234.5}, {"Position_X", 2}},
        {{"ID_Artikelpositionen", 3}, {"Firma", 1}, {"Periode_re", 20190101}, {"Rechnung_nr", 5}, {"Status", 50}, {"Kunde", 1},
         {"Artikel", "A102"}, {"Text", "Dübel 8 mm"}, {"Menge", 2.0}, {"Preis", 1234.5}, {"Position_X", 1},
         {"Rechnungsdatum", QDateTime(QDate(2019, 5, 6), QTime(0, 0))}},
        {{"ID_Artikelpositionen", 4}, {"Firma", 1}, {"Periode_re", 20190101}, {"Rechnung_nr", 5}, {"Status", 50}, {"Kunde", 1},
         {"Artikel", "A100"}, {"Text", "Schraube M8"}, {"Menge", 4.0}, {"Preis", 1.5}, {"Position_X", 2},
         {"Rechnungsdatum", QDateTime(QDate(2019, 5, 6), QTime(0, 0))}}};
    zeilen["LieferscheinNummern"] = {{{"Firma", 1}, {"Periode", 20190101}, {"Letzte_LS_Nummer", 7}}};
    zeilen["RechnungsNummern"] = {{{"Firma", 1}, {"Periode", 20190101}, {"Letzte_RE_Nummer", 5}}};

    // Every table of the copy, with every column the program has.
    QList<TJetTabelle> tabellen;
    for (const TUpgradeTabelle& t : UpgradeKopierReihenfolge()) {
        TJetTabelle j;
        j.Name = t.Tabelle;
        for (const QString& s : SchemaColumns(t.Tabelle))
            j.Spalten << TJetSpalte{s, SchemaColumnType(t.Tabelle, s)};
        for (const QVariantMap& z : zeilen.value(t.Tabelle)) {
            for (auto it = z.cbegin(); it != z.cend(); ++it)
                EXPECT_TRUE(SchemaColumns(t.Tabelle).contains(it.key())) << t.Tabelle.toStdString() << "." << it.key().toStdString();
            j.Zeilen << AlteZeile(t.Tabelle, z);
        }
        tabellen << j;
    }
    return SchreibeJetDatei(tabellen);
}

class AccessUpgrade : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        GrantAllRights();
        // The scratch copies of the Access file are counted in a temporary folder of this test alone: other
        // test processes make and remove theirs in the machine's at the same time.
        ASSERT_TRUE(eigenesTemp.isValid());
        altesTemp = qgetenv("TMPDIR");
        tempGesetzt = true;
        qputenv("TMPDIR", QFile::encodeName(eigenesTemp.path()));
        // The working database on a server is backed up by the server's own dump before the upgrade.
        Session().ClientServerMode = GetParam() != TSqlDialect::SQLite;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 9}, {QStringLiteral("Name_LA"), QStringLiteral("ALT")}});
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{QStringLiteral("WebShopServerName"), kVersionsdatum}});
    }
    void TearDown() override {
        delete form.data();
        uhr.reset();
        if (tempGesetzt && altesTemp.isNull())
            qunsetenv("TMPDIR");
        else if (tempGesetzt)
            qputenv("TMPDIR", altesTemp);
        RulesDbTest::TearDown();
    }
    QVariant Wert(const QString& sql) {
        TQuery q(Db(), sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Raw().value(0);
    }
    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_datenbankupgrade> form;
    QTemporaryDir eigenesTemp;
    QByteArray altesTemp;
    bool tempGesetzt = false;
};

TEST_P(AccessUpgrade, AnOldAccessDatabaseArrivesThroughTheUpgradeForm) {
    const QString alt = home->file(QStringLiteral("Alte Daten/Faktura.mdb"));
    SchreibeDatei(alt, AlteDatenbank());
    const QStringList kopienVorher = QDir::temp().entryList({QStringLiteral("rv_upgrade_*.db")}, QDir::Files);
    form = new Tfrm_datenbankupgrade();
    form->ed_accessdatenbank->setText(alt);
    prompts->Expect(QStringLiteral("Datenbankverbindung zur Quelle steht!"));
    form->btn_initialisierenClick();
    ASSERT_TRUE(form->pnl_import->isEnabled());
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("rv_upgrade_*.db")}, QDir::Files).size(), kopienVorher.size() + 1);
    prompts->Expect(QStringLiteral("Upgrade und damit Datenbank überschreiben wirklich starten?"), mrYes);
    prompts->Expect(QStringLiteral("Datenbank-Upgrade wurde durchgeführt."));
    form->btn_alleClick();
    EXPECT_EQ(prompts->Remaining(), 0) << form->me_protokoll->toPlainText().toStdString();

    EXPECT_EQ(Wert(QStringLiteral("select Name_FI from Firmenstamm where Firma = 1")).toString(), QStringLiteral("Müller Handel GmbH"));
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from Laender")).toInt(), 1);
    EXPECT_EQ(Wert(QStringLiteral("select Name_LA from Laender")).toString(), QStringLiteral("Österreich"));
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("select MWST_A from MWST where Firma = 1")).toDouble(), 20.0);
    // The migrated database carries this program's version stamp.
    EXPECT_EQ(Wert(QStringLiteral("select WebShopServerName from Einstellungen")).toString(), kVersionsdatum);
    // Customers: umlauts, decimals and dates as they were.
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from Kundenstamm where Firma = 1")).toInt(), 2);
    EXPECT_EQ(Wert(QStringLiteral("select Name_KU from Kundenstamm where Kunde = 1")).toString(), QStringLiteral("Bäckerei Größl"));
    EXPECT_EQ(Wert(QStringLiteral("select Strasse_Hnr from Kundenstamm where Kunde = 1")).toString(), QStringLiteral("Hauptstraße 5"));
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("select Rabatt from Kundenstamm where Kunde = 1")).toDouble(), 2.5);
    EXPECT_EQ(DateTimeFromVariant(Wert(QStringLiteral("select Anlagedatum from Kundenstamm where Kunde = 1"))),
              QDateTime(QDate(2019, 4, 1), QTime(8, 15)));
    // Articles.
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from Artikelstamm")).toInt(), 2);
    EXPECT_EQ(Wert(QStringLiteral("select Name_AR from Artikelstamm where Artikel = 'A102'")).toString(), QStringLiteral("Dübel 8 mm"));
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("select Preis1 from Artikelstamm where Artikel = 'A102'")).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = 'A100'")).toDouble(), 10.0);
    EXPECT_EQ(Wert(QStringLiteral("select Beschreibung_AR from Artikelstamm where Artikel = 'A102'")).toString(),
              QStringLiteral("für Beton\r\nund Ziegel"));
    // The delivery note and the invoice with their positions.
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from Artikelpositionen where Status = 40 and Lieferschein_nr = 7")).toInt(), 2);
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from Artikelpositionen where Status = 50 and Rechnung_nr = 5")).toInt(), 2);
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("select sum(Menge * Preis) from Artikelpositionen where Status = 50")).toDouble(), 2 * 1234.5 + 4 * 1.5);
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("select sum(Menge * Preis) from Artikelpositionen where Status = 40")).toDouble(), 3 * 1.5 + 1234.5);
    EXPECT_EQ(DateTimeFromVariant(Wert(QStringLiteral("select Rechnungsdatum from Artikelpositionen where ID_Artikelpositionen = 3"))),
              QDateTime(QDate(2019, 5, 6), QTime(0, 0)));
    EXPECT_EQ(Wert(QStringLiteral("select Letzte_RE_Nummer from RechnungsNummern where Firma = 1")).toInt(), 5);

    // Closing the form removes the scratch copy of the Access file.
    form->reject();
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("rv_upgrade_*.db")}, QDir::Files), kopienVorher);
}

// A damaged Access file is no source: the working database is left as it was.
TEST_P(AccessUpgrade, ADamagedAccessFileIsRefusedAtTheConnect) {
    const QString alt = home->file(QStringLiteral("kaputt.mdb"));
    SchreibeDatei(alt, AlteDatenbank().left(4 * 4096));
    form = new Tfrm_datenbankupgrade();
    form->ed_accessdatenbank->setText(alt);
    prompts->Expect(kQuelleNichtVerbunden);
    form->btn_initialisierenClick();
    EXPECT_FALSE(form->pnl_import->isEnabled());
    EXPECT_EQ(Wert(QStringLiteral("select Name_LA from Laender")).toString(), QStringLiteral("ALT"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AccessUpgrade, AllDialects(), DialectParamName);

}  // namespace
