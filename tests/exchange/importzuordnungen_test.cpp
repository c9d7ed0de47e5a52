#include "exchange/importzuordnungen.h"

#include "core/exceptions.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ImportzuordnungenTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings speicher{dir.filePath(QStringLiteral("Einstellungen.ini")), QSettings::IniFormat};

    static TImportVorlage Vorlage(const QString& name, QList<QPair<QString, QString>> spalten) {
        TImportVorlage v;
        v.Name = name;
        v.Format = TImportQuellformat::Csv;
        v.Optionen.Trennzeichen = QLatin1Char('\t');
        v.Optionen.Textbegrenzer = QLatin1Char('"');
        v.Optionen.Titelzeile = true;
        v.Spalten = std::move(spalten);
        return v;
    }
};

TEST_F(ImportzuordnungenTest, SavedByNamePerWizardLoadedReplacedAndDeleted) {
    // Names may hold what a settings key cannot.
    ImportVorlageSpeichern(TImportArt::Artikel, Vorlage(QStringLiteral(" Großhandel A/B "), {{"Nr", "Artikel"}, {"Bez", "Name_AR"}}), speicher);
    ImportVorlageSpeichern(TImportArt::Artikel, Vorlage(QStringLiteral("Datanorm\\alt"), {{"Nr", "Artikel"}}), speicher);
    ImportVorlageSpeichern(TImportArt::Kunden, Vorlage(QStringLiteral("Messe"), {{"Firma", "Name_KU"}}), speicher);
    EXPECT_EQ(ImportVorlagenNamen(TImportArt::Artikel, speicher), (QStringList{"Datanorm\\alt", "Großhandel A/B"}));
    EXPECT_EQ(ImportVorlagenNamen(TImportArt::Kunden, speicher), QStringList{"Messe"});
    EXPECT_FALSE(ImportVorlageLesen(TImportArt::Kunden, QStringLiteral("Datanorm\\alt"), speicher));

    // Read back from the file, as the next program run reads it.
    speicher.sync();
    QSettings neu(speicher.fileName(), QSettings::IniFormat);
    const std::optional<TImportVorlage> v = ImportVorlageLesen(TImportArt::Artikel, QStringLiteral("Großhandel A/B"), neu);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Optionen.Trennzeichen, QLatin1Char('\t'));
    EXPECT_EQ(v->Optionen.Textbegrenzer, QLatin1Char('"'));
    EXPECT_TRUE(v->Optionen.Titelzeile);
    EXPECT_EQ(v->Spalten, (QList<QPair<QString, QString>>{{"Nr", "Artikel"}, {"Bez", "Name_AR"}}));

    // The same name replaces; a deleted one is gone, the others stay.
    // An HTML page keeps the number of its table, the clipboard its format.
    TImportVorlage ersatz = Vorlage(QStringLiteral("Großhandel A/B"), {{"Nummer", "Artikel"}});
    ersatz.Format = TImportQuellformat::Html;
    ersatz.Optionen.Textbegrenzer = QChar();
    ersatz.Optionen.Tabelle = 3;
    ImportVorlageSpeichern(TImportArt::Artikel, ersatz, speicher);
    const std::optional<TImportVorlage> r = ImportVorlageLesen(TImportArt::Artikel, QStringLiteral("Großhandel A/B"), speicher);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Format, TImportQuellformat::Html);
    EXPECT_EQ(r->Optionen.Tabelle, 3);
    EXPECT_TRUE(r->Optionen.Textbegrenzer.isNull());
    EXPECT_EQ(v->Optionen.Tabelle, 1);
    ersatz.Format = TImportQuellformat::Zwischenablage;
    ImportVorlageSpeichern(TImportArt::Artikel, ersatz, speicher);
    EXPECT_EQ(ImportVorlageLesen(TImportArt::Artikel, QStringLiteral("Großhandel A/B"), speicher)->Format, TImportQuellformat::Zwischenablage);
    EXPECT_EQ(r->Spalten.size(), 1);
    EXPECT_TRUE(ImportVorlageLoeschen(TImportArt::Artikel, QStringLiteral("Großhandel A/B"), speicher));
    EXPECT_FALSE(ImportVorlageLoeschen(TImportArt::Artikel, QStringLiteral("Großhandel A/B"), speicher));
    EXPECT_EQ(ImportVorlagenNamen(TImportArt::Artikel, speicher), QStringList{"Datanorm\\alt"});
    EXPECT_EQ(ImportVorlagenNamen(TImportArt::Kunden, speicher), QStringList{"Messe"});

    // Nothing is stored without a name or without a column.
    EXPECT_THROW(ImportVorlageSpeichern(TImportArt::Artikel, Vorlage(QStringLiteral("  "), {{"Nr", "Artikel"}}), speicher), ETestException);
    EXPECT_THROW(ImportVorlageSpeichern(TImportArt::Artikel, Vorlage(QStringLiteral("Leer"), {}), speicher), ETestException);
    EXPECT_FALSE(ImportVorlageLesen(TImportArt::Artikel, QStringLiteral("Leer"), speicher));
}

TEST_F(ImportzuordnungenTest, AppliedByColumnTitleAndRefusedNamingWhatIsMissing) {
    const TImportVorlage v = Vorlage(QStringLiteral("Lieferant"), {{"Nr", "Artikel"}, {"Preis", "Preis1"}, {"Bez", "Name_AR"}});
    const QStringList ziele{"Artikel", "Name_AR", "Preis1"};
    // Another order of the same columns: each target follows its column, not its place.
    const QList<TImportZuordnung> z = ImportVorlageAnwenden(v, {"Bez", "Lager", "Nr", "Preis"}, ziele);
    ASSERT_EQ(z.size(), 3);
    EXPECT_EQ(z[0].Ziel, QStringLiteral("Artikel"));
    EXPECT_EQ(z[0].Quelle, 2);
    EXPECT_EQ(z[1].Quelle, 3);
    EXPECT_EQ(z[2].Quelle, 0);
    struct Case {
        QStringList datei, ziele;
        const char* meldung;
    } cases[] = {
        {{"Nr", "Bez"}, ziele, "Die Zuordnung „Lieferant“ verwendet die Spalte „Preis“, die in der Datei fehlt."},
        {{"nr", "Preis", "Bez"}, ziele, "Die Zuordnung „Lieferant“ verwendet die Spalte „Nr“, die in der Datei fehlt."},
        {{"Nr", "Preis", "Bez"}, {"Artikel", "Name_AR"}, "Die Zuordnung „Lieferant“ verwendet das Feld „Preis1“, das es nicht gibt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meldung);
        try {
            ImportVorlageAnwenden(v, c.datei, c.ziele);
            ADD_FAILURE() << "not refused";
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.meldung));
        }
    }
}

// A mapping keeps how its files write numbers; one stored before it knew that reads them by their columns.
// Applied to a source of another format, the format stays the source's: the mapping's settings count where
// its own format had them, the form's where only the source's format has them.
TEST_F(ImportzuordnungenTest, KeepsItsNumberFormatAndNeverTheSourcesFormat) {
    TImportVorlage v = Vorlage(QStringLiteral("Preisliste"), {{"Nr", "Artikel"}, {"Preis", "Preis1"}});
    v.Zahlformat = TImportZahlformat::Dezimalpunkt;
    ImportVorlageSpeichern(TImportArt::Artikel, v, speicher);
    EXPECT_EQ(ImportVorlageLesen(TImportArt::Artikel, QStringLiteral("Preisliste"), speicher)->Zahlformat, TImportZahlformat::Dezimalpunkt);
    speicher.setValue(QStringLiteral("Importzuordnungen/Kunden"),
                      QStringLiteral("{\"Alt\":{\"Format\":0,\"Spalten\":[[\"Name\",\"Name_KU\"]]}}"));
    EXPECT_EQ(ImportVorlageLesen(TImportArt::Kunden, QStringLiteral("Alt"), speicher)->Zahlformat, TImportZahlformat::Automatisch);

    TImportQuellOptionen jetzt;
    jetzt.Tabelle = 2;
    jetzt.Titelzeile = false;
    jetzt.Trennzeichen = QLatin1Char(',');
    const TImportVorlage word = ImportVorlageFuerFormat(v, TImportQuellformat::Word, jetzt);
    EXPECT_EQ(word.Format, TImportQuellformat::Word);
    EXPECT_EQ(word.Optionen.Tabelle, 2);     // the text file's mapping had no table to choose
    EXPECT_TRUE(word.Optionen.Titelzeile);   // both have a title row: the mapping's
    EXPECT_EQ(word.Zahlformat, TImportZahlformat::Dezimalpunkt);
    EXPECT_EQ(word.Spalten, v.Spalten);
    const TImportVorlage text = ImportVorlageFuerFormat(v, TImportQuellformat::Csv, jetzt);
    EXPECT_EQ(text.Optionen.Trennzeichen, QLatin1Char('\t'));
}

} // namespace
